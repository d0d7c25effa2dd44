#pragma once
// The launch scene's scene changer, for code that sets up its own launch (tests do) and must get the same
// wiring as the app.

class GameSceneChanger;

namespace content {

/// Fade times of the changer, in seconds; the defaults are the app's.
struct SceneChangerDef {
    float fadeToBlack = 0.4f;
    float fadeInClear = 0.6f;
};

/// Builds, into the scene being loaded, a canvas over every other with the navigation button (hidden
/// until a scene sets it) and the black overlay that carries the changer, which fades away when the
/// first scene reports it has loaded. The changer keeps itself across scene loads.
GameSceneChanger* BuildSceneChanger(const SceneChangerDef& def = {});

}  // namespace content

#pragma once
// What a test's own start scene needs for scene changes: the surviving services root and the scene changer,
// the latter from the launch scene's own builder, so a test cannot pass on wiring the app does not have.
#include "content/scenes/launch_scene.h"
#include "engine/core/core.h"
#include "framework/singletons/do_not_destroy_util.h"
#include "framework/startup/game_scene_changer.h"
#include "framework/startup/scene_delegates.h"

namespace tessel::test {

/// The surviving root with the util that keeps persistent objects and the scene hub; built first, as the
/// launch scene builds them.
inline void BuildStartServices() {
    engine::GameObject* services = engine::GameObject::Create("services");
    services->AddComponent<DoNotDestroyUtil>();
    services->AddComponent<SceneDelegates>();
    engine::DontDestroyOnLoad(services);
}

/// The launch scene's changer, with its navigation button hidden, and the fade times (seconds) given.
inline GameSceneChanger* BuildSceneChanger(float fadeToBlack = 0.4f, float fadeInClear = 0.6f) {
    return content::BuildSceneChanger({.fadeToBlack = fadeToBlack, .fadeInClear = fadeInClear});
}

}  // namespace tessel::test

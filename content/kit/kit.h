#pragma once
// Builders of scene and template objects, filled from definitions with defaults:
//
//     GameObject* go = kit::Child(parent, "Next", {.anchor = {1, 1}, .position = {-70, -70}});
//     kit::AddButton(go, {.look = {.sprite = "UI/next"}, .target = game, .method = "Next"});
//
// Unset fields keep the defaults below, which are what most of the scenes want.
#include <optional>
#include <string>

#include "engine/core/core.h"
#include "engine/render/render.h"
#include "engine/ui/ui.h"

namespace content::kit {

/// A rectangle in its parent's rect: anchors (normalised points of the parent), pivot, size and the
/// pivot's offset from the anchors.
struct RectDef {
    engine::Vector2 anchor{0.5f, 0.5f};  ///< anchorMin, and anchorMax unless `anchorMax` is given
    std::optional<engine::Vector2> anchorMax;
    engine::Vector2 pivot{0.5f, 0.5f};
    engine::Vector2 size{100, 100};  ///< sizeDelta: the size itself where both anchors are one point
    engine::Vector2 position{0, 0};  ///< anchoredPosition
};
/// The dark blue of the menu's and most activities' texts.
inline constexpr engine::Color kInk{0.16f, 0.25f, 0.45f, 1};

/// The whole of the parent's rect.
inline constexpr RectDef kFill{.anchor = {0, 0}, .anchorMax = engine::Vector2{1, 1}, .size = {0, 0}};

/// A picture (an Image) from a resource path, or a plain colour when `sprite` is empty.
struct PictureDef {
    std::string sprite;
    engine::Color color = engine::Color::white();  ///< the tint
    /// The colour shown instead when the picture is missing, so that its place still shows.
    std::optional<engine::Color> missing;
    bool raycastTarget = true;
    bool preserveAspect = false;
    engine::Image::Type type = engine::Image::Type::Simple;
    /// A tap counts only where the picture's alpha is at least this (0: the whole rect).
    float alphaHitThreshold = 0.0f;
};

/// A text; as a label it fills the child "Text" of its object.
struct LabelDef {
    std::string text;
    int fontSize = 36;
    engine::Color color = engine::Color::white();
    engine::TextAnchor alignment = engine::TextAnchor::MiddleCenter;
    bool raycastTarget = false;
};

/// A button: its face, an optional label, and the message its click sends.
struct ButtonDef {
    PictureDef look;
    std::optional<LabelDef> label;
    /// Shows the label only when the face's picture is missing.
    bool labelOnlyWithoutPicture = false;
    /// Receives `method` (a message by name); null sends it to the button's own object.
    engine::GameObject* target = nullptr;
    std::string method;  ///< empty: the click is left to code
    engine::MessageArg argument{};
    engine::Selectable::Transition transition = engine::Selectable::Transition::ColorTint;
};

/// A screen-space canvas scaled so the 1280 x 720 reference fits the screen whole (a wider or taller
/// screen adds room at the edges, where anchored objects move); under `parent` when a template builds it.
struct CanvasDef {
    std::string name = "Canvas";
    int sortingOrder = 0;
    engine::Transform* parent = nullptr;
    /// Draws the canvas through this camera, `planeDistance` in front of it; an overlay when null.
    engine::Camera* camera = nullptr;
    float planeDistance = 10;
};

/// The rect transform of `go`; null, with a log line naming `caller`, when it has a plain transform.
engine::RectTransform* RectOf(engine::GameObject* go, const char* caller = "RectOf");
/// Lays `go` out by `def`; null (logged) when `go` is not a UI object.
engine::RectTransform* Place(engine::GameObject* go, const RectDef& def);
/// A new UI object under `parent`, laid out by `rect`.
engine::GameObject* Child(engine::Transform* parent, std::string name, const RectDef& rect = {});
engine::GameObject* Child(engine::GameObject* parent, std::string name, const RectDef& rect = {});
/// A new UI object without a parent (a template's root), laid out by `rect`.
engine::GameObject* Root(std::string name, const RectDef& rect = kFill);

/// Adds the picture to `go`.
engine::Image* AddPicture(engine::GameObject* go, const PictureDef& def);
/// Adds a child "Text" that fills `go` and shows the label.
engine::Text* AddLabel(engine::GameObject* go, const LabelDef& def);
/// Adds the text to `go` itself.
engine::Text* AddText(engine::GameObject* go, const LabelDef& def);
/// Adds the face, the label and a button wired by `def` to `go`.
engine::Button* AddButton(engine::GameObject* go, const ButtonDef& def);
/// Adds to `go` a button on its existing `face`, wired by `def` (its look and label are not used).
engine::Button* AddButton(engine::GameObject* go, engine::Graphic* face, const ButtonDef& def);

engine::GameObject* MakeCanvas(const CanvasDef& def);
/// The scene's orthographic main camera.
engine::Camera* MakeMainCamera(engine::Color background);

/// A coin count on a panel: the coin picture on the left, the count beside it.
struct CoinPanelDef {
    std::string name = "Coins";
    RectDef rect{.anchor = {1, 1}, .size = {200, 70}, .position = {-130, -60}};
    engine::Color ink{0.16f, 0.25f, 0.45f, 1};
    int fontSize = 40;
};
struct CoinPanel {
    engine::GameObject* panel = nullptr;
    engine::Image* face = nullptr;  ///< the panel's picture; it lets taps through
    engine::Text* count = nullptr;  ///< shows "0" until the owner sets it
};
/// The panel with its children "Coin" and "CoinsText".
CoinPanel AddCoinPanel(engine::Transform* parent, const CoinPanelDef& def);

}  // namespace content::kit

// The town "Town": the town picture with a place for each of the twelve props, the scrolling list of the
// props for sale with their prices, the coin count and the home button. The canvas is drawn by the main
// camera, so the pointer and the places meet in world units.
#include <memory>
#include <string>
#include <vector>

#include "content/content.h"
#include "content/kit/kit.h"
#include "content/templates/win_templates.h"
#include "engine/anim/anim.h"
#include "engine/render/render.h"
#include "engine/scene/scene.h"
#include "engine/storage/storage.h"
#include "engine/ui/ui.h"
#include "progress/town/scroll_bar_parent.h"
#include "progress/town/town_class.h"
#include "progress/town/town_object_target.h"
#include "progress/town/town_object_ui.h"
#include "progress/town/town_ui.h"

namespace content {
namespace {

using engine::Color;
using engine::GameObject;
using engine::Vector2;

constexpr const char* kGreyShader = "Town/Grey";

// Layout, canvas units of the 1280 x 720 reference.
constexpr Vector2 kTownCentre{-190, -45};
constexpr Vector2 kTownSize{870, 600};  // the picture's pixels: places are given in them
constexpr Vector2 kListCentre{455, -45};
constexpr Vector2 kListSize{330, 600};
constexpr Vector2 kEntrySize{290, 150};
constexpr float kPictureSize = 100;   // a prop in the list; its place scales it in the town
constexpr float kPlaceRadius = 0.7f;  // world units: a finger's width or so
// Glide factor: at 60 frames a second a picture covers 0.3 x 30 / 60 = 15 % of its way each frame.
constexpr float kGlideSpeed = 0.3f;

using kit::kInk;

/// A place in the town picture, at the picture's pixels (top left origin), with the scale its prop takes.
struct PlaceSpec {
    int id;
    float x, y;
    float scale;
};
const std::vector<PlaceSpec>& Places() {
    static const std::vector<PlaceSpec> places{
        {1, 68, 320, 1.25f},  {2, 290, 440, 0.8f},  {3, 406, 440, 0.9f},   {4, 522, 416, 1.1f},
        {5, 213, 290, 1.55f}, {6, 290, 518, 1.0f},  {7, 638, 430, 1.1f},   {8, 406, 280, 1.45f},
        {9, 600, 266, 1.65f}, {10, 600, 518, 1.2f}, {11, 774, 276, 1.55f}, {12, 445, 106, 1.2f},
    };
    return places;
}

// Greys what it draws and lets a little of the picture's colour through, so a prop the coins do not
// cover still reads as itself.
void RegisterGreyShader() {
    engine::ShaderProgram grey;
    grey.fragment = [](const engine::Material&, const engine::FragmentInput& in) {
        const Color c = in.color;
        const float l = 0.30f * c.r + 0.59f * c.g + 0.11f * c.b;
        const float g = 0.35f + 0.45f * l;
        return Color{g * 0.9f + c.r * 0.1f, g * 0.9f + c.g * 0.1f, g * 0.9f + c.b * 0.1f, c.a * 0.85f};
    };
    engine::Shaders::Register(kGreyShader, std::move(grey));
}

std::shared_ptr<engine::AnimationClip> Clip(const char* name, float length, engine::AnimationCurve curve,
                                            const char* property, void (*set)(GameObject*, float)) {
    auto clip = std::make_shared<engine::AnimationClip>();
    clip->name = name;
    clip->length = length;
    clip->SetCurve("", property, std::move(curve), set);
    return clip;
}

// A settled prop wiggles once; the idle state writes nothing, so the glides own the picture meanwhile.
std::shared_ptr<engine::AnimatorController> ShakeController() {
    static std::shared_ptr<engine::AnimatorController> controller = [] {
        engine::AnimationCurve wiggle;
        wiggle.keys = {{0, 0}, {0.1f, 12}, {0.2f, -12}, {0.3f, 8}, {0.4f, -8}, {0.5f, 3}, {0.6f, 0}};
        auto c = std::make_shared<engine::AnimatorController>();
        c->name = "PropShake";
        c->AddTrigger("Shake");
        c->AddEmptyState("Idle", 0.6f, true);
        c->AddState("Shake", Clip("Shake", 0.6f, wiggle, "rotation", [](GameObject* go, float v) {
                        go->transform()->SetLocalEulerAngles({0, 0, v});
                    }));
        c->AddAnyStateTransition("Shake", {{engine::AnimatorConditionMode::If, "Shake", 0}})
            .canTransitionToSelf = false;
        auto& back = c->AddTransition("Shake", "Idle");
        back.hasExitTime = true;
        back.exitTime = 1;
        return c;
    }();
    return controller;
}

std::shared_ptr<engine::AnimatorController> PressedController() {
    static std::shared_ptr<engine::AnimatorController> controller = [] {
        engine::AnimationCurve punch;
        punch.keys = {{0, 1}, {0.08f, 0.85f}, {0.2f, 1}};
        auto c = std::make_shared<engine::AnimatorController>();
        c->name = "HomeButton";
        c->AddTrigger("Pressed");
        c->AddEmptyState("Idle");
        c->AddState("Pressed", Clip("Pressed", 0.2f, punch, "scale", [](GameObject* go, float v) {
                        go->transform()->SetLocalScale({v, v, 1});
                    }));
        c->AddAnyStateTransition("Pressed", {{engine::AnimatorConditionMode::If, "Pressed", 0}});
        auto& back = c->AddTransition("Pressed", "Idle");
        back.hasExitTime = true;
        back.exitTime = 1;
        return c;
    }();
    return controller;
}

engine::Image* BuildTownPicture(engine::Transform* parent) {
    GameObject* go = kit::Child(parent, "TownImage", {.size = kTownSize, .position = kTownCentre});
    engine::Image* picture = kit::AddPicture(
        go, {.sprite = "Town/town", .missing = Color{0.49f, 0.78f, 0.31f, 1}, .raycastTarget = false});
    for (const PlaceSpec& p : Places()) {
        GameObject* place = kit::Child(go, std::to_string(p.id),
                                       {.size = {kPictureSize, kPictureSize},
                                        .position = {p.x - kTownSize.x / 2, kTownSize.y / 2 - p.y}});
        place->transform()->SetLocalScale({p.scale, p.scale, 1});
        GameObject* glow = kit::Child(place, "Glow", {.size = {kPictureSize * 1.6f, kPictureSize * 1.6f}});
        kit::AddPicture(glow, {.sprite = "Town/glow", .raycastTarget = false});
        glow->SetActive(false);
        place->AddComponent<TownObjectTarget>()->radius = kPlaceRadius;
    }
    return picture;
}

GameObject* Spacer(const char* name, engine::Transform* parent, float height) {
    GameObject* go = kit::Child(parent, name, {.anchor = {0.5f, 1}, .size = {kEntrySize.x, height}});
    go->AddComponent<engine::LayoutElement>()->preferredHeight = height;
    return go;
}

TownObjectUI* BuildEntryTemplate(engine::Transform* content) {
    GameObject* go = kit::Child(content, "TownObjectEntity", {.anchor = {0.5f, 1}, .size = kEntrySize});
    kit::AddPicture(go, {.sprite = "UI/panel_hd", .color = {1, 0.97f, 0.9f, 1}});

    GameObject* pictureGo =
        kit::Child(go, "Picture", {.size = {kPictureSize, kPictureSize}, .position = {0, 14}});
    engine::Image* picture = kit::AddPicture(pictureGo, {.preserveAspect = true});
    auto* shadow = pictureGo->AddComponent<engine::Shadow>();
    shadow->effectColor = Color{0, 0, 0, 0.25f};
    shadow->effectDistance = {4, -4};
    auto* shake = pictureGo->AddComponent<engine::Animator>();
    shake->runtimeAnimatorController = ShakeController();
    shake->SetEnabled(false);  // on when the prop settles in the town

    GameObject* coin = kit::Child(go, "Coin", {.anchor = {0.5f, 0}, .size = {30, 30}, .position = {-32, 24}});
    kit::AddPicture(coin, {.sprite = "Town/coin", .color = {1, 0.76f, 0.03f, 1}, .raycastTarget = false});
    GameObject* price =
        kit::Child(go, "Price", {.anchor = {0.5f, 0}, .size = {80, 34}, .position = {30, 24}});
    engine::Text* priceText =
        kit::AddText(price, {.fontSize = 28, .color = kInk, .alignment = engine::TextAnchor::MiddleLeft});

    auto* entry = go->AddComponent<TownObjectUI>();
    entry->image = picture;
    entry->priceText = priceText;
    return entry;
}

ScrollBarParent* BuildList(engine::Transform* parent, TownUI* town) {
    GameObject* panel = kit::Child(parent, "ListPanel", {.size = kListSize, .position = kListCentre});
    kit::AddPicture(panel, {.sprite = "UI/panel_hd", .color = {0.55f, 0.77f, 0.93f, 1}});

    // 12 units inside the panel's edges.
    GameObject* viewport =
        kit::Child(panel, "Viewport", {.anchor = {0, 0}, .anchorMax = Vector2{1, 1}, .size = {-24, -24}});
    engine::RectTransform* viewRect = kit::RectOf(viewport);
    kit::AddPicture(viewport, {.color = Color{1, 1, 1, 1}});  // catches drags on the gaps; not drawn
    viewport->AddComponent<engine::Mask>()->showMaskGraphic = false;

    GameObject* content =
        kit::Child(viewport, "Content",
                   {.anchor = {0, 1}, .anchorMax = Vector2{1, 1}, .pivot = {0.5f, 1}, .size = {0, 0}});
    engine::RectTransform* contentRect = kit::RectOf(content);
    auto* layout = content->AddComponent<engine::VerticalLayoutGroup>();
    layout->spacing = 12;
    layout->childAlignment = engine::TextAnchor::UpperCenter;
    layout->childForceExpandWidth = false;
    layout->childForceExpandHeight = false;
    content->AddComponent<engine::ContentSizeFitter>()->verticalFit =
        engine::ContentSizeFitter::FitMode::PreferredSize;

    // The container's fixed children: the first two go to the end once the props are in, so the list
    // has a little room above its first prop and below its last.
    Spacer("BottomSpacer1", content->transform(), 4);
    Spacer("BottomSpacer2", content->transform(), 4);
    town->townObjectEntity = BuildEntryTemplate(content->transform());
    Spacer("TopSpacer1", content->transform(), 4);
    Spacer("TopSpacer2", content->transform(), 4);

    auto* scroll = panel->AddComponent<ScrollBarParent>();
    scroll->content = contentRect;
    scroll->viewport = viewRect;
    scroll->horizontal = false;
    scroll->vertical = true;
    return scroll;
}

void BuildTopBar(engine::Transform* parent, GameObject* townObject, TownUI* town) {
    GameObject* home =
        kit::Child(parent, "HomeButton", {.anchor = {0, 1}, .size = {88, 88}, .position = {62, -52}});
    kit::AddButton(home, {.look = {.sprite = "Town/home", .missing = Color{0.3f, 0.69f, 0.31f, 1}},
                          .target = townObject,
                          .method = "ClickHome"});
    auto* pressed = home->AddComponent<engine::Animator>();
    pressed->runtimeAnimatorController = PressedController();
    town->homeButton = pressed;

    GameObject* title = kit::Child(
        parent, "Title", {.anchor = {0.5f, 1}, .size = {500, 70}, .position = {kTownCentre.x, -52}});
    kit::AddLabel(title, {.text = "My Town", .fontSize = 48, .color = kInk});

    town->coinsText =
        kit::AddCoinPanel(
            parent,
            {.rect = {.anchor = {0.5f, 1}, .size = {220, 70}, .position = {kListCentre.x, -52}}, .ink = kInk})
            .count;
}

void BuildTown() {
    engine::Camera* cam = kit::MakeMainCamera(Color{0.75f, 0.91f, 1, 1});

    GameObject* root = kit::MakeCanvas({.name = "TownCanvas", .camera = cam, .planeDistance = 10});
    auto* town = root->AddComponent<TownUI>();
    town->cam = cam;
    town->speed = kGlideSpeed;
    town->matGray = std::make_shared<engine::Material>(kGreyShader);
    town->matGray->name = "TownGrey";

    GameObject* background = kit::Child(root, "Background", kit::kFill);
    kit::AddPicture(background, {.color = Color{0.75f, 0.91f, 1, 1}, .raycastTarget = false});

    town->townImage = BuildTownPicture(root->transform());
    town->scroller = BuildList(root->transform(), town);
    BuildTopBar(root->transform(), root, town);

    GameObject* panels = kit::Child(root, "PanelParent", kit::kFill);
    town->panelParent = panels->transform();

    AddWinPopup(root);
}

}  // namespace

void RegisterTownScene() {
    RegisterGreyShader();
    engine::SceneManager::RegisterScene("Town", BuildTown);
}

}  // namespace content

/*
 * Builds the parts of a coloring screen: the page with its two views, the buttons around it, the
 * snapshot that flies away, the crayon tray and the sparkle. Frame, page and snapshot take their
 * size and centre from the same two constants, so they stay aligned. Buttons are wired by target
 * object and method name, so renaming such a method means changing the string here too. The
 * builders return the pieces that their caller has to drive later.
 */
#include "content/kit/coloring_page.h"

#include <memory>
#include <string>

#include "activities/coloring/activity_coloring.h"
#include "activities/coloring/color_prefab.h"
#include "content/kit/burst.h"
#include "engine/render/render.h"
#include "engine/ui/ui.h"
#include "framework/effects/sparkle_effect.h"
#include "framework/panels/ui_panel.h"

namespace content::kit {
namespace {

using engine::Color;
using engine::GameObject;

// Distance between crayon centres. At 44 wide, neighbours are 34 apart, which leaves room for the
// 68 wide highlight around one of them.
constexpr float kCrayonStep = 78;
constexpr engine::Vector2 kCrayonSize{44, 74};

/// A float curve on the object's canvas group alpha.
engine::AnimationCurveBinding AlphaCurve(engine::AnimationCurve curve) {
    // The group is looked up on every write, and an object without one is left alone.
    engine::AnimationCurveBinding b;
    b.propertyName = "alpha";
    b.curve = std::move(curve);
    b.setter = [](GameObject* go, float v) {
        if (auto* g = go->GetComponent<engine::CanvasGroup>()) g->alpha = v;
    };
    return b;
}

}  // namespace

// Alpha runs in a straight line from one value to the other over the length. Equal ends give a
// clip that holds its value, as the snapshot's Idle state does with 0.
std::shared_ptr<engine::AnimationClip> AlphaClip(const std::string& name, float length, bool loop, float from,
                                                 float to) {
    auto clip = std::make_shared<engine::AnimationClip>();
    clip->name = name;
    clip->length = length;
    clip->loop = loop;
    clip->curves.push_back(AlphaCurve(engine::AnimationCurve::Linear(0, from, length, to)));
    return clip;
}

// The snapshot: shows the saved page, shrinks it away and fades it out.
std::shared_ptr<engine::AnimatorController> SnapshotController(engine::Vector2 from, engine::Vector2 to) {
    auto clip = std::make_shared<engine::AnimationClip>();
    clip->name = "Snapshot";
    clip->length = 1.2f;
    engine::AnimationCurve alpha;
    // Keys are time and value. The picture appears within 0.1 s, stays opaque until 0.8 s and is
    // gone at 1.2 s, the clip's length.
    alpha.keys = {{0, 0}, {0.1f, 1}, {0.8f, 1}, {1.2f, 0}};
    clip->curves.push_back(AlphaCurve(alpha));
    engine::AnimationCurve scale;
    // Full size until 0.3 s, so the page can be seen before it shrinks to 0.3. The movement below
    // waits for the same moment; change both together.
    scale.keys = {{0, 1}, {0.3f, 1}, {1.2f, 0.3f}};
    clip->SetCurve("", "scale", scale, [](GameObject* go, float s) {
        go->transform()->SetLocalScale({s, s, 1});
    });
    // It flies towards `to` as it shrinks.
    auto move = [](float from, float to) {
        engine::AnimationCurve c;
        c.keys = {{0, from}, {0.3f, from}, {1.2f, to}};
        return c;
    };
    // A curve carries one float, so x and y have a curve each. Each setter writes its own axis and
    // keeps the other as it finds it, so neither undoes the other's work.
    clip->SetCurve("", "anchoredPosition.x", move(from.x, to.x), [](GameObject* go, float x) {
        auto* rt = dynamic_cast<engine::RectTransform*>(go->transform());
        if (rt) rt->SetAnchoredPosition({x, rt->anchoredPosition().y});
    });
    clip->SetCurve("", "anchoredPosition.y", move(from.y, to.y), [](GameObject* go, float y) {
        auto* rt = dynamic_cast<engine::RectTransform*>(go->transform());
        if (rt) rt->SetAnchoredPosition({rt->anchoredPosition().x, y});
    });

    auto c = std::make_shared<engine::AnimatorController>();
    c->name = "Snapshot";
    c->AddTrigger("snapshot");
    // Idle animates alpha alone, at 0, which keeps the picture invisible between shots. Scale and
    // position need no reset there, since the snapshot clip has keys at time 0 for both.
    c->AddState("Idle", AlphaClip("Idle", 0.5f, true, 0, 0));
    c->AddState("Snapshot", clip);
    // The condition must name the trigger added above, and whoever starts a snapshot must set that
    // same name.
    c->AddAnyStateTransition("Snapshot", {{engine::AnimatorConditionMode::If, "snapshot"}});
    // No condition is given for the way back: it is taken on exit time, where 1 stands for the
    // whole clip, so Idle follows once the 1.2 s have played.
    auto& back = c->AddTransition("Snapshot", "Idle");
    back.hasExitTime = true;
    back.exitTime = 1;
    return c;
}

engine::Button* AddPictureButton(GameObject* parent, const std::string& name, const std::string& picture,
                                 const RectDef& rect, GameObject* target, const std::string& method) {
    GameObject* go = Child(parent, name, rect);
    return AddButton(go, {.look = {.sprite = picture, .missing = Color{0.23f, 0.55f, 1, 1}},
                          .target = target,
                          .method = method});
}

PageViews AddPageViews(GameObject* screen, GameObject* target, const std::string& method) {
    // The extra 16 units show as a border of 8 on each side. The frame is created before the page
    // so that it lies behind it.
    GameObject* frame =
        Child(screen, "PageFrame", {.size = kPageSize + engine::Vector2{16, 16}, .position = kPageCentre});
    AddPicture(frame, {.color = Color{0.35f, 0.42f, 0.55f, 1}, .raycastTarget = false});
    // Taps anywhere on the page reach its button, through either view.
    GameObject* page = Child(screen, "Page", {.size = kPageSize, .position = kPageCentre});
    AddButton(page, {.target = target, .method = method, .transition = engine::Selectable::Transition::None});
    PageViews out;
    // Two stacked views let one page fade in while the other still shows. Only the first starts
    // active.
    for (int i = 1; i <= 2; ++i) {
        GameObject* view = Child(page, "Buffer" + std::to_string(i), kFill);
        auto* raw = view->AddComponent<engine::RawImage>();
        view->AddComponent<engine::CanvasGroup>();
        auto* panel = view->AddComponent<UIPanel>();
        panel->isActiveOnStart = i == 1;
        panel->FadeInTime = 0.3f;
        (i == 1 ? out.buffer1 : out.buffer2) = raw;
    }
    return out;
}

void AddPageControls(GameObject* screen, GameObject* target) {
    // Places the arrow centres 75 units outside the page edges: a page 800 wide would put them at
    // -475 and 475.
    const float arrowX = kPageSize.x / 2 + 75;
    // One arrow picture serves both directions. This one is mirrored by a negative x scale, while
    // Next shows it as drawn.
    AddPictureButton(screen, "Previous", "coloring_ui/arrow", {.position = {-arrowX, kPageCentre.y}}, target,
                     "Previous")
        ->transform()
        ->SetLocalScale({-1, 1, 1});
    AddPictureButton(screen, "Next", "coloring_ui/arrow", {.position = {arrowX, kPageCentre.y}}, target,
                     "Next");
    // Anchored to the top right corner, so it keeps 70 units from both edges whatever the screen
    // size. The object is called Restore, but the method it calls is Reset.
    AddPictureButton(screen, "Restore", "coloring_ui/restore", {.anchor = {1, 1}, .position = {-70, -70}},
                     target, "Reset");
}

// The flight starts at kPageCentre, where the object is placed, so the picture does not jump when
// it begins. The caller gets the image to put the saved page in.
engine::RawImage* AddSnapshot(GameObject* screen, engine::Vector2 to) {
    GameObject* shot = Child(screen, "Snapshot", {.size = kPageSize, .position = kPageCentre});
    auto* image = shot->AddComponent<engine::RawImage>();
    image->raycastTarget = false;
    auto* group = shot->AddComponent<engine::CanvasGroup>();
    group->alpha = 0;
    // The object covers the page even at alpha 0. Together with raycastTarget off, this lets taps
    // through to the page below.
    group->blocksRaycasts = false;
    shot->AddComponent<engine::Animator>()->runtimeAnimatorController = SnapshotController(kPageCentre, to);
    return image;
}

// The order here is the order in the tray, from left to right. The list is built once, and the
// reference stays valid for the rest of the run.
const std::vector<Crayon>& Crayons() {
    static const std::vector<Crayon> crayons{
        {"Red", {0.90f, 0.22f, 0.21f, 1}},    {"Orange", {0.98f, 0.55f, 0.0f, 1}},
        {"Yellow", {0.99f, 0.85f, 0.21f, 1}}, {"Lime", {0.49f, 0.70f, 0.26f, 1}},
        {"Green", {0.18f, 0.49f, 0.20f, 1}},  {"Sky", {0.31f, 0.76f, 0.97f, 1}},
        {"Blue", {0.12f, 0.53f, 0.90f, 1}},   {"Purple", {0.56f, 0.14f, 0.67f, 1}},
        {"Pink", {0.94f, 0.38f, 0.57f, 1}},   {"Brown", {0.55f, 0.43f, 0.39f, 1}},
        {"Grey", {0.46f, 0.46f, 0.46f, 1}},   {"White", {1, 1, 1, 1}},
    };
    return crayons;
}

CrayonTray AddCrayonTray(engine::Transform* parent, float y) {
    CrayonTray out;
    // Twelve crayons give 78 * 12 + 40 = 976. The first centre is then at -78 * 11 / 2 = -429 and
    // the last at 429, so the row is centred and follows any change to the palette.
    const float trayWidth = kCrayonStep * static_cast<float>(Crayons().size()) + 40;
    out.tray = Child(parent, "CrayonTray", {.size = {trayWidth, 100}, .position = {0, y}});
    AddPicture(out.tray, {.color = Color{1, 1, 1, 0.7f}, .raycastTarget = false});
    const float firstX = -kCrayonStep * static_cast<float>(Crayons().size() - 1) / 2;
    // Created before the crayons so that it is drawn behind them. It starts on the first crayon.
    GameObject* highlight = Child(out.tray, "CrayonHighlight", {.size = {68, 94}, .position = {firstX, 0}});
    out.highlight = RectOf(highlight);
    AddPicture(highlight, {.sprite = "UI/panel_hd", .color = {1.0f, 0.85f, 0.3f, 1}, .raycastTarget = false});
    for (size_t i = 0; i < Crayons().size(); ++i) {
        const Crayon& c = Crayons()[i];
        GameObject* go =
            Child(out.tray, std::string("Crayon_") + c.name,
                  {.size = kCrayonSize, .position = {firstX + kCrayonStep * static_cast<float>(i), 0}});
        engine::Image* look = AddPicture(go, {.sprite = "coloring_ui/crayon", .color = c.color});
        AddButton(go, look, {.method = "OnClicked", .transition = engine::Selectable::Transition::None});
        auto* crayon = go->AddComponent<ColorPrefab>();
        // The image tinted with the palette colour is the one the crayon component refers to.
        crayon->PaletteColor = look;
        out.crayons.push_back(crayon);
    }
    return out;
}

// With a canvas the bursts become its children. Without one they go under a new root object and
// keep world units. Both bursts are alike except for their names, and both start inactive.
SparkleEffect* AddSparkle(GameObject* go, engine::Transform* canvas) {
    // On a canvas, sizes and speeds are canvas units: 72 to a world unit of the main camera's view.
    const float unit = canvas ? 72.0f : 1.0f;
    auto* sparkle = go->AddComponent<SparkleEffect>();
    engine::Transform* parent = canvas ? canvas : GameObject::Create("Sparkles")->transform();
    BurstDef burst{.color = {1.0f, 0.88f, 0.3f, 1},
                   .duration = 0.4f,
                   .lifetime = 0.6f,
                   .burst = 24,
                   .speed = 3.0f * unit,
                   .size = 0.18f * unit,
                   .endSize = 0.2f,
                   .sortingOrder = 5};
    // On the page it shows stars, larger since a star fills less of its square than a plain quad.
    if (canvas) {
        // The star is 0.4 * 72 = 28.8 units across, against 12.96 for the plain quad. With a life
        // of 0.6 s it begins to fade after 0.36 s.
        burst.picture = "sparkle";
        burst.size = 0.4f * unit;
        burst.fadeFrom = 0.6f;
    }
    const BurstPlace place{.parent = parent, .canvas = canvas != nullptr, .hidden = true};
    burst.name = "SparkleA";
    sparkle->brightEffect = MakeBurst(burst, place);
    burst.name = "SparkleB";
    sparkle->brightEffect_2 = MakeBurst(burst, place);
    return sparkle;
}

}  // namespace content::kit

// The colouring book "ActivityColoring": a shelf with one button per book of the books file, and the book
// screen with the page, its arrows, the crayon tray, restore and camera buttons, the page-turn cover
// and the snapshot that flies off when a page goes to the gallery.
#include <memory>
#include <string>
#include <vector>

#include "activities/coloring/activity_coloring.h"
#include "activities/coloring/book_util.h"
#include "activities/coloring/color_prefab.h"
#include "activities/coloring/coloring_cat.h"
#include "activities/coloring/drawable_canvas.h"
#include "content/content.h"
#include "content/kit/kit.h"
#include "engine/anim/anim.h"
#include "engine/scene/scene.h"
#include "engine/storage/storage.h"
#include "engine/ui/ui.h"
#include "framework/panels/ui_panel.h"
#include "framework/startup/user_input.h"

namespace content {
namespace {

using ColoringActivity::ActivityColoring;
using engine::Color;
using engine::GameObject;
using engine::Vector2;

// Layout, canvas units of the 1280 x 720 reference; the pages are 4:3.
constexpr Vector2 kPageCentre{0, 45};
constexpr Vector2 kPageSize{760, 570};
constexpr float kTrayY = -305;
constexpr float kCrayonStep = 78;
constexpr Vector2 kCrayonSize{44, 74};
constexpr Vector2 kBookSize{150, 132};  // at the shelf scale of 2
constexpr float kBookStep = 390;
/// Where the two back buttons sit.
constexpr kit::RectDef kBackSpot{.anchor = {0, 1}, .position = {70, -70}};
// The camera button's middle, from the middle of the screen.
constexpr Vector2 kCameraSpot{640 - 70, 360 - 190};

struct Crayon {
    const char* name;
    Color color;
};
// No black: a black fill would turn into outline once the page is saved and opened again.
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

/// A round picture button; `method` empty leaves the click to code.
engine::Button* IconButton(engine::Transform* parent, const std::string& name, const std::string& picture,
                           const kit::RectDef& rect, GameObject* target, const std::string& method) {
    GameObject* go = kit::Child(parent, name, rect);
    return kit::AddButton(go, {.look = {.sprite = picture, .missing = Color{0.23f, 0.55f, 1, 1}},
                               .target = target,
                               .method = method});
}

/// A float curve on the object's canvas group alpha.
engine::AnimationCurveBinding AlphaCurve(engine::AnimationCurve curve) {
    engine::AnimationCurveBinding b;
    b.propertyName = "alpha";
    b.curve = std::move(curve);
    b.setter = [](GameObject* go, float v) {
        if (auto* g = go->GetComponent<engine::CanvasGroup>()) g->alpha = v;
    };
    return b;
}

std::shared_ptr<engine::AnimationClip> AlphaClip(const std::string& name, float length, bool loop, float from,
                                                 float to) {
    auto clip = std::make_shared<engine::AnimationClip>();
    clip->name = name;
    clip->length = length;
    clip->loop = loop;
    clip->curves.push_back(AlphaCurve(engine::AnimationCurve::Linear(0, from, length, to)));
    return clip;
}

// The page-turn cover: "show" fades it in; its idle state lasts 0.5 s, which is the first wait of a turn.
std::shared_ptr<engine::AnimatorController> CoverController() {
    auto c = std::make_shared<engine::AnimatorController>();
    c->name = "PageCover";
    c->AddBool("show");
    c->AddState("Hidden", AlphaClip("Hidden", 0.5f, true, 0, 0));
    c->AddState("Show", AlphaClip("Show", 0.35f, false, 0, 1));
    c->AddState("Hide", AlphaClip("Hide", 0.3f, false, 1, 0));
    using Mode = engine::AnimatorConditionMode;
    c->AddTransition("Hidden", "Show", {{Mode::If, "show"}});
    c->AddTransition("Hide", "Show", {{Mode::If, "show"}});
    c->AddTransition("Show", "Hide", {{Mode::IfNot, "show"}});
    auto& done = c->AddTransition("Hide", "Hidden");
    done.hasExitTime = true;
    done.exitTime = 1;
    return c;
}

// The snapshot: shows the saved page, shrinks it away and fades it out.
std::shared_ptr<engine::AnimatorController> SnapshotController() {
    auto clip = std::make_shared<engine::AnimationClip>();
    clip->name = "Snapshot";
    clip->length = 1.2f;
    engine::AnimationCurve alpha;
    alpha.keys = {{0, 0}, {0.1f, 1}, {0.8f, 1}, {1.2f, 0}};
    clip->curves.push_back(AlphaCurve(alpha));
    engine::AnimationCurve scale;
    scale.keys = {{0, 1}, {0.3f, 1}, {1.2f, 0.3f}};
    clip->SetCurve("", "scale", scale, [](GameObject* go, float s) {
        go->transform()->SetLocalScale({s, s, 1});
    });
    // It flies towards the camera button as it shrinks.
    auto move = [](float from, float to) {
        engine::AnimationCurve c;
        c.keys = {{0, from}, {0.3f, from}, {1.2f, to}};
        return c;
    };
    clip->SetCurve("", "anchoredPosition.x", move(kPageCentre.x, kCameraSpot.x), [](GameObject* go, float x) {
        auto* rt = dynamic_cast<engine::RectTransform*>(go->transform());
        if (rt) rt->SetAnchoredPosition({x, rt->anchoredPosition().y});
    });
    clip->SetCurve("", "anchoredPosition.y", move(kPageCentre.y, kCameraSpot.y), [](GameObject* go, float y) {
        auto* rt = dynamic_cast<engine::RectTransform*>(go->transform());
        if (rt) rt->SetAnchoredPosition({rt->anchoredPosition().x, y});
    });

    auto c = std::make_shared<engine::AnimatorController>();
    c->name = "Snapshot";
    c->AddTrigger("snapshot");
    c->AddState("Idle", AlphaClip("Idle", 0.5f, true, 0, 0));
    c->AddState("Snapshot", clip);
    c->AddAnyStateTransition("Snapshot", {{engine::AnimatorConditionMode::If, "snapshot"}});
    auto& back = c->AddTransition("Snapshot", "Idle");
    back.hasExitTime = true;
    back.exitTime = 1;
    return c;
}

GameObject* BuildShelf(engine::Transform* parent, GameObject* controller) {
    GameObject* shelf = kit::Child(parent, "BookShelf", kit::kFill);

    GameObject* title =
        kit::Child(shelf, "Title", {.anchor = {0.5f, 1}, .size = {900, 90}, .position = {0, -90}});
    kit::AddLabel(title, {.text = "Coloring Book", .fontSize = 60, .color = Color{0.16f, 0.25f, 0.45f, 1}});

    const std::vector<ColoringActivity::Book> books =
        ColoringActivity::BookUtil::LoadBooks(ColoringActivity::BookUtil::COLORING_BOOKS);
    auto* activity = controller->GetComponent<ActivityColoring>();
    // Three books fill the shelf; more sit closer together.
    const float step = books.size() > 3 ? 1170.0f / static_cast<float>(books.size()) : kBookStep;
    const float firstX = -step * static_cast<float>(books.size() - (books.empty() ? 0 : 1)) / 2;
    for (size_t i = 0; i < books.size(); ++i) {
        const ColoringActivity::Book& book = books[i];
        GameObject* go =
            kit::Child(shelf, "Book_" + book.bookName,
                       {.size = kBookSize, .position = {firstX + step * static_cast<float>(i), -10}});
        go->transform()->SetLocalScale(
            {ColoringCat::SHELF_SCALE, ColoringCat::SHELF_SCALE, ColoringCat::SHELF_SCALE});
        engine::Image* card = kit::AddPicture(go, {.sprite = "UI/panel_hd"});
        GameObject* cover =
            kit::Child(go, "Cover", {.anchor = {0.5f, 1}, .size = {128, 96}, .position = {0, -52}});
        kit::AddPicture(cover, {.sprite = "coloring/" + book.bookName + "/" + book.pages.front(),
                                .raycastTarget = false,
                                .preserveAspect = true});
        GameObject* label =
            kit::Child(go, "Name", {.anchor = {0.5f, 0}, .size = {150, 30}, .position = {0, 17}});
        kit::AddLabel(label, {.text = book.bookName, .fontSize = 20, .color = Color{0.16f, 0.25f, 0.45f, 1}});
        auto* cat = go->AddComponent<ColoringCat>();
        cat->activity = activity;
        cat->_assetBundleName = book.bookName;
        kit::AddButton(go, card, {.method = "OnClick"});
    }
    if (books.empty()) {
        GameObject* note = kit::Child(shelf, "NoBooks", {.size = {900, 120}});
        kit::AddLabel(
            note,
            {.text = "The books are on their way!", .fontSize = 44, .color = Color{0.16f, 0.25f, 0.45f, 1}});
    }
    activity->menuBackButton =
        IconButton(shelf->transform(), "ShelfBack", "UI/nav_back", kBackSpot, nullptr, "");
    return shelf;
}

GameObject* BuildBookScreen(engine::Transform* parent, GameObject* controller) {
    auto* activity = controller->GetComponent<ActivityColoring>();
    GameObject* screen = kit::Child(parent, "BookScreen", kit::kFill);
    auto* canvas = screen->AddComponent<ColoringActivity::DrawableCanvas>();

    GameObject* frame =
        kit::Child(screen, "PageFrame", {.size = kPageSize + Vector2{16, 16}, .position = kPageCentre});
    kit::AddPicture(frame, {.color = Color{0.35f, 0.42f, 0.55f, 1}, .raycastTarget = false});

    // Taps anywhere on the page reach its button, through either view.
    GameObject* page = kit::Child(screen, "Page", {.size = kPageSize, .position = kPageCentre});
    kit::AddButton(
        page, {.target = screen, .method = "FillColor", .transition = engine::Selectable::Transition::None});
    for (int i = 1; i <= 2; ++i) {
        GameObject* view = kit::Child(page, "Buffer" + std::to_string(i), kit::kFill);
        auto* raw = view->AddComponent<engine::RawImage>();
        view->AddComponent<engine::CanvasGroup>();
        auto* panel = view->AddComponent<UIPanel>();
        panel->isActiveOnStart = i == 1;
        panel->FadeInTime = 0.3f;
        (i == 1 ? canvas->buffer1 : canvas->buffer2) = raw;
    }

    GameObject* cover = kit::Child(screen, "Loading", {.size = kPageSize, .position = kPageCentre});
    kit::AddPicture(cover, {.color = Color{0.87f, 0.95f, 1, 1}, .raycastTarget = false});
    auto* coverGroup = cover->AddComponent<engine::CanvasGroup>();
    coverGroup->alpha = 0;
    coverGroup->blocksRaycasts = false;
    kit::AddLabel(cover, {.text = "...", .fontSize = 90, .color = Color{0.16f, 0.25f, 0.45f, 1}});
    auto* coverAnim = cover->AddComponent<engine::Animator>();
    coverAnim->runtimeAnimatorController = CoverController();

    const float arrowX = kPageSize.x / 2 + 75;
    IconButton(screen->transform(), "Previous", "coloring_ui/arrow", {.position = {-arrowX, kPageCentre.y}},
               controller, "Previous")
        ->transform()
        ->SetLocalScale({-1, 1, 1});
    IconButton(screen->transform(), "Next", "coloring_ui/arrow", {.position = {arrowX, kPageCentre.y}},
               controller, "Next");
    IconButton(screen->transform(), "Restore", "coloring_ui/restore",
               {.anchor = {1, 1}, .position = {-70, -70}}, controller, "Reset");
    IconButton(screen->transform(), "Camera", "coloring_ui/camera",
               {.anchor = {1, 1}, .position = kCameraSpot - Vector2{640, 360}}, controller, "SaveScreenShot");
    activity->gameBackButton =
        IconButton(screen->transform(), "GameBack", "UI/nav_back", kBackSpot, nullptr, "");

    // The crayon tray: the highlight sits behind the crayons and follows the picked one.
    const float trayWidth = kCrayonStep * static_cast<float>(Crayons().size()) + 40;
    GameObject* tray = kit::Child(screen, "CrayonTray", {.size = {trayWidth, 100}, .position = {0, kTrayY}});
    kit::AddPicture(tray, {.color = Color{1, 1, 1, 0.7f}, .raycastTarget = false});
    const float firstX = -kCrayonStep * static_cast<float>(Crayons().size() - 1) / 2;
    GameObject* highlight = kit::Child(tray, "CrayonHighlight", {.size = {68, 94}, .position = {firstX, 0}});
    activity->crayonBG = kit::RectOf(highlight);
    kit::AddPicture(highlight,
                    {.sprite = "UI/panel_hd", .color = {1.0f, 0.85f, 0.3f, 1}, .raycastTarget = false});
    for (size_t i = 0; i < Crayons().size(); ++i) {
        const Crayon& c = Crayons()[i];
        GameObject* go =
            kit::Child(tray, std::string("Crayon_") + c.name,
                       {.size = kCrayonSize, .position = {firstX + kCrayonStep * static_cast<float>(i), 0}});
        engine::Image* look = kit::AddPicture(go, {.sprite = "coloring_ui/crayon", .color = c.color});
        kit::AddButton(go, look, {.method = "OnClicked", .transition = engine::Selectable::Transition::None});
        auto* crayon = go->AddComponent<ColorPrefab>();
        crayon->PaletteColor = look;
        crayon->activity = activity;
        if (i == 0) activity->defaultColor = crayon;
    }

    GameObject* shot = kit::Child(screen, "Snapshot", {.size = kPageSize, .position = kPageCentre});
    auto* shotImage = shot->AddComponent<engine::RawImage>();
    shotImage->raycastTarget = false;
    auto* shotGroup = shot->AddComponent<engine::CanvasGroup>();
    shotGroup->alpha = 0;
    shotGroup->blocksRaycasts = false;
    shot->AddComponent<engine::Animator>()->runtimeAnimatorController = SnapshotController();
    activity->snapshot = shotImage;
    activity->loading = coverAnim;
    return screen;
}

void BuildColoringScene() {
    kit::MakeMainCamera(Color{0.87f, 0.95f, 1, 1});
    GameObject* controller = GameObject::Create("ActivityColoring");
    auto* activity = controller->AddComponent<ActivityColoring>();
    activity->categories = {"Town", "Sea", "Garden"};

    GameObject* ui = kit::MakeCanvas({.name = "ColoringCanvas"});
    GameObject* background = kit::Child(ui, "Background", kit::kFill);
    kit::AddPicture(background, {.color = Color{0.87f, 0.95f, 1, 1}});

    activity->bookShelf = BuildShelf(ui->transform(), controller);
    activity->coloringCanvas = BuildBookScreen(ui->transform(), controller);

    auto* escape = GameObject::Create("EscapeListener")->AddComponent<EscapeListener>();
    escape->activitysc = activity->coloringCanvas;
    escape->menusc = activity->bookShelf;
}

}  // namespace

void RegisterColoringScene() {
    engine::SceneManager::RegisterScene("ActivityColoring", BuildColoringScene);
}

}  // namespace content

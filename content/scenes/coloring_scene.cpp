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
#include "content/kit/coloring_page.h"
#include "content/kit/kit.h"
#include "engine/anim/anim.h"
#include "engine/scene/scene.h"
#include "engine/storage/storage.h"
#include "engine/ui/ui.h"
#include "framework/startup/user_input.h"

namespace content {
namespace {

using ColoringActivity::ActivityColoring;
using engine::Color;
using engine::GameObject;
using engine::Vector2;

using kit::kPageCentre;
using kit::kPageSize;
constexpr Vector2 kBookSize{150, 132};  // at the shelf scale of 2
// With the default step, three books land at x = -390, 0 and 390. A card is 150 * 2 = 300 wide on
// the shelf, so 90 units stay free between neighbours.
constexpr float kBookStep = 390;
/// Where the two back buttons sit.
constexpr kit::RectDef kBackSpot{.anchor = {0, 1}, .position = {70, -70}};
// The camera button's middle, from the middle of the screen.
constexpr Vector2 kCameraSpot{640 - 70, 360 - 190};

// The page-turn cover: "show" fades it in; its idle state lasts 0.5 s, which is the first wait of a turn.
std::shared_ptr<engine::AnimatorController> CoverController() {
    auto c = std::make_shared<engine::AnimatorController>();
    c->name = "PageCover";
    c->AddBool("show");
    c->AddState("Hidden", kit::AlphaClip("Hidden", 0.5f, true, 0, 0));
    c->AddState("Show", kit::AlphaClip("Show", 0.35f, false, 0, 1));
    c->AddState("Hide", kit::AlphaClip("Hide", 0.3f, false, 1, 0));
    using Mode = engine::AnimatorConditionMode;
    c->AddTransition("Hidden", "Show", {{Mode::If, "show"}});
    // Raising "show" again during the fade-out goes straight back to Show, without waiting for
    // Hidden.
    c->AddTransition("Hide", "Show", {{Mode::If, "show"}});
    c->AddTransition("Show", "Hide", {{Mode::IfNot, "show"}});
    // This transition has no condition. It is taken once the Hide clip has played through, so the
    // cover rests in Hidden at alpha 0 until "show" is set again.
    auto& done = c->AddTransition("Hide", "Hidden");
    done.hasExitTime = true;
    done.exitTime = 1;
    return c;
}

// Builds the shelf under parent and returns its root. The controller must already carry
// ActivityColoring, because each book button and the back button are tied to that component here.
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
    // Centres the row on x = 0: n books span n - 1 steps, and the first sits half that span to the
    // left. Three books give -390 * 2 / 2 = -390. The size is unsigned, so an empty list has to
    // skip the subtraction, or 0 - 1 would wrap to a huge number.
    const float firstX = -step * static_cast<float>(books.size() - (books.empty() ? 0 : 1)) / 2;
    for (size_t i = 0; i < books.size(); ++i) {
        const ColoringActivity::Book& book = books[i];
        GameObject* go =
            kit::Child(shelf, "Book_" + book.bookName,
                       {.size = kBookSize, .position = {firstX + step * static_cast<float>(i), -10}});
        // The children below are laid out in unscaled card units and grow with the card, so the
        // 128 by 96 cover shows at 256 by 192 when the scale is 2.
        go->transform()->SetLocalScale(
            {ColoringCat::SHELF_SCALE, ColoringCat::SHELF_SCALE, ColoringCat::SHELF_SCALE});
        engine::Image* card = kit::AddPicture(go, {.sprite = "UI/panel_hd"});
        // Measured from the card's top, the cover spans 4 to 100. The name below it spans 2 to 32
        // from the bottom of the 132-high card, which is 100 to 130 from the top, so the two meet
        // without overlapping. Changing one size or position means checking the other.
        GameObject* cover =
            kit::Child(go, "Cover", {.anchor = {0.5f, 1}, .size = {128, 96}, .position = {0, -52}});
        // The first page serves as the book's cover, so every book needs at least one page:
        // front() on an empty list is undefined. The picture ignores raycasts, which leaves the
        // card, the button's own graphic, to take the tap.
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
    // No target or method is bound here; the button is only handed to the activity.
    activity->menuBackButton =
        kit::AddPictureButton(shelf, "ShelfBack", "UI/nav_back", kBackSpot, nullptr, "");
    return shelf;
}

// Builds the book screen and fills the activity's references to it. Later siblings draw over
// earlier ones, so the order of creation matters: page, cover, controls, tray, snapshot.
GameObject* BuildBookScreen(engine::Transform* parent, GameObject* controller) {
    auto* activity = controller->GetComponent<ActivityColoring>();
    GameObject* screen = kit::Child(parent, "BookScreen", kit::kFill);
    auto* canvas = screen->AddComponent<ColoringActivity::DrawableCanvas>();

    const kit::PageViews views = kit::AddPageViews(screen, screen, "FillColor");
    canvas->buffer1 = views.buffer1;
    canvas->buffer2 = views.buffer2;

    GameObject* cover = kit::Child(screen, "Loading", {.size = kPageSize, .position = kPageCentre});
    kit::AddPicture(cover, {.color = Color{0.87f, 0.95f, 1, 1}, .raycastTarget = false});
    auto* coverGroup = cover->AddComponent<engine::CanvasGroup>();
    coverGroup->alpha = 0;
    // The cover lies over the page even at alpha 0, and its label could catch raycasts. With this
    // off, taps pass through to the page.
    coverGroup->blocksRaycasts = false;
    kit::AddLabel(cover, {.text = "...", .fontSize = 90, .color = Color{0.16f, 0.25f, 0.45f, 1}});
    auto* coverAnim = cover->AddComponent<engine::Animator>();
    coverAnim->runtimeAnimatorController = CoverController();

    kit::AddPageControls(screen, controller);
    // The button is anchored to the top right corner, while kCameraSpot counts from the middle of
    // a 1280 by 720 canvas. Subtracting half the canvas converts it: (570, 170) - (640, 360) =
    // (-70, -190).
    kit::AddPictureButton(screen, "Camera", "coloring_ui/camera",
                          {.anchor = {1, 1}, .position = kCameraSpot - Vector2{640, 360}}, controller,
                          "SaveScreenShot");
    activity->gameBackButton =
        kit::AddPictureButton(screen, "GameBack", "UI/nav_back", kBackSpot, nullptr, "");

    // The crayon tray: the highlight sits behind the crayons and follows the picked one.
    kit::CrayonTray tray = kit::AddCrayonTray(screen->transform(), kit::kTrayY);
    activity->crayonBG = tray.highlight;
    for (ColorPrefab* crayon : tray.crayons) crayon->activity = activity;
    // The first crayon is the default colour, so the tray must hold at least one.
    activity->defaultColor = tray.crayons.front();

    activity->snapshot = kit::AddSnapshot(screen, kCameraSpot);
    activity->loading = coverAnim;
    return screen;
}

// Creates the controller with its ActivityColoring before either screen, since both builders fetch
// that component and write to it. The background is the canvas's first child and so stays behind
// the shelf and the book screen.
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

    // The listener gets the same two roots as the activity, so both refer to the same objects.
    auto* escape = GameObject::Create("EscapeListener")->AddComponent<EscapeListener>();
    escape->activitysc = activity->coloringCanvas;
    escape->menusc = activity->bookShelf;
}

}  // namespace

void RegisterColoringScene() {
    engine::SceneManager::RegisterScene("ActivityColoring", BuildColoringScene);
}

}  // namespace content

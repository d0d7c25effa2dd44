// The tap-to-fill colouring scene "ActivityTapColoring": a screen of three category buttons, and the
// activity screen with the page (two views that cross-fade), next and previous, restore, the crayon tray
// and its marker, the sparkle of a fill and the snapshot.
#include <string>
#include <vector>

#include "activities/coloring/activity_coloring.h"
#include "activities/coloring/color_prefab.h"
#include "activities/coloring/coloring_cat.h"
#include "activities/tap_coloring/coloring_activity_manager.h"
#include "activities/tap_coloring/coloring_assets.h"
#include "activities/tap_coloring/coloring_scene_manager.h"
#include "content/content.h"
#include "content/kit/coloring_page.h"
#include "content/kit/kit.h"
#include "engine/anim/anim.h"
#include "engine/scene/scene.h"
#include "engine/ui/ui.h"
#include "framework/startup/user_input.h"

namespace content {
namespace {

using engine::Color;
using engine::GameObject;
using engine::Vector2;

constexpr Vector2 kCategorySize{150, 132};  // at ColoringCat's scale of 2
constexpr float kCategoryStep = 390;
constexpr Color kInk{0.16f, 0.25f, 0.45f, 1};
const Color kSky{0.93f, 0.97f, 0.88f, 1};

struct Category {
    const char* name;
    const char* title;
};
/// The resource folders "coloring/<name>", which no colouring book shares.
const std::vector<Category>& Categories() {
    static const std::vector<Category> categories{{"Toys", "Toys"}, {"Food", "Food"}, {"Animals", "Animals"}};
    return categories;
}

GameObject* BuildCategoryScreen(GameObject* parent, GameObject* controller) {
    GameObject* screen = kit::Child(parent, "CategoryScreen", kit::kFill);
    GameObject* title =
        kit::Child(screen, "Title", {.anchor = {0.5f, 1}, .size = {900, 90}, .position = {0, -90}});
    kit::AddLabel(title, {.text = "Paint", .fontSize = 60, .color = kInk});
    const auto& categories = Categories();
    const float firstX = -kCategoryStep * static_cast<float>(categories.size() - 1) / 2;
    for (size_t i = 0; i < categories.size(); ++i) {
        const Category& c = categories[i];
        GameObject* go = kit::Child(
            screen, std::string("Category_") + c.name,
            {.size = kCategorySize, .position = {firstX + kCategoryStep * static_cast<float>(i), -10}});
        go->transform()->SetLocalScale(
            {ColoringCat::SHELF_SCALE, ColoringCat::SHELF_SCALE, ColoringCat::SHELF_SCALE});
        engine::Image* card = kit::AddPicture(go, {.sprite = "UI/panel_hd"});
        GameObject* cover =
            kit::Child(go, "Cover", {.anchor = {0.5f, 1}, .size = {128, 96}, .position = {0, -52}});
        kit::AddPicture(cover, {.sprite = std::string("coloring/") + c.name + "/" + c.name + "_1",
                                .raycastTarget = false,
                                .preserveAspect = true});
        GameObject* label =
            kit::Child(go, "Name", {.anchor = {0.5f, 0}, .size = {150, 30}, .position = {0, 17}});
        kit::AddLabel(label, {.text = c.title, .fontSize = 20, .color = kInk});
        go->AddComponent<ColoringCat>()->_assetBundleName = c.name;
        kit::AddButton(
            go, card,
            {.target = controller, .method = "OnClickingCategory", .argument = std::string(c.name)});
    }
    return screen;
}

GameObject* BuildActivityScreen(GameObject* parent, GameObject* controller) {
    auto* manager = controller->GetComponent<Coloring::ColoringActivityManager>();
    auto* scene = controller->GetComponent<Coloring::ColoringSceneManager>();
    GameObject* screen = kit::Child(parent, "ActivityScreen", kit::kFill);

    const kit::PageViews views = kit::AddPageViews(screen, controller, "OnClickCanvas");
    manager->Buffer1 = views.buffer1;
    manager->Buffer2 = views.buffer2;
    kit::AddPageControls(screen, controller);

    // The marker sits behind the crayons and moves to the picked one.
    kit::CrayonTray tray = kit::AddCrayonTray(screen->transform(), kit::kTrayY);
    scene->pencil_bg = tray.highlight;
    scene->activeColor = tray.crayons.front();
    for (ColorPrefab* crayon : tray.crayons) {
        crayon->manager = scene;
        engine::Ref<Coloring::ColoringSceneManager> to(scene);
        engine::Ref<engine::RectTransform> rect(kit::RectOf(crayon->gameObject()));
        crayon->GetComponent<engine::Button>()->onClick.AddListener([to, rect] {
            if (Coloring::ColoringSceneManager* m = to.Get()) m->ChangeActiveColor(rect.Get());
        });
    }

    scene->snapshotImage = kit::AddSnapshot(screen, {kit::kPageCentre.x, kit::kTrayY});
    return screen;
}

void BuildTapColoringScene() {
    engine::Camera* camera = kit::MakeMainCamera(kSky);
    GameObject* controller = GameObject::Create("ActivityTapColoring");
    controller->AddComponent<Coloring::ColoringAssets>();
    controller->AddComponent<Coloring::ColoringActivityManager>();
    auto* scene = controller->AddComponent<Coloring::ColoringSceneManager>();

    // Through the camera, so that the sparkle at a tap's world point shows on the page.
    GameObject* ui = kit::MakeCanvas({.name = "TapColoringCanvas", .camera = camera});
    kit::AddPicture(kit::Child(ui, "Background", kit::kFill), {.color = kSky});
    scene->categoryScreen = BuildCategoryScreen(ui, controller);
    scene->activityScreen = BuildActivityScreen(ui, controller);
    scene->activityScreen->SetActive(false);
    kit::AddSparkle(controller, ui->transform());  // last: drawn over the page
    // The back key does what the navigation button does: home from the categories, back to them from a page.
    GameObject::Create("EscapeListener")->AddComponent<EscapeListener>();
}

}  // namespace

void RegisterTapColoringScene() {
    engine::SceneManager::RegisterScene("ActivityTapColoring", BuildTapColoringScene);
}

}  // namespace content

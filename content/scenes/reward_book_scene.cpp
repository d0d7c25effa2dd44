// The reward book: the child's unlocked gifts and stickers on two tabs, gifts first. The scene opens
// black and fades in once the book has laid out its page.
#include <string>

#include "content/content.h"
#include "content/kit/game_furniture.h"
#include "content/kit/kit.h"
#include "content/templates/reward_templates.h"
#include "engine/scene/scene.h"
#include "engine/ui/ui.h"
#include "games/game_assets.h"
#include "progress/rewards/game_manager.h"

namespace content {
namespace {

using engine::Color;
using engine::GameObject;

// A tab button that sends `message` to the book; its highlight is the returned image.
engine::Image* Tab(GameObject* canvas, GameObject* book, const std::string& name, const std::string& label,
                   float x, const char* message) {
    GameObject* tab =
        kit::Child(canvas, name, {.anchor = {0.5f, 1}, .size = {300, 90}, .position = {x, -150}});
    kit::AddButton(tab, {.look = {.color = {0.55f, 0.4f, 0.75f, 1}}, .target = book, .method = message});
    GameObject* highlight =
        kit::Child(tab, "Highlight", {.anchor = {0.5f, 0}, .size = {260, 12}, .position = {0, 6}});
    engine::Image* bar =
        kit::AddPicture(highlight, {.color = {1.0f, 0.85f, 0.2f, 1}, .raycastTarget = false});
    kit::AddLabel(tab, {.text = label, .fontSize = 44});
    return bar;
}

// A tab's page: a grid whose only child is the item template the book copies.
GameObject* Page(GameObject* canvas, const std::string& name, engine::Image*& itemTemplate) {
    GameObject* page = kit::Child(canvas, name, {.size = {1120, 460}, .position = {0, -80}});
    kit::AddPicture(page, {.color = Color{1, 1, 1, 0.85f}, .raycastTarget = false});
    GameObject* grid = kit::Child(page, "Grid", kit::kFill);
    auto* layout = grid->AddComponent<engine::GridLayoutGroup>();
    layout->cellSize = {150, 150};
    layout->spacing = {28, 28};
    layout->constraint = engine::GridLayoutGroup::Constraint::FixedColumnCount;
    layout->constraintCount = 6;
    layout->childAlignment = engine::TextAnchor::UpperCenter;
    layout->padding.top = 30;
    GameObject* item = kit::Child(grid, "Item", {.size = {150, 150}});
    itemTemplate = kit::AddPicture(item, {.raycastTarget = false, .preserveAspect = true});
    return page;
}

void BuildRewardBook() {
    kit::MakeMainCamera(Color{0.99f, 0.94f, 0.83f, 1});
    GameObject* canvas = kit::MakeCanvas({});
    GameObject* background = kit::Child(canvas, "Background", kit::kFill);
    kit::AddPicture(background, {.color = Color{0.99f, 0.94f, 0.83f, 1}, .raycastTarget = false});
    GameObject* title =
        kit::Child(canvas, "Title", {.anchor = {0.5f, 1}, .size = {800, 90}, .position = {0, -60}});
    kit::AddLabel(title, {.text = "My Rewards", .fontSize = 60, .color = Color{0.45f, 0.25f, 0.6f, 1}});

    // The book's component comes before the asset holder so that it is listening when the holder
    // reports ready.
    GameObject* bookObject = GameObject::Create("RewardBook");
    auto* book = bookObject->AddComponent<NSReward::GameManager>();
    auto* assets = bookObject->AddComponent<GameAssets>();
    assets->assetBundleNames = {kRewardAssetFolder};

    book->toggleGift = Tab(canvas, bookObject, "GiftTab", "Gifts", -170, "SwitchToGift");
    book->toggleSticker = Tab(canvas, bookObject, "StickerTab", "Stickers", 170, "SwitchToSticker");
    engine::Image* giftItem = nullptr;
    engine::Image* stickerItem = nullptr;
    book->giftPanel = Page(canvas, "GiftPanel", giftItem);
    book->stickerPanel = Page(canvas, "StickerPanel", stickerItem);
    book->giftImage = giftItem;
    book->stickerImage = stickerItem;
    kit::AddBackKeyHome(kRewardBookScene);
}

}  // namespace

void RegisterRewardBookScene() {
    engine::SceneManager::RegisterScene(kRewardBookScene, BuildRewardBook);
}

}  // namespace content

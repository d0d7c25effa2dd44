// The reward book: the child's unlocked gifts and stickers on two tabs, gifts first. The scene opens
// black and fades in once the book has laid out its page.
#include <string>

#include "content/content.h"
#include "content/scenes/ui_builders.h"
#include "content/templates/reward_templates.h"
#include "engine/scene/scene.h"
#include "engine/ui/ui.h"
#include "games/game_assets.h"
#include "progress/rewards/game_manager.h"

namespace content {
namespace {

using engine::Color;
using engine::GameObject;

GameObject* UiChild(const std::string& name, GameObject* parent) {
    return engine::CreateUIObject(name, parent->transform());
}

// A tab button that sends `message` to the book; its highlight is the returned image.
engine::Image* Tab(GameObject* canvas, GameObject* book, const std::string& name, const std::string& label,
                   float x, const char* message) {
    GameObject* tab = UiChild(name, canvas);
    Place(tab, {0.5f, 1}, {x, -150}, {300, 90});
    auto* face = AddImage(tab, Color{0.55f, 0.4f, 0.75f, 1});
    auto* button = tab->AddComponent<engine::Button>();
    button->targetGraphic = face;
    button->onClick.AddPersistentCall(book, message);
    GameObject* highlight = UiChild("Highlight", tab);
    Place(highlight, {0.5f, 0}, {0, 6}, {260, 12});
    engine::Image* bar = AddImage(highlight, Color{1.0f, 0.85f, 0.2f, 1});
    bar->raycastTarget = false;
    AddLabel(tab, label, 44, Color::white());
    return bar;
}

// A tab's page: a grid whose only child is the item template the book copies.
GameObject* Page(GameObject* canvas, const std::string& name, engine::Image*& itemTemplate) {
    GameObject* page = UiChild(name, canvas);
    Place(page, {0.5f, 0.5f}, {0, -80}, {1120, 460});
    AddImage(page, Color{1, 1, 1, 0.85f})->raycastTarget = false;
    GameObject* grid = UiChild("Grid", page);
    Stretch(grid);
    auto* layout = grid->AddComponent<engine::GridLayoutGroup>();
    layout->cellSize = {150, 150};
    layout->spacing = {28, 28};
    layout->constraint = engine::GridLayoutGroup::Constraint::FixedColumnCount;
    layout->constraintCount = 6;
    layout->childAlignment = engine::TextAnchor::UpperCenter;
    layout->padding.top = 30;
    GameObject* item = UiChild("Item", grid);
    Place(item, {0.5f, 0.5f}, {0, 0}, {150, 150});
    itemTemplate = AddImage(item, Color::white());
    itemTemplate->raycastTarget = false;
    itemTemplate->preserveAspect = true;
    return page;
}

void BuildRewardBook() {
    MakeMainCamera(Color{0.99f, 0.94f, 0.83f, 1});
    GameObject* canvas = MakeCanvas("Canvas", 0);
    GameObject* background = UiChild("Background", canvas);
    Stretch(background);
    AddImage(background, Color{0.99f, 0.94f, 0.83f, 1})->raycastTarget = false;
    GameObject* title = UiChild("Title", canvas);
    Place(title, {0.5f, 1}, {0, -60}, {800, 90});
    AddLabel(title, "My Rewards", 60, Color{0.45f, 0.25f, 0.6f, 1});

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
}

}  // namespace

void RegisterRewardBookScene() {
    engine::SceneManager::RegisterScene(kRewardBookScene, BuildRewardBook);
}

}  // namespace content

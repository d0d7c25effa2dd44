// The math scene "ActivityMath": the category panel (adding, taking away, comparing, counting), the sums
// panel (two groups, the sign, the answer slot and three answers), the comparing panel (two groups with
// the slot between them), the back button, the coins, the praise picture and the hint hand.
#include <algorithm>
#include <string>
#include <vector>

#include "activities/math/category_button_manager.h"
#include "activities/math/guide_helper.h"
#include "activities/math/item_manager.h"
#include "activities/math/math_assets.h"
#include "activities/math/math_manager.h"
#include "activities/math/math_question.h"
#include "activities/math/math_types.h"
#include "activities/math/option.h"
#include "activities/math/zoom_animator.h"
#include "content/content.h"
#include "content/scenes/ui_builders.h"
#include "content/templates/reward_templates.h"
#include "content/templates/win_templates.h"
#include "engine/audio/audio.h"
#include "engine/render/render.h"
#include "engine/scene/scene.h"
#include "engine/storage/storage.h"
#include "engine/ui/ui.h"
#include "games/game_assets.h"
#include "games/game_coins.h"
#include "games/kids_cheering_player.h"

namespace content {
namespace {

using engine::Color;
using engine::GameObject;
using engine::Vector2;

// Layout, canvas units of the 1280 x 720 reference, from the centre.
constexpr float kGroupY = 70;
constexpr Vector2 kCardSize{320, 320};
constexpr float kPictureSize = 86;
constexpr float kPictureStep = 100;
constexpr int kPicturesPerRow = 3;
constexpr int kLargestGroup = 9;
constexpr Vector2 kSlotSize{196, 164};
constexpr Vector2 kAnswerSize{180, 140};
constexpr float kAnswersY = -250;
constexpr float kCategorySize = 240;
constexpr float kCategoryStep = 310;

const Color kInk{0.27f, 0.2f, 0.45f, 1};
const Color kBackground{0.99f, 0.96f, 0.86f, 1};

/// The pictures a round draws from (the window randomiser takes them five at a time).
const std::vector<const char*>& RoundPictures() {
    static const std::vector<const char*> names{"apple", "ball",   "star",  "fish",    "duck",
                                                "car",   "flower", "heart", "balloon", "cupcake"};
    return names;
}

engine::Image* AddPicture(GameObject* go, const std::string& path, Color fallback) {
    engine::Image* img = AddImage(go, Color::white());
    img->sprite = engine::Resources::Load<engine::Sprite>(path);
    if (!img->sprite) img->color = fallback;  // missing picture: a plain shape still shows the place
    return img;
}

GameObject* UiChild(const std::string& name, engine::Transform* parent) {
    return engine::CreateUIObject(name, parent);
}

/// A plain label object placed in its parent.
engine::Text* PlacedLabel(engine::Transform* parent, const std::string& name, const std::string& text,
                          Vector2 position, Vector2 size, int fontSize, Color color) {
    GameObject* go = UiChild(name, parent);
    Place(go, {0.5f, 0.5f}, position, size);
    return AddLabel(go, text, fontSize, color);
}

// [SECTION] Groups and answers -----------------------------------------------------------------------------

/// One countable picture: its image, the badge (first child) and the badge's number.
void BuildPicture(engine::Transform* container, Vector2 position) {
    GameObject* go = UiChild("Picture", container);
    Place(go, {0.5f, 0.5f}, position, {kPictureSize, kPictureSize});
    engine::Image* img = AddImage(go, Color::white());
    img->preserveAspect = true;
    go->AddComponent<MathQuestion>();
    go->transform()->SetLocalScale({0, 0, 0});

    GameObject* badge = UiChild("Badge", go->transform());
    Place(badge, {1, 1}, {-6, -6}, {48, 48});
    AddPicture(badge, "Math/badge", Color{0.9f, 0.22f, 0.21f, 1})->raycastTarget = false;
    AddLabel(badge, "", 30, Color::white());
    badge->SetActive(false);
    go->SetActive(false);
}

/// A card with nine containers; container n holds n pictures in rows of three.
ItemManager* BuildGroup(engine::Transform* parent, const std::string& name, Vector2 centre) {
    GameObject* card = UiChild(name, parent);
    Place(card, {0.5f, 0.5f}, centre, kCardSize);
    AddPicture(card, "Math/card", Color{1, 0.99f, 0.96f, 1})->raycastTarget = false;
    auto* items = card->AddComponent<ItemManager>();
    for (int n = 1; n <= kLargestGroup; ++n) {
        GameObject* container = UiChild("Items" + std::to_string(n), card->transform());
        Stretch(container);
        const int rows = (n + kPicturesPerRow - 1) / kPicturesPerRow;
        for (int i = 0; i < n; ++i) {
            const int row = i / kPicturesPerRow;
            const int inRow = std::min(kPicturesPerRow, n - row * kPicturesPerRow);
            const float x =
                (static_cast<float>(i % kPicturesPerRow) - static_cast<float>(inRow - 1) / 2) * kPictureStep;
            const float y = (static_cast<float>(rows - 1) / 2 - static_cast<float>(row)) * kPictureStep;
            BuildPicture(container->transform(), {x, y});
        }
        container->SetActive(false);
        items->itemContainers.emplace_back(container);
    }
    return items;
}

/// The answer slot; the sums one pulses.
engine::Transform* BuildSlot(engine::Transform* parent, const std::string& name, Vector2 position,
                             bool pulse) {
    GameObject* slot = UiChild(name, parent);
    Place(slot, {0.5f, 0.5f}, position, kSlotSize);
    AddPicture(slot, "Math/slot", Color{1, 1, 1, 0.7f})->raycastTarget = false;
    if (pulse) slot->AddComponent<ZoomAnimator>();
    return slot->transform();
}

/// The row of three answers: the row places a holder per answer; the button inside may fly out of it.
engine::LayoutGroup* BuildAnswers(engine::Transform* parent, const std::string& name, GameObject* manager) {
    GameObject* row = UiChild(name, parent);
    Place(row, {0.5f, 0.5f}, {0, kAnswersY}, {kAnswerSize.x * 3 + 100, kAnswerSize.y});
    auto* layout = row->AddComponent<engine::HorizontalLayoutGroup>();
    layout->spacing = 50;
    layout->childAlignment = engine::TextAnchor::MiddleCenter;
    layout->childForceExpandWidth = false;
    layout->childForceExpandHeight = false;
    for (int i = 1; i <= 3; ++i) {
        GameObject* holder = UiChild("Holder" + std::to_string(i), row->transform());
        Place(holder, {0.5f, 0.5f}, {0, 0}, kAnswerSize);
        GameObject* button = UiChild("Answer", holder->transform());
        Place(button, {0.5f, 0.5f}, {0, 0}, kAnswerSize);
        engine::Image* look = AddPicture(button, "Math/answer", Color{0.49f, 0.34f, 0.76f, 1});
        AddLabel(button, "", 72, Color::white());
        auto* b = button->AddComponent<engine::Button>();
        b->targetGraphic = look;
        b->onClick.AddPersistentCall(button, "OnClick");
        button->AddComponent<Option>()->manager = manager->GetComponent<Manager>();
        button->transform()->SetLocalScale({0, 0, 0});
    }
    return layout;
}

// [SECTION] Panels -----------------------------------------------------------------------------------------

void BuildSumsPanel(engine::Transform* parent, GameObject* controller, MathManager* math) {
    GameObject* panel = UiChild("MathPanel", parent);
    Stretch(panel);
    math->mathPanel = panel;
    math->lhsMathsItemManager = BuildGroup(panel->transform(), "LeftGroup", {-400, kGroupY});
    engine::Text* plus =
        PlacedLabel(panel->transform(), "PlusSign", "+", {-190, kGroupY}, {100, 120}, 110, kInk);
    engine::Text* minus =
        PlacedLabel(panel->transform(), "MinusSign", "-", {-190, kGroupY}, {100, 120}, 110, kInk);
    math->plusSign = plus->transform()->parent()->gameObject();
    math->minusSign = minus->transform()->parent()->gameObject();
    math->plusSign->SetActive(false);
    math->minusSign->SetActive(false);
    math->rhsMathsItemManager = BuildGroup(panel->transform(), "RightGroup", {20, kGroupY});
    PlacedLabel(panel->transform(), "Equals", "=", {228, kGroupY}, {90, 120}, 110, kInk);
    math->answerTransform = BuildSlot(panel->transform(), "AnswerSlot", {412, kGroupY}, true);
    GameObject* answers = UiChild("Answers", panel->transform());
    Stretch(answers);
    math->optionObject = answers;
    math->optionsLayouts.emplace_back(BuildAnswers(answers->transform(), "AnswerRow", controller));
    panel->SetActive(false);
}

void BuildComparePanel(engine::Transform* parent, GameObject* controller, MathManager* math) {
    GameObject* panel = UiChild("ComparePanel", parent);
    Stretch(panel);
    math->comparePanel = panel;
    math->lhsCompItemManager = BuildGroup(panel->transform(), "LeftGroup", {-330, kGroupY});
    math->compare_answer_transform = BuildSlot(panel->transform(), "CompareSlot", {0, kGroupY}, false);
    math->rhsCompItemManager = BuildGroup(panel->transform(), "RightGroup", {330, kGroupY});
    GameObject* answers = UiChild("Answers", panel->transform());
    Stretch(answers);
    math->optionObject_compare = answers;
    math->optionsLayouts.emplace_back(BuildAnswers(answers->transform(), "AnswerRow", controller));
    panel->SetActive(false);
}

/// The four category buttons; adding, taking away and comparing put the panel away as they open.
void BuildCategoryPanel(engine::Transform* parent, MathManager* math) {
    GameObject* panel = UiChild("CategoryPanel", parent);
    Stretch(panel);
    auto* categories = panel->AddComponent<CategoryButtonManager>();
    categories->_mathManager = math;
    PlacedLabel(panel->transform(), "Title", "Let's play with numbers!", {0, 230}, {1000, 90}, 56, kInk);

    struct Category {
        const char* name;
        const char* picture;
        const char* label;
        CategoryType type;
        Color color;
    };
    const Category list[] = {
        {"Add", "Math/category_add", "Add", CategoryType::ADD, {0.26f, 0.63f, 0.28f, 1}},
        {"TakeAway", "Math/category_sub", "Take away", CategoryType::SUB, {0.98f, 0.55f, 0, 1}},
        {"Compare", "Math/category_compare", "Compare", CategoryType::COMPARE, {0.12f, 0.53f, 0.9f, 1}},
        {"Count", "Math/category_count", "Count", CategoryType::SELECT, {0.56f, 0.14f, 0.67f, 1}},
    };
    const float firstX = -kCategoryStep * 1.5f;
    for (size_t i = 0; i < std::size(list); ++i) {
        const Category& c = list[i];
        GameObject* go = UiChild(c.name, panel->transform());
        Place(go, {0.5f, 0.5f}, {firstX + kCategoryStep * static_cast<float>(i), -20},
              {kCategorySize, kCategorySize});
        engine::Image* look = AddPicture(go, c.picture, c.color);
        if (!look->sprite) AddLabel(go, c.label, 40, Color::white());
        auto* button = go->AddComponent<engine::Button>();
        button->targetGraphic = look;
        button->onClick.AddPersistentCall(panel, "OnCategoryButtonClicked", static_cast<int>(c.type));
        // Counting opens a panel of its own; the sums panels cover the category panel's place.
        if (c.type == CategoryType::SELECT) continue;
        engine::Ref<GameObject> self(panel);
        button->onClick.AddListener([self] {
            if (GameObject* p = self.Get()) p->SetActive(false);
        });
    }
}

// [SECTION] The controller and the scene --------------------------------------------------------------------

GameObject* BuildController() {
    GameObject* go = GameObject::Create("MathManager");
    auto* list = go->AddComponent<AssetBundleAssetList>();
    for (const char* name : RoundPictures()) list->allDataProperties.push_back({name, name, name});
    auto* assets = go->AddComponent<MathGame::MathAssets>();
    // Clips first: a number is looked up at every tap, a picture twice a round.
    assets->assetBundleNames = {"Sounds", "Math"};
    assets->allAssets = list;
    go->AddComponent<MathManager>()->mathAssets = assets;
    return go;
}

void BuildMath() {
    MakeMainCamera(kBackground);
    GameObject* controller = BuildController();
    auto* math = controller->GetComponent<MathManager>();

    GameObject* voice = GameObject::Create("NumberVoice");
    voice->transform()->SetParent(controller->transform(), false);
    auto* source = voice->AddComponent<engine::AudioSource>();
    source->playOnAwake = false;
    math->audioSource = source;

    GameObject* cheer = GameObject::Create("KidsCheering");
    cheer->AddComponent<engine::AudioSource>()->playOnAwake = false;
    cheer->AddComponent<KidsCheeringPlayer>()->kidsCheeringClip =
        engine::Resources::Load<engine::AudioClip>("Sounds/cheer");

    GameObject* effect = GameObject::Create("AppreciationEffect");
    auto* stars = effect->AddComponent<engine::ParticleSystem>();
    stars->duration = 1.0f;
    stars->startLifetime = 1.2f;
    stars->startSpeed = 3.0f;
    stars->startSize = 0.22f;
    stars->startColor = Color{1.0f, 0.8f, 0.15f, 1};
    stars->rateOverTime = 40.0f;
    stars->burstCount = 20;
    stars->shapeAngle = 180.0f;
    stars->endSizeMultiplier = 0.3f;
    effect->SetActive(false);
    math->appreciationParticleSystem = effect;

    GameObject* canvas = MakeCanvas("MathCanvas", 0);
    BuildCategoryPanel(canvas->transform(), math);
    BuildSumsPanel(canvas->transform(), controller, math);
    BuildComparePanel(canvas->transform(), controller, math);

    GameObject* back = UiChild("BackButton", canvas->transform());
    Place(back, {0, 1}, {70, -70}, {100, 100});
    engine::Image* backLook = AddPicture(back, "UI/nav_back", Color{0.98f, 0.75f, 0.18f, 1});
    auto* backButton = back->AddComponent<engine::Button>();
    backButton->targetGraphic = backLook;
    backButton->onClick.AddPersistentCall(controller, "OnBackClicked");
    back->SetActive(false);
    math->backButton = back;

    GameObject* coins = UiChild("Coins", canvas->transform());
    Place(coins, {1, 1}, {-130, -60}, {200, 70});
    AddPicture(coins, "UI/panel_hd", Color{1, 0.97f, 0.86f, 1})->raycastTarget = false;
    GameObject* coin = UiChild("Coin", coins->transform());
    Place(coin, {0, 0.5f}, {40, 0}, {50, 50});
    AddPicture(coin, "Town/coin", Color{1, 0.76f, 0.03f, 1})->raycastTarget = false;
    GameObject* count = UiChild("CoinsText", coins->transform());
    Place(count, {0.5f, 0.5f}, {28, 0}, {130, 60});
    engine::Text* coinText = AddLabel(count, "0", 40, kInk);
    controller->AddComponent<GameCoins>()->coinText = coinText;
    math->coinUI = coins;

    GameObject* praise = UiChild("Appreciation", canvas->transform());
    Place(praise, {0.5f, 0.5f}, {0, kGroupY}, {420, 300});
    AddPicture(praise, "Math/appreciation", Color{1, 0.84f, 0.31f, 1})->raycastTarget = false;
    praise->transform()->SetLocalScale({0, 0, 0});
    math->appreciationImage = praise->GetComponent<engine::Image>();

    GameObject* hand = UiChild("Hand", canvas->transform());
    // The fingertip is the hand's pivot, so the hand points up at the picture it sits on.
    Place(hand, {0.5f, 0.5f}, {0, 0}, {96, 96})->SetPivot({0.5f, 1.0f});
    AddPicture(hand, "Menu/hand", Color{0.98f, 0.84f, 0.63f, 1})->raycastTarget = false;
    hand->SetActive(false);
    auto* helper = canvas->AddComponent<GuideHelper>();
    helper->helperHand = hand;
    math->helper = helper;
    math->hand = hand;
    math->parentCanvas = canvas->GetComponent<engine::Canvas>();

    AddWinPopup(controller);
    AddGameReward(controller);
}

}  // namespace

void RegisterMathScene() {
    engine::SceneManager::RegisterScene("ActivityMath", BuildMath);
}

}  // namespace content

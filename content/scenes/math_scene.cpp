// The math scene "ActivityMath": the category panel (adding, taking away, comparing, counting), the sums
// panel (two groups, the sign, the answer slot and three answers), the comparing panel (two groups with
// the slot between them), the counting panel (one group, the slot and three numbers), the back button, the
// coins, the praise picture and the hint hand.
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
#include "activities/math/question.h"
#include "activities/math/selection_category_manager.h"
#include "activities/math/zoom_animator.h"
#include "content/content.h"
#include "content/kit/game_furniture.h"
#include "content/kit/kit.h"
#include "engine/audio/audio.h"
#include "engine/render/render.h"
#include "engine/scene/scene.h"
#include "engine/storage/storage.h"
#include "engine/ui/ui.h"
#include "games/game_assets.h"

namespace content {
namespace {

using engine::Color;
using engine::GameObject;
using engine::Vector2;

// Layout, canvas units of the 1280 x 720 reference, from the centre.
constexpr float kGroupY = 70;
// Holds three rows of three: the outer pictures reach 100 + 43 = 143 units from the centre, inside
// the card's 160.
constexpr Vector2 kCardSize{320, 320};
constexpr float kPictureSize = 86;
// Centre to centre, across and down; pictures of 86 units keep 14 between them.
constexpr float kPictureStep = 100;
constexpr int kPicturesPerRow = 3;
// Nine fills the card. A tenth picture would need a fourth row, whose outer centres at 150 would
// push the pictures over the edge.
constexpr int kLargestGroup = 9;
constexpr Vector2 kSlotSize{196, 164};
constexpr Vector2 kAnswerSize{180, 140};
constexpr float kAnswersY = -250;
constexpr float kCategorySize = 240;
// Leaves 70 units between buttons. The four of them reach 465 + 120 = 585 from the centre, within
// the 640 of the reference width.
constexpr float kCategoryStep = 310;

constexpr const char* kScene = "ActivityMath";
const Color kInk{0.27f, 0.2f, 0.45f, 1};
const Color kBackground{0.99f, 0.96f, 0.86f, 1};

/// The pictures a round draws from (the window randomiser takes them five at a time).
const std::vector<const char*>& RoundPictures() {
    // Ten names make two full windows of five. Each name is used for the three fields of its
    // property in BuildController.
    static const std::vector<const char*> names{"apple", "ball",   "star",  "fish",    "duck",
                                                "car",   "flower", "heart", "balloon", "cupcake"};
    return names;
}

/// A plain label object placed in its parent.
engine::Text* PlacedLabel(engine::Transform* parent, const std::string& name, const std::string& text,
                          Vector2 position, Vector2 size, int fontSize, Color color) {
    GameObject* go = kit::Child(parent, name, {.size = size, .position = position});
    return kit::AddLabel(go, {.text = text, .fontSize = fontSize, .color = color});
}

// [SECTION] Groups and answers -----------------------------------------------------------------------------

/// One countable picture (a `Q`, the sums' or counting's): its image, the badge (first child) and the
/// badge's number.
template <class Q>
void BuildPicture(engine::Transform* container, Vector2 position) {
    GameObject* go =
        kit::Child(container, "Picture", {.size = {kPictureSize, kPictureSize}, .position = position});
    kit::AddPicture(go, {.preserveAspect = true});
    go->AddComponent<Q>();
    // Zero scale keeps the picture invisible even after it is switched on, so it can grow into
    // view; activating it alone shows nothing.
    go->transform()->SetLocalScale({0, 0, 0});

    // Keep this the first child of the picture. It is anchored to the upper right corner, with its
    // centre 6 units inside both edges.
    GameObject* badge = kit::Child(go, "Badge", {.anchor = {1, 1}, .size = {48, 48}, .position = {-6, -6}});
    kit::AddPicture(
        badge, {.sprite = "Math/badge", .missing = Color{0.9f, 0.22f, 0.21f, 1}, .raycastTarget = false});
    // Only the size is set; the number stays empty until the picture is counted.
    kit::AddLabel(badge, {.fontSize = 30});
    badge->SetActive(false);
    // The picture itself is off, as is the container around it, so showing a group takes switching
    // on both and scaling up the picture.
    go->SetActive(false);
}

/// A card with nine containers; container n holds n pictures in rows of three.
template <class Q = MathQuestion>
ItemManager* BuildGroup(engine::Transform* parent, const std::string& name, Vector2 centre) {
    // The card is the visible background and also carries the ItemManager for the containers
    // inside it.
    GameObject* card = kit::Child(parent, name, {.size = kCardSize, .position = centre});
    kit::AddPicture(card,
                    {.sprite = "Math/card", .missing = Color{1, 0.99f, 0.96f, 1}, .raycastTarget = false});
    auto* items = card->AddComponent<ItemManager>();
    // Counts from 1, so the container for n pictures ends up at index n - 1: five pictures are at
    // index 4. There is no container for an empty group.
    for (int n = 1; n <= kLargestGroup; ++n) {
        GameObject* container = kit::Child(card, "Items" + std::to_string(n), kit::kFill);
        // Division rounded up: 7 pictures give (7 + 2) / 3 = 3 rows, and 6 give 8 / 3 = 2.
        const int rows = (n + kPicturesPerRow - 1) / kPicturesPerRow;
        for (int i = 0; i < n; ++i) {
            const int row = i / kPicturesPerRow;
            // A last row that is not full has fewer pictures: for n = 5, row 0 has min(3, 5) = 3
            // and row 1 has min(3, 2) = 2.
            const int inRow = std::min(kPicturesPerRow, n - row * kPicturesPerRow);
            // Centres each row by its own count. Three pictures stand at -100, 0 and 100, and the
            // two left over from five at -50 and 50.
            const float x =
                (static_cast<float>(i % kPicturesPerRow) - static_cast<float>(inRow - 1) / 2) * kPictureStep;
            // Row 0 is the top one, since y grows upwards: two rows lie at 50 and -50, three at
            // 100, 0 and -100.
            const float y = (static_cast<float>(rows - 1) / 2 - static_cast<float>(row)) * kPictureStep;
            BuildPicture<Q>(container->transform(), {x, y});
        }
        // The containers lie on top of each other on the card, so no more than one may be on at a
        // time.
        container->SetActive(false);
        items->itemContainers.emplace_back(container);
    }
    return items;
}

/// The answer slot; the sums one pulses.
engine::Transform* BuildSlot(engine::Transform* parent, const std::string& name, Vector2 position,
                             bool pulse) {
    GameObject* slot = kit::Child(parent, name, {.size = kSlotSize, .position = position});
    kit::AddPicture(slot, {.sprite = "Math/slot", .missing = Color{1, 1, 1, 0.7f}, .raycastTarget = false});
    if (pulse) slot->AddComponent<ZoomAnimator>();
    return slot->transform();
}

/// The row of three answers: the row places a holder per answer; the button inside may fly out of it.
engine::LayoutGroup* BuildAnswers(engine::Transform* parent, const std::string& name, GameObject* manager) {
    // Exactly as wide as its content: three answers of 180 and two gaps of 50 make 640.
    GameObject* row = kit::Child(
        parent, name, {.size = {kAnswerSize.x * 3 + 100, kAnswerSize.y}, .position = {0, kAnswersY}});
    auto* layout = row->AddComponent<engine::HorizontalLayoutGroup>();
    layout->spacing = 50;
    layout->childAlignment = engine::TextAnchor::MiddleCenter;
    // Without forced expansion the holders keep their own size and the spacing stays 50, which
    // puts their centres at -230, 0 and 230.
    layout->childForceExpandWidth = false;
    layout->childForceExpandHeight = false;
    for (int i = 1; i <= 3; ++i) {
        // The layout moves its direct children, so it must find the holder and not the button: a
        // button placed directly in the row would be pulled back when the layout is computed
        // again.
        GameObject* holder = kit::Child(row, "Holder" + std::to_string(i), {.size = kAnswerSize});
        GameObject* button = kit::Child(holder, "Answer", {.size = kAnswerSize});
        kit::AddButton(button, {.look = {.sprite = "Math/answer", .missing = Color{0.49f, 0.34f, 0.76f, 1}},
                                .label = kit::LabelDef{.fontSize = 72},
                                .method = "OnClick"});
        // The manager is looked up by its base type on the controller, so the controller must have
        // its components before any panel is built. The lookup is the same for the three panels.
        button->AddComponent<Option>()->manager = manager->GetComponent<Manager>();
        // Starts at nothing, like the countable pictures, and has to be scaled up before it can be
        // seen or tapped. The holder keeps its size, so the row does not shift meanwhile.
        button->transform()->SetLocalScale({0, 0, 0});
    }
    return layout;
}

// [SECTION] Panels -----------------------------------------------------------------------------------------

void BuildSumsPanel(engine::Transform* parent, GameObject* controller, MathManager* math) {
    GameObject* panel = kit::Child(parent, "MathPanel", kit::kFill);
    math->mathPanel = panel;
    // From left to right the sum covers -560 to -240 for this group, the sign at -190, -140 to 180
    // for the second group, the equals sign at 228 and 314 to 510 for the slot. Moving one part
    // means checking its neighbours.
    math->lhsMathsItemManager = BuildGroup(panel->transform(), "LeftGroup", {-400, kGroupY});
    engine::Text* plus =
        PlacedLabel(panel->transform(), "PlusSign", "+", {-190, kGroupY}, {100, 120}, 110, kInk);
    // Lies exactly on the plus sign, so only one of the two may be shown at once; both start
    // hidden.
    engine::Text* minus =
        PlacedLabel(panel->transform(), "MinusSign", "−", {-190, kGroupY}, {100, 120}, 110, kInk);
    // The text component sits on a child of the named object, so its parent is taken: that is the
    // object to switch on and off.
    math->plusSign = plus->transform()->parent()->gameObject();
    math->minusSign = minus->transform()->parent()->gameObject();
    math->plusSign->SetActive(false);
    math->minusSign->SetActive(false);
    math->rhsMathsItemManager = BuildGroup(panel->transform(), "RightGroup", {20, kGroupY});
    PlacedLabel(panel->transform(), "Equals", "=", {228, kGroupY}, {90, 120}, 110, kInk);
    math->answerTransform = BuildSlot(panel->transform(), "AnswerSlot", {412, kGroupY}, true);
    GameObject* answers = kit::Child(panel, "Answers", kit::kFill);
    math->optionObject = answers;
    // The first entry of optionsLayouts. The comparing panel adds the second, so the order of the
    // two calls in BuildMath fixes the indices.
    math->optionsLayouts.emplace_back(BuildAnswers(answers->transform(), "AnswerRow", controller));
    panel->SetActive(false);
}

void BuildComparePanel(engine::Transform* parent, GameObject* controller, MathManager* math) {
    GameObject* panel = kit::Child(parent, "ComparePanel", kit::kFill);
    math->comparePanel = panel;
    // The groups end 170 units from the centre and the slot 98, which leaves 72 on either side of
    // the slot.
    math->lhsCompItemManager = BuildGroup(panel->transform(), "LeftGroup", {-330, kGroupY});
    math->compare_answer_transform = BuildSlot(panel->transform(), "CompareSlot", {0, kGroupY}, false);
    math->rhsCompItemManager = BuildGroup(panel->transform(), "RightGroup", {330, kGroupY});
    GameObject* answers = kit::Child(panel, "Answers", kit::kFill);
    math->optionObject_compare = answers;
    // Becomes index 1 of optionsLayouts, because the sums panel is built first.
    math->optionsLayouts.emplace_back(BuildAnswers(answers->transform(), "AnswerRow", controller));
    panel->SetActive(false);
}

/// The counting panel: an opaque page over the category panel with one group, the pulsing answer slot and
/// three number buttons.
void BuildSelectionPanel(engine::Transform* parent, GameObject* controller,
                         SelectionCategoryManager* counting) {
    GameObject* panel = kit::Child(parent, "SelectionPanel", kit::kFill);
    // The plain colour hides the category panel, which stays switched on underneath while counting
    // is open.
    kit::AddPicture(panel, {.color = kBackground});
    counting->selectionPanel = panel;
    PlacedLabel(panel->transform(), "Title", "How many?", {0, 270}, {800, 80}, 56, kInk);
    // The pictures here carry Question instead of the default MathQuestion; the arrangement on the
    // card is the same.
    counting->itemManager = BuildGroup<Question>(panel->transform(), "Group", {-130, kGroupY});
    PlacedLabel(panel->transform(), "Equals", "=", {110, kGroupY}, {90, 120}, 110, kInk);
    counting->answerObjectTransform = BuildSlot(panel->transform(), "AnswerSlot", {290, kGroupY}, true);
    GameObject* answers = kit::Child(panel, "Answers", kit::kFill);
    counting->optionHorizontanGroup = BuildAnswers(answers->transform(), "AnswerRow", controller);
    // Has to come after BuildAnswers, which creates the options. Passing true includes inactive
    // ones, so the list does not depend on what is shown at this moment.
    for (Option* o : answers->GetComponentsInChildren<Option>(true)) counting->options.emplace_back(o);
    panel->SetActive(false);
}

/// The four category buttons; adding, taking away and comparing put the panel away as they open.
void BuildCategoryPanel(engine::Transform* parent, MathManager* math) {
    GameObject* panel = kit::Child(parent, "CategoryPanel", kit::kFill);
    // Sits on the panel because the buttons below name the panel as the target of their click.
    auto* categories = panel->AddComponent<CategoryButtonManager>();
    categories->_mathManager = math;
    PlacedLabel(panel->transform(), "Title", "Let's play with numbers!", {0, 230}, {1000, 90}, 56, kInk);

    struct Category {
        const char* name;
        const char* picture;
        const char* label;
        CategoryType type;
        // Stands in as the button's colour when the picture can't be loaded; the label is likewise
        // shown only then.
        Color color;
    };
    const Category list[] = {
        {"Add", "Math/category_add", "Add", CategoryType::ADD, {0.26f, 0.63f, 0.28f, 1}},
        {"TakeAway", "Math/category_sub", "Take away", CategoryType::SUB, {0.98f, 0.55f, 0, 1}},
        {"Compare", "Math/category_compare", "Compare", CategoryType::COMPARE, {0.12f, 0.53f, 0.9f, 1}},
        {"Count", "Math/category_count", "Count", CategoryType::SELECT, {0.56f, 0.14f, 0.67f, 1}},
    };
    // Half the distance between the first and the last of four centres: they lie at -465, -155,
    // 155 and 465. The factor 1.5 belongs to four buttons and must change with their number.
    const float firstX = -kCategoryStep * 1.5f;
    for (size_t i = 0; i < std::size(list); ++i) {
        const Category& c = list[i];
        GameObject* go = kit::Child(panel, c.name,
                                    {.size = {kCategorySize, kCategorySize},
                                     .position = {firstX + kCategoryStep * static_cast<float>(i), -20}});
        // The category travels as an int, since the method is called by name with a plain
        // argument, so the handler has to turn it back into a CategoryType.
        engine::Button* button = kit::AddButton(go, {.look = {.sprite = c.picture, .missing = c.color},
                                                     .label = kit::LabelDef{.text = c.label, .fontSize = 40},
                                                     .labelOnlyWithoutPicture = true,
                                                     .target = panel,
                                                     .method = "OnCategoryButtonClicked",
                                                     .argument = static_cast<int>(c.type)});
        // Counting opens a panel of its own; the sums panels cover the category panel's place.
        if (c.type == CategoryType::SELECT) continue;
        // The listener holds a reference that can be checked instead of a bare pointer, so a click
        // after the panel is gone does nothing.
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
    // The one name fills the three fields of the property, so renaming a picture means changing a
    // single string.
    for (const char* name : RoundPictures()) list->allDataProperties.push_back({name, name, name});
    auto* assets = go->AddComponent<MathGame::MathAssets>();
    // Clips first: a number is looked up at every tap, a picture twice a round.
    assets->assetBundleNames = {"Sounds", "Math"};
    assets->allAssets = list;
    // Both managers get the same assets object, so adding, comparing and counting draw from one
    // set of pictures and clips.
    go->AddComponent<MathManager>()->mathAssets = assets;
    go->AddComponent<SelectionCategoryManager>()->mathAssets = assets;
    return go;
}

void BuildMath() {
    kit::MakeMainCamera(kBackground);
    // Comes before the canvas, because the answer buttons take their manager from this object as
    // they are built.
    GameObject* controller = BuildController();
    auto* math = controller->GetComponent<MathManager>();
    auto* counting = controller->GetComponent<SelectionCategoryManager>();

    // One source serves both managers, so the sums and the counting speak through the same voice.
    GameObject* voice = GameObject::Create("NumberVoice");
    voice->transform()->SetParent(controller->transform(), false);
    auto* source = voice->AddComponent<engine::AudioSource>();
    source->playOnAwake = false;
    math->audioSource = source;
    counting->audioSource = source;

    GameObject* canvas = kit::MakeCanvas({.name = "MathCanvas"});
    // The order of the panels is also their drawing order: the counting page must follow the
    // category panel to cover it.
    BuildCategoryPanel(canvas->transform(), math);
    BuildSumsPanel(canvas->transform(), controller, math);
    BuildComparePanel(canvas->transform(), controller, math);
    BuildSelectionPanel(canvas->transform(), controller, counting);

    // Built after the panels, so that the back button, the coins and the praise picture lie over
    // the opaque counting page.
    const kit::GameFurniture furniture = kit::BuildGameFurniture({
        .game = controller,
        .canvas = canvas,
        .sceneName = kScene,
        .backKey = false,  // the manager answers the back key
        .back = {.method = "OnBackClicked", .startsHidden = true},
        .coins = {.ink = kInk},
        .praise = {.rect = {.size = {420, 300}, .position = {0, kGroupY}},
                   .look = {.sprite = "Math/appreciation",
                            .missing = Color{1, 0.84f, 0.31f, 1},
                            .raycastTarget = false}},
        .cheer = true,
    });
    // Both managers share the one back button, so either of them can change whether it is shown.
    math->backButton = furniture.backButton;
    counting->backButton = furniture.backButton;
    math->coinUI = furniture.coinCounter;
    math->appreciationImage = furniture.praise;
    math->appreciationParticleSystem = furniture.effect;

    // The picture's fingertip is the middle of its top edge: the helper hangs it below the picture to tap.
    GameObject* hand = kit::Child(canvas, "Hand", {.pivot = {0.5f, 1.0f}, .size = {96, 96}});
    // The hand is placed over things to be tapped, so it must not catch the taps itself.
    kit::AddPicture(
        hand, {.sprite = "Menu/hand", .missing = Color{0.98f, 0.84f, 0.63f, 1}, .raycastTarget = false});
    hand->SetActive(false);
    // Sits on the canvas and not on the hand, so it stays active while the hand is switched off.
    auto* helper = canvas->AddComponent<GuideHelper>();
    helper->helperHand = hand;
    math->helper = helper;
    math->hand = hand;
    counting->helper = helper;
    counting->hand = hand;
    math->parentCanvas = canvas->GetComponent<engine::Canvas>();
}

}  // namespace

// Uses the same constant as the furniture's sceneName, so the two can't drift apart.
void RegisterMathScene() {
    engine::SceneManager::RegisterScene(kScene, BuildMath);
}

}  // namespace content

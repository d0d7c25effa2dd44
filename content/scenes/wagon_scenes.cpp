// The wagon sorting scenes: "ActivitySorting" (objects into the wagons of their category), "ActivityEggs"
// (eggs into the wagon of their colour) and "ActivitySizes" (one picture in three sizes into the small,
// medium and big wagon). Three wagons on rails in the upper half, the tray of items below, the tutorial
// hand and the win popup; the first two bring their wagons on a train.
#include <string>
#include <vector>

#include "activities/match/canvas_drag.h"
#include "activities/wagons/egg_train_manager.h"
#include "activities/wagons/object_dropping_manager.h"
#include "activities/wagons/size_sorting_manager.h"
#include "activities/wagons/vehicle_move_manager.h"
#include "content/content.h"
#include "content/kit/game_furniture.h"
#include "content/kit/items.h"
#include "content/kit/kit.h"
#include "content/templates/particle_templates.h"
#include "content/templates/reward_templates.h"
#include "content/templates/win_templates.h"
#include "engine/audio/audio.h"
#include "engine/render/render.h"
#include "engine/scene/scene.h"
#include "engine/storage/storage.h"
#include "engine/ui/ui.h"
#include "games/game_assets.h"
#include "games/win.h"

namespace content {
namespace {

using engine::Color;
using engine::GameObject;
using engine::Vector2;

// Layout, canvas units of the 1280 x 720 reference, from the centre.
constexpr float kTrainY = 90;
// Also the base for the wheels, the rails and the eggs' top part, which are placed from its half
// height; changing it moves them too.
constexpr Vector2 kWagonSize{250, 173};
// Leaves 30 units between wagons 250 wide.
constexpr float kWagonStep = 280;
// The wagons stand at x = -180, 100 and 380 on the train, right of its centre, to make room for
// the locomotive at -465. The whole train then reaches from -600 to 505.
constexpr float kFirstWagonX = -180;
constexpr float kTrayY = -235;
// Three items with the tray's spacing of 60 take 3 * 150 + 2 * 60 = 570 of its 720 units.
constexpr float kItemSize = 150;
/// A placed item's scale in its wagon.
constexpr float kSlotScale = 0.55f;
/// Snap distance (canvas world units): about half a wagon.
constexpr float kRange = 90;
/// Where the train waits and where it leaves to, beyond the screen's edges.
constexpr float kTrainWaitX = 1700;
// The train's last wagon ends 505 units right of its root, so at -1900 that edge is at -1395, well
// past the left edge at -640. Waiting at 1700, the locomotive's front is at 1100, past the right
// edge at 640.
constexpr float kTrainGoneX = -1900;
using kit::kInk;

engine::SpritePtr Picture(const std::string& path) {
    return engine::Resources::Load<engine::Sprite>(path);
}
engine::AudioClipPtr Clip(const std::string& path) {
    return engine::Resources::Load<engine::AudioClip>(path);
}

// What BuildStage hands to the later building steps. The pointers are plain references to objects
// of the scene; the struct owns none of them.
struct Stage {
    GameObject* game = nullptr;
    GameObject* canvas = nullptr;
    engine::Canvas* canvasComponent = nullptr;
    /// The train's root: wagons and (with a train) the locomotive.
    GameObject* train = nullptr;
};

/// Camera, canvas, rails, the train's root, tray, voice, popup and back key; the manager's fields for
/// them are set.
Stage BuildStage(WagonSortingManager* manager, GameObject* game, const char* scene, Color sky) {
    // Children of the canvas draw in the order they are created, so ground, rails, train and tray
    // must come in this order. Something inserted between them also changes what covers what.
    Stage s{.game = game};
    kit::MakeMainCamera(sky);
    s.canvas = kit::MakeCanvas({.name = "WagonCanvas"});
    s.canvasComponent = s.canvas->GetComponent<engine::Canvas>();

    // Anchored from the left to the right edge, so the width of 0 means "as wide as the parent".
    // The strip grows 300 units up from the bottom edge.
    GameObject* ground =
        kit::Child(s.canvas, "Ground",
                   {.anchor = {0, 0}, .anchorMax = Vector2{1, 0}, .pivot = {0.5f, 0}, .size = {0, 300}});
    kit::AddPicture(ground, {.color = {0.71f, 0.87f, 0.55f, 1}, .raycastTarget = false});
    // The rails' centre is at 90 - 86.5 - 34 = -30.5 and their top at -6.5. The wheels reach down
    // to -27.5, so they overlap the rails instead of floating above them.
    GameObject* rails = kit::Child(s.canvas, "Rails",
                                   {.anchor = {0, 0.5f},
                                    .anchorMax = Vector2{1, 0.5f},
                                    .size = {0, 48},
                                    .position = {0, kTrainY - kWagonSize.y / 2 - 34}});
    kit::AddPicture(rails, {.sprite = "Wagons/rails", .raycastTarget = false});

    // Wagons and locomotive are placed relative to this root, so moving it alone moves the whole
    // train.
    s.train = kit::Child(s.canvas, "Train", {.size = {1280, 360}, .position = {0, kTrainY}});

    GameObject* tray = kit::Child(s.canvas, "Tray", {.size = {720, 200}, .position = {0, kTrayY}});
    kit::AddPicture(tray, {.sprite = "Wagons/tray", .raycastTarget = false});
    auto* layout = tray->AddComponent<engine::HorizontalLayoutGroup>();
    layout->spacing = 60;
    layout->childAlignment = engine::TextAnchor::MiddleCenter;
    // Without forced expansion the items keep the spacing of 60 and stay together in the middle,
    // however few are left, instead of spreading over the tray.
    layout->childForceExpandWidth = false;
    layout->childForceExpandHeight = false;
    manager->objectPanel = tray->transform();
    manager->horizontalLayoutGroup = layout;

    // The voice has a source of its own under the game object, apart from the train's sound and
    // the drag sound, so that each can play or stop without cutting off the others.
    GameObject* voice = GameObject::Create("WagonVoice");
    voice->transform()->SetParent(game->transform(), false);
    auto* source = voice->AddComponent<engine::AudioSource>();
    source->playOnAwake = false;
    manager->audioSource = source;
    manager->winPanel = AddWinPopup(game);
    kit::AddBackKeyHome(scene);
    return s;
}

/// Wagon `i` on the train: its body, label, wheels, drop point and three slots (one per stage).
template <class W>
W* AddWagon(WagonSortingManager* manager, const Stage& s, int i, const std::string& body,
            std::vector<engine::Ref<engine::Transform>>& wheels) {
    // Names count from 1, positions from 0: "Wagon1" stands at -180.
    GameObject* go = kit::Child(s.train, "Wagon" + std::to_string(i + 1),
                                {.size = kWagonSize, .position = {kFirstWagonX + kWagonStep * i, 0}});
    for (float x : {-75.0f, 75.0f}) {
        GameObject* wheel = kit::Child(go, "Wheel", {.size = {62, 62}, .position = {x, -kWagonSize.y / 2}});
        kit::AddPicture(wheel, {.sprite = "Wagons/wheel", .raycastTarget = false});
        // The caller passes the same list for all three wagons, so it ends up with six wheels,
        // which AddLocomotive then gives to the mover.
        wheels.emplace_back(wheel->transform());
    }
    // Placed items sit behind the wagon's side, their tops showing.
    GameObject* placed = kit::Child(go, "Placed", kit::kFill);
    // W has to offer the fields set below, and it must be a type that manager->boogies accepts. It
    // sits on the wagon's root, while the picture and the button are on the child "Body".
    auto* wagon = go->AddComponent<W>();
    for (int slot = 0; slot < 3; ++slot) {
        // The slots lie at x = -78, 0 and 78, filling the list from left to right. At the slot's
        // scale an item of 150 is 82.5 wide, so neighbours overlap by a few units.
        GameObject* mark = kit::Child(placed, "Slot" + std::to_string(slot + 1),
                                      {.size = {10, 10}, .position = {(slot - 1) * 78.0f, 62}});
        mark->transform()->SetLocalScale({kSlotScale, kSlotScale, 1});
        wagon->objectPlacedTransforms.emplace_back(mark->transform());
    }
    // Created after "Placed" so that it draws over the items, and before the label so that the
    // text stays readable on it.
    GameObject* face = kit::Child(go, "Body", kit::kFill);
    wagon->image = kit::AddPicture(face, {.sprite = body});
    // The button reuses the body's picture as its touch area. Its target is the wagon's root
    // because OnClicked belongs to the component there, and the method is found by name.
    kit::AddButton(face, face->GetComponent<engine::Image>(), {.target = go, .method = "OnClicked"});
    GameObject* label = kit::Child(go, "Label", {.size = {240, 60}, .position = {0, -10}});
    // Left without words here: the size scene writes them in, and the egg scene hides the label.
    wagon->text = kit::AddText(label, {.fontSize = 30, .color = Color::white()});
    GameObject* drop = kit::Child(go, "DropPoint", {.size = {20, 20}, .position = {0, 40}});
    wagon->objectDropPos = drop->transform();
    wagon->objectPlacedParent = placed->transform();
    wagon->objectDroppingManager = manager;
    // Wagons enter the list from left to right, so the index in boogies equals `i`.
    manager->boogies.emplace_back(wagon);
    return wagon;
}

/// The locomotive at the head and the train's mover with its marks.
void AddLocomotive(WagonSortingManager* manager, const Stage& s,
                   std::vector<engine::Ref<engine::Transform>> wheels) {
    // The picture's lower edge is at 48 - 135 = -87, level with the wagons' lower edge at -86.5.
    // Its centre lies 285 left of the first wagon's, which leaves a gap of 25.
    GameObject* loco =
        kit::Child(s.train, "Locomotive", {.size = {270, 270}, .position = {kFirstWagonX - 285, 48}});
    kit::AddPicture(loco, {.sprite = "Wagons/locomotive", .raycastTarget = false, .preserveAspect = true});
    // It is created after the wagons, so it has to be moved to the front of the child list to draw
    // behind them.
    loco->transform()->SetAsFirstSibling();
    auto* mover = s.train->AddComponent<VehicleMoveManager>();
    mover->vehicleTransform = s.train->transform();
    // The list was taken by value and is given away here; callers pass theirs with std::move and
    // must not use it afterwards.
    mover->wheelTransforms = std::move(wheels);
    // The order is fixed: entry 0 is the place the train leaves to, entry 1 the place it waits.
    // The marks hang on the canvas and not on the train, otherwise they would travel along with
    // it.
    for (float x : {kTrainGoneX, kTrainWaitX}) {
        GameObject* mark = kit::Child(s.canvas, "TrainMark", {.size = {10, 10}, .position = {x, kTrainY}});
        mover->vehiclePositions.emplace_back(mark->transform());
    }
    auto* sound = s.train->AddComponent<engine::AudioSource>();
    sound->playOnAwake = false;
    mover->audioSource = sound;
    mover->audioClip = Clip("Sounds/sound_train");
    manager->vehicleMoveManager = mover;
    // Puts the train exactly on the waiting mark, out of sight, so the scene opens with empty
    // rails until the mover brings it in.
    dynamic_cast<engine::RectTransform*>(s.train->transform())->SetAnchoredPosition({kTrainWaitX, kTrainY});
}

/// The inactive item template: a picture with its drag and `Item`.
template <class Item>
Item* AddItemTemplate(WagonSortingManager* manager, const Stage& s, const std::string& picture) {
    // The item's parts are wired to each other here once. Anything an item needs must be on this
    // object before the manager starts making items from it.
    GameObject* go = kit::Child(s.canvas, "ItemTemplate", {.size = {kItemSize, kItemSize}});
    auto* image = kit::AddPicture(go, {.sprite = picture, .preserveAspect = true});
    auto* drag = go->AddComponent<CanvasDrag>();
    // The drag takes the Canvas component, not its object, which is why Stage keeps both.
    drag->parentCanvas = s.canvasComponent;
    drag->range = kRange;
    auto* item = go->AddComponent<Item>();
    item->image = image;
    item->canvasDrag = drag;
    // The sparkle of an item growing in the tray, and the confetti of its landing (played at 5 times
    // its scale).
    item->starBurstParticleSystem = content::BuildCanvasEffect("starburst", go->transform(), 40, 140);
    item->confetti = content::BuildCanvasEffect("pop", go->transform(), 9, 45);
    manager->catPrefab = go;
    // Switched off last, after all parts are attached, so that the template itself is not seen on
    // the canvas.
    go->SetActive(false);
    // Returned so that a scene can add its own parts; BuildSizes attaches the size words and a
    // sound source.
    return item;
}

/// The hand above everything, and the drag sparkle with its sound.
void AddHandAndEffect(WagonSortingManager* manager, const Stage& s) {
    // Each scene calls this step last, which makes the hand the canvas's last child and draws it
    // over wagons and items. The pivot puts the hand's position at a point 48 units from the
    // picture's left edge and 108 above its bottom, near the top.
    GameObject* hand = kit::Child(s.canvas, "Hand", {.pivot = {0.4f, 0.9f}, .size = {120, 120}});
    // Takes no touches, so an item under the hand can still be grabbed.
    kit::AddPicture(hand, {.sprite = "Board/hand", .raycastTarget = false});
    manager->helper = hand->AddComponent<CanvasHelper>();
    hand->SetActive(false);
    manager->dragEffect = kit::MakeEffect({.startSpeed = 0.6f, .color = {1, 0.9f, 0.4f, 1}, .burstCount = 0});
    auto* sound = manager->dragEffect->AddComponent<engine::AudioSource>();
    sound->playOnAwake = false;
    // Loops because a drag has no fixed length; whoever starts the sound also has to stop it.
    sound->loop = true;
    sound->clip = Clip("Sounds/scroll_drag");
    manager->draggingSound = sound;
}

ObjectData Entry(const std::string& picture, const std::string& clip) {
    return {Picture(picture), Clip(clip)};
}
ObjectData SharedItem(const std::string& name) {
    // One path serves both loads: "apple" in the items folder is asked for once as a sprite and
    // once as a clip, so each shared item needs both under the same name.
    const std::string path = std::string(kit::kItemsFolder) + "/" + name;
    return Entry(path, path);
}

// [SECTION] Object sorting --------------------------------------------------------------------------------

std::vector<ObjectCategory> Categories() {
    using C = OBJECTCATEGORY;
    // The two words go to different folders: "red" and "alphabets" give the picture
    // "Wagons/wagon_red" and the voice "Sounds/wagon_alphabets". The wagon's colour thus belongs
    // to the category, not to its place on the train.
    const auto record = [](C c, const char* wagon, const char* name, std::vector<ObjectData> entries) {
        return ObjectCategory{.objectCatName = c,
                              .objectData = std::move(entries),
                              .catSprite = Picture(std::string("Wagons/wagon_") + wagon),
                              .audioClip = Clip(std::string("Sounds/wagon_") + name)};
    };
    // Each category has three entries, as many as a wagon has slots, and a wagon colour used by no
    // other category, so any three of them can be told apart on one train.
    return {
        record(C::ALPHABETS, "red", "alphabets",
               {Entry("Wagons/letter_a", "Sounds/letter_a"), Entry("Wagons/letter_b", "Sounds/letter_b"),
                Entry("Wagons/letter_c", "Sounds/letter_c")}),
        record(C::FRUITS, "orange", "fruits",
               {SharedItem("apple"), SharedItem("banana"), SharedItem("grape")}),
        record(C::ANIMALS, "yellow", "animals",
               {Entry("Board/cat", "Sounds/word_cat"), Entry("Board/dog", "Sounds/word_dog"),
                Entry("Board/horse", "Sounds/word_horse")}),
        record(C::FOODS, "green", "foods", {SharedItem("bread"), SharedItem("pizza"), SharedItem("cake")}),
        record(C::VEHICLES, "teal", "vehicles",
               {Entry("Board/car", "Sounds/word_car"), Entry("Board/helicopter", "Sounds/wheel_helicopter"),
                Entry("Board/ship", "Sounds/sound_ship")}),
        record(C::NUMBERS, "blue", "numbers",
               {Entry("Wagons/number_1", "Sounds/number_1"), Entry("Wagons/number_2", "Sounds/number_2"),
                Entry("Wagons/number_3", "Sounds/number_3")}),
        record(C::VEGETABLES, "purple", "vegetables",
               {SharedItem("carrot"), SharedItem("radish"), SharedItem("corn")}),
        record(
            C::SHAPES, "pink", "shapes",
            {Entry("Board/shape_star", "Sounds/name_star"), Entry("Board/shape_heart", "Sounds/name_heart"),
             Entry("Board/shape_circle", "Sounds/name_circle")}),
    };
}

// The order of the steps matters here and in the two builders below: the stage creates the train
// that the wagons hang on, the wagons fill the wheel list the locomotive takes, and the hand comes
// last to lie on top.
void BuildSorting() {
    GameObject* game = GameObject::Create("ObjectDroppingManager");
    auto* manager = game->AddComponent<ObjectDroppingManager>();
    auto* records = game->AddComponent<ObjectCategories>();
    records->objectCategories = Categories();
    manager->objectCategories = records;
    Stage s = BuildStage(manager, game, "ActivitySorting", {0.74f, 0.89f, 0.98f, 1});
    std::vector<engine::Ref<engine::Transform>> wheels;
    // The red body is just a starting picture, the same for all three. No category is set here;
    // each record brings its own wagon picture.
    for (int i = 0; i < 3; ++i) AddWagon<TractorBoogie>(manager, s, i, "Wagons/wagon_red", wheels);
    AddLocomotive(manager, s, std::move(wheels));
    AddItemTemplate<CategoryObject>(manager, s, "");
    AddHandAndEffect(manager, s);
}

// [SECTION] Egg sorting -----------------------------------------------------------------------------------

void BuildEggs() {
    GameObject* game = GameObject::Create("EggTrainManager");
    auto* manager = game->AddComponent<EggTrainManager>();
    // The name is used only to find the voice, so "red" loads "Sounds/color_red". Colour and clip
    // go into one entry and cannot get out of step.
    const std::vector<std::pair<const char*, Color>> colours{
        {"red", {0.90f, 0.22f, 0.21f, 1}},   {"blue", {0.12f, 0.53f, 0.90f, 1}},
        {"green", {0.26f, 0.63f, 0.28f, 1}}, {"yellow", {0.99f, 0.85f, 0.21f, 1}},
        {"orange", {0.98f, 0.55f, 0.0f, 1}}, {"purple", {0.56f, 0.14f, 0.67f, 1}}};
    for (const auto& [name, colour] : colours)
        manager->totalColors.push_back({colour, Clip(std::string("Sounds/color_") + name)});
    Stage s = BuildStage(manager, game, "ActivityEggs", {0.99f, 0.93f, 0.82f, 1});
    std::vector<engine::Ref<engine::Transform>> wheels;
    for (int i = 0; i < 3; ++i) {
        auto* wagon = AddWagon<BoogieObject>(manager, s, i, "Wagons/wagon_white", wheels);
        // Both fields point to the same picture, so a colour given to one shows in the other.
        wagon->frontPart = wagon->image;
        // The lid is 20 units wider than the wagon and centred at 86.5 - 16 = 70.5. As the wagon's
        // last child it draws over the body and over the lower part of the placed eggs.
        GameObject* top =
            kit::Child(wagon->gameObject(), "Top",
                       {.size = {kWagonSize.x + 20, 34}, .position = {0, kWagonSize.y / 2 - 16}});
        wagon->topPart = kit::AddPicture(top, {.sprite = "Wagons/wagon_top", .raycastTarget = false});
        // The label is hidden, not left out, so the text field stays set for code shared by all
        // wagons.
        wagon->text->gameObject()->SetActive(false);
    }
    AddLocomotive(manager, s, std::move(wheels));
    AddItemTemplate<EggObject>(manager, s, "Wagons/egg");
    AddHandAndEffect(manager, s);
}

// [SECTION] Size sorting ----------------------------------------------------------------------------------

void BuildSizes() {
    // Here the train is shifted by 180 - 280 = -100 instead of being driven in, which puts the
    // wagons at -280, 0 and 280, centred on the screen.
    GameObject* game = GameObject::Create("SizeSortingManager");
    auto* holder = game->AddComponent<GameAssets>();
    holder->assetBundleNames = {};
    auto* manager = game->AddComponent<SizeSortingManager>();
    auto* records = game->AddComponent<SortingObjectCategory>();
    game->AddComponent<categorySizesort>();
    // Unlike the record helper of the object sorting, this one takes bare item names and gets
    // picture and voice from the shared items.
    const auto record = [](SIZECATEGORY size, const char* wagon, const char* word,
                           std::vector<const char*> items) {
        SortingObjectCategories c{.sizeCatName = size,
                                  .catSprite = Picture(std::string("Wagons/wagon_") + wagon),
                                  .audioClip = Clip(std::string("Sounds/wagon_") + word)};
        for (const char* item : items) c.objectData.push_back(SharedItem(item));
        return c;
    };
    records->objectCategories = {
        record(SIZECATEGORY::SMALL, "green", "small", {"apple", "orange", "melon"}),
        record(SIZECATEGORY::MEDIUM, "blue", "medium", {"pear", "lemon", "cherry"}),
        record(SIZECATEGORY::BIG, "purple", "big", {"cake", "ice_cream", "tomato"}),
    };
    manager->objectCategories = records;
    AddGameReward(game);

    Stage s = BuildStage(manager, game, "ActivitySizes", {0.86f, 0.93f, 0.99f, 1});
    // AddWagon needs a list for the wheels, but no mover receives it here, since these wagons
    // stand still.
    std::vector<engine::Ref<engine::Transform>> wheels;
    // Read together with scales and the category number: entry `i` of each describes wagon `i`, so
    // a change of order has to be made in all of them.
    const char* words[] = {"small", "medium", "big"};
    const float scales[] = {0.8f, 0.9f, 1.0f};
    for (int i = 0; i < 3; ++i) {
        auto* wagon = AddWagon<SizeSoringBoogie>(manager, s, i, "Wagons/wagon_green", wheels);
        // Relies on SIZECATEGORY counting from 0 in the order small, medium, big. If the enum were
        // reordered, a wagon's word and size would no longer match its category.
        wagon->currentObjectCat = static_cast<SIZECATEGORY>(i);
        wagon->text->text = words[i];
        // Scales everything on the wagon, slots included: in the small wagon a slot ends up at 0.8
        // * 0.55 = 0.44. The bodies become 200, 225 and 250 wide.
        wagon->transform()->SetLocalScale({scales[i], scales[i], 1});
    }
    // No locomotive: the wagons stand in the middle.
    dynamic_cast<engine::RectTransform*>(s.train->transform())
        ->SetAnchoredPosition({-kFirstWagonX - kWagonStep, kTrainY});
    auto* item = AddItemTemplate<sizeSortingCategoryObjects>(manager, s, "");
    // The clips go in by the order of words, so the index is the size's number: alist[2] says
    // "big".
    for (const char* w : words) item->alist.push_back(Clip(std::string("Sounds/wagon_") + w));
    // The template is already inactive, but no item has been made from it yet, so this source
    // still becomes part of it. It lets an item speak without taking over the manager's voice.
    auto* own = item->gameObject()->AddComponent<engine::AudioSource>();
    own->playOnAwake = false;
    item->optionAudioplay = own;
    AddHandAndEffect(manager, s);
}

}  // namespace

// Only names and functions are stored here; nothing is built until a scene is opened. Each name is
// repeated in its builder's BuildStage call, which passes it to the back key, so rename both
// together.
void RegisterWagonScenes() {
    engine::SceneManager::RegisterScene("ActivitySorting", BuildSorting);
    engine::SceneManager::RegisterScene("ActivityEggs", BuildEggs);
    engine::SceneManager::RegisterScene("ActivitySizes", BuildSizes);
}

}  // namespace content

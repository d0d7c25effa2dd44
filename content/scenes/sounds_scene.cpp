// The sounds boards "Sounds" (animals, birds, vehicles, instruments: cries and sounds) and "ActivityLearn"
// (fruit, vegetables, colours, shapes: spoken names): a menu of four category tiles, each opening a panel
// of six item pictures, and the tutorial hand where the panels' first item sits.
#include <string>
#include <vector>

#include "activities/sounds/animal_sound_manager.h"
#include "activities/sounds/sound_board.h"
#include "content/content.h"
#include "content/kit/items.h"
#include "content/kit/kit.h"
#include "engine/audio/audio.h"
#include "engine/scene/scene.h"
#include "engine/storage/storage.h"
#include "engine/ui/ui.h"
#include "framework/helpers/canvas_helper.h"

namespace content {
namespace {

using engine::Color;
using engine::GameObject;
using engine::Vector2;

// Layout, canvas units of the 1280 x 720 reference, from the centre.
constexpr float kTileSize = 230;
constexpr float kTileStep = 280;
constexpr float kItemSize = 190;
constexpr Vector2 kItemStep{250, 230};
constexpr int kItemsPerRow = 3;

const Color kInk{0.2f, 0.22f, 0.45f, 1};

struct BoardItem {
    std::string name;     ///< the object's name
    std::string picture;  ///< resource paths
    std::string clip;
};
/// An item of the boards' own: picture "Board/<name>", clip "Sounds/<clip>".
BoardItem Own(const char* name, const char* clip) {
    return {name, std::string("Board/") + name, std::string("Sounds/") + clip};
}
/// An item of the shared item set: its picture and its spoken name.
BoardItem Shared(const char* name) {
    return {name, std::string(kit::kItemsFolder) + "/" + name, std::string(kit::kItemsFolder) + "/" + name};
}
struct BoardCategory {
    const char* name;  ///< the tile's object name: the analytics label's first part
    const char* tile;  ///< "Board/tile_<tile>", "Sounds/tile_<tile>"
    Color panel;
    std::vector<BoardItem> items;
};
struct Board {
    const char* scene;
    const char* title;
    Color background;
    std::vector<BoardCategory> categories;
};

const Board& SoundsBoard() {
    static const Board board{
        "Sounds",
        "Who makes this sound?",
        {0.91f, 0.97f, 0.91f, 1},
        {{"Animals",
          "animals",
          {0.95f, 0.99f, 0.9f, 1},
          {Own("cow", "sound_cow"), Own("dog", "sound_dog"), Own("cat", "sound_cat"), Own("pig", "sound_pig"),
           Own("sheep", "sound_sheep"), Own("horse", "sound_horse")}},
         {"Birds",
          "birds",
          {0.9f, 0.97f, 1, 1},
          {Own("rooster", "sound_rooster"), Own("owl", "sound_owl"), Own("chick", "sound_chick"),
           Own("duck", "sound_duck"), Own("parrot", "sound_parrot"), Own("dove", "sound_dove")}},
         {"Vehicles",
          "vehicles",
          {1, 0.94f, 0.9f, 1},
          {Own("car", "sound_car"), Own("train", "sound_train"), Own("fire_engine", "sound_fire_engine"),
           Own("ambulance", "sound_ambulance"), Own("helicopter", "sound_helicopter"),
           Own("ship", "sound_ship")}},
         {"Instruments",
          "instruments",
          {0.97f, 0.92f, 1, 1},
          {Own("guitar", "sound_guitar"), Own("trumpet", "sound_trumpet"), Own("drum", "sound_drum"),
           Own("violin", "sound_violin"), Own("piano", "sound_piano"),
           Own("saxophone", "sound_saxophone")}}}};
    return board;
}

const Board& LearnBoard() {
    static const Board board{
        "ActivityLearn",
        "Let's learn!",
        {0.99f, 0.95f, 0.88f, 1},
        {{"Fruits",
          "fruits",
          {1, 0.93f, 0.93f, 1},
          {Shared("apple"), Shared("banana"), Shared("grape"), Shared("orange"), Shared("cherry"),
           Shared("melon")}},
         {"Vegetables",
          "vegetables",
          {0.93f, 1, 0.93f, 1},
          {Shared("carrot"), Own("broccoli", "name_broccoli"), Shared("corn"), Shared("tomato"),
           Shared("radish"), Shared("chilly")}},
         {"Colours",
          "colours",
          {1, 0.97f, 0.9f, 1},
          {Own("colour_red", "name_red"), Own("colour_blue", "name_blue"), Own("colour_green", "name_green"),
           Own("colour_yellow", "name_yellow"), Own("colour_orange", "name_orange"),
           Own("colour_purple", "name_purple")}},
         {"Shapes",
          "shapes",
          {0.9f, 0.98f, 0.97f, 1},
          {Own("shape_circle", "name_circle"), Own("shape_square", "name_square"),
           Own("shape_triangle", "name_triangle"), Own("shape_star", "name_star"),
           Own("shape_heart", "name_heart"), Own("shape_rectangle", "name_rectangle")}}}};
    return board;
}

engine::AudioClipPtr Clip(const std::string& path) {
    return engine::Resources::Load<engine::AudioClip>(path);
}

/// Where item i of a panel sits: two rows of three.
Vector2 ItemPosition(int i) {
    const float x = (static_cast<float>(i % kItemsPerRow) - 1) * kItemStep.x;
    const float y = (i < kItemsPerRow ? 0.5f : -0.5f) * kItemStep.y - 30;
    return {x, y};
}

SoundParentPanel* BuildPanel(engine::Transform* parent, const BoardCategory& c, AnimalSoundManager* manager) {
    GameObject* panel = kit::Child(parent, std::string(c.name) + "Panel", kit::kFill);
    kit::AddPicture(panel, {.color = c.panel, .raycastTarget = false});
    GameObject* title =
        kit::Child(panel, "Title", {.anchor = {0.5f, 1}, .size = {900, 90}, .position = {0, -70}});
    kit::AddLabel(title, {.text = c.name, .fontSize = 60, .color = kInk});
    auto* board = panel->AddComponent<SoundParentPanel>();
    board->panel = panel;
    for (size_t i = 0; i < c.items.size(); ++i) {
        const BoardItem& item = c.items[i];
        GameObject* go =
            kit::Child(panel, item.name,
                       {.size = {kItemSize, kItemSize}, .position = ItemPosition(static_cast<int>(i))});
        kit::AddPicture(go, {.sprite = item.picture, .preserveAspect = true});
        auto* source = go->AddComponent<engine::AudioSource>();
        source->playOnAwake = false;
        auto* button = go->AddComponent<SoundItemButton>();
        button->audioSource = source;
        button->audioClip = Clip(item.clip);
        button->manager = manager;
        board->items.emplace_back(go);
    }
    panel->SetActive(false);
    return board;
}

void BuildBoard(const Board& b) {
    kit::MakeMainCamera(b.background);
    GameObject* controller = GameObject::Create("AnimalSoundManager");
    auto* manager = controller->AddComponent<AnimalSoundManager>();
    auto* voice = controller->AddComponent<engine::AudioSource>();
    voice->playOnAwake = false;
    manager->audioSource = voice;

    GameObject* canvas = kit::MakeCanvas({.name = "SoundsCanvas"});
    GameObject* menu = kit::Child(canvas, "MenuPanel", kit::kFill);
    manager->menuPanel = menu;
    GameObject* title =
        kit::Child(menu, "Title", {.anchor = {0.5f, 1}, .size = {1000, 100}, .position = {0, -110}});
    kit::AddLabel(title, {.text = b.title, .fontSize = 64, .color = kInk});

    GameObject* panels = kit::Child(canvas, "Panels", kit::kFill);
    const float firstX = -kTileStep * (static_cast<float>(b.categories.size()) - 1) / 2;
    for (size_t i = 0; i < b.categories.size(); ++i) {
        const BoardCategory& c = b.categories[i];
        GameObject* tile = kit::Child(
            menu, c.name,
            {.size = {kTileSize, kTileSize}, .position = {firstX + kTileStep * static_cast<float>(i), -30}});
        kit::AddPicture(tile, {.sprite = std::string("Board/tile_") + c.tile, .missing = c.panel});
        auto* item = tile->AddComponent<SoundMenuItem>();
        item->parentManager = manager;
        item->audioClip = Clip(std::string("Sounds/tile_") + c.tile);
        item->parentPanel = BuildPanel(panels->transform(), c, manager);
    }

    // The hand points up at the first item of whichever panel is open.
    GameObject* hand =
        kit::Child(canvas, "Hand",
                   {.pivot = {0.5f, 1}, .size = {110, 110}, .position = ItemPosition(0) + Vector2{30, -70}});
    kit::AddPicture(hand, {.sprite = "Board/hand", .raycastTarget = false});
    manager->helper = hand->AddComponent<CanvasHelper>();
    hand->SetActive(false);
}

}  // namespace

void RegisterSoundsScenes() {
    engine::SceneManager::RegisterScene(SoundsBoard().scene, [] { BuildBoard(SoundsBoard()); });
    engine::SceneManager::RegisterScene(LearnBoard().scene, [] { BuildBoard(LearnBoard()); });
}

}  // namespace content

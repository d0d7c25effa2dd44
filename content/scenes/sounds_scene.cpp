// The sounds boards "Sounds" (animals, birds, vehicles, instruments: cries and sounds) and "ActivityLearn"
// (fruit, vegetables, colours, shapes: spoken names): a menu of four category tiles, each opening a panel
// of six item pictures, and the tutorial hand where the panels' first item sits.
#include <cctype>
#include <initializer_list>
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
// Tiles of 230 leave gaps of 50. Four of them sit at x = -420, -140, 140 and 420, spanning 1070 of
// the 1280 units.
constexpr float kTileStep = 280;
constexpr float kItemSize = 190;
// With items of 190 this leaves 60 between columns and 40 between rows.
constexpr Vector2 kItemStep{250, 230};
// ItemPosition takes the middle column to be number 1, so a different count here needs a change
// there to stay centred.
constexpr int kItemsPerRow = 3;

const Color kInk{0.2f, 0.22f, 0.45f, 1};

// Holds finished resource paths; the helpers below add the folders and prefixes, so BuildPanel can
// load picture and clip as they stand.
struct BoardItem {
    std::string name;     ///< the object's name
    std::string picture;  ///< resource paths
    std::string clip;
};
/// An item of the boards' own: picture "Board/<name>", clip "Sounds/<clip>".
BoardItem Own(const char* name, const char* clip) {
    return {name, std::string("Board/") + name, std::string("Sounds/") + clip};
}
/// Items of the boards' own named alike: "<picturePrefix><name>" pictures and "<clipPrefix><name>" clips.
std::vector<BoardItem> Own(const char* picturePrefix, const char* clipPrefix,
                           std::initializer_list<const char*> names) {
    std::vector<BoardItem> out;
    for (const char* name : names) {
        // The prefix becomes part of the item's name as well as its picture: "colour_" and "red"
        // give an object "colour_red" with picture "Board/colour_red", while the clip is
        // "Sounds/name_red". An empty prefix leaves the plain name, as with "cow" and
        // "Sounds/sound_cow".
        const std::string picture = std::string(picturePrefix) + name;
        // The joined clip string is a temporary that lives until the end of this statement, which
        // is long enough because the other Own copies its text into new strings.
        out.push_back(Own(picture.c_str(), (std::string(clipPrefix) + name).c_str()));
    }
    return out;
}
/// An item of the shared item set: its picture and its spoken name.
BoardItem Shared(const char* name) {
    // Picture and clip have the same path; which one is loaded depends on the resource type asked
    // for.
    return {name, std::string(kit::kItemsFolder) + "/" + name, std::string(kit::kItemsFolder) + "/" + name};
}
// A tile in the menu together with the panel it opens. The order of the items is their order in
// the panel, row by row.
struct BoardCategory {
    const char* name;  ///< the tile's object name: the analytics label's first part; in lower case it
                       ///< names the tile's picture "Board/tile_<name>" and clip "Sounds/tile_<name>"
    Color panel;
    std::vector<BoardItem> items;
};
// The whole content of one scene; adding a category here is enough to get a tile and a panel, as
// BuildBoard loops over the list.
struct Board {
    const char* scene;
    const char* title;
    Color background;
    std::vector<BoardCategory> categories;
};

// The table is built on the first call and then lives for the rest of the run, so the references
// BuildBoard takes into it stay valid. Categories appear in the menu from left to right in this
// order.
const Board& SoundsBoard() {
    static const Board board{
        "Sounds",
        "Who makes this sound?",
        {0.91f, 0.97f, 0.91f, 1},
        {{"Animals",
          {0.95f, 0.99f, 0.9f, 1},
          Own("", "sound_", {"cow", "dog", "cat", "pig", "sheep", "horse"})},
         {"Birds",
          {0.9f, 0.97f, 1, 1},
          Own("", "sound_", {"rooster", "owl", "chick", "duck", "parrot", "dove"})},
         {"Vehicles",
          {1, 0.94f, 0.9f, 1},
          Own("", "sound_", {"car", "train", "fire_engine", "ambulance", "helicopter", "ship"})},
         {"Instruments",
          {0.97f, 0.92f, 1, 1},
          Own("", "sound_", {"guitar", "trumpet", "drum", "violin", "piano", "saxophone"})}}};
    return board;
}

// Kept the same way as the sounds table. It mixes sources: fruit comes from the shared items,
// colours and shapes from the boards' own, and among the vegetables broccoli is the boards' own
// while the other five are shared.
const Board& LearnBoard() {
    static const Board board{
        "ActivityLearn",
        "Let's learn!",
        {0.99f, 0.95f, 0.88f, 1},
        {{"Fruits",
          {1, 0.93f, 0.93f, 1},
          {Shared("apple"), Shared("banana"), Shared("grape"), Shared("orange"), Shared("cherry"),
           Shared("melon")}},
         {"Vegetables",
          {0.93f, 1, 0.93f, 1},
          {Shared("carrot"), Own("broccoli", "name_broccoli"), Shared("corn"), Shared("tomato"),
           Shared("radish"), Shared("chilly")}},
         {"Colours",
          {1, 0.97f, 0.9f, 1},
          Own("colour_", "name_", {"red", "blue", "green", "yellow", "orange", "purple"})},
         {"Shapes",
          {0.9f, 0.98f, 0.97f, 1},
          Own("shape_", "name_", {"circle", "square", "triangle", "star", "heart", "rectangle"})}}};
    return board;
}

// Expects a full path and adds no folder, unlike the item helpers above.
engine::AudioClipPtr Clip(const std::string& path) {
    return engine::Resources::Load<engine::AudioClip>(path);
}

/// Where item i of a panel sits: two rows of three.
Vector2 ItemPosition(int i) {
    // Columns 0, 1 and 2 become -1, 0 and 1 steps from the centre, so item 0 is at x = -250 and
    // item 5 at x = 250.
    const float x = (static_cast<float>(i % kItemsPerRow) - 1) * kItemStep.x;
    const float y = (i < kItemsPerRow ? 0.5f : -0.5f) * kItemStep.y - 30;
    return {x, y};
}

// Builds one category's panel complete with its items and returns its component, which the menu
// tile keeps as the panel to open.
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
        // Each item has its own source, apart from the voice on the manager's object.
        auto* source = go->AddComponent<engine::AudioSource>();
        source->playOnAwake = false;
        auto* button = go->AddComponent<SoundItemButton>();
        button->audioSource = source;
        // Clips are loaded while the scene is built, not at the first tap.
        button->audioClip = Clip(item.clip);
        button->manager = manager;
        board->items.emplace_back(go);
    }
    // Switched off once its items are in place, so the scene opens on the menu alone.
    panel->SetActive(false);
    return board;
}

// Builds either scene from its table; the manager comes first because the tiles and item buttons
// are given a pointer to it.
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

    // Made after the menu, so the panels follow it among the canvas's children. They are not
    // children of the menu, so hiding the menu leaves them unaffected.
    GameObject* panels = kit::Child(canvas, "Panels", kit::kFill);
    // Centres the row for any number of tiles: four give -280 * 3 / 2 = -420, a single one gives
    // 0.
    const float firstX = -kTileStep * (static_cast<float>(b.categories.size()) - 1) / 2;
    for (size_t i = 0; i < b.categories.size(); ++i) {
        const BoardCategory& c = b.categories[i];
        std::string lower = c.name;
        // Works on a copy, since the tile object and the panel title keep the capital letter. The
        // cast keeps tolower within the values it accepts.
        for (char& ch : lower) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
        GameObject* tile = kit::Child(
            menu, c.name,
            {.size = {kTileSize, kTileSize}, .position = {firstX + kTileStep * static_cast<float>(i), -30}});
        // The panel's colour stands in when the tile has no picture.
        kit::AddPicture(tile, {.sprite = "Board/tile_" + lower, .missing = c.panel});
        auto* item = tile->AddComponent<SoundMenuItem>();
        item->parentManager = manager;
        item->audioClip = Clip("Sounds/tile_" + lower);
        item->parentPanel = BuildPanel(panels->transform(), c, manager);
    }

    // The hand points up at the first item of whichever panel is open.
    GameObject* hand =
        kit::Child(canvas, "Hand",
                   {.pivot = {0.5f, 1}, .size = {110, 110}, .position = ItemPosition(0) + Vector2{30, -70}});
    // The hand lies over the first item: with its pivot at the top, its tip is at (-250 + 30, 85 -
    // 70) = (-220, 15), inside the item's span from -10 to 180. It must not be a raycast target,
    // or it would take the taps meant for that item.
    kit::AddPicture(hand, {.sprite = "Board/hand", .raycastTarget = false});
    manager->helper = hand->AddComponent<CanvasHelper>();
    // Hidden until the manager shows it through the helper.
    hand->SetActive(false);
}

}  // namespace

void RegisterSoundsScenes() {
    // The lambdas bind a table to BuildBoard, which needs an argument. Registering fills both
    // tables, but pictures and clips are not loaded until a scene is built.
    engine::SceneManager::RegisterScene(SoundsBoard().scene, [] { BuildBoard(SoundsBoard()); });
    engine::SceneManager::RegisterScene(LearnBoard().scene, [] { BuildBoard(LearnBoard()); });
}

}  // namespace content

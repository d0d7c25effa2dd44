// The learning wheel "LearningWheel": a wheel of eight cabins at the left edge, turned by dragging, and
// beside it the twelve boards (letters, pictures by theme, numbers, colours, shapes and the piano) in the
// order of their enumeration, inside a frame whose texture changes with every turn.
#include <algorithm>
#include <cctype>
#include <string>
#include <utility>
#include <vector>

#include "activities/learning_wheel/learning_wheel_activity.h"
#include "activities/learning_wheel/piano_activity.h"
#include "activities/learning_wheel/roller_coaster_cabin.h"
#include "activities/learning_wheel/roller_coaster_controller.h"
#include "content/content.h"
#include "content/kit/game_furniture.h"
#include "content/kit/kit.h"
#include "content/templates/particle_templates.h"
#include "engine/audio/audio.h"
#include "engine/render/render.h"
#include "engine/scene/scene.h"
#include "engine/storage/storage.h"
#include "engine/ui/ui.h"
#include "framework/audio/audio_controller.h"

namespace content {
namespace {

using engine::Color;
using engine::GameObject;
using engine::Vector2;

// Builds the scene in one pass: sky, selection mark, wheel, drag area, the framed boards and the
// piano. Board contents start as plain data, and Boards() expands the short picture lists into
// full Board records, adds letters and numbers and sorts them for BuildBoard to turn into objects.
// The wheel's AudioController holds one clip list that the wheel sounds and the sorted boards all
// add to, so clip names have to stay distinct across boards. The controller receives its template,
// backgrounds, borders and input here, and drag events reach it through listeners. Sibling order
// on the canvas matters, because the mark must lie behind the cabins.
constexpr const char* kScene = "LearningWheel";
// The wheel's rect; the cabins ride 1.25 times its half width from its centre, the centre on the
// bottom edge so that the top half shows.
constexpr float kWheelSize = 600;
// With the centre at 260 and an orbit of 300 * 1.25 = 375, the topmost cabin sits at (260, 375)
// and the rightmost point of the orbit is at x = 635. The leftmost point is at x = -115, beyond
// the screen's edge.
constexpr float kWheelX = 260;  // from the left edge
constexpr float kCabinSize = 150;
const Color kInk{0.2f, 0.18f, 0.4f, 1};

/// A picture of a board: its object name, its look and the clip a tap plays, found by `clipName`.
struct Tile {
    // Becomes the tile's object name and need not be unique: all 26 letter tiles start out as
    // "Letter".
    std::string name;
    std::string picture;  ///< a sprite path, or none for a plain tile
    Color tint = Color::white();
    std::string text;  ///< a label when fontSize is set
    int fontSize = 0;
    // `clip` is the resource path to load, and `clipName` is the name its copy gets. Copies from
    // the sorted boards end up in one list, so a new tile needs a `clipName` that no other board
    // uses.
    std::string clip, clipName;
};

// The full description BuildBoard works from. `cell` is the side of a square tile and `columns`
// the grid's fixed column count; the defaults suit six large pictures in two rows of three.
struct Board {
    ELearningWheelActivities name;
    const char* object;
    const char* thumbnail;
    float cell = 170;
    int columns = 3;
    std::vector<Tile> tiles;
};

// The short form of a board whose tiles differ only by name. Boards() derives the object name,
// picture path, clip path and clip name of each tile from the one string.
struct PictureBoard {
    ELearningWheelActivities name;
    const char* object;
    const char* thumbnail;
    std::vector<const char*> pictures;  ///< "Wheel/<name>" pictures, and clips "wheel_<name in lower case>"
};

// Built on the first call and kept, so the reference stays valid for callers. The order of this
// list does not decide the order on screen, since Boards() sorts by `name`.
const std::vector<PictureBoard>& PictureBoards() {
    static const std::vector<PictureBoard> boards{
        {ELearningWheelActivities::DomesticAnimals,
         "DomesticAnimals",
         "thumb_domestic",
         {"Dog", "Cat", "Cow", "Horse", "Sheep", "Pig"}},
        {ELearningWheelActivities::Vegetables,
         "Vegetables",
         "thumb_vegetables",
         {"Carrot", "Broccoli", "Corn", "Tomato", "Potato", "Eggplant"}},
        {ELearningWheelActivities::WildAnimals,
         "WildAnimals",
         "thumb_wild",
         {"Lion", "Tiger", "Elephant", "Monkey", "Giraffe", "Zebra"}},
        {ELearningWheelActivities::Color,
         "Color",
         "thumb_colors",
         {"Red", "Blue", "Green", "Yellow", "Purple", "Pink"}},
        {ELearningWheelActivities::SeaAnimals,
         "SeaAnimals",
         "thumb_sea",
         {"Fish", "Octopus", "Whale", "Dolphin", "Crab", "Shark"}},
        {ELearningWheelActivities::Fruits,
         "Fruits",
         "thumb_fruits",
         {"Apple", "Banana", "Grapes", "Orange", "Strawberry", "Watermelon"}},
        {ELearningWheelActivities::Shapes,
         "Shapes",
         "thumb_shapes",
         {"Circle", "Square", "Triangle", "Star", "Heart", "Diamond"}},
        {ELearningWheelActivities::Food,
         "Food",
         "thumb_food",
         {"Pizza", "Bread", "Cheese", "Cake", "Burger", "Egg"}},
        {ELearningWheelActivities::Vehicle,
         "Vehicle",
         "thumb_vehicles",
         {"Car", "Bus", "Train", "Bicycle", "Truck", "Helicopter"}},
    };
    return boards;
}

engine::SpritePtr Sprite(const std::string& path) {
    return engine::Resources::Load<engine::Sprite>(path);
}

/// A copy of the clip at `path` named `name`, so a picture's tap finds it by the picture's name.
engine::AudioClipPtr NamedClip(const std::string& path, const std::string& name) {
    engine::AudioClipPtr source = engine::Resources::Load<engine::AudioClip>(path);
    // A clip that can't be loaded gives null rather than a silent copy, and BuildBoard relies on
    // this to leave such a clip out of its list.
    if (!source) return nullptr;
    // The new clip has to match the source in sample count, channels and frequency before the data
    // is copied in, or the same samples would play at another length or speed. The loaded source
    // keeps its own name.
    engine::AudioClipPtr copy =
        engine::AudioClip::Create(name, source->samples(), source->channels(), source->frequency());
    if (copy) copy->SetData(source->data());
    return copy;
}

/// Every picture board, the letters and the numbers, in the order of the enumeration.
std::vector<Board> Boards() {
    std::vector<Board> out;
    // Cells of 72 in seven columns put the 26 letters in four rows, 7 + 7 + 7 + 5. The tiles carry
    // a font size but no text, so each gets a label for the letter board to fill in.
    Board letters{ELearningWheelActivities::Alphabets, "Alphabets", "thumb_letters", 72, 7, {}};
    for (int i = 0; i < 26; ++i)  // the letter board names and labels its tiles itself
        letters.tiles.push_back({.name = "Letter",
                                 .fontSize = 48,
                                 .clip = std::string("Sounds/letter_") + char('a' + i),
                                 .clipName = std::string(1, char('A' + i))});
    out.push_back(std::move(letters));
    Board numbers{ELearningWheelActivities::Numbers, "Numbers", "thumb_numbers", 100, 5, {}};
    // Five colours for ten numbers: the index (n - 1) % 5 gives 1 the first tint, 5 the last, and
    // 6 the first again. With five columns, each column therefore has a single colour. Changing
    // the number of tints means changing the 5 as well.
    const Color tints[] = {{0.98f, 0.12f, 0.5f, 1},
                           {1, 0.44f, 0.2f, 1},
                           {0.2f, 0.38f, 1, 1},
                           {0.2f, 0.75f, 0.5f, 1},
                           {0.52f, 0.2f, 1, 1}};
    for (int n = 1; n <= 10; ++n) {
        const std::string number = std::to_string(n);
        numbers.tiles.push_back({.name = number,
                                 .tint = tints[(n - 1) % 5],
                                 .text = number,
                                 .fontSize = 64,
                                 .clip = "Sounds/" + number,
                                 .clipName = number});
    }
    out.push_back(std::move(numbers));
    for (const PictureBoard& p : PictureBoards()) {
        Board board{p.name, p.object, p.thumbnail, 170, 3, {}};
        // For "Dog" this yields the object "Dog", the picture "Wheel/Dog", the clip path
        // "Sounds/wheel_dog" and the clip name "Dog". Only the clip path is in lower case, so the
        // asset files have to follow both spellings.
        for (const char* name : p.pictures) {
            std::string lower = name;
            // The cast to unsigned char is needed because std::tolower is undefined for negative
            // values other than EOF, which a plain char can hold.
            for (char& c : lower) c = char(std::tolower(static_cast<unsigned char>(c)));
            board.tiles.push_back({.name = name,
                                   .picture = std::string("Wheel/") + name,
                                   .clip = "Sounds/wheel_" + lower,
                                   .clipName = name});
        }
        out.push_back(std::move(board));
    }
    // Letters and numbers were added first only for convenience; this sort puts them in their
    // places among the picture boards. The piano is not in this list and is built separately.
    std::stable_sort(out.begin(), out.end(), [](const Board& a, const Board& b) { return a.name < b.name; });
    return out;
}

/// A board filling the boards' area, its tiles in a grid, their clips added to `clips`.
void BuildBoard(engine::Transform* boards, const Board& b, std::vector<engine::AudioClipPtr>& clips) {
    GameObject* go = kit::Child(boards, b.object, kit::kFill);
    // The letter board needs its own component type, while the others share the base one. Both are
    // then filled in through the base pointer, so the code below is the same for either.
    LearningWheelActivity* board = b.name == ELearningWheelActivities::Alphabets
                                       ? go->AddComponent<AlphabetActivity>()
                                       : go->AddComponent<LearningWheelActivity>();
    board->ActivityName = b.name;
    board->Thumbnail = Sprite(std::string("Wheel/") + b.thumbnail);
    // The grids are centred in this area: numbers take 5 * 100 + 4 * 18 = 572 across, and picture
    // boards 3 * 170 + 2 * 18 = 546 across and 2 * 170 + 18 = 358 down.
    GameObject* container = kit::Child(go, "Pictures", {.size = {600, 500}});
    auto* grid = container->AddComponent<engine::GridLayoutGroup>();
    grid->cellSize = {b.cell, b.cell};
    grid->spacing = {18, 18};
    grid->constraint = engine::GridLayoutGroup::Constraint::FixedColumnCount;
    grid->constraintCount = b.columns;
    grid->childAlignment = engine::TextAnchor::MiddleCenter;
    board->ActivityContainer = container;
    for (const Tile& t : b.tiles) {
        GameObject* tile = kit::Child(container, t.name, {.size = {b.cell, b.cell}});
        // The aspect is kept only for real pictures; a plain tile has no proportions to keep and
        // fills its square cell with the tint.
        kit::AddPicture(tile, {.sprite = t.picture, .color = t.tint, .preserveAspect = !t.picture.empty()});
        if (t.fontSize > 0) kit::AddLabel(tile, {.text = t.text, .fontSize = t.fontSize});
        // A missing sound only drops the clip: the tile has already been built and stays on the
        // board.
        if (auto clip = NamedClip(t.clip, t.clipName)) clips.push_back(clip);
    }
}

/// The piano: its key template, the keyboard, the two switch buttons, three floating auto-play buttons.
void BuildPiano(engine::Transform* boards, GameObject* canvas) {
    GameObject* go = kit::Child(boards, "Piano", kit::kFill);
    auto* piano = go->AddComponent<PianoActivity>();
    piano->ActivityName = ELearningWheelActivities::Piano;
    piano->Thumbnail = Sprite("Wheel/thumb_piano");
    if (auto note = engine::Resources::Load<engine::AudioClip>("Sounds/piano_note"))
        piano->ActivityAudioClips.push_back(note);

    // The row has space for eight keys of the template's width: 8 * 66 + 7 * 6 = 570 of the 580.
    // Wider keys or more of them need this rect changed too.
    GameObject* keys = kit::Child(go, "Keys", {.size = {580, 300}, .position = {0, -10}});
    auto* row = keys->AddComponent<engine::HorizontalLayoutGroup>();
    row->spacing = 6;
    row->childAlignment = engine::TextAnchor::MiddleCenter;
    // Without forced expansion, spare room in the row goes around the group and is not shared out
    // between the keys.
    row->childForceExpandWidth = false;
    row->childForceExpandHeight = false;
    piano->ActivityContainer = keys;

    // The key template: a press (or a finger sliding on) plays the key's note and throws a burst.
    GameObject* key = kit::Child(go, "PianoKey", {.size = {66, 290}});
    kit::AddPicture(key, {.sprite = "Wheel/key_white", .missing = Color::white()});
    // The front edge and a dot: a key's own two children, before the stars auto-play drops on it.
    GameObject* edge = kit::Child(key, "Edge", {.anchor = {0.5f, 0}, .size = {66, 14}, .position = {0, 7}});
    // The edge and the dot ignore raycasts, so the pointer stays on the key itself while it moves
    // over them.
    kit::AddPicture(edge, {.color = {0.85f, 0.86f, 0.92f, 1}, .raycastTarget = false});
    GameObject* dot = kit::Child(key, "Dot", {.anchor = {0.5f, 0}, .size = {22, 22}, .position = {0, 44}});
    kit::AddPicture(dot,
                    {.sprite = "Particles/dot", .color = {0.52f, 0.2f, 1, 0.45f}, .raycastTarget = false});
    auto* source = key->AddComponent<engine::AudioSource>();
    source->playOnAwake = false;
    auto* trigger = key->AddComponent<engine::EventTrigger>();
    // Both calls hang on PointerEnter, so sliding from key to key sounds each one without lifting
    // the finger. They are made by method name: "Play" on the key and "ShowNotePS" on the piano
    // object, which gets the key's transform to know where to burst. Renaming either method means
    // changing its string here.
    auto& enter = trigger->Add(engine::EventTriggerType::PointerEnter);
    enter.callback.AddPersistentCall(key, "Play");
    enter.callback.AddPersistentCall(go, "ShowNotePS",
                                     engine::MessageArg{static_cast<engine::Object*>(key->transform())});
    trigger->Add(engine::EventTriggerType::PointerExit);
    // The template sits beside the key row, not in it, and is inactive, so it neither shows nor
    // takes presses.
    key->SetActive(false);
    piano->PianoKeyPrefab = key;

    GameObject* star = kit::Child(go, "Star", {.size = {60, 60}});
    kit::AddPicture(star, {.sprite = "Particles/star", .color = {1, 0.85f, 0.2f, 1}, .raycastTarget = false});
    star->SetActive(false);
    piano->StarPrefab = star;

    // Both buttons are 290 wide and centred at -150 and 150, which leaves a gap of 10 between
    // them. Their labels are created without text.
    auto switchButton = [&](const char* name, float x) {
        GameObject* b = kit::Child(go, name, {.size = {290, 76}, .position = {x, 210}});
        return kit::AddButton(
            b, {.look = {.color = {0.52f, 0.2f, 1, 1}}, .label = kit::LabelDef{.fontSize = 24}});
    };
    piano->SwitchKeyButton = switchButton("SwitchKey", -150);
    piano->SwitchScaleButton = switchButton("SwitchScale", 150);
    // The names run from AutoPlay1 to AutoPlay3 at x = -120, 0 and 120. The buttons are stored in
    // that same order, so a position in the list matches the place from left to right.
    for (int i = 0; i < 3; ++i) {
        GameObject* b = kit::Child(go, "AutoPlay" + std::to_string(i + 1),
                                   {.size = {90, 90}, .position = {-120.0f + 120.0f * float(i), -225}});
        piano->AutoPlayMusicButtons.emplace_back(
            kit::AddButton(b, {.look = {.sprite = "Particles/note", .color = {1, 0.44f, 0.2f, 1}}}));
    }

    // The burst hangs from the canvas and not from the piano's board, so it isn't tied to that
    // board's rect or its place in the frame.
    piano->notePS = BuildNoteBurst(canvas->transform());
    piano->colors = NoteBurstColors();
}

/// The cabin template: the tinted seat, its ring and back, and the thumbnail.
GameObject* BuildCabin(engine::Transform* parent, Vector2 at) {
    // Anchored to the parent's lower left corner, so `at` is measured from there, like the wheel's
    // centre. The layers shrink inwards from 150 through 144 and 116 to 106, which leaves a border
    // of each one visible around the next.
    GameObject* go = kit::Child(parent, "CabinTemplate",
                                {.anchor = {0, 0}, .size = {kCabinSize, kCabinSize}, .position = at});
    kit::AddPicture(go, {.sprite = "Wheel/cabin", .color = {1, 0.84f, 0.31f, 1}, .raycastTarget = false});
    auto* cabin = go->AddComponent<RollerCoasterCabin>();
    cabin->CheckForVisiblity = true;
    GameObject* ring = kit::Child(go, "Outline", {.size = {kCabinSize - 6, kCabinSize - 6}});
    GameObject* back = kit::Child(go, "Back", {.size = {kCabinSize - 34, kCabinSize - 34}});
    GameObject* thumb = kit::Child(go, "Thumbnail", {.size = {kCabinSize - 44, kCabinSize - 44}});
    cabin->ThumbnailBGOutline = kit::AddPicture(ring, {.sprite = "Wheel/cabin_ring", .raycastTarget = false});
    cabin->ThumbnailBG = kit::AddPicture(back, {.sprite = "Wheel/cabin", .raycastTarget = false});
    cabin->Thumbnail =
        kit::AddPicture(thumb, {.sprite = "Wheel/cabin", .raycastTarget = false, .preserveAspect = true});
    // The selected and unselected looks are only stored here for the cabin to apply. Unselected
    // cabins keep a white back and differ in the outline, which is the same white at 35 percent
    // opacity.
    cabin->SelectedColor = {1, 0.93f, 0.45f, 1};
    cabin->SelectedColorOutline = Color::white();
    cabin->UnSelectedColor = Color::white();
    cabin->UnSelectedColorOutline = {1, 1, 1, 0.35f};
    return go;
}

// Runs as the scene's builder. Objects are added to the canvas from back to front, and the wheel's
// audio controller must exist before the boards, because they add their clips to it.
void BuildWheelScene() {
    kit::MakeMainCamera({0.74f, 0.9f, 1, 1});
    GameObject* canvas = kit::MakeCanvas({.name = "WheelCanvas"});

    GameObject* bg = kit::Child(canvas, "ActivityBG", kit::kFill);
    auto* bgImage = kit::AddPicture(bg, {.sprite = "Wheel/bg_sky", .raycastTarget = false});

    // The selection mark (and the cabins' template) at the top of the wheel, behind the cabins.
    GameObject* mark = BuildCabin(canvas->transform(), {kWheelX, kWheelSize * 0.5f * 1.25f});
    // At 1.2 times its size the mark is 180 wide, so it stands out 15 on each side of a cabin of
    // 150 in front of it.
    mark->transform()->SetLocalScale({1.2f, 1.2f, 1});

    GameObject* wheel = kit::Child(
        canvas, "Wheel", {.anchor = {0, 0}, .size = {kWheelSize, kWheelSize}, .position = {kWheelX, 0}});
    // The rim is 750 across, so its edge has the same radius of 375 as the cabins' path. The
    // factor 1.25 is repeated here and in the mark's position, and these have to change together.
    GameObject* rim = kit::Child(wheel, "Rim", {.size = {kWheelSize * 1.25f, kWheelSize * 1.25f}});
    kit::AddPicture(rim, {.sprite = "Wheel/wheel", .raycastTarget = false});
    auto* audio = wheel->AddComponent<AudioController>();
    wheel->AddComponent<engine::AudioSource>()->playOnAwake = false;
    auto* controller = wheel->AddComponent<RollerCoasterController>();
    controller->NumberOfCabins = 8;
    controller->CabinPrefab = mark;
    controller->audioController = audio;
    controller->ActivityBG = bgImage;
    // Only pictures that load are added, so the list can be shorter than three but holds no empty
    // entries. The first is the one the background already shows.
    for (const char* name : {"bg_sky", "bg_meadow", "bg_sunset"})
        if (auto s = Sprite(std::string("Wheel/") + name)) controller->ActivityBackGrounds.push_back(s);
    // The two wheel sounds go in ahead of the boards' clips and under names that differ from their
    // file names, so code looking them up has to use "RotationSound" and "Swipe".
    audio->audioClips.push_back(NamedClip("Sounds/wheel_rotation", "RotationSound"));
    audio->audioClips.push_back(NamedClip("Sounds/wheel_swipe", "Swipe"));

    // The drag area over the wheel's half of the screen.
    GameObject* drag = kit::Child(canvas, "WheelInput",
                                  {.anchor = {0, 0},
                                   .anchorMax = Vector2{0, 1},
                                   .pivot = {0, 0.5f},
                                   .size = {kWheelX + kWheelSize * 0.5f + 60, 0}});
    // The picture is fully transparent but, unlike the decorative ones, remains a raycast target.
    // It is what catches the drags; the area is 260 + 300 + 60 = 620 wide and as tall as the
    // canvas.
    kit::AddPicture(drag, {.color = {1, 1, 1, 0}});
    auto* input = drag->AddComponent<UIPanel>();
    input->isActiveOnStart = false;
    controller->ActivityInput = input;
    auto* trigger = drag->AddComponent<engine::EventTrigger>();
    // The listeners capture a Ref and test it on each event, so a drag that arrives after the
    // controller is gone does nothing.
    engine::Ref<RollerCoasterController> c(controller);
    trigger->Add(engine::EventTriggerType::BeginDrag).callback.AddListener([c](engine::PointerEventData& e) {
        if (c) c->OnBeginDrag(e);
    });
    trigger->Add(engine::EventTriggerType::Drag).callback.AddListener([c](engine::PointerEventData& e) {
        if (c) c->OnDrag(e);
    });
    trigger->Add(engine::EventTriggerType::EndDrag).callback.AddListener([c](engine::PointerEventData& e) {
        if (c) c->OnEndDrag(e);
    });

    // The boards' frame and the boards, in the enumeration's order.
    GameObject* frame = kit::Child(canvas, "Boards", {.size = {640, 580}, .position = {300, -20}});
    auto* border = frame->AddComponent<engine::RawImage>();
    border->raycastTarget = false;
    for (const char* name : {"border_dots", "border_stripes", "border_waves"})
        if (auto t = engine::Resources::Load<engine::Texture2D>(std::string("Wheel/") + name)) {
            // The name is set on the loaded texture itself, not on a copy as NamedClip does for
            // sounds.
            t->name = name;
            controller->ActivityBorderImages.push_back(t);
        }
    // Gives the frame a texture before any turn of the wheel; if no border loaded, the image keeps
    // none.
    if (!controller->ActivityBorderImages.empty()) border->texture = controller->ActivityBorderImages[0];
    controller->CurrentActivityBorderImage = border;

    // Boards become children of the frame in sorted order, and the piano follows as the last
    // child. A new board has to fit its enumeration value to that order.
    for (const Board& b : Boards()) BuildBoard(frame->transform(), b, audio->audioClips);
    BuildPiano(frame->transform(), canvas);

    kit::AddBackKeyHome(kScene);
}

}  // namespace

// Only ties the name to the builder; nothing is created until the scene is loaded. It has to be
// called before anything tries to load the scene by that name.
void RegisterLearningWheelScene() {
    engine::SceneManager::RegisterScene(kScene, BuildWheelScene);
}

}  // namespace content

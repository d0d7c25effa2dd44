// The classroom scene "ActivityClassRoom": the menu of three boards (letters, numbers, colours), each
// board with its keys and picture slots, the back buttons and the back key. Every picture and sound
// comes through the controller's asset holder.
#include <string>
#include <vector>

#include "activities/classroom/activity_classroom.h"
#include "activities/classroom/boards.h"
#include "activities/classroom/interactable_item.h"
#include "content/content.h"
#include "content/kit/kit.h"
#include "engine/anim/anim.h"
#include "engine/audio/audio.h"
#include "engine/scene/scene.h"
#include "engine/storage/storage.h"
#include "engine/ui/ui.h"
#include "framework/startup/user_input.h"
#include "games/game_assets.h"

namespace content {
namespace {

using engine::Color;
using engine::GameObject;
using engine::Vector2;
using namespace ClassroomActivity;

constexpr const char* kScene = "ActivityClassRoom";
const Color kInk{0.2f, 0.2f, 0.35f, 1};
const Color kWall{0.99f, 0.95f, 0.85f, 1};

/// Two words a letter's pictures show, by letter: picture "word_<name>", clip "word_<name>".
const char* const kWords[26][2] = {
    {"apple", "ant"},        {"ball", "banana"},    {"cat", "car"},          {"dog", "duck"},
    {"egg", "elephant"},     {"fish", "frog"},      {"grapes", "giraffe"},   {"house", "horse"},
    {"ice_cream", "island"}, {"jeans", "juice"},    {"key", "kangaroo"},     {"lion", "lemon"},
    {"monkey", "moon"},      {"nose", "nut"},       {"owl", "orange"},       {"pig", "pizza"},
    {"queen", "question"},   {"rabbit", "rainbow"}, {"star", "snake"},       {"tree", "tiger"},
    {"umbrella", "unicorn"}, {"violin", "volcano"}, {"watermelon", "whale"}, {"xylophone", "x_mark"},
    {"yarn", "yo_yo"},       {"zebra", "zucchini"}};

/// What number n shows to count, and the cell size that fits n of them in the picture area.
const char* const kCountPictures[10] = {"apple", "ball",   "star",  "fish",    "duck",
                                        "car",   "flower", "heart", "balloon", "cupcake"};
// The steps follow how many cells fit a row with 16 between them. Five at 190 take 5 * 190 + 4 *
// 16 = 1014 of the 1080 width, while five at 220 would need 1164. So 3 gives 220, 5 gives 190, 8
// gives 160 and 10 gives 150.
float CellSize(int n) {
    return n <= 3 ? 220.0f : n <= 5 ? 190.0f : n <= 8 ? 160.0f : 150.0f;
}

// Keys take these in turn by index modulo the count, so the sixth key starts again with the first
// colour.
const Color kKeyColors[] = {{0.9f, 0.22f, 0.21f, 1},
                            {0.98f, 0.55f, 0.0f, 1},
                            {0.26f, 0.63f, 0.28f, 1},
                            {0.12f, 0.53f, 0.9f, 1},
                            {0.56f, 0.14f, 0.67f, 1}};

/// A pop when a picture is tapped; "Stop" back to rest.
std::shared_ptr<engine::AnimatorController> PictureController() {
    // Built by the lambda on the first call and shared afterwards: each picture has its own
    // animator, but all use this one set of states. A change to it reaches every board.
    static std::shared_ptr<engine::AnimatorController> controller = [] {
        auto clip = std::make_shared<engine::AnimationClip>();
        clip->name = "PicturePlay";
        clip->length = 0.4f;
        // The scale starts at 1.25 and falls evenly to 1 over 0.4 seconds, so it is 1.125 halfway.
        // Ending at 1 leaves the picture at its normal size.
        clip->SetCurve("", "scale", engine::AnimationCurve::Linear(0, 1.25f, 0.4f, 1.0f),
                       [](GameObject* go, float v) {
                           // Only x and y follow the curve; z stays 1.
                           go->transform()->SetLocalScale({v, v, 1});
                       });
        auto c = std::make_shared<engine::AnimatorController>();
        c->name = "ClassroomPicture";
        c->AddTrigger("Play");
        c->AddTrigger("Stop");
        c->AddEmptyState("Idle");
        c->AddState("Play", clip);
        // Reachable from any state, so the pop doesn't depend on where the picture's animation
        // stands when the trigger comes.
        c->AddAnyStateTransition("Play", {{engine::AnimatorConditionMode::If, "Play", 0}});
        c->AddAnyStateTransition("Idle", {{engine::AnimatorConditionMode::If, "Stop", 0}})
            .canTransitionToSelf = false;
        // Taken by reference on purpose: a copy would leave the exit time unset on the transition
        // the controller keeps.
        auto& back = c->AddTransition("Play", "Idle");
        // Play has no trigger for its way back; it leaves for Idle by exit time once the clip has
        // run.
        back.hasExitTime = true;
        return c;
    }();
    return controller;
}

engine::Image* AddSlotPicture(GameObject* go) {
    // No sprite is given here; the slots start blank and get their pictures from the board in use.
    engine::Image* image = kit::AddPicture(go, {.preserveAspect = true});
    go->AddComponent<engine::Animator>()->runtimeAnimatorController = PictureController();
    return image;
}

/// A keyboard key: a coloured face with its label.
GameObject* Key(engine::Transform* parent, const std::string& name, const std::string& label, Vector2 at,
                float size, Color color, engine::Image*& face, engine::Text*& text) {
    // Hands the face and the label back through the last two parameters, because the callers store
    // both in the key's component. The button, if wanted, is the caller's to add.
    GameObject* go = kit::Child(parent, name, {.size = {size, size}, .position = at});
    face = kit::AddPicture(go, {.sprite = "Balloons/card", .color = color});
    // The letter scales with the key and is cut to a whole number: a key of 84 gets 46, one of 92
    // gets 50.
    text = kit::AddLabel(go, {.text = label, .fontSize = static_cast<int>(size * 0.55f)});
    return go;
}

GameObject* BackButton(engine::Transform* parent, const char* name) {
    GameObject* go = kit::Child(parent, name, {.anchor = {0, 1}, .size = {100, 100}, .position = {70, -70}});
    // No target or method is set, so the button does nothing by itself; the classroom component
    // receives the object and is the one to attach the action.
    kit::AddButton(go, {.look = {.sprite = "UI/nav_back", .missing = Color{0.98f, 0.75f, 0.18f, 1}}});
    return go;
}

// [SECTION] Boards ---------------------------------------------------------------------------------------

GameObject* BuildLetters(engine::Transform* parent, ActivityClassroom* classroom) {
    // The board's component sits on its root object, and everything below is wired to it, so
    // switching the root off takes the whole board away.
    GameObject* board = kit::Child(parent, "LettersBoard", kit::kFill);
    auto* letters = board->AddComponent<SubActivityAlphabet>();
    letters->classroom = classroom;

    GameObject* pictures = kit::Child(board, "Pictures", {.size = {760, 330}, .position = {0, 110}});
    kit::AddPicture(pictures, {.sprite = "Classroom/board", .missing = Color{0.18f, 0.49f, 0.2f, 1}});
    // Two slots, one for each of a letter's two words. At 180 from the middle and 260 wide they
    // leave 100 between them and 70 to the board's sides.
    for (int i = 0; i < 2; ++i) {
        GameObject* slot = kit::Child(pictures, "Picture" + std::to_string(i + 1),
                                      {.size = {260, 260}, .position = {i == 0 ? -180.0f : 180.0f, 0}});
        AddSlotPicture(slot);
        slot->AddComponent<InteractableItem>();
    }
    letters->imageContainer = pictures;

    GameObject* keys = kit::Child(board, "Keyboard", kit::kFill);
    letters->keyboard = keys;
    // The same object fills both roles: the part that is shown or hidden and the parent of the
    // buttons.
    letters->buttonContainer = keys;
    for (int i = 0; i < 26; ++i) {
        const char upper = static_cast<char>('A' + i);
        const std::string lower(1, static_cast<char>('a' + i));
        // Thirteen keys a row, centred: A and N stand at -6 * 92 = -552, M and Z at 552. With a
        // size of 84 that leaves 8 between keys and ends the row at 594, inside the 640 half
        // width.
        const float x = (static_cast<float>(i % 13) - 6) * 92;
        const float y = i < 13 ? -175 : -270;
        engine::Image* face = nullptr;
        engine::Text* text = nullptr;
        GameObject* go = Key(keys->transform(), std::string(1, upper), std::string(1, upper), {x, y}, 84,
                             kKeyColors[i % std::size(kKeyColors)], face, text);
        // Called by name, so the string must match the method on the key; the picture already on
        // the key serves as the button's face.
        kit::AddButton(go, face, {.method = "Interact"});
        auto* key = go->AddComponent<AlphabetItem>();
        // The letter's sound is loaded right away, while the words below are only stored as names
        // to be fetched later.
        key->alphabetSound = engine::Resources::Load<engine::AudioClip>("Sounds/letter_" + lower);
        // Both lists grow together, so the same index always means the same word in picture and
        // sound.
        for (const char* word : kWords[i]) {
            key->assetNames.push_back(std::string("word_") + word);
            key->audioClipNames.push_back(std::string("word_") + word);
        }
        // The key needs its board to report to; the face and the label let it change its own look.
        key->alphabets = letters;
        key->buttonImage = face;
        key->buttonText = text;
    }
    // Points at the keyboard until a letter is chosen.
    GameObject* hand =
        kit::Child(board, "Helper", {.pivot = {0.5f, 1}, .size = {96, 96}, .position = {0, -110}});
    // The hand lies on top of a key, so it must not catch taps meant for that key.
    kit::AddPicture(
        hand, {.sprite = "Menu/hand", .missing = Color{0.98f, 0.84f, 0.63f, 1}, .raycastTarget = false});
    letters->helper = hand;
    // Boards start switched off, and a menu tile names the one to activate.
    board->SetActive(false);
    return board;
}

GameObject* BuildNumbers(engine::Transform* parent, ActivityClassroom* classroom) {
    GameObject* board = kit::Child(parent, "NumbersBoard", kit::kFill);
    auto* numbers = board->AddComponent<SubActivityNumber>();
    numbers->classroom = classroom;

    GameObject* pictures = kit::Child(board, "Pictures", {.size = {1080, 460}, .position = {0, 70}});
    auto* grid = pictures->AddComponent<engine::GridLayoutGroup>();
    grid->spacing = {16, 16};
    grid->childAlignment = engine::TextAnchor::MiddleCenter;
    numbers->grid = grid;
    // Makes every cell the board can need up front, so showing a number is a matter of switching
    // cells on and not of creating them.
    for (int i = 0; i < SubActivityNumber::kSlots; ++i) {
        // The grid arranges the cells, and the picture is a child of its cell. The pop scales only
        // the picture, so the cells keep their places while it plays.
        GameObject* cell = kit::Child(pictures, "Cell" + std::to_string(i + 1), {.size = {150, 150}});
        GameObject* picture = kit::Child(cell, "Picture", kit::kFill);
        AddSlotPicture(picture);
        auto* item = picture->AddComponent<InteractableItemNumber>();
        item->subActivity = numbers;
        item->_parent = cell;
        // Hangs on the picture and not on the cell, so it grows and shrinks with the picture.
        GameObject* badge =
            kit::Child(picture, "Badge", {.anchor = {1, 1}, .size = {56, 56}, .position = {-8, -8}});
        kit::AddPicture(
            badge, {.sprite = "Math/badge", .missing = Color{0.9f, 0.22f, 0.21f, 1}, .raycastTarget = false});
        item->lableText = kit::AddLabel(badge, {.fontSize = 34});
        item->lableImage = badge;
        // The badge has its own switch apart from the cell's, so a picture can be visible before
        // its number is.
        badge->SetActive(false);
        cell->SetActive(false);
    }
    numbers->imageContainer = pictures;

    GameObject* keys = kit::Child(board, "Keyboard", kit::kFill);
    numbers->keyboard = keys;
    numbers->buttonContainer = keys;
    // Counts from 1 because n is also the number shown; the tables are read at n - 1. The row is
    // centred on 5.5, so key 1 is at -4.5 * 104 = -468 and key 10 at 468.
    for (int n = 1; n <= 10; ++n) {
        engine::Image* face = nullptr;
        engine::Text* text = nullptr;
        GameObject* go = Key(keys->transform(), std::to_string(n), std::to_string(n),
                             {(static_cast<float>(n) - 5.5f) * 104, -270}, 92,
                             kKeyColors[(n - 1) % std::size(kKeyColors)], face, text);
        auto* key = go->AddComponent<NumberItem>();
        key->number = n;
        key->spriteName = kCountPictures[n - 1];
        // Stored with the key so that the board can set its grid to a size that suits this number.
        // Key 3, for example, brings "star" and 220.
        key->size = CellSize(n);
        key->subActivity = numbers;
        key->buttonImage = face;
        key->buttonText = text;
    }
    board->SetActive(false);
    return board;
}

GameObject* BuildColors(engine::Transform* parent, ActivityClassroom* classroom) {
    GameObject* board = kit::Child(parent, "ColorsBoard", kit::kFill);
    auto* colors = board->AddComponent<SubActivity>();
    colors->classroom = classroom;
    const char* names[] = {"red", "orange", "yellow", "green", "blue", "purple"};
    for (int i = 0; i < 6; ++i) {
        // Three columns and two rows: "blue", index 4, lands at x = 0 and y = -150. Tiles of 230
        // leave 70 between columns and 50 between rows.
        const Vector2 at{(static_cast<float>(i % 3) - 1) * 300, i < 3 ? 130.0f : -150.0f};
        GameObject* go =
            kit::Child(board, std::string("Color_") + names[i], {.size = {230, 230}, .position = at});
        AddSlotPicture(go);
        auto* item = go->AddComponent<InteractableItemColor>();
        // Picture and clip have the same name here but are kept as separate fields, so either can
        // be changed alone.
        item->spriteName = std::string("color_") + names[i];
        item->audioName = std::string("color_") + names[i];
        item->activity = colors;
    }
    board->SetActive(false);
    return board;
}

// [SECTION] The controller and the scene -----------------------------------------------------------------

void BuildClassroom() {
    kit::MakeMainCamera(kWall);
    GameObject* canvas = kit::MakeCanvas({.name = "ClassroomCanvas"});
    GameObject* go = kit::Child(canvas, "ActivityClassroom", kit::kFill);
    auto* holder = go->AddComponent<GameAssets>();
    // The names cover the folders the boards' pictures and sounds are asked from; a picture moved
    // to another folder needs its folder added here.
    holder->assetBundleNames = {"Classroom", "Math", "Sounds"};
    auto* classroom = go->AddComponent<ActivityClassroom>();

    GameObject* menu = kit::Child(go, "MainMenu", kit::kFill);
    GameObject* title =
        kit::Child(menu, "Title", {.anchor = {0.5f, 1}, .size = {900, 90}, .position = {0, -90}});
    kit::AddLabel(title, {.text = "Classroom", .fontSize = 64, .color = kInk});
    GameObject* tiles = kit::Child(menu, "Tiles", {.size = {1020, 300}, .position = {0, -30}});
    classroom->panelsContainer = kit::RectOf(tiles);
    classroom->mainMenu = menu;
    classroom->backButton = BackButton(menu->transform(), "BackButton");

    GameObject* panel = kit::Child(go, "GamePanel", kit::kFill);
    classroom->gamePanel = panel;
    // The order here is the order of the tiles below: board i belongs to tile i, with nothing else
    // to match them.
    GameObject* boards[] = {BuildLetters(panel->transform(), classroom),
                            BuildNumbers(panel->transform(), classroom),
                            BuildColors(panel->transform(), classroom)};
    // Comes after the boards, so it is drawn over them and serves all three.
    classroom->gameBackButton = BackButton(panel->transform(), "GameBackButton");
    // A board is visible only when both this panel and the board itself are active.
    panel->SetActive(false);

    const char* names[] = {"Letters", "Numbers", "Colors"};
    const engine::Ref<ActivityClassroom> self(classroom);
    for (int i = 0; i < 3; ++i) {
        // Tiles at -360, 0 and 360, each 300 wide, reach 360 + 150 = 510, which is exactly half of
        // the container's 1020.
        GameObject* tile = kit::Child(
            tiles, names[i], {.size = {300, 300}, .position = {(static_cast<float>(i) - 1) * 360, 0}});
        const std::string lower = i == 0 ? "letters" : i == 1 ? "numbers" : "colors";
        // The face has no sprite yet and shows the plain colour; the name stored for it below
        // tells the classroom which picture it should get.
        engine::Image* face = kit::AddPicture(tile, {.missing = Color{0.26f, 0.65f, 0.96f, 1}});
        engine::Button* button = kit::AddButton(tile, face, {});
        auto* voice = tile->AddComponent<engine::AudioSource>();
        voice->playOnAwake = false;
        voice->clip = engine::Resources::Load<engine::AudioClip>("Sounds/classroom_" + lower);
        // The two lists are filled in the same pass and must stay in step, since only the index
        // joins a face to its name.
        classroom->thumbnailImages.emplace_back(face);
        classroom->thumbnailImageNames.push_back("tile_" + lower);
        // Declared inside the loop, so each listener captures its own tile and board.
        const engine::Ref<GameObject> tileRef(tile), boardRef(boards[i]);
        button->onClick.AddListener([self, tileRef, boardRef] {
            if (ActivityClassroom* c = self.Get()) {
                // The classroom is told of the tile before it is asked to activate the board; both
                // calls rely on that one check that it still exists.
                c->OnMenuItemClicked(tileRef.Get());
                c->ActivateItem(boardRef.Get());
            }
        });
    }

    // Kept on an object outside the canvas, so it goes on hearing the back key while the menu and
    // the panel are switched on and off.
    auto* escape = GameObject::Create("EscapeListener")->AddComponent<EscapeListener>();
    // Back in a board returns to the menu; in the menu it goes home through the scene changer.
    escape->activitysc = panel;
    escape->menusc = menu;
}

}  // namespace

void RegisterClassroomScene() {
    engine::SceneManager::RegisterScene(kScene, BuildClassroom);
}

}  // namespace content

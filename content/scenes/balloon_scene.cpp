// The balloon scene "BalloonPopping": the menu of six sets, the game area (the asked answer, the option
// row, the balloons rising from three spawn points along the bottom), the back button, the back key,
// the win popup and the scene's clips.
#include <string>
#include <vector>

#include "activities/balloons/balloon.h"
#include "activities/balloons/balloon_manager.h"
#include "activities/balloons/balloon_menu_item.h"
#include "activities/balloons/menu_area_manager.h"
#include "activities/balloons/option_type.h"
#include "content/content.h"
#include "content/kit/kit.h"
#include "content/templates/win_templates.h"
#include "engine/audio/audio.h"
#include "engine/scene/scene.h"
#include "engine/storage/storage.h"
#include "engine/ui/ui.h"
#include "framework/audio/audio_controller.h"
#include "framework/startup/user_input.h"

namespace content {
namespace {

using engine::Color;
using engine::GameObject;
using engine::Vector2;

constexpr const char* kScene = "BalloonPopping";
const Color kInk{0.16f, 0.22f, 0.45f, 1};
const Color kOptionInk{0.96f, 0.45f, 0.13f, 1};
const Color kSky{0.75f, 0.9f, 1, 1};

// Layout, canvas units of the 1280 x 720 reference.
constexpr Vector2 kBalloonSize{150, 188};
// The three spawn points sit at -420, 0 and 420 from the centre. A 150 wide balloon on an outer
// one reaches 495, inside the 640 half width of the reference.
constexpr float kSpawnX = 420;
constexpr float kSpawnBelow = -110;  ///< from the bottom edge: balloons rise into view
// With the menu's steps of 320 across and 260 down, this size leaves a gap of 40 between entries
// both ways.
constexpr Vector2 kEntrySize{280, 220};

engine::SpritePtr Picture(const std::string& path) {
    return engine::Resources::Load<engine::Sprite>(path);
}
// Adds the "Sounds/" folder itself, so callers pass the bare clip name; Picture takes the full
// path instead.
engine::AudioClipPtr Clip(const std::string& name) {
    return engine::Resources::Load<engine::AudioClip>("Sounds/" + name);
}

// [SECTION] The answer sets --------------------------------------------------------------------------------

void FillAnswers(BalloonManager* m) {
    // The name only completes the clip's key, as in "color_red"; what the player sees is the tint.
    struct Named {
        const char* name;
        Color color;
    };
    const Named colors[] = {{"red", {0.9f, 0.22f, 0.21f, 1}},     {"orange", {0.98f, 0.55f, 0.0f, 1}},
                            {"yellow", {0.99f, 0.85f, 0.21f, 1}}, {"green", {0.26f, 0.63f, 0.28f, 1}},
                            {"blue", {0.12f, 0.53f, 0.9f, 1}},    {"purple", {0.56f, 0.14f, 0.67f, 1}}};
    // Loaded once and shared: the six colour answers show the same picture and differ only in
    // colorOfSprite.
    const engine::SpritePtr swatch = Picture("Balloons/swatch");
    for (const Named& c : colors)
        m->colorAnswers.push_back(
            {.sprite = swatch, .audioClip = Clip(std::string("color_") + c.name), .colorOfSprite = c.color});
    // Counts through the capitals in character order and fills both letter sets in one pass, so
    // entry 2 is "C" in one and "c" in the other.
    for (char c = 'A'; c <= 'Z'; ++c) {
        // The offset from 'A' moved to 'a' gives the small letter: 'C' - 'A' is 2, and 'a' + 2 is
        // 'c'. The sum is an int, hence the cast back to char.
        const std::string lower(1, static_cast<char>(c - 'A' + 'a'));
        m->alphabetAnswers.push_back({.text = std::string(1, c), .audioClip = Clip("letter_" + lower)});
        // Capital and small letter share one clip, named by the small letter, so "C" and "c" both
        // use "letter_c".
        m->smallAlphabetAnswers.push_back({.text = lower, .audioClip = Clip("letter_" + lower)});
    }
    // Runs from 1 to 10 inclusive; the text and the clip name come from the same number, so they
    // can't drift apart.
    for (int n = 1; n <= 10; ++n)
        m->numberAnswers.push_back(
            {.text = std::to_string(n), .audioClip = Clip("number_" + std::to_string(n))});
    // Shape pictures carry no prefix but their clips do: "Balloons/star" goes with "shape_star".
    for (const char* s : {"circle", "square", "triangle", "star", "heart", "diamond"})
        m->shapeAnswers.push_back(
            {.sprite = Picture(std::string("Balloons/") + s), .audioClip = Clip(std::string("shape_") + s)});
    // Here picture and clip both take the "fruit_" prefix. For the clips it keeps the fruit
    // "orange" apart from the colour of the same name.
    for (const char* f : {"apple", "banana", "grapes", "orange", "strawberry", "watermelon"})
        m->randomAnswers.push_back({.sprite = Picture(std::string("Balloons/fruit_") + f),
                                    .audioClip = Clip(std::string("fruit_") + f)});
}

// [SECTION] Templates
// ----------------------------------------------------------------------------------------

GameObject* BuildBalloonTemplate(engine::Transform* parent) {
    // This object is both the balloon's face and its tap area; the string, the answer and the
    // sparkle hang below it as children and move with it.
    GameObject* go = kit::Child(parent, "Balloon", {.size = kBalloonSize});
    // Pinned by its top end to the balloon's bottom edge: the top lies 12 units inside the face
    // and the string reaches 90 - 12 = 78 units below it.
    GameObject* string = kit::Child(
        go, "String", {.anchor = {0.5f, 0}, .pivot = {0.5f, 1}, .size = {30, 90}, .position = {0, 12}});
    kit::AddPicture(string, {.sprite = "Balloons/string", .raycastTarget = false});
    // The hit threshold is there so that the nearly transparent corners of the picture don't count
    // as part of the balloon.
    engine::Image* face = kit::AddPicture(
        go, {.sprite = "Balloons/balloon", .missing = Color{0.9f, 0.9f, 0.9f, 1}, .alphaHitThreshold = 0.1f});
    // The handler is given by name, so the string must stay equal to the method's name. Without a
    // transition the button adds no press effect of its own to the face.
    kit::AddButton(go, face,
                   {.method = "OnBalloonClicked", .transition = engine::Selectable::Transition::None});

    // Groups the text and the picture so that one reference, answerObjects, covers both, whichever
    // of them an answer uses.
    GameObject* holder = kit::Child(go, "Answer", {.size = {120, 120}, .position = {0, 12}});
    GameObject* label = kit::Child(holder, "Text", kit::kFill);
    // Left without text, as the picture below is left without a sprite: letters and numbers bring
    // a text, the other sets bring a sprite.
    engine::Text* text = kit::AddText(label, {.fontSize = 84, .color = kInk});
    GameObject* picture = kit::Child(holder, "Picture", {.size = {96, 96}});
    engine::Image* image = kit::AddPicture(picture, {.raycastTarget = false, .preserveAspect = true});
    GameObject* sparkle = kit::Child(go, "Sparkle", kit::kFill);
    sparkle->SetActive(false);

    // The component gets direct references to the children built above, so renaming a child
    // doesn't break it, but replacing one means updating its field here.
    auto* balloon = go->AddComponent<Balloon>();
    balloon->text = text;
    balloon->objectImage = image;
    balloon->balloonImage = face;
    balloon->answerObjects = holder;
    balloon->particleSytem = sparkle;
    // The last one is never drawn.
    balloon->randomColor = {{0.93f, 0.25f, 0.48f, 1}, {0.98f, 0.6f, 0.1f, 1}, {0.55f, 0.8f, 0.29f, 1},
                            {0.3f, 0.71f, 0.96f, 1},  {0.7f, 0.45f, 0.9f, 1}, {0.5f, 0.5f, 0.5f, 1}};
    return go;
}

GameObject* BuildOptionTemplate(engine::Transform* parent) {
    // The same 64 x 64 as the cells of the grid in BuildGame; change the two together.
    GameObject* go = kit::Child(parent, "Option", {.size = {64, 64}});
    kit::AddPicture(go, {.sprite = "Balloons/card", .missing = Color::white(), .raycastTarget = false});
    GameObject* label = kit::Child(go, "Text", kit::kFill);
    engine::Text* text = kit::AddText(label, {.fontSize = 40, .color = kOptionInk});
    GameObject* picture = kit::Child(go, "Picture", {.size = {46, 46}});
    engine::Image* image = kit::AddPicture(picture, {.raycastTarget = false, .preserveAspect = true});
    // An option has the same pair of text and picture as a balloon, so either kind of answer fits
    // it. It has no button, and its pictures ignore taps.
    auto* option = go->AddComponent<OptionType>();
    option->text = text;
    option->image = image;
    return go;
}

// [SECTION] Areas
// --------------------------------------------------------------------------------------------

GameObject* BuildMenu(engine::Transform* parent, MenuAreaManager* menu) {
    // Builds the menu as a layer over the whole canvas and returns it active, while BuildGame
    // returns its layer switched off, so the scene opens on the menu.
    GameObject* area = kit::Child(parent, "MenuArea", kit::kFill);
    GameObject* title =
        kit::Child(area, "Title", {.anchor = {0.5f, 1}, .size = {1000, 90}, .position = {0, -80}});
    kit::AddLabel(title, {.text = "Pick your balloons!", .fontSize = 60, .color = kInk});
    // The name serves as object name and label, the picture completes "Balloons/menu_", and the
    // type is what the clicked item tells the manager.
    struct Entry {
        const char* name;
        const char* picture;
        ItemType type;
    };
    const Entry entries[] = {
        {"Colors", "colors", ItemType::COLOR},       {"Capitals", "capitals", ItemType::ALPHABET},
        {"Small", "small", ItemType::SMALLALPHABET}, {"Numbers", "numbers", ItemType::NUMBER},
        {"Shapes", "shapes", ItemType::SHAPE},       {"Fruits", "fruits", ItemType::FRUIT}};
    // The listeners hold this reference rather than the raw pointer, so a click that comes after
    // the manager is gone finds null and does nothing.
    const engine::Ref<MenuAreaManager> manager(menu);
    for (size_t i = 0; i < std::size(entries); ++i) {
        const Entry& e = entries[i];
        // The remainder picks the column and the half picks the row. Entry 4, "Shapes", gets x =
        // (1 - 1) * 320 = 0 and y = -170, the middle of the lower row.
        const float x = (static_cast<float>(i % 3) - 1) * 320;
        const float y = i < 3 ? 90 : -170;
        GameObject* go = kit::Child(area, e.name, {.size = kEntrySize, .position = {x, y}});
        engine::Button* button =
            kit::AddButton(go, {.look = {.sprite = std::string("Balloons/menu_") + e.picture,
                                         .missing = Color{0.9f, 0.3f, 0.4f, 1}},
                                .label = kit::LabelDef{.text = e.name, .fontSize = 50},
                                .labelOnlyWithoutPicture = true});
        // The item on the button's own object carries the set's type, so one listener body serves
        // all six entries.
        auto* item = go->AddComponent<BalloonMenuItem>();
        item->itemType = e.type;
        const engine::Ref<BalloonMenuItem> self(item);
        button->onClick.AddListener([manager, self] {
            if (MenuAreaManager* m = manager.Get()) m->OnItemClicked(self.Get());
        });
    }
    return area;
}

GameObject* BuildGame(engine::Transform* parent, BalloonManager* game) {
    GameObject* area = kit::Child(parent, "GameArea", kit::kFill);
    // Holds the spawn points and is handed over as the balloon container, so start positions and
    // balloons can share one coordinate space.
    GameObject* balloons = kit::Child(area, "Balloons", kit::kFill);
    game->balloonContainer = balloons->transform();
    // Goes from left to right, so index 0 is the point at -420 and index 2 the one at 420.
    for (int i = 0; i < 3; ++i) {
        GameObject* point = kit::Child(balloons, "SpawnPoint" + std::to_string(i + 1),
                                       {.anchor = {0.5f, 0},
                                        .size = {10, 10},
                                        .position = {(static_cast<float>(i) - 1) * kSpawnX, kSpawnBelow}});
        game->balloonSpawnPoints.emplace_back(point->transform());
    }

    GameObject* center = kit::Child(area, "RandomCenterImage", {.size = {120, 120}});
    game->randomCenterImage = kit::AddPicture(center, {.raycastTarget = false, .preserveAspect = true});
    // Hidden from the start; the manager holds the image and not this object.
    center->SetActive(false);

    GameObject* options =
        kit::Child(area, "OptionArea",
                   {.anchor = {0.5f, 1}, .pivot = {0.5f, 1}, .size = {920, 140}, .position = {0, -18}});
    auto* grid = options->AddComponent<engine::GridLayoutGroup>();
    grid->cellSize = {64, 64};
    grid->spacing = {6, 8};
    grid->constraint = engine::GridLayoutGroup::Constraint::FixedColumnCount;
    // Sized for the alphabet: 13 cells with 12 gaps take 13 * 64 + 12 * 6 = 904 of the 920 width,
    // and 26 letters make two rows of 2 * 64 + 8 = 136 in the 140 height. Larger cells or a longer
    // set would spill out of the area.
    grid->constraintCount = 13;
    grid->childAlignment = engine::TextAnchor::UpperCenter;
    game->optionArea = options->transform();
    game->optionAreaObject = options;

    // The card's centre is 105 units in from the corner, which leaves 105 - 75 = 30 units to each
    // edge. On the 1280 reference its left edge is at 640 - 180 = 460, just where the option row
    // ends, so neither can grow toward the other.
    GameObject* answer =
        kit::Child(area, "AnswerArea", {.anchor = {1, 1}, .size = {150, 150}, .position = {-105, -105}});
    kit::AddPicture(answer, {.sprite = "Balloons/card", .missing = Color::white(), .raycastTarget = false});
    GameObject* label = kit::Child(answer, "AnswerText", kit::kFill);
    game->currentAnswerText = kit::AddText(label, {.fontSize = 100, .color = kInk});
    GameObject* picture = kit::Child(answer, "AnswerImage", {.size = {110, 110}});
    game->currentAnswerImage = kit::AddPicture(picture, {.raycastTarget = false, .preserveAspect = true});
    game->answerAreaObject = answer;

    // The two templates live in the scene itself and are handed to the manager as its prefabs;
    // both are switched off so that the originals don't show.
    GameObject* templates = kit::Child(area, "Templates", kit::kFill);
    game->balloonPrefab = BuildBalloonTemplate(templates->transform());
    game->optionPrefab = BuildOptionTemplate(templates->transform());
    game->balloonPrefab->SetActive(false);
    game->optionPrefab->SetActive(false);
    // Switched off last, once everything inside is built and wired.
    area->SetActive(false);
    return area;
}

AudioController* BuildClips() {
    GameObject* go = GameObject::Create("AudioController");
    go->AddComponent<engine::AudioSource>()->playOnAwake = false;
    auto* audio = go->AddComponent<AudioController>();
    audio->audioClips = {Clip("button"), Clip("incorrect")};
    // The music has an object and a source of its own, so its loop and clip stay separate from the
    // source on the controller's object.
    GameObject* music = GameObject::Create("BalloonMusic");
    // As a child of the controller's object, the music belongs to the same branch of the scene.
    music->transform()->SetParent(go->transform(), false);
    auto* source = music->AddComponent<engine::AudioSource>();
    source->playOnAwake = false;
    source->loop = true;
    source->clip = Clip("balloon_music");
    audio->backgroundAudio = source;
    return audio;
}

// Builds the managers first and the canvas after them, because the menu's listeners and the game
// area's fields need the manager objects to exist. The two managers are then linked both ways, and
// the areas are handed to the menu manager, which holds both.
void BuildBalloons() {
    kit::MakeMainCamera(kSky);
    GameObject* controller = GameObject::Create("MenuAreaManager");
    auto* menu = controller->AddComponent<MenuAreaManager>();
    AddWinPopup(controller);
    auto* escape = controller->AddComponent<EscapeListener>();
    // Always active: back leaves a game for the menu, the menu for home.
    escape->activitysc = controller;

    GameObject* gameObject = GameObject::Create("BalloonManager");
    auto* game = gameObject->AddComponent<BalloonManager>();
    FillAnswers(game);
    game->audioController = BuildClips();
    game->menuAreaManager = menu;
    menu->balloonManager = game;

    GameObject* canvas = kit::MakeCanvas({.name = "BalloonCanvas"});
    // The first child of the canvas, so it is drawn behind everything added later.
    GameObject* backdrop = kit::Child(canvas, "Backdrop", kit::kFill);
    kit::AddPicture(backdrop, {.sprite = "Balloons/sky", .missing = kSky, .raycastTarget = false});
    menu->menuArea = BuildMenu(canvas->transform(), menu);
    menu->gameArea = BuildGame(canvas->transform(), game);
    // Added after both areas and outside them, so it lies on top and stays in place whichever area
    // is active. The controller is named as its target because the handler isn't on the button's
    // own object.
    GameObject* back =
        kit::Child(canvas, "BackButton", {.anchor = {0, 1}, .size = {100, 100}, .position = {70, -70}});
    kit::AddButton(back, {.look = {.sprite = "UI/nav_back", .missing = Color{0.98f, 0.75f, 0.18f, 1}},
                          .target = controller,
                          .method = "OnBackButtonClicked"});
}

}  // namespace

void RegisterBalloonScene() {
    // Only hands over the name and the builder; no object of the scene is created here.
    engine::SceneManager::RegisterScene(kScene, BuildBalloons);
}

}  // namespace content

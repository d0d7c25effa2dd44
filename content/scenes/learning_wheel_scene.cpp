// The learning wheel "LearningWheel": a wheel of eight cabins at the left edge, turned by dragging, and
// beside it the twelve boards (letters, pictures by theme, numbers, colours, shapes and the piano) in the
// order of their enumeration, inside a frame whose texture changes with every turn.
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

constexpr const char* kScene = "LearningWheel";
// The wheel's rect; the cabins ride 1.25 times its half width from its centre, the centre on the
// bottom edge so that the top half shows.
constexpr float kWheelSize = 600;
constexpr float kWheelX = 260;  // from the left edge
constexpr float kCabinSize = 150;
const Color kInk{0.2f, 0.18f, 0.4f, 1};

struct Board {
    ELearningWheelActivities name;
    const char* object;
    const char* thumbnail;
    std::vector<const char*> pictures;  ///< "Wheel/<name>" pictures, and clips "wheel_<name in lower case>"
};

const std::vector<Board>& PictureBoards() {
    static const std::vector<Board> boards{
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
    if (!source) return nullptr;
    engine::AudioClipPtr copy =
        engine::AudioClip::Create(name, source->samples(), source->channels(), source->frequency());
    if (copy) copy->SetData(source->data());
    return copy;
}

/// The board object: a panel of `T` filling the boards' area, with a grid of pictures as its container.
template <class T>
T* MakeBoard(engine::Transform* boards, const char* object, ELearningWheelActivities name,
             const char* thumbnail, Vector2 cell, int columns) {
    GameObject* go = kit::Child(boards, object, kit::kFill);
    auto* board = go->AddComponent<T>();
    board->ActivityName = name;
    board->Thumbnail = Sprite(std::string("Wheel/") + thumbnail);
    GameObject* container = kit::Child(go, "Pictures", {.size = {600, 500}});
    auto* grid = container->AddComponent<engine::GridLayoutGroup>();
    grid->cellSize = cell;
    grid->spacing = {18, 18};
    grid->constraint = engine::GridLayoutGroup::Constraint::FixedColumnCount;
    grid->constraintCount = columns;
    grid->childAlignment = engine::TextAnchor::MiddleCenter;
    board->ActivityContainer = container;
    return board;
}

void BuildPictureBoard(engine::Transform* boards, const Board& b, std::vector<engine::AudioClipPtr>& clips) {
    auto* board = MakeBoard<LearningWheelActivity>(boards, b.object, b.name, b.thumbnail, {170, 170}, 3);
    for (const char* name : b.pictures) {
        GameObject* pic = kit::Child(board->ActivityContainer.Get(), name, {.size = {170, 170}});
        kit::AddPicture(pic, {.sprite = std::string("Wheel/") + name, .preserveAspect = true});
        std::string lower = name;
        for (char& c : lower) c = char(std::tolower(static_cast<unsigned char>(c)));
        if (auto clip = NamedClip("Sounds/wheel_" + lower, name)) clips.push_back(clip);
    }
}

void BuildLetters(engine::Transform* boards, std::vector<engine::AudioClipPtr>& clips) {
    auto* board = MakeBoard<AlphabetActivity>(boards, "Alphabets", ELearningWheelActivities::Alphabets,
                                              "thumb_letters", {72, 72}, 7);
    for (int i = 0; i < 26; ++i) {
        const std::string letter(1, char('A' + i));
        GameObject* tile = kit::Child(board->ActivityContainer.Get(), "Letter", {.size = {72, 72}});
        kit::AddPicture(tile, {});
        kit::AddLabel(tile, {.fontSize = 48});
        const std::string lower(1, char('a' + i));
        if (auto clip = NamedClip("Sounds/letter_" + lower, letter)) clips.push_back(clip);
    }
}

void BuildNumbers(engine::Transform* boards) {
    auto* board = MakeBoard<LearningWheelActivity>(boards, "Numbers", ELearningWheelActivities::Numbers,
                                                   "thumb_numbers", {100, 100}, 5);
    const Color tints[] = {{0.98f, 0.12f, 0.5f, 1},
                           {1, 0.44f, 0.2f, 1},
                           {0.2f, 0.38f, 1, 1},
                           {0.2f, 0.75f, 0.5f, 1},
                           {0.52f, 0.2f, 1, 1}};
    for (int n = 1; n <= 10; ++n) {
        // Named after the number's clip "Sounds/<n>".
        GameObject* tile =
            kit::Child(board->ActivityContainer.Get(), std::to_string(n), {.size = {100, 100}});
        kit::AddPicture(tile, {.color = tints[(n - 1) % 5]});
        kit::AddLabel(tile, {.text = std::to_string(n), .fontSize = 64});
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

    GameObject* keys = kit::Child(go, "Keys", {.size = {580, 300}, .position = {0, -10}});
    auto* row = keys->AddComponent<engine::HorizontalLayoutGroup>();
    row->spacing = 6;
    row->childAlignment = engine::TextAnchor::MiddleCenter;
    row->childForceExpandWidth = false;
    row->childForceExpandHeight = false;
    piano->ActivityContainer = keys;

    // The key template: a press (or a finger sliding on) plays the key's note and throws a burst.
    GameObject* key = kit::Child(go, "PianoKey", {.size = {66, 290}});
    kit::AddPicture(key, {.sprite = "Wheel/key_white", .missing = Color::white()});
    auto* source = key->AddComponent<engine::AudioSource>();
    source->playOnAwake = false;
    auto* trigger = key->AddComponent<engine::EventTrigger>();
    auto& enter = trigger->Add(engine::EventTriggerType::PointerEnter);
    enter.callback.AddPersistentCall(key, "Play");
    enter.callback.AddPersistentCall(go, "ShowNotePS",
                                     engine::MessageArg{static_cast<engine::Object*>(key->transform())});
    trigger->Add(engine::EventTriggerType::PointerExit);
    key->SetActive(false);
    piano->PianoKeyPrefab = key;

    GameObject* star = kit::Child(go, "Star", {.size = {60, 60}});
    kit::AddPicture(star, {.sprite = "Particles/star", .color = {1, 0.85f, 0.2f, 1}, .raycastTarget = false});
    star->SetActive(false);
    piano->StarPrefab = star;

    auto switchButton = [&](const char* name, float x) {
        GameObject* b = kit::Child(go, name, {.size = {290, 76}, .position = {x, 210}});
        return kit::AddButton(
            b, {.look = {.color = {0.52f, 0.2f, 1, 1}}, .label = kit::LabelDef{.fontSize = 24}});
    };
    piano->SwitchKeyButton = switchButton("SwitchKey", -150);
    piano->SwitchScaleButton = switchButton("SwitchScale", 150);
    for (int i = 0; i < 3; ++i) {
        GameObject* b = kit::Child(go, "AutoPlay" + std::to_string(i + 1),
                                   {.size = {90, 90}, .position = {-120.0f + 120.0f * float(i), -225}});
        piano->AutoPlayMusicButtons.emplace_back(
            kit::AddButton(b, {.look = {.sprite = "Particles/note", .color = {1, 0.44f, 0.2f, 1}}}));
    }

    engine::ParticleSystem* ps = BuildEffect("musicburst", canvas->transform());
    if (ps) {
        ps->gameObject()->SetName("notePS");
        ps->gameObject()->SetActive(false);
        piano->notePS = ps;
    }
    piano->colors = {{0.98f, 0.32f, 0.53f, 1},
                     {0.99f, 0.82f, 0.16f, 1},
                     {0.2f, 0.38f, 1, 1},
                     {0.52f, 0.2f, 1, 1},
                     {0.2f, 0.75f, 0.5f, 1}};
}

/// The cabin template: the tinted seat, its ring and back, and the thumbnail.
GameObject* BuildCabin(engine::Transform* parent, Vector2 at) {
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
    cabin->SelectedColor = {1, 0.93f, 0.45f, 1};
    cabin->SelectedColorOutline = Color::white();
    cabin->UnSelectedColor = Color::white();
    cabin->UnSelectedColorOutline = {1, 1, 1, 0.35f};
    return go;
}

void BuildWheelScene() {
    kit::MakeMainCamera({0.74f, 0.9f, 1, 1});
    GameObject* canvas = kit::MakeCanvas({.name = "WheelCanvas"});

    GameObject* bg = kit::Child(canvas, "ActivityBG", kit::kFill);
    auto* bgImage = kit::AddPicture(bg, {.sprite = "Wheel/bg_sky", .raycastTarget = false});

    // The selection mark (and the cabins' template) at the top of the wheel, behind the cabins.
    GameObject* mark = BuildCabin(canvas->transform(), {kWheelX, kWheelSize * 0.5f * 1.25f});
    mark->transform()->SetLocalScale({1.2f, 1.2f, 1});

    GameObject* wheel = kit::Child(
        canvas, "Wheel", {.anchor = {0, 0}, .size = {kWheelSize, kWheelSize}, .position = {kWheelX, 0}});
    GameObject* rim = kit::Child(wheel, "Rim", {.size = {kWheelSize * 1.25f, kWheelSize * 1.25f}});
    kit::AddPicture(rim, {.sprite = "Wheel/wheel", .raycastTarget = false});
    auto* audio = wheel->AddComponent<AudioController>();
    wheel->AddComponent<engine::AudioSource>()->playOnAwake = false;
    auto* controller = wheel->AddComponent<RollerCoasterController>();
    controller->NumberOfCabins = 8;
    controller->CabinPrefab = mark;
    controller->audioController = audio;
    controller->ActivityBG = bgImage;
    for (const char* name : {"bg_sky", "bg_meadow", "bg_sunset"})
        if (auto s = Sprite(std::string("Wheel/") + name)) controller->ActivityBackGrounds.push_back(s);
    audio->audioClips.push_back(NamedClip("Sounds/wheel_rotation", "RotationSound"));
    audio->audioClips.push_back(NamedClip("Sounds/wheel_swipe", "Swipe"));

    // The drag area over the wheel's half of the screen.
    GameObject* drag = kit::Child(canvas, "WheelInput",
                                  {.anchor = {0, 0},
                                   .anchorMax = Vector2{0, 1},
                                   .pivot = {0, 0.5f},
                                   .size = {kWheelX + kWheelSize * 0.5f + 60, 0}});
    kit::AddPicture(drag, {.color = {1, 1, 1, 0}});
    auto* input = drag->AddComponent<UIPanel>();
    input->isActiveOnStart = false;
    controller->ActivityInput = input;
    auto* trigger = drag->AddComponent<engine::EventTrigger>();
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
            t->name = name;
            controller->ActivityBorderImages.push_back(t);
        }
    if (!controller->ActivityBorderImages.empty()) border->texture = controller->ActivityBorderImages[0];
    controller->CurrentActivityBorderImage = border;

    std::vector<engine::AudioClipPtr>& clips = audio->audioClips;
    BuildLetters(frame->transform(), clips);
    const auto& boards = PictureBoards();
    BuildPictureBoard(frame->transform(), boards[0], clips);  // domestic animals
    BuildPictureBoard(frame->transform(), boards[1], clips);  // vegetables
    BuildPictureBoard(frame->transform(), boards[2], clips);  // wild animals
    BuildNumbers(frame->transform());
    for (size_t i = 3; i < boards.size(); ++i) BuildPictureBoard(frame->transform(), boards[i], clips);
    for (int n = 1; n <= 10; ++n)
        if (auto clip = engine::Resources::Load<engine::AudioClip>("Sounds/" + std::to_string(n)))
            clips.push_back(clip);
    BuildPiano(frame->transform(), canvas);

    kit::AddBackKeyHome(kScene);
}

}  // namespace

void RegisterLearningWheelScene() {
    engine::SceneManager::RegisterScene(kScene, BuildWheelScene);
}

}  // namespace content

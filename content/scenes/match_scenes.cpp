// The pick-the-match scenes "ActivityAnimalFeed" (five animals and their food) and "ActivityProfession"
// (five people and their tools): the picture of the round at the top, three option slots below with a
// draggable picture each, the next button, the tutorial hand and the win popup.
#include <algorithm>
#include <string>
#include <vector>

#include "activities/match/animal_feed_manager.h"
#include "activities/match/canvas_drag.h"
#include "activities/match/match_option.h"
#include "activities/match/profession_manager.h"
#include "content/content.h"
#include "content/kit/burst.h"
#include "content/kit/game_furniture.h"
#include "content/kit/items.h"
#include "content/kit/kit.h"
#include "content/templates/win_templates.h"
#include "engine/audio/audio.h"
#include "engine/render/render.h"
#include "engine/scene/scene.h"
#include "engine/storage/storage.h"
#include "engine/ui/ui.h"

namespace content {
namespace {

using engine::Color;
using engine::GameObject;
using engine::Vector2;

// Layout, canvas units of the 1280 x 720 reference, from the centre.
constexpr Vector2 kPictureAt{0, 130};
// The picture spans y from -30 to 290 around its centre at 130, and the slots' upper edge is at
// -220 + 105 = -115, which leaves 85 units between them. Check both sums before changing a size
// here.
constexpr float kPictureSize = 320;
constexpr float kSlotsY = -220;
// Centre to centre: with slots 210 wide this leaves 90 units between neighbours.
constexpr float kSlotStep = 300;
constexpr float kSlotSize = 210;
// Smaller than the slot, so 20 units of the slot's plate stay visible on each side of the picture.
constexpr float kOptionSize = 170;
/// Snap distance (canvas world units): a hand's width.
constexpr float kRange = 60;

engine::SpritePtr Picture(const std::string& path) {
    return engine::Resources::Load<engine::Sprite>(path);
}
// Callers pass the bare name, since the folder is put in front here. BuildFeed loads the food
// clips directly instead, because FoodOf already answers complete paths.
engine::AudioClipPtr Clip(const std::string& name) {
    return engine::Resources::Load<engine::AudioClip>("Sounds/" + name);
}

/// What the two scenes share: camera, canvas, slots, next button, hand and popup; the manager's fields
/// for them are set. Answers the canvas.
template <class Slot>
GameObject* BuildRoundFurniture(MatchManager* manager, GameObject* game, const char* scene,
                                Color background) {
    kit::MakeMainCamera(background);
    GameObject* canvas = kit::MakeCanvas({.name = "MatchCanvas"});
    auto* canvasComponent = canvas->GetComponent<engine::Canvas>();

    // An empty place without a picture of its own; the manager gets its transform as the parent
    // for the round's picture.
    GameObject* spot =
        kit::Child(canvas, "PictureSpot", {.size = {kPictureSize, kPictureSize}, .position = kPictureAt});
    manager->pictureParent = spot->transform();

    GameObject* options = kit::Child(canvas, "Options", kit::kFill);
    // Subtracting 1 centres the row: i = 0, 1, 2 gives x = -300, 0, 300.
    for (int i = 0; i < 3; ++i) {
        GameObject* slot = kit::Child(
            options, "Option" + std::to_string(i + 1),
            {.size = {kSlotSize, kSlotSize}, .position = {(static_cast<float>(i) - 1) * kSlotStep, kSlotsY}});
        // The plate takes no raycasts, so it can't catch a pointer meant for the picture that is
        // dragged over it.
        kit::AddPicture(slot, {.sprite = "Feed/slot", .missing = Color{1, 1, 1, 1}, .raycastTarget = false});
        GameObject* item = kit::Child(slot, "Item", {.size = {kOptionSize, kOptionSize}});
        // No sprite is named here: the scene holds an empty picture, and which option it shows is
        // not decided while building.
        kit::AddPicture(item, {.preserveAspect = true});
        auto* drag = item->AddComponent<CanvasDrag>();
        drag->parentCanvas = canvasComponent;
        drag->range = kRange;
        // The option component sits on the slot, which stays in place, while CanvasDrag sits on
        // the item inside it. The slots are stored from left to right.
        manager->optionSlots.emplace_back(slot->AddComponent<Slot>());
    }

    // The anchor is the canvas's lower right corner, so the position counts from there, 100 units
    // left and 100 up, whatever the width of the screen.
    GameObject* next =
        kit::Child(canvas, "NextButton", {.anchor = {1, 0}, .size = {120, 120}, .position = {-100, 100}});
    // The handler is bound by its name on the game object, so the compiler does not notice when
    // the method is renamed.
    manager->nextButton =
        kit::AddButton(next, {.look = {.sprite = "Feed/next", .missing = Color{0.26f, 0.63f, 0.28f, 1}},
                              .target = game,
                              .method = "UINavClicked"});

    // The voice hangs under the manager's object and goes away with it. It is silent at the start
    // because playOnAwake is off.
    GameObject* voice = GameObject::Create("MatchVoice");
    voice->transform()->SetParent(game->transform(), false);
    auto* source = voice->AddComponent<engine::AudioSource>();
    source->playOnAwake = false;
    manager->audioSource = source;
    manager->winManager = AddWinPopup(game);
    kit::AddBackKeyHome(scene);
    return canvas;
}

/// The hand, above everything on the canvas.
void BuildHand(GameObject* canvas, MatchManager* manager) {
    // The pivot is the point that lands where the hand is placed: 48 units from the left edge and
    // 108 from the bottom of the 120-unit picture, near its top.
    GameObject* hand = kit::Child(canvas, "Hand", {.pivot = {0.4f, 0.9f}, .size = {120, 120}});
    // The hand lies over the options, so it must let pointer events through or it would block the
    // drag it is demonstrating.
    kit::AddPicture(hand, {.sprite = "Board/hand", .raycastTarget = false});
    manager->helper = hand->AddComponent<CanvasHelper>();
    hand->SetActive(false);
}

// [SECTION] Feed-the-animal -------------------------------------------------------------------------------

struct Animal {
    // Part of several resource names: "dog" leads to the pictures "Feed/animal_dog_0" and "_1" and
    // to the clips "animal_dog" and "cry_dog".
    const char* name;
    // Must also be listed in Foods(), otherwise the right answer would not be among the manager's
    // options.
    const char* food;
};
const std::vector<Animal>& Animals() {
    static const std::vector<Animal> list{
        {"rabbit", "carrot"}, {"monkey", "banana"}, {"dog", "bone"}, {"cat", "fish"}, {"mouse", "cheese"}};
    return list;
}
/// A food's picture and its name, each named like the other: from the shared item set where it has the
/// food, else the activity's own.
struct Food {
    // Both are complete resource paths, ready for Load without a further prefix.
    std::string picture, clip;
};
// "carrot" is in the shared list and gives the items folder's "carrot" for picture and clip alike;
// "bone" is not and gives "Feed/food_bone" and "Sounds/food_bone".
Food FoodOf(const std::string& name) {
    static const std::vector<std::string> shared{"carrot", "banana", "cheese", "apple", "corn", "cake"};
    if (std::find(shared.begin(), shared.end(), name) != shared.end())
        return {std::string(kit::kItemsFolder) + "/" + name, std::string(kit::kItemsFolder) + "/" + name};
    return {"Feed/food_" + name, "Sounds/food_" + name};
}
// The five foods of Animals() plus apple, cake and corn, which no animal eats and which can
// therefore only be wrong answers.
const std::vector<const char*>& Foods() {
    static const std::vector<const char*> list{"carrot", "banana", "bone", "fish",
                                               "cheese", "apple",  "cake", "corn"};
    return list;
}

void BuildFeed() {
    GameObject* game = GameObject::Create("AnimalFeedManager");
    auto* manager = game->AddComponent<AnimalFeedManager>();
    GameObject* canvas = BuildRoundFurniture<AnimalOptionButton>(manager, game, "ActivityAnimalFeed",
                                                                 {0.88f, 0.96f, 0.86f, 1});
    // Picture and clip are added in the same pass, so one index finds both in the two lists.
    // Adding to one list alone would shift the names against the pictures.
    for (const char* food : Foods()) {
        const Food f = FoodOf(food);
        manager->totalOptions.push_back(Picture(f.picture));
        manager->totalAudios.push_back(engine::Resources::Load<engine::AudioClip>(f.clip));
    }
    manager->chewAudio = Clip("chew");

    GameObject* templates = kit::Child(canvas, "AnimalTemplates", kit::kFill);
    for (const Animal& a : Animals()) {
        GameObject* go = kit::Child(templates, std::string("Animal_") + a.name, kit::kFill);
        const std::string frames = std::string("Feed/animal_") + a.name;
        auto* image = kit::AddPicture(go, {.sprite = frames + "_0", .preserveAspect = true});
        GameObject* mouth = kit::Child(go, "Mouth", {.size = {40, 40}, .position = {0, -95}});
        auto* animal = go->AddComponent<AnimalObject>();
        animal->mainImage = image;
        // The picture rests on frame 0, so the sequence 1, 0, 1, 0 begins with a visible change
        // and ends on the resting frame.
        animal->animationSprites = {Picture(frames + "_1"), Picture(frames + "_0"), Picture(frames + "_1"),
                                    Picture(frames + "_0")};
        animal->mouthPlaceHolder = mouth;
        // Goes through FoodOf like the option list, so the animal's food and the matching option
        // come from the same path.
        animal->animalFood = Picture(FoodOf(a.food).picture);
        animal->audioClip = Clip(std::string("animal_") + a.name);
        animal->animalSound = Clip(std::string("cry_") + a.name);
        animal->animalFeedManager = manager;
        manager->pictureTemplates.emplace_back(go);
    }
    // Switching off the parent hides the templates while their own active flags stay on, so a copy
    // placed under an active parent is visible without being switched on.
    templates->SetActive(false);
    // Has to stay the last child added to the canvas, because later siblings are drawn over
    // earlier ones.
    BuildHand(canvas, manager);
}

// [SECTION] Professions -----------------------------------------------------------------------------------

struct Job {
    const char* person;
    // Must also be listed in Tools(), which supplies the options; the picture is "Jobs/tool_" plus
    // this name.
    const char* tool;
};
const std::vector<Job>& Jobs() {
    static const std::vector<Job> list{{"doctor", "stethoscope"},
                                       {"firefighter", "extinguisher"},
                                       {"cook", "pan"},
                                       {"farmer", "tractor"},
                                       {"police", "police_car"}};
    return list;
}
// The five tools of Jobs() plus paintbrush, rocket and hammer, which belong to nobody here and
// serve as wrong answers.
const std::vector<const char*>& Tools() {
    static const std::vector<const char*> list{"stethoscope", "extinguisher", "pan",    "tractor",
                                               "police_car",  "paintbrush",   "rocket", "hammer"};
    return list;
}

void BuildProfession() {
    GameObject* game = GameObject::Create("ProfessionManager");
    auto* manager = game->AddComponent<ProfessionManager>();
    GameObject* canvas =
        BuildRoundFurniture<ProfessionOption>(manager, game, "ActivityProfession", {0.99f, 0.94f, 0.85f, 1});
    // As with the foods, the picture and the clip of a tool share one index.
    for (const char* tool : Tools()) {
        manager->totalOptions.push_back(Picture(std::string("Jobs/tool_") + tool));
        manager->totalAudios.push_back(Clip(std::string("tool_") + tool));
    }
    // The person stands on the left, the target on the right; the right tool shows in the target.
    dynamic_cast<engine::RectTransform*>(manager->pictureParent->transform())
        ->SetAnchoredPosition({-220, kPictureAt.y});
    // The person's place now spans x from -380 to -60 and the target from 100 to 340, so 160 units
    // lie between them.
    GameObject* target = kit::Child(canvas, "Target", {.size = {240, 240}, .position = {220, kPictureAt.y}});
    kit::AddPicture(target,
                    {.sprite = "Jobs/target", .missing = Color{1, 0.97f, 0.88f, 1}, .raycastTarget = false});
    manager->draggedTarget = target->transform();
    // Has no sprite yet and starts hidden, so the target looks empty. At 190 units it leaves a rim
    // of 25 inside the target.
    GameObject* character = kit::Child(target, "Character", {.size = {190, 190}});
    manager->characterImage = kit::AddPicture(character, {.raycastTarget = false, .preserveAspect = true});
    character->SetActive(false);

    // Its blast, and a trickle for the rest of the second.
    manager->confettiBlast = kit::MakeBurst({.name = "ConfettiBlast",
                                             .color = {1, 0.6f, 0.2f, 1},
                                             .lifetime = 1.2f,
                                             .burst = 40,
                                             .rate = 10,
                                             .speed = 4.0f,
                                             .size = 0.2f},
                                            {});

    GameObject* templates = kit::Child(canvas, "PersonTemplates", kit::kFill);
    for (const Job& j : Jobs()) {
        GameObject* go = kit::Child(templates, std::string("Person_") + j.person, kit::kFill);
        kit::AddPicture(go, {.sprite = std::string("Jobs/person_") + j.person, .preserveAspect = true});
        auto* person = go->AddComponent<ProfessionObject>();
        // The same path as the tool's entry in totalOptions, so both name the same picture.
        person->professionSprite = Picture(std::string("Jobs/tool_") + j.tool);
        person->audioClip = Clip(std::string("person_") + j.person);
        person->professionManager = manager;
        manager->pictureTemplates.emplace_back(go);
    }
    templates->SetActive(false);
    BuildHand(canvas, manager);
}

}  // namespace

// Only the builders are handed over here. The names must match those passed to
// BuildRoundFurniture, which uses them for the back key.
void RegisterMatchScenes() {
    engine::SceneManager::RegisterScene("ActivityAnimalFeed", BuildFeed);
    engine::SceneManager::RegisterScene("ActivityProfession", BuildProfession);
}

}  // namespace content

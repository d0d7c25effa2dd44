// The music activity "ActivityMusic": three instrument pages (a piano of eight keys from C4 to C5, a
// xylophone of eight bars, six drum pads), each key playing its own clip, with next and previous, three
// tune buttons on one player and two speakers at the sides.
#include <string>
#include <vector>

#include "activities/music/animate_on_start.h"
#include "activities/music/music_activity_manager.h"
#include "activities/music/piano_key.h"
#include "activities/music/star_animator.h"
#include "content/content.h"
#include "content/kit/kit.h"
#include "content/templates/particle_templates.h"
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

// The key under which the scene is registered; whoever loads the scene must use exactly this text.
constexpr const char* kScene = "ActivityMusic";

// One key as data, whichever instrument it belongs to. The strings are owned, since many are put
// together in a loop, and the position is relative to the page.
struct KeyDef {
    std::string name;
    std::string clip;  ///< under "Sounds/"
    Color color;
    Vector2 position;
};

/// A page: its keys, and an AnimateOnStart that pops them in.
GameObject* BuildPage(engine::Transform* parent, const char* name, const char* sprite, Vector2 keySize,
                      const std::vector<KeyDef>& keys, MusicActivityManager* manager) {
    // Keys become children in list order, and BuildMusic relies on that when it resizes the bars
    // by child index.
    GameObject* page = kit::Child(parent, name, kit::kFill);
    auto* animate = page->AddComponent<AnimateOnStart>();
    for (const KeyDef& k : keys) {
        GameObject* key = kit::Child(page, k.name, {.size = keySize, .position = k.position});
        kit::AddPicture(key, {.sprite = sprite, .color = k.color});
        auto* source = key->AddComponent<engine::AudioSource>();
        // Without this each key would sound by itself as soon as it becomes active.
        source->playOnAwake = false;
        source->clip = engine::Resources::Load<engine::AudioClip>("Sounds/" + k.clip);
        // The same component serves bars and drum pads too; only the clip and the look differ.
        auto* piano = key->AddComponent<PianoKey>();
        piano->musicActivityManager = manager;
        piano->audioSource = source;
        // Keys begin both inactive and at zero scale, so a key left out of the animating list
        // would stay invisible.
        key->transform()->SetLocalScale({0, 0, 0});
        key->SetActive(false);
        animate->animatingObjects.emplace_back(key);
    }
    return page;
}

// Builds the whole activity in code. The manager comes first because every key takes a pointer to
// it, and its lists and buttons are filled in as the parts are made.
void BuildMusic() {
    kit::MakeMainCamera({0.99f, 0.95f, 0.84f, 1});
    GameObject* canvas = kit::MakeCanvas({.name = "MusicCanvas"});
    // On the canvas, so that the bursts thrown under it draw there, over the pages (it goes last).
    GameObject* go = kit::Child(canvas, "MusicActivityManager", kit::kFill);
    auto* manager = go->AddComponent<MusicActivityManager>();
    // This player is for the tunes. Keys have sources of their own, so striking one does not take
    // the player away from a running tune.
    auto* player = go->AddComponent<engine::AudioSource>();
    player->playOnAwake = false;
    manager->audioSource = player;

    GameObject* pages = kit::Child(canvas, "Pages", {.size = {1000, 420}, .position = {0, 20}});
    const char* notes[] = {"C4", "D4", "E4", "F4", "G4", "A4", "B4", "C5"};
    const Color rainbow[] = {{0.98f, 0.12f, 0.5f, 1}, {1, 0.44f, 0.2f, 1},    {1, 0.88f, 0.2f, 1},
                             {0.2f, 0.8f, 0.45f, 1},  {0.2f, 0.7f, 0.95f, 1}, {0.2f, 0.38f, 1, 1},
                             {0.52f, 0.2f, 1, 1},     {1, 0.2f, 0.99f, 1}};
    std::vector<KeyDef> piano, bars, drums;
    for (int i = 0; i < 8; ++i) {
        std::string lower = notes[i];
        // Lowers the note letter for the clip name, so "C4" gives "music_piano_c4" while the
        // object keeps its capital. The arithmetic holds only for a capital A to Z.
        lower[0] = char(lower[0] - 'A' + 'a');
        // Eight centres 110 apart run from -385 to 385, symmetrical about the page's middle; piano
        // keys 100 wide leave gaps of 10.
        const float x = -385.0f + 110.0f * float(i);
        piano.push_back({notes[i], "music_piano_" + lower, Color::white(), {x, 0}});
        bars.push_back(
            {"Bar" + std::to_string(i + 1), "music_xylophone_" + std::to_string(i + 1), rainbow[i], {x, 0}});
    }
    const char* pads[][2] = {{"Kick", "music_drum_kick"},      {"Snare", "music_drum_snare"},
                             {"HiHat", "music_drum_hihat"},    {"TomHigh", "music_drum_tom_high"},
                             {"TomLow", "music_drum_tom_low"}, {"Clap", "music_drum_clap"}};
    // Two rows of three, at x -260, 0 and 260. Stepping through the colours by 3 modulo 8 gives
    // indices 0, 3, 6, 1, 4 and 7, so no two pads share a colour and neighbours differ clearly.
    for (int i = 0; i < 6; ++i)
        drums.push_back({pads[i][0],
                         pads[i][1],
                         rainbow[(i * 3) % 8],
                         {-260.0f + 260.0f * float(i % 3), i < 3 ? 100.0f : -110.0f}});

    manager->musicActivities.emplace_back(
        BuildPage(pages->transform(), "Piano", "Wheel/key_white", {100, 380}, piano, manager));
    // The page is kept in a local because its bars are resized next: the height of 360 given here
    // is replaced by 380 for the first bar, 22 less for each one after, down to 226 for the
    // eighth.
    GameObject* xylophone = BuildPage(pages->transform(), "Xylophone", "Music/bar", {90, 360}, bars, manager);
    // Shorter bars sound higher.
    for (int i = 0; i < 8; ++i)
        if (auto* r = kit::RectOf(xylophone->transform()->GetChild(i)->gameObject()))
            r->SetSizeDelta({90, 380.0f - 22.0f * float(i)});
    manager->musicActivities.emplace_back(xylophone);
    manager->musicActivities.emplace_back(
        BuildPage(pages->transform(), "Drums", "Music/pad", {190, 190}, drums, manager));
    // Starts at 1, which leaves the piano as the page shown first.
    for (size_t i = 1; i < manager->musicActivities.size(); ++i)
        manager->musicActivities[i]->SetActive(false);

    // Both arrows call the same handler and differ only in the argument, 1 or -1. At x 570 and 130
    // wide, they just clear the page area, which ends at 500.
    auto arrow = [&](const char* name, const char* sprite, float x, int dir) {
        GameObject* b = kit::Child(canvas, name, {.size = {130, 130}, .position = {x, 20}});
        kit::AddButton(b, {.look = {.sprite = sprite, .missing = Color{0.26f, 0.63f, 0.28f, 1}},
                           .target = go,
                           .method = "Changing",
                           .argument = dir});
        return b;
    };
    manager->nextBtn = arrow("Next", "Music/next", 570, 1);
    manager->previousBtn = arrow("Previous", "Music/previous", -570, -1);

    // Each button passes its zero-based index, so "Tune1" sends 0.
    for (int i = 0; i < 3; ++i) {
        GameObject* b = kit::Child(canvas, "Tune" + std::to_string(i + 1),
                                   {.size = {110, 110}, .position = {-140.0f + 140.0f * float(i), -270}});
        kit::AddButton(b, {.look = {.sprite = "Music/tune", .missing = Color{1, 0.44f, 0.2f, 1}},
                           .target = go,
                           .method = "OnPianoMusicButtonClicked",
                           .argument = i});
    }
    // Keep this order in step with the buttons above: the first clip belongs to argument 0, and
    // there must be one for each button.
    for (const char* tune : {"music_tune_twinkle", "music_tune_lamb", "music_tune_joy"})
        manager->audioFiles.push_back(
            engine::Resources::Load<engine::AudioClip>(std::string("Sounds/") + tune));

    // Slot 0 is the left speaker and slot 1 the right. Each is anchored to its own bottom corner
    // with mirrored offsets, so they follow the canvas edges.
    for (int i = 0; i < 2; ++i) {
        GameObject* vent = kit::Child(canvas, i == 0 ? "VentLeft" : "VentRight",
                                      {.anchor = {i == 0 ? 0.0f : 1.0f, 0},
                                       .size = {150, 150},
                                       .position = {i == 0 ? 100.0f : -100.0f, 100}});
        kit::AddPicture(vent, {.sprite = "Music/vent", .raycastTarget = false});
        manager->ventObjects[size_t(i)] = vent;
    }

    manager->notePS = BuildNoteBurst(go->transform());
    // Must be set before the star animator below reads its colours from the manager.
    manager->colors = NoteBurstColors();

    // A hidden star whose image is handed to the star animator. The manager's field for that
    // animator is called startAnimator.
    GameObject* star = kit::Child(canvas, "Star", {.size = {60, 60}});
    auto* starImage = kit::AddPicture(star, {.sprite = "Particles/star", .raycastTarget = false});
    star->SetActive(false);
    auto* stars = go->AddComponent<StarAnimator>();
    stars->image = starImage;
    stars->colors = manager->colors;
    manager->startAnimator = stars;
    // Has to stay the final step: a child added to the canvas later would draw over the bursts.
    go->transform()->SetAsLastSibling();
}

}  // namespace

// Only hands over the builder function; nothing is created until the scene manager calls it.
void RegisterMusicScene() {
    engine::SceneManager::RegisterScene(kScene, BuildMusic);
}

}  // namespace content

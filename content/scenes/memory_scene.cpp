// The memory game "GameMemory": the card grid in the middle of a sky where clouds and birds drift and a
// sun turns, an owl on the left that blinks when tapped, a band of hills scrolling along the bottom, a
// header band with the wallpaper of the theme catalogue, and the back button, coin count and next button
// on top. Nothing of the round lies in the bottom 60 pixels, where a banner may show.
//
// The card template "Memory/Tile" is a back (one of eight designs), a white plate and the face picture;
// its clips squeeze it to nothing and widen it again with the other side showing, or shrink and spin it
// away. The pictures are the shared items'.
#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "content/content.h"
#include "content/kit/game_furniture.h"
#include "content/kit/items.h"
#include "content/kit/kit.h"
#include "engine/anim/anim.h"
#include "engine/debug/debug.h"
#include "engine/physics/physics.h"
#include "engine/render/render.h"
#include "engine/scene/scene.h"
#include "engine/storage/storage.h"
#include "engine/ui/ui.h"
#include "framework/ambient/delay_animation.h"
#include "framework/ambient/eye_blinkss.h"
#include "framework/ambient/parallax_ugui.h"
#include "framework/ambient/rotation.h"
#include "framework/ambient/world_2d.h"
#include "games/memory/game_memory.h"
#include "games/memory/memory_assets.h"
#include "games/memory/memory_tile.h"
#include "games/memory/tile_themes.h"

namespace content {
namespace {

using engine::AnimationClip;
using engine::AnimationCurve;
using engine::Color;
using engine::GameObject;
using engine::Vector2;
using engine::Vector3;
using MemoryGame::GameMemory;
using MemoryGame::MemoryTile;

constexpr const char* kTileTemplate = "Memory/Tile";
using kit::kItemsFolder;
constexpr int kBackDesigns = 8;
constexpr int kWallpapers = 3;
/// Card pictures are fitted into this many world units (the plate is 2.6).
constexpr float kFaceSize = 1.9f;
/// Seconds of the clips: half of a turn is the squeeze, half the widening.
constexpr float kTurnTime = 0.4f;
constexpr float kExitTime = 0.5f;

const Color kSky{0.72f, 0.88f, 0.98f, 1};
using kit::kInk;

engine::SpritePtr Picture(const std::string& path) {
    return engine::Resources::Load<engine::Sprite>(path);
}

engine::SpriteRenderer* AddSprite(GameObject* go, const std::string& path, int order) {
    auto* r = go->AddComponent<engine::SpriteRenderer>();
    r->sprite = Picture(path);
    r->sortingOrder = order;
    return r;
}

GameObject* WorldChild(GameObject* parent, const std::string& name, Vector3 at = {0, 0, 0}) {
    GameObject* go = GameObject::Create(name);
    if (parent) go->transform()->SetParent(parent->transform(), false);
    go->transform()->SetLocalPosition(at);
    return go;
}

// [SECTION] The card template
// --------------------------------------------------------------------------------

/// Shows the face side (plate and picture) for v above one half, else the back.
void ShowSide(GameObject* card, float v) {
    const bool face = v > 0.5f;
    for (const char* side : {"Plate", "Face"})
        if (engine::Transform* t = card->transform()->Find(side))
            if (auto* r = t->GetComponent<engine::SpriteRenderer>()) r->SetEnabled(face);
    if (engine::Transform* t = card->transform()->Find("Back"))
        if (auto* r = t->GetComponent<engine::SpriteRenderer>()) r->SetEnabled(!face);
}

void SetWidth(GameObject* card, float v) {
    const Vector3 s = card->transform()->localScale();
    card->transform()->SetLocalScale({v, s.y, s.z});
}

/// A turn: the card narrows to nothing, the side changes at half time, it widens again.
std::shared_ptr<AnimationClip> TurnClip(const char* name, bool toFace) {
    auto clip = std::make_shared<AnimationClip>();
    clip->name = name;
    clip->length = kTurnTime;
    const float half = kTurnTime / 2;
    clip->SetCurve("", "width", AnimationCurve{{{0, 1}, {half, 0}, {kTurnTime, 1}}}, &SetWidth);
    const float from = toFace ? 0.0f : 1.0f;
    clip->SetCurve("", "side", AnimationCurve{{{0, from}, {half, from}, {half + 0.001f, 1 - from}}},
                   &ShowSide);
    return clip;
}

/// The exit: the card shrinks to nothing while it spins once.
std::shared_ptr<AnimationClip> ExitClip() {
    auto clip = std::make_shared<AnimationClip>();
    clip->name = MemoryTile::END_CLIP;
    clip->length = kExitTime;
    clip->SetCurve("", "scale", AnimationCurve::Linear(0, 1, kExitTime, 0), [](GameObject* go, float v) {
        go->transform()->SetLocalScale({v, v, 1});
    });
    clip->SetCurve("", "spin", AnimationCurve::Linear(0, 0, kExitTime, 360), [](GameObject* go, float v) {
        go->transform()->SetLocalEulerAngles({0, 0, v});
    });
    return clip;
}

GameObject* BuildTileTemplate() {
    GameObject* root = GameObject::Create("Tile");
    engine::SpriteRenderer* back = AddSprite(WorldChild(root, "Back"), "Memory/back_0", 2);
    engine::SpriteRenderer* plate = AddSprite(WorldChild(root, "Plate"), "Memory/plate", 2);
    GameObject* faceObject = WorldChild(root, "Face", {0, 0, -0.01f});
    auto* face = faceObject->AddComponent<engine::SpriteRenderer>();
    face->sortingOrder = 3;
    plate->SetEnabled(false);
    face->SetEnabled(false);

    auto* collider = root->AddComponent<engine::BoxCollider2D>();
    collider->size = {2.6f, 2.6f};
    auto* anim = root->AddComponent<engine::Animation>();
    anim->playAutomatically = false;
    anim->AddClip(TurnClip(MemoryTile::REVEAL_CLIP, true));
    anim->AddClip(TurnClip(MemoryTile::RESET_CLIP, false));
    anim->AddClip(ExitClip());

    auto* changer = root->AddComponent<RandomSpriteChanger>();
    changer->spriteBG = back;
    for (int i = 0; i < kBackDesigns; ++i)
        changer->Sprites.push_back(Picture("Memory/back_" + std::to_string(i)));
    auto* block = root->AddComponent<Block>();
    block->blocker_BG = plate;
    block->blocker_FG = back;
    block->innerBlock = face;

    auto* tile = root->AddComponent<MemoryTile>();
    tile->spriteRenderer = face;
    tile->anim = anim;
    tile->col = collider;
    return root;
}

// [SECTION] The items -------------------------------------------------------------------------------------

/// Sizes the template's face so that the items' pictures (all drawn at one size) fit the plate.
void FitFaces(GameObject* tile, const std::vector<DataProperty>& items) {
    engine::Transform* face = tile ? tile->transform()->Find("Face") : nullptr;
    const engine::SpritePtr first = items.empty()
                                        ? nullptr
                                        : engine::Resources::TryLoad<engine::Sprite>(
                                              std::string(kItemsFolder) + "/" + items[0].spriteName);
    if (!face || !first) return;
    const Vector2 size = first->worldSize();
    const float longer = std::max(size.x, size.y);
    if (longer > 0) face->SetLocalScale({kFaceSize / longer, kFaceSize / longer, 1});
}

// [SECTION] The background ------------------------------------------------------------------------------

/// Drifting across the whole sky from `startX`, wrapping at the edges: 26 units in `seconds` at speed 1.
std::shared_ptr<AnimationClip> DriftClip(const char* name, float startX, float seconds, bool right) {
    constexpr float kEdge = 13.0f;
    auto clip = std::make_shared<AnimationClip>();
    clip->name = name;
    clip->length = seconds;
    clip->loop = true;
    const float span = 2 * kEdge;
    const float dir = right ? 1.0f : -1.0f;
    const float toEdge = right ? kEdge - startX : startX + kEdge;  // units before the wrap
    const float wrapAt = seconds * toEdge / span;
    AnimationCurve x{{{0, startX}, {wrapAt, startX + dir * toEdge}}};
    x.keys.push_back({wrapAt + 0.001f, startX + dir * toEdge - dir * span});
    x.keys.push_back({seconds, startX});
    clip->SetCurve("", "x", x, [](GameObject* go, float v) {
        const Vector3 p = go->transform()->localPosition();
        go->transform()->SetLocalPosition({v, p.y, p.z});
    });
    return clip;
}

std::shared_ptr<engine::AnimatorController> DriftController(float startX, float seconds) {
    auto controller = std::make_shared<engine::AnimatorController>();
    controller->AddEmptyState("Idle");
    controller->AddState("FloatingRight", DriftClip("FloatingRight", startX, seconds, true));
    controller->AddState("FloatingLeft", DriftClip("FloatingLeft", startX, seconds, false));
    return controller;
}

struct Drifter {
    const char* picture;
    Vector3 at;
    float seconds;   ///< a crossing at speed 1
    float minDelay;  ///< seconds before the first crossing after the scene opens
};

void BuildSky(GameObject* sky) {
    // Below the header band: behind the top row of cards and over the sky beside it.
    const std::array<Drifter, 3> clouds{{{"Memory/cloud", {-6.0f, 2.2f, 0}, 70, 6},
                                         {"Memory/cloud", {3.5f, 1.2f, 0}, 90, 10},
                                         {"Memory/cloud", {8.0f, 2.5f, 0}, 80, 14}}};
    for (size_t i = 0; i < clouds.size(); ++i) {
        GameObject* go = WorldChild(sky, "Cloud" + std::to_string(i), clouds[i].at);
        AddSprite(go, clouds[i].picture, -6)->color = Color{1, 1, 1, 0.92f};
        go->AddComponent<engine::Animator>()->runtimeAnimatorController =
            DriftController(clouds[i].at.x, clouds[i].seconds);
        auto* cloud = go->AddComponent<CloudMovement>();
        cloud->minDelay = clouds[i].minDelay;
        cloud->maxDelay = clouds[i].minDelay + 6;
        cloud->minSpeed = 0.7f;
        cloud->maxSpeed = 1.3f;
        cloud->minScale = 0.7f;
        cloud->maxScale = 1.1f;
    }
    const std::array<Drifter, 2> birds{
        {{"Memory/bird", {-2.0f, 4.1f, 0}, 24, 4}, {"Memory/bird", {6.0f, 3.5f, 0}, 30, 9}}};
    for (size_t i = 0; i < birds.size(); ++i) {
        GameObject* go = WorldChild(sky, "Bird" + std::to_string(i), birds[i].at);
        // The bird's picture is in a child so that the mirroring of its parent turns it.
        AddSprite(WorldChild(go, "Picture"), birds[i].picture, -5)
            ->transform()
            ->SetLocalScale({0.45f, 0.45f, 1});
        go->AddComponent<engine::Animator>()->runtimeAnimatorController =
            DriftController(birds[i].at.x, birds[i].seconds);
        auto* bird = go->AddComponent<BirdMovement>();
        bird->minDelay = birds[i].minDelay;
        bird->maxDelay = birds[i].minDelay + 8;
        bird->minSpeed = 0.8f;
        bird->maxSpeed = 1.2f;
    }

    GameObject* sun = WorldChild(sky, "Sun");
    AddSprite(sun, "Memory/sun", -8)->transform()->SetLocalScale({0.8f, 0.8f, 1});
    sun->AddComponent<WheelsRotation>()->speedT = -12;
    sun->AddComponent<Utils::APlace4me>()->expectation = {0.9f, 0.7f, 0};
}

/// The owl on the left, whose eyes close for a second when it is tapped.
void BuildCharacter(GameObject* parent) {
    GameObject* owl = WorldChild(parent, "Owl");
    owl->transform()->SetLocalScale({0.75f, 0.75f, 1});
    AddSprite(owl, "Memory/character", -4);
    owl->AddComponent<engine::BoxCollider2D>();  // the body's size, when it wakes
    owl->AddComponent<Utils::APlace4me>()->expectation = {0.07f, 0.3f, 0};
    auto* blink = owl->AddComponent<EyeBlinkss>();
    blink->eyeColor = {{0.66f, 0.42f, 0.24f, 1}, {0.55f, 0.35f, 0.2f, 1}, {0.8f, 0.55f, 0.3f, 1},
                       {0.45f, 0.6f, 0.85f, 1},  {0.9f, 0.6f, 0.7f, 1},   {0.6f, 0.75f, 0.45f, 1},
                       {0.95f, 0.8f, 0.4f, 1}};
    const std::array<float, 2> eyeX{-0.38f, 0.38f};
    for (size_t i = 0; i < eyeX.size(); ++i) {
        GameObject* open = WorldChild(owl, "EyeOpen" + std::to_string(i), {eyeX[i], 0.4f, 0});
        AddSprite(open, "Memory/eye_open", -3);
        auto* openAnim = open->AddComponent<engine::Animator>();
        // The open eyes look about now and then.
        auto look = std::make_shared<AnimationClip>();
        look->name = "Look";
        look->length = 4;
        look->loop = true;
        look->SetCurve("", "look", AnimationCurve{{{0, 0}, {1.5f, 0}, {2, 0.06f}, {3, 0.06f}, {3.5f, 0}}},
                       [x = eyeX[i]](GameObject* go, float v) {
                           const Vector3 p = go->transform()->localPosition();
                           go->transform()->SetLocalPosition({x + v, p.y, p.z});
                       });
        auto controller = std::make_shared<engine::AnimatorController>();
        controller->AddState("Look", look);
        openAnim->runtimeAnimatorController = controller;

        GameObject* closed = WorldChild(owl, "EyeClosed" + std::to_string(i), {eyeX[i], 0.4f, -0.01f});
        AddSprite(closed, "Memory/eye_closed", -2);
        auto* closedAnim = closed->AddComponent<engine::Animator>();
        closed->SetActive(false);
        (i == 0 ? blink->eyeAnimator1 : blink->eyeAnimator2) = openAnim;
        (i == 0 ? blink->eyeCloseAnimator1 : blink->eyeCloseAnimator2) = closedAnim;
    }
}

/// The hills along the bottom: a UI band whose hills scroll right and come back on the left.
void BuildHills(engine::Transform* canvas) {
    GameObject* band =
        kit::Child(canvas, "Hills",
                   {.anchor = {0, 0}, .anchorMax = Vector2{1, 0}, .pivot = {0.5f, 0}, .size = {0, 150}});
    GameObject* layer = kit::Child(band->transform(), "Layer", kit::kFill);
    constexpr float kHill = 520;
    for (int i = 0; i < 5; ++i) {
        GameObject* hill = kit::Child(layer->transform(), "Hill" + std::to_string(i),
                                      {.size = {kHill, 200}, .position = {(i - 2) * (kHill - 40), -10}});
        kit::AddPicture(hill, {.sprite = "Memory/hill_" + std::to_string(i % 3), .raycastTarget = false});
    }
    auto* parallax = band->AddComponent<ParallaxUGUI>();
    parallax->Speed = 12;
    parallax->StartParallax = true;
    parallax->Layers.push_back({.Layer = layer->transform(), .SpeedRatio = 1});
}

/// The theme catalogue; it stays for the run from the first visit on.
void BuildCatalogue() {
    auto* catalogue = GameObject::Create("AssetManager")->AddComponent<AssetManager>();
    for (int i = 0; i < kWallpapers; ++i)
        catalogue->wallpaperVariants.push_back(Picture("Memory/wallpaper_" + std::to_string(i)));
    for (int i = 0; i < kBackDesigns; ++i)
        catalogue->memoryTileBackgrounds.push_back(Picture("Memory/back_" + std::to_string(i)));
    catalogue->colorStyles = {{{0.99f, 0.87f, 0.55f, 1}, {0.96f, 0.65f, 0.14f, 1}},
                              {{0.74f, 0.9f, 0.98f, 1}, {0.25f, 0.55f, 0.85f, 1}},
                              {{0.98f, 0.8f, 0.88f, 1}, {0.9f, 0.42f, 0.62f, 1}}};
}

/// The header band: the catalogue's wallpaper over the style's light colour.
void BuildHeader(engine::Transform* canvas) {
    GameObject* band =
        kit::Child(canvas, "Header",
                   {.anchor = {0, 1}, .anchorMax = Vector2{1, 1}, .pivot = {0.5f, 1}, .size = {0, 120}});
    engine::Image* light = kit::AddPicture(band, {.raycastTarget = false});
    GameObject* pattern = kit::Child(band->transform(), "Wallpaper", kit::kFill);
    engine::Image* dark = kit::AddPicture(pattern, {.raycastTarget = false});
    auto* colors = band->AddComponent<ColorTest>();
    colors->foreground = dark;
    colors->background = light;
    colors->bgIndex = 0;
    colors->palleteIndex = 1;
}

// [SECTION] The scene ------------------------------------------------------------------------------------

void BuildMemoryScene() {
    kit::MakeMainCamera(kSky);
    BuildCatalogue();
    GameObject* sky = GameObject::Create("Sky");
    BuildSky(sky);
    BuildCharacter(sky);

    GameObject* backdrop = kit::MakeCanvas({.name = "Backdrop", .sortingOrder = 0});
    BuildHeader(backdrop->transform());
    BuildHills(backdrop->transform());

    GameObject* go = GameObject::Create("GameMemory");
    go->transform()->SetPosition({0, 0.1f, 0});
    auto* list = go->AddComponent<AssetBundleAssetList>();
    list->allDataProperties = kit::ItemProperties(kit::LoadItems());
    auto* assets = go->AddComponent<MemoryGame::MemoryAssets>();
    assets->assetBundleNames = {kItemsFolder};
    assets->allDataList = list;

    GameObject* canvas = kit::MakeCanvas({.sortingOrder = 10});
    const kit::GameFurniture furniture = kit::BuildGameFurniture({
        .game = go,
        .canvas = canvas,
        .sceneName = "GameMemory",
        .coins = {.rect = {.anchor = {1, 1}, .size = {200, 70}, .position = {-240, -70}}, .ink = kInk},
        .praise = {.look = {.sprite = "Memory/praise",
                            .missing = Color{1.0f, 0.85f, 0.2f, 1},
                            .raycastTarget = false,
                            .preserveAspect = true}},
        .effect =
            {.startSpeed = 2.5f, .color = {1.0f, 0.8f, 0.3f, 1}, .shapeRadius = 2.0f, .sortingOrder = 6},
    });
    const kit::BackButtonDef back;
    GameObject* backButton = kit::Child(canvas, "BackButton", back.rect);
    auto* button = kit::AddButton(backButton, {.look = back.look});

    GameObject* tile = engine::Templates::Get(kTileTemplate);
    FitFaces(tile, list->allDataProperties);
    auto* game = go->AddComponent<GameMemory>();
    game->tile = tile ? tile->GetComponent<MemoryTile>() : nullptr;
    game->maze_size = {0.64f, 0.6f};
    game->backButton = button;
    game->appreciationImage = furniture.praise;
    game->appreciationPS = furniture.effect;

    game->next = kit::AddNextButton(canvas, go);  // shown when a round is dealt
}

}  // namespace

void RegisterMemoryScene() {
    engine::Templates::Register(kTileTemplate, &BuildTileTemplate);
    engine::SceneManager::RegisterScene("GameMemory", &BuildMemoryScene);
}

}  // namespace content

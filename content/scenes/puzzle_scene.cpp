// The shape puzzle "GamePuzzle": a board in the middle where the picture's outline sits, six spawn points
// in two columns beside it where the pieces wait, the coin count and the next button on top. Nothing of
// the round lies in the bottom 60 pixels, where a banner may show.
//
// The puzzle templates "Puzzle/<name>" are built from the pictures picgen cuts into pieces: the layout
// "Puzzle/<name>/pieces" gives each piece's box in the picture, "Puzzle/<name>/<piece>" its picture, and
// "Sounds/puzzle_<name>" is the picture's spoken name.
#include <algorithm>
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "content/content.h"
#include "content/kit/coloring_page.h"
#include "content/kit/game_furniture.h"
#include "content/kit/kit.h"
#include "content/kit/piece_layout.h"
#include "engine/audio/audio.h"
#include "engine/debug/debug.h"
#include "engine/physics/physics.h"
#include "engine/render/render.h"
#include "engine/scene/scene.h"
#include "engine/storage/storage.h"
#include "engine/ui/ui.h"
#include "games/puzzle/answer_script.h"
#include "games/puzzle/audio_clip_holder.h"
#include "games/puzzle/puzzle_assets.h"
#include "games/puzzle/puzzle_manager.h"

namespace content {
namespace {

using engine::Color;
using engine::GameObject;
using engine::Vector2;
using engine::Vector3;

constexpr const char* kPuzzleFolder = "Puzzle";
/// The templates the scene deals from.
const std::array<const char*, 5> kPuzzles{"house", "rocket", "boat", "flower", "snowman"};

/// Pixels of a piece's picture per scene unit.
constexpr float kPixelsPerUnit = 100;
/// What the outline shows at each place: the piece's shape, dark and see-through.
const Color kPlaceTint{0.12f, 0.18f, 0.32f, 0.35f};

// World layout (the camera shows 10 units high, 17.8 wide at 16:9 and 13.3 at 4:3; the bottom 0.83
// units are the banner's).
constexpr Vector3 kPictureAt{0, -0.2f, 0};
constexpr Vector2 kBoardSize{6.4f, 5.6f};
/// The spawn columns' distance from the middle where the screen is wide enough...
constexpr float kSpawnX = 5.7f;
/// ...else this far in from the screen's edge: half the widest piece (the house's roof) and a margin.
constexpr float kSpawnEdgeInset = 2.05f;
constexpr std::array<float, 3> kSpawnRows{2.15f, -0.3f, -2.75f};

const Color kSky{0.80f, 0.92f, 0.98f, 1};
using kit::kInk;

// [SECTION] Templates ------------------------------------------------------------------------------------

/// A root with the picture's name clip and one child per piece at its place; null (logged) when the
/// layout or a piece's picture is missing or damaged (the game then tries its first listed template).
GameObject* BuildPuzzleTemplate(const std::string& name) {
    const std::string folder = std::string(kPuzzleFolder) + "/" + name;
    const auto layout = engine::Resources::Load<engine::TextAsset>(folder + "/pieces");
    int width = 0, height = 0;
    std::string error = "no layout";
    const std::vector<kit::PieceBox> boxes =
        layout ? kit::ParseLayout(layout->text, width, height, error) : std::vector<kit::PieceBox>{};
    std::vector<engine::SpritePtr> sprites;
    for (const kit::PieceBox& box : boxes) {
        sprites.push_back(engine::Resources::Load<engine::Sprite>(folder + "/" + box.name));
        if (!sprites.back()) error = "no picture of the piece " + box.name;
    }
    if (boxes.empty() || sprites.size() != boxes.size() ||
        std::find(sprites.begin(), sprites.end(), nullptr) != sprites.end()) {
        engine::Debug::LogError("Error::PuzzleTemplate::" + name + ":: " + error + " in " + folder);
        return nullptr;
    }

    GameObject* root = GameObject::Create(name);
    auto* holder = root->AddComponent<PuzzleGame::AudioClipHolder>();
    holder->audioClip = engine::Resources::Load<engine::AudioClip>("Sounds/puzzle_" + name);
    for (size_t i = 0; i < boxes.size(); ++i) {
        const kit::PieceBox& box = boxes[i];
        GameObject* piece = GameObject::Create(box.name);
        piece->transform()->SetParent(root->transform(), false);
        const float cx = static_cast<float>(box.x) + static_cast<float>(box.width) / 2;
        const float cy = static_cast<float>(box.y) + static_cast<float>(box.height) / 2;
        piece->transform()->SetLocalPosition({(cx - static_cast<float>(width) / 2) / kPixelsPerUnit,
                                              (static_cast<float>(height) / 2 - cy) / kPixelsPerUnit, 0});
        auto* sprite = piece->AddComponent<engine::SpriteRenderer>();
        sprite->sprite = sprites[i];
        sprite->color = kPlaceTint;
        piece->AddComponent<engine::BoxCollider2D>();  // takes the sprite's size when the copy wakes
        piece->AddComponent<PuzzleGame::AnswerScript>();
    }
    return root;
}

// [SECTION] The scene ------------------------------------------------------------------------------------

void BuildPuzzleScene() {
    const engine::Camera* camera = kit::MakeMainCamera(kSky);
    const float spawnX = std::min(kSpawnX, camera->VisibleWorldRect().xMax() - kSpawnEdgeInset);

    GameObject* board = GameObject::Create("Board");
    board->transform()->SetPosition(kPictureAt);
    // "UI/white" is a 4-pixel square at 100 pixels a unit: 25 times its size is one unit.
    board->transform()->SetLocalScale({kBoardSize.x * 25, kBoardSize.y * 25, 1});
    auto* boardSprite = board->AddComponent<engine::SpriteRenderer>();
    boardSprite->sprite = engine::Resources::Load<engine::Sprite>("UI/white");
    boardSprite->color = Color{1, 1, 1, 0.55f};
    boardSprite->sortingOrder = -1;

    GameObject* puzzle = GameObject::Create("Puzzle");
    GameObject* pictureSpawn = GameObject::Create("PictureSpawn");
    pictureSpawn->transform()->SetPosition(kPictureAt);
    GameObject* spawns = GameObject::Create("SpawnPoints");

    GameObject* go = GameObject::Create("PuzzleManager");
    auto* assets = go->AddComponent<PuzzleGame::PuzzleAssets>();
    assets->assetBundleNames = {kPuzzleFolder};
    for (const char* name : kPuzzles) assets->prefabNames.emplace_back(name);
    GameObject* canvas = kit::MakeCanvas({.sortingOrder = 10});
    const kit::GameFurniture furniture = kit::BuildGameFurniture({
        .game = go,
        .canvas = canvas,
        .sceneName = "GamePuzzle",
        .coins = {.rect = {.anchor = {1, 1}, .size = {200, 70}, .position = {-240, -70}}, .ink = kInk},
        .praise = {.look = {.sprite = "Puzzle/praise",
                            .missing = Color{1.0f, 0.85f, 0.2f, 1},
                            .raycastTarget = false,
                            .preserveAspect = true}},
        .effect = {.startSpeed = 2.0f,
                   .color = {1.0f, 0.75f, 0.2f, 1},
                   .burstCount = 0,
                   .shapeRadius = 2.5f,
                   .endSizeMultiplier = 1.0f,
                   .sortingOrder = 5},
    });
    kit::AddSparkle(go);
    auto* game = go->AddComponent<PuzzleGame::PuzzleManager>();
    game->parentTransform = puzzle->transform();
    game->MainSpriteSpawn = pictureSpawn->transform();
    // Left and right in turn, top row first.
    for (size_t i = 0; i < kSpawnRows.size() * 2; ++i) {
        GameObject* point = GameObject::Create("SpawnPoint" + std::to_string(i));
        point->transform()->SetParent(spawns->transform(), false);
        point->transform()->SetPosition({i % 2 == 0 ? -spawnX : spawnX, kSpawnRows[i / 2], 0});
        game->spawnPoints.emplace_back(point->transform());
    }
    game->puzzleSpreadSound = engine::Resources::Load<engine::AudioClip>("Sounds/puzzle_spread");
    game->appreciationParticleSystem = furniture.effect;
    game->appreciationImage = furniture.praise;

    game->next = kit::AddNextButton(canvas, go);  // shown when a round is dealt
}

}  // namespace

void RegisterPuzzleScene() {
    for (const char* name : kPuzzles) {
        const std::string id = name;
        engine::Templates::Register(std::string(kPuzzleFolder) + "/" + id,
                                    [id] { return BuildPuzzleTemplate(id); });
    }
    engine::SceneManager::RegisterScene("GamePuzzle", &BuildPuzzleScene);
}

}  // namespace content

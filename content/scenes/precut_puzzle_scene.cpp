// The pre-cut picture puzzle "PuzzleActivity": the gallery (a grid of the pictures) and the puzzle panel
// (the board in the middle, the picture layer over it, twelve scatter positions in two columns each side,
// the preview above the board, the back button, praise). Layouts of 4, 6 and 9 pieces are plain grids
// cut over the board; each piece is named by its row and column, so a name occurs once in a layout.
#include <array>
#include <string>
#include <vector>

#include "activities/precut_puzzle/puzzle_activity_manager.h"
#include "content/content.h"
#include "content/kit/game_furniture.h"
#include "content/kit/kit.h"
#include "content/templates/win_templates.h"
#include "engine/audio/audio.h"
#include "engine/debug/debug.h"
#include "engine/render/render.h"
#include "engine/scene/scene.h"
#include "engine/storage/storage.h"
#include "engine/ui/ui.h"
#include "framework/audio/audio_controller.h"
#include "framework/panels/ui_panel.h"
#include "framework/panels/ui_scrollable.h"
#include "framework/startup/user_input.h"

namespace content {
namespace {

using engine::Color;
using engine::GameObject;
using engine::Vector2;

constexpr const char* kScene = "PuzzleActivity";
constexpr const char* kFolder = "PrecutPuzzle";
constexpr int kPictureCount = 8;

// Canvas units of the 1280 x 720 reference, from the centre.
constexpr float kBoardSize = 420;
constexpr Vector2 kBoardAt{0, -15};
/// Between neighbouring pieces, so the cuts show.
constexpr float kGap = 4;
constexpr std::array<float, 2> kScatterX{345, 530};
constexpr std::array<float, 3> kScatterY{185, -15, -215};
constexpr Vector2 kCellSize{230, 230};

const Color kBackground{0.99f, 0.95f, 0.85f, 1};
const Color kInk{0.27f, 0.2f, 0.45f, 1};
const Color kBoardColor{0.36f, 0.29f, 0.52f, 1};
const Color kPlaceColor{1, 1, 1, 0.55f};

/// A layout: `columns` x `rows` pieces over the board, each named "Piece_<row>_<column>".
GameObject* BuildLayout(int columns, int rows) {
    GameObject* root =
        kit::Root("Layout" + std::to_string(columns * rows), {.size = {kBoardSize, kBoardSize}});
    const float w = kBoardSize / static_cast<float>(columns);
    const float h = kBoardSize / static_cast<float>(rows);
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < columns; ++c) {
            const Vector2 at{-kBoardSize / 2 + w * (static_cast<float>(c) + 0.5f),
                             kBoardSize / 2 - h * (static_cast<float>(r) + 0.5f)};
            GameObject* piece = kit::Child(root, "Piece_" + std::to_string(r) + "_" + std::to_string(c),
                                           {.size = {w - kGap, h - kGap}, .position = at});
            kit::AddPicture(piece, {.sprite = "UI/white", .color = kPlaceColor});
        }
    }
    root->SetActive(false);
    return root;
}

/// A clip of the sound set under the name the activity plays it by; none (logged) when missing.
engine::AudioClipPtr NamedClip(const std::string& path, const std::string& name) {
    const engine::AudioClipPtr clip = engine::Resources::Load<engine::AudioClip>(path);
    if (!clip) return nullptr;
    auto copy = std::make_shared<engine::AudioClip>(*clip);
    copy->SetName(name);
    return copy;
}

UIPanel* AddPanel(GameObject* go) {
    auto* panel = go->AddComponent<UIPanel>();
    panel->isActiveOnStart = false;
    panel->DisableObjectOnActivation = true;
    return panel;
}

GameObject* BuildGalleryCell() {
    GameObject* cell = kit::Root("GalleryCell", {.size = kCellSize});
    kit::AddButton(cell, {.look = {.color = Color{1, 1, 1, 1}}});
    GameObject* picture = kit::Child(cell, "Picture", {.size = kCellSize - Vector2{16, 16}});
    picture->AddComponent<engine::RawImage>()->raycastTarget = false;
    // Hidden by the gallery: a mark a cell may carry.
    GameObject* badge =
        kit::Child(cell, "Badge", {.anchor = {1, 1}, .size = {40, 40}, .position = {-24, -24}});
    kit::AddPicture(badge, {.color = Color{0.9f, 0.22f, 0.21f, 1}, .raycastTarget = false});
    cell->SetActive(false);
    return cell;
}

void BuildGallery(GameObject* canvas, PuzzleActivityManager* m) {
    GameObject* gallery = kit::Child(canvas, "PuzzleGallery", kit::kFill);
    m->PuzzleGallery = AddPanel(gallery);
    GameObject* title = kit::Child(gallery, "Title", {.size = {900, 90}, .position = {0, 290}});
    kit::AddText(title, {.text = "Pick a picture!", .fontSize = 56, .color = kInk});

    GameObject* grid = kit::Child(gallery, "Grid", {.size = {1060, 520}, .position = {0, -40}});
    kit::AddPicture(grid, {.color = Color{1, 1, 1, 0}});  // catches drags between the cells
    grid->AddComponent<engine::Mask>()->showMaskGraphic = false;
    GameObject* content =
        kit::Child(grid, "Content",
                   {.anchor = {0, 1}, .anchorMax = Vector2{1, 1}, .pivot = {0.5f, 1}, .size = {0, 520}});
    auto* layout = content->AddComponent<engine::GridLayoutGroup>();
    layout->cellSize = kCellSize;
    layout->spacing = {30, 30};
    layout->constraint = engine::GridLayoutGroup::Constraint::FixedColumnCount;
    layout->constraintCount = 4;
    layout->childAlignment = engine::TextAnchor::UpperCenter;
    auto* scroll = grid->AddComponent<engine::ScrollRect>();
    scroll->content = kit::RectOf(content);
    scroll->horizontal = false;
    scroll->vertical = true;
    m->PuzzlesContainer = grid->AddComponent<UIScrollableGridPuzzle>();
    m->galleryCell = BuildGalleryCell();
}

void BuildPuzzlePanel(GameObject* canvas, PuzzleActivityManager* m) {
    GameObject* panel = kit::Child(canvas, "PuzzleActivity", kit::kFill);
    m->PuzzleActivity = AddPanel(panel);

    GameObject* board = kit::Child(panel, "Board", {.size = {kBoardSize, kBoardSize}, .position = kBoardAt});
    kit::AddPicture(board, {.color = kBoardColor, .raycastTarget = false});
    m->PuzzleActivityContainer = board;

    // The picture layer: a template the pieces' cuts are copied from, so it never shows itself.
    GameObject* layer =
        kit::Child(panel, "PictureLayer", {.size = {kBoardSize, kBoardSize}, .position = kBoardAt});
    layer->AddComponent<engine::RawImage>()->raycastTarget = false;
    layer->SetActive(false);
    m->PuzzlePieceImageContainer = kit::RectOf(layer);

    GameObject* positions = kit::Child(panel, "ScatterPositions", kit::kFill);
    int n = 0;
    for (float y : kScatterY)
        for (float side : {-1.0f, 1.0f})
            for (float x : kScatterX)
                kit::Child(positions, "Position" + std::to_string(n++),
                           {.size = {10, 10}, .position = {side * x, y}});
    m->RandomPositionContainer = positions;
    m->ScatteredObjectContainer = kit::Child(panel, "ScatteredPieces", kit::kFill);

    // Above the board, clear of the scatter columns.
    GameObject* frame =
        kit::Child(panel, "PreviewFrame", {.anchor = {0.5f, 1}, .size = {140, 140}, .position = {0, -82}});
    kit::AddPicture(frame, {.color = Color{1, 1, 1, 1}, .raycastTarget = false});
    GameObject* preview = kit::Child(frame, "Preview", {.size = {126, 126}});
    auto* raw = preview->AddComponent<engine::RawImage>();
    raw->raycastTarget = false;
    raw->color = Color{1, 1, 1, 0};
    m->PreviewImage = raw;

    // Over the loose pieces, so a piece left at the corner never hides it.
    GameObject* back =
        kit::Child(panel, "BackButton", {.anchor = {0, 1}, .size = {100, 100}, .position = {70, -70}});
    m->activityBackButton =
        kit::AddButton(back, {.look = {.sprite = "UI/nav_back", .missing = Color{0.98f, 0.75f, 0.18f, 1}}});

    GameObject* praise = kit::Child(canvas, "Appreciation", {.size = {360, 360}, .position = {0, 20}});
    m->appreciationImage = kit::AddPicture(praise, {.sprite = "Puzzle/praise",
                                                    .missing = Color{1, 0.84f, 0.31f, 1},
                                                    .raycastTarget = false,
                                                    .preserveAspect = true});
    praise->transform()->SetLocalScale({0, 0, 1});
    m->appreciationParticleSystem = kit::MakeEffect({});

    auto* escape = GameObject::Create("EscapeListener")->AddComponent<EscapeListener>();
    escape->activitysc = panel;
    escape->menusc = m->PuzzleGallery.Get()->gameObject();
}

void BuildPrecutPuzzle() {
    kit::MakeMainCamera(kBackground);
    GameObject* go = GameObject::Create("PuzzleActivityManager");
    go->SetActive(false);  // wakes once its references are set
    auto* m = go->AddComponent<PuzzleActivityManager>();
    for (int i = 1; i <= kPictureCount; ++i) {
        const std::string path = std::string(kFolder) + "/picture_" + std::to_string(i);
        if (auto texture = engine::Resources::Load<engine::Texture2D>(path))
            m->PuzzleImages.push_back(texture);
        else
            engine::Debug::LogError("Error::PuzzleActivity:: no picture " + path);
    }
    for (auto [columns, rows] : {std::pair{2, 2}, std::pair{3, 2}, std::pair{3, 3}})
        m->PuzzlePieceCollection.emplace_back(BuildLayout(columns, rows));

    go->AddComponent<engine::AudioSource>()->playOnAwake = false;
    auto* audio = go->AddComponent<AudioController>();
    for (auto [path, name] :
         {std::pair{"Sounds/correct_answer", "correct"}, std::pair{"Sounds/wrong1", "incorrect"},
          std::pair{"Sounds/you_did_it", "OnActivityComplete"}})
        if (auto clip = NamedClip(path, name)) audio->audioClips.push_back(clip);
    m->AudController = audio;

    GameObject* canvas = kit::MakeCanvas({.name = "PuzzleCanvas"});
    BuildGallery(canvas, m);
    BuildPuzzlePanel(canvas, m);
    AddWinPopup(go);
    go->SetActive(true);
}

}  // namespace

void RegisterPrecutPuzzleScene() {
    engine::SceneManager::RegisterScene(kScene, BuildPrecutPuzzle);
}

}  // namespace content

// Join-the-dots "ActivityJoinDots": one dot picture in the middle on a paper board, the arrows for the
// previous and the next puzzle at the sides, the guiding hand, the coin count on top.
//
// The pictures live on a camera canvas that keeps 720 canvas units to the screen's height (72 to a world
// unit), so the world segments drawn between the dots meet them at every screen shape: the dot container
// sits at the world origin, and each dot's face is lifted 18 units (a quarter of a world unit) above its
// position, as the segments are. The picture "JoinDots/<name>" is lifted the same, so a dot at (x, y)
// lies on its pixel (250 + x, 250 - y).
#include <memory>
#include <string>
#include <vector>

#include "content/content.h"
#include "content/kit/game_furniture.h"
#include "content/kit/kit.h"
#include "engine/audio/audio.h"
#include "engine/render/render.h"
#include "engine/scene/scene.h"
#include "engine/storage/storage.h"
#include "engine/ui/ui.h"
#include "games/game_assets.h"
#include "games/joindots/dot.h"
#include "games/joindots/draw_line.h"
#include "games/joindots/join_dots_activity_manager.h"
#include "games/joindots/join_dots_navigation.h"
#include "games/joindots/making_lines.h"
#include "games/joindots/puzzle_object.h"

namespace content {
namespace {

using engine::Color;
using engine::GameObject;
using engine::Vector2;

constexpr const char* kScene = "ActivityJoinDots";
constexpr const char* kFolder = "JoinDots";
constexpr const char* kPictureTemplate = "JoinDots/Picture";
constexpr const char* kDotTemplate = "JoinDots/Dot";

/// The pictures of "JoinDots"; each speaks "Sounds/dots_<name>".
const std::vector<const char*>& PictureNames() {
    static const std::vector<const char*> names{"star", "house",  "fish", "tree", "heart",
                                                "boat", "rocket", "cat",  "sun"};
    return names;
}

constexpr float kPictureSize = 500;
constexpr float kDotSize = 56;
/// A quarter of a world unit at 72 canvas units a unit.
constexpr float kLift = 18;
constexpr int kDotSounds = 10;

const Color kBackground{0.78f, 0.9f, 0.97f, 1};
const Color kPaper{1.0f, 0.99f, 0.94f, 1};
const Color kInk{0.23f, 0.21f, 0.32f, 1};
const Color kTrail{0.2f, 0.45f, 0.9f, 0.55f};
const Color kArrow{0.98f, 0.75f, 0.18f, 1};

engine::SpritePtr Picture(const std::string& name) {
    return engine::Resources::Load<engine::Sprite>(std::string(kFolder) + "/" + name);
}

// [SECTION] Templates ------------------------------------------------------------------------------------

GameObject* BuildDotTemplate() {
    // The pivot sits kLift below the face's centre: the dot's position is where the segments start from.
    GameObject* root =
        kit::Root("Dot", {.pivot = {0.5f, 0.5f - kLift / kDotSize}, .size = {kDotSize, kDotSize}});
    GameObject* face = kit::Child(root, "Image", kit::kFill);
    engine::Image* image = kit::AddPicture(
        face,
        {.sprite = std::string(kFolder) + "/dot_idle", .missing = Color::white(), .preserveAspect = true});
    engine::Text* key =
        kit::AddText(kit::Child(face, "Key", kit::kFill), {.text = "*", .fontSize = 26, .color = kInk});
    auto* dot = root->AddComponent<Dot>();
    dot->Image = image;
    dot->Key = key;
    dot->Texture_Idle = Picture("dot_idle");
    dot->Texture_Next = Picture("dot_next");
    dot->Texture_Current = dot->Texture_Next;
    return root;
}

GameObject* BuildPictureTemplate() {
    GameObject* root = kit::Root("Picture", {.size = {kPictureSize, kPictureSize}});
    root->AddComponent<engine::CanvasGroup>();

    GameObject* reveal =
        kit::Child(root, "RevealImage", {.size = {kPictureSize, kPictureSize}, .position = {0, kLift}});
    engine::Image* revealImage = kit::AddPicture(reveal, {.raycastTarget = false, .preserveAspect = true});

    GameObject* drawing = kit::Child(root, "Drawing", kit::kFill);
    auto* drawingGroup = drawing->AddComponent<engine::CanvasGroup>();
    // The trail lies beneath the dots; its rect takes the canvas's size when it starts.
    GameObject* trail = kit::Child(drawing, "Trail", {.size = {1280, 720}});
    auto* polyline = trail->AddComponent<engine::UIPolyline>();
    polyline->color = kTrail;
    polyline->raycastTarget = false;
    auto* drawLine = trail->AddComponent<DrawLine>();
    drawLine->Thickness = 12;
    GameObject* container = kit::Child(drawing, "DotContainer", {.size = {kPictureSize, kPictureSize}});

    auto* puzzle = root->AddComponent<PuzzleObject>();
    puzzle->DotPrefab = engine::Templates::Get(kDotTemplate);
    puzzle->DotContainer = container->transform();
    puzzle->LineContainer = drawing->transform();
    puzzle->RevealImage = revealImage;
    puzzle->DrawingCanvasGroup = drawingGroup;
    drawLine->Puzzle = puzzle;

    auto* lines = root->AddComponent<MakingLines>();
    lines->Puzzle = puzzle;
    lines->mat = std::make_shared<engine::Material>();
    lines->mat->name = "Segments";
    for (int i = 1; i <= 3; ++i)
        if (engine::SpritePtr s = Picture("segment_" + std::to_string(i)))
            lines->matTexture.push_back(s->texture);
    return root;
}

// [SECTION] The scene ------------------------------------------------------------------------------------

GameObject* Arrow(GameObject* canvas, const char* name, Vector2 anchor, Vector2 position, const char* picture,
                  const char* label) {
    GameObject* go = kit::Child(canvas, name, {.anchor = anchor, .size = {110, 110}, .position = position});
    kit::AddButton(
        go,
        {.look = {.sprite = std::string(kFolder) + "/" + picture, .missing = kArrow, .preserveAspect = true},
         .label = kit::LabelDef{.text = label, .fontSize = 64, .color = kInk},
         .labelOnlyWithoutPicture = true});
    return go;
}

void BuildJoinDotsScene() {
    engine::Camera* camera = kit::MakeMainCamera(kBackground);

    // A world sprite, so that the world segments show on it. "UI/white" is 4 pixels at 100 a unit.
    GameObject* board = GameObject::Create("Board");
    board->transform()->SetPosition({0, kLift / 72, 0});
    const float boardUnits = (kPictureSize + 80) / 72;
    board->transform()->SetLocalScale({boardUnits * 25, boardUnits * 25, 1});
    auto* boardSprite = board->AddComponent<engine::SpriteRenderer>();
    boardSprite->sprite = engine::Resources::Load<engine::Sprite>("UI/white");
    boardSprite->color = kPaper;
    boardSprite->sortingOrder = -1;

    GameObject* go = GameObject::Create("JoinDotsActivityManager");
    auto* assets = go->AddComponent<GameAssets>();
    assets->assetBundleNames = {kFolder, "Sounds"};
    auto* list = go->AddComponent<AssetBundleAssetList>();
    for (const char* name : PictureNames())
        list->JoinDotsallDataProperties.push_back({name, std::string("dots_") + name, name});
    go->AddComponent<engine::AudioSource>();

    GameObject* ui = kit::MakeCanvas({.sortingOrder = 10});
    const kit::GameFurniture furniture = kit::BuildGameFurniture({
        .game = go,
        .canvas = ui,
        .sceneName = kScene,
        .coins = {.rect = {.anchor = {1, 1}, .size = {200, 70}, .position = {-130, -60}}, .ink = kInk},
        .praise = {.look = {.sprite = "Puzzle/praise",
                            .missing = Color{1.0f, 0.85f, 0.2f, 1},
                            .raycastTarget = false,
                            .preserveAspect = true}},
        .effect = {.color = {1.0f, 0.75f, 0.2f, 1}, .burstCount = 0, .shapeRadius = 2.5f, .sortingOrder = 5},
    });

    GameObject* canvas = kit::MakeCanvas({.name = "PuzzleCanvas", .sortingOrder = 5, .camera = camera});
    auto* scaler = canvas->GetComponent<engine::CanvasScaler>();
    scaler->screenMatchMode = engine::CanvasScaler::ScreenMatchMode::MatchWidthOrHeight;
    scaler->matchWidthOrHeight = 1;

    GameObject* holder = kit::Child(canvas, "PuzzleHolder", kit::kFill);
    auto* scroll = holder->AddComponent<engine::ScrollRect>();
    // It only carries the drags that let the dots know a finger is dragging; the picture stays put.
    scroll->horizontal = false;
    scroll->vertical = false;
    scroll->inertia = false;
    GameObject* content = kit::Child(holder, "Content", {.size = {kPictureSize, kPictureSize}});
    scroll->content = kit::RectOf(content);

    GameObject* hand = kit::Child(canvas, "Hand", {.pivot = {0.42f, 0.95f}, .size = {110, 110}});
    engine::Image* handImage = kit::AddPicture(
        hand, {.sprite = std::string(kFolder) + "/hand", .raycastTarget = false, .preserveAspect = true});

    GameObject* prev = Arrow(canvas, "PrevButton", {0, 0.5f}, {95, 0}, "arrow_prev", "<");
    GameObject* next = Arrow(canvas, "NextButton", {1, 0.5f}, {-95, 0}, "arrow_next", ">");

    auto* nav = GameObject::Create("PuzzleNavigation")->AddComponent<JoinDotsNavigation>();
    nav->NextButton = next->GetComponent<engine::Button>();
    nav->PrevButton = prev->GetComponent<engine::Button>();
    nav->PuzzleHolder = scroll;
    nav->PuzzlePrefab = engine::Templates::Get(kPictureTemplate);
    nav->HandImage = handImage;
    nav->DefaultHandSprite = Picture("hand");
    nav->AltHandSprite = Picture("hand_press");
    nav->assetList = list;

    auto* game = go->AddComponent<JoinDotsActivityManager>();
    game->PuzzleNavigation = nav;
    for (int i = 1; i <= kDotSounds; ++i)
        game->dotsAudioClip.push_back(
            engine::Resources::Load<engine::AudioClip>("Sounds/dot_" + std::to_string(i)));
    game->appreciationParticleSystem = furniture.effect;
    game->appreciationImage = furniture.praise;
    game->next = next;
}

}  // namespace

void RegisterJoinDotsScene() {
    engine::Templates::Register(kDotTemplate, &BuildDotTemplate);
    engine::Templates::Register(kPictureTemplate, &BuildPictureTemplate);
    engine::SceneManager::RegisterScene(kScene, &BuildJoinDotsScene);
}

}  // namespace content

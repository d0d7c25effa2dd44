// The tracing scene "Game": the letter on its paper in the middle (a world-space canvas, so that the
// strokes' colliders and fills share the world's units), six pencils down the right, the navigation
// panel (previous, speak, reset, next) at the bottom, the back button, the praise, the win popup and the
// reward, and the reset confirmation dialog.
#include <string>
#include <tuple>

#include "activities/tracing/game_input.h"
#include "activities/tracing/game_manager.h"
#include "activities/tracing/pencil.h"
#include "activities/tracing/ui_events.h"
#include "content/content.h"
#include "content/kit/burst.h"
#include "content/kit/game_furniture.h"
#include "content/kit/kit.h"
#include "content/templates/reward_templates.h"
#include "content/templates/win_templates.h"
#include "engine/anim/anim.h"
#include "engine/audio/audio.h"
#include "engine/render/render.h"
#include "engine/scene/scene.h"
#include "engine/storage/storage.h"
#include "engine/ui/ui.h"
#include "games/game_assets.h"

namespace content {
namespace {

using engine::Color;
using engine::GameObject;
using engine::Vector2;
using namespace Tessel::Tracing;

const Color kSky{0.86f, 0.95f, 0.93f, 1};
const Color kInk{0.1f, 0.45f, 0.4f, 1};
// The order here is the order on screen, top to bottom, and the first colour is the one the game
// starts with. The pencil loop counts to six by itself, so a change in length must reach it too.
const Color kPencils[6] = {{0.91f, 0.26f, 0.28f, 1}, {0.98f, 0.6f, 0.1f, 1}, {0.98f, 0.82f, 0.1f, 1},
                           {0.3f, 0.75f, 0.3f, 1},   {0.2f, 0.5f, 0.9f, 1},  {0.6f, 0.35f, 0.8f, 1}};
/// The letter's paper, world units.
constexpr Vector2 kPaper{8.6f, 8.2f};
constexpr float kLetterY = 0.3f;
/// The letters' size on the paper.
constexpr float kLetterScale = 1.3f;

// One controller is built on the first call and shared by all six pencils. Its clips write only x
// and read y back from the object, so each pencil keeps its own row.
std::shared_ptr<engine::AnimatorController> PencilController() {
    static std::shared_ptr<engine::AnimatorController> controller = [] {
        auto c = std::make_shared<engine::AnimatorController>();
        c->AddBool("RunScale");
        c->AddEmptyState("Idle");
        auto chosen = std::make_shared<engine::AnimationClip>();
        chosen->name = "Chosen";
        chosen->length = 0.2f;
        // Over 0.2 seconds the value runs from 0 to -24, so a pencil resting at -85 slides left to
        // -109; halfway through it is at -97. The -85 repeats the x that the scene builder gives
        // each pencil, so the two must change together.
        chosen->SetCurve("", "x", engine::AnimationCurve::Linear(0, 0, 0.2f, -24),
                         [](GameObject* go, float v) {
                             if (auto* rt = go->GetComponent<engine::RectTransform>())
                                 rt->SetAnchoredPosition({-85 + v, rt->anchoredPosition().y});
                         });
        c->AddState("Chosen", chosen);
        auto idle = std::make_shared<engine::AnimationClip>();
        idle->name = "Back";
        // The curve is flat and its value goes unused: the setter puts the pencil straight back at
        // its resting x, so it snaps home instead of sliding.
        idle->SetCurve("", "x", engine::AnimationCurve::Linear(0, 0, 1, 0), [](GameObject* go, float) {
            if (auto* rt = go->GetComponent<engine::RectTransform>())
                rt->SetAnchoredPosition({-85, rt->anchoredPosition().y});
        });
        c->AddState("Back", idle);
        // Nothing leads back to Idle. Once a pencil has been picked, it moves between Chosen and
        // Back as RunScale is switched on and off.
        c->AddTransition("Idle", "Chosen", {{engine::AnimatorConditionMode::If, "RunScale"}});
        c->AddTransition("Back", "Chosen", {{engine::AnimatorConditionMode::If, "RunScale"}});
        c->AddTransition("Chosen", "Back", {{engine::AnimatorConditionMode::IfNot, "RunScale"}});
        return c;
    }();
    return controller;
}

GameObject* Button(engine::Transform* parent, const char* name, const kit::RectDef& rect,
                   const kit::ButtonDef& def) {
    GameObject* go = kit::Child(parent, name, rect);
    kit::AddButton(go, def);
    return go;
}

/// The dialog that asks before a letter is wiped; hidden until the reset button.
GameObject* BuildResetDialog(engine::Transform* canvas, GameObject* events) {
    GameObject* dialog = kit::Child(canvas, "ResetConfirmDialog", kit::kFill);
    kit::AddPicture(dialog, {.color = {0, 0, 0, 0.45f}});
    GameObject* box = kit::Child(dialog, "Box", {.size = {560, 300}});
    kit::AddPicture(box, {.sprite = "UI/panel_hd", .missing = Color::white()});
    GameObject* text = kit::Child(box, "Text", {.size = {500, 120}, .position = {0, 60}});
    kit::AddText(text, {.text = "Start this letter again?", .fontSize = 40, .color = kInk});
    // The handler is given as a string together with the object that receives it, so renaming a
    // handler means changing its string here as well.
    Button(box->transform(), "YesButton", {.size = {180, 90}, .position = {-120, -70}},
           {.look = {.color = {0.3f, 0.75f, 0.3f, 1}},
            .label = kit::LabelDef{.text = "Yes", .fontSize = 40},
            .target = events,
            .method = "ResetConfirmYes"});
    Button(box->transform(), "NoButton", {.size = {180, 90}, .position = {120, -70}},
           {.look = {.color = {0.91f, 0.26f, 0.28f, 1}},
            .label = kit::LabelDef{.text = "No", .fontSize = 40},
            .target = events,
            .method = "ResetConfirmNo"});
    dialog->SetActive(false);
    return dialog;
}

// Objects are made before the fields that point to them are filled: first the letter's canvas,
// then the screen canvas and the events object, then the manager, whose fields are set piece by
// piece as the buttons, pencils and praise appear.
void BuildTracingGameScene() {
    engine::Camera* camera = kit::MakeMainCamera(kSky);

    // The letter's world canvas: 100 canvas units a world unit.
    GameObject* world = engine::CreateUIObject("LetterCanvas", nullptr);
    auto* worldCanvas = world->AddComponent<engine::Canvas>();
    worldCanvas->renderMode = engine::RenderMode::WorldSpace;
    worldCanvas->worldCamera = camera;
    engine::RectTransform* worldRect = kit::RectOf(world);
    // 8.6 by 8.2 world units become 860 by 820 canvas units, and the 0.01 scale below brings them
    // back, so the two factors must stay each other's inverse. The z scale counts too: the start
    // colliders' depth offset of 50 canvas units ends as 0.5 world units.
    worldRect->SetSizeDelta({kPaper.x * 100, kPaper.y * 100});
    world->transform()->SetLocalScale({0.01f, 0.01f, 0.01f});
    world->transform()->SetPosition({0, kLetterY, 0});
    GameObject* paper = kit::Child(world, "Paper", kit::kFill);
    kit::AddPicture(paper, {.sprite = "Tracing/board", .missing = Color::white(), .raycastTarget = false});
    GameObject* shapeParent = kit::Child(world, "ShapeParent", {.size = {kPaper.x * 100, kPaper.y * 100}});
    // Only x and y grow, so a stroke 100 canvas units long shows as 130, while the depth offsets
    // inside the letter stay as they were laid out.
    shapeParent->transform()->SetLocalScale({kLetterScale, kLetterScale, 1});

    // The crayon under the finger, its tip at the pointer; on the letter's canvas so it draws over it.
    GameObject* hand = kit::Child(world, "Hand", {.pivot = {0.1f, 0.1f}, .size = {110, 110}});
    // Just the picture is switched off; the object stays active, so it can still be moved while
    // nothing shows.
    kit::AddPicture(hand, {.sprite = "Tracing/crayon", .raycastTarget = false, .preserveAspect = true})
        ->SetEnabled(false);
    GameObject* bright = kit::MakeBurst({.name = "BrightEffect",
                                         .color = {1, 0.9f, 0.4f, 1},
                                         .duration = 0.3f,
                                         .lifetime = 0.4f,
                                         .burst = 10,
                                         .speed = 1.5f,
                                         .size = 0.12f,
                                         .sortingOrder = 19},
                                        {})
                             ->gameObject();

    GameObject* canvas = kit::MakeCanvas({.sortingOrder = 10});
    engine::Transform* ui = canvas->transform();
    GameObject* events = GameObject::Create("UIEvents");
    auto* uiEvents = events->AddComponent<UIEvents>();

    GameObject* go = GameObject::Create("GameManager");
    go->AddComponent<GameAssets>()->assetBundleNames = {kRewardAssetFolder};
    AddWinPopup(go);
    AddGameReward(go);
    auto* game = go->AddComponent<GameManager>();
    game->shapeParent = shapeParent->transform();
    game->hand = hand->transform();
    game->brightEffect = bright->transform();
    game->completedSFX = engine::Resources::Load<engine::AudioClip>("Sounds/win");
    game->correctSFX = engine::Resources::Load<engine::AudioClip>("Sounds/correct_answer");
    game->wrongSFX = engine::Resources::Load<engine::AudioClip>("Sounds/wrong1");
    game->lockedSFX = engine::Resources::Load<engine::AudioClip>("Sounds/tracing_locked");

    GameObject* back = Button(ui, "BackButton", {.anchor = {0, 1}, .size = {100, 100}, .position = {70, -70}},
                              {.look = {.sprite = "UI/nav_back", .missing = Color{0.98f, 0.75f, 0.18f, 1}}});
    game->backButton = back->GetComponent<engine::Button>();

    GameObject* nav =
        kit::Child(ui, "NavPanel", {.anchor = {0, 0.5f}, .size = {110, 500}, .position = {70, -60}});
    // Each row holds the object's name, its handler, its height within the panel, a label and a
    // sprite. The heights are 120 apart and the buttons 100 tall, which leaves gaps of 20. A row
    // fills in either the label or the sprite and leaves the other empty.
    const std::tuple<const char*, const char*, float, const char*, const char*> navButtons[] = {
        {"NextButton", "NextClickEvent", 180, ">", ""},
        {"SpeakButton", "SpeechClickEvent", 60, "", "Tracing/speak"},
        {"ResetButton", "OpenResetDialog", -60, "", "Tracing/reset"},
        {"PreviousButton", "PreviousClickEvent", -180, "<", ""}};
    for (const auto& [name, method, x, text, sprite] : navButtons) {
        kit::ButtonDef def{
            .look = {.sprite = sprite, .color = Color::white(), .missing = Color{0.98f, 0.75f, 0.18f, 1}},
            .target = events,
            .method = method};
        // True only for the Next and Previous rows, as an empty label ends at its first character.
        // Their whole look is replaced, which drops the white tint and leaves a plain yellow
        // button behind the sign.
        if (*text) {
            def.look = {.color = {0.98f, 0.75f, 0.18f, 1}};
            def.label = kit::LabelDef{.text = text, .fontSize = 60};
        }
        Button(nav->transform(), name, {.size = {100, 100}, .position = {0, x}}, def);
    }
    game->navPanel = nav;

    GameObject* pencils =
        kit::Child(ui, "Pencils", {.anchor = {1, 0.5f}, .size = {170, 640}, .position = {-85, 0}});
    // Rows start at 250 and drop by 100, so the sixth pencil sits at 250 - 500 = -250 and the
    // column is centred on the panel.
    for (int i = 0; i < 6; ++i) {
        GameObject* p =
            kit::Child(pencils, "Pencil" + std::to_string(i + 1),
                       {.anchor = {1, 0.5f}, .size = {150, 54}, .position = {-85, 250 - i * 100.0f}});
        kit::AddButton(p,
                       {.look = {.sprite = "Tracing/pencil", .color = kPencils[i], .missing = kPencils[i]}});
        auto* pencil = p->AddComponent<Pencil>();
        pencil->value = kPencils[i];
        p->AddComponent<engine::Animator>()->runtimeAnimatorController = PencilController();
        if (i == 0) game->currentPencil = pencil;
    }

    GameObject* praise = kit::Child(ui, "Appreciation", {.size = {360, 360}, .position = {0, 20}});
    game->appreciationImage = kit::AddPicture(
        praise,
        {.sprite = "Math/appreciation", .missing = Color{1, 0.84f, 0.31f, 1}, .raycastTarget = false});
    // Zero width and height keep the praise out of sight while its object stays active; it shows
    // once something scales it up.
    praise->transform()->SetLocalScale({0, 0, 1});
    // The praise burst keeps its sparks' size to the end.
    game->appreciationParticleSystem = kit::MakeEffect({.endSizeMultiplier = 1.0f});

    // Built after the other pieces of this canvas, so the dialog lies over the buttons, the
    // pencils and the praise. The events object keeps the pointer because the dialog starts
    // inactive.
    uiEvents->resetDialog = BuildResetDialog(ui, events);
    // This is the same name the scene is registered under below; the two strings must change
    // together.
    GameObject::Create("GameInput")->AddComponent<Tessel::Tracing::GameInput>()->sceneName = "Game";
}

}  // namespace

void RegisterTracingGameScene() {
    engine::SceneManager::RegisterScene("Game", &BuildTracingGameScene);
}

}  // namespace content

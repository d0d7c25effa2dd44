// Scratch to reveal "ActivityScratch": the picture and its scratch surface in the middle (both 4:3, fitted
// in the card area), the arrows either side, reset at the bottom right, back at the top left, the sparkle
// that follows the finger, praise and the win popup. The card's camera stamps the mask and the progress
// camera (drawn after it) measures it; neither draws anything of the scene.
#include <string>

#include "activities/scratch/erase_progress.h"
#include "activities/scratch/scratch_card.h"
#include "activities/scratch/scratch_card_manager.h"
#include "activities/scratch/scratch_shaders.h"
#include "activities/scratch/scratching_activity_manager.h"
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
#include "framework/ambient/backgrounds.h"
#include "framework/ambient/rotation.h"
#include "framework/panels/ui_panel.h"

namespace content {
namespace {

using engine::Color;
using engine::GameObject;
using engine::Ref;
using engine::Vector2;

// BuildScratch registers the shaders, makes the two cameras, then the canvas with picture and
// card, and joins them through two managers. Both managers are created on inactive objects and
// switched on only after their references are set, the card's manager before the activity's. The
// world surfaces cannot be placed during the build, so BuildWorldSurfaces leaves a handler that
// runs once when the scene has loaded. The arrow and reset buttons reach the activity manager
// through a Ref that is checked at each click.
constexpr const char* kScene = "ActivityScratch";
constexpr const char* kFolder = "Scratch";
// Pictures are numbered from 1 to this count in their file names.
constexpr int kPictureCount = 8;
// Picture and card share this ratio, so they cover the same rectangle: in the 900 x 620 area the
// height is the limit, giving about 827 x 620.
constexpr float kCardAspect = 4.0f / 3.0f;

const Color kBackground{0.45f, 0.72f, 0.68f, 1};  // apart from the pictures' pale grounds

// The fitter is returned because the activity manager keeps the card's one as ScratchCardAspect.
engine::AspectRatioFitter* FitIn(GameObject* go) {
    auto* fitter = go->AddComponent<engine::AspectRatioFitter>();
    fitter->aspectMode = engine::AspectRatioFitter::AspectMode::FitInParent;
    fitter->aspectRatio = kCardAspect;
    return fitter;
}

engine::SpritePtr Sprite(const std::string& name) {
    return engine::Resources::Load<engine::Sprite>(std::string(kFolder) + "/" + name);
}

// The click is a plain function pointer, so callers can pass only lambdas without captures; the
// manager arrives as the argument instead.
engine::Button* AddRoundButton(GameObject* canvas, const char* name, const char* sprite, kit::RectDef rect,
                               Ref<ScratchingActivityManager> m, void (*click)(ScratchingActivityManager&)) {
    GameObject* go = kit::Child(canvas, name, rect);
    engine::Button* button = kit::AddButton(
        go, {.look = {.sprite = sprite, .missing = Color{1, 0.76f, 0.2f, 1}, .preserveAspect = true}});
    // The listener holds a Ref, not a raw pointer, and does nothing if the manager is gone when
    // the click comes.
    button->onClick.AddListener([m, click] {
        if (ScratchingActivityManager* a = m.Get()) click(*a);
    });
    return button;
}

// Hands both components back through its arguments. The card has to exist first, as the progress
// component is given a pointer to it.
void BuildCameras(ScratchCard*& card, EraseProgress*& progress) {
    GameObject* cardGo = GameObject::Create("ScratchCardCamera");
    auto* cardCam = cardGo->AddComponent<engine::Camera>();
    cardCam->clearColor = false;  // the mask keeps what was erased
    // An empty mask keeps the scene's objects out of this camera; the same holds for the progress
    // camera below.
    cardCam->cullingMask = 0;
    cardCam->depth = 1;
    auto* sound = cardGo->AddComponent<engine::AudioSource>();
    sound->playOnAwake = false;
    // The clip loops but does not start by itself, so the sound waits until it is played.
    sound->loop = true;
    sound->clip = engine::Resources::Load<engine::AudioClip>("Sounds/scratch_loop");
    card = cardGo->AddComponent<ScratchCard>();
    card->RenderTextureQuality = ScratchCard::Quality::Medium;

    GameObject* progressGo = GameObject::Create("ScratchProgressCamera");
    auto* progressCam = progressGo->AddComponent<engine::Camera>();
    progressCam->cullingMask = 0;
    progressCam->depth = 2;  // measures what the card's camera stamped this frame
    progress = progressGo->AddComponent<EraseProgress>();
    progress->Card = card;
}

// Lays a world surface over the card's place on screen as the canvas lays it out now.
void LayOver(engine::RectTransform& card, const engine::Camera& camera, engine::Transform& surface,
             Vector2 ownSize) {
    engine::Vector3 corners[4];  // bottom left, top left, top right, bottom right
    card.GetWorldCorners(corners);
    const engine::Canvas* canvas = engine::Canvas::FindRootCanvas(card.gameObject());
    // The event camera may be null, and is passed on as such to the conversion to screen points.
    const engine::Camera* eventCamera = canvas ? canvas->eventCamera() : nullptr;
    // Takes a canvas corner to the screen and from there into the world of the given camera, since
    // canvas and world surfaces need not share coordinates. Callers use x and y alone; the surface
    // is placed at z = 0.
    auto world = [&](engine::Vector3 p) {
        const Vector2 screen = engine::WorldToScreenPoint(eventCamera, p);
        return camera.ScreenToWorldPoint({screen.x, screen.y, 10});
    };
    // Two opposite corners are enough for an upright rectangle. With lo at (-4, -3.2) and hi at
    // (4, 2.8) the centre is (0, -0.2) and the size 8 x 6.
    const engine::Vector3 lo = world(corners[0]), hi = world(corners[2]);
    surface.SetPosition({(lo.x + hi.x) / 2, (lo.y + hi.y) / 2, 0});
    // The scale is the wanted size over the surface's size at scale 1: for 8 x 6, a 1 x 1 mesh
    // gets (8, 6) and a 4 x 3 sprite gets (2, 2). A zero size, as when there is no sprite, leaves
    // the scale alone and avoids a division by zero.
    if (ownSize.x > 0 && ownSize.y > 0)
        surface.SetLocalScale({(hi.x - lo.x) / ownSize.x, (hi.y - lo.y) / ownSize.y, 1});
}

// The surfaces of the two world render types; the card's manager switches on only the chosen type's.
// They are laid over the card once the scene is awake and its canvas laid out, before anything starts.
void BuildWorldSurfaces(GameObject* cardRect, engine::Camera* camera, ScratchCardManager& manager) {
    GameObject* mesh = GameObject::Create("MeshCard");
    mesh->AddComponent<engine::MeshRenderer>();
    mesh->SetActive(false);
    manager.MeshCard = mesh;
    GameObject* sprite = GameObject::Create("SpriteCard");
    sprite->AddComponent<engine::SpriteRenderer>();
    sprite->SetActive(false);
    manager.SpriteCard = sprite;

    // Read at once, not in the handler, so the manager's surface sprite must be set before this
    // function is called.
    const Vector2 spriteSize =
        manager.ScratchSurfaceSprite ? manager.ScratchSurfaceSprite->worldSize() : Vector2{};
    // The handler runs after this function has returned, when any of these objects may have been
    // destroyed, so it keeps Refs and looks them up again.
    const Ref<GameObject> card(cardRect), meshRef(mesh), spriteRef(sprite);
    const Ref<engine::Camera> cameraRef(camera);
    // The handler copies its captures before Subscribe has returned a token. Sharing the token
    // through a pointer lets that copy see the value assigned afterwards.
    auto token = std::make_shared<engine::EventToken>();
    *token = engine::SceneManager::sceneLoaded.Subscribe(
        [=](engine::Scene, engine::LoadSceneMode) {
            // Comes before the checks, so the handler is spent after one scene load even when it
            // then gives up.
            engine::SceneManager::sceneLoaded.Unsubscribe(*token);
            GameObject *c = card.Get(), *m = meshRef.Get(), *s = spriteRef.Get();
            const engine::Camera* cam = cameraRef.Get();
            auto* rect = c ? dynamic_cast<engine::RectTransform*>(c->transform()) : nullptr;
            // Either both surfaces are placed or neither is.
            if (!rect || !m || !s || !cam) return;
            // Settles the layout, including the aspect fitter on the card, before the corners are
            // read.
            engine::Canvas::ForceUpdateCanvases();
            // The mesh is taken to be one unit wide and high, so its scale becomes the card's
            // size.
            LayOver(*rect, *cam, *m->transform(), {1, 1});
            LayOver(*rect, *cam, *s->transform(), spriteSize);
        },
        meshRef);
}

void BuildScratch() {
    // Done first, as the shader names are handed to the card's manager further down.
    scratch::RegisterShaders();
    engine::Camera* mainCamera = kit::MakeMainCamera(kBackground);
    GameObject* go = GameObject::Create("ScratchingActivityManager");
    go->SetActive(false);  // wakes once its references are set
    auto* m = go->AddComponent<ScratchingActivityManager>();
    for (int i = 1; i <= kPictureCount; ++i) {
        const std::string path = std::string(kFolder) + "/picture_" + std::to_string(i);
        // A missing picture is logged and skipped, so list positions can differ from file numbers:
        // without picture_3, picture_4 lands at index 2. The texture's name keeps the file number.
        if (auto texture = engine::Resources::Load<engine::Texture2D>(path)) {
            texture->name = "scratch_picture_" + std::to_string(i);
            m->ScratchingImages.push_back(texture);
        } else {
            engine::Debug::LogError("Error::ActivityScratch:: no picture " + path);
        }
    }

    ScratchCard* card = nullptr;
    EraseProgress* progress = nullptr;
    // Fills both pointers, which are null until then.
    BuildCameras(card, progress);
    m->scratchCard = card;
    m->eraseProgress = progress;

    GameObject* canvas = kit::MakeCanvas({.name = "ScratchCanvas"});
    GameObject* area = kit::Child(canvas, "CardArea", {.size = {900, 620}, .position = {0, -20}});

    // Made before the card, so that it comes earlier among the area's children and lies beneath
    // the surface hiding it.
    GameObject* picture = kit::Child(area, "Picture", kit::kFill);
    auto* raw = picture->AddComponent<engine::RawImage>();
    raw->raycastTarget = false;
    FitIn(picture);
    auto* fade = picture->AddComponent<UIPanel>();
    fade->isActiveOnStart = false;
    fade->FadeInTime = 0.3f;
    m->Buffer1 = raw;

    GameObject* cardRect = kit::Child(area, "Card", kit::kFill);
    m->ScratchCardAspect = FitIn(cardRect);
    // Fills the card, so it follows the fitter's ratio without one of its own. This object serves
    // as the manager's ImageCard.
    GameObject* surface = kit::Child(cardRect, "Surface", kit::kFill);
    engine::Image* surfaceImage = kit::AddPicture(surface, {.raycastTarget = false});
    auto* backgrounds = cardRect->AddComponent<RandomBackground>();
    backgrounds->Background = surfaceImage;
    // Surfaces that fail to load are left out, so the list holds up to three.
    for (int i = 1; i <= 3; ++i)
        if (auto s = Sprite("surface_" + std::to_string(i))) backgrounds->Sprites.push_back(s);

    GameObject* managerGo = GameObject::Create("ScratchCardManager");
    // Held back like the activity manager until its shaders, card, progress and surfaces are
    // assigned.
    managerGo->SetActive(false);
    auto* cardManager = managerGo->AddComponent<ScratchCardManager>();
    cardManager->MainCamera = mainCamera;
    // The canvas type uses ImageCard; the mesh and sprite surfaces are still built, so the manager
    // has an object for those types too.
    cardManager->RenderType = ScratchCardManager::ScratchCardRenderType::CanvasRenderer;
    cardManager->ScratchSurfaceSprite = Sprite("surface");
    // Without a brush picture the manager's EraseTexture is left as it was.
    if (auto brush = Sprite("brush")) cardManager->EraseTexture = brush->texture;
    cardManager->Card = card;
    cardManager->Progress = progress;
    cardManager->ImageCard = surface;
    BuildWorldSurfaces(cardRect, mainCamera, *cardManager);
    cardManager->MaskShader = scratch::kSurfaceShader;
    cardManager->BrushShader = scratch::kBrushShader;
    cardManager->MaskProgressShader = scratch::kProgressShader;
    managerGo->SetActive(true);

    const Ref<ScratchingActivityManager> self(m);
    m->ArrowPrev = AddRoundButton(canvas, "ArrowPrev", "JoinDots/arrow_prev",
                                  {.anchor = {0, 0.5f}, .size = {120, 120}, .position = {90, -20}}, self,
                                  [](ScratchingActivityManager& a) { a.LoadPrevImage(); });
    m->ArrowNext = AddRoundButton(canvas, "ArrowNext", "JoinDots/arrow_next",
                                  {.anchor = {1, 0.5f}, .size = {120, 120}, .position = {-90, -20}}, self,
                                  [](ScratchingActivityManager& a) { a.LoadNextImage(); });
    m->ResetButton = AddRoundButton(canvas, "ResetButton", "coloring_ui/restore",
                                    {.anchor = {1, 0}, .size = {110, 110}, .position = {-90, 90}}, self,
                                    [](ScratchingActivityManager& a) { a.Reset(true); });
    // Needs both arrow buttons assigned above, because it goes through them to their objects.
    m->Arrows = {m->ArrowPrev.Get()->gameObject(), m->ArrowNext.Get()->gameObject()};

    const kit::BackButtonDef back;
    // Place and look come from the kit's default back button, but no click is attached here; the
    // manager gets the button itself.
    GameObject* backGo = kit::Child(canvas, "BackButton", back.rect);
    m->backButton = kit::AddButton(backGo, {.look = back.look});

    // Follows the finger while it erases.
    GameObject* sparkle = kit::Child(canvas, "Sparkle", {.size = {110, 110}});
    kit::AddPicture(
        sparkle, {.sprite = "Particles/sparkle", .color = Color{1, 0.9f, 0.35f, 1}, .raycastTarget = false});
    sparkle->AddComponent<RotateSprite>()->speed = {0, 0, 180};
    // Off from the start; the manager receives the object to switch and move.
    sparkle->SetActive(false);
    m->particleSprinkleSystem = sparkle;

    GameObject* praise = kit::Child(canvas, "Appreciation", {.size = {360, 360}, .position = {0, 20}});
    m->appreciationImage = kit::AddPicture(praise, {.sprite = "Scratch/praise",
                                                    .missing = Color{1, 0.84f, 0.31f, 1},
                                                    .raycastTarget = false,
                                                    .preserveAspect = true});
    // The object stays active but has no width or height, so the praise is unseen until it is
    // scaled up.
    praise->transform()->SetLocalScale({0, 0, 1});
    m->appreciationParticleSystem = kit::MakeEffect({});

    kit::AddBackKeyHome(kScene);
    // Added while the manager's object is still inactive, so the popup is there when the manager
    // wakes.
    AddWinPopup(go);
    // Must stay last: the manager wakes here and may use anything assigned above.
    go->SetActive(true);
}

}  // namespace

void RegisterScratchScene() {
    engine::SceneManager::RegisterScene(kScene, BuildScratch);
}

}  // namespace content

// The sparkling-lines activity "ActivitySparklingLines": a night sky to draw on, the line template with
// its glitter tiled along it, the spark with its burning particles, three fireworks, the sounds, the
// tutorial's line with its hand, spark and blast, and the home button.
#include <cmath>
#include <memory>
#include <string>

#include "activities/sparkling_lines/sparking_asset_effect.h"
#include "activities/sparkling_lines/touch_drawer.h"
#include "activities/sparkling_lines/tutorial_line_move.h"
#include "content/content.h"
#include "content/kit/burst.h"
#include "content/kit/kit.h"
#include "engine/audio/audio.h"
#include "engine/render/render.h"
#include "engine/scene/scene.h"
#include "engine/storage/storage.h"
#include "engine/ui/ui.h"
#include "framework/helpers/canvas_helper.h"

namespace content {
namespace {

using engine::Color;
using engine::GameObject;
using engine::Vector2;
using engine::Vector3;

constexpr const char* kScene = "ActivitySparklingLines";
/// Where the spark and the fireworks wait, out of view.
constexpr Vector3 kParked{0, -400, 0};
/// The tutorial line: centre, length (canvas units) and its angle before the burn turns it end for end.
constexpr Vector2 kTutorialCentre{0, 30};
constexpr float kTutorialLength = 460;
// The line's picture and both its end markers are worked out from this angle and the length, so a
// change here moves them together.
constexpr float kTutorialAngle = TutorialLineMove::kBurnRotation - 180.0f;

engine::AudioClipPtr Sound(const std::string& name) {
    return engine::Resources::Load<engine::AudioClip>("Sounds/" + name);
}

// Each call makes a material of its own, so the caller can change its tiling, as the line does
// below, without touching another renderer.
std::shared_ptr<engine::Material> Textured(const std::string& path) {
    auto m = std::make_shared<engine::Material>();
    m->SetMainTexture(engine::Resources::Load<engine::Texture2D>(path));
    return m;
}

/// A round burst of glitter, still until played.
engine::ParticleSystem* AddFirework(GameObject* go, Color color, int count, float speed) {
    // One burst of `count` pieces and no steady stream. World space leaves the flying pieces where
    // they are if the object is moved while they burn. Play on awake is not set here; the
    // tutorial's blast turns it on for itself.
    return kit::AddBurst(go, {.picture = "sparkle",
                              .color = color,
                              .duration = 1.4f,
                              .lifetime = 1.4f,
                              .burst = count,
                              .speed = speed,
                              .size = 0.35f,
                              .gravity = 0.12f,
                              .endSize = 0.3f,
                              .fadeFrom = 0.5f,
                              .worldSpace = true,
                              .sortingOrder = 20});
}

/// The fizz of a burning spark, looping while shown.
engine::ParticleSystem* AddSparkFizz(GameObject* go, int order) {
    // At 70 a second with 0.35 seconds of life, about 24 sparkles are alive at once (70 x 0.35 =
    // 24.5). In world space they stay behind a moving spark as a short tail. Play on awake is set,
    // so a caller whose object is active from the start has to switch it off.
    return kit::AddBurst(go, {.picture = "sparkle",
                              .loop = true,
                              .lifetime = 0.35f,
                              .rate = 70,
                              .speed = 1.6f,
                              .size = 0.22f,
                              .endSize = 0.2f,
                              .fadeFrom = 0.5f,
                              .worldSpace = true,
                              .playOnAwake = true,
                              .sortingOrder = order});
}

void BuildSparklingLines() {
    engine::Camera* camera = kit::MakeMainCamera({0.06f, 0.07f, 0.2f, 1});

    GameObject* sky = GameObject::Create("Sky");
    auto* skyPicture = sky->AddComponent<engine::SpriteRenderer>();
    skyPicture->sprite = engine::Resources::Load<engine::Sprite>("Sparkles/sky");
    skyPicture->sortingOrder = -10;
    sky->transform()->SetLocalScale({2, 2, 1});  // 24 x 10 units: the widest screens

    GameObject* go = GameObject::Create("SparkingAssetEffect");
    auto* fx = go->AddComponent<SparkingAssetEffect>();
    auto* source = go->AddComponent<engine::AudioSource>();
    source->playOnAwake = false;
    fx->asource = source;
    fx->wooshClip = Sound("sparkle_fuse");
    fx->blastClip = Sound("sparkle_blast");
    fx->buttonClick = Sound("button_click");
    fx->trailColor = {{1, 0.84f, 0.25f, 1}, {1, 0.4f, 0.7f, 1},  {0.35f, 0.9f, 1, 1},
                      {0.55f, 1, 0.45f, 1}, {0.75f, 0.5f, 1, 1}, {1, 0.55f, 0.25f, 1}};

    // The spark: a glowing core over its fizz.
    GameObject* spark = GameObject::Create("BrightEffect");
    // Parked instead of deactivated: the object stays active, so moving it is enough to bring it
    // into view.
    spark->transform()->SetPosition(kParked);
    auto* core = spark->AddComponent<engine::SpriteRenderer>();
    core->sprite = engine::Resources::Load<engine::Sprite>("Sparkles/glow");
    core->sortingOrder = 16;
    // The spark is active from the start, so the fizz's play on awake is turned off here;
    // otherwise it would burn at the parking place as soon as the scene opens.
    AddSparkFizz(spark, 15)->playOnAwake = false;
    fx->brightEffect = spark;

    const Color bombColors[] = {{1, 0.85f, 0.3f, 1}, {1, 0.45f, 0.75f, 1}, {0.45f, 0.85f, 1, 1}};
    // The count must match bombColors, which is indexed by i.
    for (int i = 0; i < 3; ++i) {
        GameObject* bomb = GameObject::Create("Firework" + std::to_string(i + 1));
        bomb->transform()->SetPosition(kParked);
        // Each firework is bigger and faster than the one before: 40 pieces at speed 3.0, then 50
        // at 3.5, then 60 at 4.0.
        AddFirework(bomb, bombColors[i], 40 + 10 * i, 3.0f + 0.5f * float(i));
        fx->bombList.emplace_back(bomb);
    }

    GameObject* line = GameObject::Create("Fireline");
    auto* renderer = line->AddComponent<engine::LineRenderer>();
    renderer->startWidth = renderer->endWidth = 0.28f;
    // Tiling repeats the glitter along the line, so a long line gets more of it instead of a
    // stretched picture. The material's scale of 2 doubles the repeats along the length and leaves
    // the width alone.
    renderer->textureMode = engine::LineTextureMode::Tile;
    renderer->material = Textured("Sparkles/line");
    renderer->material->mainTextureScale = {2, 1};
    renderer->sortingOrder = 10;
    // The template stays inactive so that it draws nothing itself; TouchDrawer gets it by
    // reference.
    line->SetActive(false);
    GameObject* drawerObject = GameObject::Create("TouchDrawer");
    drawerObject->AddComponent<TouchDrawer>()->Fireline = line;

    // The tutorial, on a canvas drawn through the camera so that its world effects meet its pictures.
    GameObject* tutorialCanvas = kit::MakeCanvas({.name = "TutorialCanvas", .camera = camera});
    auto* tutorial = tutorialCanvas->AddComponent<TutorialLineMove>();
    GameObject* fillObject = kit::Child(tutorialCanvas, "TutorialLine",
                                        {.size = {kTutorialLength, 40}, .position = kTutorialCentre});
    fillObject->transform()->SetLocalEulerAngles({0, 0, kTutorialAngle});
    engine::Image* fill = kit::AddPicture(
        fillObject,
        {.sprite = "Sparkles/tutorial_line", .raycastTarget = false, .type = engine::Image::Type::Filled});
    // The fill runs along the picture's own x axis, so it follows the slant of the turned line. It
    // begins at the left end, where TutorialStart lies, and starts at nothing.
    fill->fillMethod = engine::Image::FillMethod::Horizontal;
    fill->fillOrigin = 0;
    fill->fillAmount = 0;
    tutorial->fillImage = fill;

    // `half` reaches from the line's centre to its right end after the turn. At an angle of 0 it
    // would be (230, 0), putting the start at (-230, 30) and the end at (230, 30). Both markers
    // hang from the canvas, not from the line, so turning the line later does not carry them
    // along.
    const float radians = kTutorialAngle * 3.14159265f / 180.0f;
    const Vector2 half{std::cos(radians) * kTutorialLength / 2, std::sin(radians) * kTutorialLength / 2};
    GameObject* start =
        kit::Child(tutorialCanvas, "TutorialStart", {.size = {10, 10}, .position = kTutorialCentre - half});
    GameObject* end =
        kit::Child(tutorialCanvas, "TutorialEnd", {.size = {10, 10}, .position = kTutorialCentre + half});

    GameObject* blast = GameObject::Create("TutorialBlast");
    // Parented without keeping its world position, the blast lands exactly on the end marker.
    blast->transform()->SetParent(end->transform(), false);
    // With play on awake set on an inactive object, activating the blast is what sets it off.
    AddFirework(blast, {1, 0.8f, 0.3f, 1}, 45, 3.2f)->playOnAwake = true;
    blast->SetActive(false);
    tutorial->BlastEffect = blast;

    // The pivot is near the top of the picture, so placing the hand on a point puts that spot on
    // it, not the hand's middle. The spark below has no offset from the hand and so burns at the
    // same spot.
    GameObject* hand =
        kit::Child(tutorialCanvas, "TutorialHand", {.pivot = {0.42f, 0.95f}, .size = {110, 110}});
    kit::AddPicture(hand, {.sprite = "Menu/hand", .raycastTarget = false, .preserveAspect = true});
    auto* helper = hand->AddComponent<CanvasHelper>();
    helper->currentTransform = start->transform();
    helper->targetTransform = end->transform();
    GameObject* bright = GameObject::Create("TutorialBright");
    bright->transform()->SetParent(hand->transform(), false);
    // Local scaling uses only the spark's own scale, so the scale of the canvas above it does not
    // shrink the sparkles.
    AddSparkFizz(bright, 15)->scalingMode = engine::ParticleSystemScalingMode::Local;
    // Inactive in its own right, so showing the hand does not yet light the spark; each has to be
    // activated.
    bright->SetActive(false);
    hand->SetActive(false);
    tutorial->TutHand = hand;
    tutorial->TutHandler = helper;
    tutorial->Bright = bright;
    auto* tutorialSource = tutorialCanvas->AddComponent<engine::AudioSource>();
    tutorialSource->playOnAwake = false;
    tutorial->aSource = tutorialSource;
    tutorial->drawAudio = Sound("sparkle_draw");
    // Shares the clip loaded for the fireworks, so fx->blastClip must be set before this.
    tutorial->blastAudio = fx->blastClip;

    GameObject* top = kit::MakeCanvas({.name = "TopCanvas", .sortingOrder = 5});
    fx->TopCanvas = top;
    GameObject* home =
        kit::Child(top, "HomeButton", {.anchor = {0, 1}, .size = {110, 110}, .position = {80, -75}});
    // The press reaches SparkingAssetEffect by method name, so this string has to change along
    // with the method.
    kit::AddButton(home, {.look = {.sprite = "UI/nav_back", .missing = Color{0.23f, 0.55f, 1, 1}},
                          .target = go,
                          .method = "backToMainScene"});
}

}  // namespace

void RegisterSparklingLinesScene() {
    engine::SceneManager::RegisterScene(kScene, BuildSparklingLines);
}

}  // namespace content

// The body-part activity "ActivityBodyParts": the child's outline on the left with its six places (head,
// body, both arms, both legs), the complete character over them, and on the right a scrolling panel of
// the six parts with two arrows and a scrollbar. The places, the options and the dragged icon share one
// canvas, so their colliders share units; it is drawn through the main camera, so a sparkle emitted at
// a place's position shows there.
//
// One picgen drawing serves all: "BodyParts/character" is the whole child, "BodyParts/character/<part>"
// each part alone, and "BodyParts/character/pieces" where each part sits in the whole.
#include <string>
#include <vector>

#include "activities/body_parts/bodypart_manager.h"
#include "activities/body_parts/dragbodyparts.h"
#include "activities/body_parts/objectrevils.h"
#include "content/content.h"
#include "content/kit/game_furniture.h"
#include "content/kit/kit.h"
#include "content/kit/piece_layout.h"
#include "content/templates/particle_templates.h"
#include "content/templates/win_templates.h"
#include "engine/audio/audio.h"
#include "engine/debug/debug.h"
#include "engine/physics/physics.h"
#include "engine/render/render.h"
#include "engine/scene/scene.h"
#include "engine/storage/storage.h"
#include "engine/ui/ui.h"
#include "framework/helpers/canvas_helper.h"
#include "games/game_coins.h"

namespace content {
namespace {

using engine::Color;
using engine::GameObject;
using engine::Vector2;

constexpr const char* kScene = "ActivityBodyParts";
// Both a folder and, as a path, the whole picture. BuildBody writes the same path out as a
// literal, so a rename has to reach there too.
constexpr const char* kFolder = "BodyParts/character";

/// A part: its piece of the drawing, the tag its place and option share, and its spoken name.
struct Part {
    // Must equal the piece's name in the layout: it ties the option's picture to the box the place
    // is built from.
    const char* piece;
    const char* tag;
};
/// In the panel's order; the tutorial hand shows the first.
const std::vector<Part>& Parts() {
    // Built on the first call and kept for the whole run, so the returned reference and the
    // strings in it stay valid.
    static const std::vector<Part> parts{{"head", "Head"},          {"body", "Body"},
                                         {"arm_right", "RightArm"}, {"arm_left", "LeftArm"},
                                         {"leg_right", "RightLeg"}, {"leg_left", "LeftLeg"}};
    return parts;
}
// Looks the piece up in Parts(), so "arm_left" gives "LeftArm". A layout name that isn't in the
// list still gets its place, but under "Untagged", which no option carries, so no option is linked
// to it.
const char* TagOf(const std::string& piece) {
    for (const Part& p : Parts())
        if (piece == p.piece) return p.tag;
    return "Untagged";
}

// Canvas units of the 1280 x 720 reference, from the centre.
constexpr Vector2 kBodyAt{-260, -14};
// At 640 wide the panel ends at 290 + 320 = 610, 30 units short of the reference's right edge.
constexpr Vector2 kPanelAt{290, -10};
constexpr Vector2 kPanelSize{640, 300};
// The width is exactly three options and the two gaps between them: 3 * 150 + 2 * 20 = 490. The
// height leaves 10 units above and below an option.
constexpr Vector2 kViewportSize{490, 220};
constexpr Vector2 kOptionSize{150, 200};
// Used between the options and again as padding at both ends of the row, so it counts seven times
// in the content's width.
constexpr float kOptionSpacing = 20;
// An arrow is 84 wide, so its inner edge is at 280 - 42 = 238, 7 units inside the viewport's edge
// at 245. The arrows are added after the viewport and so lie over it.
constexpr float kArrowX = 280;

const Color kBackground{0.86f, 0.94f, 0.99f, 1};
/// The outline: the whole child, dark and see-through, so the empty places show where parts go.
const Color kOutline{0.2f, 0.28f, 0.45f, 0.22f};
const Color kHighlight{1, 0.86f, 0.2f, 0.75f};
const Color kPanel{1, 1, 1, 0.92f};
const Color kTrack{0.82f, 0.88f, 0.95f, 1};
const Color kHandle{0.26f, 0.6f, 0.96f, 1};
const Color kStage{1, 1, 1, 0.55f};

engine::AudioClipPtr Clip(const std::string& name) {
    return engine::Resources::Load<engine::AudioClip>("Sounds/" + name);
}

// Leaves a source on the object with its clip loaded but silent; it sounds only when something
// plays it.
engine::AudioSource* AddVoice(GameObject* go, const std::string& clip) {
    auto* source = go->AddComponent<engine::AudioSource>();
    source->playOnAwake = false;
    source->clip = Clip(clip);
    return source;
}

/// The boxes of the drawing's parts; empty (logged) when the layout is missing or damaged.
std::vector<kit::PieceBox> LoadBoxes(int& width, int& height) {
    // The text that is logged if the asset isn't there at all; for a layout that can't be read,
    // ParseLayout gets the same string to report into.
    std::string error = "no layout";
    std::vector<kit::PieceBox> boxes;
    // Without the asset, width and height are not touched, so the caller's starting values stay in
    // force.
    if (auto layout = engine::Resources::Load<engine::TextAsset>(std::string(kFolder) + "/pieces"))
        boxes = kit::ParseLayout(layout->text, width, height, error);
    // The scene is still built after this: with no boxes there are no places, but the outline and
    // the options appear.
    if (boxes.empty())
        engine::Debug::LogError(std::string("Error::ActivityBodyParts:: ") + error + " in " + kFolder);
    return boxes;
}

// [SECTION] The body ---------------------------------------------------------------------------------------

/// A place at its box in the drawing (`width` x `height` pixels, one canvas unit each).
Objectrevils* BuildPlace(GameObject* body, const kit::PieceBox& box, int width, int height) {
    const Vector2 size{static_cast<float>(box.width), static_cast<float>(box.height)};
    // The layout counts from the top left corner with y downward, the canvas from the centre with
    // y upward. In a 360 x 520 drawing, a box at (100, 20) of 160 x 180 gets x = 100 + 80 - 180 =
    // 0 and y = 260 - 20 - 90 = 150.
    const Vector2 at{static_cast<float>(box.x) + size.x / 2 - static_cast<float>(width) / 2,
                     static_cast<float>(height) / 2 - static_cast<float>(box.y) - size.y / 2};
    GameObject* go = kit::Child(body, box.name, {.size = size, .position = at});
    // The tag is the link between a place and its option: BuildPanel and BuildHand both find
    // places by it.
    go->SetTag(TagOf(box.name));
    const std::string sprite = std::string(kFolder) + "/" + box.name;
    // The alpha of 0 makes the place invisible though its picture is set, so only the outline
    // shows there at first.
    kit::AddPicture(go,
                    {.sprite = sprite, .color = engine::Color32(147, 147, 147, 0), .raycastTarget = false});
    // A trigger reports overlaps without pushing anything. It covers the whole box, the
    // transparent corners of the part included.
    auto* trigger = go->AddComponent<engine::BoxCollider2D>();
    trigger->isTrigger = true;
    trigger->size = size;
    AddVoice(go, std::string("bodypart_") + box.name);

    // The same picture 18 units larger each way, so it stands out 9 units on every side as a rim
    // around the part.
    GameObject* highlight = kit::Child(go, "Highlight", {.size = size + Vector2{18, 18}});
    kit::AddPicture(highlight, {.sprite = sprite, .color = kHighlight, .raycastTarget = false});
    highlight->SetActive(false);
    // Added last, when the picture, the collider, the voice and the highlight are already in place
    // for it to use.
    return go->AddComponent<Objectrevils>();
}

void BuildBody(GameObject* canvas, BodypartManager* m) {
    // Stand-by size for when no layout is found, so that the outline and the character still get a
    // sensible shape.
    int width = 360, height = 520;
    const std::vector<kit::PieceBox> boxes = LoadBoxes(width, height);
    const Vector2 size{static_cast<float>(width), static_cast<float>(height)};

    // A sibling of the body and added before it, so the panel lies behind the child and doesn't
    // take part in the body's own coordinates.
    GameObject* stage = kit::Child(canvas, "Stage", {.size = {470, 620}, .position = kBodyAt});
    kit::AddPicture(stage, {.sprite = "UI/panel_hd",
                            .color = kStage,
                            .raycastTarget = false,
                            .type = engine::Image::Type::Sliced});

    // Sized to the drawing's pixels, which is what lets BuildPlace use box numbers directly as
    // canvas units; another size here would shift every place against the outline.
    GameObject* body = kit::Child(canvas, "Body", {.size = size, .position = kBodyAt});
    AddVoice(body, "bodypart_intro");
    m->bodystructure = body;
    GameObject* outline = kit::Child(body, "WhiteBody", kit::kFill);
    kit::AddPicture(outline, {.sprite = "BodyParts/character", .color = kOutline, .raycastTarget = false});
    m->whitebody = outline;
    // In the drawing's order, so the parts overlap as they do in the whole.
    for (const kit::PieceBox& box : boxes) m->parts.emplace_back(BuildPlace(body, box, width, height));
    // Only the picture component is disabled; the object stays active. Coming after the places, it
    // covers them once it is enabled.
    GameObject* character = kit::Child(body, "Character", kit::kFill);
    kit::AddPicture(character, {.sprite = "BodyParts/character", .raycastTarget = false})->SetEnabled(false);
    m->charecter = character;
}

// [SECTION] The option panel -------------------------------------------------------------------------------

engine::Button* AddArrow(GameObject* panel, const char* name, float side) {
    GameObject* go = kit::Child(panel, name, {.size = {84, 84}, .position = {side * kArrowX, 14}});
    // One picture serves both arrows: the left one is mirrored by a negative x scale.
    if (side < 0) go->transform()->SetLocalScale({-1, 1, 1});
    return kit::AddButton(go, {.look = {.sprite = "BodyParts/arrow", .missing = kHandle}});
}

engine::Scrollbar* AddScrollbar(GameObject* panel) {
    // As wide as the viewport and below it: the bar's top is at -118 + 11 = -107, the viewport's
    // bottom at 14 - 110 = -96.
    GameObject* go = kit::Child(panel, "Scrollbar", {.size = {kViewportSize.x, 22}, .position = {0, -118}});
    kit::AddPicture(go, {.sprite = "UI/panel_hd", .color = kTrack, .type = engine::Image::Type::Sliced});
    GameObject* area = kit::Child(go, "SlidingArea", kit::kFill);
    GameObject* handle = kit::Child(area, "Handle", kit::kFill);
    kit::AddPicture(handle, {.sprite = "UI/panel_hd", .color = kHandle, .type = engine::Image::Type::Sliced});
    auto* bar = go->AddComponent<engine::Scrollbar>();
    bar->handleRect = kit::RectOf(handle);
    bar->direction = engine::Scrollbar::Direction::LeftToRight;
    return bar;
}

// Needs the places from BuildBody, since each option is matched to its place while it is created.
void BuildPanel(GameObject* canvas, BodypartManager* m, GameObject* game) {
    GameObject* panel = kit::Child(canvas, "OptionPanel", {.size = kPanelSize, .position = kPanelAt});
    kit::AddPicture(panel, {.sprite = "UI/panel_hd", .color = kPanel, .type = engine::Image::Type::Sliced});
    m->optionPanel = panel;

    GameObject* viewport = kit::Child(panel, "Viewport", {.size = kViewportSize, .position = {0, 14}});
    kit::AddPicture(viewport, {.color = Color{1, 1, 1, 0}});  // catches drags between the options
    viewport->AddComponent<engine::Mask>()->showMaskGraphic = false;
    // Each option counts with one gap, plus one more for the far end: 6 * (150 + 20) + 20 = 1040.
    const float contentWidth =
        static_cast<float>(Parts().size()) * (kOptionSize.x + kOptionSpacing) + kOptionSpacing;
    // Anchored to the viewport's left edge and stretched over its height, so the size's 0 means
    // "as high as the viewport". The pivot on the left keeps the first option at the left end.
    GameObject* content = kit::Child(
        viewport, "Content",
        {.anchor = {0, 0}, .anchorMax = Vector2{0, 1}, .pivot = {0, 0.5f}, .size = {contentWidth, 0}});
    auto* row = content->AddComponent<engine::HorizontalLayoutGroup>();
    row->spacing = kOptionSpacing;
    row->padding = {.left = kOptionSpacing, .right = kOptionSpacing};
    row->childAlignment = engine::TextAnchor::MiddleLeft;
    // Without this the row would share spare width out among the options instead of keeping the
    // fixed gap.
    row->childForceExpandWidth = false;
    row->childForceExpandHeight = false;

    auto* scroll = viewport->AddComponent<engine::ScrollRect>();
    scroll->content = kit::RectOf(content);
    scroll->horizontal = true;
    scroll->vertical = false;
    scroll->movementType = engine::ScrollRect::MovementType::Clamped;
    scroll->inertia = false;

    engine::Scrollbar* bar = AddScrollbar(panel);
    // The handle shows the visible share of the row: 490 / 1040, a little under half.
    bar->size = kViewportSize.x / contentWidth;
    // The two listeners hold references that can turn null, so neither touches a scroll or a bar
    // that is already gone.
    const engine::Ref<engine::ScrollRect> scrollRef(scroll);
    const engine::Ref<engine::Scrollbar> barRef(bar);
    bar->onValueChanged.AddListener([scrollRef](float v) {
        if (engine::ScrollRect* s = scrollRef.Get()) s->SetHorizontalNormalizedPosition(v);
    });
    scroll->onValueChanged.AddListener([barRef](Vector2 p) {
        // The false sets the value without raising the bar's own event. With it raised, bar and
        // scroll would keep answering each other.
        if (engine::Scrollbar* b = barRef.Get()) b->SetValue(p.x, false);
    });
    m->sc = bar;

    const engine::Ref<BodypartManager> manager(m);
    // Both pairs must have the same type for the list to compile, so LEFT_STEP has to be a float
    // like 0.1f. Its sign also picks the arrow's side, and each listener keeps its own copy of the
    // step.
    for (auto [name, step] :
         {std::pair{"LeftArrow", BodypartManager::LEFT_STEP}, std::pair{"RightArrow", 0.1f}})
        AddArrow(panel, name, step < 0 ? -1.0f : 1.0f)->onClick.AddListener([manager, s = step] {
            if (BodypartManager* b = manager.Get()) b->S_move(s);
        });

    for (const Part& part : Parts()) {
        GameObject* option = kit::Child(content, std::string("Option_") + part.piece, {.size = kOptionSize});
        // Gives the layout group a fixed size to work with, so the differing shapes of the part
        // pictures don't change the spacing.
        auto* element = option->AddComponent<engine::LayoutElement>();
        element->preferredWidth = kOptionSize.x;
        element->preferredHeight = kOptionSize.y;
        option->SetTag(part.tag);
        kit::AddPicture(option, {.sprite = std::string(kFolder) + "/" + part.piece, .preserveAspect = true});
        option->AddComponent<Dragbodyparts>()->Parts = game;
        m->partlist.emplace_back(option);
        // Gives the place with this tag its option. If the layout had no such piece, nothing
        // matches and the option stays without a place.
        for (const auto& place : m->parts)
            if (Objectrevils* p = place.Get(); p && p->gameObject()->CompareTag(part.tag))
                p->optionPrefab = option;
    }
    panel->SetActive(false);  // shown when the opening punch ends
}

// [SECTION] Effects and the hand ---------------------------------------------------------------------------

engine::GameObject* Burst(const char* tag, const char* name, engine::Vector3 at) {
    // Built without a parent, so the position below is in world units and not in the canvas units
    // used for the panel and the body.
    engine::ParticleSystem* ps = BuildEffect(tag, nullptr);
    // An effect that can't be built leaves the manager's field null instead of stopping the scene.
    if (!ps) return nullptr;
    ps->playOnAwake = false;
    ps->gameObject()->SetName(name);
    ps->transform()->SetPosition(at);
    ps->transform()->SetLocalScale({2.5f, 2.5f, 2.5f});
    return ps->gameObject();
}

engine::Transform* FingerEffect() {
    engine::ParticleSystem* ps = BuildEffect("star", nullptr);
    if (!ps) return nullptr;
    ps->gameObject()->SetName("DragEffect");
    ps->playOnAwake = false;
    ps->loop = true;
    // Turns the star effect from a single burst into a steady stream: no burst, 30 particles a
    // second living 0.6 seconds, so about 18 are alive at a time.
    ps->burstCount = 0;
    ps->rateOverTime = 30;
    ps->startLifetime = 0.6f;
    ps->startSpeed = 0.8f;
    ps->startSize = 0.22f;
    // Particles stay where they were emitted while the emitter moves on, which is what draws a
    // trail behind it.
    ps->simulationSpace = engine::ParticleSystemSimulationSpace::World;
    ps->sortingOrder = 5;
    return ps->transform();
}

void BuildHand(GameObject* canvas, BodypartManager* m) {
    // The pivot lies near the top and a little left of the middle, so that point of the picture,
    // not its centre, lands on the hand's position.
    GameObject* hand = kit::Child(canvas, "Hand", {.pivot = {0.4f, 0.9f}, .size = {120, 120}});
    kit::AddPicture(hand, {.sprite = "Board/hand", .raycastTarget = false});
    auto* helper = hand->AddComponent<CanvasHelper>();
    // Relies on BuildPanel having run, and on the options being created in the order of Parts(),
    // so that the front one is the head.
    if (!m->partlist.empty()) helper->currentTransform = m->partlist.front().Get()->transform();
    // The goal is the place that shares the first option's tag. Without a matching place the
    // target stays unset.
    for (const auto& place : m->parts)
        if (Objectrevils* p = place.Get(); p && p->gameObject()->CompareTag(Parts().front().tag))
            helper->targetTransform = p->transform();
    m->TutHand = helper;
    hand->SetActive(false);
}

// The order of the three builders matters: the places come first, the options look for them, and
// the hand needs both. The manager's object is off throughout and is switched on at the very end,
// when all its fields have been filled.
void BuildBodyParts() {
    engine::Camera* camera = kit::MakeMainCamera(kBackground);
    GameObject* go = GameObject::Create("BodypartManager");
    go->SetActive(false);  // wakes once its references are set
    auto* m = go->AddComponent<BodypartManager>();
    auto* clicks = go->AddComponent<engine::AudioSource>();
    clicks->playOnAwake = false;
    m->asource = clicks;
    m->ButtonClick = Clip("button_click");
    go->AddComponent<GameCoins>();
    AddWinPopup(go);

    // Given the camera, since the effects below are placed in world units and have to meet the
    // canvas in the same view.
    GameObject* canvas = kit::MakeCanvas({.name = "BodyCanvas", .camera = camera});
    BuildBody(canvas, m);
    BuildPanel(canvas, m, go);
    BuildHand(canvas, m);

    // The two bursts mirror each other about the middle, 5.5 units out and 3.2 up.
    m->confettiOne = Burst("blastorange", "ConfettiOne", {-5.5f, 3.2f, 0});
    m->confettiTwo = Burst("blastgreen", "ConfettiTwo", {5.5f, 3.2f, 0});
    m->dragEffect = FingerEffect();
    kit::AddBackKeyHome(kScene);
    go->SetActive(true);
}

}  // namespace

void RegisterBodyPartsScene() {
    engine::SceneManager::RegisterScene(kScene, BuildBodyParts);
}

}  // namespace content

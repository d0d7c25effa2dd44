// The main menu: a horizontally scrolling strip of category bubbles (one per activity scene that is
// registered), the options tray, the hidden log marker, the first-run tutorial pager and the quit gate.
#include "content/scenes/main_scene.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "content/content.h"
#include "content/kit/kit.h"
#include "content/scenes/main_bar.h"
#include "content/scenes/main_menu_bubbles.h"
#include "content/scenes/main_promotions.h"
#include "content/scenes/menu_settings.h"
#include "content/templates/gate_template.h"
#include "engine/anim/anim.h"
#include "engine/audio/audio.h"
#include "engine/core/text.h"
#include "engine/scene/scene.h"
#include "engine/storage/storage.h"
#include "engine/ui/ui.h"
#include "framework/audio/user_settings.h"
#include "framework/buttons/button_bases.h"
#include "framework/main_menu/bubble_manager.h"
#include "framework/main_menu/gesture_log_enabled.h"
#include "framework/main_menu/main_app_input.h"
#include "framework/main_menu/main_scene_animator.h"
#include "framework/main_menu/newscrollfunctionality.h"
#include "framework/main_menu/option_panel.h"
#include "framework/main_menu/tutorial_script.h"

namespace content {
namespace {

using engine::Color;
using engine::GameObject;
using engine::Vector2;

// Strip layout, canvas units of the 1280 x 720 reference.
constexpr float kBubbleSize = 230;
// With bubbles 230 wide a step of 270 leaves a gap of 40 between neighbours.
constexpr float kBubbleStep = 270;  // centre to centre
// Leaves room for the zigzag: a bubble reaches 115 + 18 = 133 from the middle line, and the
// strip's half height is 220.
constexpr float kStripHeight = 440;
constexpr float kStripPadding = 80;
constexpr float kBubbleZigZag = 36;  // every other bubble sits this much higher

// Tutorial layout.
constexpr float kCardWidth = 900;
constexpr float kCardHeight = 470;
// Sets the width of the page strip, the number of dots and the script's screen count. Raising it
// also calls for new entries in both page tables, whose unfilled places would be null pointers. It
// must be at least 2, because the dot spacing divides by one less than this.
constexpr int kTutorialPages = 3;
constexpr float kDotSpan = 120;  // first dot to last dot

// Options tray, beside the options button: x of its anchored position when open and when put away.
constexpr float kTrayOpenX = -330;
// Measured from the canvas's right edge to the tray's centre. Put away, the 370 wide tray begins
// 260 - 185 = 75 beyond the edge; open, it ends at -330 + 185 = -145, just left of the options
// button, which begins at -135.
constexpr float kTrayAwayX = 260;
// The tray's buttons, right to left: quit, settings, love.
constexpr float kTrayWidth = 370;
// Three buttons of 110, two gaps of 10 and a margin of 10 at each end make up the tray width of
// 370; changing one of these values means adjusting the others.
constexpr float kTrayButton = 110;
constexpr float kTrayStep = 120;

/// A tutorial button: a coloured face with a label, sending `method` to `target`.
GameObject* TextButton(engine::Transform* parent, const std::string& name, const std::string& label,
                       const kit::RectDef& rect, Color color, GameObject* target, const std::string& method) {
    // Returns the button's object, so the caller can keep it or look up its label.
    GameObject* go = kit::Child(parent, name, rect);
    kit::AddButton(go, {.look = {.color = color},
                        .label = kit::LabelDef{.text = label, .fontSize = 34},
                        .target = target,
                        .method = method});
    return go;
}

// [Strip] --------------------------------------------------------------------------------------------

/// The scenes of kMenuBubbles that exist now, in strip order.
std::vector<MenuBubble> AvailableBubbles() {
    // Scenes are looked up while the menu is being built, so an activity has to be registered
    // before that to get a bubble. Skipped entries leave no hole, because the strip places bubbles
    // by their index in this filtered list.
    std::vector<MenuBubble> out;
    for (const MenuBubble& b : kMenuBubbles)
        if (engine::SceneManager::HasScene(b.sceneName)) out.push_back(b);
    return out;
}

// Builds the strip as a masked window with a wider content object that the ScrollRect moves
// sideways. The returned ScrollRect is shared by the menu animator, the input handler and the
// scroll nudge.
engine::ScrollRect* BuildStrip(GameObject* canvas, MainSceneAnimator* animator) {
    GameObject* strip = kit::Child(canvas, "BubbleStrip",
                                   {.anchor = {0, 0.5f},
                                    .anchorMax = Vector2{1, 0.5f},
                                    .size = {0, kStripHeight},
                                    .position = {0, -30}});
    kit::AddPicture(strip, {.color = Color{1, 1, 1, 0}});  // catches drags between the bubbles
    // Cuts the content off at the strip's bounds without drawing the mask's own picture.
    strip->AddComponent<engine::Mask>()->showMaskGraphic = false;

    const std::vector<MenuBubble> bubbles = AvailableBubbles();
    // All 27 bubbles need 160 + 27 * 270 = 7450. A short list is widened to the 1280 reference
    // width, so the content never becomes narrower than that.
    const float needed = kStripPadding * 2 + kBubbleStep * static_cast<float>(bubbles.size());
    const float width = std::max(needed, 1280.0f);
    // Centres the row of bubbles in the content. With three bubbles the width is 1280 and the
    // first centre is (1280 - 810) / 2 + 135 = 370, giving 370, 640 and 910. With all 27 it is 80
    // + 135 = 215, so the padding remains at both ends.
    const float firstX = (width - kBubbleStep * static_cast<float>(bubbles.size())) / 2 + kBubbleStep / 2;

    // Anchored and pivoted at the left edge, so extra width grows to the right and position 0
    // shows the first bubble. The height of 0 is relative to the vertical anchors, which makes it
    // as tall as the strip.
    GameObject* content =
        kit::Child(strip, "Content",
                   {.anchor = {0, 0}, .anchorMax = Vector2{0, 1}, .pivot = {0, 0.5f}, .size = {width, 0}});
    engine::RectTransform* contentRect = kit::RectOf(content);

    auto* scroll = strip->AddComponent<engine::ScrollRect>();
    scroll->content = contentRect;
    scroll->horizontal = true;
    scroll->vertical = false;
    // Lets a drag run past either end and springs back.
    scroll->movementType = engine::ScrollRect::MovementType::Elastic;

    for (size_t i = 0; i < bubbles.size(); ++i) {
        const MenuBubble& b = bubbles[i];
        const std::string id = engine::ToLowerInvariant(b.name);
        // Even positions sit 18 below the middle line and odd ones 18 above, which adds up to the
        // zigzag of 36.
        const float y = (i % 2 == 0) ? -kBubbleZigZag / 2 : kBubbleZigZag / 2;
        GameObject* go = kit::Child(content, b.name,
                                    {.anchor = {0, 0.5f},
                                     .size = {kBubbleSize, kBubbleSize},
                                     .position = {firstX + kBubbleStep * static_cast<float>(i), y}});
        // The corners outside the circle scroll the strip.
        kit::AddButton(go, {.look = {.sprite = "Bubbles/" + id,
                                     .missing = Color{0.95f, 0.6f, 0.2f, 1},
                                     .alphaHitThreshold = 0.1f},
                            .label = kit::LabelDef{.text = b.name, .fontSize = 34},
                            .labelOnlyWithoutPicture = true,
                            .method = "OnInteract"});
        auto* bubble = go->AddComponent<BubbleManager>();
        bubble->sceneName = b.sceneName;
        bubble->autoFadeout = b.autoFade;
        bubble->clip = engine::Resources::Load<engine::AudioClip>("Sounds/bubble_" + id);
        // Each bubble points to the one menu animator, which is why that component must exist
        // before the strip is built.
        bubble->mainSceneAnimator = animator;
    }
    if (bubbles.empty()) {
        // The note hangs on the strip rather than on the scrolling content, so it stays in place
        // when dragged.
        GameObject* note = kit::Child(strip, "ComingSoon", {.size = {900, 120}});
        kit::AddLabel(note, {.text = "New activities are on their way!", .fontSize = 44});
    }
    return scroll;
}

// [Options tray] ---------------------------------------------------------------------------------------

std::shared_ptr<engine::AnimationClip> TraySlide(const std::string& name, float fromX, float toX) {
    auto clip = std::make_shared<engine::AnimationClip>();
    clip->name = name;
    clip->length = 0.25f;
    // Moves x alone and reads y back from the rect, so the tray keeps the height at which
    // BuildOptions placed it. An object without a RectTransform is left untouched.
    clip->SetCurve("", "anchoredPosition.x", engine::AnimationCurve::Linear(0, fromX, 0.25f, toX),
                   [](GameObject* go, float x) {
                       if (auto* rt = dynamic_cast<engine::RectTransform*>(go->transform()))
                           rt->SetAnchoredPosition({x, rt->anchoredPosition().y});
                   });
    return clip;
}

/// "PanelPos" 0 slides the tray in, 1 back out, 3 puts it away; the start state leaves it where the
/// scene placed it.
std::shared_ptr<engine::AnimatorController> MakeTrayController() {
    using Mode = engine::AnimatorConditionMode;
    auto c = std::make_shared<engine::AnimatorController>();
    c->name = "OptionsTray";
    // Starts at 1, for which Start has no transition, so the tray rests where it was placed. If
    // Start led to Closed, the menu would open with the tray sliding out from its open position.
    c->AddInt(OptionPanel::PANEL_POS, 1);
    c->AddEmptyState("Start");
    c->AddState("Open", TraySlide("Open", kTrayAwayX, kTrayOpenX));
    c->AddState("Closed", TraySlide("Closed", kTrayOpenX, kTrayAwayX));
    // Both ends are the same, so the tray is put away at once instead of sliding.
    c->AddState("Away", TraySlide("Away", kTrayAwayX, kTrayAwayX));
    auto when = [](int v) {
        return std::vector<engine::AnimatorCondition>{
            {Mode::Equals, OptionPanel::PANEL_POS, static_cast<float>(v)}};
    };
    // No state has a transition to itself, so setting the same value again does not restart a
    // slide. From Start, 0 leads to Open, then 1 to Closed, and 0 to Open again.
    for (const char* from : {"Start", "Closed", "Away"}) c->AddTransition(from, "Open", when(0));
    for (const char* from : {"Open", "Away"}) c->AddTransition(from, "Closed", when(1));
    for (const char* from : {"Start", "Open", "Closed"}) c->AddTransition(from, "Away", when(3));
    return c;
}

// Builds the tray already put away, and next to it the button that toggles it. That button is a
// child of the canvas, not of the tray, so it stays reachable while the tray is out of view.
void BuildOptions(GameObject* canvas) {
    GameObject* tray = kit::Child(
        canvas, "OptionsTray", {.anchor = {1, 0}, .size = {kTrayWidth, 130}, .position = {kTrayAwayX, 90}});
    kit::AddPicture(tray, {.color = Color{1, 1, 1, 0.8f}});
    // Half the tray width less the margin and half a button: 185 - 10 - 55 = 120. The remaining
    // buttons start one step to the left, at 0; a further step gives -120, which leaves the same
    // margin on the left.
    const float quitX = kTrayWidth / 2 - 10 - kTrayButton / 2;
    GameObject* quit =
        kit::Child(tray, "QuitButton", {.size = {kTrayButton, kTrayButton}, .position = {quitX, 0}});
    engine::Image* quitLook =
        kit::AddPicture(quit, {.sprite = "Menu/exit", .missing = Color{0.9f, 0.3f, 0.25f, 1}});
    quit->AddComponent<QuitAnimatorButton>();
    kit::AddButton(quit, quitLook, {.method = "OnClickHandle"});
    AddTrayButtons(tray, quitX - kTrayStep, kTrayStep, kTrayButton);

    auto* trayAnim = tray->AddComponent<engine::Animator>();
    trayAnim->runtimeAnimatorController = MakeTrayController();
    // The panel component needs the animator, so that is added first. OptionPanel must sit on the
    // tray object, because the options button sends TogglePanel there.
    tray->AddComponent<OptionPanel>()->anim = trayAnim;

    GameObject* button =
        kit::Child(canvas, "OptionsButton", {.anchor = {1, 0}, .size = {110, 110}, .position = {-80, 90}});
    kit::AddButton(button, {.look = {.sprite = "Menu/options", .missing = Color{1.0f, 0.62f, 0.11f, 1}},
                            .target = tray,
                            .method = "TogglePanel"});
}

// [Tutorial] -------------------------------------------------------------------------------------------

struct TutorialParts {
    GameObject* panel = nullptr;
    GameObject* previous = nullptr;
    engine::RectTransform* pages = nullptr;
    engine::RectTransform* dots = nullptr;
    engine::RectTransform* ring = nullptr;
    // The label inside the next button, not the button, since the script takes it as its
    // nextButtonText.
    engine::Text* next = nullptr;
};

// Builds the pager's look and returns the parts the script needs. `script` may still lack its
// TutorialScript here: the buttons are given just the object and a method name, and the component
// is added after this returns.
TutorialParts BuildTutorialPanel(GameObject* canvas, GameObject* script) {
    static const char* const kPageTexts[kTutorialPages] = {
        "Tap a bubble to start playing!",
        "Swipe the bubbles left and right to find more games.",
        "Grown-ups: press the back key and hold the button to leave.",
    };
    static const char* const kPagePictures[kTutorialPages] = {"Bubbles/puzzle", "Menu/hand", "Menu/exit"};

    TutorialParts t;
    t.panel = kit::Child(canvas, "TutorialPanel", kit::kFill);
    // Blocks the menu below while it shows.
    kit::AddPicture(t.panel, {.color = Color{0.05f, 0.1f, 0.2f, 0.7f}});

    GameObject* card = kit::Child(t.panel, "Card", {.size = {kCardWidth, kCardHeight}});
    kit::AddPicture(card, {.color = Color{0.99f, 0.96f, 0.88f, 1}});
    // The page strip is three cards wide, 2700; the mask lets one card's width of it show.
    card->AddComponent<engine::Mask>();

    // With its pivot at the left, the strip shows page 1 at x 0, page 2 at -900 and page 3 at
    // -1800.
    GameObject* pages = kit::Child(
        card, "Pages",
        {.anchor = {0, 0.5f}, .pivot = {0, 0.5f}, .size = {kCardWidth * kTutorialPages, kCardHeight}});
    t.pages = kit::RectOf(pages);
    for (int i = 0; i < kTutorialPages; ++i) {
        // Page centres lie half a card into each page: 450, 1350 and 2250 from the strip's left
        // edge.
        GameObject* page = kit::Child(pages, "Page" + engine::ToString(i + 1),
                                      {.anchor = {0, 0.5f},
                                       .size = {kCardWidth, kCardHeight},
                                       .position = {kCardWidth * (static_cast<float>(i) + 0.5f), 0}});
        GameObject* pic = kit::Child(page, "Picture", {.size = {180, 180}, .position = {0, 70}});
        kit::AddPicture(
            pic,
            {.sprite = kPagePictures[i], .missing = Color{0.95f, 0.6f, 0.2f, 1}, .raycastTarget = false});
        GameObject* text = kit::Child(page, "Text", {.size = {760, 110}, .position = {0, -80}});
        kit::AddLabel(text, {.text = kPageTexts[i], .fontSize = 36, .color = Color{0.2f, 0.2f, 0.3f, 1}});
    }

    GameObject* dots =
        kit::Child(card, "Dots", {.anchor = {0.5f, 0}, .size = {kDotSpan, 40}, .position = {0, 50}});
    t.dots = kit::RectOf(dots);
    for (int i = 0; i < kTutorialPages; ++i) {
        // Spreads the dots evenly from the left end of their row: x 0, 60 and 120 for three pages.
        GameObject* dot =
            kit::Child(dots, "Dot" + engine::ToString(i + 1),
                       {.anchor = {0, 0.5f},
                        .size = {22, 22},
                        .position = {kDotSpan * static_cast<float>(i) / (kTutorialPages - 1), 0}});
        kit::AddPicture(dot, {.sprite = "Menu/dot", .color = {0.6f, 0.65f, 0.75f, 1}});
    }
    // Made after the dots, so it is drawn over them. It has the same parent and left anchor as
    // they do, so it starts on the first dot and a dot's x can be used for the ring unchanged.
    GameObject* ring = kit::Child(dots, "Ring", {.anchor = {0, 0.5f}, .size = {40, 40}});
    kit::AddPicture(ring, {.sprite = "Menu/ring", .missing = Color{0.95f, 0.77f, 0.06f, 1}});
    t.ring = kit::RectOf(ring);

    // The caption comes from the script's own constant, so the first label and the one the script
    // uses cannot drift apart.
    t.next = TextButton(card->transform(), "NextButton", TutorialScript::NEXT_TEXT,
                        {.anchor = {1, 0}, .size = {170, 70}, .position = {-110, 50}},
                        Color{0.2f, 0.6f, 0.3f, 1}, script, "ClickNext")
                 ->GetComponentInChildren<engine::Text>();
    t.previous = TextButton(card->transform(), "PreviousButton", "Back",
                            {.anchor = {0, 0}, .size = {170, 70}, .position = {110, 50}},
                            Color{0.25f, 0.5f, 0.85f, 1}, script, "ClickPrevious");
    TextButton(card->transform(), "CloseButton", "X",
               {.anchor = {1, 1}, .size = {60, 60}, .position = {-40, -40}}, Color{0.85f, 0.3f, 0.3f, 1},
               script, "HideTutorial");
    return t;
}

}  // namespace

// Assembles the menu in an order that matters twice over: objects must exist before others refer
// to them, and later children of the canvas are drawn above earlier ones. The tutorial panel is
// therefore the last thing added to the main canvas and covers the menu.
void BuildMainScene() {
    kit::MakeMainCamera(Color{0.53f, 0.81f, 0.92f, 1});
    // Before the menu's animator, which may open the rate-us panel when it wakes.
    BuildMenuPopups();
    GameObject* canvas = kit::MakeCanvas({.name = "MainCanvas"});
    GameObject* title =
        kit::Child(canvas, "Title", {.anchor = {0.5f, 1}, .size = {800, 120}, .position = {0, -75}});
    kit::AddLabel(title, {.text = "Tessel World", .fontSize = 80});

    // The animator's children are the menu icons it pops in.
    GameObject* animatorGo = kit::Child(canvas, "MainSceneAnimator", kit::kFill);
    // The icons are added before the component, so they are already there as children when it
    // wakes.
    BuildMenuIcons(animatorGo);
    auto* animator = animatorGo->AddComponent<MainSceneAnimator>();
    engine::ScrollRect* scroll = BuildStrip(canvas, animator);
    // The strip needs the animator for its bubbles and the animator needs the strip's ScrollRect,
    // so this link is closed afterwards.
    animator->scrollRect = scroll;

    GameObject* input = GameObject::Create("MainAppInput");
    auto* handler = input->AddComponent<MainAppInput>();
    handler->sceneName = "MainScene";
    handler->scroll = scroll;
    // Each scroll movement calls SaveScrollPos on the input object by name; the handler has the
    // same ScrollRect to read from.
    scroll->onValueChanged.AddPersistentCall(input, "SaveScrollPos");

    BuildOptions(canvas);
    // The bar comes before the profile popup and the promotions, as both take it as an argument.
    GameObject* bar = BuildMenuBar(canvas);
    BuildProfilePopup(canvas, bar);
    BuildMenuPromotions(canvas, bar);

    GameObject* marker =
        kit::Child(canvas, "LogMarker", {.anchor = {0, 1}, .size = {64, 64}, .position = {50, -50}});
    // Hidden by its colour alone; the object stays active, so its component keeps working while
    // nothing is seen.
    kit::AddPicture(marker, {.sprite = "Menu/log_marker", .color = GestureLogEnabled::kHiddenColor});
    marker->AddComponent<GestureLogEnabled>();

    // The nudge is created before the tutorial: the tutorial's start step reaches it through the
    // instance the nudge sets in its own start step, and start steps run in scene order.
    GameObject* nudgeGo = GameObject::Create("ScrollNudge");
    auto* scrollAudio = nudgeGo->AddComponent<engine::AudioSource>();
    scrollAudio->playOnAwake = false;
    scrollAudio->clip = engine::Resources::Load<engine::AudioClip>("Sounds/scroll_drag");
    // The sound setting is read once, while the scene is being built; a later change does not
    // reach this source through this line.
    scrollAudio->mute = !UserSettings::SoundsOn();
    auto* nudge = nudgeGo->AddComponent<newscrollfunctionality>();
    nudge->ui = scroll;
    nudge->originalPosition = 0;
    nudge->scrollAudio = scrollAudio;

    // Created ahead of its panel, because the panel's buttons need it as their target.
    GameObject* tutorialGo = GameObject::Create("Tutorial");
    TutorialParts parts = BuildTutorialPanel(canvas, tutorialGo);
    auto* tutorial = tutorialGo->AddComponent<TutorialScript>();
    tutorial->tutorialPanel = parts.panel;
    tutorial->previousButton = parts.previous;
    tutorial->parentPanel = parts.pages;
    tutorial->circlesPanel = parts.dots;
    tutorial->ring = parts.ring;
    tutorial->nextButtonText = parts.next;
    // Must equal the number of pages and dots built above, hence the shared constant.
    tutorial->totalScreens = kTutorialPages;
    tutorial->speed = 15.0f;

    // The quit gate opens over the menu and its popups, under the scene changer's overlay.
    if (engine::Templates::Has(kGateTemplatePath)) {
        GameObject* gateCanvas = kit::MakeCanvas({.name = "GateCanvas", .sortingOrder = 600});
        engine::Instantiate(engine::Templates::Get(kGateTemplatePath), gateCanvas->transform());
    }
}

// Hands over the builder without running it. The name must match the sceneName given to
// MainAppInput.
void RegisterMainScene() {
    engine::SceneManager::RegisterScene("MainScene", BuildMainScene);
}

}  // namespace content

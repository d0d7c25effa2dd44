// The main menu: a horizontally scrolling strip of category bubbles (one per activity scene that is
// registered), the options tray, the hidden log marker, the first-run tutorial pager and the quit gate.
#include "content/scenes/main_scene.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "content/content.h"
#include "content/scenes/main_menu_bubbles.h"
#include "content/scenes/ui_builders.h"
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
constexpr float kBubbleStep = 270;  // centre to centre
constexpr float kStripHeight = 440;
constexpr float kStripPadding = 80;
constexpr float kBubbleZigZag = 36;  // every other bubble sits this much higher

// Tutorial layout.
constexpr float kCardWidth = 900;
constexpr float kCardHeight = 470;
constexpr int kTutorialPages = 3;
constexpr float kDotSpan = 120;  // first dot to last dot

// Options tray, beside the options button: x of its anchored position when open and when put away.
constexpr float kTrayOpenX = -210;
constexpr float kTrayAwayX = 140;

engine::SpritePtr Picture(const std::string& path) {
    return engine::Resources::Load<engine::Sprite>(path);
}

engine::Image* AddPicture(GameObject* go, const std::string& path, Color fallback) {
    engine::Image* img = AddImage(go, Color::white());
    img->sprite = Picture(path);
    if (!img->sprite) img->color = fallback;  // missing picture: a plain shape still shows the place
    return img;
}

/// A button whose click sends `method` to `target`.
engine::Button* AddButton(GameObject* go, engine::Graphic* look, GameObject* target,
                          const std::string& method) {
    auto* button = go->AddComponent<engine::Button>();
    button->targetGraphic = look;
    button->onClick.AddPersistentCall(target, method);
    return button;
}

GameObject* TextButton(engine::Transform* parent, const std::string& name, const std::string& label,
                       Vector2 anchor, Vector2 position, Vector2 size, Color color, GameObject* target,
                       const std::string& method) {
    GameObject* go = engine::CreateUIObject(name, parent);
    Place(go, anchor, position, size);
    engine::Image* img = AddImage(go, color);
    AddLabel(go, label, 34, Color::white());
    AddButton(go, img, target, method);
    return go;
}

// [Strip] --------------------------------------------------------------------------------------------

/// The scenes of kMenuBubbles that exist now, in strip order.
std::vector<MenuBubble> AvailableBubbles() {
    std::vector<MenuBubble> out;
    for (const MenuBubble& b : kMenuBubbles)
        if (engine::SceneManager::HasScene(b.sceneName)) out.push_back(b);
    return out;
}

engine::ScrollRect* BuildStrip(GameObject* canvas, MainSceneAnimator* animator) {
    GameObject* strip = engine::CreateUIObject("BubbleStrip", canvas->transform());
    auto* stripRect = dynamic_cast<engine::RectTransform*>(strip->transform());
    stripRect->SetAnchorMin({0, 0.5f});
    stripRect->SetAnchorMax({1, 0.5f});
    stripRect->SetSizeDelta({0, kStripHeight});
    stripRect->SetAnchoredPosition({0, -30});
    AddImage(strip, Color{1, 1, 1, 0});  // catches drags between the bubbles
    strip->AddComponent<engine::Mask>()->showMaskGraphic = false;

    const std::vector<MenuBubble> bubbles = AvailableBubbles();
    const float needed = kStripPadding * 2 + kBubbleStep * static_cast<float>(bubbles.size());
    const float width = std::max(needed, 1280.0f);
    const float firstX = (width - kBubbleStep * static_cast<float>(bubbles.size())) / 2 + kBubbleStep / 2;

    GameObject* content = engine::CreateUIObject("Content", strip->transform());
    auto* contentRect = dynamic_cast<engine::RectTransform*>(content->transform());
    contentRect->SetAnchorMin({0, 0});
    contentRect->SetAnchorMax({0, 1});
    contentRect->SetPivot({0, 0.5f});
    contentRect->SetSizeDelta({width, 0});
    contentRect->SetAnchoredPosition({0, 0});

    auto* scroll = strip->AddComponent<engine::ScrollRect>();
    scroll->content = contentRect;
    scroll->horizontal = true;
    scroll->vertical = false;
    scroll->movementType = engine::ScrollRect::MovementType::Elastic;

    for (size_t i = 0; i < bubbles.size(); ++i) {
        const MenuBubble& b = bubbles[i];
        const std::string id = engine::ToLowerInvariant(b.name);
        GameObject* go = engine::CreateUIObject(b.name, content->transform());
        const float y = (i % 2 == 0) ? -kBubbleZigZag / 2 : kBubbleZigZag / 2;
        Place(go, {0, 0.5f}, {firstX + kBubbleStep * static_cast<float>(i), y}, {kBubbleSize, kBubbleSize});
        engine::Image* img = AddPicture(go, "Bubbles/" + id, Color{0.95f, 0.6f, 0.2f, 1});
        img->alphaHitTestMinimumThreshold = 0.1f;  // the corners outside the circle scroll the strip
        if (!img->sprite) AddLabel(go, b.name, 34, Color::white());
        AddButton(go, img, go, "OnInteract");
        auto* bubble = go->AddComponent<BubbleManager>();
        bubble->sceneName = b.sceneName;
        bubble->autoFadeout = b.autoFade;
        bubble->clip = engine::Resources::Load<engine::AudioClip>("Sounds/bubble_" + id);
        bubble->mainSceneAnimator = animator;
    }
    if (bubbles.empty()) {
        GameObject* note = engine::CreateUIObject("ComingSoon", strip->transform());
        Place(note, {0.5f, 0.5f}, {0, 0}, {900, 120});
        AddLabel(note, "New activities are on their way!", 44, Color::white());
    }
    return scroll;
}

// [Options tray] ---------------------------------------------------------------------------------------

std::shared_ptr<engine::AnimationClip> TraySlide(const std::string& name, float fromX, float toX) {
    auto clip = std::make_shared<engine::AnimationClip>();
    clip->name = name;
    clip->length = 0.25f;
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
    c->AddInt(OptionPanel::PANEL_POS, 1);
    c->AddEmptyState("Start");
    c->AddState("Open", TraySlide("Open", kTrayAwayX, kTrayOpenX));
    c->AddState("Closed", TraySlide("Closed", kTrayOpenX, kTrayAwayX));
    c->AddState("Away", TraySlide("Away", kTrayAwayX, kTrayAwayX));
    auto when = [](int v) {
        return std::vector<engine::AnimatorCondition>{
            {Mode::Equals, OptionPanel::PANEL_POS, static_cast<float>(v)}};
    };
    for (const char* from : {"Start", "Closed", "Away"}) c->AddTransition(from, "Open", when(0));
    for (const char* from : {"Open", "Away"}) c->AddTransition(from, "Closed", when(1));
    for (const char* from : {"Start", "Open", "Closed"}) c->AddTransition(from, "Away", when(3));
    return c;
}

void BuildOptions(GameObject* canvas) {
    GameObject* tray = engine::CreateUIObject("OptionsTray", canvas->transform());
    Place(tray, {1, 0}, {kTrayAwayX, 90}, {130, 130});
    AddImage(tray, Color{1, 1, 1, 0.35f});
    GameObject* quit = engine::CreateUIObject("QuitButton", tray->transform());
    Place(quit, {0.5f, 0.5f}, {0, 0}, {100, 100});
    engine::Image* quitLook = AddPicture(quit, "Menu/exit", Color{0.9f, 0.3f, 0.25f, 1});
    quit->AddComponent<QuitAnimatorButton>();
    AddButton(quit, quitLook, quit, "OnClickHandle");

    auto* trayAnim = tray->AddComponent<engine::Animator>();
    trayAnim->runtimeAnimatorController = MakeTrayController();
    tray->AddComponent<OptionPanel>()->anim = trayAnim;

    GameObject* button = engine::CreateUIObject("OptionsButton", canvas->transform());
    Place(button, {1, 0}, {-80, 90}, {110, 110});
    engine::Image* look = AddPicture(button, "Menu/options", Color{1.0f, 0.62f, 0.11f, 1});
    AddButton(button, look, tray, "TogglePanel");
}

// [Tutorial] -------------------------------------------------------------------------------------------

struct TutorialParts {
    GameObject* panel = nullptr;
    GameObject* previous = nullptr;
    engine::RectTransform* pages = nullptr;
    engine::RectTransform* dots = nullptr;
    engine::RectTransform* ring = nullptr;
    engine::Text* next = nullptr;
};

TutorialParts BuildTutorialPanel(GameObject* canvas, GameObject* script) {
    static const char* const kPageTexts[kTutorialPages] = {
        "Tap a bubble to start playing!",
        "Swipe the bubbles left and right to find more games.",
        "Grown-ups: press the back key and hold the button to leave.",
    };
    static const char* const kPagePictures[kTutorialPages] = {"Bubbles/puzzle", "Menu/hand", "Menu/exit"};

    TutorialParts t;
    t.panel = engine::CreateUIObject("TutorialPanel", canvas->transform());
    Stretch(t.panel);
    AddImage(t.panel, Color{0.05f, 0.1f, 0.2f, 0.7f});  // blocks the menu below while it shows

    GameObject* card = engine::CreateUIObject("Card", t.panel->transform());
    Place(card, {0.5f, 0.5f}, {0, 0}, {kCardWidth, kCardHeight});
    AddImage(card, Color{0.99f, 0.96f, 0.88f, 1});
    card->AddComponent<engine::Mask>();

    GameObject* pages = engine::CreateUIObject("Pages", card->transform());
    t.pages = dynamic_cast<engine::RectTransform*>(pages->transform());
    t.pages->SetAnchorMin({0, 0.5f});
    t.pages->SetAnchorMax({0, 0.5f});
    t.pages->SetPivot({0, 0.5f});
    t.pages->SetSizeDelta({kCardWidth * kTutorialPages, kCardHeight});
    t.pages->SetAnchoredPosition({0, 0});
    for (int i = 0; i < kTutorialPages; ++i) {
        GameObject* page = engine::CreateUIObject("Page" + engine::ToString(i + 1), pages->transform());
        Place(page, {0, 0.5f}, {kCardWidth * (static_cast<float>(i) + 0.5f), 0}, {kCardWidth, kCardHeight});
        GameObject* pic = engine::CreateUIObject("Picture", page->transform());
        Place(pic, {0.5f, 0.5f}, {0, 70}, {180, 180});
        AddPicture(pic, kPagePictures[i], Color{0.95f, 0.6f, 0.2f, 1})->raycastTarget = false;
        GameObject* text = engine::CreateUIObject("Text", page->transform());
        Place(text, {0.5f, 0.5f}, {0, -80}, {760, 110});
        AddLabel(text, kPageTexts[i], 36, Color{0.2f, 0.2f, 0.3f, 1});
    }

    GameObject* dots = engine::CreateUIObject("Dots", card->transform());
    Place(dots, {0.5f, 0}, {0, 50}, {kDotSpan, 40});
    t.dots = dynamic_cast<engine::RectTransform*>(dots->transform());
    for (int i = 0; i < kTutorialPages; ++i) {
        GameObject* dot = engine::CreateUIObject("Dot" + engine::ToString(i + 1), dots->transform());
        Place(dot, {0, 0.5f}, {kDotSpan * static_cast<float>(i) / (kTutorialPages - 1), 0}, {22, 22});
        AddPicture(dot, "Menu/dot", Color{0.6f, 0.6f, 0.7f, 1})->color = Color{0.6f, 0.65f, 0.75f, 1};
    }
    GameObject* ring = engine::CreateUIObject("Ring", dots->transform());
    Place(ring, {0, 0.5f}, {0, 0}, {40, 40});
    AddPicture(ring, "Menu/ring", Color{0.95f, 0.77f, 0.06f, 1});
    t.ring = dynamic_cast<engine::RectTransform*>(ring->transform());

    t.next = TextButton(card->transform(), "NextButton", TutorialScript::NEXT_TEXT, {1, 0}, {-110, 50},
                        {170, 70}, Color{0.2f, 0.6f, 0.3f, 1}, script, "ClickNext")
                 ->GetComponentInChildren<engine::Text>();
    t.previous = TextButton(card->transform(), "PreviousButton", "Back", {0, 0}, {110, 50}, {170, 70},
                            Color{0.25f, 0.5f, 0.85f, 1}, script, "ClickPrevious");
    TextButton(card->transform(), "CloseButton", "X", {1, 1}, {-40, -40}, {60, 60},
               Color{0.85f, 0.3f, 0.3f, 1}, script, "HideTutorial");
    return t;
}

}  // namespace

void BuildMainScene() {
    MakeMainCamera(Color{0.53f, 0.81f, 0.92f, 1});
    GameObject* canvas = MakeCanvas("MainCanvas", 0);
    GameObject* title = engine::CreateUIObject("Title", canvas->transform());
    Place(title, {0.5f, 1}, {0, -75}, {800, 120});
    AddLabel(title, "Tessel World", 80, Color::white());

    GameObject* animatorGo = GameObject::Create("MainSceneAnimator");
    auto* animator = animatorGo->AddComponent<MainSceneAnimator>();
    engine::ScrollRect* scroll = BuildStrip(canvas, animator);
    animator->scrollRect = scroll;

    GameObject* input = GameObject::Create("MainAppInput");
    auto* handler = input->AddComponent<MainAppInput>();
    handler->sceneName = "MainScene";
    handler->scroll = scroll;
    scroll->onValueChanged.AddPersistentCall(input, "SaveScrollPos");

    BuildOptions(canvas);

    GameObject* marker = engine::CreateUIObject("LogMarker", canvas->transform());
    Place(marker, {0, 1}, {50, -50}, {64, 64});
    AddPicture(marker, "Menu/log_marker", Color::white())->color = GestureLogEnabled::kHiddenColor;
    marker->AddComponent<GestureLogEnabled>();

    // The nudge is created before the tutorial: the tutorial's start step reaches it through the
    // instance the nudge sets in its own start step, and start steps run in scene order.
    GameObject* nudgeGo = GameObject::Create("ScrollNudge");
    auto* scrollAudio = nudgeGo->AddComponent<engine::AudioSource>();
    scrollAudio->playOnAwake = false;
    scrollAudio->clip = engine::Resources::Load<engine::AudioClip>("Sounds/scroll_drag");
    scrollAudio->mute = !UserSettings::SoundsOn();
    auto* nudge = nudgeGo->AddComponent<newscrollfunctionality>();
    nudge->ui = scroll;
    nudge->originalPosition = 0;
    nudge->scrollAudio = scrollAudio;

    GameObject* tutorialGo = GameObject::Create("Tutorial");
    TutorialParts parts = BuildTutorialPanel(canvas, tutorialGo);
    auto* tutorial = tutorialGo->AddComponent<TutorialScript>();
    tutorial->tutorialPanel = parts.panel;
    tutorial->previousButton = parts.previous;
    tutorial->parentPanel = parts.pages;
    tutorial->circlesPanel = parts.dots;
    tutorial->ring = parts.ring;
    tutorial->nextButtonText = parts.next;
    tutorial->totalScreens = kTutorialPages;
    tutorial->speed = 15.0f;

    // The quit gate opens over the menu and its popups, under the scene changer's overlay.
    if (engine::Templates::Has(kGateTemplatePath)) {
        GameObject* gateCanvas = MakeCanvas("GateCanvas", 600);
        engine::Instantiate(engine::Templates::Get(kGateTemplatePath), gateCanvas->transform());
    }
}

void RegisterMainScene() {
    engine::SceneManager::RegisterScene("MainScene", BuildMainScene);
}

}  // namespace content

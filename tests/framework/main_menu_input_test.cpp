// The main menu's input: the back stack and its quit flow, the press burst, and the hidden double tap
// that switches logging.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "content/kit/kit.h"
#include "content/templates/gate_template.h"
#include "content/templates/particle_templates.h"
#include "engine/platform/platform.h"
#include "engine/storage/storage.h"
#include "engine/ui/ui.h"
#include "framework/buttons/button_animator_handler.h"
#include "framework/effects/particle_manager.h"
#include "framework/hooks.h"
#include "framework/main_menu/gesture_log_enabled.h"
#include "framework/main_menu/main_app_input.h"
#include "framework/startup/app_constants.h"
#include "tests/support/activity_fixture.h"
#include "tests/support/engine_fixture.h"
#include "tests/support/scoped_scene.h"

using engine::GameObject;
using tessel::test::ScreenPointOf;
using State = ButtonAnimatorHandler::GateState;

namespace {

// Whole frames of the hold at 60 frames per second. The cast drops any fraction of a frame, so the
// tests step five frames more to be surely past the end.
constexpr int kHoldFrames = static_cast<int>(content::kGateHoldSeconds * 60.0f);

/// A menu with its input handler, the quit gate (unless `withGate` is off), the log marker and a camera.
void BuildMenu(bool withGate) {
    content::kit::MakeMainCamera(engine::Color::black());
    GameObject* canvas = content::kit::MakeCanvas({.name = "canvas"});
    GameObject* marker = engine::CreateUIObject("LogMarker", canvas->transform());
    content::kit::Place(marker, {.anchor = {0, 1}, .size = {64, 64}, .position = {50, -50}});
    // The marker starts with an alpha of 0 but still takes taps, which the double-tap test relies
    // on.
    content::kit::AddPicture(marker, {.color = GestureLogEnabled::kHiddenColor});
    marker->AddComponent<GestureLogEnabled>();
    GameObject::Create("input")->AddComponent<MainAppInput>();
    if (withGate)
        engine::Instantiate(engine::Templates::Get(content::kGateTemplatePath), canvas->transform());
}

// Both scenes are registered for the life of a test, but nothing is built until FreshMenu loads
// one. A test sets the flags it needs first, then calls FreshMenu, then sends input.
class MenuInput : public tessel::test::EngineTest {
  protected:
    bool withGate = true;
    // The builder reads `withGate` when the scene loads, not here, so a change to it takes effect
    // at the next FreshMenu.
    tessel::test::ScopedScene menu{"MainScene", [this] { BuildMenu(withGate); }};
    // The same marker and input handler under another scene name, to show what depends on being in
    // the main menu.
    tessel::test::ScopedScene town{"Town", [] { BuildMenu(false); }};

    // What the hooks and the platform saw.
    bool promoOpen = false, rating = false, moveToBackWorks = true;
    // FreshMenu sets these counters back to zero; the flags above keep their values from one run
    // to the next.
    int promoHidden = 0, movedToBack = 0;

    // The templates have to be registered before any scene loads, because BuildMenu instantiates
    // the gate from its template path.
    void SetUp() override {
        EngineTest::SetUp();
        content::RegisterGateTemplate();
        content::RegisterParticleTemplates();
        InstallHooks();
    }
    /// The hooks belong to a run: each fresh run installs them again.
    void InstallHooks() {
        AppHooks::PromoPanelOpen = [this] { return promoOpen; };
        AppHooks::HidePromoPanel = [this] {
            ++promoHidden;
            // Hiding also closes the panel as far as PromoPanelOpen can tell, so a further back
            // press would meet no promotion.
            promoOpen = false;
        };
        AppHooks::IsRatingInProgress = [this] { return rating; };
    }
    void TearDown() override { EngineTest::TearDown(); }
    /// A fresh run in the menu (quitting cannot be undone within a run).
    void FreshMenu(const std::string& scene = "MainScene") {
        // The order matters: the restart comes first, then the hooks and the background handler,
        // and the scene loads last so that its objects find them in place.
        Restart();
        InstallHooks();
        promoHidden = movedToBack = 0;
        engine::Application::SetMoveToBackHandler([this] {
            // An attempt is counted even when it is answered with false, so a failed move still
            // shows up as 1.
            ++movedToBack;
            return moveToBackWorks;
        });
        engine().LoadFirstScene(scene);
        StepFrames(2);
    }
    MainAppInput& input() { return *engine::FindObjectOfType<MainAppInput>(); }
    // Null in a scene built without the gate, so a test that turns `withGate` off has to check
    // before using it.
    ButtonAnimatorHandler* gate() { return ButtonAnimatorHandler::Live(); }
    // Starts the hold by a direct call instead of a pointer press; the slide-out test below goes
    // through a real press on the button.
    void Hold() {
        StepFrames(31);  // the gate's opening
        gate()->BeginHold();
        StepFrames(kHoldFrames + 5);
    }
};

TEST_F(MenuInput, BackStackIsLastInFirstOutAboveTheQuitFlow) {
    FreshMenu();
    std::vector<std::string> ran;
    input().AddBack([&] { ran.push_back("first"); });
    input().AddBack([&] { ran.push_back("second"); });
    input().AddBack({});  // nothing to run: not pushed
    // The two pushed actions plus the quit flow, which is the entry at the bottom.
    EXPECT_EQ(input().BackCount(), 3u);

    Back();
    Back();
    EXPECT_EQ(ran, (std::vector<std::string>{"second", "first"}));
    EXPECT_EQ(input().BackCount(), 1u);
    // Still closed after two presses: the pushed actions took them and the quit flow did not run.
    EXPECT_EQ(gate()->state(), State::Closed);

    // The bottom entry runs on every press and stays.
    Back();
    EXPECT_TRUE(gate()->IsOpen());
    Back();
    // The gate was already open, so this press sends the app to the background instead of opening
    // it again.
    EXPECT_EQ(movedToBack, 1);
    Back();
    EXPECT_EQ(input().BackCount(), 1u);
    EXPECT_EQ(ran.size(), 2u);
}

TEST_F(MenuInput, QuitFlow) {
    enum Act { BackKey, HoldGate, CloseGate, PauseApp };
    // Rows are filled by position, and neighbouring fields share a type, so two swapped values
    // would compile without complaint.
    struct Case {
        const char* name;
        bool promo, rating, moveWorks, gate;
        std::vector<Act> acts;
        int promoHidden, movedToBack;
        bool gateOpen, isQuitting, quit;
    };
    // In "gate open", the first press opens the gate and sets isQuitting; the second moves the app
    // to the background once and clears isQuitting, while the gate stays open. Hence 0, 1, true,
    // false, false.
    const std::vector<Case> cases = {
        {"promotion open", true, false, true, true, {BackKey}, 1, 0, false, false, false},
        {"rating in progress", false, true, true, true, {BackKey}, 0, 1, false, false, false},
        {"gate closed", false, false, true, true, {BackKey}, 0, 0, true, true, false},
        {"gate open", false, false, true, true, {BackKey, BackKey}, 0, 1, true, false, false},
        {"gate passed", false, false, true, true, {BackKey, HoldGate}, 0, 0, false, false, true},
        {"gate closed by the child",
         false,
         false,
         true,
         true,
         {BackKey, CloseGate},
         0,
         0,
         false,
         false,
         false},
        {"closed by the child, then asked again",
         false,
         false,
         true,
         true,
         {BackKey, CloseGate, BackKey},
         0,
         0,
         true,
         true,
         false},
        {"gate closed by a pause, then asked again",
         false,
         false,
         true,
         true,
         {BackKey, PauseApp, BackKey},
         0,
         0,
         true,
         true,
         false},
        {"moving to the background failing", false, true, false, true, {BackKey}, 0, 1, false, false, true},
        {"no gate", false, false, true, false, {BackKey}, 0, 1, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        promoOpen = c.promo;
        rating = c.rating;
        moveToBackWorks = c.moveWorks;
        withGate = c.gate;
        // Comes after the flags are set, since the scene is built here, and gives each row a run
        // of its own because a quit request would carry over.
        FreshMenu();
        log.Clear();
        for (Act a : c.acts) {
            switch (a) {
                case BackKey:
                    Back();
                    break;
                case HoldGate:
                    Hold();
                    break;
                case CloseGate:
                    // One wait lets the gate finish opening, the other lets it finish sliding out
                    // before the next act.
                    StepFrames(31);
                    gate()->Close();
                    StepFrames(31);
                    break;
                case PauseApp:
                    // Paused and resumed at once. Had the gate stayed open, the row's second back
                    // press would count a move to the background, and the row expects 0.
                    engine().SetPaused(true);
                    engine().SetPaused(false);
                    StepFrames(31);
                    break;
            }
        }
        EXPECT_EQ(promoHidden, c.promoHidden);
        EXPECT_EQ(movedToBack, c.movedToBack);
        // The null check makes the row without a gate compare as not open.
        EXPECT_EQ(gate() && gate()->IsOpen(), c.gateOpen);
        EXPECT_EQ(input().isQuitting, c.isQuitting);
        EXPECT_EQ(engine::Application::IsQuitRequested(), c.quit);
        // Only passing the gate logs this line; the row where the move fails requests a quit
        // without it. The std::string makes this a comparison of text, not of pointers.
        EXPECT_EQ(log.Contains("quit called"), c.name == std::string("gate passed"));
    }
}

TEST_F(MenuInput, TheGateAskedAgainDuringItsSlideOutIsOnScreenAndAnswers) {
    FreshMenu();
    Back();
    StepFrames(31);
    GameObject* gateGo = gate()->gameObject();
    Tap(ScreenPointOf(gateGo->transform()->Find("Body/CloseButton")->gameObject()));
    ASSERT_FALSE(gate()->IsOpen());
    StepFrames(6);  // 0.1 s into the 0.3 s slide-out
    Back();
    ASSERT_TRUE(gate()->IsOpen());
    // A full second, so a slide-out that was not cancelled would have had time to carry the gate
    // away.
    StepFrames(60);  // past the old slide-out and the new opening

    auto* rect = dynamic_cast<engine::RectTransform*>(gateGo->transform());
    // Zero offsets mean the gate came back to its resting place and was not left partway out.
    EXPECT_EQ(rect->offsetMin(), engine::Vector2(0, 0));
    EXPECT_EQ(rect->offsetMax(), engine::Vector2(0, 0));
    GameObject* holdButton = gateGo->transform()->Find("Body/HoldButton")->gameObject();
    EXPECT_TRUE(holdButton->activeInHierarchy());
    EXPECT_TRUE(gate()->m_background->enabled());

    // Pressed and held where a grown-up sees it, it still passes.
    Press(ScreenPointOf(holdButton));
    // Press does not release, so the hold goes on through the frames stepped next.
    EXPECT_EQ(gate()->state(), State::Holding);
    StepFrames(kHoldFrames + 5);
    EXPECT_TRUE(log.Contains("quit called"));
    EXPECT_TRUE(engine::Application::IsQuitRequested());
    // The second back press reopened the closing gate; had it been taken as still open, the app
    // would have gone to the background.
    EXPECT_EQ(movedToBack, 0);
}

TEST_F(MenuInput, APressThrowsOneOfTheMenuEffects) {
    FreshMenu();
    Tap({900, 300});
    ParticleManager* pm = ParticleManager::Instance();
    std::vector<std::string> thrown;
    // Effects are children of the manager, and an active one counts as thrown.
    for (engine::Transform* child : pm->transform()->children())
        if (child->gameObject()->activeSelf()) thrown.push_back(child->gameObject()->name());
    ASSERT_EQ(thrown.size(), 1u);
    const auto& names = input().particleSystemNames;
    EXPECT_NE(std::find(names.begin(), names.end(), thrown[0]), names.end()) << thrown[0];
}

TEST_F(MenuInput, DoubleTapSwitchesLoggingOnlyInTheMainMenu) {
    auto doubleTap = [this] {
        const engine::Vector2 at = ScreenPointOf(GameObject::Find("LogMarker"));
        Tap(at);
        Tap(at);
        StepFrames(20);
    };
    // Looks the marker up on each call, because every FreshMenu builds a new one.
    auto markerAlpha = [] { return GameObject::Find("LogMarker")->GetComponent<engine::Image>()->color.a; };

    FreshMenu("Town");
    doubleTap();
    EXPECT_FALSE(engine::PlayerPrefs::HasKey(AppConstants::APP_LOGEVENT));
    EXPECT_TRUE(engine::Debug::IsEnabled()) << "the run's default, untouched";
    EXPECT_EQ(markerAlpha(), 0.0f);

    FreshMenu();
    engine::Debug::SetEnabled(false);  // as a run without the key starts
    doubleTap();
    EXPECT_TRUE(engine::PlayerPrefs::HasKey(AppConstants::APP_LOGEVENT));
    EXPECT_TRUE(engine::Debug::IsEnabled());
    EXPECT_EQ(markerAlpha(), 1.0f);
    EXPECT_TRUE(log.ContainsEmitted("LOG Enabled started"));

    // The same gesture switches back: the key is removed, logging stops and the marker is hidden
    // again.
    doubleTap();
    EXPECT_FALSE(engine::PlayerPrefs::HasKey(AppConstants::APP_LOGEVENT));
    EXPECT_FALSE(engine::Debug::IsEnabled());
    EXPECT_EQ(markerAlpha(), 0.0f);
    EXPECT_TRUE(log.Contains("LOG Enabled End"));

    // Two single taps far apart are no double tap.
    const engine::Vector2 at = ScreenPointOf(GameObject::Find("LogMarker"));
    // Logging is off and the key absent at this point, so a pair wrongly recognised across the
    // half-second gap would leave the key behind.
    Tap(at);
    StepFrames(30);
    Tap(at);
    StepFrames(30);
    EXPECT_FALSE(engine::PlayerPrefs::HasKey(AppConstants::APP_LOGEVENT));
}

}  // namespace

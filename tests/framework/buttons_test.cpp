/*
 * Drives the hold-to-pass gate with simulated presses and stepped frames, then the buttons that
 * depend on it. Setup copies the gate from its template under a canvas and keeps pointers to its
 * parts; each opening through the fixture hands it a callback that appends to a shared list, so
 * that list and the gate's state show the outcome. A full hold reports true, the close button
 * false, and a short hold, pause or resume nothing at all. The gated buttons find the same gate
 * through its static instance, so it must stand before they are clicked.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "content/kit/kit.h"
#include "content/templates/gate_template.h"
#include "engine/audio/audio.h"
#include "engine/scene/scene.h"
#include "engine/ui/ui.h"
#include "framework/audio/other_audio_sources.h"
#include "framework/buttons/animator_button.h"
#include "framework/buttons/button_animator_handler.h"
#include "framework/buttons/button_bases.h"
#include "framework/hooks.h"
#include "framework/startup/user_input.h"
#include "tests/support/activity_fixture.h"
#include "tests/support/engine_fixture.h"
#include "tests/support/fakes.h"
#include "tests/support/scoped_hook.h"

using engine::GameObject;
using engine::Vector2;
using tessel::test::ScreenPointOf;
using State = ButtonAnimatorHandler::GateState;

namespace {

// Whole frames at 60 a second. The tests stay at least 5 frames away from this count, so one frame
// more or less doesn't decide them.
constexpr int kHoldFrames = static_cast<int>(content::kGateHoldSeconds * 60.0f);

/// Counts the guarded action.
class CountingButton : public AnimatorButton {
  public:
    // A count and not a flag, so an action run twice for one pass would show.
    int successes = 0;
    void OnExecutionSuccess() override { ++successes; }
};

using tessel::test::CountingInput;

class GateTest : public tessel::test::EngineTest {
  protected:
    ButtonAnimatorHandler* gate = nullptr;
    GameObject* holdButton = nullptr;
    GameObject* closeButton = nullptr;
    GameObject* body = nullptr;
    std::vector<bool> answers;

    void SetUp() override {
        EngineTest::SetUp();
        // Registered first, since the lookup of the template further down needs it.
        content::RegisterGateTemplate();
        GameObject* fx = GameObject::Create("fx");
        fx->AddComponent<engine::AudioSource>()->playOnAwake = false;
        // The gate's click goes to this pool, and Clicks() finds it by the object name fx.
        fx->AddComponent<OtherAudioSources>()->button = engine::AudioClip::Create("button", 100, 1, 1000);
        GameObject* canvas = content::kit::MakeCanvas({.name = "Canvas"});
        GameObject* copy =
            engine::Instantiate(engine::Templates::Get(content::kGateTemplatePath), canvas->transform());
        gate = copy->GetComponent<ButtonAnimatorHandler>();
        holdButton = copy->transform()->Find("Body/HoldButton")->gameObject();
        closeButton = copy->transform()->Find("Body/CloseButton")->gameObject();
        body = copy->transform()->Find("Body")->gameObject();
        StepFrames(1);
    }

    void OpenGate() {
        gate->OpenButtonHandler([this](bool passed) { answers.push_back(passed); });
        StepFrames(31);  // past the opening wait, so the popup is in place
    }
    float Fill() const { return gate->fillingImg->fillAmount; }
    // The journal isn't cleared in these tests, so callers compare with a count taken before.
    int Clicks() const { return engine::Audio::CountJournal(engine::AudioEvent::Play, "fx"); }
};

TEST_F(GateTest, TemplateWiresTheGateAndRecordsItsInstance) {
    EXPECT_EQ(*ButtonAnimatorHandler::Instance, gate);
    EXPECT_TRUE(gate->buttonAnim);
    EXPECT_TRUE(gate->fillingImg);
    EXPECT_FALSE(body->activeSelf());
    EXPECT_EQ(gate->state(), State::Closed);
}

// Each script runs on a freshly opened gate; answers and the end state are what the caller sees.
struct Step {
    enum Kind { PressHold, PressBody, MoveOnHold, MoveOff, Lift, Frames, Pause, Resume, TapClose } kind;
    int frames = 0;
};
struct GateCase {
    const char* name;
    std::vector<Step> steps;
    std::vector<bool> answers;
    State end;
};

TEST_F(GateTest, StateMachine) {
    // Ten frames short of a pass. Two such holds would make a pass if the first left progress
    // behind.
    const int justShort = kHoldFrames - 10;
    // An empty answer list means the callback was not called. Pause and resume close the gate that
    // way, while the close button calls it with false. The pause case leaves the engine paused and
    // the resume case right after it lifts that pause, so the two keep their order.
    const std::vector<GateCase> cases = {
        {"release before the end",
         {{Step::PressHold}, {Step::Frames, justShort}, {Step::Lift}, {Step::Frames, 200}},
         {},
         State::Open},
        {"slide off before the end",
         {{Step::PressHold}, {Step::Frames, justShort}, {Step::MoveOff}, {Step::Frames, 200}},
         {},
         State::Open},
        {"full hold passes once",
         {{Step::PressHold}, {Step::Frames, kHoldFrames + 5}, {Step::Lift}, {Step::Frames, 60}},
         {true},
         State::Closed},
        {"two short holds never add up",
         {{Step::PressHold},
          {Step::Frames, justShort},
          {Step::Lift},
          {Step::PressHold},
          {Step::Frames, justShort},
          {Step::Lift}},
         {},
         State::Open},
        {"a hold after a short one passes",
         {{Step::PressHold},
          {Step::Frames, justShort},
          {Step::Lift},
          {Step::PressHold},
          {Step::Frames, kHoldFrames + 5}},
         {true},
         State::Closed},
        {"sliding onto the button while held does not start it",
         {{Step::PressBody}, {Step::MoveOnHold}, {Step::Frames, kHoldFrames + 30}},
         {},
         State::Open},
        {"pause while holding closes silently",
         {{Step::PressHold}, {Step::Frames, 30}, {Step::Pause}, {Step::Frames, kHoldFrames + 30}},
         {},
         State::Closed},
        {"resume while open closes silently",
         {{Step::Resume}, {Step::PressHold}, {Step::Frames, kHoldFrames + 30}},
         {},
         State::Closed},
        {"close button reports false", {{Step::TapClose}}, {false}, State::Closed},
    };
    for (const GateCase& c : cases) {
        SCOPED_TRACE(c.name);
        answers.clear();
        OpenGate();
        const Vector2 hold = ScreenPointOf(holdButton);
        const Vector2 off = ScreenPointOf(body) + Vector2{250, 150};
        for (const Step& s : c.steps) {
            switch (s.kind) {
                case Step::PressHold:
                    Press(hold);
                    break;
                case Step::PressBody:
                    Press(off);
                    break;
                case Step::MoveOnHold:
                    Move(hold);
                    break;
                case Step::MoveOff:
                    Move(off);
                    break;
                case Step::Lift:
                    Release(hold);
                    break;
                case Step::Frames:
                    StepFrames(s.frames);
                    break;
                case Step::Pause:
                    engine().SetPaused(true);
                    break;
                case Step::Resume:
                    engine().SetPaused(false);
                    break;
                case Step::TapClose:
                    Tap(ScreenPointOf(closeButton));
                    break;
            }
        }
        EXPECT_EQ(answers, c.answers);
        EXPECT_EQ(gate->state(), c.end);
        if (c.end == State::Open) {
            // A broken hold must leave no fill behind, or the next one would begin part-way.
            EXPECT_FLOAT_EQ(Fill(), 0.0f);
        }
        Release(hold);  // leave no press for the next case
        StepFrames(30);
    }
}

TEST_F(GateTest, HoldFillsWhileHeldAndEmptiesOnRelease) {
    OpenGate();
    Press(ScreenPointOf(holdButton));
    EXPECT_EQ(gate->state(), State::Holding);
    // Half the hold fills about half; the range from 0.3 to 0.7 leaves room for uneven filling and
    // for a frame of delay.
    StepFrames(kHoldFrames / 2);
    EXPECT_GT(Fill(), 0.3f);
    EXPECT_LT(Fill(), 0.7f);
    Release(ScreenPointOf(holdButton));
    // Empty within the release call, before a frame is stepped. The five frames after it show that
    // the filling has stopped and doesn't creep up again.
    EXPECT_FLOAT_EQ(Fill(), 0.0f);
    StepFrames(5);
    EXPECT_FLOAT_EQ(Fill(), 0.0f);
}

TEST_F(GateTest, OnlyTheEndEventWhileHoldingPasses) {
    // The end event outside a hold (open, closed) is ignored; the real one passes.
    OpenGate();
    // Sent by name to the button's object and not to the gate, so the path from the button to the
    // gate is tested too.
    holdButton->SendMessage("OnComplete");
    EXPECT_TRUE(answers.empty());
    EXPECT_EQ(gate->state(), State::Open);
    gate->BeginHold();
    holdButton->SendMessage("OnComplete");
    EXPECT_EQ(answers, std::vector<bool>{true});
    holdButton->SendMessage("OnComplete");
    EXPECT_EQ(answers, std::vector<bool>{true});
}

TEST_F(GateTest, HoverNeverStartsTheHold) {
    OpenGate();
    // A hover notice, as a desktop backend might send it with no button held.
    engine::PointerEventData hover;
    hover.position = ScreenPointOf(holdButton);
    holdButton->GetComponent<ButtonAnimator>()->OnPointerEnter(hover);
    StepFrames(kHoldFrames + 10);
    EXPECT_EQ(gate->state(), State::Open);
    EXPECT_TRUE(answers.empty());
}

TEST_F(GateTest, PressOnHoldButtonClicksOnce) {
    OpenGate();
    const int before = Clicks();
    Press(ScreenPointOf(holdButton));
    // Counted before the release, so the click belongs to the press.
    EXPECT_EQ(Clicks(), before + 1);
    Release(ScreenPointOf(holdButton));
}

TEST_F(GateTest, CallbackIsKeptForLaterCloses) {
    OpenGate();
    // The first close reports false and keeps the callback; the second, on a gate that is already
    // closed, reports false again.
    gate->Close();
    gate->Close();
    EXPECT_EQ(answers, (std::vector<bool>{false, false}));
}

TEST_F(GateTest, CallbacksAreInvokedSafely) {
    // No callback at all.
    gate->Open({});
    gate->Close();
    EXPECT_EQ(gate->state(), State::Closed);

    // A throwing callback is logged; the gate still closes.
    gate->OpenButtonHandler([](bool) { throw std::runtime_error("boom"); });
    gate->Close();
    EXPECT_TRUE(log.Contains("Error::ButtonAnimatorHandler::Close:: boom"));
    EXPECT_EQ(gate->state(), State::Closed);

    // A callback that asks again: the new request stays open with its own callback.
    std::vector<bool> second;
    // The outer callback runs during the pass and opens the gate anew. The pass must not close
    // that new request or put the old callback back: the state is Open afterwards, and the close
    // that follows reaches the inner callback, giving one false in second.
    gate->OpenButtonHandler([&](bool passed) {
        if (passed) gate->OpenButtonHandler([&](bool p) { second.push_back(p); });
    });
    gate->BeginHold();
    gate->OnComplete();
    EXPECT_EQ(gate->state(), State::Open);
    gate->Close();
    EXPECT_EQ(second, std::vector<bool>{false});
}

TEST_F(GateTest, AnimatorButtonRunsItsActionOnlyWhenThePassSucceeds) {
    auto* button = GameObject::Create("settings")->AddComponent<CountingButton>();
    // The click opens the gate and leaves the action waiting; the answer false drops it and true
    // runs it once.
    button->OnClickHandle();
    EXPECT_TRUE(gate->IsOpen());
    gate->Close();
    EXPECT_EQ(button->successes, 0);

    button->OnClickHandle();
    gate->BeginHold();
    gate->OnComplete();
    EXPECT_EQ(button->successes, 1);
    gate->Close();  // the kept callback hears false: no second action
    EXPECT_EQ(button->successes, 1);
}

TEST_F(GateTest, StaleGateIsClearedAndGatedButtonsOnlyLog) {
    auto* button = GameObject::Create("settings")->AddComponent<CountingButton>();
    // Destruction takes effect at the end of the frame. Until then the gate object still exists
    // but must count as gone, so the first click logs just as the second does once the instance is
    // empty.
    engine::Destroy(gate->gameObject());
    button->OnClickHandle();  // same frame: the gate is going
    EXPECT_EQ(log.Count("Error::AnimatorButton::OnClickHandle::"), 1);
    StepFrames(1);
    EXPECT_FALSE(*ButtonAnimatorHandler::Instance);
    button->OnClickHandle();
    EXPECT_EQ(log.Count("Error::AnimatorButton::OnClickHandle::"), 2);
    EXPECT_EQ(button->successes, 0);
}

TEST_F(GateTest, QuitButtonActsAsTheBackKey) {
    auto* quit = GameObject::Create("quit")->AddComponent<QuitAnimatorButton>();
    quit->OnClickHandle();
    // No input handler exists yet, so the click has nothing to pass the back action to and logs an
    // error.
    EXPECT_TRUE(log.Contains("Error::QuitAnimatorButton::OnClickHandle::"));

    auto* input = GameObject::Create("input")->AddComponent<CountingInput>();
    // The handler reacts when its scene name is that of the active scene: one quit click and one
    // back key make 2. With another name both are ignored and the count stays at 2.
    input->sceneName = engine::SceneManager::GetActiveScene().name;
    StepFrames(1);
    const int clicks = Clicks();
    quit->OnClickHandle();
    Back();
    EXPECT_EQ(input->escapes, 2);
    EXPECT_EQ(Clicks(), clicks);  // no click effect

    input->sceneName = "ElsewhereScene";
    quit->OnClickHandle();
    Back();
    EXPECT_EQ(input->escapes, 2);
}

TEST_F(GateTest, HelpButtonShowsItsMessage) {
    std::vector<std::string> shown;
    auto* help = GameObject::Create("help")->AddComponent<HelpButton>();
    help->message = "Drag the shapes";
    {
        // The hook lasts as long as this block. Once it ends there is no info box to call, so the
        // click after it logs an error.
        tessel::test::ScopedHook box(
            AppHooks::CreateNewInfoBox,
            [&](const std::string& body, const std::string& head) { shown.push_back(body + "|" + head); });
        help->gameObject()->SendMessage("OnClickHandle");
    }
    EXPECT_EQ(shown, std::vector<std::string>{"Drag the shapes|Info"});
    help->OnClickHandle();
    EXPECT_TRUE(log.Contains("Error::HelpButton::OnClickHandle::"));
}

}  // namespace

/*
 * Steps an Animator frame by frame and checks its state, normalized time, parameters and log
 * against worked-out values. A test builds a controller of states, parameters and transitions,
 * attaches it to a new object, makes requests such as SetTrigger or Play, and then steps frames.
 * Those requests move the state only in the next stepped update, so checks before and after
 * StepFrames differ on purpose. Where a test attaches once per case, the fixture's pointers refer
 * to the newest object.
 */
#include <gtest/gtest.h>

#include <functional>

#include "engine/anim/anim.h"
#include "tests/engine/anim/anim_fixture.h"

using namespace engine;
using tessel::test::Listener;
using tessel::test::MakeClip;
using Mode = AnimatorConditionMode;

namespace {

// One stepped frame in seconds. For a 1 s clip at speed 1 it is also the gain in normalizedTime
// per frame; a 2 s clip gains half as much.
constexpr float kFrame = 1.0f / 60.0f;

// A test fills `ctrl`, or builds a controller of its own per case, and must call Attach before
// Info, State or FramesUntil: they all go through `animator`, which is null until then.
class AnimatorMachine : public tessel::test::AnimTest {
  protected:
    std::shared_ptr<AnimatorController> ctrl = std::make_shared<AnimatorController>();
    GameObject* go = nullptr;
    Animator* animator = nullptr;

    /// A fresh object with an animator on `ctrl`; call once the controller is built.
    Animator* Attach(std::shared_ptr<AnimatorController> c = nullptr) {
        go = GameObject::Create("hero");
        go->AddComponent<Listener>();
        animator = go->AddComponent<Animator>();
        animator->runtimeAnimatorController = c ? c : ctrl;
        return animator;
    }
    AnimatorStateInfo Info() const { return animator->GetCurrentAnimatorStateInfo(0); }
    std::string State() const { return Info().name; }
    /// Frames stepped until the state is `target`; -1 when it never is within `limit`.
    int FramesUntil(std::string_view target, int limit = 300) {
        // Steps before it looks, so the result counts updates and is at least 1, even when the
        // target was already current at the call.
        for (int i = 1; i <= limit; ++i) {
            StepFrames(1);
            if (State() == target) return i;
        }
        return -1;
    }
};

// Each case sends one parameter change through one transition, and `moves` says whether the next
// update takes it. The false cases mark the edges: Greater does not hold at its threshold, and
// writing false to a bool that is already false moves nothing.
TEST_F(AnimatorMachine, ParameterChangesActAtTheNextUpdate) {
    struct Case {
        const char* what;
        // Must give `p` a start value for which the condition does not hold, since the test first
        // asserts that two frames leave the machine in Idle.
        std::function<void(AnimatorController&)> declare;
        AnimatorCondition condition;
        std::function<void(Animator&)> set;
        bool moves;
    };
    const Case cases[] = {
        {"trigger",
         [](auto& c) { c.AddTrigger("p"); },
         {Mode::If, "p"},
         [](auto& a) { a.SetTrigger("p"); },
         true},
        {"bool true",
         [](auto& c) { c.AddBool("p"); },
         {Mode::If, "p"},
         [](auto& a) { a.SetBool("p", true); },
         true},
        {"bool write on a trigger",
         [](auto& c) { c.AddTrigger("p"); },
         {Mode::If, "p"},
         [](auto& a) { a.SetBool("p", true); },
         true},
        {"bool clear on a set trigger",
         [](auto& c) { c.AddTrigger("p"); },
         {Mode::If, "p"},
         [](auto& a) {
             // SetBool on a trigger writes the flag that SetTrigger raises, so false takes the
             // pending trigger back before an update sees it.
             a.SetTrigger("p");
             a.SetBool("p", false);
         },
         false},
        {"bool false",
         [](auto& c) { c.AddBool("p", true); },
         {Mode::IfNot, "p"},
         [](auto& a) { a.SetBool("p", false); },
         true},
        {"bool unchanged",
         [](auto& c) { c.AddBool("p"); },
         {Mode::If, "p"},
         [](auto& a) { a.SetBool("p", false); },
         false},
        {"int equals",
         [](auto& c) { c.AddInt("p"); },
         {Mode::Equals, "p", 3},
         [](auto& a) { a.SetInteger("p", 3); },
         true},
        {"int equals other",
         [](auto& c) { c.AddInt("p"); },
         {Mode::Equals, "p", 3},
         [](auto& a) { a.SetInteger("p", 2); },
         false},
        {"int not equal",
         [](auto& c) { c.AddInt("p", 3); },
         {Mode::NotEqual, "p", 3},
         [](auto& a) { a.SetInteger("p", 4); },
         true},
        {"int greater",
         [](auto& c) { c.AddInt("p"); },
         {Mode::Greater, "p", 2},
         [](auto& a) { a.SetInteger("p", 3); },
         true},
        {"int greater at threshold",
         [](auto& c) { c.AddInt("p"); },
         {Mode::Greater, "p", 2},
         [](auto& a) { a.SetInteger("p", 2); },
         false},
        {"int less",
         [](auto& c) { c.AddInt("p", 5); },
         {Mode::Less, "p", 2},
         [](auto& a) { a.SetInteger("p", 1); },
         true},
        {"float greater",
         [](auto& c) { c.AddFloat("p"); },
         {Mode::Greater, "p", 0.5f},
         [](auto& a) { a.SetFloat("p", 0.6f); },
         true},
        {"float less",
         [](auto& c) { c.AddFloat("p", 1); },
         {Mode::Less, "p", 0.5f},
         [](auto& a) { a.SetFloat("p", 0.4f); },
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto controller = std::make_shared<AnimatorController>();
        c.declare(*controller);
        controller->AddEmptyState("Idle", 2, true);
        controller->AddState("Target", MakeClip("t", 1), 2);  // one pass takes 0.5 s at speed 2
        controller->AddTransition("Idle", "Target", {c.condition});
        Attach(controller);
        StepFrames(2);
        ASSERT_EQ(State(), "Idle");

        c.set(*animator);
        // Nothing is stepped between the change and these checks, so an animator that moved inside
        // the setter would fail here.
        EXPECT_TRUE(Info().IsName("Idle"));
        EXPECT_FLOAT_EQ(Info().length, 2);
        StepFrames(1);
        EXPECT_EQ(State(), c.moves ? "Target" : "Idle");
        EXPECT_FLOAT_EQ(Info().length, c.moves ? 0.5f : 2);
    }
}

// Leaving Idle and leaving B need the same trigger, which makes an unconsumed one visible: if `go`
// survived the first move, the machine would return from B to A one frame later.
TEST_F(AnimatorMachine, TriggerWaitsUntilATransitionConsumesIt) {
    ctrl->AddTrigger("go");
    ctrl->AddTrigger("later");
    ctrl->AddEmptyState("Idle", 1, true);
    ctrl->AddState("A", MakeClip("a", 1, true));
    ctrl->AddState("B", MakeClip("b", 1, true));
    ctrl->AddTransition("Idle", "A", {{Mode::If, "go"}});
    ctrl->AddTransition("A", "B", {{Mode::If, "later"}});
    ctrl->AddTransition("B", "A", {{Mode::If, "go"}});
    Attach();

    animator->SetTrigger("later");  // no transition out of Idle uses it: it stays set
    StepFrames(5);
    EXPECT_EQ(State(), "Idle");
    animator->SetTrigger("go");
    StepFrames(1);
    EXPECT_EQ(State(), "A");  // one transition per update, though "later" is set too
    StepFrames(1);
    EXPECT_EQ(State(), "B");
    StepFrames(3);
    EXPECT_EQ(State(), "B");  // "go" was consumed on the way into A
}

TEST_F(AnimatorMachine, ResetTriggerClearsAPendingTrigger) {
    ctrl->AddTrigger("go");
    ctrl->AddEmptyState("Idle", 1, true);
    ctrl->AddState("A", MakeClip("a", 1));
    ctrl->AddTransition("Idle", "A", {{Mode::If, "go"}});
    Attach();
    animator->SetTrigger("go");
    animator->ResetTrigger("go");
    StepFrames(3);
    EXPECT_EQ(State(), "Idle");
}

// One trigger opens two transitions at once. The one from A to B is added first, so ending in C
// shows that an any-state transition wins by its kind and not by the order of adding.
TEST_F(AnimatorMachine, AnyStateTransitionsComeFirstAndConsumeTheirTrigger) {
    ctrl->AddTrigger("hit");
    ctrl->AddState("A", MakeClip("a", 1, true));
    ctrl->AddState("B", MakeClip("b", 1));
    ctrl->AddState("C", MakeClip("c", 1));
    ctrl->AddTransition("A", "B", {{Mode::If, "hit"}});
    ctrl->AddAnyStateTransition("C", {{Mode::If, "hit"}});
    Attach();
    StepFrames(1);
    animator->SetTrigger("hit");
    StepFrames(1);
    EXPECT_EQ(State(), "C");
    StepFrames(10);
    EXPECT_EQ(State(), "C");
    // The update that enters C also advances it, so the 1 + 10 frames since the trigger give 11/60
    // of the 1 s clip.
    EXPECT_NEAR(Info().normalizedTime, 11 * kFrame, 1e-4);  // never re-entered
}

// A bool is not consumed, so the condition holds on every frame. With self transitions allowed, A
// restarts in each update and then advances one frame, which leaves 1/60 after ten; otherwise the
// time grows to 10/60.
TEST_F(AnimatorMachine, AnyStateTransitionOnABoolReentersOnlyWhenAllowedToSelf) {
    for (bool toSelf : {true, false}) {
        SCOPED_TRACE(toSelf);
        auto c = std::make_shared<AnimatorController>();
        c->AddBool("stay", true);
        c->AddState("A", MakeClip("a", 1, true));
        c->AddAnyStateTransition("A", {{Mode::If, "stay"}}).canTransitionToSelf = toSelf;
        Attach(c);
        StepFrames(10);
        EXPECT_EQ(State(), "A");
        EXPECT_NEAR(Info().normalizedTime, toSelf ? kFrame : 10 * kFrame, 1e-4);
    }
}

// exitTime counts passes of the state, so 1.5 on a 0.5 s loop means 0.75 s, or 45 frames, and the
// move comes on frame 46.
TEST_F(AnimatorMachine, ExitTimeTransitionsLeaveAtTheirPoint) {
    struct Case {
        bool loop;
        float length;  // 0: a state without a clip
        float exitTime;
        int frames;  // until the next state is current
    };
    // Transitions are checked before the state advances, so the frame after the playhead reaches the point.
    for (Case c : {Case{false, 0.5f, 1.0f, 31}, Case{false, 0.5f, 0.5f, 16}, Case{true, 0.5f, 0.5f, 16},
                   Case{true, 0.5f, 1.5f, 46}, Case{false, 0.0f, 1.0f, 2}}) {
        SCOPED_TRACE(testing::Message()
                     << "loop " << c.loop << " length " << c.length << " exit " << c.exitTime);
        auto controller = std::make_shared<AnimatorController>();
        // A state without a clip still has an exit point: 1.0 is behind it after the first update,
        // so the second one leaves.
        if (c.length > 0)
            controller->AddState("A", MakeClip("a", c.length, c.loop));
        else
            controller->AddEmptyState("A");
        controller->AddState("B", MakeClip("b", 1));
        auto& t = controller->AddTransition("A", "B");
        // This transition has no condition, so hasExitTime is what makes it usable; one with
        // neither is logged and not taken.
        t.hasExitTime = true;
        t.exitTime = c.exitTime;
        Attach(controller);
        EXPECT_EQ(FramesUntil("B"), c.frames);
    }
}

// The condition turns true after the exit point has gone by. A loop then waits for the next pass:
// frame 46 less the 20 already stepped is 26. Without a loop the very next update leaves.
TEST_F(AnimatorMachine, ExitTimeWithAConditionOnALoopWaitsForTheNextCycle) {
    for (bool loop : {true, false}) {
        SCOPED_TRACE(loop);
        auto c = std::make_shared<AnimatorController>();
        c->AddBool("ready");
        c->AddState("A", MakeClip("a", 0.5f, loop));
        c->AddState("B", MakeClip("b", 1));
        auto& t = c->AddTransition("A", "B", {{Mode::If, "ready"}});
        t.hasExitTime = true;
        t.exitTime = 0.5f;
        Attach(c);
        StepFrames(20);  // the point (0.25 s) passed at frame 15 while not ready
        animator->SetBool("ready", true);
        // A loop reaches the point again at 0.75 s (checked on frame 46); a clip that does not loop stays
        // past its point.
        EXPECT_EQ(FramesUntil("B"), loop ? 26 : 1);
    }
}

// The 2 s clip keeps seconds and normalized time apart: Play's 0.25 means 0.5 s into B, and the
// entering update adds one frame, which is half of kFrame here.
TEST_F(AnimatorMachine, PlayActsAtTheNextUpdateAtTheGivenTime) {
    ctrl->AddEmptyState("A", 1, true);
    ctrl->AddState("B", MakeClip("b", 2));
    Attach();
    StepFrames(1);
    animator->Play("B", 0, 0.25f);
    EXPECT_EQ(State(), "A");
    StepFrames(1);
    EXPECT_EQ(State(), "B");
    EXPECT_NEAR(Info().normalizedTime, 0.25f + kFrame / 2, 1e-4);
    StepFrames(5);
    animator->Play("B");  // the current state again: from its start
    StepFrames(1);
    EXPECT_NEAR(Info().normalizedTime, kFrame / 2, 1e-4);
}

// Moves every parameter and the state away from their defaults, then leaves a trigger and a Play
// pending, so that each thing Rebind has to undo is in place before the call.
TEST_F(AnimatorMachine, RebindReturnsToTheDefaultStateAndValues) {
    ctrl->AddBool("b");
    ctrl->AddInt("i", 3);
    ctrl->AddFloat("f", 0.5f);
    ctrl->AddTrigger("t");
    ctrl->AddState("A", MakeClip("a", 1, true));
    ctrl->AddState("B", MakeClip("b", 1, true));
    ctrl->AddTransition("A", "B", {{Mode::If, "t"}});
    Attach();
    animator->SetBool("b", true);
    animator->SetInteger("i", 9);
    animator->SetFloat("f", 2);
    animator->SetTrigger("t");
    StepFrames(10);
    ASSERT_EQ(State(), "B");
    animator->SetTrigger("t");
    animator->Play("B", 0, 0.5f);

    animator->Rebind();
    // Checked without a step: unlike Play, Rebind takes effect inside the call.
    EXPECT_EQ(State(), "A");
    EXPECT_EQ(Info().normalizedTime, 0);
    EXPECT_FALSE(animator->GetBool("b"));
    EXPECT_EQ(animator->GetInteger("i"), 3);
    EXPECT_EQ(animator->GetFloat("f"), 0.5f);
    StepFrames(3);
    EXPECT_EQ(State(), "A");  // the trigger and the pending Play went with the rebind
}

// A mistake repeated on each frame must not fill the log. The getters fall back to false or 0, and
// a wrong layer gives an info with an empty name.
TEST_F(AnimatorMachine, UnknownNamesAreLoggedOncePerNameAndChangeNothing) {
    ctrl->AddTrigger("t");
    ctrl->AddState("A", MakeClip("a", 1, true));
    ctrl->AddState("B", MakeClip("b", 1));
    ctrl->AddTransition("A", "B", {{Mode::If, "t"}});
    Attach();
    // The cases share one animator and an uncleared log, so their texts must differ, or one case
    // would add to another's count.
    struct Case {
        std::function<void()> call;
        const char* logged;
    };
    const Case cases[] = {
        {[&] { animator->SetTrigger("nope"); }, "parameter 'nope' does not exist"},
        {[&] { EXPECT_FALSE(animator->GetBool("missing")); }, "parameter 'missing' does not exist"},
        {[&] { EXPECT_EQ(animator->GetInteger("count"), 0); }, "parameter 'count' does not exist"},
        {[&] { animator->SetInteger("t", 1); }, "SetInteger on parameter 't', which is a Trigger"},
        {[&] { animator->Play("Nowhere"); }, "state 'Nowhere' does not exist"},
        {[&] { EXPECT_EQ(animator->GetCurrentAnimatorStateInfo(2).name, ""); }, "only layer 0 exists, not 2"},
    };
    for (const Case& c : cases) {
        for (int i = 0; i < 3; ++i) c.call();
        EXPECT_EQ(log.Count(c.logged), 1) << c.logged;
    }
    // SetInteger was called on the trigger `t` above. Had that raised it, these frames would take
    // the machine to B.
    StepFrames(3);
    EXPECT_EQ(State(), "A");
    EXPECT_TRUE(animator->HasState("B"));
    EXPECT_FALSE(animator->HasState("Nowhere"));
    EXPECT_FALSE(animator->HasState(1, "B"));
}

// Each case adds one mistake to an otherwise valid controller. It must be reported and the machine
// must still run in A, so bad data costs a transition or a setting and not the whole animator.
TEST_F(AnimatorMachine, ControllerMistakesAreLoggedAtFirstUse) {
    struct Case {
        std::function<void(AnimatorController&)> spoil;
        const char* logged;
    };
    const Case cases[] = {
        {[](auto& c) {
             c.AddTransition("A", "Ghost", {{Mode::If, "t"}});
         },
         "to unknown state 'Ghost'"},
        {[](auto& c) {
             c.AddTransition("Elsewhere", "B", {{Mode::If, "t"}});
         },
         "from unknown state 'Elsewhere'"},
        {[](auto& c) { c.defaultState = "Missing"; }, "unknown default state 'Missing'; using 'A'"},
        {[](auto& c) { c.AddTransition("A", "B"); }, "has neither conditions nor exit time"},
        {[](auto& c) { c.AddBool("t"); }, "has parameter 't' twice"},
        {[](auto& c) {
             c.AddTransition("A", "B", {{Mode::Greater, "t", 1}});
         },
         "does not fit its type"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.logged);
        auto controller = std::make_shared<AnimatorController>();
        controller->name = "hero";
        controller->AddTrigger("t");
        controller->AddState("A", MakeClip("a", 1, true));
        controller->AddState("B", MakeClip("b", 1));
        c.spoil(*controller);
        Attach(controller);
        // Clearing after Attach shows when the check runs: building or assigning the controller
        // cannot satisfy the count, only the five frames that follow, and together they may log
        // the mistake once.
        log.Clear();
        StepFrames(5);
        EXPECT_EQ(log.Count(c.logged), 1);
        EXPECT_EQ(State(), "A");
    }
}

// Covers both ways to switch an animator off, by its own flag and by its object. State, time and a
// parameter are first moved away from their defaults, so that a restart shows in each of them.
TEST_F(AnimatorMachine, DisabledOrInactiveAnimatorsHoldAndRestartUnlessKept) {
    struct Case {
        bool viaObject;
        bool keep;
    };
    for (Case c : {Case{false, false}, Case{false, true}, Case{true, false}, Case{true, true}}) {
        SCOPED_TRACE(testing::Message() << "object " << c.viaObject << " keep " << c.keep);
        auto controller = std::make_shared<AnimatorController>();
        controller->AddBool("b");
        controller->AddState("A", MakeClip("a", 1, true));
        controller->AddState("B", MakeClip("b", 1, true));
        Attach(controller);
        animator->keepAnimatorStateOnDisable = c.keep;
        animator->Play("B");
        animator->SetBool("b", true);
        StepFrames(30);
        auto setOn = [&](bool on) { c.viaObject ? go->SetActive(on) : animator->SetEnabled(on); };
        setOn(false);
        StepFrames(30);
        // While off, the animator stays readable and frozen at 30/60 of the clip, whatever `keep`
        // says.
        EXPECT_EQ(State(), "B");
        EXPECT_NEAR(Info().normalizedTime, 0.5f, 1e-4);
        setOn(true);
        // No frame is stepped after switching on, so a restart has to be complete when setOn
        // returns.
        EXPECT_EQ(State(), c.keep ? "B" : "A");
        EXPECT_NEAR(Info().normalizedTime, c.keep ? 0.5f : 0, 1e-4);
        EXPECT_EQ(animator->GetBool("b"), c.keep);
    }
}

// The 0.25 s loop sends its event at 0.1 s and 0.35 s within the 30 frames, hence 2 before the
// removal.
TEST_F(AnimatorMachine, RemovedAnimatorSendsNoMoreEvents) {
    auto clip = MakeClip("a", 0.25f, true);
    clip->AddEvent(0.1f, "Beat");
    ctrl->AddState("A", clip);
    Attach();
    auto* listener = go->GetComponent<Listener>();
    StepFrames(30);
    int heard = listener->Count("Beat");
    EXPECT_EQ(heard, 2);
    Destroy(animator);
    StepFrames(30);
    EXPECT_EQ(listener->Count("Beat"), heard);
    EXPECT_EQ(Animators::Count(), 0u);
}

// Normal stands still at time scale 0 while UnscaledTime runs on. A negative speed does not play
// backwards: it holds the state at its start and is logged once, not on each of the 12 frames.
TEST_F(AnimatorMachine, SpeedAndUpdateModeSetHowFastTheStateAdvances) {
    struct Case {
        AnimatorUpdateMode mode;
        float speed;
        float timeScale;
        float normalized;  // after 12 frames of a 1 s looping clip
    };
    const Case cases[] = {
        {AnimatorUpdateMode::Normal, 1, 1, 12 * kFrame},
        {AnimatorUpdateMode::Normal, 0.5f, 1, 6 * kFrame},
        {AnimatorUpdateMode::Normal, 1, 0, 0},
        {AnimatorUpdateMode::UnscaledTime, 1, 0, 12 * kFrame},
        {AnimatorUpdateMode::Normal, -1, 1, 0},
    };
    ctrl->AddState("A", MakeClip("a", 1, true));
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "speed " << c.speed << " scale " << c.timeScale);
        Time::SetTimeScale(c.timeScale);
        Attach();
        animator->updateMode = c.mode;
        animator->speed = c.speed;
        StepFrames(12);
        EXPECT_NEAR(Info().normalizedTime, c.normalized, 1e-4);
    }
    EXPECT_EQ(log.Count("negative speed"), 1);
}

// Separates settings from running state: the copy takes over the speed and shares the same
// controller object, but starts anew in A while the original goes on in B.
TEST_F(AnimatorMachine, CopyStartsFromTheDefaultState) {
    ctrl->AddState("A", MakeClip("a", 1, true));
    ctrl->AddState("B", MakeClip("b", 1, true));
    Attach();
    animator->speed = 2;
    animator->Play("B");
    StepFrames(3);
    GameObject* copy = Instantiate(go);
    auto* copied = copy->GetComponent<Animator>();
    ASSERT_NE(copied, nullptr);
    EXPECT_EQ(copied->runtimeAnimatorController, ctrl);
    EXPECT_EQ(copied->speed, 2);
    EXPECT_EQ(copied->GetCurrentAnimatorStateInfo(0).name, "A");
    StepFrames(1);
    EXPECT_EQ(State(), "B");
    EXPECT_EQ(copied->GetCurrentAnimatorStateInfo(0).name, "A");
}

// A name matches with or without the `Base Layer.` prefix, but only whole and with the same
// capitals. `jump` is the clip's name, not the state's.
TEST_F(AnimatorMachine, StateInfoNamesAndTags) {
    ctrl->AddState("Jump", MakeClip("jump", 1)).tag = "air";
    Attach();
    AnimatorStateInfo info = Info();
    EXPECT_TRUE(info.IsName("Jump"));
    EXPECT_TRUE(info.IsName("Base Layer.Jump"));
    EXPECT_FALSE(info.IsName("Base Layer.Jum"));
    EXPECT_FALSE(info.IsName("jump"));
    EXPECT_TRUE(info.IsTag("air"));
    EXPECT_FALSE(info.loop);
}

}  // namespace

/*
 * Checks single tweens frame by frame: start, delay, loops, time scale, pausing, restarting,
 * killing, lost targets, failing callbacks and bad input. Most tests make a tween through Probe,
 * step whole frames at 60 per second, and compare the driven float and the journal of callbacks
 * with worked values. SetUp runs frame 1, so a tween made in a test body starts in frame 2 and
 * advances from frame 3. That is why step counts are often written as 1 + n: one frame to start
 * and n to advance.
 */
#include "engine/tween/tween.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "tests/support/engine_fixture.h"

using namespace engine;
using Strings = std::vector<std::string>;

namespace {

// A float driven by a linear tween, with a journal of its callbacks ("start@frame").
struct Probe {
    // The value the tween reads and writes. Tests also set it by hand to learn when the start
    // value is read or whether a tween still writes.
    float x = 0;
    // Counts setter calls, which reveals a write even when it leaves `x` unchanged.
    int sets = 0;
    int updates = 0;
    // Counts finished loop cycles. Like updates, they are kept out of `events` so that the journal
    // holds only start, completion and kill.
    int steps = 0;
    Strings events;
    TweenRef Make(float end, float duration, Ref<Object> target = {}) {
        // The getter, the setter and the callbacks all hold `this`, so a Probe must stay in place
        // for as long as its tween can run. Loops that make a Probe in each pass therefore end or
        // kill the tween before the pass is over.
        return Tweens::To([this] { return x; },
                          [this](float v) {
                              x = v;
                              ++sets;
                          },
                          end, duration, target)
            ->SetEase(Ease::Linear)
            ->OnStart([this] { Note("start"); })
            ->OnStepComplete([this] { ++steps; })
            ->OnComplete([this] { Note("complete"); })
            ->OnKill([this] { Note("kill"); })
            ->OnUpdate([this] { ++updates; });
    }
    void Note(const char* what) {
        // The frame number is read as the callback runs. Between frames it is the number of the
        // last frame run, so an event raised by a direct call such as Kill carries that number.
        events.push_back(std::string(what) + "@" + std::to_string(Time::frameCount()));
    }
};

class TweenTest : public tessel::test::EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        StepFrames(1);  // tweens below are made between frames 1 and 2
    }
    static constexpr float kFrame = 1.0f / 60;
};

TEST_F(TweenTest, StartsInTheFrameItIsMadeAndAdvancesFromTheNext) {
    Probe p;
    TweenRef tw = p.Make(1, 1);
    p.x = 0.25f;  // the start value is read in the tween phase, not when the tween is made
    StepFrames(1);
    EXPECT_EQ(p.events, (Strings{"start@2"}));
    EXPECT_FLOAT_EQ(p.x, 0.25f);
    EXPECT_FLOAT_EQ(tw->Elapsed(), 0.0f);
    StepFrames(30);
    // The start was read as 0.25, leaving 0.75 to travel. Half the duration gives 0.25 + 0.375 =
    // 0.625.
    EXPECT_NEAR(p.x, 0.25f + 0.75f * 0.5f, 1e-5f);
    EXPECT_NEAR(tw->Elapsed(), 0.5f, 1e-5f);
    StepFrames(29);
    EXPECT_EQ(p.events.size(), 1u) << "59 frames in, not yet complete";
    StepFrames(1);
    // Frame 2 shows time 0, so a tween of 60 frames completes in frame 62. Completion is reported
    // before the kill, in the same frame.
    EXPECT_EQ(p.events, (Strings{"start@2", "complete@62", "kill@62"}));
    EXPECT_EQ(p.x, 1.0f) << "ends exactly on the end value";
    EXPECT_FALSE(tw->IsActive());
    const int sets = p.sets;
    StepFrames(3);
    EXPECT_EQ(p.sets, sets) << "a killed tween sets nothing";
}

TEST_F(TweenTest, ADelayHoldsTheStartAndTheStartValue) {
    struct Case {
        float delay;
        int frames;  // after the frame the tween is made in
        bool started;
        float x;
    };
    // Moved to 0.2 during the delay: a delayed tween starts from there; one without a delay started at 0.
    for (Case c : {Case{0.5f, 29, false, 0.2f}, Case{0.5f, 30, true, 0.2f}, Case{0.5f, 45, true, 0.4f},
                   Case{0.25f, 75, true, 1.0f}, Case{0.0f, 15, true, 0.25f}}) {
        SCOPED_TRACE("delay " + std::to_string(c.delay) + ", frame " + std::to_string(c.frames));
        Probe p;
        TweenRef tw = p.Make(1, 1)->SetDelay(c.delay);
        StepFrames(1);
        p.x = 0.2f;
        StepFrames(c.frames);
        // The journal is empty until OnStart, so it tells whether the delay has passed.
        EXPECT_EQ(!p.events.empty(), c.started);
        EXPECT_NEAR(p.x, c.x, 1e-5f);
        tw->Kill();
    }
}

TEST_F(TweenTest, AZeroSecondTweenCompletesInTheFrameItIsMade) {
    for (float delay : {0.0f, 0.5f}) {
        Probe p;
        // The returned handle is dropped here and the tween still runs to its end.
        p.Make(3, 0)->SetDelay(delay);
        const int made = Time::frameCount() + 1;
        // The delay of 0.5 s moves all three events 30 frames on. Rounding, not truncating, keeps
        // a product just under a whole number from losing a frame.
        const int expected = made + static_cast<int>(std::lround(delay * 60));
        const std::string at = "@" + std::to_string(expected);
        StepFrames(expected - made + 1);
        EXPECT_EQ(p.events, (Strings{"start" + at, "complete" + at, "kill" + at})) << "delay " << delay;
        EXPECT_EQ(p.x, 3.0f);
    }
}

TEST_F(TweenTest, LoopsRestartYoyoAndIncrement) {
    struct Case {
        LoopType type;
        int loops;
        float at45, at105, at165,
            atEnd;  // frames after the one it is made in; one cycle is 60 frames (at165: 3 loops)
    };
    // At frame 105 the second cycle is three quarters done: restart shows 0.75, yoyo is on its way
    // back at 0.25, and incremental has 1 + 0.75. Yoyo ends at 1 after three cycles but at 0 after
    // two.
    const Case cases[] = {
        {LoopType::Restart, 3, 0.75f, 0.75f, 0.75f, 1.0f},
        {LoopType::Yoyo, 3, 0.75f, 0.25f, 0.75f, 1.0f},
        {LoopType::Yoyo, 2, 0.75f, 0.25f, 0.0f, 0.0f},
        {LoopType::Incremental, 3, 0.75f, 1.75f, 2.75f, 3.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(static_cast<int>(c.type)) + " x" + std::to_string(c.loops));
        Probe p;
        p.Make(1, 1)->SetLoops(c.loops, c.type);
        StepFrames(1 + 45);
        EXPECT_NEAR(p.x, c.at45, 1e-4f);
        StepFrames(60);
        EXPECT_NEAR(p.x, c.at105, 1e-4f);
        int done = 105;
        // Two loops end at frame 120, so frame 165 is sampled only for three.
        if (c.loops == 3) {
            StepFrames(60);
            EXPECT_NEAR(p.x, c.at165, 1e-4f);
            done = 165;
        }
        // Stops one frame short of the end, 14 frames on in either case: 180 - 165 - 1 or 120 -
        // 105 - 1.
        StepFrames(60 * c.loops - done - 1);
        EXPECT_EQ(p.events.size(), 1u) << "not complete before the last cycle ends";
        StepFrames(1);
        EXPECT_NEAR(p.x, c.atEnd, 1e-5f);
        EXPECT_EQ(p.steps, c.loops);
        ASSERT_EQ(p.events.size(), 3u);
        // Searching backwards from position 0 can only match at the start, which makes this a
        // prefix test that ignores the frame number.
        EXPECT_EQ(p.events[1].rfind("complete@", 0), 0u);
        StepFrames(60);
        EXPECT_EQ(p.events.size(), 3u) << "completion fires once";
    }
}

TEST_F(TweenTest, EndlessLoopsNeverComplete) {
    for (LoopType type : {LoopType::Restart, LoopType::Yoyo, LoopType::Incremental}) {
        Probe p;
        TweenRef tw = p.Make(1, 0.5f)->SetLoops(-1, type);
        StepFrames(1 + 600);
        EXPECT_EQ(p.events.size(), 1u) << "only the start";
        EXPECT_TRUE(tw->IsPlaying());
        // 600 frames are 10 s, or 20 cycles of 0.5 s. The elapsed time below runs on across cycles
        // and does not wrap at each one.
        EXPECT_EQ(p.steps, 20);
        EXPECT_NEAR(tw->Elapsed(), 10.0f, 1e-3f);
        EXPECT_EQ(tw->Duration(), std::numeric_limits<float>::infinity());
        if (type == LoopType::Incremental) {
            // Each incremental cycle adds the full distance of 1, so 20 cycles reach 20.
            EXPECT_NEAR(p.x, 20.0f, 1e-3f);
        }
        tw->Kill();
    }
}

TEST_F(TweenTest, RelativeEndIsAnOffsetFromTheStart) {
    struct Case {
        float start, end;
        bool relative;
        int loops;
        LoopType type;
        float result;
    };
    // From 2, a relative 3 ends at 5 and an absolute 3 at 3. Two relative incremental loops add 3
    // twice and end at 8.
    for (Case c :
         {Case{2, 3, true, 1, LoopType::Restart, 5}, Case{2, 3, false, 1, LoopType::Restart, 3},
          Case{2, 3, true, 2, LoopType::Incremental, 8}, Case{-1, -2, true, 1, LoopType::Restart, -3}}) {
        Probe p;
        p.x = c.start;
        p.Make(c.end, 0.5f)->SetRelative(c.relative)->SetLoops(c.loops, c.type);
        StepFrames(1 + 30 * c.loops);
        EXPECT_NEAR(p.x, c.result, 1e-5f) << c.start << " to " << c.end << (c.relative ? " relative" : "");
    }
}

TEST_F(TweenTest, IndependentTweensIgnoreTheTimeScale) {
    struct Case {
        float scale;
        float scaled, independent;  // after 30 frames
    };
    // 30 frames are 0.5 s of unscaled time. The ordinary tween sees 0, 0.25 and 1 s of it at these
    // scales, while the one with SetUpdate(true) is at 0.5 each time.
    for (Case c : {Case{0.0f, 0.0f, 0.5f}, Case{0.5f, 0.25f, 0.5f}, Case{2.0f, 1.0f, 0.5f}}) {
        Time::SetTimeScale(c.scale);
        Probe scaled, free;
        scaled.Make(1, 1);
        free.Make(1, 1)->SetUpdate(true);
        StepFrames(31);
        EXPECT_NEAR(scaled.x, c.scaled, 1e-4f) << "scale " << c.scale;
        EXPECT_NEAR(free.x, c.independent, 1e-4f) << "scale " << c.scale;
        // At scales 0 and 0.5 both tweens are still unfinished and would go on using Probes that
        // end with this pass.
        Tweens::KillAll();
    }
}

TEST_F(TweenTest, PauseHoldsAndPlayGoesOn) {
    Probe p;
    TweenRef tw = p.Make(1, 1);
    StepFrames(1 + 15);
    tw->Pause();
    EXPECT_FALSE(tw->IsPlaying());
    StepFrames(30);
    EXPECT_NEAR(p.x, 0.25f, 1e-5f);
    tw->Play();
    // 15 frames were played before the pause and 45 are left, so 44 must not finish the tween and
    // one more must. Play loses no frame: the next one already advances.
    StepFrames(44);
    EXPECT_TRUE(tw->IsActive());
    StepFrames(1);
    EXPECT_EQ(p.x, 1.0f);
    EXPECT_FALSE(tw->IsActive());
}

TEST_F(TweenTest, WithoutAutoPlayATweenWaitsForPlay) {
    Tweens::SetDefaultAutoPlay(false);
    Probe p;
    TweenRef tw = p.Make(1, 1);
    StepFrames(10);
    EXPECT_TRUE(p.events.empty());
    EXPECT_FALSE(tw->IsPlaying());
    // Set while the tween waits, and taken as its start in the first phase after Play. Halfway
    // from 0.5 to 1 is the 0.75 checked last.
    p.x = 0.5f;
    tw->Play();
    StepFrames(1);
    EXPECT_EQ(p.events, (Strings{"start@12"})) << "starts in the phase after Play";
    EXPECT_EQ(p.x, 0.5f);
    StepFrames(30);
    EXPECT_NEAR(p.x, 0.75f, 1e-5f);
}

TEST_F(TweenTest, WithoutAutoKillACompleteTweenStaysForRestart) {
    Probe p;
    TweenRef tw = p.Make(1, 0.5f)->SetAutoKill(false);
    StepFrames(1 + 30);
    EXPECT_TRUE(tw->IsActive());
    EXPECT_TRUE(tw->IsComplete());
    EXPECT_FALSE(tw->IsPlaying());
    // No kill follows the completion, and the tween stays active though it has stopped playing.
    EXPECT_EQ(p.events, (Strings{"start@2", "complete@32"}));
    tw->Restart();
    EXPECT_EQ(p.x, 0.0f) << "the start value is shown at once";
    StepFrames(15);
    EXPECT_NEAR(p.x, 0.5f, 1e-5f);
    StepFrames(15);
    // The restart comes after frame 32 and the next frame already advances, so the second
    // completion is 30 frames later, at 62.
    EXPECT_EQ(p.events, (Strings{"start@2", "complete@32", "complete@62"})) << "OnStart fires once";
    // Unlike Restart, Rewind leaves the tween at its start without playing it.
    tw->Rewind();
    EXPECT_EQ(p.x, 0.0f);
    StepFrames(10);
    EXPECT_EQ(p.x, 0.0f) << "rewound and paused";
}

TEST_F(TweenTest, CompleteAndKillLeaveValuesAsTold) {
    struct Case {
        const char* name;
        std::function<void(Tween&)> act;
        float x;
        Strings events;
    };
    const Case cases[] = {
        {"Complete", [](Tween& t) { t.Complete(); }, 1.0f, {"complete", "kill"}},
        {"Kill", [](Tween& t) { t.Kill(); }, 0.25f, {"kill"}},
        {"Kill complete", [](Tween& t) { t.Kill(true); }, 1.0f, {"complete", "kill"}},
        {"Pause then Complete", [](Tween& t) { t.Pause(), t.Complete(); }, 1.0f, {"complete", "kill"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Probe p;
        TweenRef tw = p.Make(1, 1);
        StepFrames(1 + 15);
        // Drops the start event, leaving what the call itself causes.
        p.events.clear();
        c.act(*tw);
        EXPECT_NEAR(p.x, c.x, 1e-5f);
        Strings expected;
        // Stamping the expected events with the current frame means they must arrive during the
        // call, not in the next tween phase.
        for (const auto& e : c.events) expected.push_back(e + "@" + std::to_string(Time::frameCount()));
        EXPECT_EQ(p.events, expected);
        EXPECT_FALSE(tw->IsActive());
        // If the tween were still running, five more frames would move x away from the expected
        // value.
        StepFrames(5);
        EXPECT_NEAR(p.x, c.x, 1e-5f);
    }
}

TEST_F(TweenTest, CompletingAnEndlessTweenEndsItsCurrentCycle) {
    Probe p;
    TweenRef tw = p.Make(1, 1)->SetLoops(-1, LoopType::Restart);
    StepFrames(1 + 90);
    // 90 frames are one and a half cycles. A restart loop has the same moment as the end of one
    // cycle and the start of the next, and completion has to show the end, 1.
    tw->Complete();
    EXPECT_EQ(p.x, 1.0f) << "the end of the second cycle, not the start of the third";
    // Start, complete and kill.
    EXPECT_EQ(p.events.size(), 3u);
}

TEST_F(TweenTest, KillByIdOrTargetLeavesValuesAndCompletesOnlyWhenAsked) {
    struct Case {
        bool byId;
        bool complete;
    };
    for (Case c : {Case{true, false}, Case{true, true}, Case{false, false}, Case{false, true}}) {
        SCOPED_TRACE(std::string(c.byId ? "by id" : "by target") + (c.complete ? ", complete" : ""));
        GameObject* goA = GameObject::Create("a");
        GameObject* goB = GameObject::Create("b");
        Probe a, b;
        // The target is the transform, not the GameObject, and the queries below are given that
        // same object.
        a.Make(1, 1, goA->transform())->SetId("a");
        b.Make(1, 1, goB->transform())->SetId("b");
        StepFrames(1 + 30);
        EXPECT_TRUE(Tweens::IsTweening("a"));
        EXPECT_TRUE(Tweens::IsTweening(goA->transform()));
        a.events.clear();
        const int killed =
            c.byId ? Tweens::Kill("a", c.complete) : Tweens::Kill(goA->transform(), c.complete);
        EXPECT_EQ(killed, 1);
        EXPECT_NEAR(a.x, c.complete ? 1.0f : 0.5f, 1e-5f);
        EXPECT_EQ(a.events.size(), c.complete ? 2u : 1u);
        // With completion the first event is "complete" and "kill" follows. Without it, "kill"
        // stands alone.
        EXPECT_EQ(a.events.front().rfind(c.complete ? "complete" : "kill", 0), 0u);
        EXPECT_FALSE(Tweens::IsTweening("a"));
        EXPECT_FALSE(Tweens::IsTweening(goA->transform()));
        StepFrames(10);
        EXPECT_NEAR(a.x, c.complete ? 1.0f : 0.5f, 1e-5f) << "stays put";
        // The second tween has had 30 frames before the kill and 10 after, so it is at 40/60.
        EXPECT_NEAR(b.x, 40.0f / 60, 1e-4f) << "the other tween goes on";
        EXPECT_EQ(Tweens::ActiveCount(), 1);
        // Ends the second tween while its Probe and target still exist, and leaves both ids free
        // for the next pass.
        Tweens::KillAll();
        EXPECT_EQ(Tweens::ActiveCount(), 0);
        Destroy(goA);
        Destroy(goB);
    }
}

TEST_F(TweenTest, QueriesSeePausedTweensUnlessAskedForPlayingOnes) {
    Probe p;
    GameObject* go = GameObject::Create("go");
    TweenRef tw = p.Make(1, 1, go)->SetId("x");
    // No frame has run yet: a tween can be found by id and target as soon as it is made.
    EXPECT_TRUE(Tweens::IsTweening("x"));
    tw->Pause();
    EXPECT_TRUE(Tweens::IsTweening("x"));
    EXPECT_FALSE(Tweens::IsTweening("x", true));
    EXPECT_TRUE(Tweens::IsTweening(go));
    EXPECT_FALSE(Tweens::IsTweening(go, true));
    EXPECT_FALSE(Tweens::IsTweening("y"));
    EXPECT_EQ(Tweens::Kill("y"), 0);
    // The cast names the overload that takes a target. A null target matches nothing, so the count
    // is 0.
    EXPECT_EQ(Tweens::Kill(static_cast<const Object*>(nullptr)), 0);
}

TEST_F(TweenTest, ASameIdTweenReplacesTheLiveOneWithoutCompletingIt) {
    Probe p;
    TweenRef first = p.Make(1, 1)->SetId("wiggle");
    StepFrames(1 + 30);
    p.events.clear();
    // Giving the new tween the id is what kills the first, during this call. Both drive the same
    // x, so the second has to start where the first left it.
    TweenRef second = p.Make(-1, 1)->SetId("wiggle");
    EXPECT_FALSE(first->IsActive());
    EXPECT_EQ(p.events, (Strings{"kill@32"}));
    EXPECT_NEAR(p.x, 0.5f, 1e-5f) << "left where it was";
    EXPECT_EQ(Tweens::ActiveCount(), 1);
    StepFrames(1 + 30);
    // From 0.5 to -1 is a distance of -1.5, and half of it leads to -0.25.
    EXPECT_NEAR(p.x, 0.5f - 1.5f * 0.5f, 1e-5f) << "the new one starts from there";
    Probe other;
    other.Make(1, 1)->SetId("other");
    EXPECT_TRUE(second->IsActive()) << "a different id replaces nothing";
}

TEST_F(TweenTest, ADestroyedTargetEndsItsTweenSilently) {
    GameObject* go = GameObject::Create("doomed");
    Probe p;
    TweenRef tw = p.Make(1, 1, go->transform());
    StepFrames(1 + 10);
    p.events.clear();
    Destroy(go);
    StepFrames(1);  // the target lives until the end of this frame
    // Sampled after the frame in which the target is still alive, since the tween may write once
    // more during it. The 60 frames that follow would have been enough to finish the tween.
    const int sets = p.sets;
    const float x = p.x;
    StepFrames(60);
    EXPECT_EQ(p.sets, sets) << "no setter call once the target is gone";
    EXPECT_EQ(p.x, x);
    EXPECT_TRUE(p.events.empty()) << "no completion, no kill notice";
    EXPECT_FALSE(tw->IsActive());
    // The handle outlives both the tween and its target, and asking it for the target gives null.
    EXPECT_EQ(tw->target(), nullptr);
    EXPECT_EQ(Tweens::ActiveCount(), 0);
    tw->Complete();  // a dead tween ignores control
    EXPECT_TRUE(p.events.empty());
}

TEST_F(TweenTest, ADeactivatedTargetKeepsTweening) {
    GameObject* go = GameObject::Create("hidden");
    Probe p;
    p.Make(1, 1, go);
    go->SetActive(false);
    StepFrames(1 + 30);
    EXPECT_NEAR(p.x, 0.5f, 1e-5f);
    StepFrames(30);
    EXPECT_EQ(p.x, 1.0f);
}

TEST_F(TweenTest, CallbacksMayChainTweensInTheSamePhase) {
    Probe p;
    TweenRef second;
    // The follow-up is made while tweens are being stepped, and still starts within that phase,
    // after the first tween has ended. It reads x as 1, so 15 of its 30 frames bring it to 0.5.
    p.Make(1, 0.5f)->OnComplete([&] { second = p.Make(0, 0.5f); });
    StepFrames(1 + 30);
    ASSERT_TRUE(second);
    EXPECT_EQ(p.x, 1.0f) << "the follow-up took its start in the same phase";
    EXPECT_EQ(p.events.back(), "start@32");
    StepFrames(15);
    EXPECT_NEAR(p.x, 0.5f, 1e-5f);
}

TEST_F(TweenTest, AThrowingCallbackIsLoggedAndTheTweenGoesOn) {
    Probe p;
    // The callback throws on every update, and the tween must still reach its end value and be
    // killed on time.
    p.Make(1, 0.5f)->OnUpdate([] { throw std::runtime_error("boom"); });
    StepFrames(1 + 30);
    EXPECT_TRUE(log.Contains("OnUpdate: boom"));
    EXPECT_EQ(p.x, 1.0f);
    EXPECT_EQ(p.events.back(), "kill@32");
}

TEST_F(TweenTest, AThrowingSetterEndsTheTween) {
    int calls = 0;
    TweenRef tw = Tweens::To([] { return 0.0f; },
                             [&](float) {
                                 ++calls;
                                 throw std::runtime_error("bad setter");
                             },
                             1.0f, 1.0f);
    StepFrames(5);
    // A failing setter is treated more strictly than a failing callback: the first throw ends the
    // tween, so five frames bring one call.
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(log.Contains("setter: bad setter"));
    EXPECT_FALSE(tw->IsActive());
}

TEST_F(TweenTest, BadInputIsLoggedAndDefaulted) {
    struct Case {
        const char* name;
        std::function<TweenRef(Probe&)> make;
        const char* logged;
        int framesToEnd;  // after the frame it is made in; -1: dead at once
    };
    // The frame counts show what replaces the bad value. A duration of -2 acts as 0 and completes
    // in its first frame, a delay of -1 acts as none, and -3 loops become one cycle of 30 frames,
    // not an endless loop.
    const Case cases[] = {
        {"negative duration", [](Probe& p) { return p.Make(1, -2); }, "duration must be 0 or more", 0},
        {"negative delay", [](Probe& p) { return p.Make(1, 0.5f)->SetDelay(-1); }, "delay must be 0 or more",
         30},
        {"loops below -1", [](Probe& p) { return p.Make(1, 0.5f)->SetLoops(-3); }, "loops must be -1", 30},
        {"no getter",
         [](Probe& p) {
             return Tweens::To(
                 std::function<float()>{}, [&p](float v) { p.x = v; }, 1.0f, 1.0f);
         },
         "a getter and a setter are needed", -1},
        {"no transform",
         [](Probe&) {
             return Tweens::Move(nullptr, {1, 1, 0}, 1.0f);
         },
         "Move: no transform", -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        log.Clear();
        Probe p;
        TweenRef tw = c.make(p);
        EXPECT_TRUE(log.Contains(c.logged));
        // Even when no tween can be made the handle is not null, so callers can chain options
        // without checking it.
        ASSERT_TRUE(tw);
        if (c.framesToEnd < 0) {
            EXPECT_FALSE(tw->IsActive());
            // Chained options and control on a dead tween are harmless.
            tw->SetEase(Ease::InQuad)->SetLoops(2)->SetId("dead")->OnComplete([&p] { p.Note("complete"); });
            tw->Play();
            tw->Complete();
            EXPECT_TRUE(p.events.empty());
            EXPECT_FALSE(Tweens::IsTweening("dead"));
            // A dead tween has no frames to wait for, so the end checks below do not apply.
            continue;
        }
        StepFrames(1 + c.framesToEnd);
        EXPECT_EQ(p.x, 1.0f);
        EXPECT_FALSE(tw->IsActive());
    }
}

TEST_F(TweenTest, ADeadTweenLetsGoOfCallbacksHoldingItsHandle) {
    Probe p;
    std::weak_ptr<Tween> single, sequence;
    {
        TweenRef tw = p.Make(1, 0.1f);
        // The tween owns a callback that owns the tween, a cycle that reference counting alone
        // would never free. It has to be broken by dropping the callbacks when the tween dies.
        tw->OnComplete([tw] {});
        single = tw;
        SequenceRef seq = Tweens::Sequence();
        // The same cycle with one more link: the sequence holds the nested tween, whose callback
        // holds the sequence.
        seq->Append(p.Make(2, 0.1f)->OnUpdate([seq] {}));
        sequence = seq;
    }
    // The handles are gone with the block, and 0.1 s is 6 frames, so both have completed and only
    // a leftover callback could keep them alive.
    StepFrames(1 + 6);
    EXPECT_TRUE(single.expired());
    EXPECT_TRUE(sequence.expired());
}

TEST_F(TweenTest, TweensEndWithTheRun) {
    Probe p;
    TweenRef tw = p.Make(1, 1)->SetId("kept");
    // The default applies to tweens made later: the existing one still starts in the next frame.
    // It is changed here so that the check at the end can show the new run puts it back.
    Tweens::SetDefaultAutoPlay(false);
    StepFrames(1);
    Restart();
    EXPECT_FALSE(tw->IsActive());
    EXPECT_EQ(Tweens::ActiveCount(), 0);
    EXPECT_FALSE(Tweens::IsTweening("kept"));
    // The single event is the start from before the restart.
    EXPECT_TRUE(p.events.size() == 1) << "no callback when the run ends";
    Probe q;
    EXPECT_TRUE(q.Make(1, 1)->IsPlaying()) << "auto-play is back on";
}

}  // namespace

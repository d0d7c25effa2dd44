/*
 * Checks in which frame coroutines and delayed calls go on, and what ends them. Host's notes carry
 * the current frame number, so a string such as "2:b" fixes both order and timing. The fixture
 * steps one frame after creating the host, so what a test starts straight away is stamped 1 and
 * first resumes in frame 2. The delayed-call tests share this set-up, because cancelling, stopping
 * and deactivating affect calls and routines differently.
 */
#include <gtest/gtest.h>

#include "engine/time/time.h"
#include "tests/support/engine_fixture.h"

using namespace engine;
using Strings = std::vector<std::string>;

namespace {

class Host : public Component {
  public:
    Strings notes;
    std::function<bool()> gate;
    void Note(std::string s) { notes.push_back(std::to_string(Time::frameCount()) + ":" + std::move(s)); }

    Routine Frames() {
        Note("a");
        co_await NextFrame{};
        Note("b");
        co_await NextFrame{};
        Note("c");
    }
    Routine Wait(float s) {
        co_await Seconds{s};
        Note("waited");
    }
    Routine WaitReal(float s) {
        co_await SecondsRealtime{s};
        Note("real");
    }
    Routine Gate() {
        // Reads gate afresh at each check. An unset gate counts as closed, which also avoids
        // calling an empty std::function, since that throws.
        co_await Until{[this] { return gate && gate(); }};
        Note("open");
    }
    Routine Inner() {
        Note("inner-start");
        co_await NextFrame{};
        Note("inner-end");
    }
    Routine Outer() {
        Note("outer-start");
        // Inner's first segment runs at once, in the frame that reaches this line.
        co_await Inner();
        Note("outer-end");
    }
    Routine Forever() {
        for (;;) {
            Note("tick");
            // Without this wait the loop would never hand control back to the engine.
            co_await NextFrame{};
        }
    }
    Routine Throws() {
        // Waits first so that the exception is thrown during a frame step and not inside
        // StartCoroutine.
        co_await NextFrame{};
        throw std::runtime_error("bad routine");
    }
};

class Routines : public tessel::test::EngineTest {
  protected:
    Host* host = nullptr;
    void SetUp() override {
        EngineTest::SetUp();
        host = GameObject::Create("host")->AddComponent<Host>();
        StepFrames(1);  // frame 1 done; routines below start between frames 1 and 2
    }
};

TEST_F(Routines, FirstSegmentRunsInsideStartThenOneSegmentAFrame) {
    auto h = host->StartCoroutine(host->Frames());
    EXPECT_EQ(host->notes, (Strings{"1:a"}));
    EXPECT_TRUE(h.IsRunning());
    StepFrames(3);
    // The routine ends with its third note in frame 3, so the third step, frame 4, adds nothing.
    EXPECT_EQ(host->notes, (Strings{"1:a", "2:b", "3:c"}));
    EXPECT_FALSE(h.IsRunning());
}

TEST_F(Routines, SecondsWaitResumesOnTheFirstFrameWithEnoughElapsed) {
    struct Case {
        double frameTime;
        float wait;
        int frames;
    };
    // At 60 fps a 0.02 s wait is unmet after 0.017 s and met after 0.033 s, hence 2 frames; at 30
    // fps one frame is enough. Even a zero wait takes one frame, and the 1 s wait must not slip to
    // frame 61 through rounding.
    for (Case c : {Case{1.0 / 60, 0.02f, 2}, Case{1.0 / 30, 0.02f, 1}, Case{1.0 / 60, 1.0f, 60},
                   Case{1.0 / 60, 0.0f, 1}, Case{1.0 / 60, 0.001f, 1}}) {
        host->notes.clear();
        host->StartCoroutine(host->Wait(c.wait));
        int frames = 0;
        // The cap of 200 turns a wait that never ends into a failed check and not a hang.
        while (host->notes.empty() && frames < 200) {
            engine().Step(c.frameTime);
            ++frames;
        }
        EXPECT_EQ(frames, c.frames) << "wait " << c.wait << " at " << 1 / c.frameTime << " fps";
    }
}

TEST_F(Routines, ScaledAndRealTimeWaits) {
    Time::SetTimeScale(0.5f);
    host->StartCoroutine(host->Wait(0.5f));
    host->StartCoroutine(host->WaitReal(0.5f));
    // At half scale 0.52 s of real time is only 0.26 s of scaled time, so just the real-time wait
    // is over. The next 0.5 s brings the scaled clock to 0.51 s, past the other wait.
    StepSeconds(0.52);
    EXPECT_EQ(host->notes.size(), 1u);
    EXPECT_NE(host->notes[0].find("real"), std::string::npos);
    StepSeconds(0.5);
    EXPECT_EQ(host->notes.size(), 2u);
}

TEST_F(Routines, UntilIsCheckedOnceAFrameFromTheNextFrame) {
    bool open = false;
    host->gate = [&] { return open; };
    host->StartCoroutine(host->Gate());
    StepFrames(3);
    EXPECT_TRUE(host->notes.empty());
    open = true;
    StepFrames(1);
    // The gate stays closed through frames 2 to 4 and opens before frame 5.
    EXPECT_EQ(host->notes, (Strings{"5:open"}));
}

TEST_F(Routines, NestedRoutineRunsToItsEndBeforeTheOuterGoesOn) {
    host->StartCoroutine(host->Outer());
    StepFrames(2);
    EXPECT_EQ(host->notes, (Strings{"1:outer-start", "1:inner-start", "2:inner-end", "2:outer-end"}));
}

TEST_F(Routines, StopByNameByHandleAndAll) {
    auto a = host->StartCoroutine(host->Forever(), "A");
    auto b = host->StartCoroutine(host->Forever(), "B");
    // Started without a name, so it is stopped through its handle.
    auto c = host->StartCoroutine(host->Forever());
    StepFrames(1);
    host->StopCoroutine("A");
    EXPECT_FALSE(a.IsRunning());
    EXPECT_TRUE(b.IsRunning());
    host->StopCoroutine(c);
    EXPECT_FALSE(c.IsRunning());
    host->StopAllCoroutines();
    EXPECT_FALSE(b.IsRunning());
    size_t n = host->notes.size();
    StepFrames(2);
    EXPECT_EQ(host->notes.size(), n);
}

TEST_F(Routines, RoutinesStopWhenTheOwnerIsDeactivatedOrDestroyed) {
    auto h = host->StartCoroutine(host->Forever());
    host->gameObject()->SetActive(false);
    EXPECT_FALSE(h.IsRunning());
    EXPECT_FALSE(host->StartCoroutine(host->Forever())) << "an inactive object starts no routine";
    host->gameObject()->SetActive(true);
    auto again = host->StartCoroutine(host->Forever());
    // Unlike SetActive(false), whose effect is checked at once, Destroy is given a frame to take
    // effect before the handle is checked.
    Destroy(host->gameObject());
    StepFrames(1);
    EXPECT_FALSE(again.IsRunning());
}

TEST_F(Routines, SeveralCopiesOfOneRoutineRunSideBySide) {
    host->StartCoroutine(host->Frames());
    // Each call to Frames() makes a coroutine with its own position, and the two resume in the
    // order they were started.
    host->StartCoroutine(host->Frames());
    StepFrames(2);
    EXPECT_EQ(host->notes, (Strings{"1:a", "1:a", "2:b", "2:b", "3:c", "3:c"}));
}

TEST_F(Routines, ExceptionStopsTheRoutineAndIsLogged) {
    auto h = host->StartCoroutine(host->Throws(), "Throws");
    // The exception must not escape from the frame step; it ends just this routine and reaches the
    // log.
    StepFrames(1);
    EXPECT_FALSE(h.IsRunning());
    EXPECT_TRUE(log.Contains("bad routine"));
}

TEST_F(Routines, WaitForAnotherStartedRoutine) {
    struct Waiter : Component {
        // Both fields have to be filled before R starts, since its first segment already awaits
        // the handle.
        Strings* notes;
        RoutineHandle other;
        Routine R() {
            co_await other;
            notes->push_back("after " + std::to_string(Time::frameCount()));
        }
    };
    auto* w = host->gameObject()->AddComponent<Waiter>();
    w->notes = &host->notes;
    w->other = host->StartCoroutine(host->Frames());
    w->StartCoroutine(w->R());
    StepFrames(4);
    EXPECT_EQ(host->notes.back(), "after 3")
        << "the waiter, checked after the other, resumes on its last frame";
}

// Delayed calls --------------------------------------------------------------------------------------------

class DelayedCalls : public Routines {};

TEST_F(DelayedCalls, ZeroDelayIsTheNextFrameAndDueCallsRunByTimeThenOrder) {
    host->Invoke("late", 0.05f, [&] { host->Note("late"); });
    // "b" and "a" fall due together and run in the order they were requested, not by name; "late"
    // was requested first but is due later.
    host->Invoke("b", 0.0f, [&] { host->Note("b"); });
    host->Invoke("a", 0.0f, [&] { host->Note("a"); });
    StepFrames(1);
    EXPECT_EQ(host->notes, (Strings{"2:b", "2:a"}));
    host->notes.clear();
    StepFrames(3);
    EXPECT_EQ(host->notes, (Strings{"4:late"}));  // due at 1/60 + 0.05 s = frame 4
}

TEST_F(DelayedCalls, CancelByNameOrAllAndStoppingRoutinesLeavesThem) {
    host->Invoke("keep", 0.1f, [&] { host->Note("keep"); });
    host->Invoke("drop", 0.1f, [&] { host->Note("drop"); });
    EXPECT_TRUE(host->IsInvoking("drop"));
    host->CancelInvoke("drop");
    EXPECT_FALSE(host->IsInvoking("drop"));
    // Stopping routines must not touch delayed calls, so "keep" still fires within the next 0.2 s.
    host->StopAllCoroutines();
    StepSeconds(0.2);
    ASSERT_EQ(host->notes.size(), 1u);
    EXPECT_NE(host->notes[0].find("keep"), std::string::npos);
    host->Invoke("x", 0.1f, [&] { host->Note("x"); });
    host->CancelInvoke();
    StepSeconds(0.2);
    EXPECT_EQ(host->notes.size(), 1u);
}

TEST_F(DelayedCalls, RepeatingRunsWhileTheOwnerIsInactiveAndDiesWithIt) {
    int n = 0;
    host->InvokeRepeating("tick", 0.0f, 0.1f, [&] { ++n; });
    // Deactivating the owner stops its routines but not its repeating calls, so the count goes on
    // rising.
    host->gameObject()->SetActive(false);
    StepSeconds(0.35);
    EXPECT_EQ(n, 4);  // at 0, 0.1, 0.2, 0.3
    Destroy(host->gameObject());
    StepSeconds(0.3);
    // A surviving timer would have added about three more ticks in these 0.3 s.
    EXPECT_EQ(n, 4);
}

}  // namespace

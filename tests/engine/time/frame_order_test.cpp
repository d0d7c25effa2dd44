/*
 * Steps the engine frame by frame and compares a journal of strings with the exact order in which
 * phases and callbacks run. Components write through Note, which appends to the running test's
 * journal by way of a file-wide pointer, while a phase observer puts bracketed phase names into
 * the same list. A callback's phase is therefore the last bracketed entry before it. Later tests
 * remove the observer and look at callbacks alone, at the number of fixed steps per frame and at
 * the clock values.
 */
#include <gtest/gtest.h>

#include "engine/scene/scene.h"
#include "engine/time/time.h"
#include "tests/support/engine_fixture.h"

using namespace engine;
using Strings = std::vector<std::string>;

namespace {

// Null outside a running FrameOrder test, in which case Note drops its text. It is global because
// the component structs here have no reference to the fixture.
Strings* g_log = nullptr;
void Note(std::string s) {
    if (g_log) g_log->push_back(std::move(s));
}

// Touches every step of a frame once, so the journal shows where each runs.
class Everything : public Component {
  public:
    // Set in the first Update so that the call, the routine, the doomed object and the scene load
    // are requested once, although Update runs each frame.
    bool scheduled = false;
    void Start() override { Note("Start"); }
    void FixedUpdate() override { Note("FixedUpdate"); }
    void Update() override {
        Note("Update");
        if (scheduled) return;
        scheduled = true;
        // A zero delay is not due in the frame that asked for it: [DelayedCalls] stays empty right
        // after this Update, and the scene load then drops the call, so "DelayedCall" does not
        // appear in this test.
        Invoke("Call", 0.0f, [] { Note("DelayedCall"); });
        StartCoroutine(Loop());
        GameObject* doomed = GameObject::Create("doomed");
        struct Doomed : Component {
            void OnDestroy() override { Note("OnDestroy"); }
        };
        doomed->AddComponent<Doomed>();
        // Destruction is deferred: OnDestroy is noted under [Destruction], after LateUpdate and
        // [Render] of the same frame.
        Destroy(doomed);
        // The load also waits, for the last phase of the frame, so LateUpdate still runs in the
        // old scene.
        SceneManager::LoadScene("FrameOrderNext");
    }
    void LateUpdate() override { Note("LateUpdate"); }
    // The part before the first co_await runs inside StartCoroutine, which places
    // "RoutineFirstSegment" under [Update] and not under [Routines].
    Routine Loop() {
        Note("RoutineFirstSegment");
        co_await NextFrame{};
        Note("Routine");
        co_await EndOfFrame{};
        Note("EndOfFrameRoutine");
    }
};

class FrameOrder : public tessel::test::EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        g_log = &journal;
        engine().SetPhaseObserver(
            [this](FramePhase p) { journal.push_back(std::string("[") + FramePhaseName(p) + "]"); });
    }
    void TearDown() override {
        // Cleared before the base teardown, so a callback that fires during it notes nothing.
        g_log = nullptr;
        EngineTest::TearDown();
    }
    Strings journal;
};

TEST_F(FrameOrder, PhasesRunInTheDocumentedOrder) {
    StepFrames(1);
    // [FixedStep] is listed although one 1/60 s frame is shorter than a 0.02 s step: a phase is
    // reported even when it has no work.
    EXPECT_EQ(journal, (Strings{"[Input]", "[MainThreadQueue]", "[WebPolls]", "[FixedStep]", "[EventSystem]",
                                "[Start]", "[Update]", "[DelayedCalls]", "[Routines]", "[TweensAnimators]",
                                "[LateUpdate]", "[Render]", "[EndOfFrame]", "[Destruction]", "[SceneLoad]"}));
}

TEST_F(FrameOrder, StepsOfAFrameAndOfASceneLoadLandInTheirPhases) {
    SceneManager::RegisterScene("FrameOrderFirst",
                                [] { GameObject::Create("e")->AddComponent<Everything>(); });
    SceneManager::RegisterScene("FrameOrderNext", [] {
        struct Newcomer : Component {
            void Awake() override { Note("Next.Awake"); }
            void Start() override { Note("Next.Start"); }
        };
        GameObject::Create("n")->AddComponent<Newcomer>();
    });
    // Subscribed before the first load, so that "Loaded FrameOrderFirst" opens the journal ahead
    // of any phase.
    SceneManager::sceneLoaded.Subscribe([](Scene s, LoadSceneMode) { Note("Loaded " + s.name); });
    engine().LoadFirstScene("FrameOrderFirst");
    // 1/60 s frames: the first 0.02 s fixed step falls in the second frame.
    StepFrames(1);
    // Queued between frames 1 and 2, so it runs in the [MainThreadQueue] phase of frame 2.
    MainThread::Enqueue([] { Note("MainThreadAction"); });
    StepFrames(2);
    // Three frames follow the first load. Next.Awake runs during [SceneLoad] and before the loaded
    // event, while Next.Start waits for [Start] of frame 2. No "FixedUpdate" appears, because the
    // component that notes it is gone before the first fixed step falls due.
    Strings expected = {"Loaded FrameOrderFirst",
                        "[Input]",
                        "[MainThreadQueue]",
                        "[WebPolls]",
                        "[FixedStep]",
                        "[EventSystem]",
                        "[Start]",
                        "Start",
                        "[Update]",
                        "Update",
                        "RoutineFirstSegment",
                        "[DelayedCalls]",
                        "[Routines]",
                        "[TweensAnimators]",
                        "[LateUpdate]",
                        "LateUpdate",
                        "[Render]",
                        "[EndOfFrame]",
                        "[Destruction]",
                        "OnDestroy",
                        "[SceneLoad]",
                        "Next.Awake",
                        "Loaded FrameOrderNext",
                        "[Input]",
                        "[MainThreadQueue]",
                        "MainThreadAction",
                        "[WebPolls]",
                        "[FixedStep]",
                        "[EventSystem]",
                        "[Start]",
                        "Next.Start",
                        "[Update]",
                        "[DelayedCalls]",
                        "[Routines]",
                        "[TweensAnimators]",
                        "[LateUpdate]",
                        "[Render]",
                        "[EndOfFrame]",
                        "[Destruction]",
                        "[SceneLoad]",
                        "[Input]",
                        "[MainThreadQueue]",
                        "[WebPolls]",
                        "[FixedStep]",
                        "[EventSystem]",
                        "[Start]",
                        "[Update]",
                        "[DelayedCalls]",
                        "[Routines]",
                        "[TweensAnimators]",
                        "[LateUpdate]",
                        "[Render]",
                        "[EndOfFrame]",
                        "[Destruction]",
                        "[SceneLoad]"};
    EXPECT_EQ(journal, expected) << "the scene load ends the old scene's routine and delayed call";
}

TEST_F(FrameOrder, DelayedCallsRoutinesAndFixedStepsWithinAFrame) {
    struct Steps : Component {
        bool once = false;
        void FixedUpdate() override { Note("FixedUpdate"); }
        void Update() override {
            Note("Update");
            if (once) return;
            once = true;
            Invoke("Call", 0.0f, [] { Note("DelayedCall"); });
            StartCoroutine(R());
        }
        Routine R() {
            co_await NextFrame{};
            Note("Routine");
            co_await EndOfFrame{};
            Note("EndOfFrame");
        }
    };
    // Without the observer the journal holds callbacks only.
    engine().SetPhaseObserver(nullptr);
    GameObject::Create("s")->AddComponent<Steps>();
    StepFrames(1);
    journal.clear();
    StepFrames(1);
    // Two frames make 0.033 s, enough for one fixed step. The call and the routine were set up in
    // frame 1, and once the routine resumes, its EndOfFrame wait ends within that same frame.
    EXPECT_EQ(journal, (Strings{"FixedUpdate", "Update", "DelayedCall", "Routine", "EndOfFrame"}));
}

TEST_F(FrameOrder, FixedStepsFollowTheFixedTimeAt60And30Fps) {
    struct Count : Component {
        // Has to be set before the first Step, since FixedUpdate dereferences it unchecked.
        int* n;
        void FixedUpdate() override { ++*n; }
    };
    int n = 0;
    GameObject::Create("c")->AddComponent<Count>()->n = &n;
    engine().SetPhaseObserver(nullptr);
    std::vector<int> perFrame;
    for (int i = 0; i < 6; ++i) {
        int before = n;
        engine().Step(1.0 / 60.0);
        perFrame.push_back(n - before);
    }
    // Elapsed time after each frame is 0.017, 0.033, 0.05, 0.067, 0.083 and 0.1 s, so the whole
    // steps reached are 0, 1, 2, 3, 4 and 5. The last one lands on the boundary and must not be
    // lost to rounding.
    EXPECT_EQ(perFrame, (std::vector<int>{0, 1, 1, 1, 1, 1}));  // 0.1 s holds five 0.02 s steps
    n = 0;
    for (int i = 0; i < 3; ++i) engine().Step(1.0 / 30.0);
    EXPECT_EQ(n, 5);  // 0.1 s of 0.02 s steps
}

TEST_F(FrameOrder, TimeValuesAndScale) {
    engine().SetPhaseObserver(nullptr);
    StepFrames(60);
    EXPECT_NEAR(Time::time(), 1.0f, 1e-4f);
    EXPECT_EQ(Time::frameCount(), 60);
    Time::SetTimeScale(0.5f);
    StepFrames(60);
    // Sixty frames at half scale add 0.5 s to the scaled clock but a full second to the real one,
    // and each scaled delta is 1/60 * 0.5 = 1/120 s.
    EXPECT_NEAR(Time::time(), 1.5f, 1e-4f);
    EXPECT_NEAR(Time::realtimeSinceStartup(), 2.0f, 1e-4f);
    EXPECT_NEAR(Time::deltaTime(), 1.0f / 120.0f, 1e-6f);
    engine().Step(5.0);
    EXPECT_NEAR(Time::unscaledDeltaTime(), Time::maximumDeltaTime(), 1e-6f) << "a stall counts as the cap";
}

}  // namespace

/*
 * Checks sequences by building them from linear tweens of local floats, stepping whole frames and
 * comparing the floats and a journal of callbacks with values worked out from the timeline. Frames
 * are counted from the one in which the sequence first runs, at 60 per second, so frame 45 is 0.75
 * s. StepTo and Note share that origin through the fixture's `made`, which has to be right before
 * either is used. The tests cover placement, loops, restarts, ids, nesting, lost targets and
 * refused items.
 */
#include <gtest/gtest.h>

#include "engine/tween/tween.h"
#include "tests/support/engine_fixture.h"

using namespace engine;
using Strings = std::vector<std::string>;

namespace {

class TweenSequenceTest : public tessel::test::EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        StepFrames(1);
        // SetUp has run frame 1, so a sequence made in the test body first runs in frame 2.
        // StepTo(30) then steps 2 + 30 - 1 = 31 frames: the starting frame, which shows time 0,
        // and 30 that advance.
        made = 2;  // sequences below are made between frames 1 and 2
    }
    // A linear tween of `v` to `end`.
    static TweenRef Drive(float& v, float end, float duration) {
        // Both lambdas keep a reference to `v`, so the float must outlive the tween. Linear ease
        // makes each expected value a plain fraction: a quarter of the duration is a quarter of
        // the way.
        return Tweens::To([&v] { return v; }, [&v](float x) { v = x; }, end, duration)->SetEase(Ease::Linear);
    }
    // Notes "what@frames since the sequence was made".
    TweenCallback Note(const char* what) {
        // `made` is read when the callback runs, not when it is created, and `what` is kept as a
        // pointer, which suits the string literals passed here.
        return [this, what] {
            journal.push_back(std::string(what) + "@" + std::to_string(Time::frameCount() - made));
        };
    }
    // Steps to `frames` after the frame the sequence was made in (0 is that frame).
    void StepTo(int frames) { StepFrames(made + frames - Time::frameCount()); }

    // The frame counted as 0. A test that makes sequences in a loop sets it again to
    // Time::frameCount() + 1 before each one, and StepTo can only go forward from where the frames
    // stand.
    int made = 0;
    Strings journal;
};

TEST_F(TweenSequenceTest, ItemsPlayOnTheirTimeline) {
    float x = 0, y = 0, z = 0;
    SequenceRef seq = Tweens::Sequence();
    seq->Append(Drive(x, 1, 1))                   // x 0..1 over [0, 1]
        ->Append(Drive(x, 3, 1))                  // x on to 3 over [1, 2], from where the first left it
        ->Join(Drive(y, 1, 1))                    // y over [1, 2]
        ->Insert(0.5f, Drive(z, 1, 0.5f))         // z over [0.5, 1]
        ->AppendCallback(Note("moved"))           // at 2
        ->InsertCallback(0.25f, Note("quarter"))  // at 0.25
        ->AppendInterval(0.5f)                    // up to 2.5
        ->AppendCallback(Note("rested"))          // at 2.5
        ->PrependInterval(0.5f)                   // everything half a second later
        ->OnStart(Note("start"))
        ->OnComplete(Note("complete"));
    // The two appended tweens give 2 s, the appended interval 0.5 s and the prepended one 0.5 s.
    // The joined and inserted tweens end within the first 2 s, so they add nothing.
    EXPECT_FLOAT_EQ(seq->Duration(), 3.0f);
    EXPECT_EQ(Tweens::ActiveCount(), 1) << "nested tweens belong to the sequence";

    struct Sample {
        int frame;
        float x, y, z;
    };
    // The journal's frames are those after the one the sequence was made in, at 60 per second.
    for (Sample s : {Sample{0, 0, 0, 0}, Sample{30, 0, 0, 0}, Sample{45, 0.25f, 0, 0}, Sample{60, 0.5f, 0, 0},
                     Sample{75, 0.75f, 0, 0.5f}, Sample{90, 1, 0, 1}, Sample{120, 2, 0.5f, 1},
                     Sample{150, 3, 1, 1}, Sample{180, 3, 1, 1}}) {
        StepTo(s.frame);
        SCOPED_TRACE("frame " + std::to_string(s.frame));
        EXPECT_NEAR(x, s.x, 1e-4f);
        EXPECT_NEAR(y, s.y, 1e-4f);
        EXPECT_NEAR(z, s.z, 1e-4f);
    }
    // PrependInterval moves items but not the sequence's own start: "quarter" goes from 0.25 to
    // 0.75 s, frame 45, while "start" stays at 0. Frame 180 holds both the last item and the end,
    // and the item's callback comes first.
    EXPECT_EQ(journal, (Strings{"start@0", "quarter@45", "moved@150", "rested@180", "complete@180"}));
    EXPECT_FALSE(seq->IsActive());
}

TEST_F(TweenSequenceTest, NestedTweensTakeTheirStartWhenReached) {
    float y = 0;
    Tweens::Sequence()->AppendInterval(1)->Append(Drive(y, 1, 1));
    StepTo(30);
    y = 0.5f;  // before the timeline reaches the tween
    StepTo(90);
    // The tween begins at frame 60 from 0.5 and is halfway to 1 at frame 90. Had it read its start
    // when it was made, y would be 0.5 here.
    EXPECT_NEAR(y, 0.75f, 1e-4f);
}

TEST_F(TweenSequenceTest, AFinishedNestedTweenLeavesItsValueAlone) {
    float x = 0;
    int updates = 0;
    Tweens::Sequence()->Append(Drive(x, 1, 0.5f)->OnUpdate([&updates] { ++updates; }))->AppendInterval(0.5f);
    StepTo(40);
    // The nested tween ended at frame 30 but the sequence runs to 60, so a tween that kept writing
    // its end value would overwrite this 5.
    x = 5;
    StepTo(60);
    EXPECT_EQ(x, 5.0f);
    EXPECT_EQ(updates, 31) << "the frame it started in and 30 more";
}

TEST_F(TweenSequenceTest, LoopsRestartYoyoAndIncrement) {
    struct Case {
        const char* name;
        LoopType type;
        int loops;
        float at30, at75, at120;  // frames after the one it is made in
        Strings journal;          // the callback sits at 0.5 s
    };
    const Case cases[] = {
        {"restart", LoopType::Restart, 2, 0.5f, 0.25f, 1.0f, {"half@30", "half@90", "complete@120"}},
        {"yoyo", LoopType::Yoyo, 2, 0.5f, 0.75f, 0.0f, {"half@30", "half@90", "complete@120"}},
        {"incremental", LoopType::Incremental, 2, 0.5f, 1.25f, 2.0f, {"half@30", "half@90", "complete@120"}},
        {"endless incremental", LoopType::Incremental, -1, 0.5f, 1.25f, 2.0f, {"half@30", "half@90"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        journal.clear();
        made = Time::frameCount() + 1;
        float x = 0;
        int steps = 0;
        SequenceRef seq = Tweens::Sequence()
                              ->Append(Drive(x, 1, 1))
                              ->InsertCallback(0.5f, Note("half"))
                              ->SetLoops(c.loops, c.type)
                              ->OnStepComplete([&steps] { ++steps; })
                              ->OnComplete(Note("complete"));
        StepTo(30);
        EXPECT_NEAR(x, c.at30, 1e-4f);
        StepTo(75);
        EXPECT_NEAR(x, c.at75, 1e-4f);
        StepTo(120);
        EXPECT_NEAR(x, c.at120, 1e-4f);
        // The endless case has the same two callbacks but no "complete", although two cycles have
        // ended by frame 120.
        EXPECT_EQ(journal, c.journal);
        EXPECT_EQ(steps, 2);
        EXPECT_EQ(seq->IsActive(), c.loops < 0);
        if (c.loops < 0) {
            StepTo(210);
            EXPECT_NEAR(x, 3.5f, 1e-3f) << "keeps going onward";
            // Frame 210 is 3.5 cycles in, so the callback has run at 30, 90, 150 and 210.
            EXPECT_EQ(journal.size(), 4u) << "no completion, one callback per cycle";
            // The endless sequence would go on writing to `x`, which ends with this pass of the
            // loop.
            seq->Kill();
        }
    }
}

TEST_F(TweenSequenceTest, RestartLoopsHandOverBetweenTweensOfOneValue) {
    float x = 0;
    Tweens::Sequence()->Append(Drive(x, 1, 0.5f))->Append(Drive(x, 2, 0.5f))->SetLoops(2);
    StepTo(45);
    EXPECT_NEAR(x, 1.5f, 1e-4f);
    StepTo(75);
    // Rewinding puts back two starts for one float, 0 for the first tween and 1 for the second.
    // The first tween's has to be written last, or the new cycle would run from 1 to 1 and x would
    // stay at 1.
    EXPECT_NEAR(x, 0.5f, 1e-4f) << "rewound to the first tween's start, not the second's";
    StepTo(120);
    EXPECT_EQ(x, 2.0f);
}

TEST_F(TweenSequenceTest, RestartRewindsTweensOfOneValueLastFirst) {
    float x = 0;
    SequenceRef seq = Tweens::Sequence()->Append(Drive(x, 1, 0.5f))->Append(Drive(x, 2, 0.5f));
    StepTo(45);
    // At frame 45 both tweens have taken their starts. The restart writes them back during this
    // call, without waiting for a frame.
    seq->Restart();
    EXPECT_EQ(x, 0.0f) << "the first tween's start, shown last";
    StepTo(60);
    EXPECT_NEAR(x, 0.5f, 1e-4f);
}

TEST_F(TweenSequenceTest, OptionsApplyToTheWholeSequence) {
    struct Case {
        const char* name;
        std::function<void(TweenSequence&)> act;  // at 0.5 s of a 1 s sequence moving x from 0 to 1
        float x;                                  // 0.75 s later
        Strings journal;
    };
    // Restart at frame 30 leaves 45 frames, or 0.75 s, until the check, so "late" fires at 75 and
    // not at 45 as it would have in the first run. In the replacing case an empty sequence takes
    // the id, and that alone kills the old one.
    const Case cases[] = {
        {"kill by id", [](TweenSequence&) { Tweens::Kill("seq"); }, 0.5f, {"kill@30"}},
        {"kill by id, complete",
         [](TweenSequence&) { Tweens::Kill("seq", true); },
         1.0f,
         {"complete@30", "kill@30"}},
        {"complete skips the callbacks on the way",
         [](TweenSequence& s) { s.Complete(); },
         1.0f,
         {"complete@30", "kill@30"}},
        {"pause", [](TweenSequence& s) { s.Pause(); }, 0.5f, {}},
        {"restart", [](TweenSequence& s) { s.Restart(); }, 0.75f, {"late@75"}},
        {"same id replaces", [](TweenSequence&) { Tweens::Sequence()->SetId("seq"); }, 0.5f, {"kill@30"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        journal.clear();
        made = Time::frameCount() + 1;
        float x = 0;
        TweenRef nested = Drive(x, 1, 1);
        SequenceRef seq = Tweens::Sequence()
                              ->Append(nested)
                              ->InsertCallback(0.75f, Note("late"))
                              ->SetId("seq")
                              ->OnComplete(Note("complete"))
                              ->OnKill(Note("kill"));
        StepTo(30);
        c.act(*seq);
        StepTo(75);
        EXPECT_NEAR(x, c.x, 1e-4f);
        EXPECT_EQ(journal, c.journal);
        // Comparing the two flags covers every case: both are still active after a pause or a
        // restart, and both are dead after a kill or a completion.
        EXPECT_EQ(nested->IsActive(), seq->IsActive()) << "nested tweens die with their sequence";
        // The paused and restarted sequences are still alive here and refer to this pass's `x`, so
        // they are ended before it goes away.
        Tweens::KillAll();
    }
}

TEST_F(TweenSequenceTest, WithoutAutoKillASequenceReplaysFromTheStart) {
    float x = 0;
    SequenceRef seq = Tweens::Sequence()
                          ->Append(Drive(x, 1, 0.5f))
                          ->AppendCallback(Note("end"))
                          ->InsertCallback(0, Note("begin"))
                          ->SetAutoKill(false);
    StepTo(30);
    EXPECT_TRUE(seq->IsActive());
    EXPECT_TRUE(seq->IsComplete());
    seq->Restart();
    EXPECT_EQ(x, 0.0f) << "rewound at once";
    StepTo(45);
    EXPECT_NEAR(x, 0.5f, 1e-4f);
    StepTo(60);
    // The restart comes after frame 30 and the next frame already advances, so the callback at
    // time 0 runs again at 31 and the replay ends 30 frames on, at 60. A newly made sequence
    // instead spends its first frame at time 0.
    EXPECT_EQ(journal, (Strings{"begin@0", "end@30", "begin@31", "end@60"}));
}

TEST_F(TweenSequenceTest, ANestedTweenIsDrivenByTheSequenceOnly) {
    float x = 0;
    TweenRef nested = Drive(x, 1, 1)->SetId("inner");
    SequenceRef seq = Tweens::Sequence()->AppendInterval(0.5f)->Append(nested);
    nested->Pause();  // ignored: the sequence drives it
    EXPECT_TRUE(nested->IsNested());
    EXPECT_FALSE(Tweens::IsTweening("inner")) << "queries see top-level tweens only";
    EXPECT_EQ(Tweens::Kill("inner"), 0);
    StepTo(60);
    EXPECT_NEAR(x, 0.5f, 1e-4f);
    // Playing state follows the sequence: the nested tween's own Pause changed nothing, yet
    // pausing the sequence below stops both.
    EXPECT_TRUE(nested->IsPlaying());
    seq->Pause();
    EXPECT_FALSE(nested->IsPlaying());
}

TEST_F(TweenSequenceTest, NestedSequencesAndDelaysKeepTheirPlace) {
    float x = 0, y = 0;
    SequenceRef inner = Tweens::Sequence()->Append(Drive(x, 1, 0.5f))->Append(Drive(x, 0, 0.5f));
    // The inner sequence fills 0 to 1 s. The delay of y counts as part of its length, so y waits
    // until 1.5 s and moves until 2 s, frame 120.
    Tweens::Sequence()->Append(inner)->Append(Drive(y, 1, 0.5f)->SetDelay(0.5f));
    StepTo(45);
    EXPECT_NEAR(x, 0.5f, 1e-4f);
    StepTo(75);
    EXPECT_EQ(x, 0.0f);
    EXPECT_EQ(y, 0.0f) << "inside the nested tween's delay";
    StepTo(105);
    EXPECT_NEAR(y, 0.5f, 1e-4f);
    StepTo(120);
    EXPECT_EQ(y, 1.0f);
    EXPECT_EQ(Tweens::ActiveCount(), 0);
}

TEST_F(TweenSequenceTest, ANestedTweenWhoseTargetIsGoneDropsOutAlone) {
    GameObject* go = GameObject::Create("doomed");
    float x = 0, y = 0;
    int sets = 0;
    TweenRef doomed = Tweens::To([&] { return x; },
                                 [&](float v) {
                                     x = v;
                                     ++sets;
                                 },
                                 1.0f, 1.0f, go);
    SequenceRef seq = Tweens::Sequence()->Append(doomed)->Join(Drive(y, 1, 1))->OnComplete(Note("complete"));
    StepTo(20);
    Destroy(go);
    StepTo(21);
    // The count is taken after frame 21 because the target still exists during the frame that
    // follows Destroy. The joined tween of y and the sequence's completion must not notice the
    // loss.
    const int before = sets;
    StepTo(60);
    EXPECT_EQ(sets, before);
    EXPECT_FALSE(doomed->IsActive());
    EXPECT_EQ(y, 1.0f);
    EXPECT_EQ(journal, (Strings{"complete@60"}));
}

TEST_F(TweenSequenceTest, ItemsThatCannotJoinAreLoggedAndIgnored) {
    float x = 0;
    TweenRef started = Drive(x, 1, 1);
    // One frame is enough to start this tween. No frame runs between making `seq` and the end of
    // the table, so `seq` itself is still open to items.
    StepFrames(1);
    SequenceRef other = Tweens::Sequence();
    TweenRef taken = Drive(x, 1, 1);
    other->Append(taken);
    SequenceRef seq = Tweens::Sequence();
    struct Case {
        const char* name;
        std::function<void()> add;
        const char* logged;
    };
    const Case cases[] = {
        {"null", [&] { seq->Append(nullptr); }, "no tween"},
        {"started", [&] { seq->Append(started); }, "already started"},
        {"nested elsewhere", [&] { seq->Join(taken); }, "already in a sequence"},
        {"itself", [&] { seq->Insert(0, seq); }, "cannot contain itself"},
        {"its parent",
         [&] {
             SequenceRef child = Tweens::Sequence();
             // Adding the empty child succeeds and adds no time. The refusal comes from the next
             // call, which would close a loop between the two sequences.
             seq->Append(child);
             child->Append(seq);
         },
         "cannot contain itself"},
        {"killed",
         [&] {
             TweenRef dead = Drive(x, 1, 1);
             dead->Kill();
             seq->Append(dead);
         },
         "was killed"},
        {"empty callback", [&] { seq->AppendCallback({}); }, "empty callback"},
        {"negative time", [&] { seq->InsertCallback(-1, [] {}); }, "time must be 0 or more"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Without clearing, a message from an earlier case could satisfy the check.
        log.Clear();
        c.add();
        EXPECT_TRUE(log.Contains(c.logged));
    }
    // The refused tweens last 1 s each, so accepting any of them would show in the duration.
    EXPECT_FLOAT_EQ(seq->Duration(), 0.0f);
    EXPECT_FALSE(started->IsNested());
    SequenceRef playing = Tweens::Sequence()->AppendInterval(1);
    StepFrames(1);
    log.Clear();
    playing->Append(Drive(x, 1, 1));
    EXPECT_TRUE(log.Contains("the sequence has already started")) << "a playing sequence takes no more items";
}

}  // namespace

/*
 * Checks animation clips from the bare curve up to the played frame: evaluation, events sent to a
 * listener, values written to components, and sampling without an animator. PlayInAnimator wraps a
 * clip in a controller with a single state, so the clip's own timing decides what a frame does.
 * Expected values follow from 60 frames a second.
 */
#include <gtest/gtest.h>

#include "engine/anim/anim.h"
#include "tests/engine/anim/anim_fixture.h"

using namespace engine;
using tessel::test::Listener;
using tessel::test::MakeClip;
using Strings = std::vector<std::string>;

namespace {

class Gauge : public Component {
  public:
    // Starts at -1, which no curve below produces, so a gauge that was never written cannot pass
    // for one at 0.
    float fill = -1;
};

void SetFill(GameObject* g, float v) {
    if (auto* gauge = g->GetComponent<Gauge>()) gauge->fill = v;
}

// At 0.25 the first segment is half done, from 0 to 1, which gives 0.5; at 0.75 the second, from 1
// to 0.5, gives 0.75. An empty curve gives 0.
TEST(AnimationCurveData, EvaluatesLinearlyBetweenKeysAndHoldsOutside) {
    AnimationCurve curve;
    curve.keys = {{0, 0}, {0.5f, 1}, {1, 0.5f}};
    struct Case {
        float time, value;
    };
    for (Case c : {Case{-1, 0}, Case{0, 0}, Case{0.25f, 0.5f}, Case{0.5f, 1}, Case{0.75f, 0.75f},
                   Case{1, 0.5f}, Case{3, 0.5f}})
        EXPECT_FLOAT_EQ(curve.Evaluate(c.time), c.value) << "at " << c.time;
    EXPECT_EQ(AnimationCurve{}.Evaluate(0.3f), 0);
    // Two keys at one time make a step.
    AnimationCurve step;
    step.keys = {{0, 0}, {1, 0}, {1, 5}, {2, 5}};
    EXPECT_FLOAT_EQ(step.Evaluate(0.99f), 0);
    EXPECT_FLOAT_EQ(step.Evaluate(1.01f), 5);
    // The later end point is given first, yet 0.25 still gives 2.5, so Linear takes the two in
    // either order.
    EXPECT_FLOAT_EQ(AnimationCurve::Linear(1, 10, 0, 0).Evaluate(0.25f), 2.5f);
}

class AnimatorClips : public tessel::test::AnimTest {
  protected:
    GameObject* go = nullptr;
    Listener* listener = nullptr;
    Animator* animator = nullptr;

    /// An object playing `clip` as the only state of a fresh controller.
    void PlayInAnimator(std::shared_ptr<AnimationClip> clip) {
        auto ctrl = std::make_shared<AnimatorController>();
        ctrl->AddState("S", std::move(clip));
        go = GameObject::Create("hero");
        listener = go->AddComponent<Listener>();
        animator = go->AddComponent<Animator>();
        animator->runtimeAnimatorController = ctrl;
    }
};

// Places events on both edges of a pass as well as inside it. Mid carries 7, which the listener
// records as `Mid=7`.
std::shared_ptr<AnimationClip> ThreeBeats(bool loop) {
    auto clip = MakeClip("beats", 0.5f, loop);
    clip->AddEvent(0, "Start");
    clip->AddEvent(0.25f, "Mid", 7);
    clip->AddEvent(0.5f, "End");
    return clip;
}

// 50 frames are 0.83 s, past the second Mid at 0.75 s. 70 frames are 1.17 s, past the second End
// and third Start at 1.0 s but short of Mid at 1.25 s. Where two passes meet, End comes before
// Start.
TEST_F(AnimatorClips, EventsFireOncePerPassAndAgainOnEveryLoop) {
    struct Case {
        bool loop;
        int frames;
        Strings heard;
    };
    const Case cases[] = {
        {false, 50, {"Start", "Mid=7", "End"}},
        {true, 50, {"Start", "Mid=7", "End", "Start", "Mid=7"}},
        {true, 70, {"Start", "Mid=7", "End", "Start", "Mid=7", "End", "Start"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "loop " << c.loop << " frames " << c.frames);
        PlayInAnimator(ThreeBeats(c.loop));
        StepFrames(c.frames);
        EXPECT_EQ(listener->heard, c.heard);
    }
}

TEST_F(AnimatorClips, AnEventFiresOnTheFrameThePlayheadReachesIt) {
    PlayInAnimator(ThreeBeats(false));
    StepFrames(1);
    EXPECT_EQ(listener->heard, (Strings{"Start"}));
    StepFrames(13);  // 14 frames: 0.233 s
    EXPECT_EQ(listener->Count("Mid"), 0);
    StepFrames(1);  // 15 frames: 0.25 s
    EXPECT_EQ(listener->Count("Mid"), 1);
}

// The update that takes the transition also sends Takeoff; setting the trigger sends nothing by
// itself.
TEST_F(AnimatorClips, AStateEnteredByATransitionSendsItsStartEventAtOnce) {
    auto jump = MakeClip("jump", 1);
    jump->AddEvent(0, "Takeoff");
    auto ctrl = std::make_shared<AnimatorController>();
    ctrl->AddTrigger("jump");
    ctrl->AddEmptyState("Idle", 1, true);
    ctrl->AddState("Jump", jump);
    ctrl->AddTransition("Idle", "Jump", {{AnimatorConditionMode::If, "jump"}});
    go = GameObject::Create("hero");
    listener = go->AddComponent<Listener>();
    animator = go->AddComponent<Animator>();
    animator->runtimeAnimatorController = ctrl;
    StepFrames(3);
    animator->SetTrigger("jump");
    EXPECT_TRUE(listener->heard.empty());
    StepFrames(1);
    EXPECT_EQ(listener->heard, (Strings{"Takeoff"}));
}

TEST_F(AnimatorClips, AHandlerThatDisablesTheAnimatorStopsTheRestOfTheFrame) {
    auto clip = MakeClip("c", 0.1f);
    clip->AddEvent(0, "First");
    clip->AddEvent(0, "Second");
    PlayInAnimator(clip);
    // Both events are due at time 0 and the handler runs between them, so the animator has to
    // notice that it was disabled before it sends Second.
    listener->onMessage = [&](std::string_view) { animator->SetEnabled(false); };
    StepFrames(1);
    EXPECT_EQ(listener->heard, (Strings{"First"}));
}

TEST_F(AnimatorClips, CurvesAreInterpolatedOverFrames) {
    struct Case {
        bool loop;
        int frames;
        float fill;
    };
    // Keys 0 -> 1 -> 0.5 at 0, 0.5 and 1 s.
    const Case cases[] = {
        {false, 15, 0.5f}, {false, 30, 1},   {false, 45, 0.75f},
        {false, 90, 0.5f}, {true, 75, 0.5f}, {true, 90, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "loop " << c.loop << " frames " << c.frames);
        auto clip = MakeClip("hold", 1, c.loop);
        AnimationCurve curve;
        curve.keys = {{1, 0.5f}, {0, 0}, {0.5f, 1}};  // out of order on purpose: SetCurve sorts
        clip->SetCurve("Bar/Fill", "fillAmount", curve, SetFill);
        clip->SetCurve("", "fillAmount", AnimationCurve::Linear(0, 0, 1, 10), SetFill);
        PlayInAnimator(clip);
        // The targets are created after the controller is assigned but before the first frame, so
        // a curve has to find its target when frames run, not at assignment.
        auto* own = go->AddComponent<Gauge>();
        auto* bar = GameObject::Create("Bar");
        bar->transform()->SetParent(go->transform());
        auto* fill = GameObject::Create("Fill");
        fill->transform()->SetParent(bar->transform());
        auto* gauge = fill->AddComponent<Gauge>();
        StepFrames(c.frames);
        EXPECT_NEAR(gauge->fill, c.fill, 1e-3);
        float seconds = c.frames / 60.0f;
        // A loop wraps its time, so 75 frames read the curve at 0.25 s; without a loop the time
        // stops at 1 s. The wider tolerance fits the slope of 10.
        float expectOwn = c.loop ? std::fmod(seconds, 1.0f) * 10 : std::min(seconds, 1.0f) * 10;
        EXPECT_NEAR(own->fill, expectOwn, 1e-2);
    }
}

TEST_F(AnimatorClips, AMissingCurveTargetIsLoggedOnce) {
    auto clip = MakeClip("hold", 1, true);
    clip->SetCurve("Nope", "fillAmount", AnimationCurve::Linear(0, 0, 1, 1), SetFill);
    PlayInAnimator(clip);
    StepFrames(10);
    EXPECT_EQ(log.Count("no child 'Nope' under 'hero'"), 1);
}

// AddEvent checks the time itself, so nothing has to be played: -1 becomes 0, and 2 becomes the
// clip's length of 0.5.
TEST_F(AnimatorClips, EventTimesOutsideTheClipAreLoggedAndClamped) {
    auto clip = MakeClip("c", 0.5f);
    clip->AddEvent(-1, "Early");
    clip->AddEvent(2, "Late");
    EXPECT_TRUE(log.Contains("event 'Early' at -1"));
    EXPECT_TRUE(log.Contains("event 'Late' at 2"));
    EXPECT_EQ(clip->events[0].time, 0);
    EXPECT_EQ(clip->events[1].time, 0.5f);
}

// Needs neither an animator nor a frame: the call itself writes the value, a quarter of the way
// from 0 to 4.
TEST_F(AnimatorClips, SampleAnimationWritesTheCurvesAtATime) {
    auto clip = MakeClip("c", 1);
    clip->SetCurve("", "fillAmount", AnimationCurve::Linear(0, 0, 1, 4), SetFill);
    go = GameObject::Create("thing");
    auto* gauge = go->AddComponent<Gauge>();
    clip->SampleAnimation(go, 0.25f);
    EXPECT_FLOAT_EQ(gauge->fill, 1);
}

}  // namespace

/*
 * Checks the legacy animation component by stepping frames of 1/60 s and comparing its clock with
 * the messages a listener on the same object hears. The fixture builds an inactive button holding
 * a one-shot default clip and a looping clip, so a test can still change settings before
 * activation starts playback. Heard messages accumulate through a test, so later checks use totals
 * or a count taken beforehand.
 */
#include <gtest/gtest.h>

#include "engine/anim/anim.h"
#include "tests/engine/anim/anim_fixture.h"

using namespace engine;
using tessel::test::Listener;
using tessel::test::MakeClip;
using Strings = std::vector<std::string>;

namespace {

class AnimationLegacy : public tessel::test::AnimTest {
  protected:
    GameObject* go = nullptr;
    Listener* listener = nullptr;
    Animation* animation = nullptr;
    std::shared_ptr<AnimationClip> pop = MakeClip("pop", 0.5f);
    std::shared_ptr<AnimationClip> spin = MakeClip("spin", 0.25f, true);

    void SetUp() override {
        AnimTest::SetUp();
        // Events sit on both edges of the clip, at 0 and at its full length, so the tests cover
        // the first and last instant.
        pop->AddEvent(0, "PopStart");
        pop->AddEvent(0.5f, "PopEnd");
        // With the 0.25 s loop this beats at 0.1, 0.35, 0.6 and 0.85 s of play.
        spin->AddEvent(0.1f, "Spin");
        // Built inactive so the fields are set before the component is enabled, as a scene sets them.
        go = GameObject::Create("button");
        go->SetActive(false);
        listener = go->AddComponent<Listener>();
        animation = go->AddComponent<Animation>();
        animation->clip = pop;
        animation->AddClip(spin);
    }
};

TEST_F(AnimationLegacy, PlaysItsDefaultClipOnEnableAndStopsAtTheEnd) {
    go->SetActive(true);
    EXPECT_TRUE(animation->isPlaying());
    EXPECT_TRUE(animation->IsPlaying("pop"));
    // 29 frames are 0.483 s, just short of the 0.5 s end; the next frame reaches it.
    StepFrames(29);
    EXPECT_TRUE(animation->isPlaying());
    EXPECT_NEAR(animation->time(), 29 / 60.0f, 1e-4);
    StepFrames(1);
    EXPECT_FALSE(animation->isPlaying());
    EXPECT_EQ(listener->heard, (Strings{"PopStart", "PopEnd"}));
    StepFrames(30);
    EXPECT_EQ(listener->heard.size(), 2u);
}

TEST_F(AnimationLegacy, WithoutPlayAutomaticallyNothingStarts) {
    animation->playAutomatically = false;
    go->SetActive(true);
    StepFrames(5);
    EXPECT_FALSE(animation->isPlaying());
    EXPECT_TRUE(listener->heard.empty());
}

TEST_F(AnimationLegacy, PlayByNameSwitchesClipsAndDoesNotRewindTheCurrentOne) {
    animation->playAutomatically = false;
    go->SetActive(true);
    ASSERT_TRUE(animation->Play("spin"));
    StepFrames(20);  // 0.333 s of a 0.25 s loop: beats at 0.1 and 0.35 are still one ahead
    EXPECT_NEAR(animation->time(), 20 / 60.0f - 0.25f, 1e-4);
    EXPECT_EQ(listener->Count("Spin"), 1);
    ASSERT_TRUE(animation->Play("spin"));
    // Only this check tells a kept position from a rewind: restarted at 0, the next 40 frames
    // would also give three beats, at 0.1, 0.35 and 0.6.
    EXPECT_NEAR(animation->time(), 20 / 60.0f - 0.25f, 1e-4);
    StepFrames(40);  // a looping clip goes on: beats at 0.35, 0.6, 0.85
    EXPECT_TRUE(animation->IsPlaying("spin"));
    EXPECT_EQ(listener->Count("Spin"), 4);

    ASSERT_TRUE(animation->Play("pop"));
    EXPECT_TRUE(animation->IsPlaying("pop"));
    EXPECT_FALSE(animation->IsPlaying("spin"));
    EXPECT_EQ(animation->time(), 0);
    StepFrames(1);
    EXPECT_EQ(listener->Count("PopStart"), 1);
}

TEST_F(AnimationLegacy, StopRewindsSoTheNextPlayStartsOver) {
    go->SetActive(true);
    StepFrames(10);
    animation->Stop();
    EXPECT_FALSE(animation->isPlaying());
    EXPECT_EQ(animation->time(), 0);
    // 40 frames are 0.667 s, long enough for PopEnd to be heard if the clip were still running.
    StepFrames(40);
    EXPECT_EQ(listener->heard, (Strings{"PopStart"}));
    animation->Play();
    StepFrames(1);
    EXPECT_EQ(listener->heard, (Strings{"PopStart", "PopStart"}));
}

TEST_F(AnimationLegacy, DisablingStopsAndEnablingPlaysTheDefaultAgain) {
    struct Case {
        bool viaObject;
    };
    for (Case c : {Case{false}, Case{true}}) {
        SCOPED_TRACE(c.viaObject);
        go->SetActive(true);
        animation->Play("spin");
        StepFrames(10);
        auto setOn = [&](bool on) { c.viaObject ? go->SetActive(on) : animation->SetEnabled(on); };
        setOn(false);
        EXPECT_FALSE(animation->isPlaying());
        // Taken after the stop, because the listener keeps the beats of the previous case too.
        int spins = listener->Count("Spin");
        StepFrames(30);
        EXPECT_EQ(listener->Count("Spin"), spins);
        setOn(true);
        EXPECT_TRUE(animation->IsPlaying("pop"));
        EXPECT_EQ(animation->time(), 0);
        // Leaves the object inactive with its component enabled, so the next case begins with a
        // real activation.
        go->SetActive(false);
        animation->SetEnabled(true);
    }
}

TEST_F(AnimationLegacy, ClipsByNameAndUnknownNames) {
    go->SetActive(true);
    EXPECT_EQ(animation->GetClip("spin"), spin);
    EXPECT_EQ(animation->GetClip("pop"), pop);  // the default clip counts by its name
    EXPECT_EQ(animation->GetClip("ghost"), nullptr);
    auto faster = MakeClip("spin", 0.1f, true);
    animation->AddClip(faster);
    EXPECT_EQ(animation->GetClip("spin"), faster);
    // Adding under a used name replaces that clip, and the default clip is found by name without
    // being counted here.
    EXPECT_EQ(animation->GetClipCount(), 1);
    animation->AddClip(pop, "again");
    EXPECT_EQ(animation->GetClip("again"), pop);

    EXPECT_FALSE(animation->Play("ghost"));
    EXPECT_FALSE(animation->Play("ghost"));
    // Two failed plays of the same name log a single warning, and the clip already playing carries
    // on.
    EXPECT_EQ(log.Count("clip 'ghost' does not exist"), 1);
    EXPECT_TRUE(animation->IsPlaying("pop"));
    animation->clip = nullptr;
    EXPECT_FALSE(animation->Play());
    EXPECT_TRUE(log.Contains("Play without a default clip"));
}

}  // namespace

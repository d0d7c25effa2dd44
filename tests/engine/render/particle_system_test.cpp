/*
 * Drives particle systems by stepping the fixture's clock and checks their play state, cycle and
 * particle counts, and finally where a particle falls and is drawn. Playing, emitting and having
 * live particles are separate conditions: a system can stop emitting and still count as playing
 * until its last particle dies. Systems come from a helper that leaves them silent and stopped, so
 * tests set their values first, then call Play, then step.
 */
#include <gtest/gtest.h>

#include "engine/render/render.h"
#include "tests/support/engine_fixture.h"

using namespace engine;

namespace {

class Particles : public tessel::test::EngineTest {
  protected:
    ParticleSystem* Make(const char* name = "fx", Transform* parent = nullptr) {
        GameObject* go = GameObject::Create(name);
        if (parent) go->transform()->SetParent(parent);
        go->SetActive(false);  // so that play-on-awake can be turned off before the enable
        auto* ps = go->AddComponent<ParticleSystem>();
        ps->playOnAwake = false;
        // With no steady rate, the particles in a test come only from the burst or rate it sets
        // itself.
        ps->rateOverTime = 0;
        go->SetActive(true);
        EXPECT_FALSE(ps->isPlaying());
        return ps;
    }
};

TEST_F(Particles, NonLoopingSystemPlaysForItsDurationThenUntilItsParticlesDie) {
    // Frames at 60 a second; each probe sits away from the cycle and life boundaries.
    const struct {
        float duration, lifetime;
        int frames;
        bool playing, emitting;
        int count;
    } cases[] = {
        {1.0f, 0.5f, 1, true, true, 5},      // the burst comes with the first update
        {1.0f, 0.5f, 20, true, true, 5},     // alive
        {1.0f, 0.5f, 45, true, true, 0},     // particles dead, the cycle goes on
        {1.0f, 0.5f, 70, false, false, 0},   // cycle over and nothing left
        {0.5f, 2.0f, 45, true, false, 5},    // cycle over, particles still alive
        {0.5f, 2.0f, 130, false, false, 0},  // the last died at 2 s
    };
    // In the fifth case 45 frames are 0.75 s: the 0.5 s cycle is over, so emission has ended, but
    // the burst lives until 2 s and keeps the system playing. At 130 frames, about 2.17 s, it is
    // gone.
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.duration) + " s, " + std::to_string(c.frames) + " frames");
        ParticleSystem* ps = Make();
        ps->loop = false;
        ps->duration = c.duration;
        ps->startLifetime = c.lifetime;
        ps->burstCount = 5;
        ps->Play();
        StepFrames(c.frames);
        EXPECT_EQ(ps->isPlaying(), c.playing);
        EXPECT_EQ(ps->isEmitting(), c.emitting);
        EXPECT_EQ(ps->isStopped(), !c.playing);
        EXPECT_EQ(ps->particleCount(), c.count);
        // The count stays at 1 even after the end, so a system that doesn't loop never begins a
        // second cycle.
        EXPECT_EQ(ps->cycleCount(), 1);
        DestroyImmediate(ps->gameObject());
    }
}

TEST_F(Particles, LoopingSystemStartsACycleEachDurationWithItsBurst) {
    ParticleSystem* ps = Make();
    ps->duration = 0.5f;
    ps->startLifetime = 0.1f;
    ps->burstCount = 3;
    ps->Play();
    StepSeconds(1.25);  // cycles begin at 0, 0.5 and 1.0 s
    EXPECT_EQ(ps->cycleCount(), 3);
    EXPECT_TRUE(ps->isPlaying());
    // The third burst came at 1.0 s and lived 0.1 s, so nothing is left at 1.25 s although the
    // system plays on.
    EXPECT_EQ(ps->particleCount(), 0);
    StepSeconds(1.0);
    // At 2.25 s the cycles begun at 1.5 and 2.0 s have been added.
    EXPECT_EQ(ps->cycleCount(), 5);
}

TEST_F(Particles, RateEmitsOverTimeUpToMaxParticles) {
    ParticleSystem* ps = Make();
    ps->rateOverTime = 60;
    ps->startLifetime = 100;
    ps->Play();
    StepFrames(30);
    // Half a second at 60 a second gives 30; the slack of one allows for rounding of the
    // accumulated time.
    EXPECT_NEAR(ps->particleCount(), 30, 1);
    ps->maxParticles = 40;
    StepFrames(30);
    // Without the limit the count would be near 60 by now, and the long lifetime rules out deaths
    // as the reason for 40.
    EXPECT_EQ(ps->particleCount(), 40);
}

TEST_F(Particles, StartDelayHoldsTheFirstBurst) {
    ParticleSystem* ps = Make();
    ps->startDelay = 0.5f;
    ps->burstCount = 4;
    ps->startLifetime = 10;
    ps->Play();
    // Twenty frames are a third of a second, inside the delay, and forty are two thirds, past it.
    // The system counts as playing while it waits.
    StepFrames(20);
    EXPECT_EQ(ps->particleCount(), 0);
    EXPECT_TRUE(ps->isPlaying());
    StepFrames(20);
    EXPECT_EQ(ps->particleCount(), 4);
}

TEST_F(Particles, StopKeepsOrClearsParticlesAndPlayRestartsTheCycle) {
    ParticleSystem* ps = Make();
    ps->burstCount = 2;
    ps->startLifetime = 10;
    ps->duration = 1;
    ps->Play();
    StepFrames(30);
    // Stop without arguments ends emission only; clearing the particles has to be asked for, as
    // below.
    ps->Stop();
    EXPECT_FALSE(ps->isPlaying());
    EXPECT_EQ(ps->particleCount(), 2);
    StepFrames(5);
    EXPECT_EQ(ps->particleCount(), 2) << "stopped systems keep simulating what they emitted";
    ps->Stop(true, ParticleSystemStopBehavior::StopEmittingAndClear);
    EXPECT_EQ(ps->particleCount(), 0);

    ps->Play();
    StepFrames(1);
    EXPECT_EQ(ps->cycleCount(), 1);
    EXPECT_EQ(ps->particleCount(), 2);
    // The earlier play had reached half a second, so a small time shows that the clock began again
    // along with the cycle count.
    EXPECT_LT(ps->time(), 0.1f);
}

TEST_F(Particles, PauseFreezesAndPlayResumes) {
    ParticleSystem* ps = Make();
    ps->burstCount = 1;
    ps->startLifetime = 10;
    ps->Play();
    StepFrames(10);
    const float t = ps->time();
    ps->Pause();
    StepFrames(10);
    EXPECT_TRUE(ps->isPaused());
    EXPECT_FALSE(ps->isPlaying());
    EXPECT_FLOAT_EQ(ps->time(), t);
    ps->Play();
    StepFrames(10);
    // A restart would bring the clock only back to about t after ten more frames, so a later time
    // shows that Play continued from the pause.
    EXPECT_GT(ps->time(), t);
    EXPECT_EQ(ps->cycleCount(), 1);
}

TEST_F(Particles, PlayOnAwakeAndChildrenFollowTheParent) {
    ParticleSystem* parent = Make("parent");
    ParticleSystem* child = Make("child", parent->transform());
    parent->Play(true);
    EXPECT_TRUE(child->isPlaying());
    // Passing false leaves the children alone. The next call finds the parent already stopped and
    // must still reach the child.
    parent->Stop(false);
    EXPECT_TRUE(child->isPlaying());
    parent->Stop(true);
    EXPECT_FALSE(child->isPlaying());

    GameObject* go = GameObject::Create("auto");
    // The object is inactive while the component is added, so the system can't start until it is
    // activated. Deactivating it then both stops it and clears its particles.
    go->SetActive(false);
    auto* awake = go->AddComponent<ParticleSystem>();
    EXPECT_FALSE(awake->isPlaying());
    go->SetActive(true);
    EXPECT_TRUE(awake->isPlaying());
    go->SetActive(false);
    EXPECT_FALSE(awake->isPlaying());
    EXPECT_EQ(awake->particleCount(), 0);
}

TEST_F(Particles, ACopyStartsWithoutTheOriginalsParticles) {
    ParticleSystem* ps = Make();
    ps->burstCount = 3;
    ps->startLifetime = 10;
    ps->playOnAwake = false;
    ps->Play();
    StepFrames(2);
    auto* copy = Instantiate(ps);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->burstCount, 3);
    // The settings are copied but the running state isn't. Play-on-awake is off, so the copy
    // doesn't start by itself either.
    EXPECT_EQ(copy->particleCount(), 0);
    EXPECT_FALSE(copy->isPlaying());
}

TEST_F(Particles, ParticlesFallWithGravityAndDrawAtTheirPlace) {
    ASSERT_TRUE(RenderSystem::UseOffscreen(100, 100));
    GameObject* camGo = GameObject::Create("cam");
    camGo->transform()->SetPosition({0, 0, -10});
    auto* cam = camGo->AddComponent<Camera>();
    cam->orthographicSize = 5;  // 10 pixels a unit, world (0, 0) at pixel (50, 50)
    cam->backgroundColor = Color::black();

    ParticleSystem* ps = Make();
    ps->transform()->SetPosition({2, 2, 0});
    ps->burstCount = 1;
    // With no starting speed the particle stays where it was emitted, and gravity alone moves it.
    ps->startSpeed = 0;
    ps->startSize = 2;
    ps->startLifetime = 10;
    ps->startColor = Color::red();
    ps->gravityModifier = 1;
    ps->Play();
    StepFrames(1);
    RenderSystem::RenderFrame();
    int w = 0, h = 0;
    std::vector<Color32> px;
    ASSERT_TRUE(RenderSystem::ReadFrame(w, h, px));
    // World (2, 2) is 20 pixels right of and above the centre, hence (70, 70), and size 2 covers
    // 20 pixels around it. The opposite point (30, 30) stays black.
    EXPECT_GT(px[70 * w + 70].r, 200);  // at (2, 2)
    EXPECT_LT(px[30 * w + 30].r, 50);
    // With a single particle the centre of the bounds is the particle's own position, so it can be
    // followed without reading pixels.
    const float y0 = ps->bounds().center().y;
    StepFrames(30);
    EXPECT_LT(ps->bounds().center().y, y0 - 1.0f) << "half a second of gravity drops over a unit";
}

}  // namespace

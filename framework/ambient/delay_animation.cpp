/*
 * Switches an animator on through a delayed call to the virtual StartAnimation, so birds and
 * clouds add their own direction, speed and scale at that point. Enabling rewinds the animator and
 * schedules with no delay, while Start schedules with a random one.
 */
#include "framework/ambient/delay_animation.h"

#include "engine/time/random.h"

void DelayAnimation::Awake() {
    anim = GetComponent<engine::Animator>();
}

void DelayAnimation::Start() {
    ScheduleStart(engine::Random::Range(minDelay, maxDelay));
}

void DelayAnimation::OnEnable() {
    if (engine::Animator* a = anim.Get()) a->Rebind();
    ScheduleStart(0);
}

void DelayAnimation::OnDisable() {
    if (engine::Animator* a = anim.Get()) a->SetEnabled(false);
}

void DelayAnimation::StartAnimation() {
    if (engine::Animator* a = anim.Get()) a->SetEnabled(true);
}

void DelayAnimation::ScheduleStart(float delaySeconds) {
    Invoke("StartAnimation", delaySeconds, [this] { StartAnimation(); });
}

// Both draws come before the null check, so the caller gets a direction even without an animator.
int DelayAnimation::StartFloating() {
    const int right = engine::Random::Range(0, 2);
    const float speed = engine::Random::Range(minSpeed, maxSpeed);
    if (engine::Animator* a = anim.Get()) {
        a->speed = speed;
        a->Play(right == 1 ? "FloatingRight" : "FloatingLeft");
    }
    return right;
}

void BirdMovement::StartAnimation() {
    DelayAnimation::StartAnimation();
    const int right = StartFloating();
    transform()->SetLocalScale(right == 1 ? engine::Vector3{-1, 1, 1} : engine::Vector3{1, 1, 1});
}

void CloudMovement::StartAnimation() {
    DelayAnimation::StartAnimation();
    StartFloating();
    // One draw serves all three axes, and it replaces the old scale, so restarts do not compound.
    const float s = engine::Random::Range(minScale, maxScale);
    transform()->SetLocalScale({s, s, s});
}

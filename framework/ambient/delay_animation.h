#pragma once
// Animated scenery that starts after a random delay: the base switches an animator on; birds and clouds
// also pick a direction, a speed and (clouds) a size each time they start.
#include "engine/anim/anim.h"
#include "engine/core/core.h"

class DelayAnimation : public engine::Component {
  public:
    /// The object's animator; found when the component wakes.
    engine::Ref<engine::Animator> anim;
    /// Seconds before the first start, drawn uniformly in [minDelay, maxDelay].
    float minDelay = 0;
    float maxDelay = 0;
    /// Animator speeds drawn by the subclasses, uniformly in [minSpeed, maxSpeed].
    float minSpeed = 1;
    float maxSpeed = 1;

    void Awake() override;
    /// StartAnimation after the random delay.
    void Start() override;
    /// Back to the animator's initial state and StartAnimation in the next frame.
    void OnEnable() override;
    /// Switches the animator off.
    void OnDisable() override;

    /// Switches the animator on.
    virtual void StartAnimation();

  protected:
    void ScheduleStart(float delaySeconds);
    /// Draws 0 or 1 (1: right), sets a random speed and plays "FloatingRight" or "FloatingLeft"; null
    /// animator: the draws only. Returns the direction drawn.
    int StartFloating();
};

class BirdMovement : public DelayAnimation {
  public:
    /// A flight in a random direction at a random speed; a bird flying right is mirrored.
    void StartAnimation() override;
};

class CloudMovement : public DelayAnimation {
  public:
    /// The uniform scale drawn in [minScale, maxScale] at each start.
    float minScale = 1;
    float maxScale = 1;

    /// A drift in a random direction at a random speed and size; never mirrored.
    void StartAnimation() override;
};

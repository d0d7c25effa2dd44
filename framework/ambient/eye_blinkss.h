#pragma once
// A character that closes its eyes for a second when tapped, the closed lids in a random colour.
#include <vector>

#include "engine/anim/anim.h"
#include "engine/core/core.h"

class EyeBlinkss : public engine::Component {
  public:
    /// Seconds the eyes stay closed.
    static constexpr float BLINK_TIME = 1.0f;

    /// On the closed-eye objects, which are hidden while the eyes are open.
    engine::Ref<engine::Animator> eyeCloseAnimator1;
    engine::Ref<engine::Animator> eyeCloseAnimator2;
    /// On the open eyes; switched off during a blink.
    engine::Ref<engine::Animator> eyeAnimator1;
    engine::Ref<engine::Animator> eyeAnimator2;
    /// Tints of the closed lids, one drawn per blink.
    std::vector<engine::Color> eyeColor;
    /// True during a blink.
    bool isPlaying = false;

    /// A press on this object's collider blinks, unless a blink is running.
    void OnMouseDown() override;

  private:
    void EndBlink();
};

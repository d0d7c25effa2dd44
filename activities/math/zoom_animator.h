#pragma once
// The pulsing answer slot: grows to 1.3 and back, 1 s each way, from its start until StopAnimating.
#include "engine/core/core.h"
#include "engine/tween/tween.h"

class ZoomAnimator : public engine::Component {
  public:
    static constexpr float ZOOM = 1.3f;
    /// Seconds of each half of the pulse.
    static constexpr float HALF_PULSE = 1.0f;

    engine::SequenceRef seq;

    /// Animate.
    void Start() override;
    void OnDestroy() override;
    /// The endless pulse.
    void Animate();
    /// Ends the pulse for good, at scale 1.
    void StopAnimating();
    bool IsAnimating() const { return seq && seq->IsActive(); }
};

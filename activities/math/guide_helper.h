#pragma once
// The hint hand of the math scene: put on the picture to tap, hidden at the first tap.
#include "engine/core/core.h"

class GuideHelper : public engine::Component {
  public:
    /// Not used.
    static constexpr int size = 150;

    /// The hand; it must not catch taps (the picture under it does).
    engine::Ref<engine::GameObject> helperHand;

    /// Makes the hand a child of `target`, scale 1, shown. A UI hand hangs below the target, its
    /// fingertip (the middle of its top edge) on the target's bottom edge, so the target stays in sight;
    /// any other hand sits at the target's centre.
    void ShowHelperHand(engine::Transform* target);
    void HideHelperHand();
};

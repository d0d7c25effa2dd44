#pragma once
// The hint hand of the math scene: put on the picture to tap, hidden at the first tap.
#include "engine/core/core.h"

class GuideHelper : public engine::Component {
  public:
    /// Not used.
    static constexpr int size = 150;

    /// The hand; it must not catch taps (the picture under it does).
    engine::Ref<engine::GameObject> helperHand;

    /// Makes the hand a child of `target` at its centre (anchored (0, 0)), scale 1, shown.
    void ShowHelperHand(engine::Transform* target);
    void HideHelperHand();
};

#pragma once
// The press animation of a button: a click, a shrink to 0.8 and back; and a show or hide by scale.
#include "engine/core/core.h"

class ClickAnimator : public engine::Component {
  public:
    /// Seconds for each half of the press.
    static constexpr float kPressHalf = 0.2f;
    /// Seconds for a show or hide.
    static constexpr float kToggle = 0.5f;

    /// The button click, then the scale from where it is to 0.8 and back to 1; a press during a press
    /// starts over from the current scale.
    void OnClicked();
    /// Scales to 1 (shown) or to 0 (hidden).
    void ToggleObject(bool shouldShow);

    bool HandleMessage(std::string_view name, const engine::MessageArg& arg) override;
};

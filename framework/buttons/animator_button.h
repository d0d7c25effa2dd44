#pragma once
// A button whose action waits behind the parental gate.
#include "framework/buttons/button_bases.h"

class AnimatorButton : public CustomButton {
  public:
    /// The click, then the gate; a passed gate runs OnExecutionSuccess. Without a live gate: a log line
    /// and nothing else.
    void OnClickHandle() override;
    /// The guarded action; nothing in the base.
    virtual void OnExecutionSuccess() {}
};

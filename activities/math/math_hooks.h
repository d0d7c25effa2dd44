#pragma once
// Calls from the math scene into the counting game, which comes with a later step. Each stays empty until
// the counting game installs itself, and empties at every new run.
#include "engine/core/hook.h"

namespace MathHooks {

/// Opens the counting panel (the counting controller's EnableSelectionPanel); bound to the counting
/// button of the category panel. While empty the button only logs that counting is not there.
inline engine::Hook<void()> EnableSelectionPanel;

}  // namespace MathHooks

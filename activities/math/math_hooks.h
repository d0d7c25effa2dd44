#pragma once
// Calls from the math scene into the counting game, which comes with a later step. Each stays empty until
// the counting game installs itself.
#include <functional>

namespace MathHooks {

/// Opens the counting panel (the counting controller's EnableSelectionPanel); bound to the counting
/// button of the category panel. While empty the button only logs that counting is not there.
inline std::function<void()> EnableSelectionPanel;

}  // namespace MathHooks

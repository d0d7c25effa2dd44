#pragma once
// The parental gate popup template: a press-and-hold button whose hold clip fills a ring.
#include <memory>

#include "engine/anim/anim.h"

namespace content {

/// Resource path of the gate template.
inline constexpr const char* kGateTemplatePath = "UI/parental_gate";
/// Seconds the hold button must be held.
inline constexpr float kGateHoldSeconds = 2.0f;

/// The hold button's state machine: "Idle" and "Hold" switched by the bool "OnHold"; the "Hold" clip
/// fills the child "Fill" image from 0 to 1 over `holdSeconds` and sends "OnComplete" at its end.
std::shared_ptr<engine::AnimatorController> MakeGateHoldController(float holdSeconds = kGateHoldSeconds);

/// Registers the gate template under kGateTemplatePath.
void RegisterGateTemplate();

}  // namespace content

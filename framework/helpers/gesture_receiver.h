#pragma once
// Tap and double-tap detection on a UI element. A quick press (at most TAP_OFFSET s) followed by a
// second quick press that starts within DOUBLE_TAP_OFFSET s of the first release is a double tap; a
// single quick press is reported as a tap DOUBLE_TAP_OFFSET s after its release. Longer presses count
// as neither. Times are on the real-time clock (seconds since start-up).
#include "engine/core/core.h"
#include "engine/ui/ui.h"

namespace Gesture {

/// Told of a single tap; a GestureReceiver subclass that implements it listens to itself.
struct ITapListener {
    virtual ~ITapListener() = default;
    virtual void OnTap() = 0;
};
/// Told of a double tap; a GestureReceiver subclass that implements it listens to itself.
struct IDoubleTapListener {
    virtual ~IDoubleTapListener() = default;
    virtual void OnDoubleTap() = 0;
};

/// Base of components that tell taps from double taps on their own UI element.
class GestureReceiver : public engine::Component,
                        public engine::IPointerDownHandler,
                        public engine::IPointerUpHandler {
  public:
    static constexpr float TAP_OFFSET = 0.2f;         ///< longest press that counts as a tap, seconds
    static constexpr float DOUBLE_TAP_OFFSET = 0.2f;  ///< longest gap between the taps, seconds

    void OnPointerDown(engine::PointerEventData& e) override;
    void OnPointerUp(engine::PointerEventData& e) override;
    /// Takes this component's own listener roles.
    void Awake() override;
    /// Reports a single tap once the double-tap window has passed.
    void Update() override;
    /// Forgets any press and first tap.
    void ResetTime();

    float _downTime = -1;                      ///< real time of the last press; -1 = none
    float _lastTap = -1;                       ///< release time of a first quick tap; -1 = none
    ITapListener* _tap = nullptr;              ///< this component, when it listens; never another object
    IDoubleTapListener* _doubleTap = nullptr;  ///< likewise
};

}  // namespace Gesture

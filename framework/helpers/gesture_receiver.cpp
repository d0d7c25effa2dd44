/*
 * Sorts presses into taps and double taps from two timestamps. OnPointerUp judges each release and
 * reports a double tap itself, while a lone tap waits for Update to see the window pass.
 */
#include "framework/helpers/gesture_receiver.h"

#include "engine/debug/debug.h"
#include "engine/time/time.h"

namespace Gesture {

void GestureReceiver::Awake() {
    // Done in Awake because a cast inside the base constructor would not yet see the subclass.
    _tap = dynamic_cast<ITapListener*>(this);
    _doubleTap = dynamic_cast<IDoubleTapListener*>(this);
}

void GestureReceiver::OnPointerDown(engine::PointerEventData&) {
    engine::Debug::Log("OnPointerDown");
    _downTime = engine::Time::realtimeSinceStartup();
}

void GestureReceiver::OnPointerUp(engine::PointerEventData&) {
    engine::Debug::Log("OnPointerUp");
    const float now = engine::Time::realtimeSinceStartup();
    if (_downTime > 0 && now - _downTime <= TAP_OFFSET) {
        if (_lastTap < 0) {
            // Released at 10.1, a first tap waits here; a press at 10.2 then leaves a gap of 0.1,
            // which fits.
            _lastTap = now;
        } else if (_downTime - _lastTap <= DOUBLE_TAP_OFFSET) {
            // Cleared before the callback, so Update cannot report the first tap as well.
            ResetTime();
            if (_doubleTap) _doubleTap->OnDoubleTap();
        }
        return;
    }
    ResetTime();
}

void GestureReceiver::Update() {
    if (_lastTap > 0 && engine::Time::realtimeSinceStartup() - _lastTap > DOUBLE_TAP_OFFSET) {
        engine::Debug::Log(std::string(_tap == nullptr ? "True" : "False") + "==InvokeTap");
        ResetTime();
        if (_tap) _tap->OnTap();
    }
}

void GestureReceiver::ResetTime() {
    _downTime = -1;
    _lastTap = -1;
}

}  // namespace Gesture

/*
 * Polls the input once a frame and turns it into static events. CheckInput stores the press
 * position, compares it with the release position for a swipe, and falls back to the axes when the
 * pointer gave none. On a release the order is swipe, up, then click or double click.
 */
#include "activities/stories/hardware_input_manager.h"

#include <cmath>

#include "engine/input/input.h"
#include "engine/time/time.h"

using engine::Input;
using engine::Vector2;

void HardwareInputManager::OnDestroy() {
    OnSwipe.Clear();
    OnClick.Clear();
    OnDoubleClick.Clear();
    OnDown.Clear();
    OnUp.Clear();
}

SwipeDirection HardwareInputManager::SwipeOf(Vector2 v, float w) {
    // A movement of almost no length has no direction and becomes zero, which fails all four tests
    // and gives NONE.
    v = v.magnitude() <= 1e-5f ? Vector2{0, 0} : v.normalized();
    // With a width of 0.3, a movement of (30, 100) normalises to about (0.29, 0.96) and counts as
    // UP, while (100, 100) gives 0.71 on both axes and is no swipe.
    if (v.y > 0 && std::abs(v.x) < w) return SwipeDirection::UP;
    if (v.y < 0 && std::abs(v.x) < w) return SwipeDirection::DOWN;
    if (v.x > 0 && std::abs(v.y) < w) return SwipeDirection::RIGHT;
    if (v.x < 0 && std::abs(v.y) < w) return SwipeDirection::LEFT;
    return SwipeDirection::NONE;
}

SwipeDirection HardwareInputManager::DetectSwipe() const {
    return SwipeOf(m_MouseUpPosition - m_MouseDownPosition, m_SwipeWidth);
}

SwipeDirection HardwareInputManager::DetectKeyboardEmulatedSwipe() {
    const float h = Input::GetAxis("Horizontal"), v = Input::GetAxis("Vertical");
    SwipeDirection d = SwipeDirection::NONE;
    // Only an axis whose previous value was 0 counts, so a held key gives one swipe. Vertical wins
    // over horizontal.
    if (v > 0 && m_LastVerticalValue == 0)
        d = SwipeDirection::UP;
    else if (v < 0 && m_LastVerticalValue == 0)
        d = SwipeDirection::DOWN;
    else if (h > 0 && m_LastHorizontalValue == 0)
        d = SwipeDirection::RIGHT;
    else if (h < 0 && m_LastHorizontalValue == 0)
        d = SwipeDirection::LEFT;
    m_LastHorizontalValue = h;
    m_LastVerticalValue = v;
    return d;
}

void HardwareInputManager::CheckInput() {
    const Vector2 pointer{Input::mousePosition().x, Input::mousePosition().y};
    if (Input::GetButtonDown("Fire1")) {
        m_MouseDownPosition = pointer;
        OnDown.Invoke(m_MouseDownPosition);
    }
    const bool released = Input::GetButtonUp("Fire1");
    SwipeDirection swipe = SwipeDirection::NONE;
    if (released) {
        m_MouseUpPosition = pointer;
        swipe = DetectSwipe();
    }
    if (swipe == SwipeDirection::NONE) swipe = DetectKeyboardEmulatedSwipe();
    // Listeners are called on frames without a swipe too and then receive NONE.
    if (!OnSwipe.Empty()) OnSwipe.Invoke(swipe);
    if (released) {
        OnUp.Invoke(m_MouseUpPosition);
        const float now = engine::Time::time();
        // Releases at 1.0 s and 1.2 s give a click and then a double click, so the first click has
        // already been reported.
        if (now - m_LastMouseUpTime < DoubleClickTime())
            OnDoubleClick.Invoke(m_MouseDownPosition);
        else
            OnClick.Invoke(m_MouseDownPosition);
        m_LastMouseUpTime = now;
    }
    if (Input::GetButtonDown("Cancel")) OnCancel.Invoke();
    if (Input::GetKeyDown(engine::KeyCode::Escape)) OnBack.Invoke();
}

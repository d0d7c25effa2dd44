#pragma once
// The input hub: the primary pointer's press, release, click and double click, swipes by pointer or by
// the arrow axes, and the cancel and back keys, as static events for whoever listens.
#include "engine/core/core.h"
#include "engine/core/events.h"
#include "framework/singletons/generic_singleton.h"

enum class SwipeDirection { NONE = 0, UP = 1, DOWN = 2, LEFT = 3, RIGHT = 4 };

class HardwareInputManager : public GenericManager<HardwareInputManager> {
  public:
    static inline engine::StaticEvent<SwipeDirection> OnSwipe;
    /// Screen positions in pixels from the bottom left.
    static inline engine::StaticEvent<engine::Vector2> OnClick, OnDown, OnUp, OnDoubleClick;
    static inline engine::StaticEvent<> OnCancel, OnBack;

    /// Seconds between two releases under which the second is a double click.
    float m_DoubleClickTime = 0.3f;
    /// Largest off-axis part of a normalised swipe.
    float m_SwipeWidth = 0.3f;
    engine::Vector2 m_MouseDownPosition{}, m_MouseUpPosition{};
    float m_LastMouseUpTime = -1000;  ///< seconds of scaled time
    float m_LastHorizontalValue = 0, m_LastVerticalValue = 0;

    float DoubleClickTime() const { return m_DoubleClickTime; }

    void Update() override { CheckInput(); }
    void OnDestroy() override;
    /// One frame of input: down, swipe, up with click or double click, cancel and back.
    void CheckInput();
    /// The swipe from the down to the up position.
    SwipeDirection DetectSwipe() const;
    /// A swipe by an axis that left 0 this frame; the axes become the previous ones.
    SwipeDirection DetectKeyboardEmulatedSwipe();
    /// The swipe rule on a movement (exposed for its table of cases).
    static SwipeDirection SwipeOf(engine::Vector2 movement, float width);
};

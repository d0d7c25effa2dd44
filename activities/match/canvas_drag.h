#pragma once
// The drag helper of pictures on a canvas (pick-the-match and the wagons). A press grabs the item; while
// grabbed it follows the pointer until it comes within `range` of its target, where it snaps and raises
// targetReached. A release under 0.15 s after the press is a tap: the item jumps back and raises
// onClickRegistered. A later release of a grabbed item jumps back and raises onPointerUp. Owners treat
// all three as an answer.
//
// A release in the same press after the target was reached raises nothing and leaves the item on the
// target: a quick flick onto the target would otherwise be judged twice and pulled back.
#include <functional>

#include "engine/core/core.h"
#include "engine/core/events.h"
#include "engine/render/render.h"
#include "engine/ui/ui.h"

class CanvasDrag : public engine::Component,
                   public engine::IPointerDownHandler,
                   public engine::IPointerUpHandler {
  public:
    /// A release sooner than this after its press (seconds) is a tap.
    static constexpr float TAP_SECONDS = 0.15f;

    /// Not read.
    engine::Ref<engine::Camera> mainCamera;
    /// The canvas the item moves on.
    engine::Ref<engine::Canvas> parentCanvas;
    /// The item's rectangle; its own when unset.
    engine::Ref<engine::RectTransform> rectTransform;
    /// Where the item belongs; may be unset (then it only follows).
    engine::Ref<engine::Transform> targetTransform;
    /// Snap distance in the canvas's world units (x and y only).
    float range = 12;

    engine::Event<> targetReached;
    /// Released after a drag.
    engine::Event<> onPointerUp;
    /// Tapped.
    engine::Event<> onClickRegistered;

    bool isDraggable = true;
    bool isGrabbed = false;
    /// Anchored position to return to (canvas units).
    engine::Vector3 defaultPos{};
    /// Time of the last press (seconds).
    float downClickTime = 0;

    void Awake() override;
    void OnPointerDown(engine::PointerEventData& e) override;
    void OnPointerUp(engine::PointerEventData& e) override;
    /// Snaps or follows the pointer while grabbed.
    void Update() override;

    /// Back to `defaultPos` (z 0) over `delay` seconds, then `onComplete`.
    void GoBackToDefaultPlace(float delay, std::function<void()> onComplete);
    /// Draggable again, not grabbed.
    void ResetDragging();

    /// The target was reached during the current (or last) press.
    bool ReachedInPress() const { return reachedInPress_; }

  private:
    void MoveBackToOldPos(float delay, std::function<void()> onComplete);
    engine::RectTransform* Rect();
    bool reachedInPress_ = false;
};

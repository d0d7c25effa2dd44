/*
 * Moves a canvas item with the pointer and decides how each press ends: on the target, as a tap,
 * or as a release away from it. The press stores the time and the return position, the per-frame
 * update follows or snaps, and the release reads what both left behind. The grabbed flag links the
 * three, and clearing it stops the following.
 */
#include "activities/match/canvas_drag.h"

#include "engine/core/text.h"
#include "engine/debug/debug.h"
#include "engine/input/input.h"
#include "engine/time/time.h"
#include "engine/tween/tween.h"

namespace {

/// Clock readings within this of the tap limit count as the limit: frame times are sums of rounded
/// values.
constexpr float kClockSlack = 1e-4f;

}  // namespace

void CanvasDrag::Awake() {
    if (!rectTransform) rectTransform = dynamic_cast<engine::RectTransform*>(transform());
}

// Repeats the lookup for calls that come before Awake has run; the result is null when the item's
// transform is not a rectangle.
engine::RectTransform* CanvasDrag::Rect() {
    if (!rectTransform) rectTransform = dynamic_cast<engine::RectTransform*>(transform());
    return rectTransform.Get();
}

void CanvasDrag::OnPointerDown(engine::PointerEventData& /*e*/) {
    downClickTime = engine::Time::time();
    // Cleared before the draggable check, so even a press that grabs nothing starts with a fresh
    // time and flag.
    reachedInPress_ = false;
    if (!isDraggable) return;
    if (engine::RectTransform* rect = Rect()) defaultPos = rect->anchoredPosition3D();
    isGrabbed = true;
}

void CanvasDrag::Update() {
    if (!isGrabbed) return;
    engine::Transform* self = transform();
    if (engine::Transform* target = targetTransform.Get()) {
        const engine::Vector3 a = self->position(), b = target->position();
        const engine::Vector2 d{a.x - b.x, a.y - b.y};
        // Measured before this frame's move, so it tests where the item was last put. With a range
        // of 12, a distance of exactly 12 does not snap.
        if (d.magnitude() < range) {
            self->SetPosition(b);
            // The state is settled before the event is raised, so listeners see an item that is no
            // longer grabbed and may change the flags themselves.
            isDraggable = false;
            isGrabbed = false;
            reachedInPress_ = true;
            targetReached.Invoke();
            return;
        }
    }
    engine::Canvas* canvas = parentCanvas.Get();
    auto* area = canvas ? dynamic_cast<engine::RectTransform*>(canvas->transform()) : nullptr;
    if (!area) return;
    const engine::Vector3 pointer = engine::Input::mousePosition();
    engine::Vector2 local;
    if (!engine::ScreenPointToLocalPointInRectangle(area, {pointer.x, pointer.y}, canvas->eventCamera(),
                                                    local))
        return;
    self->SetPosition(area->TransformPoint({local.x, local.y, 0}));
}

void CanvasDrag::OnPointerUp(engine::PointerEventData& /*e*/) {
    const float held = engine::Time::time() - downClickTime;
    engine::Debug::Log("CLICK TIME IS " + engine::ToString(held));
    // The press already ended on the target: the owner has its answer.
    if (reachedInPress_) return;
    engine::Ref<CanvasDrag> self(this);
    const auto draggableAgain = [self] {
        if (CanvasDrag* d = self.Get()) d->isDraggable = true;
    };
    // A reading of 0.14995 s gives 0.15005 with the slack, so it counts as the limit and is no
    // tap.
    if (held + kClockSlack < TAP_SECONDS) {
        isDraggable = false;
        isGrabbed = false;
        MoveBackToOldPos(0, draggableAgain);
        onClickRegistered.Invoke();
        return;
    }
    if (!isGrabbed) return;
    isGrabbed = false;
    MoveBackToOldPos(0, draggableAgain);
    onPointerUp.Invoke();
}

void CanvasDrag::MoveBackToOldPos(float delay, std::function<void()> onComplete) {
    engine::RectTransform* rect = Rect();
    if (!rect) {
        if (onComplete) onComplete();
        return;
    }
    engine::Ref<engine::RectTransform> r(rect);
    // Only x and y of the stored position are used; z returns to 0. `delay` is the length of the
    // move, not a wait before it.
    const engine::Vector3 home{defaultPos.x, defaultPos.y, 0};
    engine::Tweens::To([r] { return r ? r->anchoredPosition3D() : engine::Vector3{}; },
                       [r](engine::Vector3 v) {
                           if (engine::RectTransform* t = r.Get()) t->SetAnchoredPosition3D(v);
                       },
                       home, delay, engine::Ref<engine::Object>(rect))
        ->OnComplete([onComplete] {
            if (onComplete) onComplete();
        });
}

void CanvasDrag::GoBackToDefaultPlace(float delay, std::function<void()> onComplete) {
    MoveBackToOldPos(delay, std::move(onComplete));
}

// Leaves the item where it is and keeps the target-reached flag, which the next press clears.
void CanvasDrag::ResetDragging() {
    isDraggable = true;
    isGrabbed = false;
}

// Scroll view: the content follows drags inside the viewport, then coasts (inertia) and springs back
// (elastic) or stops at the edges (clamped) in LateUpdate.
#include <cmath>

#include "engine/time/time.h"
#include "engine/ui/ui.h"
#include "engine/ui/ui_detail.h"

namespace engine {

using ui_detail::Along;
using ui_detail::SetAxis;

namespace {

// A critically damped spring towards `target`, as game engines smooth-damp.
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float dt) {
    // Keeps the division below finite when smoothTime is zero or negative.
    smoothTime = std::max(0.0001f, smoothTime);
    float omega = 2.0f / smoothTime;
    float x = omega * dt;
    // Approximates exp(-x) without calling it. For a dt of 0 or more the result lies between 0 and
    // 1, so a long frame can't make the spring blow up.
    float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    float change = current - target;
    float temp = (velocity + omega * change) * dt;
    velocity = (velocity - omega * temp) * decay;
    float out = target + (change + temp) * decay;
    // Works in both directions: going from 0 to 10, a result of 10.4 becomes 10, and going down a
    // result below the target is caught the same way. Clearing the velocity stops the spring from
    // swinging back.
    if ((target - current > 0) == (out > target)) {  // overshot
        out = target;
        velocity = 0;
    }
    return out;
}

// How far the content goes when pulled `over` past the edge of a view `viewSize` long.
float RubberDelta(float over, float viewSize) {
    if (viewSize <= 0) return 0;
    // Grows ever more slowly and stays below viewSize. In a view of 200, a pull of 100 moves the
    // content by (1 - 1 / 1.275) * 200, about 43. The sign of `over` is kept.
    return (1 - 1 / (std::fabs(over) * 0.55f / viewSize + 1)) * viewSize * Mathf::Sign(over);
}

Rect FromCentre(Vector2 c, Vector2 size) {
    return {c.x - size.x / 2, c.y - size.y / 2, size.x, size.y};
}

// Measures both rects in the view's local space so they can be compared directly. Without a view
// both are empty; without content only `view` is filled.
void Bounds(const ScrollRect& s, Rect& view, Rect& content) {
    view = content = {};
    RectTransform* v = s.viewRect();
    if (!v) return;
    view = v->rect();
    RectTransform* c = s.content.Get();
    if (!c) return;
    Vector3 corners[4];
    c->GetWorldCorners(corners);
    // Starts inside out, so the first corner replaces all four limits. Boxing the transformed
    // corners takes the content's scale and rotation into account.
    float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
    for (Vector3 w : corners) {
        Vector3 p = v->InverseTransformPoint(w);
        x0 = std::min(x0, p.x), y0 = std::min(y0, p.y), x1 = std::max(x1, p.x), y1 = std::max(y1, p.y);
    }
    Vector2 size{x1 - x0, y1 - y0}, centre{(x0 + x1) / 2, (y0 + y1) / 2};
    // Content smaller than the view counts as the view's size, placed by the content's pivot.
    Vector2 excess = view.size() - size;
    Vector2 pivot = c->pivot();
    // With a view of 200, content from 0 to 100 and pivot 0, the centre moves from 50 to 100 and
    // the box becomes 0 to 200, so the left edge stays put. After this the content is at least as
    // large as the view, on which the edge checks and the normalized position depend.
    if (excess.x > 0) {
        centre.x -= excess.x * (pivot.x - 0.5f);
        size.x = view.width;
    }
    if (excess.y > 0) {
        centre.y -= excess.y * (pivot.y - 0.5f);
        size.y = view.height;
    }
    content = FromCentre(centre, size);
}

// The tolerance keeps rounding noise from being reported as a scroll.
bool SameRect(const Rect& a, const Rect& b) {
    return std::fabs(a.x - b.x) < 1e-4f && std::fabs(a.y - b.y) < 1e-4f &&
           std::fabs(a.width - b.width) < 1e-4f && std::fabs(a.height - b.height) < 1e-4f;
}

}  // namespace

RectTransform* ScrollRect::viewRect() const {
    return viewport ? viewport.Get() : ui_detail::RectOf(this);
}

// Refreshes the cached bounds that CalculateOffset reads; call it after something has moved and
// before asking for an offset.
void ScrollRect::UpdateBounds() {
    Bounds(*this, viewBounds_, contentBounds_);
}

// The correction needed if the content moved by `delta`, or zero if it still covers the view. With
// a view from 0 to 100 and content from -20 to 180, a delta of 30 puts the left edge at 10 and the
// answer is -10. One edge per axis is enough, because the content is at least as large as the
// view.
Vector2 ScrollRect::CalculateOffset(Vector2 delta) const {
    Vector2 offset;
    if (movementType == MovementType::Unrestricted) return offset;
    float minX = contentBounds_.xMin() + delta.x, maxX = contentBounds_.xMax() + delta.x;
    float minY = contentBounds_.yMin() + delta.y, maxY = contentBounds_.yMax() + delta.y;
    if (horizontal) {
        if (minX > viewBounds_.xMin() + 0.001f)
            offset.x = viewBounds_.xMin() - minX;
        else if (maxX < viewBounds_.xMax() - 0.001f)
            offset.x = viewBounds_.xMax() - maxX;
    }
    if (vertical) {
        if (maxY < viewBounds_.yMax() - 0.001f)
            offset.y = viewBounds_.yMax() - maxY;
        else if (minY > viewBounds_.yMin() + 0.001f)
            offset.y = viewBounds_.yMin() - minY;
    }
    return offset;
}

void ScrollRect::SetContentAnchoredPosition(Vector2 p) {
    RectTransform* c = content.Get();
    if (!c) return;
    Vector2 now = c->anchoredPosition();
    // A locked axis keeps its current value, so callers may pass a full position without checking
    // the flags.
    if (!horizontal) p.x = now.x;
    if (!vertical) p.y = now.y;
    if (p == now) return;
    c->SetAnchoredPosition(p);
    UpdateBounds();
}

void ScrollRect::OnInitializePotentialDrag(PointerEventData&) {
    // Pressing on coasting content stops it, even if no drag follows.
    velocity = {};
}

void ScrollRect::OnBeginDrag(PointerEventData& e) {
    if (!isActiveAndEnabled() || !content) return;
    UpdateBounds();
    Vector2 local;
    // If the pointer can't be placed on the view, dragging_ stays unset and OnDrag ignores the
    // moves that follow.
    if (!ScreenPointToLocalPointInRectangle(viewRect(), e.position, e.pressEventCamera.Get(), local)) return;
    pointerStartLocal_ = local;
    contentStartPosition_ = content->anchoredPosition();
    dragging_ = true;
}

void ScrollRect::OnDrag(PointerEventData& e) {
    if (!dragging_ || !isActiveAndEnabled() || !content) return;
    Vector2 local;
    if (!ScreenPointToLocalPointInRectangle(viewRect(), e.position, e.pressEventCamera.Get(), local)) return;
    UpdateBounds();
    // Computed from where the drag began, not from the previous move. The elastic slack therefore
    // doesn't add up, and the content returns to the pointer when it comes back.
    Vector2 position = contentStartPosition_ + (local - pointerStartLocal_);
    Vector2 offset = CalculateOffset(position - content->anchoredPosition());
    // First puts the content at the edge, then elastic movement gives back part of the pull.
    // Pulled 100 past the left edge of a 200 wide view, the offset is -100 and RubberDelta about
    // -43, so the content rests 43 past the edge.
    position += offset;
    if (movementType == MovementType::Elastic) {
        if (offset.x != 0) position.x -= RubberDelta(offset.x, viewBounds_.width);
        if (offset.y != 0) position.y -= RubberDelta(offset.y, viewBounds_.height);
    }
    SetContentAnchoredPosition(position);
}

void ScrollRect::OnEndDrag(PointerEventData&) {
    // The velocity gathered during the drag is left as it is, for LateUpdate to coast with.
    dragging_ = false;
}

void ScrollRect::UpdatePrevData() {
    prevPosition_ = content ? content->anchoredPosition() : Vector2{};
    prevViewBounds_ = viewBounds_;
    prevContentBounds_ = contentBounds_;
    hasPrev_ = true;
}

void ScrollRect::LateUpdate() {
    RectTransform* c = content.Get();
    if (!c) return;
    UpdateBounds();
    // On the first run the present state becomes the baseline; otherwise unset values would count
    // as movement.
    if (!hasPrev_) UpdatePrevData();
    float dt = Time::unscaledDeltaTime();
    Vector2 offset = CalculateOffset({});
    if (!dragging_ && dt > 0 && (!(offset == Vector2{}) || !(velocity == Vector2{}))) {
        Vector2 position = c->anchoredPosition();
        for (int axis = 0; axis < 2; ++axis) {
            float v = Along(velocity, axis);
            // Decided per axis: one can spring back while the other coasts.
            if (movementType == MovementType::Elastic && Along(offset, axis) != 0) {
                float now = Along(position, axis);
                SetAxis(position, axis, SmoothDamp(now, now + Along(offset, axis), v, elasticity, dt));
                // Speeds under 1 unit per second are cut to zero, so the content comes to rest
                // rather than creeping on.
                if (std::fabs(v) < 1) v = 0;
            } else if (inertia) {
                // decelerationRate is the share of speed left after one second, whatever the frame
                // rate: at 0.25, half a second takes 1000 down to 500.
                v *= std::pow(decelerationRate, dt);
                if (std::fabs(v) < 1) v = 0;
                SetAxis(position, axis, Along(position, axis) + v * dt);
            } else {
                v = 0;
            }
            SetAxis(velocity, axis, v);
        }
        // Checked after the step, because coasting may have carried the content beyond an edge
        // within this frame.
        if (movementType == MovementType::Clamped)
            position += CalculateOffset(position - c->anchoredPosition());
        SetContentAnchoredPosition(position);
    }
    if (dragging_ && inertia && dt > 0) {
        // Estimates the speed to coast with after release. Blending by dt * 10 evens out jerky
        // pointer input: from rest, a movement of 1000 per second over a 0.02 frame gives 200.
        // This needs the old prevPosition_, so it has to come before UpdatePrevData.
        Vector2 moved = (c->anchoredPosition() - prevPosition_) / dt;
        velocity = Vector2{Mathf::LerpUnclamped(velocity.x, moved.x, std::min(1.0f, dt * 10)),
                           Mathf::LerpUnclamped(velocity.y, moved.y, std::min(1.0f, dt * 10))};
    }
    if (!SameRect(viewBounds_, prevViewBounds_) || !SameRect(contentBounds_, prevContentBounds_) ||
        !(c->anchoredPosition() == prevPosition_)) {
        // The snapshot is taken before listeners run, so a move made by a listener differs from it
        // and is reported in the next frame.
        UpdatePrevData();
        onValueChanged.Invoke(normalizedPosition());
    }
}

// 0 shows the left or bottom end and 1 the right or top. With a view from 0 to 100 and content
// from -50 to 250, 50 of the 200 hidden units lie before the view, giving 0.25. The bounds are
// measured afresh, so the answer doesn't depend on the cached ones.
Vector2 ScrollRect::normalizedPosition() const {
    Rect view, cont;
    Bounds(*this, view, cont);
    auto axis = [](float vMin, float vSize, float cMin, float cSize) {
        // Nothing is hidden, so the division would fail; the result just tells on which side the
        // content's start lies.
        if (cSize <= vSize) return vMin > cMin ? 1.0f : 0.0f;
        return (vMin - cMin) / (cSize - vSize);
    };
    return {axis(view.xMin(), view.width, cont.xMin(), cont.width),
            axis(view.yMin(), view.height, cont.yMin(), cont.height)};
}

// The inverse of normalizedPosition: 0.25 with 200 hidden and the view starting at 0 wants the
// content to start at -50. The value isn't clamped, and the horizontal and vertical locks don't
// apply here. Listeners hear of the change in the next LateUpdate.
void ScrollRect::SetNormalizedAxis(float value, int axis) {
    RectTransform* c = content.Get();
    if (!c) return;
    UpdateBounds();
    float hidden = Along(contentBounds_.size(), axis) - Along(viewBounds_.size(), axis);
    float wantedMin = Along({viewBounds_.x, viewBounds_.y}, axis) - value * hidden;
    float shift = wantedMin - Along({contentBounds_.x, contentBounds_.y}, axis);
    if (std::fabs(shift) > 0.01f) {
        Vector2 p = c->anchoredPosition();
        SetAxis(p, axis, Along(p, axis) + shift);
        c->SetAnchoredPosition(p);
        // Without this, leftover speed would carry the content away from the position just set.
        SetAxis(velocity, axis, 0);
        UpdateBounds();
    }
}

void ScrollRect::SetNormalizedPosition(Vector2 p) {
    SetNormalizedAxis(p.x, 0);
    SetNormalizedAxis(p.y, 1);
}
void ScrollRect::SetHorizontalNormalizedPosition(float v) {
    SetNormalizedAxis(v, 0);
}
void ScrollRect::SetVerticalNormalizedPosition(float v) {
    SetNormalizedAxis(v, 1);
}

}  // namespace engine

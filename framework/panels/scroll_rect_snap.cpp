/*
 * Turns a free-moving scroll view into a paged one. Start spreads the pages evenly over the
 * normalised range 0 to 1. OnDrag cancels a running snap and DragEnd picks the page to settle on,
 * while SnapTo and its next/previous forms pick one directly. These only store a target and raise
 * LerpH or LerpV; Update then moves the view a little each frame until Step reports arrival.
 */
#include "framework/panels/scroll_rect_snap.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/time/time.h"

using namespace engine;

namespace {

// The tolerance is a millionth of the larger value, with a tiny positive floor. Without the floor,
// comparing 0 with 0 would test 0 < 0 and fail, so a snap to the first page would not count as
// arrived.
bool Approximately(float a, float b) {
    float tolerance =
        std::max(1e-6f * std::max(std::abs(a), std::abs(b)), std::numeric_limits<float>::min() * 8);
    return std::abs(b - a) < tolerance;
}

float Axis(const ScrollRect* s, int axis) {
    return axis == 0 ? s->horizontalNormalizedPosition() : s->verticalNormalizedPosition();
}

void SetAxis(ScrollRect* s, int axis, float v) {
    if (axis == 0)
        s->SetHorizontalNormalizedPosition(v);
    else
        s->SetVerticalNormalizedPosition(v);
}

/// One frame of the snap along `axis`; false once it has arrived.
bool Step(ScrollRect* s, int axis, float target, float fraction) {
    float before = Axis(s, axis);
    // Covers a share of what remains, so steps shrink: with fraction 0.25, going from 0.2 to 0.6
    // gives 0.3, then 0.375.
    SetAxis(s, axis, before + (target - before) * fraction);
    float after = Axis(s, axis);
    if (Approximately(after, target)) return false;
    // The content's placement rounds tiny steps away; without this the snap would never end.
    if (fraction > 0 && after == before) {
        SetAxis(s, axis, target);
        return false;
    }
    return true;
}

}  // namespace

void ScrollRectSnap::Start() {
    scroll = gameObject()->GetComponent<ScrollRect>();
    if (ScrollRect* s = scroll.Get()) s->inertia = true;
    if (screens > 0) {
        // Five screens give a step of 0.25 and points 0, 0.25, 0.5, 0.75 and 1.
        points.assign(static_cast<size_t>(screens), 0.0f);
        // One page has nowhere to step: 1 / 0 would make every point and target NaN.
        stepSize = screens > 1 ? 1.0f / static_cast<float>(screens - 1) : 0.0f;
        for (int i = 0; i < screens; ++i) points[static_cast<size_t>(i)] = stepSize * static_cast<float>(i);
    } else if (!points.empty()) {
        points[0] = 0;
    }
    if (Button* b = nextBtn.Get()) b->interactable = points.size() >= 2;
    if (Button* b = prevBtn.Get()) b->interactable = false;
}

void ScrollRectSnap::Update() {
    ScrollRect* s = scroll.Get();
    if (!s) return;
    // Capped at 1 so that a long frame lands on the target instead of overshooting it.
    float t = std::clamp(snapSpeed * Time::deltaTime(), 0.0f, 1.0f);
    if (LerpH) LerpH = Step(s, 0, targetH, t);
    if (LerpV) LerpV = Step(s, 1, targetV, t);
}

void ScrollRectSnap::OnDrag() {
    // Only the first notice of a drag records the starting page; DragEnd re-arms the flag for the
    // next drag.
    if (dragInit) {
        if (ScrollRect* s = scroll.Get())
            dragStartNearest = FindNearest(s->horizontalNormalizedPosition(), points);
        dragInit = false;
    }
    LerpH = false;
    LerpV = false;
}

void ScrollRectSnap::DragEnd() {
    ScrollRect* s = scroll.Get();
    dragInit = true;
    // Fewer than two pages: nothing to snap between.
    if (!s || points.size() < 2) return;
    int count = static_cast<int>(points.size());
    int target = FindNearest(s->horizontalNormalizedPosition(), points);
    Vector2 v = s->velocity;
    // A quick flick may end nearest to the page it began on, yet should still turn the page. With
    // five pages, a start on page 1, a release at 0.3 and a leftward velocity of 800 against a
    // cutoff of 500, the target becomes page 2, at 0.5.
    if (target == dragStartNearest &&
        v.x * v.x + v.y * v.y > inertiaCutoffMagnitude * inertiaCutoffMagnitude) {
        if (v.x < 0)
            target += 1;
        else if (v.x > 1)
            target -= 1;
        target = std::clamp(target, 0, count - 1);
    }
    float h = s->horizontalNormalizedPosition();
    if (s->horizontal && snapInH && h > 0 && h < 1) {
        targetH = points[static_cast<size_t>(target)];
        LerpH = true;
        AlignObjects(target, count);
    }
    float vert = s->verticalNormalizedPosition();
    if (s->vertical && snapInV && vert > 0 && vert < 1) {
        targetV = points[static_cast<size_t>(target)];
        LerpV = true;
        AlignObjects(target, count);
    }
}

int ScrollRectSnap::CurrentPage() const {
    ScrollRect* s = scroll.Get();
    // During a snap the page is the one being headed for, so quick presses add up: pressing next
    // at 0.1 on the way to page 1 goes on to page 2.
    float h = LerpH ? targetH : (s ? s->horizontalNormalizedPosition() : 0.0f);
    return FindNearest(h, points);
}

void ScrollRectSnap::SnapTo(int i) {
    int count = static_cast<int>(points.size());
    if (count < 2) return;
    i = std::clamp(i, 0, count - 1);
    targetH = std::clamp(stepSize * static_cast<float>(i), 0.0f, 1.0f);
    LerpH = true;
    AlignObjects(i, count);
}

// Page by page: the step the page spacing and the buttons imply.
void ScrollRectSnap::SnapToNext() {
    SnapTo(CurrentPage() + 1);
}
void ScrollRectSnap::SnapToPrevious() {
    SnapTo(CurrentPage() - 1);
}

int ScrollRectSnap::FindNearest(float f, const std::vector<float>& array) {
    int best = 0;
    float distance = std::numeric_limits<float>::infinity();
    for (size_t i = 0; i < array.size(); ++i) {
        float d = std::abs(array[i] - f);
        if (d < distance) distance = d, best = static_cast<int>(i);
    }
    return best;
}

void ScrollRectSnap::AlignObjects(int i, int count) {
    if (Button* b = nextBtn.Get()) b->interactable = i < count - 1;
    if (Button* b = prevBtn.Get()) b->interactable = i > 0;
}

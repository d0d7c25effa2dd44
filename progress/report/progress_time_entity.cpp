/*
 * Animates one bar from empty to its target, through the slider if there is one and otherwise
 * through the width of the foreground rectangle. A rectangle needs SetUI first, since that
 * measures its full width; ResetUI then replays the fill with the stored target.
 */
#include "progress/report/progress_time_entity.h"

#include <algorithm>
#include <cmath>

#include "engine/storage/storage.h"
#include "engine/time/time.h"

void ProgressTimeEntity::SetFillWidth(float width) {
    fgrect.x = width;
    if (engine::RectTransform* fg = barForeground.Get())
        fg->SetSizeWithCurrentAnchors(engine::RectTransform::Axis::Horizontal, width);
}

void ProgressTimeEntity::SetUI() {
    if (engine::Slider* s = slider.Get()) {
        s->SetValue(0, false);
    } else if (engine::RectTransform* fg = barForeground.Get()) {
        // Measured before the fill is emptied, because afterwards the full width is lost. A width
        // of 200 with valueFloat 0.25 makes fmax 50.
        fmax = fg->rect().width;
        fgrect = {fmax, fg->rect().height};
        SetFillWidth(0);
        fmax *= valueFloat;
        if (!colorPath.empty())
            if (engine::Image* bar = colorBar.Get())
                bar->sprite = engine::Resources::Load<engine::Sprite>(colorPath);
    }
    animate = true;
}

void ProgressTimeEntity::ResetUI() {
    if (engine::Slider* s = slider.Get())
        s->SetValue(0, false);
    else
        SetFillWidth(0);
    animate = true;
}

void ProgressTimeEntity::Update() {
    if (!animate) return;
    // Capped at 1 so that a long frame lands on the target instead of overshooting it.
    const float step = std::min(engine::Time::deltaTime(), 1.0f);
    if (engine::Slider* s = slider.Get()) {
        s->SetValue(s->value + (valueFloat - s->value) * step, false);
        return;
    }
    if (!barForeground.Get()) return;
    const float width = fgrect.x + (fmax - fgrect.x) * step;
    // Each step covers only part of the remaining gap, so the last hundredth is snapped to end the
    // animation.
    if (std::fabs(fmax - width) < 0.01f) {
        SetFillWidth(fmax);
        animate = false;
    } else {
        SetFillWidth(width);
    }
}

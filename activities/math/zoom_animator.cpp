/*
 * Drives the pulse with one looping sequence, kept in seq so that restarting, stopping or
 * destroying the component can end it.
 */
#include "activities/math/zoom_animator.h"

void ZoomAnimator::Start() {
    Animate();
}

void ZoomAnimator::OnDestroy() {
    if (seq) seq->Kill();
    seq = nullptr;
}

void ZoomAnimator::Animate() {
    if (seq) seq->Kill();
    seq = engine::Tweens::Sequence();
    seq->Insert(0.0f, engine::Tweens::Scale(transform(), ZOOM, HALF_PULSE));
    // Inserted where the growth ends, so one loop lasts 2 s.
    seq->Insert(HALF_PULSE, engine::Tweens::Scale(transform(), 1.0f, HALF_PULSE));
    seq->SetLoops(-1);
}

void ZoomAnimator::StopAnimating() {
    if (seq) {
        seq->Pause();
        seq->Kill();
    }
    seq = nullptr;
    // Other tweens on the slot end too, before the scale is set, or they could move it away from 1
    // again.
    engine::Tweens::Kill(transform());
    transform()->SetLocalScale({1, 1, 1});
}

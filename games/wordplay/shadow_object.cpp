/*
 * Shows a slot's letter and runs its endless scale pulse. Init records the rest scale, which the
 * pulse grows from and Solved restores, so it has to come first.
 */
#include "games/wordplay/shadow_object.h"

#include "engine/tween/tween.h"

namespace {
constexpr float kPulse = 1.12f;
constexpr float kPulseSeconds = 0.5f;
}  // namespace

void ShadowObject::Init(const std::string& textAlphabet, engine::Transform* parent) {
    _text = GetComponentInChildren<engine::TextMesh>(true);
    SetText(textAlphabet);
    if (parent) transform()->SetParent(parent, true);
    // Read after the change of parent, which can alter the local scale.
    _restScale = transform()->localScale();
}

void ShadowObject::SetText(const std::string& text) {
    _currentText = text;
    if (engine::TextMesh* t = _text.Get()) t->text = text;
}

void ShadowObject::EnableAnimator() {
    _animating = true;
    // Ending a running pulse and resetting the scale keeps repeated calls from stacking tweens or
    // growing from a half-grown size.
    engine::Tweens::Kill(transform());
    transform()->SetLocalScale(_restScale);
    engine::Tweens::Scale(transform(), _restScale * kPulse, kPulseSeconds)
        ->SetLoops(-1, engine::LoopType::Yoyo);
}

void ShadowObject::Solved() {
    _animating = false;
    engine::Tweens::Kill(transform());
    transform()->SetLocalScale(_restScale);
    transform()->SetRotation(engine::Quaternion::identity());
}

void ShadowObject::OnDestroy() {
    engine::Tweens::Kill(transform());
}

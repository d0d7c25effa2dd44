#include "framework/effects/click_animator.h"

#include "engine/tween/tween.h"
#include "framework/audio/other_audio_sources.h"

void ClickAnimator::OnClicked() {
    if (OtherAudioSources* audio = (*OtherAudioSources::Instance).Get()) audio->PlayButtonClick();
    engine::Transform* t = transform();
    engine::Tweens::Kill(t);
    engine::Ref<engine::Transform> target = t;
    // The way back is made on completion so that it, too, has the transform as its target and a
    // second press kills it.
    engine::Tweens::Scale(t, 0.8f, kPressHalf)->OnComplete([target] {
        if (engine::Transform* tt = target.Get()) engine::Tweens::Scale(tt, 1.0f, kPressHalf);
    });
}

void ClickAnimator::ToggleObject(bool shouldShow) {
    engine::Tweens::Scale(transform(), shouldShow ? 1.0f : 0.0f, kToggle);
}

bool ClickAnimator::HandleMessage(std::string_view name, const engine::MessageArg& arg) {
    if (name == "OnClicked") {
        OnClicked();
        return true;
    }
    if (name == "ToggleObject") {
        const int* on = std::get_if<int>(&arg);
        ToggleObject(on && *on != 0);
        return true;
    }
    return false;
}

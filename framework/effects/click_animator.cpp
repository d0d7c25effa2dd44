#include "framework/effects/click_animator.h"

#include "engine/tween/tween.h"
#include "framework/audio/other_audio_sources.h"
#include "framework/helpers/message_table.h"
#include "framework/singletons/instance.h"

void ClickAnimator::OnClicked() {
    if (OtherAudioSources* audio = InstanceOf<OtherAudioSources>()) audio->PlayButtonClick();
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
    static const MessageTable<ClickAnimator> table{
        {"OnClicked", &ClickAnimator::OnClicked},
        {"ToggleObject", &ClickAnimator::ToggleObject},
    };
    return table.Dispatch(*this, name, arg);
}

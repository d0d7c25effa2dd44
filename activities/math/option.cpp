/*
 * Passes a tap on to the controller, which compares the shown text with its answer and calls back
 * OnWrongAnswer or OnRightAnswer for the shake or the flight. The controller and the slot have to
 * be set beforehand; a missing one is logged and the button stays put.
 */
#include "activities/math/option.h"

#include "activities/math/manager.h"
#include "engine/debug/debug.h"
#include "engine/tween/tween.h"
#include "framework/audio/other_audio_sources.h"
#include "framework/helpers/message_table.h"
#include "framework/singletons/instance.h"

void Option::OnEnable() {
    TakeText();
}

void Option::TakeText() {
    text = GetComponentInChildren<engine::Text>(true);
}

void Option::OnClick() {
    // Taken before the controller is told, because a right answer may start the flight within that
    // call and ResetPos needs the place the button left from.
    defaultPos = transform()->position();
    if (Manager* m = manager.Get()) {
        m->OnOptionDropped(this);
    } else {
        engine::Debug::LogWarning("Option::OnClick:: no controller for " + name());
    }
}

void Option::SetText(const std::string& value) {
    // A round can be dealt before the button's first enable.
    if (!text) TakeText();
    if (engine::Text* t = text.Get()) t->text = value;
}

std::string Option::GetCurrentAnswer() const {
    const engine::Text* t = text.Get();
    // The empty string equals no number written as text, so a button without a text can't pass as
    // the right answer.
    return t ? t->text : std::string();
}

void Option::OnWrongAnswer() {
    if (OtherAudioSources* fx = InstanceOf<OtherAudioSources>()) fx->PlayWrongAnswerSound();
    engine::Ref<engine::Transform> self(transform());
    engine::Tweens::ShakePosition(transform(), SHAKE_SECONDS, 10.0f, 10, 90.0f, false, true)
        ->OnComplete([self] {
            // The shake ends a second later, so the button is looked up again through a Ref in
            // case it has gone by then.
            if (engine::Transform* t = self.Get()) engine::Tweens::Kill(t);
        });
}

void Option::OnRightAnswer() {
    engine::Transform* slot = sourceTransform.Get();
    if (!slot) {
        engine::Debug::LogWarning("Option::OnRightAnswer:: no answer slot for " + name());
        return;
    }
    engine::Tweens::Move(transform(), slot->position(), FLY_SECONDS)->SetEase(engine::Ease::OutFlash);
}

void Option::ResetPos() {
    transform()->SetPosition(defaultPos);
}

bool Option::HandleMessage(std::string_view name, const engine::MessageArg& arg) {
    static const MessageTable<Option> table{
        {"OnClick", &Option::OnClick},
    };
    return table.Dispatch(*this, name, arg);
}

void Option::SetManager(Manager* m) {
    manager = m;
}

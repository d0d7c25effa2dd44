/*
 * Binds each settings switch to one stored preference. At start, the value from Stored() is
 * painted on both images and the slider. On a tap the images flip, and the knob's resulting state
 * goes to Apply(), which writes it to UserSettings. The base class fixes that order, and a
 * subclass supplies just the read and the write.
 */
#include "framework/settings/button_slider.h"

#include <string>

#include "engine/debug/debug.h"
#include "framework/audio/user_settings.h"
#include "framework/hooks.h"
#include "framework/singletons/instance.h"

void ButtonSlider::Start() {
    const bool on = Stored();
    // The background takes the stored state too, so it never disagrees with the knob.
    if (engine::TwoStateImage* b = bg.Get()) b->SetState(on);
    if (engine::TwoStateImage* k = button.Get()) k->SetState(on);
    if (auto* slider = gameObject()->GetComponent<engine::Slider>())
        slider->SetValue(on ? 1.0f : 0.0f, false);
}

void ButtonSlider::OnClickHandle() {
    CustomButton::OnClickHandle();
    if (engine::TwoStateImage* b = bg.Get()) b->Flip();
    engine::TwoStateImage* knob = button.Get();
    if (!knob) {
        engine::Debug::LogError("Error::ButtonSlider::OnClickHandle:: no knob");
        return;
    }
    // The knob decides what is stored, so it must flip before isOn is read: a switch that was on
    // hands Apply() false.
    knob->Flip();
    Apply(knob->isOn);
}

namespace {
// For writes: a missing UserSettings is logged under the caller's name and gives null, so the
// write is skipped.
UserSettings* Settings(const char* caller) {
    UserSettings* s = InstanceOf<UserSettings>();
    if (!s) engine::Debug::LogError(std::string("Error::") + caller + ":: no UserSettings");
    return s;
}
}  // namespace

bool SoundsSlider::Stored() const {
    const UserSettings* s = InstanceOf<UserSettings>();
    // Without settings the switch shows on and nothing is logged; the same fallback serves music
    // and autoplay.
    return !s || s->isSoundsOn;
}
void SoundsSlider::Apply(bool on) {
    if (UserSettings* s = Settings("SoundsSlider")) s->SetSoundsVal(on);
    AppHooks::LogEvent("external_events", "selected", "sound_clicked");
}

bool BackgroundMusicSlider::Stored() const {
    const UserSettings* s = InstanceOf<UserSettings>();
    return !s || s->isBGMuiscOn;
}
void BackgroundMusicSlider::Apply(bool on) {
    if (UserSettings* s = Settings("BackgroundMusicSlider")) s->SetBGMusicVal(on);
    AppHooks::LogEvent("external_events", "selected", "music_clicked");
}

bool AutoplaySlider::Stored() const {
    const UserSettings* s = InstanceOf<UserSettings>();
    return !s || s->isAutoPlayOn;
}
void AutoplaySlider::Apply(bool on) {
    if (UserSettings* s = Settings("AutoplaySlider")) s->SetAutoPlayVal(on);
}

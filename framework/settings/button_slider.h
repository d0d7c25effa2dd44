#pragma once
// The settings popup's on/off switches: a background and a knob that each show an on or an off look,
// and a slider control on the switch's object whose value is 1 (on) or 0 (off). A tap flips the looks
// and hands the knob's new state to its setting.
#include "engine/core/core.h"
#include "engine/ui/ui.h"
#include "framework/buttons/button_bases.h"

class ButtonSlider : public CustomButton {
  public:
    /// The switch's background and its knob; either may be absent.
    engine::Ref<engine::TwoStateImage> bg, button;

    /// Knob, background and slider take the stored state of the setting.
    void Start() override;
    /// The click, both looks flipped, then the setting takes the knob's new state.
    void OnClickHandle() override;

  protected:
    /// The stored state of the setting (UserSettings); on when there are no settings.
    virtual bool Stored() const = 0;
    /// Writes the setting (and logs its event, where it has one).
    virtual void Apply(bool on) = 0;
};

class SoundsSlider : public ButtonSlider {
  protected:
    bool Stored() const override;
    /// UserSettings::SetSoundsVal, then "sound_clicked".
    void Apply(bool on) override;
};

class BackgroundMusicSlider : public ButtonSlider {
  protected:
    bool Stored() const override;
    /// UserSettings::SetBGMusicVal (the menu music follows at once), then "music_clicked".
    void Apply(bool on) override;
};

class AutoplaySlider : public ButtonSlider {
  protected:
    bool Stored() const override;
    /// UserSettings::SetAutoPlayVal; no event.
    void Apply(bool on) override;
};

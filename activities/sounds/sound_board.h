#pragma once
// The pieces of a sounds board: the category tiles of the menu (SoundMenuItem), the panel of a category
// (SoundParentPanel) and its item pictures (SoundItemButton), which speak or sound when pressed.
#include <functional>
#include <vector>

#include "engine/audio/audio.h"
#include "engine/core/core.h"
#include "engine/ui/ui.h"

class AnimalSoundManager;
class SoundParentPanel;

/// A category tile of the menu; a press opens its panel.
class SoundMenuItem : public engine::Component, public engine::IPointerDownHandler {
  public:
    /// Seconds the tile takes to shrink before its panel opens.
    static constexpr float OPEN_SECONDS = 1.0f;

    engine::Ref<AnimalSoundManager> parentManager;
    engine::Ref<SoundParentPanel> parentPanel;
    /// The category's spoken name; may be null.
    engine::AudioClipPtr audioClip;

    void OnPointerDown(engine::PointerEventData& e) override;
    /// The press without event data: asks the manager to open the panel.
    void OnPointerDown();
    /// The click sound, and the name on the manager's source when sounds are on.
    void OnClicked();
    /// Shrinks to 0 over 1 s, runs `onComplete` and snaps back to 1.
    void ResizeAndRunMethod(std::function<void()> onComplete);
};

/// The panel of one category.
class SoundParentPanel : public engine::Component {
  public:
    /// The item pictures; the first is where the hand points.
    std::vector<engine::Ref<engine::GameObject>> items;
    engine::Ref<engine::GameObject> panel;
};

/// An item picture: a press clicks, and unless its bounce runs, bursts, sounds and bounces.
class SoundItemButton : public engine::Component, public engine::IPointerDownHandler {
  public:
    /// Seconds of the bounce.
    static constexpr float BOUNCE_SECONDS = 0.5f;

    engine::Ref<engine::AudioSource> audioSource;
    /// The item's sound; may be null.
    engine::AudioClipPtr audioClip;
    engine::Ref<AnimalSoundManager> manager;
    bool isInAnimationState = false;

    void OnPointerDown(engine::PointerEventData& e) override;
    void OnClick();
};

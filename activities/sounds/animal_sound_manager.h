#pragma once
// The sounds boards ("Sounds", and "ActivityLearn" with the same layout): a menu of category tiles, each
// opening a panel of item pictures that sound when pressed. Nothing is scored; every finished bounce of
// an item asks for an interstitial, which the ad service's buffer period limits.
#include <string>

#include "engine/audio/audio.h"
#include "engine/core/core.h"
#include "framework/helpers/canvas_helper.h"
#include "framework/helpers/counter.h"

class SoundMenuItem;
class SoundParentPanel;

class AnimalSoundManager : public engine::Component {
  public:
    static constexpr int GAME_INTERSTITIAL_COUNT = 5;
    /// Seconds from a finished bounce to the interstitial request.
    static constexpr float AD_DELAY = 0.4f;

    engine::Ref<engine::GameObject> menuPanel;
    /// The open category's panel.
    engine::Ref<engine::GameObject> gamePanel;
    /// The hand shown in an opened panel.
    engine::Ref<CanvasHelper> helper;
    /// Never set.
    bool isHelperShowedBefore = false;
    engine::Ref<SoundParentPanel> currentGameParentPanel;
    /// A tile's opening runs; other tiles wait.
    bool isGamePanelOpening = false;
    /// Where the tiles speak.
    engine::Ref<engine::AudioSource> audioSource;
    /// Made at the start; nothing reads it.
    Counter _interstitialCounter;

    /// The navigation button, the banner and the screen view.
    void Start() override;

    /// A tile was pressed: ignored while a tile opens; else the tile shrinks for 1 s and its panel opens.
    void OnCatButtonClicked(SoundMenuItem* soundMenuItem);
    /// An item's bounce ended: an interstitial is asked for 0.4 s later.
    void OnSoundItemClick();
    /// Back from a panel to the menu.
    void OnBackButtonClicked();
    /// The hand's object off.
    void HideHelper();
    void ShowInterstitialAd();
    /// The argument is not used.
    void ToggleUINavButtons(bool show);

    /// "sounds" in the scene "Sounds", "learn" in any other.
    static std::string AnalyticsName();

  private:
    void OpenPanel(SoundMenuItem* tile);
    void ShowHelper();
};

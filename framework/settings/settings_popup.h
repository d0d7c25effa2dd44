#pragma once
// The main menu's settings popup for grown-ups: the sound, music and auto-play switches, the version,
// links (rate us, like us, visit us, FAQ, more apps, privacy) and the erase of downloaded videos. It
// opens only through the parental gate (SettingsAnimatorButton).
#include <string>
#include <string_view>

#include "engine/core/run.h"
#include "engine/ui/ui.h"
#include "framework/buttons/animator_button.h"
#include "framework/popups/slide_popup.h"
#include "framework/settings/button_slider.h"

class SettingsPopup : public SlidePopup {
  public:
    /// The last one to wake.
    static inline engine::RunValue<engine::Ref<SettingsPopup>> Instance{};
    /// The folder of downloaded videos in the private data folder, which the erase removes.
    static constexpr const char* ERASE_FOLDER = "PlayLocalFolder";

    engine::Ref<BackgroundMusicSlider> bgmSlider;  ///< scene reference only
    engine::Ref<SoundsSlider> soundsSlider;        ///< scene reference only
    engine::Ref<AutoplaySlider> autoSlider;        ///< scene reference only
    engine::Ref<engine::Text> versionText;
    engine::Ref<engine::ScrollRect> scrollRect;  ///< scene reference only
    /// The outbound addresses, set by the scene from the build's settings.
    std::string privacyUrl, socialUrl, webSiteUrl, developerPageUrl;

    /// The base wake-up, then becomes Instance.
    void Awake() override;
    /// Logs the version and shows VersionLine() in versionText.
    void Start() override;
    /// "V : " + the app's version + "(" + the content version + ")".
    static std::string VersionLine();

    // Each plays the click first and closes the popup last, except Privacy and OnDeleteOnAllContent.
    void OnRateUsBttnClick();
    void OnLikeUsBttnClick();
    void OnVisitUsBttnClick();
    void OnFAQBttnClick();
    void OnMoreAppbttnClick();
    void Privacy();
    /// Asks "Erase all videos?"; "Yes" deletes ERASE_FOLDER. The popup stays open.
    void OnDeleteOnAllContent();

    bool HandleMessage(std::string_view name, const engine::MessageArg& arg) override;

  private:
    /// Opens a configured address; an empty one is logged and opens nothing.
    static void OpenAddress(const std::string& url, const char* what);
};

/// The tray's settings button: behind the gate, opens the settings popup.
class SettingsAnimatorButton : public AnimatorButton {
  public:
    /// Opens SettingsPopup::Instance with no close action, then "settings_clicked".
    void OnExecutionSuccess() override;
};

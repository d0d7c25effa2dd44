#pragma once
// The main menu's button bar: back, rate us, options, town and reward, the hidden test-ad button, and
// the two one-time milestone events sent when the menu starts.
#include <string>

#include "engine/anim/anim.h"
#include "engine/core/core.h"
#include "engine/render/render.h"

class MainButton : public engine::Component {
  public:
    /// The last bar to wake.
    static inline engine::RunValue<engine::Ref<MainButton>> Instance{};

    engine::Ref<engine::Animator> backButton, rateUs, options, town, reward;  ///< each with "Enter"
    engine::Ref<engine::Animator> panel;                                      ///< the bar; trigger "PopIn"
    engine::Ref<engine::Animator> roundPromo;                                 ///< the promotion button
    engine::Ref<engine::Animator> sticker, gift;                              ///< not used
    engine::SpritePtr quit, home, back;                                       ///< not used
    engine::Ref<engine::GameObject> buttonsInLeft;                            ///< not used
    bool showRateus = false;                                                  ///< not used
    /// Shown only while the preference "app_logevent" exists.
    engine::Ref<engine::GameObject> TestAdButton;

    void Awake() override { *Instance = this; }
    void Start() override;

    /// None: nothing. Else back to the default state; shown with "Enter" played, or hidden.
    static void ToggleButton(engine::Animator* anim, bool shouldShow, const engine::SpritePtr& sprite = {});
    void ShowRateUs(bool show) { ToggleButton(rateUs.Get(), show); }
    void HideAllButtons() { ToggleButton(backButton.Get(), false); }
    void OnAppsStarted() { ToggleButton(backButton.Get(), true); }
    void ToggleRoundPromo(bool show) { ToggleButton(roundPromo.Get(), show); }
    void ChangeScene(const std::string& sceneName);
    void OnBackButtonClick();
    void OnAdsButtonClick();
    bool HandleMessage(std::string_view name, const engine::MessageArg& arg) override;

  private:
    /// Sends `event` once per installation when the counter preference reaches the remote count.
    static void Milestone(const std::string& counterKey, const std::string& remoteName,
                          const std::string& event, const std::string& sentKey);
};

/*
 * Brings in the menu's buttons when the menu starts and passes their clicks on. Start runs the
 * bar's buttons through ToggleButton, sets the test-ad button from a preference and then checks
 * two counters with Milestone. Clicks arrive by name through HandleMessage and go to the scene
 * changer, the current input handler or the ads SDK.
 */
#include "framework/main_menu/main_button.h"

#include <cmath>

#include "engine/debug/debug.h"
#include "engine/sdk/sdk.h"
#include "engine/storage/storage.h"
#include "framework/audio/other_audio_sources.h"
#include "framework/helpers/message_table.h"
#include "framework/hooks.h"
#include "framework/singletons/instance.h"
#include "framework/startup/game_scene_changer.h"
#include "framework/startup/user_input.h"

void MainButton::ToggleButton(engine::Animator* anim, bool shouldShow, const engine::SpritePtr&) {
    if (!anim) return;
    anim->Rebind();
    if (shouldShow) {
        // Activated first, so the object is already active when "Enter" is played.
        anim->gameObject()->SetActive(true);
        anim->Play("Enter");
    } else {
        anim->gameObject()->SetActive(false);
    }
}

// A remote value of 4.6 rounds to a target of 5: a counter of 4 returns early, while 5 sends
// "5_success" and writes sentKey. From then on the key's existence blocks the event, even if the
// remote number changes. A missing counter reads as 0, so a target of 0 is met at once.
void MainButton::Milestone(const std::string& counterKey, const std::string& remoteName,
                           const std::string& event, const std::string& sentKey) {
    // Without the hook there is no target; nothing is sent or marked, so a later start can still
    // send the event.
    if (!AppHooks::RemoteNumber) return;
    const int target = static_cast<int>(std::lround(AppHooks::RemoteNumber(remoteName)));
    if (engine::PlayerPrefs::GetInt(counterKey, 0) < target || engine::PlayerPrefs::HasKey(sentKey)) return;
    engine::Debug::Log(" Hit ----->>>> " + event);
    AppHooks::LogEvent(event, "selected", std::to_string(target) + "_success");
    engine::PlayerPrefs::SetInt(sentKey, 1);
}

void MainButton::Start() {
    if (engine::Animator* p = panel.Get()) p->SetTrigger("PopIn");
    ToggleButton(reward.Get(), true);
    ToggleButton(rateUs.Get(), AppHooks::ShowRateUs());
    ToggleButton(options.Get(), true);
    ToggleButton(town.Get(), true);
    ToggleButton(backButton.Get(), true);
    if (engine::GameObject* ad = TestAdButton.Get())
        ad->SetActive(engine::PlayerPrefs::HasKey("app_logevent"));
    engine::Debug::Log(" <=== MainButton Script start Called ===> ");
    Milestone("play_activity_count", "REMOTE_ACTIVITY_COUNT", "on_activity_event_success",
              "send_activity_event");
    Milestone("show_ad_count", "REMOTE_AD_COUNT", "on_ads_event_success", "send_ads_event");
    engine::Debug::Log(" <=== MainButton Script start Called END ===> ");
}

void MainButton::ChangeScene(const std::string& sceneName) {
    if (GameSceneChanger* changer = InstanceOf<GameSceneChanger>()) changer->ChangeScene(sceneName, true);
}

void MainButton::OnBackButtonClick() {
    if (OtherAudioSources* fx = InstanceOf<OtherAudioSources>()) fx->PlayButtonClick();
    if (UserInput* input = UserInput::Instance->Get()) input->OnEscapePress();
}

void MainButton::OnAdsButtonClick() {
    engine::Debug::Log("Test Ad Button Clicked ===> ");
    // The callback ignores the error it receives, so its log line says only that the callback ran,
    // not that the inspector opened.
    engine::sdk::Ads::OpenAdInspector(
        [](std::optional<engine::sdk::AdError>) { engine::Debug::Log("Inside OpenAdInspector ===> "); });
}

bool MainButton::HandleMessage(std::string_view name, const engine::MessageArg& arg) {
    static const MessageTable<MainButton> table{
        {"ChangeScene", &MainButton::ChangeScene},
        {"OnBackButtonClick", &MainButton::OnBackButtonClick},
        {"OnAdsButtonClick", &MainButton::OnAdsButtonClick},
    };
    return table.Dispatch(*this, name, arg);
}

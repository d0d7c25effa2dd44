/*
 * Prepares the stored state for a run, then loads the main menu and counts the session once it
 * arrives. FirstScript sets the preferences and engine settings as it wakes. MainSceneLauncher
 * subscribes Init to the MainScene event before it schedules the load, so the first arrival is
 * caught. Init then unsubscribes, and later returns to the menu add nothing.
 */
#include "framework/startup/startup.h"

#include "engine/core/text.h"
#include "engine/debug/debug.h"
#include "engine/platform/platform.h"
#include "engine/storage/storage.h"
#include "framework/hooks.h"
#include "framework/singletons/instance.h"
#include "framework/startup/app_constants.h"
#include "framework/startup/scene_delegates.h"

using engine::PlayerPrefs;

void FirstScript::Awake() {
    PlayerPrefs::SetInt("ScrollerSession", 0);
    *AppConstants::IS_FIRST_TIME = !PlayerPrefs::HasKey(AppConstants::FIRST_TIME_KEY);
    // Must follow the HasKey test above; written first, it would make every run look like a repeat
    // run.
    PlayerPrefs::SetInt(AppConstants::FIRST_TIME_KEY, 1);
    engine::Application::SetSleepTimeout(engine::SleepTimeout::NeverSleep);
    // The presence of the key turns logging on, whatever its value.
    engine::Debug::SetEnabled(PlayerPrefs::HasKey(AppConstants::APP_LOGEVENT));
    if (AppHooks::InitializeAdIds) AppHooks::InitializeAdIds();
    if (!PlayerPrefs::HasKey(AppConstants::PLAY_ACTIVITY_COUNT))
        PlayerPrefs::SetInt(AppConstants::PLAY_ACTIVITY_COUNT, 0);
    if (!PlayerPrefs::HasKey(AppConstants::SHOW_AD_COUNT))
        PlayerPrefs::SetInt(AppConstants::SHOW_AD_COUNT, 0);
    LocalStorage::UpdateDaysSinceInstalled();
    engine::Application::SetSleepTimeout(engine::SleepTimeout::NeverSleep);
    PlayerPrefs::SetFloat(AppConstants::MAIN_SCROLL_POS_KEY, 0.0f);
    engine::Application::targetFrameRate = 60;
    // Init has not yet counted this run, so the very first run logs 0.
    engine::Debug::Log("Current session : " + engine::ToString(LocalStorage::GetSessionCount()));
}

void MainSceneLauncher::Start() {
    RateUsTimer.StartTimer();
    CrossPromoTimer.StartTimer();
    // Without a SceneDelegates the menu still loads below; only Init is never called.
    if (SceneDelegates* d = InstanceOf<SceneDelegates>())
        initToken_ = d->MainScene.Subscribe([this] { Init(); }, engine::Ref<engine::Object>(this));
    else
        engine::Debug::LogError(
            "Error::MainSceneLauncher::Start:: no SceneDelegates; the session is not counted");
    PlayerPrefs::SetInt("GameVersion", GAME_VERSION);
    Invoke("DelayInLoad", 0.2f, [this] { DelayInLoad(); });
}

void MainSceneLauncher::DelayInLoad() {
    a = engine::SceneManager::LoadSceneAsync("MainScene");
}

void MainSceneLauncher::Init() {
    LocalStorage::UpdateSessionCount();
    if (SceneDelegates* d = InstanceOf<SceneDelegates>()) d->MainScene.Unsubscribe(initToken_);
    engine::Debug::Log("local ads: " + engine::ToString(LocalStorage::GetSessionCount()));
    if (AppHooks::UserProperty) {
        int n = AppHooks::GetCountForEvent("session_count");
        AppHooks::UserProperty("session_count", engine::ToString(n));
        AppHooks::UserProperty("user_day_count", engine::Clock::Now().ToString());
    }
}

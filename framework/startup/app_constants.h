#pragma once
// App-wide constants, scene lists and preference key names.
#include <array>
#include <string>
#include <string_view>

#include "engine/core/run.h"

class AppConstants {
  public:
    static constexpr float PROMO_DELAY = 5.0f;
    /// True in a run that started with no "firsttime" preference (FirstScript sets it).
    static inline engine::RunValue<bool> IS_FIRST_TIME{true};
    static constexpr std::array<std::string_view, 5> GAME_SCENES = {"GameBlocks", "GameMemory", "GamePuzzle",
                                                                    "GameTrivia", "GameWordplay"};
    static constexpr const char* ADSTAG = "AdsTag";
    static constexpr const char* HAS_RATED_APP = "hasratedapp";
    static constexpr const char* FIRST_TIME_KEY = "firsttime";
    /// Default cross-promotion link: the store page of the maker's other apps.
    static constexpr const char* PROMO_URL = "https://tessel.world/apps";
    static constexpr const char* PLAY_ACTIVITY_COUNT = "play_activity_count";
    static constexpr const char* SHOW_AD_COUNT = "show_ad_count";
    static constexpr const char* SEND_ADS_EVENT = "send_ads_event";
    static constexpr const char* SEND_ACTIVITY_EVENT = "send_activity_event";
    /// Its presence switches engine logging and the ad debug overlay on.
    static constexpr const char* APP_LOGEVENT = "app_logevent";
    static constexpr int adsShowAfterCount = 0;
    static constexpr const char* MAIN_SCROLL_POS_KEY = "current_scroll_pos";

    /// The ad service's trace lines, tagged ADSTAG, through the engine's log.
    static void Adlogger(std::string_view message);

    /// The main menu's scroll position in memory (nothing reads it back).
    static float MainScenePos() { return *mainScenePos_; }
    static void SetMainScenePos(float v) { *mainScenePos_ = v; }
    /// Writes the preference float "promo_version".
    static void SetPromoVersion(float v);
    static bool IsGameScene(std::string_view sceneName);

  private:
    static inline engine::RunValue<float> mainScenePos_{0.0f};
};

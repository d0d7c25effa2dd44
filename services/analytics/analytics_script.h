#pragma once
// The one facade for analytics and crash reports. Until the SDK's dependency check answers Available,
// every report is dropped (only the local log line remains), and nothing is queued for later. Events
// and screen views also need the remote switch ANALYTICS_ENABLED; user properties and crash lines only
// need readiness. No call throws: an SDK error is caught and passed to LogToGUI.
#include <cstdint>
#include <string>

#include "engine/core/events.h"
#include "engine/core/run.h"
#include "framework/singletons/generic_singleton.h"

namespace norv::analytics {

class AnalyticsScript : public GenericSingleton<AnalyticsScript> {
  public:
    /// Set on the main thread when the dependency check answers Available; never cleared in a run.
    static inline engine::RunValue<bool> isInitDone{false};
    /// Raised once, right after isInitDone is set.
    engine::Event<> OnAnalyticsInitDone;

    /// Begins the dependency check. Replaces the base's step, so the facade is not re-parented.
    void Start() override;

    /// Event `eventCategory` with one parameter `eventAction` = `eventLabel`.
    static void LogEvent(const std::string& eventCategory, const std::string& eventAction,
                         const std::string& eventLabel);
    static void LogEvent(const std::string& eventCategory, const std::string& eventAction, int eventLabel);
    /// The standard screen-view event with `screenName` = `screenClass`; when `screenview` is
    /// "screen_view" the crash key "screen_view" is set to `screenClass` first.
    static void OnResume(const std::string& screenview, const std::string& screenName,
                         const std::string& screenClass);
    /// Analytics user property; readiness gate only.
    static void UserProperty(const std::string& name, const std::string& property);
    /// Always logs `x` to the engine log; a crash-report line too once ready.
    static void CrashAndDebugEvent(const std::string& x);
    /// Raises the integer preference `eventName` (0 when absent) by one and returns the new value.
    static int GetCountForEvent(const std::string& eventName);
};

/// Label constants; callers write the literals.
class AnalyticsConst : public engine::Component {
  public:
    static constexpr const char* SETTINGS_CLICKED = "settings_clicked";
    static constexpr const char* RATE_US = "rate_us";
    static constexpr const char* MUSIC_CLICKED = "music_clicked";
    static constexpr const char* SOUND_CLICKED = "sound_clicked";
    static constexpr const char* PRIVACY_CLICKED = "privacy_clicked";
    static constexpr const char* MAIN_ACTIVITY_NAME = "main_activity_name";
    static constexpr const char* SUB_ACTIVITY_NAME = "sub_activity_name";
    static constexpr const char* MAIN_ACTIVITY_START_TIME = "main_activity_start_time";
    static constexpr const char* MAIN_ACTIVITY_END_TIME = "main_activity_end_time";
    static constexpr const char* MAIN_ACTIVITY_SPENT_TIME = "spent_time";
    static constexpr const char* MAIN_ACTIVITY_NAME_LOG = "main_activity_name_log";
    static constexpr const char* USER_DAY_COUNT = "user_day_count";
    static constexpr const char* SESSION_COUNT = "session_count";
    static constexpr const char* MAIN_ACTIVITY_COUNT = "main_activity_count";
    static constexpr const char* LIKE_US_CLICKED = "like_us_clicked";
    static constexpr const char* VISIT_US_CLICKED = "visit_us_clicked";
    static constexpr const char* FAQ_CLICKED = "faq_clicked";
    static constexpr const char* MORE_APPS_CLICKED = "more_apps_clicked";
    static constexpr const char* PROMO_APPS_CLICKED = "promo_apps_clicked";
};

}  // namespace norv::analytics

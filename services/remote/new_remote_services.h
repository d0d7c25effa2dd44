#pragma once
// Remote settings: the launch chain that fetches the remote-settings document once at start, and the
// public static fields other services read directly (`*NewRemoteServices::AD_BUFFER_PERIOD`). Each
// field holds its built-in value for the run until a fetch from the server overwrites it; a cached or
// default answer changes nothing. Every field returns to its built-in value at each new run.
//
// Starting the ads: ApplyRemoteSettings ends by raising SettingsApplied() (once per completed fetch,
// whatever its origin) and counting AppliedCount(). The ad facade subscribes to SettingsApplied() and
// calls its InitializeAdManager from there; when it starts after a fetch already completed
// (AppliedCount() > 0) it initialises at once instead of waiting for the next one.
//
// AdIds holds the engine's own remote ad keys, read once at launch by AdIds::Initialize().
#include <string>

#include "engine/core/core.h"
#include "engine/core/events.h"
#include "engine/core/run.h"
#include "engine/sdk/sdk.h"
#include "engine/time/routine.h"
#include "services/build_settings.h"

namespace norv::remote {

class NewRemoteServices : public engine::Component {
  public:
    // [SECTION] Remote keys (field name = key, except REMOTE_ACTIVITY_COUNT whose key ends in a blank)

    /// Seconds between interstitials, and after the ad facade starts.
    static inline engine::RunValue<float> AD_BUFFER_PERIOD{60.0f};
    /// Seconds between banner shows.
    static inline engine::RunValue<float> BANNER_AD_BUFFER_PERIOD{0.0f};
    /// Interstitial waterfall: ad-unit ids joined by "$".
    static inline engine::RunValue<std::string> INTERSTITIAL_AD_UNITS{TESSEL_INTERSTITIAL_AD_UNITS};
    /// Banner waterfall: ad-unit ids joined by "$".
    static inline engine::RunValue<std::string> BANNER_AD_UNITS{TESSEL_BANNER_AD_UNITS};
    /// Events and screen views on or off (user properties and crash lines ignore it).
    static inline engine::RunValue<bool> ANALYTICS_ENABLED{true};
    /// Days since install before the store page is opened once for a review.
    static inline engine::RunValue<int> NATIVE_REVIEW_PERIOD{3};
    /// The address the connectivity probe opens.
    static inline engine::RunValue<std::string> INTERNET_CHECK_URL{TESSEL_INTERNET_CHECK_URL};
    /// Interstitials shown before the one-time ads milestone event.
    static inline engine::RunValue<int> REMOTE_AD_COUNT{10};
    /// Distinct activities opened before the one-time activity milestone event (key "REMOTE_ACTIVITY_COUNT
    /// ").
    static inline engine::RunValue<int> REMOTE_ACTIVITY_COUNT{10};
    /// Seconds of the rate-us stopwatch before the rate-us prompt.
    static inline engine::RunValue<float> RATE_US_DIALOG_INTERVAL{660.0f};
    /// Seconds of the cross-promotion stopwatch before the cross-promotion prompt.
    static inline engine::RunValue<float> CROSS_PROMO_INTERVAL{420.0f};
    // Read by nobody; kept because the server sends them.
    static inline engine::RunValue<bool> CHILD_AD_ALLOWED{true};
    static inline engine::RunValue<bool> ENABLE_AD_BUFFER{true};
    static inline engine::RunValue<bool> AD_DEBUG{false};
    /// Network names separated by "|".
    static inline engine::RunValue<std::string> INTERESTIAL_NETWORKS_KEY{TESSEL_AD_NETWORKS};
    static inline engine::RunValue<std::string> BANNER_NETWORKS_KEY{TESSEL_AD_NETWORKS};
    static inline engine::RunValue<std::string> REWARD_NETWORKS_KEY{TESSEL_AD_NETWORKS};
    static inline engine::RunValue<std::string> READADEX_BANNER_ADS_KEY{TESSEL_READADEX_BANNER_ID};
    static inline engine::RunValue<std::string> READADEX_INTERSTITIAL_ADS_KEY{
        TESSEL_READADEX_INTERSTITIAL_ID};
    static inline engine::RunValue<std::string> ADEX_BANNER_ADS_PRIORITY_KEY{TESSEL_ADEX_BANNER_ID};
    static inline engine::RunValue<std::string> ADEX_INTERSTITIAL_ADS_PRIORITY_KEY{
        TESSEL_ADEX_INTERSTITIAL_ID};
    /// The ads SDK's own network: app id and one unit of each kind.
    static inline engine::RunValue<std::string> ADS_NETWORK_APP_ID{TESSEL_ADS_APP_ID};
    static inline engine::RunValue<std::string> ADS_NETWORK_BANNER_ID{TESSEL_ADS_BANNER_ID};
    static inline engine::RunValue<std::string> ADS_NETWORK_INTERSTITIAL_ID{TESSEL_ADS_INTERSTITIAL_ID};

    // [SECTION] Further state

    /// True once a server fetch was applied in this run; read nowhere.
    static inline engine::RunValue<bool> isRemoteServiceInitialized{false};
    /// The remote-settings environment; a build setting, never logged.
    static inline engine::RunValue<std::string> ENVIRONMENT_KEY{TESSEL_ENVIRONMENT_KEY};
    /// Sent with the fetch, both with their zero values.
    static inline engine::RunValue<engine::sdk::UserAttributes> userAttributes{};
    static inline engine::RunValue<engine::sdk::AppAttributes> appAttributes{};

    // [SECTION] Operations

    /// Starts RemoteServiceInitialized().
    void Awake() override;

    /// Init, anonymous sign-in (a failure is logged and the chain goes on), subscribe the handler (once
    /// per run), set the environment and fetch. A fetch that throws is logged and ends the routine.
    engine::Routine RemoteServiceInitialized();

    /// The fetch-completed handler: a server answer overwrites the fields (absent or mistyped keys take
    /// their defaults); cached and default answers change nothing. Then logs the six summary lines and
    /// raises SettingsApplied().
    static void ApplyRemoteSettings(const engine::sdk::ConfigResponse& response);

    /// Raised at the end of every ApplyRemoteSettings; empties at each new run.
    static engine::StaticEvent<>& SettingsApplied();
    /// ApplyRemoteSettings calls in this run.
    static int AppliedCount();
};

/// The engine's own remote ad keys, read once at launch; nothing else reads them.
class AdIds {
  public:
    static inline engine::RunValue<std::string> requestCountKey{std::string("req_count_key")};
    static inline engine::RunValue<int> adRequestCount{1};
    static inline engine::RunValue<std::string> adexBannerId{TESSEL_ADEX_BANNER_ID};
    static inline engine::RunValue<std::string> adexInterstitialId{TESSEL_ADEX_INTERSTITIAL_ID};
    static inline engine::RunValue<bool> adexEnabled{true};
    static inline engine::RunValue<std::string> readAdexBannerId{TESSEL_READADEX_BANNER_ID};
    static inline engine::RunValue<std::string> readAdexInterstitialId{TESSEL_READADEX_INTERSTITIAL_ID};
    static inline engine::RunValue<bool> readAdexEnabled{true};
    static inline engine::RunValue<bool> childAdsAllowed{true};
    static inline engine::RunValue<bool> superAwesomeEnabled{true};
    // Kids' ad network placements; not remote.
    static inline engine::RunValue<std::string> saTabBannerId{TESSEL_KIDS_TAB_BANNER_ID};
    static inline engine::RunValue<std::string> saMobBannerId{TESSEL_KIDS_MOB_BANNER_ID};
    static inline engine::RunValue<std::string> saTabInterstitialId{TESSEL_KIDS_TAB_INTERSTITIAL_ID};
    static inline engine::RunValue<std::string> saMobInterstitialId{TESSEL_KIDS_MOB_INTERSTITIAL_ID};
    static inline engine::RunValue<std::string> saVideoId{TESSEL_KIDS_VIDEO_ID};

    /// Reads the nine keys from the engine's remote settings, each with the field's current value as
    /// its default, and logs "adex_ban_id: " with the value read.
    static void Initialize();
};

}  // namespace norv::remote

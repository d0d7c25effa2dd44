/*
 * Fetches the remote configuration and copies it into static settings that the rest of the app
 * reads. Awake starts a coroutine that initialises the cloud services, signs in anonymously if
 * needed, subscribes the response handler and sends the fetch. The response arrives in
 * ApplyRemoteSettings, which overwrites the settings only for a remote origin but counts and
 * announces every response. Code that reads a setting earlier sees the value it held before. AdIds
 * works separately, reading its own set of keys from the engine's remote settings.
 */
#include "services/remote/new_remote_services.h"

#include <exception>
#include <string>

#include "engine/core/text.h"
#include "engine/debug/debug.h"

namespace norv::remote {

using engine::Debug;
using engine::sdk::Cloud;
using engine::sdk::ConfigOrigin;

namespace {

// The handler goes on the fetch event once per run: a second wake must not apply every fetch twice.
engine::RunValue<bool> g_subscribed{false};
// Counts responses of every origin, not only those that changed values.
engine::RunValue<int> g_appliedCount{0};

void LogValue(const char* label, const std::string& value) {
    Debug::Log(std::string(label) + "  :::::::::::: " + value);
}

}  // namespace

void NewRemoteServices::Awake() {
    // Each wake runs the routine and so sends another fetch; only the subscription is limited to
    // once per run.
    StartCoroutine(RemoteServiceInitialized(), "RemoteServiceInitialized");
}

engine::Routine NewRemoteServices::RemoteServiceInitialized() {
    // One guarded block: a failed initialisation skips the sign-in; either failure is logged and the
    // fetch still goes out (it answers from the cache or the defaults).
    std::string service;
    // A non-empty service marks a failure. The sign-in is tried only after a good initialisation,
    // so at most one failure is recorded.
    std::string error;
    auto init = Cloud::Initialize("production");
    // The raw pointer stays valid across the wait because init lives in the coroutine's frame; the
    // sign-in below relies on the same.
    engine::Until initDone{[p = init.get()] { return p->done; }};
    co_await initDone;
    if (!init->ok) {
        service = "CloudServices";
        error = init->error;
    } else if (!Cloud::IsSignedIn()) {
        auto signIn = Cloud::SignInAnonymously();
        engine::Until signInDone{[p = signIn.get()] { return p->done; }};
        co_await signInDone;
        if (!signIn->ok) {
            service = "Authentication";
            error = signIn->error;
        }
    }
    if (!service.empty()) Debug::Log(" " + service + " :: " + error);

    // Subscribing comes before the fetch, so its response cannot arrive unheard. The handler is a
    // static function and does not need this component to stay alive.
    if (!*g_subscribed) {
        g_subscribed = true;
        Cloud::FetchCompleted().Subscribe(&NewRemoteServices::ApplyRemoteSettings);
    }
    // Must precede the fetch, which is meant for this environment.
    Cloud::SetEnvironmentID(*ENVIRONMENT_KEY);
    // Catches only what the call itself throws; the settings come later, through the fetch event.
    try {
        Cloud::FetchConfigs(*userAttributes, *appAttributes);
    } catch (const std::exception& e) {
        // The ads still start through the ad facade's own triggers.
        Debug::LogError(std::string("Error::NewRemoteServices::RemoteServiceInitialized:: ") + e.what());
    }
}

void NewRemoteServices::ApplyRemoteSettings(const engine::sdk::ConfigResponse& response) {
    // Only the remote case writes settings. The other two keep what is there, whether initial
    // values or those of an earlier remote response.
    switch (response.requestOrigin) {
        case ConfigOrigin::Remote:
            Debug::Log("New settings loaded this session; update values accordingly.");
            // Absent keys take these defaults, not the current values.
            AD_BUFFER_PERIOD = Cloud::GetFloat("AD_BUFFER_PERIOD", 60.0f);
            BANNER_AD_BUFFER_PERIOD = Cloud::GetFloat("BANNER_AD_BUFFER_PERIOD", 0.0f);
            INTERSTITIAL_AD_UNITS = Cloud::GetString("INTERSTITIAL_AD_UNITS", TESSEL_INTERSTITIAL_AD_UNITS);
            BANNER_AD_UNITS = Cloud::GetString("BANNER_AD_UNITS", TESSEL_BANNER_AD_UNITS);
            ANALYTICS_ENABLED = Cloud::GetBool("ANALYTICS_ENABLED", true);
            // If one response set 7 and the next remote one lacks the key, the value returns to 3
            // rather than staying at 7. RateUsProcess reads it once, when it wakes.
            NATIVE_REVIEW_PERIOD = Cloud::GetInt("NATIVE_REVIEW_PERIOD", 3);
            INTERNET_CHECK_URL = Cloud::GetString("INTERNET_CHECK_URL", TESSEL_INTERNET_CHECK_URL);
            REMOTE_AD_COUNT = Cloud::GetInt("REMOTE_AD_COUNT", 10);
            REMOTE_ACTIVITY_COUNT = Cloud::GetInt("REMOTE_ACTIVITY_COUNT ", 10);
            RATE_US_DIALOG_INTERVAL = Cloud::GetFloat("RATE_US_DIALOG_INTERVAL", 660.0f);
            CROSS_PROMO_INTERVAL = Cloud::GetFloat("CROSS_PROMO_INTERVAL", 420.0f);
            CHILD_AD_ALLOWED = Cloud::GetBool("CHILD_AD_ALLOWED", true);
            ENABLE_AD_BUFFER = Cloud::GetBool("ENABLE_AD_BUFFER", true);
            AD_DEBUG = Cloud::GetBool("AD_DEBUG", false);
            // The three network keys share one default, yet each can be overridden on its own.
            INTERESTIAL_NETWORKS_KEY =
                Cloud::GetString("INTERESTIAL_NETWORKS_KEY", TESSEL_AD_NETWORKS_REMOTE_DEFAULT);
            BANNER_NETWORKS_KEY = Cloud::GetString("BANNER_NETWORKS_KEY", TESSEL_AD_NETWORKS_REMOTE_DEFAULT);
            REWARD_NETWORKS_KEY = Cloud::GetString("REWARD_NETWORKS_KEY", TESSEL_AD_NETWORKS_REMOTE_DEFAULT);
            READADEX_BANNER_ADS_KEY = Cloud::GetString("READADEX_BANNER_ADS_KEY", TESSEL_READADEX_BANNER_ID);
            READADEX_INTERSTITIAL_ADS_KEY =
                Cloud::GetString("READADEX_INTERSTITIAL_ADS_KEY", TESSEL_READADEX_INTERSTITIAL_ID);
            ADEX_BANNER_ADS_PRIORITY_KEY =
                Cloud::GetString("ADEX_BANNER_ADS_PRIORITY_KEY", TESSEL_ADEX_BANNER_ID);
            ADEX_INTERSTITIAL_ADS_PRIORITY_KEY =
                Cloud::GetString("ADEX_INTERSTITIAL_ADS_PRIORITY_KEY", TESSEL_ADEX_INTERSTITIAL_ID);
            ADS_NETWORK_APP_ID = Cloud::GetString("ADS_NETWORK_APP_ID", TESSEL_ADS_APP_ID);
            ADS_NETWORK_BANNER_ID = Cloud::GetString("ADS_NETWORK_BANNER_ID", TESSEL_ADS_BANNER_ID);
            ADS_NETWORK_INTERSTITIAL_ID =
                Cloud::GetString("ADS_NETWORK_INTERSTITIAL_ID", TESSEL_ADS_INTERSTITIAL_ID);
            // Set only after a remote response has been copied in full; cached and default
            // responses leave it untouched.
            isRemoteServiceInitialized = true;
            break;
        case ConfigOrigin::Cached:
            Debug::Log("No settings loaded this session; using cached values from a previous session.");
            break;
        case ConfigOrigin::Default:
            Debug::Log("No settings loaded this session; using default values.");
            break;
    }
    // Runs for every origin, so the log shows the values in force even when this response changed
    // none.
    LogValue("AD_BUFFER_PERIOD", engine::ToString(*AD_BUFFER_PERIOD));
    LogValue("BANNER_AD_BUFFER_PERIOD", engine::ToString(*BANNER_AD_BUFFER_PERIOD));
    LogValue("RATE_US_DIALOG_INTERVAL", engine::ToString(*RATE_US_DIALOG_INTERVAL));
    LogValue("CROSS_PROMO_INTERVAL", engine::ToString(*CROSS_PROMO_INTERVAL));
    LogValue("INTERSTITIAL_AD_UNITS", *INTERSTITIAL_AD_UNITS);
    LogValue("BANNER_AD_UNITS", *BANNER_AD_UNITS);

    // Raised before the event, so a subscriber that reads AppliedCount during the first
    // announcement sees 1, not 0.
    g_appliedCount = *g_appliedCount + 1;
    SettingsApplied().Invoke();
}

// The function-local static is created on first use, so subscribing works from any initialisation
// order.
engine::StaticEvent<>& NewRemoteServices::SettingsApplied() {
    static engine::StaticEvent<> event;
    return event;
}

// Lets code that subscribes late see that a response has already been handled: anything above 0
// means the event has been raised or is being raised.
int NewRemoteServices::AppliedCount() {
    return *g_appliedCount;
}

// Passes each current value as its own fallback, so an absent key leaves the setting unchanged,
// whereas ApplyRemoteSettings returns to fixed defaults.
void AdIds::Initialize() {
    using engine::sdk::EngineRemoteSettings;
    // The key is itself a setting, so it must hold its final name before this call. With a count
    // of 5 and no such key, the count stays 5.
    adRequestCount = EngineRemoteSettings::GetInt(*requestCountKey, *adRequestCount);
    adexBannerId = EngineRemoteSettings::GetString("adex_ban_id", *adexBannerId);
    adexInterstitialId = EngineRemoteSettings::GetString("adex_int_id", *adexInterstitialId);
    adexEnabled = EngineRemoteSettings::GetBool("AdEx_enable", *adexEnabled);
    readAdexBannerId = EngineRemoteSettings::GetString("readAdex_ban_id", *readAdexBannerId);
    readAdexInterstitialId = EngineRemoteSettings::GetString("readAdex_int_id", *readAdexInterstitialId);
    readAdexEnabled = EngineRemoteSettings::GetBool("readAdEx_enabled", *readAdexEnabled);
    childAdsAllowed = EngineRemoteSettings::GetBool("should_Set_Child_Ads", *childAdsAllowed);
    superAwesomeEnabled = EngineRemoteSettings::GetBool("sa_enabled_key", *superAwesomeEnabled);
    Debug::Log("adex_ban_id: " + *adexBannerId);
}

}  // namespace norv::remote

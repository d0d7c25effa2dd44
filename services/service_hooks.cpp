/*
 * Points framework hooks at the services that answer them, through lambdas that capture nothing.
 * Settings and scene objects are looked up when a hook is called, not when it is installed, so a
 * value overwritten by a later fetch, or a prompt that appears in a later scene, is picked up at
 * the next call.
 */
#include "services/service_hooks.h"

#include <string>

#include "engine/debug/debug.h"
#include "engine/net/net.h"
#include "framework/hooks.h"
#include "services/ads/norv_ads_handler.h"
#include "services/analytics/analytics_script.h"
#include "services/promotion/cross_promotion.h"
#include "services/promotion/json_manager.h"
#include "services/remote/new_remote_services.h"

namespace services {

void InstallHooks() {
    using norv::analytics::AnalyticsScript;
    using norv::remote::AdIds;
    using norv::remote::NewRemoteServices;
    AppHooks::InitializeAdIds = [] { AdIds::Initialize(); };
    AppHooks::UserProperty = [](const std::string& name, const std::string& value) {
        AnalyticsScript::UserProperty(name, value);
    };
    AppHooks::GetCountForEvent = [](const std::string& name) {
        return AnalyticsScript::GetCountForEvent(name);
    };
    AppHooks::LogEvent = [](const std::string& category, const std::string& action,
                            const std::string& label) { AnalyticsScript::LogEvent(category, action, label); };
    AppHooks::InternetCheckUrl = [] { return *NewRemoteServices::INTERNET_CHECK_URL; };
    AppHooks::ProbeAddress = [](const std::string& url) { return engine::Net::Probe(url); };
    // Names must match exactly, and whole-number settings widen to double, so the built-in ad
    // count of 10 comes back as 10.0. The activity count is asked for without the trailing blank
    // its server key has. An unlisted name logs a warning and gives 0.
    AppHooks::RemoteNumber = [](const std::string& name) -> double {
        if (name == "RATE_US_DIALOG_INTERVAL") return *NewRemoteServices::RATE_US_DIALOG_INTERVAL;
        if (name == "CROSS_PROMO_INTERVAL") return *NewRemoteServices::CROSS_PROMO_INTERVAL;
        if (name == "REMOTE_ACTIVITY_COUNT") return *NewRemoteServices::REMOTE_ACTIVITY_COUNT;
        if (name == "REMOTE_AD_COUNT") return *NewRemoteServices::REMOTE_AD_COUNT;
        engine::Debug::LogWarning("Error::RemoteNumber:: unknown setting " + name);
        return 0;
    };
    AppHooks::ScreenView = [](const std::string& view, const std::string& name,
                              const std::string& screenClass) {
        AnalyticsScript::OnResume(view, name, screenClass);
    };
    AppHooks::HideBanner = [] { Assets::NorvAds::NorvAdsHandler::TryHideBanner(); };
    AppHooks::PromoPanelOpen = [] {
        PromoIconManger* icon = PromoIconManger::instance->Get();
        // Without an icon object the panel counts as closed.
        return icon && icon->promoOpen;
    };
    AppHooks::HidePromoPanel = [] {
        if (PromoIconManger* icon = PromoIconManger::instance->Get()) icon->HidePanel();
    };
    AppHooks::StartCrossPromotion = [] {
        CrossPromotion* prompt = engine::FindObjectOfType<CrossPromotion>();
        if (!prompt) return false;
        // The coroutine runs on the prompt itself. True means only that the delay was started;
        // false tells the caller that no prompt object was found.
        prompt->StartCoroutine(prompt->startDelayCrossPromt(), "startDelayCrossPromt");
        return true;
    };
}

}  // namespace services

/*
 * Draws a window with the ad-unit ids at the current list positions and the running request,
 * response and show totals. Awake keeps a single overlay across scenes; each OnGUI pass then has
 * the facade refresh its two id strings and hands them to Text, which adds the manager's static
 * counters.
 */
#include "services/ads/ad_debugger.h"

#include "engine/debug/gui.h"
#include "engine/storage/storage.h"
#include "framework/singletons/do_not_destroy_util.h"
#include "framework/startup/app_constants.h"
#include "services/ads/ad_manager.h"
#include "services/ads/norv_ads_handler.h"

namespace Assets::NorvAds {

void AdDebugger::Awake() {
    if (AdDebugger* existing = Instance(); existing && existing != this) {
        engine::Destroy(gameObject());
        // Returning here leaves the earlier overlay in _instance; falling through would point it
        // at an object already marked for destruction.
        return;
    }
    *_instance = this;
    if (transform()->parent())
        DoNotDestroyUtil::DontDestroyChildOnLoad(gameObject());
    else
        engine::DontDestroyOnLoad(gameObject());
}

std::string AdDebugger::Text(const std::string& interstitialId, const std::string& bannerId) {
    auto n = [](int v) { return std::to_string(v); };
    return "Inter ID :" + interstitialId + ",\n" + "Banner ID :" + bannerId + ",\n" +
           "Interstitial Request Count :" + n(*AdManager::interstitialRequestCount) + ",\n" +
           "Banner Request Count :" + n(*AdManager::bannerRequestCount) + ",\n" +
           "Interstitial Response Count :" + n(*AdManager::interstitialResponseCount) + ",\n" +
           "Banner Response Count :" + n(*AdManager::bannerResponseCount) + ",\n" +
           "Interstitial Show Count :" + n(*AdManager::interstitialShowCount) + ",\n" +
           "Banner Show Count :" + n(*AdManager::bannerShowCount);
}

void AdDebugger::OnGUI() {
    // Only the key's existence counts, so a stored value of 0 still turns the overlay on.
    if (!engine::PlayerPrefs::HasKey(AppConstants::APP_LOGEVENT)) return;
    AdManager* manager = AdManager::Instance();
    NorvAdsHandler* facade = NorvAdsHandler::Instance();
    if (!manager || !manager->isPriorityIDReady || !facade) return;
    // Must come before Text below: it rewrites InterstitialAdIDs and BannerAdIDs, which would
    // otherwise hold the ids of an earlier pass.
    facade->showRequestedAdID();
    engine::GuiStyle window;
    window.name = "window";
    engine::Gui::BeginArea(engine::Rect(50, 50, boxSize.x, boxSize.y), "Interstitial && Banner IDS", window);
    engine::GuiStyle text;
    text.fontSize = fontsize;
    text.textColor = engine::Color::white();
    engine::Gui::Label(engine::Rect(30, 30, textSize.x, textSize.y),
                       Text(facade->InterstitialAdIDs, facade->BannerAdIDs), text);
    engine::Gui::EndArea();
}

}  // namespace Assets::NorvAds

#pragma once
// The ad facade: the one entry through which every other component shows banners and interstitials.
// Two gates stand before the manager: a buffer period per kind (a stopwatch) and the connectivity probe.
//
// An interstitial's completion belongs to the ad it was shown with: that ad's close or failure runs it
// exactly once, on the main thread. Every other request runs its own completion at once (gates failed,
// nothing loaded, the SDK declined, or an ad already on screen) and leaves the pending one alone.
// The completion is bound before the SDK is asked to show, so an SDK that reports inside its show
// loses nothing. While an interstitial is on screen no banner shows: a banner asked for meanwhile, or
// one the ad hid, comes back when the ad closes or fails.
//
// Components call the guarded statics (TryShowBanner, TryHideBanner, TryShowInterstitial): with no
// facade they log and do nothing, except that an interstitial request's completion still runs.
#include <cstdint>
#include <functional>
#include <string>

#include "engine/core/core.h"
#include "engine/core/events.h"
#include "engine/core/run.h"
#include "framework/startup/local_storage.h"
#include "services/ads/ad_manager.h"

namespace Assets::NorvAds {

class NorvAdsHandler : public engine::Component {
  public:
    using Manager = Assets::NorvAds::AdManager;

    /// The facade that started last; null when there is none (or it is gone).
    static NorvAdsHandler* Instance() { return (*instance_).Get(); }

    /// The ad manager; set on the object in the scene.
    engine::Ref<Manager> AdManager;
    /// Stopwatch of the interstitial buffer: started when the facade starts, restarted at each handover.
    Timer interstitialAdsTimer;
    /// Stopwatch of the banner buffer: started when the facade starts, restarted at each shown banner.
    Timer bannerAdsTimer;
    /// The ids the debug overlay shows, refreshed by showRequestedAdID.
    std::string InterstitialAdIDs;
    std::string BannerAdIDs;
    /// The completion of the interstitial on screen, and the load generation of that ad (0: none on
    /// screen).
    std::function<void()> _OnComplete;
    uint64_t _OnCompleteAd = 0;

    // [SECTION] Operations (main thread)

    /// Shows an interstitial when the gates pass and one is loaded; `onComplete` (may be empty) runs once
    /// that ad closes or fails to open, or at once in every other case.
    void ShowInterstitial(std::function<void()> onComplete);
    /// Shows the loaded banner when the banner gates pass, else starts loading one. While an
    /// interstitial is on screen it only notes the request, which runs when the ad is gone.
    void ShowBanner();
    /// Hides a showing banner whatever the probe says; the fresh hidden banner loads only while online.
    /// Also drops a banner waiting for an interstitial's close.
    void HideBanner();
    /// Refills both waterfalls from the remote values and starts the SDK initialisation.
    void InitializeAdManager();
    /// Splits the manager's GetRequestedAdIDs() into InterstitialAdIDs and BannerAdIDs.
    void showRequestedAdID();

    /// Called by the manager when the ad of `generation` closed, failed or went: the bound completion,
    /// taken now so a later ad cannot take its place, runs through the main-thread queue (after the
    /// banner that waited for the ad, if any).
    void ReleaseCompletion(uint64_t generation);
    /// Whether an interstitial was handed over and has not closed or failed since.
    bool InterstitialOnScreen() const { return _OnCompleteAd != 0; }

    // [SECTION] Guarded entries for every other component

    static void TryShowBanner();
    static void TryHideBanner();
    static void TryShowInterstitial(std::function<void()> onComplete);

    /// Starts both stopwatches, becomes Instance, and starts the ads on every applied remote fetch (one
    /// that completed before this start is honoured now).
    void Start() override;
    void OnDestroy() override;

  private:
    Manager* manager(const char* caller);
    /// A banner is due when the interstitial on screen is gone.
    bool bannerAfterInterstitial_ = false;
    static inline engine::RunValue<engine::Ref<NorvAdsHandler>> instance_{};
};

}  // namespace Assets::NorvAds

#pragma once
// The wrapper of the ads SDK: one waterfall of ad-unit ids per kind of ad (a failed load moves on to the
// next id), the banner view and the loaded interstitial, and the request every load is made with.
//
// Each load carries a generation and the id it asked for. An answer from an older load (one that a newer
// load replaced) destroys its own ad, if any, and changes nothing else. Every SDK callback arrives on the
// main thread (the SDK answers through the main-thread queue) and is guarded by this component's handle.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/core.h"
#include "engine/core/run.h"
#include "engine/sdk/sdk.h"

namespace Assets::NorvAds {

class AdManager : public engine::Component {
  public:
    /// The last manager to wake; null when there is none.
    static AdManager* Instance() { return (*instance_).Get(); }

    // [SECTION] State (read by the facade and the debug overlay)

    /// A banner was asked to be visible and has not been hidden since.
    bool isBannerAdShowing = false;
    /// The SDK initialisation was started (only ever with the probe succeeding).
    bool isAdManagerInitialize = false;
    engine::sdk::AdPosition BannerPosition = engine::sdk::AdPosition::Bottom;
    /// The last interstitial that loaded, or null.
    std::shared_ptr<engine::sdk::InterstitialAd> interstitialAd;
    std::vector<std::string> adUnitInterstitialArray;
    int currentInterstitialAdIndex = 0;
    /// interstitialAd holds a loaded ad not yet handed over for showing.
    bool isInterstitialAdLoaded = false;
    std::vector<std::string> adUnitBannerArray;
    int currentBannerAdIndex = 0;
    /// The current banner view loaded and was not shown since.
    bool isBannerAdLoaded = false;
    engine::sdk::AdRequest request;
    /// The waterfalls were filled at least once.
    bool isPriorityIDReady = false;

    /// Counters for the debug overlay; they keep counting for the whole run. interstitialRequestCount
    /// counts answers (loaded or failed), as the overlay has always shown it.
    static inline engine::RunValue<int> interstitialRequestCount{0};
    static inline engine::RunValue<int> interstitialResponseCount{0};
    static inline engine::RunValue<int> interstitialShowCount{0};
    static inline engine::RunValue<int> bannerRequestCount{0};
    static inline engine::RunValue<int> bannerResponseCount{0};
    static inline engine::RunValue<int> bannerShowCount{0};

    // [SECTION] Operations (main thread)

    /// Starts the SDK with a child-directed, rating-G configuration, unless the probe fails (then the next
    /// reload tries again). When the SDK is ready both kinds load from their first id.
    void Initialize();
    /// Refills both waterfalls from the remote values, split on "$" with empty entries kept.
    void GetPriorityAdsKey();
    /// Restarts the interstitial waterfall from its first id (or starts the SDK first). Needs the probe.
    void InitializeInterstitial();
    void InitializeBanner();
    /// Loads the id at the current index, dropping the ad or view loaded before.
    void LoadInterstitialAd();
    void LoadBannerAd();
    /// Hands the stored interstitial to the SDK for showing when the SDK says it can be shown: `bind`
    /// gets that ad's generation before the SDK is asked (so a close or failure reported inside the
    /// SDK's show finds the caller's completion bound), and the ad is no longer offered (a shown ad is
    /// never shown again; its replacement loads at the next reload). Answers true. Otherwise runs
    /// `OnComplete` at once and answers false.
    bool ShowInterstitial(const std::function<void()>& OnComplete,
                          const std::function<void(uint64_t)>& bind = {});
    /// Makes the loaded banner visible (once per load).
    void ShowBanner();
    /// Hides the banner and starts loading a fresh, hidden one.
    void HideBanner();
    void BannerLoaded();
    /// The interstitial's impression, opened, closed and failed-to-open handlers, for the load `generation`.
    void RegisterEventHandlers(const std::shared_ptr<engine::sdk::InterstitialAd>& ad, uint64_t generation);
    /// Hands the completion bound to the ad of `generation` to the main-thread queue, once.
    void InterstitialAdsCallBack(uint64_t generation);
    /// The interstitial and banner ids at the current positions joined by "$", or "No_ID$No_ID" when
    /// either position is outside its list.
    std::string GetRequestedAdIDs() const;
    bool IsBannerActive() const { return isBannerAdShowing; }
    /// Hides the banner view without reloading.
    void HideBannerForInterstitialAds();

    /// The banner view, or null (for tests and the overlay).
    engine::sdk::BannerView* bannerView() const { return _bannerView.get(); }
    /// Generation of the latest interstitial and banner loads.
    uint64_t interstitialGeneration() const { return interstitialGeneration_; }
    uint64_t bannerGeneration() const { return bannerGeneration_; }

    void Awake() override;
    void Start() override;
    /// Frees banner views replaced since the last frame (never inside their own callbacks).
    void Update() override;
    void OnDestroy() override;

  private:
    void BuildRequest();
    void OnInterstitialLoaded(uint64_t generation, const std::string& adUnitId,
                              std::shared_ptr<engine::sdk::InterstitialAd> ad,
                              std::optional<engine::sdk::AdError> error);
    void OnBannerFailed(uint64_t generation, const std::string& adUnitId, const engine::sdk::AdError& error);
    void RetireBannerView();

    std::unique_ptr<engine::sdk::BannerView> _bannerView;
    std::vector<std::unique_ptr<engine::sdk::BannerView>> retiredViews_;
    uint64_t interstitialGeneration_ = 0;
    uint64_t interstitialAdGeneration_ = 0;  // the load that produced interstitialAd
    uint64_t bannerGeneration_ = 0;
    static inline engine::RunValue<engine::Ref<AdManager>> instance_{};
};

/// Splits on "$" keeping empty entries: "" gives one empty id, "a$$b" gives "a", "", "b".
std::vector<std::string> SplitAdUnits(const std::string& list);

}  // namespace Assets::NorvAds

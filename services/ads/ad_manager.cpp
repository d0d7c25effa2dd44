/*
 * Loads, shows and replaces interstitials and banners by walking a list of ad-unit ids for each
 * kind. GetPriorityAdsKey has to fill the lists before Initialize, whose SDK-ready callback starts
 * both walks; a failed answer advances the index and loads again until the list runs out. An
 * interstitial's generation number also ties it to the completion the facade holds. When an
 * interstitial closes, the manager reloads from the first id and sees that this completion is
 * released.
 */
#include "services/ads/ad_manager.h"

#include <exception>
#include <string>
#include <utility>

#include "engine/debug/debug.h"
#include "engine/storage/storage.h"
#include "framework/startup/app_constants.h"
#include "framework/startup/local_storage.h"
#include "services/ads/norv_ads_handler.h"
#include "services/analytics/analytics_script.h"
#include "services/remote/new_remote_services.h"

namespace Assets::NorvAds {

using engine::sdk::AdError;
using engine::sdk::Ads;
using engine::sdk::AdSize;
using engine::sdk::BannerView;
using engine::sdk::InterstitialAd;
using norv::analytics::AnalyticsScript;
using norv::remote::NewRemoteServices;

// The ad log's banner of twenty colons.
#define NORV_COLONS "::::::::::::::::::::"

namespace {

void Log(const std::string& line) {
    AppConstants::Adlogger(line);
}

// The negative test comes first, so the cast to size_t cannot turn -1 into a huge index. With two
// ids, 0 and 1 pass, while 2, the value left after both failed, does not; an empty list rejects
// every index.
bool InRange(int index, const std::vector<std::string>& list) {
    return index >= 0 && static_cast<size_t>(index) < list.size();
}

std::string InterstitialIndexLine(int index) {
    return " " NORV_COLONS " currentInterstitialAdIndex " NORV_COLONS + std::to_string(index);
}

std::string BannerIndexLine(int index) {
    return " " NORV_COLONS " currentBannerAdIndex " NORV_COLONS + std::to_string(index);
}

// The completion of the ad of `generation`, through whichever facade is in charge.
void Release(uint64_t generation) {
    if (NorvAdsHandler* h = NorvAdsHandler::Instance()) {
        h->ReleaseCompletion(generation);
        return;
    }
    engine::Debug::LogWarning("Error::AdManager::InterstitialAdsCallBack:: no ad facade; ignored");
}

}  // namespace

// The text after the last '$' is pushed too, so there is one more entry than there are separators.
// For "a$b" the first pass finds cut 1, pushes "a" and sets start to 2; the second finds no '$'
// and pushes "b". For "a$" start becomes 2, equal to the length, where substr is still valid and
// gives an empty last entry.
std::vector<std::string> SplitAdUnits(const std::string& list) {
    std::vector<std::string> out;
    size_t start = 0;
    for (;;) {
        size_t cut = list.find('$', start);
        out.push_back(list.substr(start, cut == std::string::npos ? std::string::npos : cut - start));
        if (cut == std::string::npos) return out;
        start = cut + 1;
    }
}

// [SECTION] Life cycle

void AdManager::Awake() {
    *instance_ = this;
}

void AdManager::Start() {
    BuildRequest();
}

void AdManager::BuildRequest() {
    request.extras = {{"rdp", "1"}, {"npa", "1"}, {"max_ad_content_rating", "G"}};
}

void AdManager::Update() {
    retiredViews_.clear();
}

void AdManager::OnDestroy() {
    // A manager that woke later may already hold the slot, and the older one going away must not
    // clear it.
    if (Instance() == this) *instance_ = nullptr;
    if (interstitialAd) {
        // An ad going with the manager still completes the request it was shown for.
        Release(interstitialAdGeneration_);
        interstitialAd->Destroy();
        interstitialAd.reset();
    }
    // Retiring only parks the view for the next Update, and this component is going away, so the
    // list is emptied straight after.
    RetireBannerView();
    retiredViews_.clear();
}

// [SECTION] SDK initialisation

void AdManager::GetPriorityAdsKey() {
    adUnitInterstitialArray.clear();
    adUnitBannerArray.clear();
    adUnitInterstitialArray = SplitAdUnits(*NewRemoteServices::INTERSTITIAL_AD_UNITS);
    adUnitBannerArray = SplitAdUnits(*NewRemoteServices::BANNER_AD_UNITS);
    isPriorityIDReady = true;
}

void AdManager::Initialize() {
    if (!PimInternet::Status()) {
        Log(" " NORV_COLONS " ADMANAGER INITIALIZE FAILED " NORV_COLONS);
        Log("NO Internet Connection");
        return;
    }
    const std::string line = " " NORV_COLONS " ADMANAGER INITIALIZING " NORV_COLONS;
    Log(line);
    AnalyticsScript::CrashAndDebugEvent(line);
    // Set before the SDK answers, so InitializeInterstitial and InitializeBanner load directly
    // from now on. The offline path above leaves it as it was; while it is false, their next
    // online call goes back through the facade to try again.
    isAdManagerInitialize = true;
    engine::sdk::RequestConfiguration config;
    config.tagForChildDirectedTreatment = true;
    config.maxAdContentRating = "G";
    Ads::SetRequestConfiguration(config);
    engine::Ref<AdManager> self(this);
    // A handle is captured instead of the raw pointer: the answer can come after the component is
    // destroyed, and then nothing is loaded.
    Ads::Initialize([self] {
        if (AdManager* m = self.Get()) {
            m->InitializeInterstitial();
            m->InitializeBanner();
        }
    });
}

// [SECTION] Interstitials

void AdManager::InitializeInterstitial() {
    if (!PimInternet::Status()) return;
    currentInterstitialAdIndex = 0;
    if (isAdManagerInitialize) {
        LoadInterstitialAd();
    } else if (NorvAdsHandler* h = NorvAdsHandler::Instance()) {
        // The facade refills the lists and calls Initialize, whose ready callback comes back to
        // this method with the flag set and takes the first branch.
        h->InitializeAdManager();
    } else {
        engine::Debug::LogWarning("Error::AdManager::InitializeInterstitial:: no ad facade; ignored");
    }
}

void AdManager::LoadInterstitialAd() {
    Log(InterstitialIndexLine(currentInterstitialAdIndex));
    if (std::shared_ptr<InterstitialAd> old = std::move(interstitialAd)) {
        // A request still waiting on this ad goes on now instead of waiting for a close that will not come.
        Release(interstitialAdGeneration_);
        old->Destroy();
    }
    interstitialAd.reset();
    isInterstitialAdLoaded = false;
    if (!InRange(currentInterstitialAdIndex, adUnitInterstitialArray)) return;
    // Copied, because GetPriorityAdsKey can refill the list while the load is pending and the
    // callback still needs the id it asked for.
    const std::string id = adUnitInterstitialArray[static_cast<size_t>(currentInterstitialAdIndex)];
    // Incremented before use from a start of 0, so the first load is 1 and the facade can take 0
    // to mean that no ad is bound.
    const uint64_t generation = ++interstitialGeneration_;
    Log(" " NORV_COLONS " Requesting Interstitial Ads " NORV_COLONS);
    Log(" Interstitial Id : " + id);
    if (request.extras.empty()) BuildRequest();
    engine::Ref<AdManager> self(this);
    InterstitialAd::Load(
        id, request,
        [self, generation, id](std::shared_ptr<InterstitialAd> ad, std::optional<AdError> error) {
            if (AdManager* m = self.Get())
                m->OnInterstitialLoaded(generation, id, std::move(ad), std::move(error));
            else if (ad)
                ad->Destroy();
        });
    Log(" " NORV_COLONS " LoadInterstitialAd " NORV_COLONS + std::to_string(currentInterstitialAdIndex));
}

void AdManager::OnInterstitialLoaded(uint64_t generation, const std::string& adUnitId,
                                     std::shared_ptr<InterstitialAd> ad, std::optional<AdError> error) {
    // Example: load 3 is pending when a restart sends load 4. The answer for 3 fails this test, so
    // it is not counted, does not move the index and does not replace the stored ad.
    if (generation != interstitialGeneration_) {
        if (ad) ad->Destroy();
        Log(" Stale interstitial answer for " + adUnitId + " ignored");
        return;
    }
    Log(InterstitialIndexLine(currentInterstitialAdIndex));
    // Counted per answer: if the first two ids fail and the third loads, this goes up by 3 and
    // interstitialResponseCount by 1.
    ++*interstitialRequestCount;
    Log(InterstitialIndexLine(currentInterstitialAdIndex));
    if (!error && ad) {
        AnalyticsScript::CrashAndDebugEvent("Interstitial ad loaded");
        interstitialAd = ad;
        // Kept apart from interstitialGeneration_, which moves on with the next load, while this
        // one must go on naming the stored ad so that its completion can be found.
        interstitialAdGeneration_ = generation;
        isInterstitialAdLoaded = true;
        RegisterEventHandlers(ad, generation);
        ++*interstitialResponseCount;
        Log(InterstitialIndexLine(currentInterstitialAdIndex));
        return;
    }
    if (ad) ad->Destroy();
    Log(" " NORV_COLONS " Requesting Interstitial Failed to Load " NORV_COLONS +
        (error ? error->ToString() : std::string("no ad")));
    Log(" Failed Interstitial Id : " + adUnitId);
    AnalyticsScript::CrashAndDebugEvent("interstitial ad failed");
    ++currentInterstitialAdIndex;
    // With two ids, failures take the index from 0 to 1, which loads again, and then to 2, which
    // ends the walk. It stays at 2, so GetRequestedAdIDs gives its No_ID pair until
    // InitializeInterstitial sets it back to 0.
    if (InRange(currentInterstitialAdIndex, adUnitInterstitialArray)) LoadInterstitialAd();
}

void AdManager::RegisterEventHandlers(const std::shared_ptr<InterstitialAd>& ad, uint64_t generation) {
    engine::Ref<AdManager> self(this);
    ad->OnAdImpressionRecorded.Subscribe(
        [] { engine::Debug::Log("Interstitial ad recorded an impression."); });
    ad->OnAdFullScreenContentOpened.Subscribe(
        [] { engine::Debug::Log("Interstitial ad full screen content opened."); });
    auto finished = [self, generation] {
        if (AdManager* m = self.Get()) {
            // Online, the reload already releases this generation while dropping the shown ad, and
            // the call after it finds nothing left to release. Offline, the reload returns early
            // and that second call is the one that completes the request.
            m->InitializeInterstitial();
            m->InterstitialAdsCallBack(generation);
        } else {
            Release(generation);
        }
    };
    ad->OnAdFullScreenContentClosed.Subscribe([finished] {
        engine::Debug::Log("Interstitial ad full screen content closed.");
        finished();
    });
    ad->OnAdFullScreenContentFailed.Subscribe([finished](const AdError& error) {
        engine::Debug::Log("Interstitial ad failed to open full screen content with error : " +
                           error.ToString());
        finished();
    });
}

void AdManager::InterstitialAdsCallBack(uint64_t generation) {
    Release(generation);
}

bool AdManager::ShowInterstitial(const std::function<void()>& OnComplete,
                                 const std::function<void(uint64_t)>& bind) {
    AnalyticsScript::CrashAndDebugEvent(" AdManager::ShowInterstitial-called");
    Log(NORV_COLONS "AdManager ShowInterstitial called " NORV_COLONS);
    if (interstitialAd && interstitialAd->CanShowAd()) {
        // This also clears isBannerAdShowing and, online, starts loading a new hidden banner, so a
        // caller that wants to bring the banner back must read the flag beforehand.
        HideBanner();
        Log(" " NORV_COLONS " Showing Interstitial " NORV_COLONS);
        LocalStorage::IncreaseCounter(AppConstants::SHOW_AD_COUNT, 1);
        engine::Debug::Log("show_ad_count =======>>> " +
                           std::to_string(engine::PlayerPrefs::GetInt(AppConstants::SHOW_AD_COUNT)));
        // This copy keeps the ad alive through Show: if its close or failure is reported inside
        // that call, the reload empties interstitialAd and destroys the ad.
        std::shared_ptr<InterstitialAd> ad = interstitialAd;
        if (bind) bind(interstitialAdGeneration_);
        // Offered once: when the reload that its close starts cannot run (offline), the next request
        // that passes the gates loads a new one instead of handing over this one again.
        isInterstitialAdLoaded = false;
        ad->Show();
        ++*interstitialShowCount;
        return true;
    }
    if (OnComplete) {
        try {
            OnComplete();
        } catch (const std::exception& e) {
            engine::Debug::LogError(std::string("Error::AdManager::ShowInterstitial:: ") + e.what());
        }
    }
    return false;
}

// [SECTION] Banners

void AdManager::InitializeBanner() {
    if (!PimInternet::Status()) return;
    currentBannerAdIndex = 0;
    if (isAdManagerInitialize) {
        LoadBannerAd();
    } else if (NorvAdsHandler* h = NorvAdsHandler::Instance()) {
        h->InitializeAdManager();
    } else {
        engine::Debug::LogWarning("Error::AdManager::InitializeBanner:: no ad facade; ignored");
    }
}

void AdManager::RetireBannerView() {
    if (!_bannerView) return;
    _bannerView->Destroy();
    // Kept until the next frame: this may run inside the view's own callback.
    retiredViews_.push_back(std::move(_bannerView));
}

void AdManager::LoadBannerAd() {
    Log(BannerIndexLine(currentBannerAdIndex));
    RetireBannerView();
    isBannerAdLoaded = false;
    if (!InRange(currentBannerAdIndex, adUnitBannerArray)) return;
    const std::string id = adUnitBannerArray[static_cast<size_t>(currentBannerAdIndex)];
    const uint64_t generation = ++bannerGeneration_;
    Log(" " NORV_COLONS " Requesting Banner Ads " NORV_COLONS);
    Log(" Banner Id : " + id);
    auto view = std::make_unique<BannerView>(
        id, AdSize::CurrentOrientationAnchoredAdaptive(AdSize::FullWidth), BannerPosition);
    // Unlike the interstitial count, this goes up when the request is made, so a load whose answer
    // turns out stale is counted too.
    ++*bannerRequestCount;
    engine::Ref<AdManager> self(this);
    view->OnBannerAdLoaded.Subscribe([self, generation] {
        AdManager* m = self.Get();
        // A replaced view may still report a load; without the generation test that would mark the
        // new view as loaded too early.
        if (m && generation == m->bannerGeneration_) m->BannerLoaded();
    });
    view->OnBannerAdLoadFailed.Subscribe([self, generation, id](const AdError& error) {
        if (AdManager* m = self.Get()) m->OnBannerFailed(generation, id, error);
    });
    AnalyticsScript::CrashAndDebugEvent("Loading banner ad");
    if (request.extras.empty()) BuildRequest();
    view->LoadAd(request);
    view->Hide();  // a banner becomes visible only through ShowBanner
    _bannerView = std::move(view);
    Log(BannerIndexLine(currentBannerAdIndex));
}

void AdManager::BannerLoaded() {
    // Repeated load reports for one view count once until ShowBanner clears the flag.
    if (isBannerAdLoaded) return;
    isBannerAdLoaded = true;
    Log(" " NORV_COLONS " Banner Ads Loaded " NORV_COLONS);
    ++*bannerResponseCount;
}

void AdManager::OnBannerFailed(uint64_t generation, const std::string& adUnitId, const AdError& error) {
    if (generation != bannerGeneration_) {
        Log(" Stale banner answer for " + adUnitId + " ignored");
        return;
    }
    Log(BannerIndexLine(currentBannerAdIndex));
    Log(" " NORV_COLONS " Requesting Banner Failed to Load " NORV_COLONS + error.ToString());
    Log(" Failed Banner Id : " + adUnitId);
    AnalyticsScript::CrashAndDebugEvent("Banner view failed to load");
    ++currentBannerAdIndex;
    // This can run inside the failing view's own callback. LoadBannerAd moves that view to
    // retiredViews_, so it is not freed while its handler is still on the stack.
    if (InRange(currentBannerAdIndex, adUnitBannerArray)) LoadBannerAd();
    Log(BannerIndexLine(currentBannerAdIndex));
}

void AdManager::ShowBanner() {
    AnalyticsScript::CrashAndDebugEvent(" AdManager::ShowBanner-called");
    Log(" " NORV_COLONS "AdManager ShowBanner called" NORV_COLONS);
    isBannerAdShowing = true;
    if (_bannerView && isBannerAdLoaded) {
        Log(" " NORV_COLONS " SHOWING Banner " NORV_COLONS);
        // Cleared so that a second call does not show and count the same load again.
        isBannerAdLoaded = false;
        _bannerView->Show();
        ++*bannerShowCount;
    }
}

void AdManager::HideBanner() {
    AnalyticsScript::CrashAndDebugEvent(" AdManager::HideBanner-called");
    Log(" " NORV_COLONS " HIDE Banner " NORV_COLONS);
    isBannerAdShowing = false;
    if (_bannerView) _bannerView->Hide();
    // The reload retires the view just hidden, so the next banner can be shown only once the new
    // view has loaded. Offline it returns early and the hidden view stays.
    InitializeBanner();
}

void AdManager::HideBannerForInterstitialAds() {
    isBannerAdShowing = false;
    if (_bannerView) _bannerView->Hide();
}

std::string AdManager::GetRequestedAdIDs() const {
    // Both positions must be valid: one list that has run out is enough to give the No_ID pair for
    // both kinds. Ids from SplitAdUnits contain no '$', so the joined text has exactly one, and
    // showRequestedAdID relies on that to part them.
    if (!InRange(currentInterstitialAdIndex, adUnitInterstitialArray) ||
        !InRange(currentBannerAdIndex, adUnitBannerArray))
        return "No_ID$No_ID";
    return adUnitInterstitialArray[static_cast<size_t>(currentInterstitialAdIndex)] + "$" +
           adUnitBannerArray[static_cast<size_t>(currentBannerAdIndex)];
}

}  // namespace Assets::NorvAds

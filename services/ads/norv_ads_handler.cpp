/*
 * Decides whether an ad request goes through: a timer for each kind of ad and the network probe
 * must both agree before the manager is asked. Start ties the ads to the remote settings, whose
 * arrival fills the id lists and starts the SDK. A completion given to ShowInterstitial either
 * runs at once or is bound to the generation of the ad shown; the manager later passes that number
 * to ReleaseCompletion, which queues the completion together with any banner the ad displaced.
 */
#include "services/ads/norv_ads_handler.h"

#include <exception>
#include <utility>

#include "engine/debug/debug.h"
#include "engine/time/time.h"
#include "framework/startup/app_constants.h"
#include "services/analytics/analytics_script.h"
#include "services/remote/new_remote_services.h"

namespace Assets::NorvAds {

using norv::analytics::AnalyticsScript;
using norv::remote::NewRemoteServices;

namespace {

// An empty action is allowed, and a standard exception is logged here so that it does not reach
// the caller or the main-thread queue.
void RunNow(const std::function<void()>& action) {
    if (!action) return;
    try {
        action();
    } catch (const std::exception& e) {
        engine::Debug::LogError(std::string("Error::NorvAdsHandler::ShowInterstitial:: ") + e.what());
    }
}

}  // namespace

void NorvAdsHandler::Start() {
    interstitialAdsTimer.StartTimer();
    bannerAdsTimer.StartTimer();
    *instance_ = this;
    engine::Ref<NorvAdsHandler> self(this);
    NewRemoteServices::SettingsApplied().Subscribe(
        [self] {
            // Only the facade in charge starts the ads, so a second facade cannot start them twice.
            if (NorvAdsHandler* h = self.Get(); h && Instance() == h) h->InitializeAdManager();
        },
        engine::Ref<engine::Object>(this));
    // Settings may have been applied before the subscription above existed; the ads are then
    // started here instead of waiting for the next change.
    if (NewRemoteServices::AppliedCount() > 0) InitializeAdManager();
}

void NorvAdsHandler::OnDestroy() {
    if (Instance() == this) *instance_ = nullptr;
}

NorvAdsHandler::Manager* NorvAdsHandler::manager(const char* caller) {
    if (Manager* m = AdManager.Get()) return m;
    engine::Debug::LogWarning(std::string("Error::NorvAdsHandler::") + caller + ":: no AdManager; ignored");
    return nullptr;
}

void NorvAdsHandler::ShowInterstitial(std::function<void()> onComplete) {
    AnalyticsScript::CrashAndDebugEvent(" NorvAdsHandler::ShowInterstitial-Called");
    if (InterstitialOnScreen()) {
        // The ad on screen keeps its own completion; this request goes on at once.
        AppConstants::Adlogger(
            " NorvAdsHandler -> an interstitial is on screen; completing this request now");
        RunNow(onComplete);
        return;
    }
    // The probe runs only once the buffer has passed. As on the other early exits, the completion
    // still runs, so a flow waiting on it goes on without an ad.
    if (!interstitialAdsTimer.IsTimerDone(*NewRemoteServices::AD_BUFFER_PERIOD) || !PimInternet::Status()) {
        RunNow(onComplete);
        return;
    }
    Manager* m = manager("ShowInterstitial");
    if (!m) {
        RunNow(onComplete);
        return;
    }
    if (m->isInterstitialAdLoaded) {
        AppConstants::Adlogger(
            " ::::::::::::::::::::NorvAdsHandler -> SHOW Interstitial CALLED::::::::::::::::::::");
        // The buffer restarts at every handover, even when the SDK then declines.
        interstitialAdsTimer.StartTimer();
        // Read before the call, because the manager hides the banner and clears this flag before
        // it calls bind.
        const bool bannerWasShowing = m->isBannerAdShowing;
        // The callback runs inside this call, so capturing onComplete by reference holds. If the
        // SDK declines, the callback is not called and the manager runs onComplete itself, so
        // nothing more is done with it here.
        m->ShowInterstitial(onComplete, [this, &onComplete, bannerWasShowing](uint64_t generation) {
            _OnComplete = onComplete;
            _OnCompleteAd = generation;
            // The ad hides the banner; it comes back when the ad is gone.
            bannerAfterInterstitial_ = bannerWasShowing;
        });
        return;
    }
    // No ad is ready, so this request only restarts the loading for a later one.
    m->InitializeInterstitial();
    RunNow(onComplete);
}

void NorvAdsHandler::ReleaseCompletion(uint64_t generation) {
    // A held value of 0 means that no ad is bound. With ad 5 bound, a release for 4 is ignored;
    // the first for 5 goes through and resets the field to 0, so a second for 5 ends here.
    if (generation == 0 || generation != _OnCompleteAd) return;
    std::function<void()> action = std::exchange(_OnComplete, {});
    _OnCompleteAd = 0;
    const bool banner = std::exchange(bannerAfterInterstitial_, false);
    if (!action && !banner) return;
    engine::Ref<NorvAdsHandler> self(this);
    // Queued so that the completion does not run inside the SDK callback or OnDestroy that
    // released it. The closure owns the action and runs it even if the facade is gone by then;
    // only the banner needs the facade.
    engine::MainThread::Enqueue([self, banner, action = std::move(action)] {
        // The banner first: a completion that hides it or leaves the scene has the last word.
        if (NorvAdsHandler* h = self.Get(); h && banner) h->ShowBanner();
        RunNow(action);
    });
}

void NorvAdsHandler::ShowBanner() {
    if (InterstitialOnScreen()) {
        // Never over a full-screen ad: shown when it closes.
        bannerAfterInterstitial_ = true;
        AppConstants::Adlogger(
            " NorvAdsHandler -> an interstitial is on screen; the banner waits for its close");
        return;
    }
    if (!bannerAdsTimer.IsTimerDone(*NewRemoteServices::BANNER_AD_BUFFER_PERIOD) || !PimInternet::Status())
        return;
    AnalyticsScript::CrashAndDebugEvent(" NorvAdsHandler::ShowBanner - Called");
    Manager* m = manager("ShowBanner");
    if (!m) return;
    if (m->isBannerAdLoaded) {
        AppConstants::Adlogger(
            " :::::::::::::::::::: NorvAdsHandler -> SHOW BANNER CALLED ::::::::::::::::::::");
        m->ShowBanner();
        bannerAdsTimer.StartTimer();
        engine::Debug::Log("SHOW BANNER CALLED");
    } else if (!m->isBannerAdShowing) {
        // This only loads: the new banner stays hidden until another ShowBanner call passes the
        // gates. A banner marked as showing is left alone, since a reload would retire its view.
        m->InitializeBanner();
    }
}

void NorvAdsHandler::HideBanner() {
    AnalyticsScript::CrashAndDebugEvent(" NorvAdsHandler::HideBanner - Called");
    // Cancels a banner waiting for the interstitial to close; otherwise it would come back after
    // the caller had hidden it.
    bannerAfterInterstitial_ = false;
    Manager* m = manager("HideBanner");
    if (!m) return;
    // Hiding needs no network; the manager's reload checks the probe itself.
    AppConstants::Adlogger(" :::::::::::::::::::: NorvAdsHandler -> HIDE BANNER CALLED ::::::::::::::::::::");
    m->HideBanner();
    engine::Debug::Log("HIDE BANNER CALLED");
}

void NorvAdsHandler::InitializeAdManager() {
    Manager* m = manager("InitializeAdManager");
    if (!m) return;
    // The lists come first, because the loads that Initialize sets off read them.
    m->GetPriorityAdsKey();
    m->Initialize();
}

void NorvAdsHandler::showRequestedAdID() {
    Manager* m = manager("showRequestedAdID");
    if (!m) return;
    std::string ids = m->GetRequestedAdIDs();
    size_t cut = ids.find('$');
    // For "x$y" the cut is 1, which gives "x" here and "y" from position 2 below.
    InterstitialAdIDs = ids.substr(0, cut);
    BannerAdIDs = cut == std::string::npos ? std::string() : ids.substr(cut + 1);
}

void NorvAdsHandler::TryShowBanner() {
    if (NorvAdsHandler* h = Instance()) {
        h->ShowBanner();
        return;
    }
    engine::Debug::LogWarning("Error::NorvAdsHandler::ShowBanner:: no ad facade; ignored");
}

void NorvAdsHandler::TryHideBanner() {
    if (NorvAdsHandler* h = Instance()) {
        h->HideBanner();
        return;
    }
    engine::Debug::LogWarning("Error::NorvAdsHandler::HideBanner:: no ad facade; ignored");
}

void NorvAdsHandler::TryShowInterstitial(std::function<void()> onComplete) {
    if (NorvAdsHandler* h = Instance()) {
        h->ShowInterstitial(std::move(onComplete));
        return;
    }
    engine::Debug::LogWarning("Error::NorvAdsHandler::ShowInterstitial:: no ad facade; completing at once");
    // The completion runs even with no facade, so callers can rely on it to continue.
    RunNow(onComplete);
}

}  // namespace Assets::NorvAds

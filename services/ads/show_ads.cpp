#include "services/ads/show_ads.h"

#include "services/ads/norv_ads_handler.h"

namespace Assets::NorvAds {

void ShowAds::Awake() {
    *instance = this;
}

void ShowAds::Start() {
    Show();
}

void ShowAds::Show() {
    if (adshown) {
        NorvAdsHandler::TryHideBanner();
        adshown = false;
    }
    NorvAdsHandler::TryShowBanner();
    adshown = true;
}

void ShowAds::Hide() {
    adshown = false;
    NorvAdsHandler::TryHideBanner();
}

void ShowAds::OnDestroy() {
    // Cleared on every destruction, so nobody reaches a switch that is going.
    if ((*instance).Get() == this) *instance = nullptr;
    // A scene change takes the banner decision to the next scene; an explicit removal hides it now.
    if (destroyReason() == engine::DestroyReason::Explicit) Hide();
}

}  // namespace Assets::NorvAds

#pragma once
// What the ads stand-in puts on screen: banner strips and the full-screen interstitial, drawn with UI
// objects on one surviving overlay canvas above everything else, so they show in the window and in
// screenshots. Main thread only; each call does nothing while no run can take new objects.
#include <cstdint>
#include <string>

#include "engine/sdk/sdk.h"

namespace engine::sdk::detail {

/// Sort order of the overlay canvas: above every canvas of the app.
constexpr int kAdsOverlaySortingOrder = 30000;

/// Creates or updates the strip of banner `id`: `size` in screen pixels at `position`, shown when
/// `visible`.
void UpdateBannerStrip(uint64_t id, const std::string& adUnitId, AdSize size, AdPosition position,
                       bool visible);
/// Removes the strip of banner `id`, if any.
void RemoveBannerStrip(uint64_t id);

/// Puts the full-screen interstitial panel up; its close button calls AdsFake::CloseShowing().
void ShowInterstitialPanel(const std::string& adUnitId);
/// Takes the panel down, if it is up.
void RemoveInterstitialPanel();

}  // namespace engine::sdk::detail

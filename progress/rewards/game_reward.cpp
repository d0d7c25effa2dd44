/*
 * Rotates through the child rewards and tracks the one on screen. Load picks a child and sets
 * _ready, Reward shows that child and keeps the caller's callback, and HideReward clears both, so
 * another successful Load is needed before the next Reward. AcceptReward only celebrates and
 * changes none of this state.
 */
#include "progress/rewards/game_reward.h"

#include <utility>

#include "engine/debug/debug.h"
#include "engine/time/random.h"
#include "framework/audio/other_audio_sources.h"
#include "framework/singletons/instance.h"
#include "services/ads/norv_ads_handler.h"

namespace NSReward {

using Norv::Tessel::Profile::IReward;

void GameReward::TakeRoles() {
    if (!_celebrate) {
        if (engine::GameObject* go = celebrateGO.Get()) {
            // The celebration may sit on the object itself or on one of its children; the object
            // is tried first.
            ICelebrate* c = go->GetComponent<ICelebrate>();
            if (!c) c = go->GetComponentInChildren<ICelebrate>(true);
            _celebrate = c;
        }
    }
    if (!assets) assets = GetComponent<IAsset>();
    if (!loaded_.holder && assets) {
        loaded_.holder = assets;
        loaded_.token = assets->AddLoaded([this] { LoadRewards(); }, engine::Ref<engine::Object>(this));
    }
}

void GameReward::Awake() {
    TakeRoles();
}

void GameReward::Start() {
    TakeRoles();
    if (!assets) engine::Debug::LogWarning("GameReward: no asset holder beside " + name());
}

void GameReward::OnDestroy() {
    if (IAsset* holder = loaded_.holder.Get()) holder->RemoveLoaded(loaded_.token);
    loaded_.holder = nullptr;
}

void GameReward::BuildRewards() {
    // Set even if no child is found, so the list is built once and later changes to rewardGO are
    // not picked up. Objects without a reward are skipped, so indexes in _rewards can differ from
    // those in rewardGO.
    built_ = true;
    _rewards.clear();
    for (const auto& ref : rewardGO) {
        engine::GameObject* go = ref.Get();
        IReward* child = go ? go->GetComponent<IReward>() : nullptr;
        if (!child) {
            engine::Debug::LogWarning("GameReward: a reward object carries no reward");
            continue;
        }
        _rewards.emplace_back(child);
    }
}

bool GameReward::Load() {
    if (!built_) BuildRewards();
    const int count = static_cast<int>(_rewards.size());
    // Also protects the modulo below from a count of zero.
    if (count == 0) return false;
    // Preparing again would take the shown choices off the screen before the child closes them.
    if (isShowing) return false;
    if (_activeRewardIndex < 0 || _activeRewardIndex >= count) {
        // Every child can have the first turn, the last one too.
        _activeRewardIndex = engine::Random::Range(0, count);
    } else {
        // The search starts after the current child and tries it last. With three children and
        // index 2 it asks 0, 1, then 2, and gives up when it is back at 0.
        const int first = (_activeRewardIndex + 1) % count;
        _activeRewardIndex = first;
        for (;;) {
            IReward* child = _rewards[static_cast<size_t>(_activeRewardIndex)].Get();
            // A child that no longer exists is passed over like one with nothing to offer.
            if (child && child->Load()) break;
            _activeRewardIndex = (_activeRewardIndex + 1) % count;
            if (_activeRewardIndex == first) return false;  // no more rewards
        }
    }
    _ready = true;
    return true;
}

bool GameReward::Reward(std::function<void()> callback) {
    if (!_ready || isShowing) return false;
    if (_activeRewardIndex < 0 || _activeRewardIndex >= static_cast<int>(_rewards.size())) return false;
    IReward* child = _rewards[static_cast<size_t>(_activeRewardIndex)].Get();
    // The child gets no callback, since the caller's is run from HideReward. A refusal returns
    // before any state changes, so _ready stays set and the call can be repeated.
    if (!child || !child->Reward(nullptr)) return false;
    isShowing = true;
    engine::Debug::Log("calling SetBannerActive(false) --- GameReward-96");
    Assets::NorvAds::NorvAdsHandler::TryHideBanner();
    _callback = std::move(callback);
    return true;
}

void GameReward::AcceptReward() {
    if (ICelebrate* c = _celebrate.Get()) c->StartCelebration();
    if (OtherAudioSources* pool = InstanceOf<OtherAudioSources>()) pool->PlayCheer();
}

void GameReward::HideReward() {
    const bool wasShowing = isShowing;
    isShowing = false;
    // A repeated hide finds nothing showing and no callback, and stops here.
    if (!wasShowing && !_callback) return;
    // Everything is settled before the callback runs: it may prepare and show the next reward.
    std::function<void()> callback = std::move(_callback);
    // A moved-from std::function has an unspecified value, so it is emptied explicitly for the
    // check above to work next time.
    _callback = nullptr;
    _ready = false;
    if (ICelebrate* c = _celebrate.Get()) c->EndCelebration();
    if (callback) callback();
}

}  // namespace NSReward

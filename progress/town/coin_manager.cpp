/*
 * Shows the profile's coin count in game scenes and adds to it. Start subscribes to two scene
 * events, one hiding the display and the other showing it with a fresh number, and OnDestroy drops
 * both subscriptions. The count itself lives in the ProfileManager's profile, so adding coins and
 * writing the text both go through profile() and allow for null.
 */
#include "progress/town/coin_manager.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>

#include "engine/debug/debug.h"
#include "framework/singletons/instance.h"
#include "framework/startup/game_scene_changer.h"
#include "framework/startup/scene_delegates.h"
#include "progress/profile/profile_constants.h"

using Norv::Tessel::Profile::ConstantValues;
using Norv::Tessel::Profile::ProfileClass;
using Norv::Tessel::Profile::ProfileManager;

ProfileClass* CoinManager::profile() const {
    ProfileManager* m = profileOwner_.Get();
    return m ? &m->profile : nullptr;
}

void CoinManager::Awake() {
    // An earlier live instance keeps its place; this one registers only if that one is gone or
    // about to be destroyed.
    if (CoinManager* live = (*instance).Get(); live && live != this && !live->IsPendingDestroy()) return;
    *instance = this;
}

void CoinManager::Start() {
    anim = GetComponent<engine::Animation>();
    if (SceneDelegates* d = InstanceOf<SceneDelegates>()) {
        const engine::Ref<engine::Object> self(this);
        delegates_ = d;
        anyToken_ = d->AnyScene.Subscribe([this] { AnyScene(); }, self);
        gameToken_ = d->GameScene.Subscribe([this] { AppScenes(); }, self);
    } else {
        engine::Debug::LogError(
            "Error::CoinManager::Start:: no SceneDelegates; the display does not follow the scenes");
    }
    // Until this has run profile() gives null, and coins added earlier are refused with a logged
    // error.
    profileOwner_ = (*ProfileManager::instance).Get();
}

void CoinManager::OnDestroy() {
    if (SceneDelegates* d = delegates_.Get()) {
        d->AnyScene.Unsubscribe(anyToken_);
        d->GameScene.Unsubscribe(gameToken_);
    }
    delegates_ = nullptr;
    anyToken_ = gameToken_ = 0;
}

void CoinManager::AppScenes() {
    if (engine::GameObject* go = ui.Get()) go->SetActive(true);
    SetUI();
}

void CoinManager::AnyScene() {
    if (engine::GameObject* go = ui.Get()) go->SetActive(false);
}

void CoinManager::IncrementCoins() {
    IncrementCoins(ConstantValues::rewardCoins);
}

void CoinManager::IncrementCoins(int n) {
    ProfileClass* p = profile();
    if (!p) {
        engine::Debug::LogError("Error::CoinManager::IncrementCoins:: no ProfileManager; coins are not kept");
        return;
    }
    // A stored count near the limits (a tampered file) must not wrap round.
    const std::int64_t coins = std::int64_t{p->coins} + n;
    // The sum is made in 64 bits and then cut to the allowed range: 3 coins with n of -5 give 0,
    // and 2147483647 with n of 5 stays at 2147483647.
    p->coins = static_cast<std::int32_t>(
        std::clamp<std::int64_t>(coins, 0, std::numeric_limits<std::int32_t>::max()));
    p->Save();
    if (engine::Animation* a = anim.Get()) a->Play();
    SetUI();
}

void CoinManager::TakeMeToTown() {
    if (GameSceneChanger* changer = InstanceOf<GameSceneChanger>()) changer->ChangeScene("Town", true);
}

void CoinManager::SetUI() {
    const ProfileClass* p = profile();
    // The old text stays when the label or the profile is absent.
    if (engine::Text* t = coinText.Get(); t && p) t->text = std::to_string(p->coins);
}

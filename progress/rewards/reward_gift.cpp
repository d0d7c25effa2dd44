/*
 * Prepares one random locked gift, shows it in its box, and on acceptance unlocks it and writes
 * the whole list back. Load picks the index and the picture and sets _ready, Reward shows only
 * what Load made ready, and AcceptReward and HideReward do their own part before passing the call
 * on to the owning GameReward. The index in activeReward ties these steps together.
 */
#include "progress/rewards/reward_gift.h"

#include <exception>
#include <stdexcept>

#include "engine/debug/debug.h"
#include "engine/time/random.h"
#include "progress/profile/binary_utils.h"
#include "progress/rewards/game_reward.h"
#include "progress/rewards/gift_object.h"
#include "progress/rewards/reward_lists.h"

namespace NSReward {

using Norv::Tessel::Profile::BinaryUtils;
using Norv::Tessel::Profile::SGift;

GameReward* RewardGift::Owner() {
    if (!reward) reward = GetComponentInParent<GameReward>();
    return reward.Get();
}

SGift* RewardGift::ActiveReward() {
    // Covers both -1 and an index past the end. The pointer leads into the vector, so it holds
    // only until rewards is assigned anew.
    if (activeReward < 0 || activeReward >= static_cast<int>(rewards.size())) return nullptr;
    return &rewards[static_cast<size_t>(activeReward)];
}

void RewardGift::Start() {
    if (!shown_) gameObject()->SetActive(false);
}

bool RewardGift::Load() {
    if (_complete) return false;
    try {
        if (!listLoaded_) {
            rewards = LoadGiftList();
            listLoaded_ = true;
        }
        const int count = static_cast<int>(rewards.size());
        if (count == 0) throw std::runtime_error("the gift list is empty");
        // Walks from a random start and wraps round, so a locked gift is found whenever one
        // exists: with 5 gifts and start 3 the order is 3, 4, 0, 1, 2.
        const int start = engine::Random::Range(0, count);
        int chosen = -1;
        for (int step = 0; step < count; ++step) {
            const int i = (start + step) % count;
            if (!rewards[static_cast<size_t>(i)].isUnlocked) {
                chosen = i;
                break;
            }
        }
        // Reached when the loaded list was already fully unlocked, since _complete is set only
        // after an acceptance.
        if (chosen < 0) return false;
        activeReward = chosen;
        GameReward* owner = Owner();
        IAsset* holder = owner ? owner->assets.Get() : nullptr;
        if (!holder) throw std::runtime_error("no asset holder to load the gift's picture");
        SGift& g = rewards[static_cast<size_t>(chosen)];
        g.image = holder->GetAsset<engine::Sprite>(g.fileName);
        _ready = true;
        return true;
    } catch (const std::exception& e) {
        engine::Debug::LogWarning(std::string("No::RewardGift::Load::") + e.what());
        return false;
    }
}

bool RewardGift::Reward(std::function<void()>) {
    if (_ready) {
        shown_ = true;
        gameObject()->SetActive(true);
        if (GiftObject* box = gift.Get()) {
            if (const SGift* g = ActiveReward()) box->Initialize(*g);
        }
    }
    return _ready;
}

void RewardGift::AcceptReward() {
    SGift* g = ActiveReward();
    if (!g) return;
    g->isUnlocked = true;
    Save();
    if (GameReward* owner = Owner()) owner->AcceptReward();
    _complete = AllUnlocked(rewards);
}

void RewardGift::HideReward() {
    _ready = false;
    shown_ = false;
    gameObject()->SetActive(false);
    if (GameReward* owner = Owner()) owner->HideReward();
}

bool RewardGift::Save() {
    return BinaryUtils::SaveList(Constants::DataFile(Constants::gifts), rewards);
}

}  // namespace NSReward

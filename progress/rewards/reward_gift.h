#pragma once
// The gift reward: one locked gift of "/gift.dat" (first run: "/gift.json") in a box that the child taps
// open. Opening unlocks the gift and saves the whole list at once.
#include <functional>
#include <vector>

#include "engine/core/core.h"
#include "progress/profile/reward_records.h"
#include "progress/rewards/ireward.h"

namespace NSReward {

class GameReward;
class GiftObject;

class RewardGift : public engine::Component, public Norv::Tessel::Profile::IReward {
  public:
    /// Not used.
    bool rewardAccepted = false;
    /// The gift box.
    engine::Ref<GiftObject> gift;
    /// The reward that hands this one out; found among the parents when not set.
    engine::Ref<GameReward> reward;
    /// Every gift, loaded on the first Load.
    std::vector<Norv::Tessel::Profile::SGift> rewards;
    /// Index in `rewards` of the gift prepared or shown; -1 for none.
    int activeReward = -1;
    bool _ready = false;
    /// Every gift is unlocked.
    bool _complete = false;

    /// Hides its own object (unless a reward was shown before the first frame).
    void Start() override;

    /// A random locked gift with its picture; false (logged "No::RewardGift::Load::") when every gift
    /// is unlocked, the list is empty, or there is no asset holder.
    bool Load() override;
    /// Shows the box with the prepared gift; the callback is not used (the game reward keeps it).
    bool Reward(std::function<void()> callback) override;
    /// Unlocks the prepared gift, saves the list, celebrates.
    void AcceptReward() override;
    /// Hides the box and tells the game reward.
    void HideReward() override;
    /// Writes every gift to the private data folder + "/gift.dat".
    virtual bool Save();

    /// The prepared gift, or null.
    Norv::Tessel::Profile::SGift* ActiveReward();

  private:
    GameReward* Owner();
    bool listLoaded_ = false;
    bool shown_ = false;
};

}  // namespace NSReward

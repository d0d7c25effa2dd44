#pragma once
// The reward role: a gift or a choice of stickers that a game prepares after a good round and shows
// when it wants to. Found beside a game with GetComponent<IReward>() and kept as engine::Ref<IReward>.
#include <functional>

namespace Norv::Tessel::Profile {

class IReward {
  public:
    virtual ~IReward() = default;
    /// Prepares a reward; false when none can be prepared (everything unlocked, no list).
    virtual bool Load() = 0;
    /// Shows the prepared reward (and hides the banner); false, showing nothing, when none is prepared.
    /// `callback` (may be empty) runs once the reward has closed.
    virtual bool Reward(std::function<void()> callback) = 0;
    /// Grants the shown reward: unlocks it, saves its list, celebrates.
    virtual void AcceptReward() = 0;
    /// Closes the shown reward.
    virtual void HideReward() = 0;
};

}  // namespace Norv::Tessel::Profile

#pragma once
// The reward beside a game: holds the child rewards (a gift and a choice of stickers, each on its own
// object) and hands them out in turn. The first Load of a scene (normally when the asset holder is
// ready) draws whose turn it is and prepares nothing; each later Load prepares the next child that can
// still offer something.
//
// A shown reward runs: Reward(callback) -> the child shows -> the child accepts (AcceptReward here:
// confetti and cheer) -> the child hides (HideReward here: the celebration ends, then the callback).
#include <functional>
#include <vector>

#include "engine/core/core.h"
#include "engine/core/events.h"
#include "framework/effects/confetti.h"
#include "framework/helpers/roles.h"
#include "progress/rewards/ireward.h"

namespace NSReward {

class GameReward : public engine::Component, public Norv::Tessel::Profile::IReward {
  public:
    /// The objects that carry the child rewards, in hand-out order (set by the scene).
    std::vector<engine::Ref<engine::GameObject>> rewardGO;
    /// The asset holder on the same object; the children load their pictures through it.
    engine::Ref<IAsset> assets;
    /// Carries the celebration (confetti).
    engine::Ref<engine::GameObject> celebrateGO;
    /// The children's rewards, built from rewardGO on the first Load.
    std::vector<engine::Ref<Norv::Tessel::Profile::IReward>> _rewards;
    engine::Ref<ICelebrate> _celebrate;
    /// The child whose turn it is; -1 until the first Load.
    int _activeRewardIndex = -1;
    /// The caller's callback, kept while a reward shows.
    std::function<void()> _callback;
    /// A reward has been prepared.
    bool _ready = false;
    /// A reward is on screen (the shape puzzle's pieces stay put meanwhile).
    bool isShowing = false;
    /// Not used.
    bool _complete = false;

    /// Takes the asset holder and the celebration and listens for the holder's loaded, so that the
    /// first Load happens when the holder is ready whichever of the two starts first.
    void Awake() override;
    /// Takes what Awake could not yet find (components added after this one).
    void Start() override;
    void OnDestroy() override;

    /// See the header comment. False when no child can prepare anything (or there are none), and while
    /// a reward is on screen.
    bool Load() override;
    /// Shows the prepared child and keeps `callback`; hides the banner. False (nothing kept) when
    /// nothing is prepared, the child does not show, or a reward is on screen already.
    bool Reward(std::function<void()> callback) override;
    /// Confetti and the cheer. Called by the child that was accepted.
    void AcceptReward() override;
    /// Ends the celebration and runs the kept callback. Called by the child when it has closed.
    void HideReward() override;
    virtual bool Save() { return false; }

    /// The holder's loaded: the first Load.
    void LoadRewards() { Load(); }

  private:
    void TakeRoles();
    void BuildRewards();

    // A copy (Instantiate) is not subscribed to its original's holder.
    struct Subscription {
        Subscription() = default;
        Subscription(const Subscription&) {}
        Subscription& operator=(const Subscription&) { return *this; }
        engine::Ref<IAsset> holder;
        engine::EventToken token = 0;
    };
    Subscription loaded_;
    bool built_ = false;
};

}  // namespace NSReward

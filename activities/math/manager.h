#pragma once
// The base of the math scene's activity controllers (sums and counting): the completion flow they share
// (cheer, praise picture, correct-answer sound, coins, the reward cycle, the win popup whose close asks
// for an interstitial) and the back key.
//
// The back key: with a round open it reloads the scene (back to the category panel), otherwise it goes
// home. One press does one of the two for the whole scene, however many controllers the scene has.
#include "engine/core/core.h"
#include "engine/time/routine.h"
#include "engine/ui/ui.h"
#include "framework/helpers/counter.h"
#include "framework/helpers/roles.h"
#include "progress/rewards/ireward.h"

class Option;

class Manager : public engine::Component {
  public:
    /// Completions in a reward cycle: a reward is prepared at the fourth, the cycle starts over at the fifth.
    static constexpr int REWARD_ON_EVERY = 5;

    /// The coin display; hidden when the back key leaves a round. May be unset.
    engine::Ref<engine::GameObject> coinUI;
    /// Praise picture scaled up (to 1.2) and down (to 0) at completion. May be unset.
    engine::Ref<engine::Image> appreciationImage;
    /// Effect shown with the praise picture. May be unset.
    engine::Ref<engine::GameObject> appreciationParticleSystem;

    /// Empty; subclasses may declare their own.
    void Awake() override {}
    /// Takes the win popup, the coin counter and the reward from this object and makes the interstitial
    /// counter. A subclass that declares its own start step replaces this one.
    void Start() override;
    /// The back key (Escape).
    void Update() override;

    /// An answer button was tapped. Empty in the base.
    virtual void OnOptionDropped(Option* option);
    /// The completion flow: cheer, praise, correct-answer sound, +5 coins (when a coin counter is
    /// present), the reward cycle, then the win popup, whose close asks for an interstitial.
    virtual void OnComplete();
    /// The back key: OnBackClicked with a round open, else home.
    virtual void OnEscape();
    /// Asks for an interstitial; its completion asks for the banner. A failure is logged.
    virtual void ShowAd();

    /// Leaves the round: close click, the scene reloaded (back to the category panel), no round open,
    /// the coin display hidden.
    void OnBackClicked();
    /// Runs the praise picture's routine alone.
    void ToggleAppreciationImage();

    /// "OnBackClicked" (scene-bound back controls).
    bool HandleMessage(std::string_view name, const engine::MessageArg& arg) override;

    /// A round is on screen.
    bool IsGameActive() const { return isGameActive; }
    /// Completions in the current reward cycle.
    int RewardCounter() const { return _rewardCounter; }

  protected:
    /// The praise picture up, then down after 2 s, its effect on meanwhile.
    engine::Routine Appreciation();

    /// Created with maximum 2 by the start step; nothing reads it.
    Counter _interstitialCounter;
    /// Set when a category opens, cleared when the back key leaves the round.
    bool isGameActive = false;
    /// Taken by the start step; the completion flow looks the Win up itself.
    engine::Ref<IWin> _winPanel;
    engine::Ref<ICoin> _coin;
    engine::Ref<Norv::Tessel::Profile::IReward> _reward;
    int _rewardCounter = 0;
    /// Not used.
    int _incorrects = 0;
};

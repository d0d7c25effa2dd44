#pragma once
// The base of the word and picture games: the round life cycle they share.
//
// The game waits for the asset holder beside it, fades the scene in, starts the play-time clock and deals a
// round. The subclass calls Correct or Incorrect for feedback and Complete when the round is done; Complete
// praises the child, adds coins and score, prepares a reward on the fourth completion of the visit, asks for
// an interstitial 5.15 s later and shows the win popup, whose close deals the next round. The roles it works
// with (asset holder, win popup, coin counter, reward, sparkle) are found on its own object when it wakes;
// reward, coins and score may be absent.
#include <string>

#include "engine/core/core.h"
#include "engine/core/events.h"
#include "engine/time/routine.h"
#include "engine/ui/ui.h"
#include "framework/effects/sparkle_effect.h"
#include "framework/helpers/counter.h"
#include "framework/helpers/roles.h"
#include "games/part_ref.h"
#include "progress/profile/i_score.h"
#include "progress/profile/profile_manager.h"
#include "progress/rewards/ireward.h"

class Game : public engine::Component {
  public:
    /// Not read: the reward comes on the fourth completion of a visit.
    static constexpr int REWARD_ON_EVERY = 5;
    /// Seconds from a completion to the interstitial request.
    static constexpr float AD_DELAY = 5.15f;
    /// The scene that asks for its interstitial itself.
    static constexpr const char* WORDPLAY_SCENE = "GameWordplay";

    /// The next-round button: shown when a round is dealt, hidden at completion. May be unset.
    engine::Ref<engine::GameObject> next;
    /// Found on the same object when the game wakes; the shape puzzle's pieces use it.
    engine::Ref<ISparkle> sparkle;
    /// Praise picture scaled up (to 1.2) and down (to 0) at completion. May be unset.
    engine::Ref<engine::Image> appreciationImage;
    /// Effect shown with the praise picture. May be unset.
    engine::Ref<engine::GameObject> appreciationParticleSystem;

    /// Finds the roles on this object, makes the interstitial counter and subscribes Enter to the asset
    /// holder's `loaded`. Subclasses call it first from their own wake-up step, then set `score`.
    void Awake() override;
    /// Without an asset holder nothing would ever deal the first round: enters here instead.
    void Start() override;
    /// The scene closes: Exit.
    void OnDestroy() override;

    // [SECTION] The round life cycle; overrides call the base where their game does

    /// Asks the ad facade for an interstitial (run by the delayed call "ShowAd"); its completion resets the
    /// interstitial counter and asks for the banner. Pauses the game.
    virtual void ShowAd();
    /// isGameActive = false.
    virtual void PauseGame();
    /// isGameActive = true. The base never calls it.
    virtual void ResumeGame();
    /// The win popup's close action: Next.
    virtual void Callback();
    /// The win sequence: praise, pop, cheer, next hidden, +5 coins, +5 points, the reward on the fourth
    /// completion, the interstitial 5.15 s later (not in word play), then the win popup.
    virtual void Complete();
    /// In trivia the navigation button is set back and hidden; then NewGame and the button click.
    virtual void Next();
    /// Saves the score record (with the play time since its last read), when there is one.
    virtual void Save();
    /// Shows `next`. Subclasses deal the round first.
    virtual void NewGame();
    /// Right-answer feedback (voice or effect, then the correct-answer sound). Counts nothing.
    virtual void Correct();
    /// Wrong-answer feedback. Counts nothing.
    virtual void Incorrect();
    /// The asset holder is ready: the scene fades in, the play-time clock starts, the first round.
    virtual void Enter();
    /// The scene closes: Save, Enter unsubscribed, pending delayed calls (a waiting "ShowAd") dropped.
    virtual void Exit();

    /// Runs the praise picture's routine alone (blocks uses it).
    void ToggleAppreciationImage();

    bool IsGameActive() const { return isGameActive; }
    /// Completed rounds of this visit, counted only while a reward is present.
    int RewardCounter() const { return _rewardCounter; }

  protected:
    /// The record of `member` of the run's profile manager as a score, or none (logged) without one. For
    /// subclasses' wake-up steps: score = ScoreRecord(&ProfileManager::puzzle).
    template <class R>
    static PartRef<IScore> ScoreRecord(R Norv::Tessel::Profile::ProfileManager::*member) {
        Norv::Tessel::Profile::ProfileManager* manager =
            (*Norv::Tessel::Profile::ProfileManager::instance).Get();
        if (!manager) {
            LogNoProfileManager();
            return {};
        }
        return PartRef<IScore>(&(manager->*member), engine::Ref<engine::Object>(manager));
    }
    /// Moves the Enter subscription to another holder (a subclass's own).
    void SubscribeEnter(IAsset* holder);

    /// The praise picture up, then down after 2 s, its effect on meanwhile.
    engine::Routine Appreciation();
    /// The same routine on another picture and effect (a game's own pair).
    engine::Routine Appreciation(engine::Ref<engine::Image> picture, engine::Ref<engine::GameObject> effect);

    engine::Ref<IAsset> asset;
    /// The game's record; set by the subclass when it wakes.
    PartRef<IScore> score;
    engine::Ref<Norv::Tessel::Profile::IReward> _reward;
    engine::Ref<IWin> _winPanel;
    engine::Ref<ICoin> _coin;
    /// Reset when an interstitial request completes; nothing reads it.
    Counter _interstitialCounter;
    /// Completed rounds of this visit (while a reward is present); never reset.
    int _rewardCounter = 0;
    /// Wrong answers passed to the score; nothing changes it.
    int _incorrects = 0;
    /// False from an interstitial request until a subclass resumes.
    bool isGameActive = true;

  private:
    static void LogNoProfileManager();
    /// The win popup with Callback as its close action; a failure is logged and tried once more.
    void ShowWinPopup();

    engine::EventToken enterToken_ = 0;
};

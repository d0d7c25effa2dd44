#pragma once
// The round of the pick-the-match activities (feed-the-animal and the profession activity): a picture
// (an animal or a person) and three option slots below it, one of which holds the picture's answer (its
// food or tool). The child drags or taps an option; the right one is celebrated, the win popup and an
// interstitial follow, then the next round. A wrong one returns and is named (from the fourth wrong
// answer of a slot in a round, half of the time a wrong-answer voice line instead). Neither activity
// earns coins or rewards.
//
// One piece of code serves both; what differs is the subclass's (AnimalFeedManager, ProfessionManager).
#include <string>
#include <vector>

#include "activities/match/randomize.h"
#include "engine/audio/audio.h"
#include "engine/core/core.h"
#include "engine/render/render.h"
#include "engine/time/random.h"
#include "engine/ui/ui.h"
#include "framework/helpers/canvas_helper.h"
#include "framework/helpers/counter.h"
#include "games/win.h"

class CanvasDrag;
class MatchOption;

/// The picture of a round: its answer and where the answer goes.
class MatchPicture : public engine::Component {
  public:
    /// The right option's picture.
    virtual engine::SpritePtr Answer() const = 0;
    /// Where options are dragged; null when the activity has a fixed one.
    virtual engine::Transform* DropTarget() { return nullptr; }
    /// The right answer arrived.
    virtual void OnRightAnswer() {}
};

class MatchManager : public engine::Component {
  public:
    static constexpr int GAME_INTERSTITIAL_COUNT = 2;
    static constexpr int REWARD_COUNT = 5;
    /// Above this many wrong answers of a slot in a round the voice line may replace the name.
    static constexpr int WRONG_ANSWER_COUNTER = 3;

    // Scene references.
    /// The three option slots.
    std::vector<engine::Ref<MatchOption>> optionSlots;
    /// Every option picture (answers and distractors).
    std::vector<engine::SpritePtr> totalOptions;
    /// Name clips, each named exactly like the picture it names.
    std::vector<engine::AudioClipPtr> totalAudios;
    /// The picture templates, inactive.
    std::vector<engine::Ref<engine::GameObject>> pictureTemplates;
    /// Where a round's picture is created.
    engine::Ref<engine::Transform> pictureParent;
    /// The scene's voice and sound source.
    engine::Ref<engine::AudioSource> audioSource;
    engine::Ref<CanvasHelper> helper;
    engine::Ref<Win> winManager;
    engine::Ref<engine::Button> nextButton;

    // State.
    engine::Ref<MatchPicture> currentPicture;
    /// The round's three option pictures, in slot order.
    std::vector<engine::SpritePtr> currentOptions;
    /// Raised and never read.
    Counter _interstitialCounter, rewardCounter;
    /// A round is running.
    bool gameon = false;
    bool hasHelperShown = false;
    /// The pictures still to come in this pass.
    std::vector<engine::Ref<engine::GameObject>> randomizedPictures;
    /// Draws the distractors.
    engine::SystemRandom random;
    /// A new generator for every shuffle, kept here.
    engine::SystemRandom random1;

    void Start() override;

    /// A new round; nothing while one runs.
    void NewGame();
    /// An option was judged (dropped, released or tapped).
    void OnTargetReached(MatchOption* option);
    /// After the win popup: an interstitial, then the next round.
    virtual void Winsequence();
    /// The next button: an interstitial, then the next round.
    virtual void UINavClicked();
    void ShowHelper();
    void HideHelper();
    /// Two distinct pictures other than `answer`; with fewer there, logged, what there is.
    std::vector<engine::SpritePtr> GetTwoRandomInt(const engine::SpritePtr& answer);
    /// The name clip of `sprite` (by name); null when none.
    engine::AudioClipPtr NameOf(const engine::SpritePtr& sprite) const;
    /// Where options go this round.
    engine::Transform* Target();

    /// "UINavClicked" (the next button's call).
    bool HandleMessage(std::string_view name, const engine::MessageArg& arg) override;

  protected:
    /// The analytics screen id.
    virtual std::string ScreenName() const = 0;
    /// The fixed drop target; null when the picture has one.
    virtual engine::Transform* FixedTarget() { return nullptr; }
    /// Work before a round is dealt (the old picture is gone by then).
    virtual void BeforeRound() {}
    /// Seconds after a round's start when its slots get their pictures (0: at once).
    virtual float OptionsDelay() const { return 0; }
    /// Whether the hand is scheduled at every round start.
    virtual bool HandEachRound() const { return false; }
    /// The shuffle's last index.
    virtual ShuffleEnd Shuffle() const { return ShuffleEnd::BeforeLastItem; }
    virtual void PlayCorrectAnswer(MatchOption* option) = 0;
    void PlayWrongAnswer(MatchOption* option);
    /// The 50 % draw of the wrong-answer voice line.
    virtual bool DrawVoiceLine() = 0;
    /// The chosen option's name and the wrong-answer sound.
    virtual void PlayNameAndWrongSound(MatchOption* option);
    /// Hands the slots their pictures.
    void FillOptions();
    void ToggleAll(bool on);
    /// Every slot's ResetObject; `logLine`, when given, logged for each.
    void ResetSlots(std::string_view logLine = {});

    void Interstitial(std::function<void()> then);

  private:
    void DealRound();
};

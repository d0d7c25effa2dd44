#pragma once
// The counting game of the math scene: one group of 1 to 9 identical pictures and three number buttons.
// The child may tap the pictures to count them aloud, then taps the number that matches the group. The
// right answer flies to the slot, the completion flow of Manager follows 1 s later and a new round 3 s
// after that. The right answer is taken once a round.
//
// Counting keeps its own start step, so it has no coins, reward or interstitial counter: a round earns
// nothing. It also sends the math scene's screen view.
#include <vector>

#include "activities/math/manager.h"
#include "activities/math/math_assets.h"
#include "engine/audio/audio.h"
#include "engine/ui/ui.h"

class GuideHelper;
class ItemManager;
class Question;

class SelectionCategoryManager : public Manager {
  public:
    /// Seconds from a right answer to the completion flow.
    static constexpr float COMPLETE_DELAY = 1.0f;
    /// Seconds from the completion flow to the next round.
    static constexpr float RESTART_DELAY = 3.0f;
    /// Seconds pictures and buttons take to grow in.
    static constexpr float GROW_SECONDS = 0.5f;

    // Scene references.
    std::vector<engine::Ref<Option>> options;
    /// The answer slot; carries a ZoomAnimator.
    engine::Ref<engine::Transform> answerObjectTransform;
    engine::Ref<engine::LayoutGroup> optionHorizontanGroup;
    engine::Ref<MathGame::MathAssets> mathAssets;
    engine::Ref<engine::GameObject> selectionPanel;
    engine::Ref<engine::GameObject> backButton;
    /// Speaks the numbers.
    engine::Ref<engine::AudioSource> audioSource;
    engine::Ref<engine::GameObject> hand;
    /// Container n holds n pictures.
    engine::Ref<ItemManager> itemManager;
    engine::Ref<GuideHelper> helper;

    // Round state.
    std::vector<engine::Ref<Question>> questions;
    int answer = 0;
    int incrementedCount = 0;
    int maxOptions = 3;
    /// The pool 1 to 9 of a draw.
    std::vector<int> Numbers;
    /// The three numbers on the buttons, in draw order.
    std::vector<int> DrawnNumbers;
    /// The hint hand shows in the first round of a visit only.
    bool canShowHand = true;

    /// Makes this the counting button's target.
    void Awake() override;
    /// Mutes the numbers when sounds are off; the screen view. Replaces the base's start step.
    void Start() override;

    /// The counting button: opens the panel and deals the first round.
    void EnableSelectionPanel();
    /// A picture was tapped: it shows the running count, which is spoken.
    void OnQuestionClicked(Question* question);
    /// A number button: wrong shakes; right flies to the slot and completes 1 s later.
    void OnOptionDropped(Option* option) override;
    /// The base's completion at once and the next round 3 s later.
    void OnComplete() override;
    /// Asks for an interstitial whose completion shows the banner.
    void callInterAdsOnClick();
    /// Hides the round and deals a new one.
    void RestartGame();
    int GetIncrementedCount() { return ++incrementedCount; }

    /// "EnableSelectionPanel" (the counting button's scene-bound call). The back button's call is the
    /// sums controller's, which shares this object.
    bool HandleMessage(std::string_view name, const engine::MessageArg& arg) override;

    /// The round's right answer has been taken; the next round clears it.
    bool IsRoundAnswered() const { return roundAnswered_; }

  private:
    void NewRound();
    void HideRound();
    void DrawNumbers();

    bool roundAnswered_ = false;
};

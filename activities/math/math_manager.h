#pragma once
// The sums activity of the math scene: adding, taking away and comparing.
//
// A round shows two groups of pictures (1 to 9 each; adding never more than 10 in all) and three answer
// buttons with exactly one right answer. The child taps the pictures to count them, hearing each number,
// then taps an answer. A wrong answer shakes; the right one flies to the answer slot and runs the
// completion flow of Manager, and 4 s later a new round of the same category is dealt. The right answer
// is taken once: until the next round is dealt, further answer taps do nothing.
//
// Counting by mode: adding counts every picture of both groups through to the sum; taking away makes
// pairs across the groups vanish until the smaller group is gone and counts the pictures left; comparing
// counts each group on its own.
#include <functional>
#include <string>
#include <vector>

#include "activities/math/manager.h"
#include "activities/math/math_assets.h"
#include "activities/math/math_types.h"
#include "engine/audio/audio.h"
#include "engine/time/random.h"
#include "engine/ui/ui.h"

class GuideHelper;
class ItemManager;
class MathQuestion;

class MathManager : public Manager {
  public:
    /// Seconds from a right answer to the next round.
    static constexpr float RESTART_DELAY = 4.0f;
    /// Seconds a taking-away pair takes to vanish.
    static constexpr float VANISH_SECONDS = 0.2f;
    /// Seconds pictures and buttons take to grow in.
    static constexpr float GROW_SECONDS = 0.5f;

    // Scene references.
    /// Shown while a round is open; bound to OnBackClicked.
    engine::Ref<engine::GameObject> backButton;
    /// The sums panel (adding and taking away) with its two signs, and the comparing panel.
    engine::Ref<engine::GameObject> mathPanel, plusSign, minusSign, comparePanel;
    /// Parents of the three answer buttons of each panel.
    engine::Ref<engine::GameObject> optionObject, optionObject_compare;
    /// The answer slots; answerTransform carries a ZoomAnimator.
    engine::Ref<engine::Transform> answerTransform, compare_answer_transform;
    engine::Ref<ItemManager> lhsMathsItemManager, rhsMathsItemManager, lhsCompItemManager, rhsCompItemManager;
    /// The answer rows, re-laid out at every deal.
    std::vector<engine::Ref<engine::LayoutGroup>> optionsLayouts;
    engine::Ref<MathGame::MathAssets> mathAssets;
    /// Speaks the numbers.
    engine::Ref<engine::AudioSource> audioSource;
    /// The hint hand, switched off at completion.
    engine::Ref<engine::GameObject> hand;
    engine::Ref<GuideHelper> helper;
    /// Not used.
    engine::Ref<engine::Text> operatorText;
    engine::Ref<engine::Canvas> parentCanvas;

    // Round state.
    int lhsCount = 0, rhsCount = 0;
    /// The running count while adding and taking away.
    int incrementingCount = 0;
    int answer = 0;
    /// ">", "<" or "=".
    std::string compare_answer;
    /// Draws the wrong answers.
    engine::SystemRandom random;
    int maxOptions = 3;
    /// "1" to "9": the pool of group sizes.
    std::vector<std::string> Numbers;
    /// The three answer texts, shuffled when dealt.
    std::vector<std::string> DrawnNumbers;
    std::vector<engine::Ref<MathQuestion>> lhsQuestions, rhsQuestions;
    std::vector<engine::Ref<Option>> options;
    MathOperator currentOperator = MathOperator::ADD;
    engine::Ref<engine::Transform> currentTransform;
    /// Comparing: the picture tapped last.
    engine::Ref<MathQuestion> lastQuestionClicked;
    /// Taking away: a pair is vanishing.
    bool clickedBefore = false;
    /// The hint hand shows in the first round of a visit only.
    bool canShowHand = true;
    /// The open category, dealt again by Restart.
    CategoryType teype = CategoryType::ADD;
    /// Comparing: the count of each group.
    int countLHS = 0, countRHS = 0;
    /// Comparing: the number spoken last.
    std::string currentNum;

    /// Opens a category (ADD, SUB or COMPARE) and deals its round.
    void EnableMathPanel(CategoryType categoryType);
    /// A picture was tapped. `onSuccess` is not run: the picture's badge keeps it from counting twice.
    void OnQuestionClicked(MathQuestion* question, std::function<void()> onSuccess);
    /// The answer: wrong shakes; right flies to the slot and completes the round.
    void OnOptionDropped(Option* option) override;
    /// The base's completion on the next frame, the hand off and the counts cleared at once, and the next
    /// round 4 s later.
    void OnComplete() override;
    /// Clears the round and deals a new one of the same category.
    void Restart();
    /// The scene's back button: reloads the scene.
    void OnBackClicked();

    // No callers in the app.
    int GetIncrementedCount() { return ++incrementingCount; }
    int GetIncrementedCount(QuestionType type) { return type == QuestionType::LHS ? ++countLHS : ++countRHS; }
    /// Swaps the group sizes so that the left is never the smaller.
    void CheckIfLHSGreaterThanRHS();
    void SetIncrementCount(int count) { incrementingCount = count; }

    /// "OnBackClicked", and "EnableMathPanel" with the category's number.
    bool HandleMessage(std::string_view name, const engine::MessageArg& arg) override;

    /// The round's right answer has been taken; the next round clears it.
    bool IsRoundAnswered() const { return roundAnswered_; }

  private:
    void DrawSizes();
    void DrawAddition();
    void DrawSubtraction();
    void DrawComparison();
    /// Two wrong numbers of 1 to 9, distinct and not the answer, after the answer.
    void DrawWrongAnswers();
    void BuildRound();
    void DealGroup(const std::vector<engine::Ref<MathQuestion>>& pictures, int count, QuestionType type);
    void ShowHand();
    void ShuffleDrawnNumbers();
    void CountPicture(MathQuestion* question, int count);
    void TakeAwayPair(MathQuestion* tapped, MathQuestion* partner);
    /// Comparing: the other group's pictures can be tapped again.
    void ResetAllQuestionText(QuestionType group);
    void PlayNumber(const std::string& number);
    void SetLayouts(bool on);

    bool roundAnswered_ = false;
};

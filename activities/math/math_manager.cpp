/*
 * Runs the sums game as a loop. EnableMathPanel opens the panel, draws two group sizes and the
 * answer texts, and has BuildRound put them on pictures and buttons. Picture taps enter at
 * OnQuestionClicked, which counts or removes pictures without touching the stored answer. Answer
 * taps enter at OnOptionDropped, which on a match calls OnComplete; that schedules Restart, which
 * clears the round and calls EnableMathPanel with the stored category. The sizes and texts travel
 * in members, so drawing has to precede building.
 */
#include "activities/math/math_manager.h"

#include <algorithm>
#include <cstdlib>
#include <string>
#include <utility>
#include <variant>

#include "activities/math/guide_helper.h"
#include "activities/math/item_manager.h"
#include "activities/math/math_question.h"
#include "activities/math/option.h"
#include "activities/math/zoom_animator.h"
#include "engine/core/text.h"
#include "engine/debug/debug.h"
#include "engine/scene/scene.h"
#include "engine/time/random.h"
#include "engine/tween/tween.h"
#include "framework/audio/user_settings.h"
#include "framework/helpers/message_table.h"
#include "framework/singletons/instance.h"
#include "framework/startup/game_scene_changer.h"

namespace {

GameSceneChanger* Changer() {
    return InstanceOf<GameSceneChanger>();
}

void Show(const engine::Ref<engine::GameObject>& go, bool on = true) {
    if (engine::GameObject* g = go.Get()) g->SetActive(on);
}

// Turns raw pointers, good only for the current call, into references that can be kept for the
// length of a round.
template <class T>
std::vector<engine::Ref<T>> Refs(const std::vector<T*>& items) {
    return {items.begin(), items.end()};
}

}  // namespace

// [SECTION] Opening a category ------------------------------------------------------------------------------

void MathManager::EnableMathPanel(CategoryType categoryType) {
    // Refused before any state changes, so a round already open is left as it was.
    if (categoryType == CategoryType::SELECT) {
        engine::Debug::LogError("Error::MathManager::EnableMathPanel:: counting has its own controller");
        return;
    }
    // Marks the round as open for the back key and for OnOptionDropped, which ignores answers
    // while this is false.
    isGameActive = true;
    // Reopens answering; Restart reaches this line through its last call.
    roundAnswered_ = false;
    teype = categoryType;
    Show(backButton);
    if (GameSceneChanger* changer = Changer()) changer->SetNone();
    // The cast relies on both enums giving the same number to the same mode.
    currentOperator = static_cast<MathOperator>(categoryType);
    switch (categoryType) {
        case CategoryType::COMPARE:
            DrawComparison();
            Show(comparePanel);
            break;
        case CategoryType::SUB:
            DrawSubtraction();
            // The swap comes after the answer is drawn but before BuildRound reads the sizes: 3
            // and 8 give the answer 5, then become 8 on the left and 3 on the right.
            CheckIfLHSGreaterThanRHS();
            Show(plusSign, false);
            Show(minusSign);
            Show(mathPanel);
            break;
        default:
            DrawAddition();
            Show(mathPanel);
            Show(minusSign, false);
            Show(plusSign);
            break;
    }
    // Chosen before BuildRound, which hands this slot to every button it deals.
    currentTransform = currentOperator == MathOperator::COM ? compare_answer_transform : answerTransform;
    BuildRound();
    // Comes after BuildRound because ShowHand picks from the picture lists filled there. The flag
    // drops even if no picture was found to point at.
    if (canShowHand) {
        ShowHand();
        canShowHand = false;
    }
}

void MathManager::CheckIfLHSGreaterThanRHS() {
    if (lhsCount < rhsCount) std::swap(lhsCount, rhsCount);
}

// [SECTION] Drawing a round ---------------------------------------------------------------------------------

void MathManager::DrawSizes() {
    // The range's upper end is exclusive, so indexes 0 to 8 pick "1" to "9". The two draws are
    // independent, and equal sizes can occur.
    Numbers = {"1", "2", "3", "4", "5", "6", "7", "8", "9"};
    const int n = static_cast<int>(Numbers.size());
    lhsCount = std::stoi(Numbers[static_cast<size_t>(engine::Random::Range(0, n))]);
    rhsCount = std::stoi(Numbers[static_cast<size_t>(engine::Random::Range(0, n))]);
}

// Both sizes are redrawn together until the sum fits: 7 and 6 make 13 and are thrown away, 4 and 5
// make 9 and stay.
void MathManager::DrawAddition() {
    DrawSizes();
    while (lhsCount == 0 || rhsCount == 0 || lhsCount + rhsCount > 10) DrawSizes();
    answer = lhsCount + rhsCount;
    DrawWrongAnswers();
}

void MathManager::DrawSubtraction() {
    DrawSizes();
    // The absolute difference does not depend on which size came first, so the later swap leaves
    // it valid. Equal sizes give 0.
    answer = std::abs(lhsCount - rhsCount);
    DrawWrongAnswers();
}

void MathManager::DrawComparison() {
    DrawSizes();
    // The sign reads from left to right: 7 against 4 gives ">", and 5 against 5 gives "=".
    compare_answer = lhsCount > rhsCount ? ">" : lhsCount < rhsCount ? "<" : "=";
    DrawnNumbers = {">", "<", "="};
}

void MathManager::DrawWrongAnswers() {
    int first = 0, second = 0;
    // Both numbers are redrawn on any clash. With the answer 4, the pair 4 and 7 fails, 6 and 6
    // fails, and 2 and 9 passes.
    do {
        first = random.Next(1, 10);
        second = random.Next(1, 10);
    } while (first == second || first == answer || second == answer);
    // The right answer goes in first, so it would sit on the first button every time without the
    // shuffle in BuildRound.
    DrawnNumbers = {engine::ToString(answer), engine::ToString(first), engine::ToString(second)};
}

void MathManager::ShuffleDrawnNumbers() {
    const int n = static_cast<int>(DrawnNumbers.size());
    for (int i = 0; i < n; ++i) {
        // Each position swaps with itself or a later one, never an earlier one, which gives every
        // order the same chance when the draws are even.
        const int j = engine::Random::Range(i, n);
        std::swap(DrawnNumbers[static_cast<size_t>(i)], DrawnNumbers[static_cast<size_t>(j)]);
    }
}

// [SECTION] Building the round ------------------------------------------------------------------------------

void MathManager::BuildRound() {
    const bool compare = currentOperator == MathOperator::COM;
    ItemManager* left = (compare ? lhsCompItemManager : lhsMathsItemManager).Get();
    ItemManager* right = (compare ? rhsCompItemManager : rhsMathsItemManager).Get();
    engine::GameObject* optionParent = (compare ? optionObject_compare : optionObject).Get();
    // Only logged: the round is still built from whatever is there, with empty lists for the
    // missing parts.
    if (!left || !right || !optionParent) {
        engine::Debug::LogError(
            "Error::MathManager::BuildRound:: the panel is missing its groups or answers");
    }
    lhsQuestions = left ? Refs(left->GetItems(lhsCount)) : std::vector<engine::Ref<MathQuestion>>{};
    rhsQuestions = right ? Refs(right->GetItems(rhsCount)) : std::vector<engine::Ref<MathQuestion>>{};
    options = optionParent ? Refs(optionParent->GetComponentsInChildren<Option>(true))
                           : std::vector<engine::Ref<Option>>{};

    // Has to run before the loop below copies the texts onto the buttons by index.
    ShuffleDrawnNumbers();
    DealGroup(lhsQuestions, lhsCount, QuestionType::LHS);
    DealGroup(rhsQuestions, rhsCount, QuestionType::RHS);

    // The smallest of the three bounds keeps both index lookups in range; a negative maxOptions
    // counts as 0. Buttons past this number are left untouched.
    const size_t shown =
        std::min({static_cast<size_t>(std::max(maxOptions, 0)), options.size(), DrawnNumbers.size()});
    for (size_t i = 0; i < shown; ++i) {
        Option* option = options[i].Get();
        if (!option) continue;
        option->SetText(DrawnNumbers[i]);
        option->sourceTransform = currentTransform;
        option->manager = this;
        option->gameObject()->SetActive(true);
        engine::Tweens::Scale(option->transform(), 1.0f, GROW_SECONDS);
        // The row places the buttons' holders; a button that flew to the slot comes home here.
        if (auto* rect = dynamic_cast<engine::RectTransform*>(option->transform()))
            rect->SetAnchoredPosition3D({0, 0, 0});
    }
    // The rows are off while the buttons are reset and come back on 0.1 s later, which makes them
    // lay out again.
    SetLayouts(false);
    Invoke("EnableLayouts", 0.1f, [this] { SetLayouts(true); });
}

void MathManager::DealGroup(const std::vector<engine::Ref<MathQuestion>>& pictures, int count,
                            QuestionType type) {
    // One draw per group, so all pictures of a group look alike. Without an asset holder the
    // sprite is null and the pictures are still dealt.
    engine::SpritePtr sprite = mathAssets ? mathAssets->GetRandomAsset() : nullptr;
    // The clamp comes before the cast, since a negative count would turn into a huge unsigned
    // number.
    const size_t n = std::min(pictures.size(), static_cast<size_t>(std::max(count, 0)));
    for (size_t i = 0; i < n; ++i) {
        MathQuestion* q = pictures[i].Get();
        if (!q) continue;
        q->SetReferences();
        q->SetQuestionSprite(sprite);
        q->SetManager(this);
        q->SetQuestionType(type);
        q->gameObject()->SetActive(true);
        engine::Tweens::Scale(q->transform(), 1.0f, GROW_SECONDS);
    }
}

void MathManager::SetLayouts(bool on) {
    for (const auto& layout : optionsLayouts)
        if (engine::LayoutGroup* l = layout.Get()) l->SetEnabled(on);
}

void MathManager::ShowHand() {
    // The upper bound is exclusive: 0 takes the left group, 1 the right.
    const int group = engine::Random::Range(0, 2);
    const auto& pictures = group == 0 ? lhsQuestions : rhsQuestions;
    // The empty check also protects the random index below, which needs at least one picture.
    if (pictures.empty() || !helper) return;
    MathQuestion* q =
        pictures[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(pictures.size())))].Get();
    if (q) helper->ShowHelperHand(q->transform());
}

// [SECTION] Counting ----------------------------------------------------------------------------------------

void MathManager::OnQuestionClicked(MathQuestion* question, std::function<void()> /*onSuccess*/) {
    // After the hint hand is hidden, the mode decides what a tap means. In SUB, 5 take away 2
    // needs two taps that each remove a pair; the next three taps find no partner and count 1, 2,
    // 3, which is the answer.
    if (!question) return;
    if (helper) helper->HideHelperHand();
    switch (currentOperator) {
        case MathOperator::ADD:
            CountPicture(question, ++incrementingCount);
            break;
        case MathOperator::SUB: {
            const bool left =
                std::find(lhsQuestions.begin(), lhsQuestions.end(), question) != lhsQuestions.end();
            // The partner comes from the group that was not tapped, so a tap on either side
            // removes one picture from each.
            const auto& other = left ? rhsQuestions : lhsQuestions;
            MathQuestion* partner = nullptr;
            for (const auto& q : other) {
                // Vanished pictures are inactive and are passed over. When none is active, the
                // other group is used up and taps start counting.
                if (q && q->gameObject()->activeSelf()) {
                    partner = q.Get();
                    break;
                }
            }
            // Taps while a pair vanishes are ignored.
            if (clickedBefore) break;
            if (partner) {
                TakeAwayPair(question, partner);
            } else {
                CountPicture(question, ++incrementingCount);
            }
            break;
        }
        case MathOperator::COM: {
            const QuestionType group = question->GetQuestionType();
            // Moving to the other group frees the pictures of the group just left; further taps
            // within one group do not.
            if (MathQuestion* last = lastQuestionClicked.Get(); last && last->GetQuestionType() != group)
                ResetAllQuestionText(last->GetQuestionType());
            // A reference, so the increment below changes the member that belongs to the tapped
            // group.
            int& count = group == QuestionType::LHS ? countLHS : countRHS;
            ++count;
            currentNum = engine::ToString(count);
            question->SetText(currentNum);
            lastQuestionClicked = question;
            PlayNumber(currentNum);
            break;
        }
    }
}

void MathManager::CountPicture(MathQuestion* question, int count) {
    const std::string number = engine::ToString(count);
    question->SetText(number);
    PlayNumber(number);
}

// The flag set here makes further taps do nothing until the tapped picture's tween ends. Both
// tweens last equally long, so the partner is leaving in the same moment.
void MathManager::TakeAwayPair(MathQuestion* tapped, MathQuestion* partner) {
    clickedBefore = true;
    // The callbacks hold references, not raw pointers, because the objects may be destroyed before
    // the tweens finish.
    engine::Ref<engine::GameObject> partnerGo(partner->gameObject());
    engine::Tweens::Scale(partner->transform(), 0.0f, VANISH_SECONDS)->OnComplete([partnerGo] {
        if (engine::GameObject* g = partnerGo.Get()) g->SetActive(false);
    });
    engine::Ref<engine::GameObject> tappedGo(tapped->gameObject());
    engine::Ref<MathManager> self(this);
    engine::Tweens::Scale(tapped->transform(), 0.0f, VANISH_SECONDS)->OnComplete([self, tappedGo] {
        if (MathManager* m = self.Get()) m->clickedBefore = false;
        if (engine::GameObject* g = tappedGo.Get()) g->SetActive(false);
    });
}

void MathManager::ResetAllQuestionText(QuestionType group) {
    for (const auto& q : group == QuestionType::LHS ? lhsQuestions : rhsQuestions)
        if (q && q->gameObject()->activeSelf()) q->ToggleClickable(true);
}

void MathManager::PlayNumber(const std::string& number) {
    // Clips are named after the number they speak, so the text shown on the picture is also the
    // lookup key.
    engine::AudioClipPtr clip = mathAssets ? mathAssets->GetAudioClip(number) : nullptr;
    engine::AudioSource* source = audioSource.Get();
    if (!source) return;
    source->clip = clip;
    // The sound switch silences the numbers as it does every other voice.
    if (clip && UserSettings::SoundsOn()) source->Play();
}

// [SECTION] Answering and the next round --------------------------------------------------------------------

void MathManager::OnOptionDropped(Option* option) {
    if (!option) return;
    // One completion per round: the answer waits in its slot until the next round is dealt.
    if (roundAnswered_ || !isGameActive) return;
    // Signs and numbers are both compared as text, so one check serves all modes: the answer 7
    // matches a button reading "7".
    const std::string right =
        currentOperator == MathOperator::COM ? compare_answer : engine::ToString(answer);
    if (option->GetCurrentAnswer() != right) {
        option->OnWrongAnswer();
        return;
    }
    // Set before the completion starts, so a second tap on the right button cannot run it again
    // during the wait for the next round.
    roundAnswered_ = true;
    option->OnRightAnswer();
    if (engine::Transform* slot =
            (currentOperator == MathOperator::COM ? compare_answer_transform : answerTransform).Get()) {
        engine::Tweens::Move(option->transform(), slot->position(), Option::FLY_SECONDS)
            ->SetEase(engine::Ease::OutFlash);
    }
    if (engine::Transform* slot = answerTransform.Get()) {
        if (ZoomAnimator* zoom = slot->GetComponent<ZoomAnimator>()) zoom->StopAnimating();
    }
    OnComplete();
}

void MathManager::OnComplete() {
    // The qualified name calls the base version directly; a plain OnComplete would come back to
    // this override and schedule itself again.
    Invoke("Complete", 0.0f, [this] { Manager::OnComplete(); });
    Show(hand, false);
    // Cleared at once, though pictures can still be tapped until Restart, which is why Restart
    // clears the counts too.
    incrementingCount = 0;
    countLHS = 0;
    countRHS = 0;
    // The delay runs from the right answer and does not wait for the win popup to close.
    Invoke("Restart", RESTART_DELAY, [this] { Restart(); });
}

void MathManager::Restart() {
    for (const auto* group : {&lhsQuestions, &rhsQuestions}) {
        for (const auto& ref : *group) {
            MathQuestion* q = ref.Get();
            if (!q) continue;
            // A pair still vanishing would hide a picture of the next round, which may be this one.
            engine::Tweens::Kill(q->transform());
            // Done for every picture of both groups, including those already taken away, since the
            // next deal may use the same container again.
            q->ResetValues();
            q->gameObject()->SetActive(false);
            engine::Tweens::Scale(q->transform(), 0.0f, 0.0f);
            q->transform()->SetLocalScale({1, 1, 1});
        }
    }
    for (const auto& ref : options)
        if (Option* o = ref.Get()) engine::Tweens::Scale(o->transform(), 0.0f, 0.0f);
    answer = 0;
    lhsCount = 0;
    rhsCount = 0;
    compare_answer.clear();
    // The next round counts from the start, however this one ended.
    incrementingCount = 0;
    countLHS = 0;
    countRHS = 0;
    // A killed vanishing tween may not reach the callback that clears this flag, and a flag left
    // set would block every tap of the next subtraction.
    clickedBefore = false;
    lastQuestionClicked = nullptr;
    // The next sizes may select other containers, and dealing only shows them, so the old ones are
    // hidden first.
    for (const auto& m : {lhsMathsItemManager, rhsMathsItemManager, lhsCompItemManager, rhsCompItemManager})
        if (ItemManager* items = m.Get()) items->ResetPanels();
    // Comes last because it deals into the state cleared above. It also resets the answered flag,
    // which until then keeps answer taps out.
    EnableMathPanel(teype);
}

// Hides the base method of the same name, which is not virtual: the scene's button arrives here,
// while the back key goes through OnEscape to the base version with its close sound and coin
// display.
void MathManager::OnBackClicked() {
    if (GameSceneChanger* changer = Changer()) {
        changer->ReloadScene();
    } else {
        engine::Debug::LogError(
            "Error::MathManager::OnBackClicked:: no GameSceneChanger; reloading without a fade");
        engine::SceneManager::LoadScene(engine::SceneManager::GetActiveScene().name);
    }
}

bool MathManager::HandleMessage(std::string_view name, const engine::MessageArg& arg) {
    // The name is bound to this class's OnBackClicked, not the base's.
    static const MessageTable<MathManager> table{
        {"OnBackClicked", &MathManager::OnBackClicked},
        {"EnableMathPanel", &MathManager::EnableMathPanel, CategoryType::COMPARE},
    };
    return table.Dispatch(*this, name, arg);
}

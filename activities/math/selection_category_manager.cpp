/*
 * Runs counting rounds: draws the numbers, shows as many pictures as the answer, labels the
 * buttons and judges the tapped one. EnableSelectionPanel deals the first round; after a right
 * answer, delayed calls lead through OnComplete to RestartGame, which deals the next. The answer,
 * the running count and the answered flag are shared by these steps and start afresh in NewRound.
 */
#include "activities/math/selection_category_manager.h"

#include <string>

#include "activities/math/guide_helper.h"
#include "activities/math/item_manager.h"
#include "activities/math/math_hooks.h"
#include "activities/math/option.h"
#include "activities/math/question.h"
#include "activities/math/zoom_animator.h"
#include "engine/core/text.h"
#include "engine/debug/debug.h"
#include "engine/time/random.h"
#include "engine/tween/tween.h"
#include "framework/audio/audio_controller.h"
#include "framework/audio/other_audio_sources.h"
#include "framework/audio/user_settings.h"
#include "framework/helpers/message_table.h"
#include "framework/singletons/instance.h"
#include "framework/startup/game_scene_changer.h"
#include "services/ads/norv_ads_handler.h"
#include "services/analytics/analytics_script.h"

using Assets::NorvAds::NorvAdsHandler;

namespace {

void HideNavigation() {
    if (GameSceneChanger* changer = InstanceOf<GameSceneChanger>()) changer->SetNone();
}

}  // namespace

void SelectionCategoryManager::Awake() {
    Manager::Awake();
    MathHooks::EnableSelectionPanel.Set([this] { EnableSelectionPanel(); }, engine::Ref<Object>(this));
}

void SelectionCategoryManager::Start() {
    if (engine::AudioSource* source = audioSource.Get()) source->mute = !UserSettings::SoundsOn();
    norv::analytics::AnalyticsScript::OnResume("screen_view", "selected", "math");
}

void SelectionCategoryManager::EnableSelectionPanel() {
    // Button taps are ignored until this is set, so it comes before the round is dealt.
    isGameActive = true;
    norv::analytics::AnalyticsScript::LogEvent("math", "selected", "counting");
    if (OtherAudioSources* fx = InstanceOf<OtherAudioSources>()) fx->PlayButtonClick();
    if (engine::GameObject* panel = selectionPanel.Get()) panel->SetActive(true);
    NorvAdsHandler::TryHideBanner();
    HideNavigation();
    NewRound();
    // Comes after NewRound, which fills the questions the hand picks from. With no pictures or no
    // helper, canShowHand stays true and a later opening can still show the hand.
    if (canShowHand && !questions.empty() && helper) {
        const int i = engine::Random::Range(0, static_cast<int>(questions.size()));
        if (Question* q = questions[static_cast<size_t>(i)].Get()) helper->ShowHelperHand(q->transform());
        canShowHand = false;
    }
}

// [SECTION] A round -----------------------------------------------------------------------------------------

void SelectionCategoryManager::DrawNumbers() {
    // Drawing without putting back keeps the numbers distinct: index 4 first takes 5, leaving 1,
    // 2, 3, 4, 6, 7, 8, 9, so index 4 again takes 6. maxOptions has to be at least 1, because the
    // answer is then picked from the drawn numbers.
    Numbers = {1, 2, 3, 4, 5, 6, 7, 8, 9};
    DrawnNumbers.clear();
    engine::SystemRandom draw;
    for (int i = 0; i < maxOptions && !Numbers.empty(); ++i) {
        const int at = draw.Next(0, static_cast<int>(Numbers.size()));
        DrawnNumbers.push_back(Numbers[static_cast<size_t>(at)]);
        Numbers.erase(Numbers.begin() + at);
    }
    // Picked among the drawn numbers, so the right answer is one of the labels dealt out to the
    // buttons.
    answer =
        DrawnNumbers[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(DrawnNumbers.size())))];
}

// The order matters: DrawNumbers sets the answer, which selects the group of pictures, and the old
// pictures must already be hidden, since their references are dropped here.
void SelectionCategoryManager::NewRound() {
    answer = 0;
    incrementedCount = 0;
    roundAnswered_ = false;
    if (engine::GameObject* back = backButton.Get()) back->SetActive(true);
    HideNavigation();
    DrawNumbers();

    // One sprite is fetched for the whole round, so the pictures in the group look alike. Without
    // assets it is null.
    engine::SpritePtr sprite = mathAssets ? mathAssets->GetRandomAsset() : nullptr;
    questions.clear();
    if (ItemManager* items = itemManager.Get()) {
        // An answer of 4 asks for the pictures of container 4, so the size of the group is itself
        // the right answer.
        for (Question* q : items->ItemsOf<Question>(answer)) questions.emplace_back(q);
    } else {
        engine::Debug::LogError("Error::SelectionCategoryManager::NewRound:: no picture containers");
    }
    for (const auto& ref : questions) {
        Question* q = ref.Get();
        if (!q) continue;
        q->gameObject()->SetActive(true);
        engine::Tweens::Scale(q->transform(), 1.0f, GROW_SECONDS);
        q->SetManager(this);
        q->SetQuestionSprite(sprite);
    }

    // The smaller size bounds the loop, so neither list is read past its end.
    const size_t shown = std::min(options.size(), DrawnNumbers.size());
    for (size_t i = 0; i < shown; ++i) {
        Option* option = options[i].Get();
        if (!option) continue;
        option->gameObject()->SetActive(true);
        engine::Tweens::Scale(option->transform(), 1.0f, GROW_SECONDS);
        option->SetText(engine::ToString(DrawnNumbers[i]));
        option->sourceTransform = answerObjectTransform;
        // The row places the buttons' holders; a button that flew to the slot comes home here.
        if (auto* rect = dynamic_cast<engine::RectTransform*>(option->transform()))
            rect->SetAnchoredPosition3D({0, 0, 0});
        option->SetManager(this);
    }
    if (engine::LayoutGroup* row = optionHorizontanGroup.Get()) {
        // The row goes off now and on again 0.1 s later; the delayed call holds a Ref because the
        // row may be gone by then.
        row->SetEnabled(false);
        engine::Ref<engine::LayoutGroup> layout(row);
        Invoke("EnableLayout", 0.1f, [layout] {
            if (engine::LayoutGroup* l = layout.Get()) l->SetEnabled(true);
        });
    }
}

void SelectionCategoryManager::HideRound() {
    for (const auto& ref : options) {
        if (Option* o = ref.Get()) {
            o->gameObject()->SetActive(false);
            engine::Tweens::Scale(o->transform(), 1.0f, GROW_SECONDS);
        }
    }
    for (const auto& ref : questions) {
        if (Question* q = ref.Get()) {
            // Hiding comes with a reset in Question::OnDisable, which clears the flag, the badge
            // and the number for the picture's next use.
            q->gameObject()->SetActive(false);
            // Shrunk to 0 in no time, so that NewRound's tween to 1 has something to grow from.
            engine::Tweens::Scale(q->transform(), 0.0f, 0.0f);
        }
    }
}

// HideRound works on the questions of the old round and NewRound replaces that list, so swapping
// the two would hide the new pictures and leave the old ones showing.
void SelectionCategoryManager::RestartGame() {
    HideRound();
    NewRound();
}

// [SECTION] Counting and answering --------------------------------------------------------------------------

void SelectionCategoryManager::OnQuestionClicked(Question* question) {
    if (!question) return;
    if (helper) helper->HideHelperHand();
    // Raised before use: the count starts at 0, so the first tap shows and speaks "1". The same
    // string is the key for the clip.
    const std::string number = engine::ToString(++incrementedCount);
    question->SetText(number);
    engine::AudioClipPtr clip = mathAssets ? mathAssets->GetAudioClip(number) : nullptr;
    if (engine::AudioSource* source = audioSource.Get()) {
        // A number without a clip still replaces the previous one, so an old number isn't spoken
        // in its place.
        source->clip = clip;
        if (clip) source->Play();
    }
}

void SelectionCategoryManager::OnOptionDropped(Option* option) {
    // One completion per round: the answer waits in its slot until the next round is dealt.
    if (!option || roundAnswered_ || !isGameActive) return;
    // Compared as text: with an answer of 7 only a button showing exactly "7" passes. A wrong tap
    // leaves the round open for another try.
    if (option->GetCurrentAnswer() != engine::ToString(answer)) {
        option->OnWrongAnswer();
        return;
    }
    // Set at once rather than in OnComplete, so a second tap during the 1 s delay can't schedule
    // another completion.
    roundAnswered_ = true;
    option->OnRightAnswer();
    CommonAudios::PlayCorrectAudio();
    if (engine::GameObject* h = hand.Get()) h->SetActive(false);
    if (engine::Transform* slot = answerObjectTransform.Get()) {
        if (ZoomAnimator* zoom = slot->GetComponent<ZoomAnimator>()) zoom->StopAnimating();
    }
    Invoke("Complete", COMPLETE_DELAY, [this] { OnComplete(); });
}

void SelectionCategoryManager::OnComplete() {
    Manager::OnComplete();
    // Counted from the right tap, completion comes at 1 s and the new round at 4 s.
    Invoke("Restart", RESTART_DELAY, [this] { RestartGame(); });
}

void SelectionCategoryManager::callInterAdsOnClick() {
    NorvAdsHandler::TryShowInterstitial([] { NorvAdsHandler::TryShowBanner(); });
}

bool SelectionCategoryManager::HandleMessage(std::string_view name, const engine::MessageArg& arg) {
    static const MessageTable<SelectionCategoryManager> table{
        {"EnableSelectionPanel", &SelectionCategoryManager::EnableSelectionPanel},
    };
    return table.Dispatch(*this, name, arg);
}

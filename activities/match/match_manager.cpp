/*
 * Deals and judges the rounds of the matching activities. NewGame lets DealRound clone the next
 * picture, draw the distractors, shuffle them with the answer and hand the sprites to the slots.
 * From then on the slots call OnTargetReached, where a sprite comparison sends control to the
 * subclass's right-answer handling or to PlayWrongAnswer. The gameon flag ties this together:
 * dealing refuses to start while it is set and judging refuses to run while it is clear, so both
 * ways to the next round clear it before asking for the interstitial.
 */
#include "activities/match/match_manager.h"

#include <algorithm>
#include <exception>

#include "activities/match/canvas_drag.h"
#include "activities/match/match_option.h"
#include "engine/debug/debug.h"
#include "framework/audio/other_audio_sources.h"
#include "framework/audio/talker.h"
#include "framework/audio/user_settings.h"
#include "framework/helpers/message_table.h"
#include "framework/singletons/instance.h"
#include "framework/startup/game_scene_changer.h"
#include "games/win.h"
#include "services/ads/norv_ads_handler.h"
#include "services/analytics/analytics_script.h"

using Assets::NorvAds::NorvAdsHandler;

void MatchManager::Start() {
    currentOptions.assign(3, nullptr);
    NewGame();
    _interstitialCounter = Counter(GAME_INTERSTITIAL_COUNT);
    rewardCounter = Counter(REWARD_COUNT);
    if (GameSceneChanger* changer = InstanceOf<GameSceneChanger>()) changer->SetHome();
    NorvAdsHandler::TryShowBanner();
    norv::analytics::AnalyticsScript::OnResume("screen_view", "selected", ScreenName());
}

// [SECTION] A round ---------------------------------------------------------------------------------------

void MatchManager::NewGame() {
    if (gameon) return;
    try {
        DealRound();
    } catch (const std::exception& e) {
        engine::Debug::LogError(std::string("Error::MatchManager::NewGame:: ") + e.what());
        // Clearing the flag keeps a half-dealt round from being judged and lets the next call to
        // NewGame deal again.
        gameon = false;
    }
}

void MatchManager::DealRound() {
    if (MatchPicture* old = currentPicture.Get()) engine::Destroy(old->gameObject());
    // Cleared at once, so that BeforeRound and any early return below find no picture instead of
    // the destroyed one.
    currentPicture = nullptr;
    BeforeRound();
    // The hand looks for the slot that shows the answer, so the slots must be filled before the
    // 1.3 s are over; a subclass that delays the options has to stay below that.
    if (HandEachRound()) Invoke("ShowHelper", 1.3f, [this] { ShowHelper(); });

    // The templates are refilled only when the pass is used up, so each entry is shown once per
    // pass. With four templates, rounds 1 to 4 show each of them and round 5 shuffles anew; the
    // picture of round 4 may then come up again straight away.
    if (randomizedPictures.empty()) {
        randomizedPictures = pictureTemplates;
        random1 = engine::SystemRandom();
        Randomize(randomizedPictures, random1, Shuffle());
    }
    if (randomizedPictures.empty() || !randomizedPictures.front()) {
        engine::Debug::LogError("Error::MatchManager::NewGame:: no pictures to show");
        return;
    }
    engine::GameObject* copy = engine::Instantiate(randomizedPictures.front().Get(), pictureParent.Get());
    // Taken off the list before the component check, so a template without a MatchPicture is used
    // up and the next attempt moves on to another one.
    randomizedPictures.erase(randomizedPictures.begin());
    copy->SetActive(true);
    MatchPicture* picture = copy->GetComponent<MatchPicture>();
    currentPicture = picture;
    if (!picture) {
        engine::Debug::LogError("Error::MatchManager::NewGame:: the picture has no answer");
        return;
    }

    const engine::SpritePtr answer = picture->Answer();
    const std::vector<engine::SpritePtr> others = GetTwoRandomInt(answer);
    currentOptions = {answer};
    currentOptions.insert(currentOptions.end(), others.begin(), others.end());
    // The answer sits at index 0 until this shuffle. For {A, B, C} and the default end, i = 0
    // swaps with one of 0 to 2 and i = 1 with one of 1 to 2, which gives A the same chance at each
    // slot.
    random1 = engine::SystemRandom();
    Randomize(currentOptions, random1, Shuffle());
    if (OptionsDelay() > 0)
        Invoke("FillOptions", OptionsDelay(), [this] { FillOptions(); });
    else
        FillOptions();

    // Looked up again each round, because the target may belong to the picture just created while
    // the previous one was destroyed with its picture.
    engine::Transform* target = Target();
    for (const auto& ref : optionSlots)
        if (MatchOption* o = ref.Get(); o && o->draggableObject) o->draggableObject->targetTransform = target;
    ToggleAll(true);
    if (engine::Button* next = nextButton.Get()) next->interactable = true;
    // Set last: the early returns above leave it false, so drops on an incomplete round are
    // ignored.
    gameon = true;
}

void MatchManager::FillOptions() {
    for (size_t i = 0; i < optionSlots.size(); ++i) {
        MatchOption* o = optionSlots[i].Get();
        if (!o) continue;
        // A slot can reach the manager only through this reference, so events before the first
        // fill go nowhere.
        o->manager = this;
        // With too few distractors, say two options for three slots, the third slot gets a null
        // sprite, which counts as a wrong answer if chosen.
        o->SetInnerImage(i < currentOptions.size() ? currentOptions[i] : nullptr);
    }
}

void MatchManager::ToggleAll(bool on) {
    for (const auto& ref : optionSlots)
        if (MatchOption* o = ref.Get()) o->ToggleInteraction(on);
}

void MatchManager::ResetSlots(std::string_view logLine) {
    for (const auto& ref : optionSlots) {
        MatchOption* o = ref.Get();
        if (!o) continue;
        o->ResetObject();
        if (!logLine.empty()) engine::Debug::Log(std::string(logLine));
    }
}

engine::Transform* MatchManager::Target() {
    if (engine::Transform* fixed = FixedTarget()) return fixed;
    MatchPicture* picture = currentPicture.Get();
    return picture ? picture->DropTarget() : nullptr;
}

std::vector<engine::SpritePtr> MatchManager::GetTwoRandomInt(const engine::SpritePtr& answer) {
    std::vector<engine::SpritePtr> others;
    for (const engine::SpritePtr& s : totalOptions)
        if (s && s != answer && std::find(others.begin(), others.end(), s) == others.end())
            others.push_back(s);
    if (others.size() < 2) {
        // Drawing until two distinct ones turn up would never end.
        engine::Debug::LogError("Error::MatchManager::GetTwoRandomInt:: fewer than two other pictures");
        return others;
    }
    const int count = static_cast<int>(totalOptions.size());
    // Draws both indices anew until the pair fits; the check above guarantees that a fitting pair
    // exists. With five distinct options and the answer at 2, (2, 4) and (1, 1) are rejected and
    // (0, 3) is taken.
    for (;;) {
        engine::SpritePtr a = totalOptions[static_cast<size_t>(random.Next(0, count))];
        engine::SpritePtr b = totalOptions[static_cast<size_t>(random.Next(0, count))];
        if (a && b && a != answer && b != answer && a != b) return {a, b};
    }
}

engine::AudioClipPtr MatchManager::NameOf(const engine::SpritePtr& sprite) const {
    if (!sprite) return nullptr;
    for (const engine::AudioClipPtr& clip : totalAudios)
        if (clip && clip->name() == sprite->name) return clip;
    return nullptr;
}

// [SECTION] The hand --------------------------------------------------------------------------------------

void MatchManager::ShowHelper() {
    CanvasHelper* hand = helper.Get();
    if (!hand) return;
    // Once HideHelper has run, a call that was scheduled earlier only hides the hand again instead
    // of bringing it back.
    if (hasHelperShown) {
        hand->gameObject()->SetActive(false);
        return;
    }
    MatchPicture* picture = currentPicture.Get();
    engine::Transform* from = nullptr;
    for (const auto& ref : optionSlots) {
        MatchOption* o = ref.Get();
        // Compares with what the slot holds now; an unfilled slot cannot match, and without any
        // match the hand gets a null start.
        if (o && picture && o->currentSprite && o->currentSprite == picture->Answer()) from = o->transform();
    }
    hand->gameObject()->SetActive(true);
    hand->currentTransform = from;
    hand->targetTransform = Target();
    hand->ShowHelper(true);
}

void MatchManager::HideHelper() {
    if (CanvasHelper* hand = helper.Get()) hand->gameObject()->SetActive(false);
    hasHelperShown = true;
}

// [SECTION] Judging ---------------------------------------------------------------------------------------

void MatchManager::OnTargetReached(MatchOption* option) {
    MatchPicture* picture = currentPicture.Get();
    if (!option || !picture || !gameon) return;
    if (option->currentSprite && option->currentSprite == picture->Answer())
        PlayCorrectAnswer(option);
    else
        PlayWrongAnswer(option);
}

void MatchManager::PlayWrongAnswer(MatchOption* option) {
    option->OnWrongAnswer();
    ++option->wrongAnswerCount;
    // The draw is made only after the count is reached, so earlier wrong answers go straight to
    // the name and the sound.
    if (option->IsWrongCountReach() && DrawVoiceLine()) {
        if (Talker* talker = InstanceOf<Talker>()) talker->PlayOnWrongAnswer();
        return;
    }
    PlayNameAndWrongSound(option);
}

void MatchManager::PlayNameAndWrongSound(MatchOption* option) {
    engine::AudioSource* source = audioSource.Get();
    if (engine::AudioClipPtr clip = NameOf(option->currentSprite);
        clip && source && UserSettings::SoundsOn()) {
        source->clip = clip;
        source->Play();
    }
    if (OtherAudioSources* fx = InstanceOf<OtherAudioSources>()) fx->PlayWrongAnswerSound();
}

// [SECTION] After a round ---------------------------------------------------------------------------------

void MatchManager::Interstitial(std::function<void()> then) {
    // The callbacks passed in capture a raw this and may run after the scene is gone, so they are
    // tied to a Ref of the manager.
    NorvAdsHandler::TryShowInterstitial(engine::Guard(engine::Ref<MatchManager>(this), std::move(then)));
}

void MatchManager::Winsequence() {
    // NewGame returns at once while the flag is set, so without this the callback would deal
    // nothing.
    gameon = false;
    Interstitial([this] {
        NewGame();
        NorvAdsHandler::TryShowBanner();
    });
}

void MatchManager::UINavClicked() {
    gameon = false;
    Interstitial([this] {
        HideHelper();
        NewGame();
        if (OtherAudioSources* fx = InstanceOf<OtherAudioSources>()) fx->PlayButtonClick();
        NorvAdsHandler::TryShowBanner();
    });
}

bool MatchManager::HandleMessage(std::string_view name, const engine::MessageArg& arg) {
    // The entry points to a virtual method, so a subclass's override of UINavClicked is the one
    // that runs.
    static const MessageTable<MatchManager> table{
        {"UINavClicked", &MatchManager::UINavClicked},
    };
    return table.Dispatch(*this, name, arg);
}

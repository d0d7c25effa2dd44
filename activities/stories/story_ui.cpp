/*
 * Runs the reader's controls, its simulated page turns and the word-by-word highlighting.
 * SyncedHighlighting starts the narration and one HighlightText routine per word; these share
 * wordList, adjustedTimestamps, currWordlistIndex and resumeTime with PauseStory, which stops them
 * all and later starts new ones for the words left. Turn stops the reading, then moves a hidden
 * handle by a tween and feeds its position to the book as if a finger dragged the page.
 * BackToStories undoes all of this before the grid returns.
 */
#include "activities/stories/story_ui.h"

#include <algorithm>

#include "activities/stories/story_manager.h"
#include "engine/debug/debug.h"
#include "engine/storage/storage.h"
#include "engine/time/time.h"
#include "engine/tween/tween.h"
#include "framework/audio/other_audio_sources.h"
#include "framework/audio/user_settings.h"
#include "framework/helpers/message_table.h"
#include "framework/singletons/instance.h"
#include "framework/startup/game_scene_changer.h"
#include "services/ads/norv_ads_handler.h"

using engine::Debug;
using engine::Tweens;
using engine::UITweens;
using Ads = Assets::NorvAds::NorvAdsHandler;

namespace {

constexpr const char* kTurnId = "StoryPageTurn";
constexpr const char* kScrollId = "StoryScroll";

void PlayButtonClick() {
    if (OtherAudioSources* fx = OtherAudioSources::Instance->Get()) fx->PlayButtonClick();
}

void Show(engine::Button* b, bool on) {
    if (b) b->gameObject()->SetActive(on);
}

StoryManager* Manager() {
    // The existence check comes first, so callers get null when there is no manager and must test
    // for it.
    return StoryManager::HasInstance() ? StoryManager::Instance() : nullptr;
}

}  // namespace

void StoryUI::Start() {
    wordList.clear();
    // Turn moves these handles, so their resting places are taken once, before any turn.
    // OnComplete and StopTurn put them back there.
    if (engine::Transform* h = fakeMoverNext.Get()) nextHome_ = h->localPosition();
    if (engine::Transform* h = fakeMoverPrev.Get()) prevHome_ = h->localPosition();
    if (engine::CanvasGroup* g = pausePlayCanvasGroup.Get()) {
        g->alpha = 0;
        g->blocksRaycasts = false;
    }
}

void StoryUI::Update() {
    // Counts down only while positive. HidePauseButton sets it to -1, so the hiding happens once
    // per showing.
    if (currentTimerForPause > 0) {
        currentTimerForPause -= engine::Time::deltaTime();
        if (currentTimerForPause <= 0) HidePauseButton();
    }
    engine::ScrollRect* scroll = mainMenuScrollView.Get();
    // One scroll step at a time: while an arrow is held, each new step of 0.01 waits for the 0.1 s
    // tween of the last, about a tenth of the menu's range a second.
    if (!scroll || engine::Tweens::IsTweening(kScrollId)) return;
    const float at = scroll->horizontalNormalizedPosition();
    float to = at;
    // The flags run against their names: isScrollDownLeft is set by ScrollMenuRight and raises the
    // position towards 1, isScrollDownRight lowers it towards 0.
    if (isScrollDownLeft) {
        if (at < 1) to = std::min(1.0f, at + 0.01f);
    } else if (isScrollDownRight) {
        if (at > 0) to = std::max(0.0f, at - 0.01f);
    }
    // No arrow is held or the end is reached, so no tween is started.
    if (to == at) return;
    engine::Ref<engine::ScrollRect> ref(scroll);
    Tweens::To([ref] { return ref.Get() ? ref->horizontalNormalizedPosition() : 0.0f; },
               [ref](float v) {
                   if (engine::ScrollRect* s = ref.Get()) s->SetHorizontalNormalizedPosition(v);
               },
               to, 0.1f, engine::Ref<engine::Object>(scroll))
        ->SetEase(engine::Ease::InOutSine)
        ->SetId(kScrollId);
}

// [Highlighting] -------------------------------------------------------------------------------------

void StoryUI::CreateAdjustedTimeStamps(const std::vector<float>& timeStamp) {
    Debug::Log("CreateAdjustedTimeStamps");
    StoryManager* manager = Manager();
    const float a =
        manager && manager->currentPageSoundAllowed && pageTurnSound ? pageTurnSound->length() : 0;
    adjustedTimestamps.clear();
    // Turns positions in the clip into delays from now: stamps 2.0, 2.5 and 3.1 after a turn sound
    // of 0.5 s become 0.5, 1.0 and 1.6. With no stamps the loop does not run, so front() is not
    // called on an empty list.
    for (float t : timeStamp) adjustedTimestamps.push_back(a + t - timeStamp.front());
}

void StoryUI::SyncedHighlighting(engine::AudioClipPtr audio, float timetopause,
                                 const std::vector<float>& timeStamp, bool hasText) {
    engine::AudioSource* narration = storyAudio.Get();
    // A page without readable text still silences the narration left from the page before.
    if (!hasText) {
        InvokePauseAudio(0);
        return;
    }
    // While muted nothing is read or coloured. AudioMute replays the page when the sound comes
    // back.
    if (!audio || !narration || narration->mute) return;
    // Without stamps the sentence stays plain and nothing is read.
    if (timeStamp.empty()) {
        InvokePauseAudio(0);
        return;
    }
    narration->clip = audio;
    // The clip covers the whole story, so playback starts at this page's first stamp rather than
    // at 0.
    narration->SetTime(timeStamp.front());
    narration->PlayDelayed(timetopause);
    actualTimestamps = timeStamp;
    CreateAdjustedTimeStamps(actualTimestamps);
    for (float t : timeStamp) adjustedTimestamps.push_back(t - timeStamp.front() + timetopause);

    // Whichever list is longer is cut to the other, because the loop below reads both with one
    // index.
    if (wordList.size() > adjustedTimestamps.size())
        wordList.resize(adjustedTimestamps.size());
    else
        adjustedTimestamps.resize(wordList.size());
    const size_t n = wordList.size();
    // All routines start now and each sleeps for its own delay. Each also gets the delay of the
    // word after it as its resume point: delays 0.5, 1.0 and 1.6 pass on 1.0, 1.6 and 1.6, the
    // last word repeating its own.
    for (size_t i = 0; i < n; ++i)
        StartCoroutine(HighlightText(wordList[i], adjustedTimestamps[i],
                                     i + 1 < n ? adjustedTimestamps[i + 1] : adjustedTimestamps[i], int(i),
                                     i + 1 == n));
    lastTimeStamp = timeStamp.back();
}

engine::Routine StoryUI::HighlightText(std::string text, float time, float resume, int wordListIndex,
                                       bool isLastWordOnPage) {
    co_await engine::Seconds{time};
    // From here on a pause would have to continue with the next word, so its delay is remembered
    // for PauseStory.
    resumeTime = resume;
    engine::AudioSource* narration = storyAudio.Get();
    const float now = narration ? narration->time() : 0;
    audioResumeTime = 0;
    // Finds the first stamp not before the current playback position: at 2.6 s with stamps 2.0,
    // 2.5 and 3.1 it is 3.1. Past the last stamp the value stays 0.
    for (float t : actualTimestamps)
        if (t >= now) {
            audioResumeTime = t;
            break;
        }
    // Points to the next word to read, but stays on the last word when there is none after it.
    currWordlistIndex = currWordlistIndex < int(wordList.size()) - 1 ? wordListIndex + 1 : wordListIndex;
    // The tag is stored in the list itself, so words already read stay red when later routines
    // rebuild the sentence. The bounds check covers a list that was cleared or shortened
    // meanwhile.
    if (wordListIndex >= 0 && wordListIndex < int(wordList.size()))
        wordList[size_t(wordListIndex)] = "<color=red>" + text + "</color>";
    std::string shown;
    // One space between pieces restores the original spacing, as the split kept the empty pieces.
    for (size_t i = 0; i < wordList.size(); ++i) shown += (i ? " " : "") + wordList[i];
    ShowSentence(shown);
    // Narration that has stopped although words are still being read is started again from the
    // stamp found above.
    if (narration && !narration->isPlaying()) InvokePlayAudio(0, audioResumeTime);
    if (isLastWordOnPage) {
        // The narration would run on into the next page's words, so it is paused, one second later
        // to let the last word be heard.
        InvokePauseAudio(1);
        // Index 0 marks the page as read to its end, which makes PauseStory replay it from the
        // start instead of continuing.
        currWordlistIndex = 0;
        CreateAdjustedTimeStamps(actualTimestamps);
        if (adjustedTimestamps.size() > 1) resumeTime = adjustedTimestamps[1];
        newTimeStamps = adjustedTimestamps;
    }
}

void StoryUI::ShowSentence(const std::string& text) {
    if (engine::Text* t = pageTextContainer.Get()) t->text = text;
}

// [Controls] -----------------------------------------------------------------------------------------

void StoryUI::PauseStory() {
    ShowControls();
    engine::AudioSource* narration = storyAudio.Get();
    if (!isStoryPaused) {
        // Ends the routines still waiting for their words. The index and resumeTime they leave
        // behind tell where to go on.
        StopAllCoroutines();
        PauseAudio();
        ActivatePlayButton();
        isStoryPaused = true;
        return;
    }
    PlayAudio();
    ActivatePauseButton();
    // The delays of the words not yet read begin at resumeTime, searched among them only.
    const size_t from = std::min<size_t>(size_t(std::max(currWordlistIndex, 0)), adjustedTimestamps.size());
    const auto found =
        std::find(adjustedTimestamps.begin() + std::ptrdiff_t(from), adjustedTimestamps.end(), resumeTime);
    if (found != adjustedTimestamps.end()) adjustedTimestamps.erase(adjustedTimestamps.begin(), found);
    std::vector<float> shifted;
    // Delays count from the moment of resuming, so the next word is read at once: with resumeTime
    // 1.0, the delays 1.0, 1.6 and 2.0 become 0, 0.6 and 1.0.
    for (float t : adjustedTimestamps) shifted.push_back(t - resumeTime);
    isStoryPaused = false;
    // The pause state is already cleared at this point, but a muted story gets no highlighting.
    if (narration && narration->mute) return;
    if (currWordlistIndex > 0) {
        // Counts the words from the current one on, for example 3 when 5 words are at index 2. The
        // loop takes no more than this or the number of delays.
        const size_t remaining =
            currWordlistIndex < int(wordList.size()) ? wordList.size() - size_t(currWordlistIndex) : 0;
        const size_t n = std::min(shifted.size(), remaining);
        const size_t first = size_t(currWordlistIndex);
        for (size_t i = 0; i < n; ++i)
            StartCoroutine(HighlightText(wordList[i + first], shifted[i],
                                         i + 1 < n ? adjustedTimestamps[i + 1] : adjustedTimestamps[i],
                                         int(i + first), i + 1 == n));
    } else if (StoryManager* manager = Manager()) {
        // No word was read yet, or all were, so the page starts afresh without the page-turn
        // sound.
        manager->OnFlipPage(currPageNumber, false, true);
    }
}

void StoryUI::AudioMute() {
    engine::AudioSource* narration = storyAudio.Get();
    if (!narration) return;
    if (narration->mute) {
        // Must be cleared before OnFlipPage, since SyncedHighlighting returns at once while the
        // narration is muted.
        narration->mute = false;
        if (engine::Image* icon = muteIcon.Get()) UITweens::Fade(icon, 0, 0.2f);
        if (engine::Image* bg = muteIconBG.Get()) UITweens::ColorTo(bg, engine::Color{0, 1, 0, 1}, 0.2f);
        if (StoryManager* manager = Manager()) manager->OnFlipPage(currPageNumber, false, true);
    } else {
        narration->mute = true;
        if (engine::Image* icon = muteIcon.Get()) UITweens::Fade(icon, 1, 0.2f);
        if (engine::Image* bg = muteIconBG.Get()) UITweens::ColorTo(bg, engine::Color{1, 0, 0, 1}, 0.2f);
        StopAllCoroutines();
        // Puts the sentence back without the red tags, which no routine would remove now.
        ShowSentence(blackText);
    }
}

void StoryUI::ShowControls() {
    // The cover has page number -1 and nothing to pause, so the controls stay hidden there.
    if (currPageNumber < 0) return;
    engine::CanvasGroup* g = pausePlayCanvasGroup.Get();
    if (!g) return;
    // Every call restarts the countdown, so the controls stay as long as they keep being used.
    currentTimerForPause = maxTimerForPause;
    g->blocksRaycasts = true;
    Tweens::Kill(g);
    UITweens::Fade(g, 1, kPauseFade);
}

void StoryUI::HidePauseButton() {
    currentTimerForPause = -1;
    engine::CanvasGroup* g = pausePlayCanvasGroup.Get();
    if (!g) return;
    // A group faded to alpha 0 would still catch touches meant for the book below it.
    g->blocksRaycasts = false;
    Tweens::Kill(g);
    UITweens::Fade(g, 0, kPauseFade);
}

void StoryUI::SimulatedNextPage() {
    Turn(true);
}

void StoryUI::SimulatedPrevPage() {
    Turn(false);
}

void StoryUI::Turn(bool forward) {
    PlayButtonClick();
    HidePauseButton();
    // Reading stops before the checks below, so the page falls silent even when there is no page
    // left to turn to.
    ResetPageSyncData();
    ActivatePauseButton();
    InvokePauseAudio(0);
    isStoryPaused = false;
    engine::Book* book = storyBook.Get();
    if (!book) return;
    // At the end, position 6 of 6 slots in a story of three pages, only the next button is hidden.
    if (forward && book->currentPage >= int(book->bookPages.size())) {
        Debug::Log("SimulateNextPage");
        Show(nextPageButton.Get(), false);
        return;
    }
    if (!forward) {
        // From position 2 the turn uncovers the cover spread, so its left half must be in place
        // before the page lifts.
        if (book->currentPage <= 2)
            if (StoryManager* manager = Manager()) manager->ExplicitSetBackground();
        if (book->currentPage <= 0) {
            Debug::Log("SimulatePrevPage");
            Show(prevPageButton.Get(), false);
            return;
        }
    }
    engine::Transform* handle = forward ? fakeMoverNext.Get() : fakeMoverPrev.Get();
    // A second tap during a turn is dropped, otherwise two tweens would pull the same handle.
    if (!handle || turning_) return;
    Debug::Log(forward ? "SimulateNextPage2" : "SimulatePrevPage2");
    StoryControlsOff();
    const engine::Vector3 home = forward ? nextHome_ : prevHome_;
    turning_ = true;
    book->stopFlag = true;
    // The finger is kept off the book while the tween leads the page. OnComplete turns it on
    // again.
    book->interactable = false;
    if (forward)
        book->DragRightPageToPoint(home);
    else
        book->DragLeftPageToPoint(home);
    // The tween can outlast any of these objects, so its callbacks hold Refs and look each one up
    // again on every call.
    engine::Ref<engine::Book> bookRef(book);
    engine::Ref<engine::Transform> handleRef(handle);
    engine::Ref<StoryUI> self(this);
    // Going forward pulls the handle to the left, going back to the right. Each update passes its
    // current place to the book, which bends the page accordingly.
    Tweens::LocalMoveX(handle, forward ? -kTurnReach : kTurnReach, kTurnSeconds)
        ->SetEase(engine::Ease::Linear)
        ->SetId(kTurnId)
        ->OnUpdate([bookRef, handleRef, forward] {
            engine::Book* b = bookRef.Get();
            engine::Transform* h = handleRef.Get();
            if (!b || !h) return;
            if (forward)
                b->UpdateBookRTLToPoint(h->localPosition());
            else
                b->UpdateBookLTRToPoint(h->localPosition());
        })
        ->OnComplete([bookRef, handleRef, self, home] {
            // Done before the book is checked, so that a missing book cannot leave turning
            // blocked.
            if (StoryUI* me = self.Get()) me->turning_ = false;
            if (engine::Transform* h = handleRef.Get()) h->SetLocalPosition(home);
            engine::Book* b = bookRef.Get();
            if (!b) return;
            b->stopFlag = false;
            b->interactable = true;
            // Released last, when the handle is home and the book takes input again.
            b->ReleasePage();
        });
}

// A turn running when the child leaves the book ends here: its handle goes home and the book lets go.
void StoryUI::StopTurn() {
    Tweens::Kill(kTurnId);
    if (engine::Transform* h = fakeMoverNext.Get()) h->SetLocalPosition(nextHome_);
    if (engine::Transform* h = fakeMoverPrev.Get()) h->SetLocalPosition(prevHome_);
    // Turn refuses to start while this is set, so leaving it on would block the first turn of the
    // next story.
    turning_ = false;
}

void StoryUI::ScrollMenuRight(bool held) {
    isScrollDownLeft = held;
}

void StoryUI::ScrollMenuLeft(bool held) {
    isScrollDownRight = held;
}

// Clears storyActive first, so that a turn ending during the steps below is ignored by OnFlipPage.
// The words, routines, narration and running turn are then stopped before the book is emptied.
void StoryUI::BackToStories() {
    *StoryManager::storyActive = false;
    PlayButtonClick();
    ShowSentence("");
    blackText.clear();
    Ads::TryShowBanner();
    if (engine::CanvasGroup* g = pausePlayCanvasGroup.Get()) {
        // The controls vanish at once here: a fade still running would bring them back after alpha
        // is set to 0.
        Tweens::Kill(g);
        g->alpha = 0;
        g->blocksRaycasts = false;
    }
    currentTimerForPause = -1;
    DeactivatePanel(false);
    if (UIPanel* menu = menuContainer.Get()) menu->ActivatePanel();
    wordList.clear();
    ResetPageSyncData();
    InvokePauseAudio(0);
    StopTurn();
    engine::Resources::UnloadUnusedAssets();
    if (engine::Book* book = storyBook.Get()) {
        book->Clear();
        book->interactable = true;
    }
    if (engine::Image* test = testImage.Get()) test->sprite = nullptr;
}

void StoryUI::LoadMainMenu() {
    if (GameSceneChanger* c = InstanceOf<GameSceneChanger>()) c->SetHome();
    engine::Resources::UnloadUnusedAssets();
}

void StoryUI::HeadlightSwitch() {
    engine::Button* b = headlightButton.Get();
    engine::Graphic* face = b ? b->targetGraphic.Get() : nullptr;
    // Only a fully opaque light counts as on. Pressed in the middle of a fade, at alpha 0.4 for
    // example, it goes to 1.
    if (face) UITweens::Fade(face, face->color.a >= 1 ? 0.0f : 1.0f, 0.5f);
    if (auto* source = gameObject()->GetComponent<engine::AudioSource>(); source && hornOne)
        source->PlayOneShot(hornOne);
}

void StoryUI::BusHorn() {
    for (engine::Button* b : {busHornOne.Get(), busHornTwo.Get()})
        if (b) b->interactable = false;
    engine::Ref<engine::Button> one(busHornOne.Get()), two(busHornTwo.Get());
    if (engine::Transform* t = bus.Get()) {
        // The buttons come back when the shake completes, so a second shake cannot begin while the
        // bus is still tilted.
        Tweens::ShakeRotation(t, 1, 15, 3, 15, false, true)->OnComplete([one, two] {
            for (engine::Button* b : {one.Get(), two.Get()})
                if (b) b->interactable = true;
        });
    }
    if (auto* source = gameObject()->GetComponent<engine::AudioSource>(); source && HornTwo)
        source->PlayOneShot(HornTwo);
}

// [Small steps] --------------------------------------------------------------------------------------

void StoryUI::InvokePauseAudio(float t) {
    Invoke("PauseAudio", t, [this] { PauseAudio(); });
}

void StoryUI::InvokePlayAudio(float t, float seekTime) {
    // The position is set now, while playing starts after t seconds through PlayAudio, which keeps
    // that position.
    if (engine::AudioSource* narration = storyAudio.Get(); narration && narration->clip)
        narration->SetTime(seekTime);
    Invoke("PlayAudio", t, [this] { PlayAudio(); });
}

void StoryUI::PauseAudio() {
    if (engine::AudioSource* narration = storyAudio.Get()) narration->Pause();
}

void StoryUI::PlayAudio() {
    engine::AudioSource* narration = storyAudio.Get();
    // Narration already playing is left alone, so repeated calls cause no audible restart.
    if (!narration || !narration->clip || narration->isPlaying()) return;
    // Stop rewinds the source, so the position is read before it and set again before Play.
    const float at = narration->time();
    narration->Stop();
    narration->SetTime(at);
    narration->Play();
}

void StoryUI::PlayPageTurnSound() {
    if (!UserSettings::SoundsOn() || !pageTurnSound) return;
    // Played on the reader's own source as a one-shot, so the clip and position of the narration
    // source stay untouched.
    if (auto* source = gameObject()->GetComponent<engine::AudioSource>()) source->PlayOneShot(pageTurnSound);
}

void StoryUI::ResetPageSyncData() {
    // Routines go before the list is cleared, as they write into it by index.
    StopAllCoroutines();
    wordList.clear();
}

void StoryUI::StoryControlsToggle(bool on, float delay) {
    if (on)
        Invoke("StoryControlsOn", delay, [this] { StoryControlsOn(); });
    else
        Invoke("StoryControlsOff", delay, [this] { StoryControlsOff(); });
}

void StoryUI::StoryControlsOn() {
    Show(nextPageButton.Get(), true);
    Show(prevPageButton.Get(), true);
    if (engine::Button* p = PreviousButton.Get()) p->interactable = true;
}

void StoryUI::StoryControlsOff() {
    Show(nextPageButton.Get(), false);
    Show(prevPageButton.Get(), false);
    if (engine::Button* p = PreviousButton.Get()) p->interactable = false;
}

void StoryUI::ActivatePauseButton() {
    Show(pauseStoryButton.Get(), true);
    Show(playStoryButton.Get(), false);
}

void StoryUI::ActivatePlayButton() {
    Show(pauseStoryButton.Get(), false);
    Show(playStoryButton.Get(), true);
}

void StoryUI::UnPauseAndResetSprites() {
    ActivatePauseButton();
    isStoryPaused = false;
}

// [Panel] --------------------------------------------------------------------------------------------

engine::TweenRef StoryUI::ShowAnimation() {
    if (engine::Text* t = pageTextContainer.Get()) {
        // Hides the last story's sentence while the panel appears. OnFlipPage sets the colour
        // again for each page.
        t->color.a = 0;
        t->text.clear();
    }
    return UIPanel::ShowAnimation();
}

void StoryUI::ActivateControl() {
    if (engine::CanvasGroup* g = GetCanvasGroup()) {
        g->interactable = true;
        g->blocksRaycasts = true;
        g->alpha = 1;
    }
    IsPanelActive = true;
    // Paired with SetHome in DeactivateControl, so the scene changer follows whether the reader or
    // the grid is in front.
    if (GameSceneChanger* c = InstanceOf<GameSceneChanger>()) c->SetNone();
}

void StoryUI::DeactivateControl() {
    if (engine::CanvasGroup* g = GetCanvasGroup()) {
        g->interactable = false;
        g->blocksRaycasts = false;
        g->alpha = 0;
    }
    IsPanelActive = false;
    if (GameSceneChanger* c = InstanceOf<GameSceneChanger>()) c->SetHome();
}

// The argument has no effect: the reader always disappears at once, without an animation.
void StoryUI::DeactivatePanel(bool) {
    // A fade-in still running would bring the reader back over the grid.
    Tweens::Kill(ActivateId());
    CacheUIPanels();
    DeactivateControl();
}

bool StoryUI::HandleMessage(std::string_view name, const engine::MessageArg& arg) {
    // Methods reached by name need an entry here. The two scroll entries take the held state as a
    // bool, the others no argument.
    static const MessageTable<StoryUI> table{
        {"SimulatedNextPage", &StoryUI::SimulatedNextPage},
        {"SimulatedPrevPage", &StoryUI::SimulatedPrevPage},
        {"PauseStory", &StoryUI::PauseStory},
        {"AudioMute", &StoryUI::AudioMute},
        {"ShowControls", &StoryUI::ShowControls},
        {"ScrollMenuRight", &StoryUI::ScrollMenuRight},
        {"ScrollMenuLeft", &StoryUI::ScrollMenuLeft},
        {"BackToStories", &StoryUI::BackToStories},
        {"LoadMainMenu", &StoryUI::LoadMainMenu},
        {"HeadlightSwitch", &StoryUI::HeadlightSwitch},
        {"BusHorn", &StoryUI::BusHorn},
    };
    return table.Dispatch(*this, name, arg);
}

// Pressing only sets a flag and StoryUI::Update does the scrolling, so holding the arrow needs no
// repeated events. OnPointerUp clears the same flag.
void StoryScrollArrow::OnPointerDown(engine::PointerEventData&) {
    if (StoryUI* r = reader.Get()) right ? r->ScrollMenuRight(true) : r->ScrollMenuLeft(true);
}

void StoryScrollArrow::OnPointerUp(engine::PointerEventData&) {
    if (StoryUI* r = reader.Get()) right ? r->ScrollMenuRight(false) : r->ScrollMenuLeft(false);
}

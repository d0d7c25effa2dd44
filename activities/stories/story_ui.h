#pragma once
// The story reader: the book with its turning pages, the sentence over the right page whose words turn
// red at the narration's stamps, the page counter, next and previous, pause and play, mute, the grid's
// scroll arrows and the bus that decorates the stories screen.
//
// Within a page: highlighting (one routine per word, all started together) -> finished (the last word
// red, the narration paused 1 s later) -> restarted by resume or unmute. Every page turn, mute change or
// return to the grid stops the pending routines.
#include <string>
#include <vector>

#include "engine/audio/audio.h"
#include "engine/book/book.h"
#include "engine/core/core.h"
#include "engine/time/routine.h"
#include "engine/ui/ui.h"
#include "framework/audio/audio_controller.h"
#include "framework/panels/ui_panel.h"

class StoryUI : public UIPanel {
  public:
    static constexpr float maxTimerForPause = 2.0f;
    /// Seconds the pause control takes to fade in or out.
    static constexpr float kPauseFade = 0.5f;
    /// Seconds a scripted page turn drags its handle, and how far (canvas units).
    static constexpr float kTurnSeconds = 1.0f;
    static constexpr float kTurnReach = 1200.0f;

    engine::Ref<engine::Book> storyBook;
    engine::Ref<engine::Image> testImage;
    engine::SpritePtr BookCoverLeftSprite, originalBookBackground;
    engine::Ref<engine::Text> pageTextContainer;
    std::string blackText;
    engine::Ref<engine::AudioSource> storyAudio;
    engine::AudioClipPtr pageTurnSound;
    std::vector<std::string> wordList;
    std::vector<float> actualTimestamps, adjustedTimestamps, newTimeStamps;
    float resumeTime = 0, audioResumeTime = 0, lastTimeStamp = 0;
    int currWordlistIndex = 0;
    int currPageNumber = -1;
    engine::Ref<engine::Text> pageNumberText;
    engine::Ref<engine::Button> nextPageButton, prevPageButton, PreviousButton, pauseStoryButton,
        playStoryButton, audioOption;
    engine::Ref<engine::Image> muteIcon, muteIconBG;
    engine::Ref<engine::CanvasGroup> pausePlayCanvasGroup;
    float currentTimerForPause = -1;
    bool isStoryPaused = false;
    engine::Ref<engine::Transform> fakeMoverNext, fakeMoverPrev;
    engine::Ref<UIPanel> menuContainer;
    engine::Ref<engine::ScrollRect> mainMenuScrollView;
    bool isScrollDownLeft = false, isScrollDownRight = false;
    engine::Ref<AudioController> audioController;
    std::vector<engine::SpritePtr> bookCovers;
    engine::Ref<engine::Transform> bus;
    engine::Ref<engine::Button> headlightButton, busHornOne, busHornTwo;
    engine::AudioClipPtr hornOne, HornTwo;

    void Start() override;
    /// The pause control's timer and the held scroll arrows; replaces the panel's step.
    void Update() override;

    void SyncedHighlighting(engine::AudioClipPtr audio, float timetopause,
                            const std::vector<float>& timeStamp, bool hasText);
    void CreateAdjustedTimeStamps(const std::vector<float>& timeStamp);
    engine::Routine HighlightText(std::string text, float time, float resumeTime, int wordListIndex,
                                  bool isLastWordOnPage);

    // Controls.
    void SimulatedNextPage();
    void SimulatedPrevPage();
    void PauseStory();
    void AudioMute();
    void ShowControls();
    void ScrollMenuRight(bool held);
    void ScrollMenuLeft(bool held);
    void BackToStories();
    void LoadMainMenu();
    void HeadlightSwitch();
    void BusHorn();

    // Small steps.
    void InvokePauseAudio(float t);
    void InvokePlayAudio(float t, float seekTime);
    void PlayAudioAtTime(float t, float delay) { InvokePlayAudio(delay, t); }
    void PauseAudio();
    /// Plays the narration on from where it stands (a seek made while it was held included).
    void PlayAudio();
    void PlayPageTurnSound();
    void ResetPageSyncData();
    void StoryControlsToggle(bool on, float delay);
    void StoryControlsOn();
    void StoryControlsOff();
    void ActivatePauseButton();
    void ActivatePlayButton();
    void HidePauseButton();
    void UnPauseAndResetSprites();
    void CleanAllVarCache() { currWordlistIndex = 0; }

    // Panel overrides.
    engine::TweenRef ShowAnimation() override;
    void DeactivateControl() override;
    void ActivateControl() override;
    void DeactivatePanel(bool quick) override;

    bool HandleMessage(std::string_view name, const engine::MessageArg& arg) override;

  private:
    void Turn(bool forward);
    void StopTurn();
    void ShowSentence(const std::string& text);
    engine::Vector3 nextHome_{}, prevHome_{};
    bool turning_ = false;
};

/// A scroll arrow of the grid: held down it scrolls, let go it stops (ScrollMenuRight or ScrollMenuLeft).
class StoryScrollArrow : public engine::Component,
                         public engine::IPointerDownHandler,
                         public engine::IPointerUpHandler {
  public:
    engine::Ref<StoryUI> reader;
    bool right = true;
    void OnPointerDown(engine::PointerEventData& e) override;
    void OnPointerUp(engine::PointerEventData& e) override;
};

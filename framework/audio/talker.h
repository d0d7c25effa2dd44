#pragma once
// The voice-over channel: one source that speaks lines picked at random from families of clips, clip
// sequences, letters and numbers. A new line or sequence replaces the running one. In the trivia scene
// a sequence holds the trivia game's next button while it speaks.
#include <string>
#include <vector>

#include "engine/audio/audio.h"
#include "engine/core/core.h"
#include "engine/time/routine.h"

class Talker : public engine::Component {
  public:
    static inline engine::RunValue<engine::Ref<Talker>> Instance{};

    engine::Ref<engine::AudioSource> audioSource;  ///< the voice source; the object's own when unset
    float delaybetweenClips = 0;                   ///< seconds of silence after each clip, outside trivia
    engine::AudioClipPtr congrats, moreCoolApps;
    std::vector<engine::AudioClipPtr> onAppOpened, onGiftOpened_Solo, onGiftOpened_Congrats, onGiftShown,
        onVideoDownload, onExitingApp, onMainSceneOpened_Solo, onCategoryOpened_Solo, onParentalControlsOpen,
        onUpdateAvailable, onNoInternetConnection, onRateUsShown, onCorrectAnswer, onWrongAnswer, onWinPopup;
    std::vector<engine::AudioClipPtr> numbers;    ///< index n speaks the number n
    std::vector<engine::AudioClipPtr> alphabets;  ///< A to Z

    /// A second one destroys its whole object; the first survives scene loads.
    void Awake() override;

    // Lines: one random clip of the family.
    void PlayOnAppOpened() { SpeakLine(GetRandomAudioClip(onAppOpened)); }
    /// Either a solo line or the sequence `congrats`, random `onGiftOpened_Congrats` (even odds).
    void PlayOnGiftOpened();
    void PlayOnGiftShown() { SpeakLine(GetRandomAudioClip(onGiftShown)); }
    void PlayOnVideoDownload() { SpeakLine(GetRandomAudioClip(onVideoDownload)); }
    void PlayOnExitingApp() { SpeakLine(GetRandomAudioClip(onExitingApp)); }
    void PlayOnMainSceneOpened() { SpeakLine(GetRandomAudioClip(onMainSceneOpened_Solo)); }
    void PlayOnCategoryPanelOpened() { SpeakLine(GetRandomAudioClip(onCategoryOpened_Solo)); }
    void PlayOnParentalControlsOpened() { SpeakLine(GetRandomAudioClip(onParentalControlsOpen)); }
    void PlayOnUpdateAvailable() { SpeakLine(GetRandomAudioClip(onUpdateAvailable)); }
    void PlayOnNoInternetConnection() { SpeakLine(GetRandomAudioClip(onNoInternetConnection)); }
    void PlayOnRateUsShown() { SpeakLine(GetRandomAudioClip(onRateUsShown)); }
    void PlayOnCorrectAnswer() { SpeakLine(GetRandomAudioClip(onCorrectAnswer)); }
    void PlayOnWrongAnswer() { SpeakLine(GetRandomAudioClip(onWrongAnswer)); }
    void PlayMoreAppsAudio() { SpeakLine(moreCoolApps); }
    /// Speaks a random win line and returns it (null when the family is empty).
    engine::AudioClipPtr PlayAndGetWinPopAudioClip();

    // Sequences.
    void PlayWin() { SpeakSequence({GetRandomAudioClip(onWinPopup)}); }
    void PlayAudio(const engine::AudioClipPtr& clip) { SpeakSequence({clip}); }
    void PlayAudio(const std::vector<engine::AudioClipPtr>& clips) { SpeakSequence(clips); }
    /// The letter's clip; characters other than A-Z and a-z do nothing.
    void PlayAlphabet(char16_t c);
    /// `numbers[n]`; an n outside the list is logged and does nothing.
    void PlayNumber(int n);
    /// The present clips in order, 0.8 s apart, under the routine name "PlayWordPlayAudioClips".
    void PlayWordplayObjectName(const std::vector<engine::AudioClipPtr>& clips);

    /// The clip of an upper- or lower-case letter A-Z; null for anything else.
    engine::AudioClipPtr GetAlphabetAudioClip(char16_t c) const;
    /// A uniformly random element; null for an empty list.
    static engine::AudioClipPtr GetRandomAudioClip(const std::vector<engine::AudioClipPtr>& clips);

    /// Ends every voice routine, stops the source and clears its clip. A held next button is let go.
    void Stop();
    /// Makes the trivia game's next button interactable again (nothing when there is none).
    void DelayClick();

    /// True while a line or sequence routine runs.
    bool IsSpeaking() const { return voice_.IsRunning(); }

  private:
    engine::AudioSource* Source();
    void SpeakLine(const engine::AudioClipPtr& clip);
    void SpeakSequence(std::vector<engine::AudioClipPtr> clips);
    /// Stops the running line or sequence; a next button it still holds is let go 1 s after its last
    /// clip started (the normal pace), or at once.
    void EndVoice(bool releaseAtOnce);
    engine::Routine Line(engine::AudioClipPtr clip);
    engine::Routine Sequence(std::vector<engine::AudioClipPtr> clips);
    engine::Routine WordSequence(std::vector<engine::AudioClipPtr> clips);

    engine::RoutineHandle voice_;
    bool holding_ = false;        ///< a sequence disabled the next button and has not scheduled its release
    float lastClipStart_ = 0.0f;  ///< scaled time the holding sequence's latest clip started
};

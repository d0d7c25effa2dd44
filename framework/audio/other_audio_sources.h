#pragma once
// The sound-effect channel: a pool of audio sources on one object that grows on demand. The same clip
// asked for while it plays restarts on its source; different clips overlap, one source each. Silent
// while the sound switch is off.
#include <vector>

#include "engine/audio/audio.h"
#include "engine/core/core.h"

class OtherAudioSources : public engine::Component {
  public:
    static inline engine::RunValue<engine::Ref<OtherAudioSources>> Instance{};

    // Effect clips, set by the scene. Nothing plays `coin`.
    engine::AudioClipPtr swoosh, swoosh2, button, close, plop, magical, win, correctAnswer, coin, cheer,
        reward, scrollerDrag;
    std::vector<engine::AudioClipPtr> wrongAnswer;
    /// The object's sources, filled at Start and grown on demand; the object owns them.
    std::vector<engine::Ref<engine::AudioSource>> otherAudioSources;

    /// A second one removes its own component; the first answers the app's button-click hook.
    void Awake() override;
    /// Takes every source of the object and mutes them when the sound switch is off.
    void Start() override;

    /// The first idle source (or the one already playing this clip) plays it; with all busy a source is
    /// added. Nothing with sound off or without a clip.
    void PlayAudio(const engine::AudioClipPtr& clip);
    void PlayButtonClick() { PlayAudio(button); }
    void PlayCloseButtonClick() { PlayAudio(close); }
    void PlayPlopIn() { PlayAudio(plop); }
    void PlayMagicalSound() { PlayAudio(magical); }
    void PlayWinSound() { PlayAudio(win); }
    void PlayCorrectAnswerSound() { PlayAudio(correctAnswer); }
    /// A random clip of `wrongAnswer`.
    void PlayWrongAnswerSound() { PlayAudio(GetRandomAudioClip(wrongAnswer)); }
    void PlayCheer() { PlayAudio(cheer); }
    void PlayReward() { PlayAudio(reward); }
    void PlayScrollDrag() { PlayAudio(scrollerDrag); }
    void PlaySwooshClick() { PlayAudio(swoosh); }
    void PlaySwoosh2Click() { PlayAudio(swoosh2); }
    /// Stops every source of the pool.
    void Stop();
    /// Mutes or unmutes every source of the pool (the sound switch).
    void SetMuted(bool muted);

    /// A uniformly random element; null for an empty list.
    static engine::AudioClipPtr GetRandomAudioClip(const std::vector<engine::AudioClipPtr>& clips);
};

#pragma once
// Scene clips by name (AudioController), the throw-away note source, the menu music, the answer
// feedback that mixes effects and voice, and the click component for controls in scenes.
#include <string>
#include <vector>

#include "engine/audio/audio.h"
#include "engine/core/core.h"
#include "engine/scene/scene.h"
#include "engine/time/routine.h"

/// Per activity scene: plays its clips by name on its own source, muted when it starts with sound off.
class AudioController : public engine::Component {
  public:
    std::vector<engine::AudioClipPtr> audioClips;
    engine::Ref<engine::AudioSource> audioSource;      ///< the object's own, taken at Start
    engine::Ref<engine::AudioSource> backgroundAudio;  ///< an activity's loop, played by the activity

    void Start() override;
    /// Every clip of that name is set and played in turn (the last one is heard); none plays nothing.
    void PlayAudio(const std::string& name);
    void PlayAudioClip(const engine::AudioClipPtr& clip);
    void StopAudio();
    /// For each clip named `name`: play it, wait `delay` seconds, then `audioClip` as a one-shot.
    void PlayMultipleDelayed(const std::string& name, const engine::AudioClipPtr& audioClip, float delay);
    /// For each name, each clip of that name: play it and wait `delay` seconds.
    void PlayMultipleDelayed(const std::vector<std::string>& names, float delay);

  private:
    engine::AudioSource* Source(const char* method);
    engine::Routine NamedThenOneShot(std::string name, engine::AudioClipPtr audioClip, float delay);
    engine::Routine NamesInTurn(std::vector<std::string> names, float delay);
};

/// Added to an empty object by the caller: plays one clip for at most 0.5 s, then destroys the object.
/// It ignores the sound switch.
class AutoDestroyingAudioSource : public engine::Component {
  public:
    void CreateInstance(const engine::AudioClipPtr& clip);

  private:
    engine::Routine PlayAndDestroy(engine::AudioClipPtr clip);
};

/// The menu music: one looping clip, playing only while "MainScene" is loaded and music is on.
class BackGroundMusic : public engine::Component {
  public:
    static inline engine::RunValue<engine::Ref<BackGroundMusic>> Instance{};

    engine::Ref<engine::AudioSource> bgMusicSource;  ///< the object's own when unset
    engine::AudioClipPtr backgroundMusic;

    /// A second one removes its own component; the first hands its root over to survive scene loads.
    void Awake() override;
    /// Loops the clip, plays or pauses by the music switch, then follows every later scene load.
    void Start() override;

    /// Plays when the music switch is on.
    void Play();
    void Pause();
    /// Plays when not playing and the switch is on.
    void ResumeBackGroundMusic();
    /// Pauses when playing.
    void PauseBackGroundMusic();
    /// Plays in "MainScene", pauses in any other scene.
    void OnNewSceneLoad(engine::Scene scene, engine::LoadSceneMode mode);

  private:
    engine::AudioSource* Source(const char* method);
};

/// Right- and wrong-answer feedback: stops effects and voice, then an effect or a voice line (even odds).
class CommonAudios {
  public:
    static void PlayCorrectAudio();
    static void PlayIncorrectAudio();
};

/// For controls in scenes: a click or a swoosh through the effect pool.
class PlaySound : public engine::Component {
  public:
    void PlayClickSound();
    void PlaySwooshSound();
    void PlaySwoosh2Sound();
};

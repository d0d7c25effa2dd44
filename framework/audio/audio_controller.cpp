/*
 * Plays named clips singly or in sequence, short sounds on a temporary source, background music,
 * and answer and click sounds. AudioController's sequences are coroutines that all work on one
 * source, each step replacing its clip. The music component claims a single instance and, after
 * each scene load, plays or pauses by the scene's name, with Play checking the user's setting
 * again. The static helpers look up the effects pool and the talker at each call and stay silent
 * when the one they need is absent.
 */
#include "framework/audio/audio_controller.h"

#include <string>

#include "engine/debug/debug.h"
#include "engine/storage/storage.h"
#include "engine/time/random.h"
#include "framework/audio/other_audio_sources.h"
#include "framework/audio/talker.h"
#include "framework/audio/user_settings.h"
#include "framework/singletons/do_not_destroy_util.h"
#include "framework/singletons/instance.h"

// AudioController ---------------------------------------------------------------------------------------

void AudioController::Start() {
    audioSource = GetComponent<engine::AudioSource>();
    // Sounds that are switched off are muted here, not skipped: the play methods do not check the
    // setting, so the source still runs, silently.
    if (engine::AudioSource* s = Source("Start")) s->mute = !UserSettings::SoundsOn();
    engine::Debug::Log("AudioController:: settings_sound " +
                       std::to_string(engine::PlayerPrefs::GetInt(UserSettings::SOUND_KEY, 1)) +
                       " settings_music " +
                       std::to_string(engine::PlayerPrefs::GetInt(UserSettings::MUSIC_KEY, 1)));
}

// Callers pass their own name for the log and must test the result for null.
engine::AudioSource* AudioController::Source(const char* method) {
    engine::AudioSource* s = audioSource.Get();
    if (!s) engine::Debug::LogError(std::string("Error::AudioController::") + method + ":: no audio source");
    return s;
}

void AudioController::PlayAudio(const std::string& name) {
    // The search goes on after a match: of two clips with the same name both are started at once,
    // and the last one stays on the source.
    for (const engine::AudioClipPtr& clip : audioClips) {
        if (!clip || clip->name() != name) continue;
        PlayAudioClip(clip);
    }
}

void AudioController::PlayAudioClip(const engine::AudioClipPtr& clip) {
    engine::AudioSource* s = Source("PlayAudioClip");
    if (!s || !clip) return;
    s->clip = clip;
    s->Play();
}

void AudioController::StopAudio() {
    if (engine::AudioSource* s = Source("StopAudio")) s->Stop();
}

void AudioController::PlayMultipleDelayed(const std::string& name, const engine::AudioClipPtr& audioClip,
                                          float delay) {
    StartCoroutine(NamedThenOneShot(name, audioClip, delay), "PlayMultipleDelayed");
}

void AudioController::PlayMultipleDelayed(const std::vector<std::string>& names, float delay) {
    StartCoroutine(NamesInTurn(names, delay), "PlayMultipleDelayed");
}

// The arguments are taken by value because the coroutine goes on after the call has returned, when
// references to the caller's objects could dangle.
engine::Routine AudioController::NamedThenOneShot(std::string name, engine::AudioClipPtr audioClip,
                                                  float delay) {
    // The count is taken at the call; clips added later are not searched.
    const size_t count = audioClips.size();
    // The second test covers a list that shrinks during a wait, when the count taken at the start
    // would be too large.
    for (size_t i = 0; i < count && i < audioClips.size(); ++i) {
        const engine::AudioClipPtr clip = audioClips[i];
        if (!clip || clip->name() != name) continue;
        PlayAudioClip(clip);
        co_await engine::Seconds{delay};
        // Fetched again because the source may have been destroyed during the wait.
        engine::AudioSource* s = audioSource.Get();
        if (!s) co_return;
        s->clip = audioClip;
        if (audioClip) s->PlayOneShot(audioClip);
    }
}

engine::Routine AudioController::NamesInTurn(std::vector<std::string> names, float delay) {
    for (const std::string& name : names) {
        for (size_t i = 0; i < audioClips.size(); ++i) {
            const engine::AudioClipPtr clip = audioClips[i];
            if (!clip || clip->name() != name) continue;
            PlayAudioClip(clip);
            // Waits a fixed time after each match, whatever the clip's length. A name without a
            // clip takes no time: for a, missing, b and a delay of 2, a starts at 0 s and b at 2
            // s.
            co_await engine::Seconds{delay};
        }
    }
}

// AutoDestroyingAudioSource ---------------------------------------------------------------------------

void AutoDestroyingAudioSource::CreateInstance(const engine::AudioClipPtr& clip) {
    StartCoroutine(PlayAndDestroy(clip), "PlayAndDestroy");
}

engine::Routine AutoDestroyingAudioSource::PlayAndDestroy(engine::AudioClipPtr clip) {
    auto* source = gameObject()->AddComponent<engine::AudioSource>();
    source->playOnAwake = false;
    source->clip = clip;
    if (clip) source->Play();
    co_await engine::Seconds{0.5f};
    // The whole object goes after half a second, however long the clip is, so this component
    // belongs on an object made just for the sound.
    engine::Destroy(gameObject());
}

// BackGroundMusic -------------------------------------------------------------------------------------

void BackGroundMusic::Awake() {
    if (!ClaimInstance(Instance, this, OnDuplicate::RemoveComponent)) return;
    // A source already assigned takes precedence over the one on this object.
    if (!bgMusicSource) bgMusicSource = GetComponent<engine::AudioSource>();
    DoNotDestroyUtil::DontDestroyChildOnLoad(gameObject());
}

engine::AudioSource* BackGroundMusic::Source(const char* method) {
    engine::AudioSource* s = bgMusicSource.Get();
    if (!s) engine::Debug::LogError(std::string("Error::BackGroundMusic::") + method + ":: no audio source");
    return s;
}

void BackGroundMusic::Start() {
    if (engine::AudioSource* s = Source("Start")) {
        s->loop = true;
        // Set before the music is resumed below, since ResumeBackGroundMusic does nothing on a
        // source without a clip.
        s->clip = backgroundMusic;
    }
    if (UserSettings::MusicOn())
        ResumeBackGroundMusic();
    else
        PauseBackGroundMusic();
    engine::SceneManager::sceneLoaded.Subscribe(
        [this](engine::Scene scene, engine::LoadSceneMode mode) { OnNewSceneLoad(std::move(scene), mode); },
        engine::Ref<engine::Object>(this));
}

// Unlike ResumeBackGroundMusic, this does not ask whether the source is already playing, so Play
// is called on it again each time MainScene loads.
void BackGroundMusic::Play() {
    if (!UserSettings::MusicOn()) return;
    engine::AudioSource* s = Source("Play");
    if (s && s->clip) s->Play();
}

void BackGroundMusic::Pause() {
    if (engine::AudioSource* s = Source("Pause")) s->Pause();
}

void BackGroundMusic::ResumeBackGroundMusic() {
    engine::AudioSource* s = Source("ResumeBackGroundMusic");
    // The isPlaying test keeps repeated calls from starting the music over.
    if (s && !s->isPlaying() && UserSettings::MusicOn() && s->clip) s->Play();
}

void BackGroundMusic::PauseBackGroundMusic() {
    engine::AudioSource* s = Source("PauseBackGroundMusic");
    if (s && s->isPlaying()) s->Pause();
}

void BackGroundMusic::OnNewSceneLoad(engine::Scene scene, engine::LoadSceneMode) {
    // The load mode is ignored, so a scene of another name pauses the music even when it is loaded
    // on top of MainScene.
    if (scene.name == "MainScene")
        Play();
    else
        Pause();
}

// CommonAudios ----------------------------------------------------------------------------------------

namespace {

// Both are stopped because the next sound may come from either one, and the other could still be
// sounding.
void StopEffectsAndVoice() {
    if (OtherAudioSources* pool = InstanceOf<OtherAudioSources>()) pool->Stop();
    if (Talker* talker = InstanceOf<Talker>()) talker->Stop();
}

}  // namespace

void CommonAudios::PlayCorrectAudio() {
    StopEffectsAndVoice();
    // About half the calls go to the pool and the rest to the talker. The choice is final: if the
    // pool is drawn but absent, nothing plays, even with a talker there.
    if (engine::Random::value() > 0.5f) {
        if (OtherAudioSources* pool = InstanceOf<OtherAudioSources>()) pool->PlayCorrectAnswerSound();
    } else if (Talker* talker = InstanceOf<Talker>()) {
        talker->PlayOnCorrectAnswer();
    }
}

void CommonAudios::PlayIncorrectAudio() {
    StopEffectsAndVoice();
    if (engine::Random::value() > 0.5f) {
        if (OtherAudioSources* pool = InstanceOf<OtherAudioSources>()) pool->PlayWrongAnswerSound();
    } else if (Talker* talker = InstanceOf<Talker>()) {
        talker->PlayOnWrongAnswer();
    }
}

// PlaySound -------------------------------------------------------------------------------------------

namespace {

// Takes a pointer to member, so callers can name a clip without having a pool; it is resolved only
// once the pool is found. With &OtherAudioSources::button, pool->*clip is pool->button.
void PlayEffect(engine::AudioClipPtr OtherAudioSources::*clip) {
    if (OtherAudioSources* pool = InstanceOf<OtherAudioSources>()) pool->PlayAudio(pool->*clip);
}

}  // namespace

void PlaySound::PlayClickSound() {
    PlayEffect(&OtherAudioSources::button);
}
void PlaySound::PlaySwooshSound() {
    PlayEffect(&OtherAudioSources::swoosh);
}
void PlaySound::PlaySwoosh2Sound() {
    PlayEffect(&OtherAudioSources::swoosh2);
}

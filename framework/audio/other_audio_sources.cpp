/*
 * Plays effect clips on the engine sources of one object, adding a source only when no listed one
 * can take the clip. Start collects the sources into a list that PlayAudio, Stop and SetMuted
 * walk, skipping references whose source is gone. The sound switch acts twice: PlayAudio refuses
 * new clips while it is off, and the mute flag silences what already plays.
 */
#include "framework/audio/other_audio_sources.h"

#include "engine/core/events.h"
#include "engine/time/random.h"
#include "framework/audio/user_settings.h"
#include "framework/hooks.h"
#include "framework/singletons/instance.h"

void OtherAudioSources::Awake() {
    if (!ClaimInstance(Instance, this, OnDuplicate::RemoveComponent)) return;
    // The scene changer's navigation button clicks through this pool.
    AppHooks::PlayButtonClick.Set([this] { PlayButtonClick(); }, this);
}

void OtherAudioSources::Start() {
    // Sources added by an earlier PlayAudio are components too; without this clear the scan would
    // list them twice.
    otherAudioSources.clear();
    for (engine::AudioSource* s : GetComponents<engine::AudioSource>()) otherAudioSources.emplace_back(s);
    SetMuted(!UserSettings::SoundsOn());
}

void OtherAudioSources::PlayAudio(const engine::AudioClipPtr& clip) {
    if (!UserSettings::SoundsOn() || !clip) return;
    for (const auto& ref : otherAudioSources) {
        engine::AudioSource* s = ref.Get();
        if (!s) continue;
        if (!s->isPlaying() || s->clip == clip) {
            s->clip = clip;
            s->Play();
            return;
        }
    }
    // Reached only with the switch on, so no mute is set here; a later SetMuted finds the source
    // through the list.
    auto* added = gameObject()->AddComponent<engine::AudioSource>();
    added->playOnAwake = false;
    otherAudioSources.emplace_back(added);
    added->clip = clip;
    added->Play();
}

void OtherAudioSources::Stop() {
    for (const auto& ref : otherAudioSources)
        if (engine::AudioSource* s = ref.Get()) s->Stop();
}

void OtherAudioSources::SetMuted(bool muted) {
    for (const auto& ref : otherAudioSources)
        if (engine::AudioSource* s = ref.Get()) s->mute = muted;
}

engine::AudioClipPtr OtherAudioSources::GetRandomAudioClip(const std::vector<engine::AudioClipPtr>& clips) {
    if (clips.empty()) return nullptr;
    // The upper bound has to be exclusive: three clips give Range(0, 3), and index 3 would be past
    // the end.
    return clips[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(clips.size())))];
}

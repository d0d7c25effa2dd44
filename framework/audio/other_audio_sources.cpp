#include "framework/audio/other_audio_sources.h"

#include "engine/core/events.h"
#include "engine/time/random.h"
#include "framework/audio/user_settings.h"
#include "framework/hooks.h"

void OtherAudioSources::Awake() {
    if (OtherAudioSources* other = (*Instance).Get(); other && other != this) {
        engine::Destroy(this);
        return;
    }
    *Instance = this;
    // The scene changer's navigation button clicks through this pool.
    AppHooks::PlayButtonClick =
        engine::Guard(engine::Ref<OtherAudioSources>(this), [this] { PlayButtonClick(); });
    ownsHook_ = true;
}

void OtherAudioSources::Start() {
    otherAudioSources.clear();
    for (engine::AudioSource* s : GetComponents<engine::AudioSource>()) otherAudioSources.emplace_back(s);
    SetMuted(!UserSettings::SoundsOn());
}

void OtherAudioSources::OnDestroy() {
    if (ownsHook_) AppHooks::PlayButtonClick = nullptr;
    ownsHook_ = false;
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
    return clips[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(clips.size())))];
}

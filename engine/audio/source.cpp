// AudioSource and AudioListener: the component face of the timelines in audio_system.cpp.
#include "engine/audio/audio.h"
#include "engine/audio/audio_internal.h"
#include "engine/debug/debug.h"

namespace engine {

// Both are static, so they are one setting shared by all listeners, not a value per listener.
RunValue<float> AudioListener::volume{1.0f};
RunValue<bool> AudioListener::pause{false};

void AudioSource::Play() {
    detail::AudioCore::Play(*this, 0.0);
}

// Lets playback be started and stopped by name. The argument is ignored, and false tells the
// caller that the name was not handled here.
bool AudioSource::HandleMessage(std::string_view name, const MessageArg&) {
    if (name == "Play") {
        Play();
        return true;
    }
    if (name == "Stop") {
        Stop();
        return true;
    }
    return false;
}

void AudioSource::PlayDelayed(float delaySeconds) {
    detail::AudioCore::Play(*this, delaySeconds);
}

void AudioSource::PlayOneShot(const AudioClipPtr& oneShot, float volumeScale) {
    detail::AudioCore::PlayOneShot(*this, oneShot, volumeScale);
}

void AudioSource::Stop() {
    detail::AudioCore::Stop(*this);
}

void AudioSource::Pause() {
    detail::AudioCore::Pause(*this);
}

void AudioSource::UnPause() {
    detail::AudioCore::UnPause(*this);
}

bool AudioSource::isPlaying() const {
    return detail::AudioCore::IsPlaying(*this);
}

float AudioSource::time() const {
    return detail::AudioCore::GetTime(*this);
}

void AudioSource::SetTime(float seconds) {
    detail::AudioCore::SetTime(*this, seconds);
}

// Runs on each enable, not just the first. As OnDisable stops playback, enabling again goes
// through Play instead of UnPause.
void AudioSource::OnEnable() {
    if (playOnAwake && clip) Play();
}

void AudioSource::OnDisable() {
    Stop();
}

// AudioCore is handed sources by reference, so it has to let go of this one before the object is
// gone.
AudioSource::~AudioSource() {
    detail::AudioCore::Forget(*this);
}

// Plays through a temporary object that needs no owner. Clip and volume are set before Play, and
// DestroyWhenDone comes after it, when there is playback to wait for.
void AudioSource::PlayClipAtPoint(const AudioClipPtr& clip, Vector3 position, float volume) {
    if (!clip) {
        Debug::LogWarning("AudioSource::PlayClipAtPoint: no clip given");
        return;
    }
    GameObject* go = GameObject::Create("One shot audio");
    go->transform()->SetPosition(position);
    auto* source = go->AddComponent<AudioSource>();
    source->clip = clip;
    source->volume = volume;
    source->Play();
    detail::AudioCore::DestroyWhenDone(*source);
}

}  // namespace engine

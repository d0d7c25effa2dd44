/*
 * Keeps one effect player alive across scenes and hands out its audio sources by index.
 */
#include "activities/tracing/audio_sources.h"

#include "activities/tracing/common_util.h"
#include "framework/singletons/do_not_destroy_util.h"

namespace Tessel::Tracing {

void AudioSources::Awake() {
    // A later copy must stop here, or it would replace the instance and collect its own sources on
    // an object being destroyed.
    if (instance->Get() && instance->Get() != this) {
        engine::Destroy(gameObject());
        return;
    }
    *instance = this;
    DoNotDestroyUtil::DontDestroyChildOnLoad(gameObject());
    audioSources.clear();
    for (engine::AudioSource* s : gameObject()->GetComponents<engine::AudioSource>())
        audioSources.emplace_back(s);
}

void AudioSources::PlayBubbleSFX() {
    CommonUtil::PlayOneShotClipAt(bubbleSFX, transform()->position(), 1);
}

engine::AudioSource* AudioSources::Source(size_t index) const {
    return index < audioSources.size() ? audioSources[index].Get() : nullptr;
}

}  // namespace Tessel::Tracing

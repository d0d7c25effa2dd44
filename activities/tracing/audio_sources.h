#pragma once
// The tracing set's persistent effect player: its second audio source plays the tracing effects.
#include <vector>

#include "engine/audio/audio.h"
#include "engine/core/core.h"

namespace Tessel::Tracing {

class AudioSources : public engine::Component {
  public:
    static inline engine::RunValue<engine::Ref<AudioSources>> instance{};
    std::vector<engine::Ref<engine::AudioSource>> audioSources;
    engine::AudioClipPtr bubbleSFX;

    /// The first keeps its object across scene loads and takes its sources; a later copy destroys its
    /// object.
    void Awake() override;
    void PlayBubbleSFX();
    /// The source at `index`; null when there is none.
    engine::AudioSource* Source(size_t index) const;
};

}  // namespace Tessel::Tracing

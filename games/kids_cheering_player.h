#pragma once
// The children's cheer of counting and sums, on the object's own audio source.
#include "engine/audio/audio.h"
#include "engine/core/core.h"
#include "engine/core/run.h"

class KidsCheeringPlayer : public engine::Component {
  public:
    /// The last one to wake.
    static inline engine::RunValue<engine::Ref<KidsCheeringPlayer>> instance{};

    engine::AudioClipPtr kidsCheeringClip;
    /// The object's own source, taken when it starts.
    engine::Ref<engine::AudioSource> audioSource;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    /// With sound on: plays the cheer, unmuted. With sound off: mutes the source and plays nothing.
    void PlayKidsCheering();
};

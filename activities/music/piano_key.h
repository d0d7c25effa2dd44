#pragma once
// One key, bar or pad of a music page: a press, or a finger sliding onto it, plays its clip on a
// throw-away source (so quick presses overlap) and throws a burst of notes.
#include "engine/audio/audio.h"
#include "engine/core/core.h"
#include "engine/ui/ui.h"

class MusicActivityManager;

class PianoKey : public engine::Component, public engine::IPointerEnterHandler {
  public:
    engine::Ref<MusicActivityManager> musicActivityManager;
    /// The key's own source, holding its clip; taken at Start when unset.
    engine::Ref<engine::AudioSource> audioSource;

    /// Takes the object's source and unmutes it.
    void Start() override;
    /// The page shows: a burst at the key.
    void OnEnable() override;
    /// A burst, then the clip once on a new short-lived source.
    void OnClick();
    void OnPointerEnter(engine::PointerEventData& e) override;
};

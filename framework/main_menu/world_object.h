#pragma once
// Base of the main menu's tappable things: an optional animator that runs only when the scene asks for
// it, and the voice line the thing speaks when tapped.
#include "engine/anim/anim.h"
#include "engine/audio/audio.h"
#include "engine/core/core.h"

class WorldObject : public engine::Component {
  public:
    /// The animator on the same object, taken at wake-up; null when there is none.
    engine::Ref<engine::Animator> anim;
    /// Set by the scene: whether that animator runs from the start.
    bool animOnStart = false;
    /// Set by the scene: the voice line (for a bubble, its activity's name spoken).
    engine::AudioClipPtr clip;

    /// Takes the animator and enables it exactly when animOnStart.
    void Awake() override;
    /// What a tap does; nothing in the base.
    virtual void OnInteract() {}
};

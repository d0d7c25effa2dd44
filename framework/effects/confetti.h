#pragma once
// The confetti of a celebrated round or reward.
#include <vector>

#include "engine/core/core.h"
#include "engine/render/render.h"

/// Starts and ends a celebration; found on the game or reward object (or a parent).
class ICelebrate {
  public:
    virtual ~ICelebrate() = default;
    /// Never fails its caller.
    virtual void StartCelebration() = 0;
    virtual void EndCelebration() = 0;
};

class ConfettiParticleController : public engine::Component, public ICelebrate {
  public:
    /// Played in order when the celebration starts; their objects are hidden when it ends.
    std::vector<engine::Ref<engine::ParticleSystem>> brightEffect;
    engine::Ref<engine::ParticleSystem> startBust;
    /// Not read.
    int brightCount = 50;

    /// The magical sound (its failure ignored), then every bright effect shown and played.
    void StartEffect();
    void EndEffect();
    /// Moves `startBust` to `t`'s world position and plays it.
    void StarBustEffect(engine::Transform* t);

    /// StartEffect, with any failure logged rather than passed on.
    void StartCelebration() override;
    void EndCelebration() override { EndEffect(); }
};

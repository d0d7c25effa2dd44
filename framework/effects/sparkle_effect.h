#pragma once
// A sparkle at a point, for a correct drop or fill. Two systems take turns so that a second sparkle
// does not cut the first one short.
#include <vector>

#include "engine/core/core.h"
#include "engine/render/render.h"

/// Shows a sparkle; found on the game object (or a parent).
class ISparkle {
  public:
    virtual ~ISparkle() = default;
    /// `point` in world units.
    virtual void Show(engine::Vector3 point) = 0;
    /// Not supported: throws std::logic_error. Must not be called.
    virtual void Destroy() = 0;
};

class SparkleEffect : public engine::Component, public ISparkle {
  public:
    engine::Ref<engine::ParticleSystem> brightEffect;
    engine::Ref<engine::ParticleSystem> brightEffect_2;
    /// Which system plays next: false the first, true the second.
    bool isFirstPlaying = false;
    // Not read.
    int brightness = 50;
    std::vector<engine::Color> colors;
    float scalePerOrthographic = 0.004f;

    void Show(engine::Vector3 point) override { ShowStar(point); }
    /// Throws std::logic_error("not implemented").
    void Destroy() override;
    /// The next system shown and played one unit nearer the viewer than `point`.
    void ShowStar(engine::Vector3 point);
    /// Plays `brightEffect` where it is.
    void Emit();
};

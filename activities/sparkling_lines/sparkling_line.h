#pragma once
// A drawn line that burns back once released: its points are reversed, the spark runs from the first
// drawn point to the release point eating the line, and a firework bursts where the finger lifted.
#include <vector>

#include "engine/core/core.h"
#include "engine/render/render.h"
#include "engine/time/routine.h"

class SparkingAssetEffect;

class SparklingLine : public engine::Component {
  public:
    engine::Ref<engine::LineRenderer> lineRenderer;
    std::vector<engine::Vector3> myPoints;
    /// Where the finger lifted (point 0 after the reversal).
    engine::Vector3 lastPos{};
    engine::Ref<SparkingAssetEffect> SparklingAsset;
    /// The particle system on the spark.
    engine::Ref<engine::ParticleSystem> burningParticle;

    /// Seconds a burn step lasts at least (and at least one frame).
    static constexpr float kStepSeconds = 0.02f;
    /// Seconds the burnt line's object stays.
    static constexpr float kDestroyDelay = 1.0f;

    /// Takes the renderer and the controller and colours the line (once, also when released earlier).
    void Start() override;
    /// A release this frame while a line is active and the scene stays: the burn starts.
    void Update() override;
    /// The release: the burn starts once; a line that cannot burn goes and unlocks drawing.
    void Released();
    engine::Routine getpointlines();
    engine::Routine BurnLine();

  private:
    void Begin();
    bool begun_ = false;
    bool released_ = false;
};

#pragma once
// A drop target that fires once when its expected piece comes within reach, telling a listener on
// another object. It stays quiet until enabled again.
#include "engine/core/core.h"

namespace Tessel {

/// Told when a target's piece arrives.
struct ITargetListener {
    virtual ~ITargetListener() = default;
    /// `target` is the target's object, `traveller` the piece's.
    virtual void TargetReached(engine::GameObject* target, engine::GameObject* traveller) = 0;
};

class Target : public engine::Component {
  public:
    /// Arms the target again.
    virtual void EnableTarget();
    virtual void DisableTarget();
    /// While armed: fires when `correct` is within `targetDistance` (x and y only).
    void Update() override;

    float targetDistance = 1;                    ///< scene units
    engine::Ref<engine::Transform> correct;      ///< the piece that must arrive (scene data)
    engine::Ref<engine::GameObject> listenerGO;  ///< carries the ITargetListener (scene data)
    bool _targetEnabled = true;
};

}  // namespace Tessel

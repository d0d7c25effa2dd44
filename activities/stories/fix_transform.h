#pragma once
// Keeps an object where (and as turned as) it was when it started while its parent moves.
#include "engine/core/core.h"

class FixTransform : public engine::Component {
  public:
    bool LockLocation = false;
    bool LockRotation = false;

    void Start() override;
    /// After every frame's updates: puts back what is locked.
    void LateUpdate() override;

  private:
    engine::Vector3 position_{};
    engine::Quaternion rotation_{};
};

#pragma once
// Things that keep turning: a sprite about its own axes, a wheel about the view axis.
#include "engine/core/core.h"

class RotateSprite : public engine::Component {
  public:
    /// Degrees per second about the object's own x, y and z axes.
    engine::Vector3 speed{0, 0, 0};
    void Update() override;
};

class WheelsRotation : public engine::Component {
  public:
    /// Degrees per second about the view axis (z); positive turns anticlockwise.
    float speedT = 0;
    void Update() override;
};

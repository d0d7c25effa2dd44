#pragma once
// How far a finger has traced a stroke: pure functions of the stroke's geometry and the pointer, in
// world units and degrees. The tracing game feeds them each frame and shows the result on the stroke's
// fill image.
#include "engine/core/math.h"

namespace Tessel::Tracing::EnglishTracingBook {

enum class FillMethod { Radial = 0, Linear = 1, Point = 2 };
enum class ShapeType { Horizontal = 0, Vertical = 1 };

/// What one radial step shows.
struct RadialStep {
    float angle = 0;  ///< degrees round the stroke from its fill origin, after `radialAngleOffset`
    float fill = 0;   ///< shown on the fill image
    /// False when the angle lay outside the accepted quarters: the fill shows 0 and no completion test
    /// follows.
    bool accepted = true;
};

/// The measured angle of `direction` (pointer minus the stroke's centre) for a radial fill from
/// `fillOrigin` (bottom 0, right 1, top 2, left 3) turning clockwise or not.
float RadialAngle(engine::Vector2 direction, bool clockwise, int fillOrigin, float radialAngleOffset);

/// One radial step: the angle, limited a quarter turn at a time when `quarterRestriction` is set
/// (`targetQuarter` is the largest angle accepted now; it grows by 90 up to 360 as the finger passes
/// half of it, and falls back to 90 when the finger slides back under 45 degrees).
RadialStep RadialFill(engine::Vector2 direction, bool clockwise, int fillOrigin, float radialAngleOffset,
                      bool quarterRestriction, float& targetQuarter);

/// One linear step.
struct LinearStep {
    engine::Vector2 start, end;
    engine::Vector2 pointer;  ///< the pointer limited to the box between start and end
    float fill = 0;
};

/// A straight stroke centred on `position`, turned by `rotationZ` degrees, `size` its rectangle in world
/// units: its ends are (rotationZ - offset) along its height (Vertical) or width (Horizontal) from the
/// centre, swapped by `flip`; the fill is the limited pointer's distance from the start over the length.
LinearStep LinearFill(engine::Vector2 position, float rotationZ, engine::Vector2 size, ShapeType type,
                      float offset, bool flip, engine::Vector2 pointer);

}  // namespace Tessel::Tracing::EnglishTracingBook

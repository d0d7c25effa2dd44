/*
 * Turns a pointer position into the filled share of a stroke, round a centre or along a straight
 * line. The radial path measures an angle and can hold it to the quarters reached so far; the
 * linear path compares lengths. The one state carried between steps is targetQuarter, which the
 * caller keeps and passes in again.
 */
#include "activities/tracing/fills.h"

#include <algorithm>
#include <cmath>

namespace Tessel::Tracing::EnglishTracingBook {

using engine::Vector2;

float RadialAngle(Vector2 direction, bool clockwise, int fillOrigin, float radialAngleOffset) {
    const float sign = clockwise ? 1.0f : -1.0f;
    float angleOffset = 0;
    switch (fillOrigin) {
        case 1:
            angleOffset = 90 * sign;
            break;
        case 2:
            angleOffset = -180;
            break;
        case 3:
            angleOffset = -90 * sign;
            break;
        default:
            break;
    }
    // Before the origin's offset, zero lies straight down. Clockwise from the top, a direction of
    // (1, 0) gives -90 - 180 = -270, and one added turn makes it 90.
    float angle = std::atan2(-sign * direction.x, -direction.y) * 57.29578f + angleOffset;
    if (angle < 0) angle += 360;
    angle = std::clamp(angle, 0.0f, 360.0f);
    return angle - radialAngleOffset;
}

RadialStep RadialFill(Vector2 direction, bool clockwise, int fillOrigin, float radialAngleOffset,
                      bool quarterRestriction, float& targetQuarter) {
    RadialStep step;
    step.angle = RadialAngle(direction, clockwise, fillOrigin, radialAngleOffset);
    if (quarterRestriction) {
        // With a target of 90, an angle of 50 is accepted and raises it to 180; a jump from there
        // to 200 is refused and leaves the target alone.
        if (step.angle < 0 || step.angle > targetQuarter) {
            step.accepted = false;
            step.fill = 0;
            return step;
        }
        if (step.angle >= targetQuarter / 2)
            targetQuarter = std::min(targetQuarter + 90, 360.0f);
        else if (step.angle < 45)
            targetQuarter = 90;
    }
    step.fill = std::abs(step.angle / 360);
    return step;
}

LinearStep LinearFill(Vector2 position, float rotationZ, Vector2 size, ShapeType type, float offset,
                      bool flip, Vector2 pointer) {
    const float a = (rotationZ - offset) * 3.14159265f / 180;
    const Vector2 half = type == ShapeType::Vertical
                             ? Vector2{0.5f * std::cos(a) * size.y, 0.5f * std::sin(a) * size.y}
                             : Vector2{0.5f * std::sin(a) * size.x, 0.5f * std::cos(a) * size.x};
    LinearStep step;
    step.start = position - half;
    step.end = position + half;
    if (flip) std::swap(step.start, step.end);
    // The bounds are ordered per axis because flip or the rotation can put the start above the
    // end, and std::clamp needs its lower bound first.
    step.pointer = {
        std::clamp(pointer.x, std::min(step.start.x, step.end.x), std::max(step.start.x, step.end.x)),
        std::clamp(pointer.y, std::min(step.start.y, step.end.y), std::max(step.start.y, step.end.y))};
    const float length = (step.end - step.start).magnitude();
    // The stroke is the box's diagonal, so the fill stays within 0 to 1: from (0, 0) to (3, 4), a
    // pointer held at (3, 0) gives 3 / 5 = 0.6. A stroke of no length counts as full.
    step.fill = length > 0 ? (step.pointer - step.start).magnitude() / length : 1.0f;
    return step;
}

}  // namespace Tessel::Tracing::EnglishTracingBook

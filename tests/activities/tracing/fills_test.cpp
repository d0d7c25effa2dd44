// The tracing fills as pure functions: the radial angle from every origin both ways, the quarter-turn
// rule over sequences of angles, and the linear fill's ends, limits, flip, types, rotation and offset.
#include "activities/tracing/fills.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

using engine::Vector2;
using namespace Tessel::Tracing::EnglishTracingBook;

// These codes name the side of the circle where the fill begins. They run anticlockwise from the
// bottom, with y pointing up, and are passed as they are to RadialAngle and RadialFill.
constexpr int kBottom = 0, kRight = 1, kTop = 2, kLeft = 3;

// The angle is zero in the direction of the origin and grows the chosen way round. From the
// bottom, (0, -1), a clockwise quarter turn ends on the left at (-1, 0) and an anticlockwise one
// on the right at (1, 0). The half-turn point is the same for both ways.
TEST(RadialFill, AQuarterTurnFromEachOriginEitherWayMeasuresNinety) {
    const struct {
        int origin;
        bool clockwise;
        Vector2 quarter;  ///< where the finger is a quarter turn on
        Vector2 half;
    } cases[] = {
        {kBottom, true, {-1, 0}, {0, 1}}, {kBottom, false, {1, 0}, {0, 1}}, {kRight, true, {0, -1}, {-1, 0}},
        {kRight, false, {0, 1}, {-1, 0}}, {kTop, true, {1, 0}, {0, -1}},    {kTop, false, {-1, 0}, {0, -1}},
        {kLeft, true, {0, 1}, {1, 0}},    {kLeft, false, {0, -1}, {1, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "origin " << c.origin << (c.clockwise ? " cw" : " ccw"));
        EXPECT_NEAR(RadialAngle(c.quarter, c.clockwise, c.origin, 0), 90, 0.01);
        EXPECT_NEAR(RadialAngle(c.half, c.clockwise, c.origin, 0), 180, 0.01);
        // The last argument moves the zero along the direction of travel, so a half turn with 30
        // measures 180 - 30 = 150.
        EXPECT_NEAR(RadialAngle(c.half, c.clockwise, c.origin, 30), 150, 0.01);
    }
}

/// The finger's direction `deg` degrees round from the bottom, clockwise.
Vector2 FromBottomClockwise(float deg) {
    const float rad = deg * 3.14159265f / 180;
    // Zero degrees gives (0, -1), 90 gives (-1, 0) and 180 gives (0, 1), which matches the
    // clockwise row for the bottom origin above.
    return {-std::sin(rad), -std::cos(rad)};
}

// The rows pin down one rule. An angle above the target is refused and leaves the target alone. An
// accepted angle past half the target raises it by 90, up to 360, and an angle under 45 puts it
// back to 90. So 50 passes half of 90 and gives 180, then 100 passes half of 180 and gives 270.
TEST(RadialFill, ProgressIsAcceptedAQuarterTurnAtATime) {
    struct Step {
        float angle;
        bool accepted;
        float targetAfter;
    };
    const struct {
        const char* what;
        std::vector<Step> steps;
    } cases[] = {
        {"all the way round",
         {{10, true, 90},
          {50, true, 180},
          {100, true, 270},
          {150, true, 360},
          {250, true, 360},
          {340, true, 360}}},
        {"a backward start stays empty", {{350, false, 90}, {300, false, 90}, {20, true, 90}}},
        {"a jump past the quarter is refused", {{10, true, 90}, {120, false, 90}, {60, true, 180}}},
        {"sliding back under 45 starts over",
         {{10, true, 90}, {50, true, 180}, {100, true, 270}, {30, true, 90}, {150, false, 90}}},
        {"between 45 and half the target nothing changes",
         {{50, true, 180}, {80, true, 180}, {60, true, 180}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // RadialFill changes the target it is handed, so the value carries from step to step and
        // the order of a row's steps matters. Each row starts afresh at 90.
        float target = 90;
        for (const Step& s : c.steps) {
            const RadialStep r = RadialFill(FromBottomClockwise(s.angle), true, kBottom, 0, true, target);
            EXPECT_EQ(r.accepted, s.accepted) << s.angle;
            // A refused step reports an empty fill rather than the last good one. An accepted 50
            // gives 50 / 360, about 0.139.
            EXPECT_NEAR(r.fill, s.accepted ? s.angle / 360 : 0, 0.001) << s.angle;
            EXPECT_EQ(target, s.targetAfter) << s.angle;
        }
    }
    float target = 90;
    // The same 300 degrees against a target of 90 is refused when the restriction is on, as the
    // backward start above shows.
    EXPECT_TRUE(RadialFill(FromBottomClockwise(300), true, kBottom, 0, false, target).accepted)
        << "without the restriction every angle counts";
}

// The line runs through the middle of the box along its long side, so a length of 4 reaches 2
// either way from the position. Rotation turns it about that position: (0, 2) turned by 90 becomes
// (-2, 0), and from (1, 1) the start is (-1, 1). At 30 degrees the end is (2 cos 30, 2 sin 30),
// about (1.732, 1).
TEST(LinearFill, ProgressRunsFromStartToEndWithinTheBox) {
    const struct {
        const char* what;
        Vector2 position;
        float rotation;
        Vector2 size;
        ShapeType type;
        float offset;
        bool flip;
        Vector2 start, end;
    } cases[] = {
        {"upright, top down", {0, 0}, 0, {0.5f, 4}, ShapeType::Vertical, 90, false, {0, 2}, {0, -2}},
        {"upright flipped", {0, 0}, 0, {0.5f, 4}, ShapeType::Vertical, 90, true, {0, -2}, {0, 2}},
        {"upright turned a quarter", {1, 1}, 90, {0.5f, 4}, ShapeType::Vertical, 90, false, {-1, 1}, {3, 1}},
        {"lying, left to right", {0, 0}, 0, {4, 0.5f}, ShapeType::Horizontal, -90, false, {-2, 0}, {2, 0}},
        {"lying flipped", {0, 0}, 0, {4, 0.5f}, ShapeType::Horizontal, -90, true, {2, 0}, {-2, 0}},
        {"lying turned 30 with its offset",
         {0, 0},
         30,
         {4, 0.5f},
         ShapeType::Horizontal,
         -30,
         false,
         {-1.7320508f, -1},
         {1.7320508f, 1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Binds the row's geometry so that only the finger's point varies between the calls below.
        auto at = [&](Vector2 p) {
            return LinearFill(c.position, c.rotation, c.size, c.type, c.offset, c.flip, p);
        };
        const LinearStep s = at(c.start);
        EXPECT_NEAR(s.start.x, c.start.x, 1e-4);
        EXPECT_NEAR(s.start.y, c.start.y, 1e-4);
        EXPECT_NEAR(s.end.x, c.end.x, 1e-4);
        EXPECT_NEAR(s.end.y, c.end.y, 1e-4);
        EXPECT_NEAR(s.fill, 0, 1e-4);
        // In the first row this point is (0, 2) + (0, -4) * 0.25 = (0, 1), a quarter of the way
        // down.
        EXPECT_NEAR(at(c.start + (c.end - c.start) * 0.25f).fill, 0.25f, 1e-3);
        EXPECT_NEAR(at(c.end).fill, 1, 1e-4);
        // Past the end the pointer is held at the end.
        const LinearStep past = at(c.end + (c.end - c.start) * 0.5f);
        // The point lies half a length beyond the end, which would be a fill of 1.5 if it were not
        // limited.
        EXPECT_NEAR(past.fill, 1, 1e-4);
        EXPECT_NEAR(past.pointer.x, c.end.x, 1e-4);
        EXPECT_NEAR(past.pointer.y, c.end.y, 1e-4);
    }
}

}  // namespace

/*
 * Checks the easing curves as plain functions of time: Evaluate is called directly, so no engine
 * fixture or frame stepping is involved. One table holds a curve and a worked value per row, and
 * two tests read it, one for the values and one for the row count. The other two tests pass
 * Evaluate a third argument, which sets overshoot, amplitude or the number of flashes.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/tween/tween.h"

using namespace engine;

namespace {

struct EaseCase {
    const char* name;
    Ease ease;
    float t;         // a point inside the curve
    float expected;  // its value there
};

// Values worked out from each curve's formula; flashes are sampled at a peak of their three half waves.
const EaseCase kCurves[] = {
    {"Linear", Ease::Linear, 0.5f, 0.5f},
    {"InSine", Ease::InSine, 0.5f, 0.29289322f},
    {"OutSine", Ease::OutSine, 0.5f, 0.70710678f},
    {"InOutSine", Ease::InOutSine, 0.25f, 0.14644661f},
    {"InQuad", Ease::InQuad, 0.5f, 0.25f},
    {"OutQuad", Ease::OutQuad, 0.5f, 0.75f},
    {"InOutQuad", Ease::InOutQuad, 0.25f, 0.125f},
    {"InCubic", Ease::InCubic, 0.5f, 0.125f},
    {"OutCubic", Ease::OutCubic, 0.5f, 0.875f},
    {"InOutCubic", Ease::InOutCubic, 0.75f, 0.9375f},
    {"InQuart", Ease::InQuart, 0.5f, 0.0625f},
    {"OutQuart", Ease::OutQuart, 0.5f, 0.9375f},
    {"InOutQuart", Ease::InOutQuart, 0.25f, 0.03125f},
    {"InQuint", Ease::InQuint, 0.5f, 0.03125f},
    {"OutQuint", Ease::OutQuint, 0.5f, 0.96875f},
    {"InOutQuint", Ease::InOutQuint, 0.75f, 0.984375f},
    {"InExpo", Ease::InExpo, 0.5f, 0.03125f},
    {"OutExpo", Ease::OutExpo, 0.5f, 0.96875f},
    {"InOutExpo", Ease::InOutExpo, 0.25f, 0.015625f},
    {"InCirc", Ease::InCirc, 0.5f, 0.13397460f},
    {"OutCirc", Ease::OutCirc, 0.5f, 0.86602540f},
    {"InOutCirc", Ease::InOutCirc, 0.25f, 0.0669873f},
    {"InElastic", Ease::InElastic, 0.5f, -0.015625f},
    {"OutElastic", Ease::OutElastic, 0.5f, 1.015625f},
    {"InOutElastic", Ease::InOutElastic, 0.5f, 0.5f},
    {"InBack", Ease::InBack, 0.5f, -0.0876975f},
    {"OutBack", Ease::OutBack, 0.5f, 1.0876975f},
    {"InOutBack", Ease::InOutBack, 0.25f, -0.0996818f},
    {"InBounce", Ease::InBounce, 0.5f, 0.234375f},
    {"OutBounce", Ease::OutBounce, 0.5f, 0.765625f},
    {"InOutBounce", Ease::InOutBounce, 0.25f, 0.1171875f},
    {"Flash", Ease::Flash, 1.0f / 3, 1.0f},
    {"InFlash", Ease::InFlash, 1.0f / 3, 5.0f / 9},
    {"OutFlash", Ease::OutFlash, 1.0f / 3, 7.0f / 9},
    {"InOutFlash", Ease::InOutFlash, 1.0f / 3, 0.91068360f},
};

TEST(Ease, EveryCurveStartsAtZeroEndsAtOneAndPassesItsPoint) {
    for (const EaseCase& c : kCurves) {
        SCOPED_TRACE(c.name);
        // The ends are compared exactly while the inner point gets a tolerance. An exponential
        // such as 2^(10(t - 1)) still gives about 0.00098 at t = 0, so a curve that only applied
        // its formula there would fail.
        EXPECT_EQ(Evaluate(c.ease, 0.0f), 0.0f);
        EXPECT_EQ(Evaluate(c.ease, 1.0f), 1.0f);
        EXPECT_NEAR(Evaluate(c.ease, c.t), c.expected, 1e-5f);
        // Outside [0, 1] the ends hold.
        EXPECT_EQ(Evaluate(c.ease, -0.5f), 0.0f);
        EXPECT_EQ(Evaluate(c.ease, 3.0f), 1.0f);
    }
}

TEST(Ease, TheTableCoversEveryEase) {
    // This takes the enumerators to count up from 0 with InOutFlash last, which makes its value
    // plus 1 the number of curves. A curve added before it without a row in the table makes the
    // sizes differ.
    EXPECT_EQ(std::size(kCurves), static_cast<size_t>(Ease::InOutFlash) + 1);
}

// Worked by hand: OutBack with overshoot 0 is 1 - 0.5^3 = 0.875, and InBack with overshoot 3 is
// 0.5^2 * (4 * 0.5 - 3) = -0.25. A flash count of 4 means four half waves, so t = 0.25 is the
// first peak, and t = 0.5 and t = 1 are back at 0.
TEST(Ease, ParametersShapeBackElasticAndFlash) {
    struct Case {
        const char* name;
        Ease ease;
        float t, param, expected;
    } cases[] = {
        {"no overshoot is a cubic", Ease::OutBack, 0.5f, 0.0f, 0.875f},
        {"larger overshoot dips deeper", Ease::InBack, 0.5f, 3.0f, -0.25f},
        {"amplitude below 1 counts as 1", Ease::OutElastic, 0.5f, 0.5f, 1.015625f},
        {"an even flash count ends at the start", Ease::Flash, 1.0f, 4.0f, 0.0f},
        {"four flashes peak at a quarter", Ease::Flash, 0.25f, 4.0f, 1.0f},
        {"and are back at the start at half", Ease::Flash, 0.5f, 4.0f, 0.0f},
        {"one flash is a half wave", Ease::Flash, 0.5f, 1.0f, 0.5f},
        {"out flashes end at the start too when even", Ease::OutFlash, 1.0f, 2.0f, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_NEAR(Evaluate(c.ease, c.t, c.param), c.expected, 1e-5f);
    }
}

TEST(Ease, OutFlashSwingsDieDown) {
    // The distance from the end value at each peak shrinks; InFlash's peaks grow.
    float lastOut = 2, lastIn = -1;
    for (int k = 0; k < 5; ++k) {
        // With 11 half waves, OutFlash is sampled at 2/11, 4/11 and so on to 10/11, and InFlash at
        // 1/11, 3/11 and so on to 9/11.
        const float trough = (2.0f * k + 2) / 11;  // even half-wave ends: the wave is at 0 there
        const float peak = (2.0f * k + 1) / 11;
        const float outDeviation = 1 - Evaluate(Ease::OutFlash, trough, 11);
        const float inPeak = Evaluate(Ease::InFlash, peak, 11);
        // The seeds 2 and -1 let the first samples through, so the trend is judged by the four
        // comparisons between neighbours.
        EXPECT_LT(outDeviation, lastOut);
        EXPECT_GT(inPeak, lastIn);
        lastOut = outDeviation;
        lastIn = inPeak;
    }
}

}  // namespace

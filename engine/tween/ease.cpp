// Easing curves: the usual polynomial, sine, exponential, circular, elastic, back and bounce shapes, plus
// flashes (a value blinking between start and end).
#include <cmath>

#include "engine/tween/tween.h"

namespace engine {
namespace {

constexpr float kPi = Mathf::PI;
constexpr float kBackOvershoot = 1.70158f;
// Length of one wave, measured in t: 0.3 fits about three and a third waves into the curve. The
// in-out variant measures in u, which runs over -1..1, so its 0.45 covers 0.225 of t.
constexpr float kElasticPeriod = 0.3f;
constexpr float kElasticInOutPeriod = 0.45f;
// An odd count, so a flash without a parameter ends on the end value (see FlashEnd).
constexpr int kDefaultFlashes = 3;

// Four parabolas joined end to end. n is d squared, so the first arc reaches exactly 1 at t = 1/d,
// about 0.364. The next arcs dip to 0.75, 0.9375 and 0.984375 and come back to 1 where they meet.
float OutBounce(float t) {
    constexpr float n = 7.5625f, d = 2.75f;
    if (t < 1 / d) return n * t * t;
    if (t < 2 / d) {
        t -= 1.5f / d;
        return n * t * t + 0.75f;
    }
    if (t < 2.5f / d) {
        t -= 2.25f / d;
        return n * t * t + 0.9375f;
    }
    t -= 2.625f / d;
    return n * t * t + 0.984375f;
}

// Amplitude below 1 cannot reach the end value's overshoot, so it counts as 1.
float ElasticShift(float& amplitude, float period) {
    if (amplitude < 1) {
        amplitude = 1;
        return period / 4;
    }
    // Shifts the wave so that amplitude * sin(-shift) is -1, which makes the curves meet their
    // ends. Amplitude 2 with period 0.3 gives asin(0.5), a twelfth of the period, 0.025. At
    // amplitude 1 this equals the period / 4 above.
    return period / (2 * kPi) * std::asin(1 / amplitude);
}

float InElastic(float t, float amplitude, float period) {
    float s = ElasticShift(amplitude, period);
    float u = t - 1;
    return -(amplitude * std::pow(2.0f, 10 * u) * std::sin((u - s) * 2 * kPi / period));
}

float OutElastic(float t, float amplitude, float period) {
    float s = ElasticShift(amplitude, period);
    return amplitude * std::pow(2.0f, -10 * t) * std::sin((t - s) * 2 * kPi / period) + 1;
}

// Both halves share one wave. At u = 0 it is -1 / amplitude, so each formula gives 0.5 and they
// join without a jump.
float InOutElastic(float t, float amplitude, float period) {
    float s = ElasticShift(amplitude, period);
    float u = 2 * t - 1;
    float wave = std::sin((u - s) * 2 * kPi / period);
    if (u < 0) return -0.5f * amplitude * std::pow(2.0f, 10 * u) * wave;
    return 0.5f * amplitude * std::pow(2.0f, -10 * u) * wave + 1;
}

// Flashes: a cosine wave with `count` half waves between 0 and 1; the In/Out variants scale its swing
// around the straight line to where the wave ends.
float FlashEnd(int count) {
    // Matches the cosine wave at t = 1: three half waves end high, two end low.
    return count % 2 == 1 ? 1.0f : 0.0f;
}

float FlashCurve(Ease ease, float t, int count) {
    float wave = (1 - std::cos(static_cast<float>(count) * kPi * t)) / 2;
    float line = FlashEnd(count) * t;
    float swing = 1;
    switch (ease) {
        case Ease::InFlash:
            swing = t;
            break;
        case Ease::OutFlash:
            swing = 1 - t;
            break;
        case Ease::InOutFlash:
            swing = std::sin(kPi * t);
            break;
        default:
            break;
    }
    return line + (wave - line) * swing;
}

bool IsFlash(Ease e) {
    return e == Ease::Flash || e == Ease::InFlash || e == Ease::OutFlash || e == Ease::InOutFlash;
}

// Expects t strictly between 0 and 1; EvaluateImpl handles the rest, which also keeps the square
// roots below real. The parameter is the amplitude for elastic shapes and the overshoot for back
// shapes; the other shapes ignore it.
float Curve(Ease ease, float t, float param, bool hasParam) {
    switch (ease) {
        case Ease::Linear:
            return t;
        case Ease::InSine:
            return 1 - std::cos(t * kPi / 2);
        case Ease::OutSine:
            return std::sin(t * kPi / 2);
        case Ease::InOutSine:
            return -(std::cos(kPi * t) - 1) / 2;
        case Ease::InQuad:
            return t * t;
        case Ease::OutQuad:
            return t * (2 - t);
        case Ease::InOutQuad:
            // The second half is the first turned around the middle: 0.25 gives 0.125 and 0.75
            // gives 0.875.
            return t < 0.5f ? 2 * t * t : 1 - (2 - 2 * t) * (2 - 2 * t) / 2;
        case Ease::InCubic:
            return t * t * t;
        case Ease::OutCubic: {
            float u = 1 - t;
            return 1 - u * u * u;
        }
        case Ease::InOutCubic: {
            if (t < 0.5f) return 4 * t * t * t;
            float u = 2 - 2 * t;
            return 1 - u * u * u / 2;
        }
        case Ease::InQuart:
            return t * t * t * t;
        case Ease::OutQuart: {
            float u = 1 - t;
            return 1 - u * u * u * u;
        }
        case Ease::InOutQuart: {
            if (t < 0.5f) return 8 * t * t * t * t;
            float u = 2 - 2 * t;
            return 1 - u * u * u * u / 2;
        }
        case Ease::InQuint:
            return t * t * t * t * t;
        case Ease::OutQuint: {
            float u = 1 - t;
            return 1 - u * u * u * u * u;
        }
        case Ease::InOutQuint: {
            if (t < 0.5f) return 16 * t * t * t * t * t;
            float u = 2 - 2 * t;
            return 1 - u * u * u * u * u / 2;
        }
        case Ease::InExpo:
            return std::pow(2.0f, 10 * t - 10);
        case Ease::OutExpo:
            return 1 - std::pow(2.0f, -10 * t);
        case Ease::InOutExpo:
            return t < 0.5f ? std::pow(2.0f, 20 * t - 10) / 2 : (2 - std::pow(2.0f, -20 * t + 10)) / 2;
        case Ease::InCirc:
            return 1 - std::sqrt(1 - t * t);
        case Ease::OutCirc:
            return std::sqrt(1 - (t - 1) * (t - 1));
        case Ease::InOutCirc:
            return t < 0.5f ? (1 - std::sqrt(1 - 4 * t * t)) / 2
                            : (std::sqrt(1 - (2 - 2 * t) * (2 - 2 * t)) + 1) / 2;
        case Ease::InElastic:
            return InElastic(t, hasParam ? param : 1, kElasticPeriod);
        case Ease::OutElastic:
            return OutElastic(t, hasParam ? param : 1, kElasticPeriod);
        case Ease::InOutElastic:
            return InOutElastic(t, hasParam ? param : 1, kElasticInOutPeriod);
        case Ease::InBack: {
            float s = hasParam ? param : kBackOvershoot;
            return (s + 1) * t * t * t - s * t * t;
        }
        case Ease::OutBack: {
            float s = hasParam ? param : kBackOvershoot;
            float u = t - 1;
            return 1 + (s + 1) * u * u * u + s * u * u;
        }
        case Ease::InOutBack: {
            // Each half is drawn at half height, which would halve the dip. The factor makes up
            // for it, keeping the default dip near 0.1 as in InBack.
            float s = (hasParam ? param : kBackOvershoot) * 1.525f;
            if (t < 0.5f) return (2 * t) * (2 * t) * ((s + 1) * 2 * t - s) / 2;
            float u = 2 * t - 2;
            return (u * u * ((s + 1) * u + s) + 2) / 2;
        }
        case Ease::InBounce:
            return 1 - OutBounce(1 - t);
        case Ease::OutBounce:
            return OutBounce(t);
        case Ease::InOutBounce:
            return t < 0.5f ? (1 - OutBounce(1 - 2 * t)) / 2 : (1 + OutBounce(2 * t - 1)) / 2;
        case Ease::Flash:
        case Ease::InFlash:
        case Ease::OutFlash:
        case Ease::InOutFlash:
            // EvaluateImpl sends flashes to FlashCurve before they get here.
            break;
    }
    return t;
}

float EvaluateImpl(Ease ease, float t, float param, bool hasParam) {
    if (IsFlash(ease)) {
        // The parameter is a count of half waves, rounded and at least 1: 2.6 gives 3 and 0.2
        // gives 1.
        int count = hasParam ? std::max(1, static_cast<int>(std::lround(param))) : kDefaultFlashes;
        // Written as a negation so that NaN also gives 0. Flashes need their own end check because
        // an even count finishes at 0, not 1.
        if (!(t > 0)) return 0;
        if (t >= 1) return FlashEnd(count);
        return FlashCurve(ease, t, count);
    }
    // Exact ends, whatever the rounding of the curves.
    if (!(t > 0)) return 0;
    if (t >= 1) return 1;
    return Curve(ease, t, param, hasParam);
}

}  // namespace

// The 0 is ignored because hasParam is false; the default for the shape applies.
float Evaluate(Ease ease, float t) {
    return EvaluateImpl(ease, t, 0, false);
}

// An explicit 0 counts as given: a back ease then has no overshoot.
float Evaluate(Ease ease, float t, float param) {
    return EvaluateImpl(ease, t, param, true);
}

}  // namespace engine

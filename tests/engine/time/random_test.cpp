/*
 * Checks the engine's seeded random sources: the run-wide Random, separate SystemRandom
 * generators, and the guids and keys drawn from the run. The fixture resets the run before each
 * test, so loops of thousands of draws see the same values every time. A script is a list of unit
 * values that Random's range, value and circle draws use up before turning to the generator, while
 * the other sources leave it alone. Many tests seed, draw, seed again and compare, so adding or
 * moving a draw between two seedings changes what they check.
 */
#include "engine/time/random.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <regex>
#include <set>
#include <vector>

#include "engine/core/run.h"
#include "engine/debug/debug.h"

namespace engine {
namespace {

class RandomTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Debug::SetStderr(false);
        // Drops the seed, script and generator position left by an earlier test, so results do not
        // depend on test order.
        ResetRun();
    }
};

// Adds nothing to the base; it only groups tests under another name with the same reset.
class SystemRandomTest : public RandomTest {};
class GuidTest : public RandomTest {};

// Advances the run-wide source by its draws, so two calls give equal lists only when the source
// stood at the same point before both.
std::vector<int> Draws(int count, int min, int max) {
    std::vector<int> out;
    for (int i = 0; i < count; ++i) out.push_back(Random::Range(min, max));
    return out;
}

// Random ------------------------------------------------------------------------------------------

TEST_F(RandomTest, IntRangeExcludesMaxAndReachesEveryOtherValue) {
    // The ranges hold at most ten values, so 2000 draws leave practically no chance of missing
    // one. The pairs at both ends of int would expose an overflow in working out the width or
    // adding the offset.
    struct Case {
        int min, max;
    } cases[] = {{0, 1}, {0, 3}, {-5, 5}, {10, 12}, {INT_MAX - 2, INT_MAX}, {INT_MIN, INT_MIN + 3}};
    for (const Case& c : cases) {
        std::set<int> seen;
        for (int i = 0; i < 2000; ++i) {
            const int v = Random::Range(c.min, c.max);
            ASSERT_GE(v, c.min) << c.min << ".." << c.max;
            ASSERT_LT(v, c.max) << c.min << ".." << c.max;
            seen.insert(v);
        }
        // Since max is excluded, the number of distinct values equals max - min, for example 10
        // for -5..5. The subtraction is done in 64 bits.
        EXPECT_EQ(static_cast<int64_t>(seen.size()), int64_t{c.max} - c.min) << c.min << ".." << c.max;
    }
    // The widest range spans 2^32 - 1 values and must not wrap.
    for (int i = 0; i < 1000; ++i) ASSERT_LT(Random::Range(INT_MIN, INT_MAX), INT_MAX);
}

TEST_F(RandomTest, EmptyRangesGiveMinAndDrawNothing) {
    // The single scripted value serves as a witness: had any of the three empty ranges drawn,
    // ScriptRemaining would be 0 afterwards.
    Random::SetScript({0.9});
    EXPECT_EQ(Random::Range(0, 0), 0);
    EXPECT_EQ(Random::Range(5, 3), 5);
    EXPECT_EQ(Random::Range(2.5f, 2.5f), 2.5f);
    EXPECT_EQ(Random::ScriptRemaining(), 1u);
}

TEST_F(RandomTest, ScriptMapsUnitValuesToRanges) {
    // The expected value is min plus the whole part of u * (max - min): 0.33 * 3 = 0.99 gives 0,
    // 0.34 * 3 = 1.02 gives 1, and -3 + 0.5 * 6 gives 0.
    struct Case {
        int min, max;
        double u;
        int expected;
    } ints[] = {
        {0, 10, 0.0, 0}, {0, 10, 0.5, 5}, {0, 10, 0.999, 9}, {0, 10, 1.0, 9},  // 1.0 clamps to max - 1
        {-3, 3, 0.5, 0}, {0, 3, 0.33, 0}, {0, 3, 0.34, 1},   {7, 8, 1.0, 7},
    };
    for (const Case& c : ints) {
        Random::SetScript({c.u});
        EXPECT_EQ(Random::Range(c.min, c.max), c.expected) << c.min << ".." << c.max << " u=" << c.u;
    }

    // Floats include max, unlike ints, and are compared exactly. A reversed pair runs downwards
    // from its first bound: 3 + 0.25 * (1 - 3) = 2.5. For -1e30 and 1e-30, float arithmetic would
    // give -1e30 + 1e30 = 0 at the top, so that end needs its own handling.
    struct FloatCase {
        float min, max;
        double u;
        float expected;
    } floats[] = {
        {1.5f, 2.5f, 0.0, 1.5f},       {1.5f, 2.5f, 1.0, 2.5f},
        {1.5f, 2.5f, 0.5, 2.0f},       {0.1f, 0.7f, 1.0, 0.7f},  // the top end comes back exactly
        {-1e30f, 1e-30f, 1.0, 1e-30f},                           // even where min + (max - min) would lose it
        {3.0f, 1.0f, 0.25, 2.5f},                                // reversed: between the two
        {3.0f, 1.0f, 1.0, 1.0f},
    };
    for (const FloatCase& c : floats) {
        Random::SetScript({c.u});
        EXPECT_EQ(Random::Range(c.min, c.max), c.expected) << c.min << ".." << c.max << " u=" << c.u;
    }
    Random::SetScript({0.0, 1.0});
    EXPECT_EQ(Random::value(), 0.0f);
    EXPECT_EQ(Random::value(), 1.0f);
}

TEST_F(RandomTest, FloatDrawsStayInsideEvenWhenReversed) {
    for (int i = 0; i < 2000; ++i) {
        const float v = Random::value();
        ASSERT_TRUE(v >= 0.0f && v <= 1.0f) << v;
        const float a = Random::Range(-2.0f, 3.0f);
        ASSERT_TRUE(a >= -2.0f && a <= 3.0f) << a;
        const float b = Random::Range(3.0f, -2.0f);
        ASSERT_TRUE(b >= -2.0f && b <= 3.0f) << b;
    }
}

TEST_F(RandomTest, ValueIsEvenlySpread) {
    int above = 0;
    double sum = 0;
    const int n = 20000;
    for (int i = 0; i < n; ++i) {
        const float v = Random::value();
        sum += v;
        above += v > 0.5f;
    }
    // Deterministic for the run's seed; the bounds only catch a broken mapping, not bad luck.
    EXPECT_NEAR(sum / n, 0.5, 0.02);
    // The share above one half has a standard deviation of about 0.0035 over 20000 draws, so a
    // margin of 0.02 is more than five of them.
    EXPECT_NEAR(above / static_cast<double>(n), 0.5, 0.02);
}

TEST_F(RandomTest, ScriptRunsOutThenTheGeneratorCarriesOnUntouched) {
    Random::InitState(7);
    // The reference: what seed 7 yields when no script was ever set.
    const std::vector<int> plain = Draws(5, 0, 1000);

    Random::InitState(7);
    Random::SetScript({0.5, 0.25});
    EXPECT_EQ(Random::Range(0, 100), 50);
    EXPECT_EQ(Random::Range(0, 100), 25);
    EXPECT_EQ(Random::ScriptRemaining(), 0u);
    // Equal to the reference only if the two scripted draws did not advance the generator.
    EXPECT_EQ(Draws(5, 0, 1000), plain);

    Random::InitState(7);
    Random::SetScript({0.5, 0.5});
    Random::ClearScript();
    EXPECT_EQ(Draws(5, 0, 1000), plain);
}

TEST_F(RandomTest, ScriptValuesOutsideTheUnitAreClampedWithAWarning) {
    LogCapture log;
    Random::SetScript({-0.5, 1.5, std::nan("")});
    // Counted before any draw, so the warnings come from SetScript itself. The values then act as
    // 0, 1 and 0, with NaN treated as 0; a unit value of 1 over 0..10 gives 9.
    EXPECT_EQ(log.Count("outside [0, 1]"), 3);
    EXPECT_EQ(Random::Range(0, 10), 0);
    EXPECT_EQ(Random::Range(0, 10), 9);
    EXPECT_EQ(Random::Range(0, 10), 0);
}

TEST_F(RandomTest, SameSeedSameDrawsAndEachRunStartsAgain) {
    Random::InitState(42);
    // The wide range makes it practically impossible for two seeds to agree on twenty draws by
    // chance, which the inequality below relies on.
    const std::vector<int> first = Draws(20, 0, 1 << 30);
    Random::InitState(42);
    EXPECT_EQ(Draws(20, 0, 1 << 30), first);
    Random::InitState(43);
    EXPECT_NE(Draws(20, 0, 1 << 30), first);

    ResetRun();
    const std::vector<int> runStart = Draws(20, 0, 1 << 30);
    Random::InitState(0);
    EXPECT_EQ(Draws(20, 0, 1 << 30), runStart);  // a new run is seed 0

    // An unused scripted value must not leak into the next run.
    Random::SetScript({0.5});
    ResetRun();
    EXPECT_EQ(Random::ScriptRemaining(), 0u);
}

TEST_F(RandomTest, GeneratorOutputIsPinned) {
    // Values of SplitMix64-seeded xoshiro128** worked out apart from this code. A change here changes
    // every seeded run and every expectation recorded from one.
    struct Case {
        uint32_t seed;
        uint32_t bits[3];
    } cases[] = {
        {0, {0xDEC9045Du, 0x9A089D75u, 0xAB77D362u}},
        {12345, {0x89F4BEFDu, 0x94E95A78u, 0x7A8293BCu}},
    };
    for (const Case& c : cases) {
        Random::InitState(c.seed);
        // NextBits gives the raw 32-bit output with no range mapping, so a failure here points to
        // the seeding or the generator.
        for (uint32_t expected : c.bits) EXPECT_EQ(Random::NextBits(), expected) << "seed " << c.seed;
    }
}

TEST_F(RandomTest, InsideUnitCircle) {
    // The small margin allows for float rounding at the rim.
    for (int i = 0; i < 2000; ++i) ASSERT_LE(Random::insideUnitCircle().magnitude(), 1.0f + 1e-6f);
    Random::SetScript({1.0, 0.0});  // radius draw, then angle draw
    Vector2 p = Random::insideUnitCircle();
    EXPECT_NEAR(p.x, 1.0f, 1e-6f);
    EXPECT_NEAR(p.y, 0.0f, 1e-6f);
    // The radius is the square root of its draw, which spreads points evenly over the area:
    // sqrt(0.25) = 0.5. An angle draw of 0.25 is a quarter turn, so the point lies at (0, 0.5).
    Random::SetScript({0.25, 0.25});
    p = Random::insideUnitCircle();
    EXPECT_NEAR(p.x, 0.0f, 1e-6f);
    EXPECT_NEAR(p.y, 0.5f, 1e-6f);
}

// SystemRandom ------------------------------------------------------------------------------------

TEST_F(SystemRandomTest, RangesExcludeMax) {
    SystemRandom r(3);
    struct Case {
        int min, max;
    } cases[] = {{0, 1}, {0, 6}, {-4, 4}, {INT_MIN, INT_MIN + 2}, {INT_MAX - 3, INT_MAX}};
    for (const Case& c : cases) {
        std::set<int> seen;
        for (int i = 0; i < 1000; ++i) {
            const int v = r.Next(c.min, c.max);
            ASSERT_TRUE(v >= c.min && v < c.max) << v << " in " << c.min << ".." << c.max;
            seen.insert(v);
        }
        EXPECT_EQ(static_cast<int64_t>(seen.size()), int64_t{c.max} - c.min);
    }
    for (int i = 0; i < 1000; ++i) {
        ASSERT_LT(r.Next(), INT_MAX);
        ASSERT_GE(r.Next(), 0);
        const int v = r.Next(10);
        ASSERT_TRUE(v >= 0 && v < 10);
        // NextDouble excludes 1, whereas Random::value can return it.
        const double d = r.NextDouble();
        ASSERT_TRUE(d >= 0.0 && d < 1.0) << d;
    }
    EXPECT_EQ(r.Next(0), 0);
    EXPECT_EQ(r.Next(5, 5), 5);
}

TEST_F(SystemRandomTest, RefusesReversedBoundsWithALogLine) {
    LogCapture log;
    SystemRandom r(1);
    // Bad bounds do not stop the caller: Next(-3) falls back to 0 and Next(9, 2) to its min, 9.
    // The log is checked for the exact bounds that were passed.
    EXPECT_EQ(r.Next(-3), 0);
    EXPECT_EQ(r.Next(9, 2), 9);
    EXPECT_TRUE(log.Contains("SystemRandom::Next: max -3 is negative"));
    EXPECT_TRUE(log.Contains("SystemRandom::Next: max 2 is below min 9"));
}

TEST_F(SystemRandomTest, InstancesAreIndependentAndDeterministic) {
    SystemRandom a(99), b(99);
    std::vector<int> fromA;
    for (int i = 0; i < 10; ++i) fromA.push_back(a.Next());
    for (int i = 0; i < 50; ++i) (void)Random::Range(0, 100);  // the run's source does not touch them
    // b starts only after a has finished and the run's source has moved on, so equal values show
    // that the instances share no state.
    for (int i = 0; i < 10; ++i) EXPECT_EQ(b.Next(), fromA[static_cast<size_t>(i)]);

    // Default instances draw their seeds from the run's source: distinct, yet the same every run.
    ResetRun();
    SystemRandom first, second;
    const int f = first.Next(), s = second.Next();
    EXPECT_NE(f, s);
    ResetRun();
    SystemRandom again;
    // The first default instance after a reset gets the first seed again, hence the comparison
    // with f and not with s.
    EXPECT_EQ(again.Next(), f);
}

TEST_F(SystemRandomTest, ARunsOwnStreamFollowsTheSeedAndLeavesTheSourceAlone) {
    // Eight draws below 1000 serve as a fingerprint of a stream; two unrelated streams would match
    // about once in 10^24.
    auto drawn = [](SystemRandom r) {
        std::vector<int> out;
        for (int i = 0; i < 8; ++i) out.push_back(r.Next(1000));
        return out;
    };
    Random::InitState(7);
    EXPECT_EQ(Random::seed(), 7u);
    const std::vector<int> plain = Draws(5, 0, 1000);

    Random::InitState(7);
    const std::vector<int> stream = drawn(SystemRandom::ForRun(1));
    EXPECT_EQ(Draws(5, 0, 1000), plain) << "the run's source is where it was";
    // Five draws were taken from the run's source since the first ForRun(1), so the stream depends
    // on the seed and the stream number, not on how far the source has advanced.
    EXPECT_EQ(drawn(SystemRandom::ForRun(1)), stream) << "the same seed, the same stream";
    EXPECT_NE(drawn(SystemRandom::ForRun(2)), stream) << "another stream";
    Random::InitState(8);
    EXPECT_NE(drawn(SystemRandom::ForRun(1)), stream) << "another seed";

    Random::SetScript({0.5});
    (void)drawn(SystemRandom::ForRun(1));
    EXPECT_EQ(Random::ScriptRemaining(), 1u) << "nor is the script drawn";
    ResetRun();
    EXPECT_EQ(Random::seed(), 0u);
}

TEST_F(SystemRandomTest, FillsBytes) {
    SystemRandom r(5);
    // Seven bytes are not a whole number of 32-bit words, so the odd tail is covered too.
    std::vector<uint8_t> bytes(7, 0);
    r.NextBytes(bytes);
    SystemRandom same(5);
    std::vector<uint8_t> again(7, 0);
    same.NextBytes(again);
    EXPECT_EQ(bytes, again);
    // Without this, a NextBytes that wrote nothing would pass the comparison above.
    EXPECT_NE(bytes, std::vector<uint8_t>(7, 0));
}

// Guid --------------------------------------------------------------------------------------------

TEST_F(GuidTest, TextIsUpperCaseVersionFour) {
    // The third group starts with the version digit 4, and the fourth with 8, 9, A or B, whose top
    // two bits are 10. The undashed pattern has the same digits at the same places, 32 in all.
    const std::regex dashed("[0-9A-F]{8}-[0-9A-F]{4}-4[0-9A-F]{3}-[89AB][0-9A-F]{3}-[0-9A-F]{12}");
    const std::regex plain("[0-9A-F]{12}4[0-9A-F]{3}[89AB][0-9A-F]{15}");
    std::set<std::string> seen;
    for (int i = 0; i < 200; ++i) {
        const Guid g = Guid::NewGuid();
        const std::string text = g.ToString();
        ASSERT_TRUE(std::regex_match(text, dashed)) << text;
        ASSERT_TRUE(std::regex_match(g.ToStringN(), plain)) << g.ToStringN();
        std::string undashed = text;
        std::erase(undashed, '-');
        EXPECT_EQ(undashed, g.ToStringN());
        seen.insert(text);
    }
    EXPECT_EQ(seen.size(), 200u);
    EXPECT_EQ(Guid::Empty().ToString(), "00000000-0000-0000-0000-000000000000");
}

TEST_F(GuidTest, GuidsAndKeysFollowTheRunsSeed) {
    ResetRun();
    const Guid g = Guid::NewGuid();
    // The order counts: the guid is drawn first and the key second, and the same order must follow
    // the next reset for both to match.
    const auto key = RandomKey128();
    EXPECT_NE(RandomKey128(), key);
    ResetRun();
    EXPECT_EQ(Guid::NewGuid(), g);
    EXPECT_EQ(RandomKey128(), key);
    Random::InitState(1);
    EXPECT_NE(Guid::NewGuid(), g);
}

TEST_F(GuidTest, DrawsDoNotConsumeTheScript) {
    Random::SetScript({0.5});
    (void)Guid::NewGuid();
    (void)RandomKey128();
    // A default instance takes its seed from the run's generator, and that draw must bypass the
    // script as well.
    SystemRandom fromRun;
    (void)fromRun.Next();
    EXPECT_EQ(Random::ScriptRemaining(), 1u);
    // The scripted 0.5 is still intact and maps to 0.5 * 4 = 2.
    EXPECT_EQ(Random::Range(0, 4), 2);
}

}  // namespace
}  // namespace engine

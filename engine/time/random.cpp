/*
 * Produces the run's repeatable random numbers, plus separate generators, keys and GUIDs that
 * derive from them. The static Random calls share one source, built on first use: a generator
 * state, its seed and an optional script of unit values. Ranges and unit draws consume the script
 * first and step the generator only when it is empty, while raw bits bypass it. Each SystemRandom
 * steps its own state through the same Draw and Bounded helpers. Draws advance shared state, so
 * adding or reordering a Random call shifts the results that follow it.
 */
#include "engine/time/random.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/run.h"
#include "engine/core/text.h"
#include "engine/debug/debug.h"

namespace engine {
namespace {

using State = std::array<uint32_t, 4>;

// Advances x through the reference, which is why two calls in a row in Seeded give two different
// words from one seed.
uint64_t SplitMix64(uint64_t& x) {
    uint64_t z = (x += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

// SplitMix64 spreads any seed, 0 included, over the whole state, which xoshiro needs non-zero.
State Seeded(uint64_t seed) {
    const uint64_t a = SplitMix64(seed);
    const uint64_t b = SplitMix64(seed);
    return {static_cast<uint32_t>(a), static_cast<uint32_t>(a >> 32), static_cast<uint32_t>(b),
            static_cast<uint32_t>(b >> 32)};
}

// k must lie in 1 to 31, since k = 0 would shift by 32, which is undefined. Rotl(0x80000001, 1)
// gives 3.
constexpr uint32_t Rotl(uint32_t x, int k) {
    return (x << k) | (x >> (32 - k));
}

// xoshiro128**: small, fast, and the same sequence on every platform.
uint32_t Draw(State& s) {
    const uint32_t result = Rotl(s[1] * 5, 7) * 9;
    // Saved before s[1] changes below; the result above likewise comes from the state before this
    // step.
    const uint32_t t = s[1] << 9;
    s[2] ^= s[0];
    s[3] ^= s[1];
    s[1] ^= s[2];
    s[0] ^= s[3];
    s[2] ^= t;
    s[3] = Rotl(s[3], 11);
    return result;
}

// Unbiased integer in [0, span), span > 0 (Lemire's multiply and reject).
template <class Bits>
uint32_t Bounded(uint32_t span, Bits bits) {
    // The high word of the product is the result and the low word decides rejection. With span 6
    // the threshold is 2^32 mod 6 = 4: bits 0x80000001 give high 3, low 6 and are accepted, while
    // 0x80000000 gives low 0 and is drawn again. One call may therefore use several draws.
    uint64_t m = static_cast<uint64_t>(bits()) * span;
    auto low = static_cast<uint32_t>(m);
    if (low < span) {
        const uint32_t threshold = static_cast<uint32_t>(-span) % span;
        while (low < threshold) {
            m = static_cast<uint64_t>(bits()) * span;
            low = static_cast<uint32_t>(m);
        }
    }
    return static_cast<uint32_t>(m >> 32);
}

struct RunSource {
    State state = Seeded(0);
    uint32_t seed = 0;
    std::vector<double> script;
    size_t scriptNext = 0;

    RunSource() {
        // The callback keeps this, so the object must stay at one address for the whole program,
        // as the static in Source() does.
        OnNewRun([this] {
            state = Seeded(0);
            seed = 0;
            script.clear();
            scriptNext = 0;
        });
    }

    bool Scripted(double& u) {
        if (scriptNext >= script.size()) return false;
        u = script[scriptNext++];
        // Resetting both at the last value frees the index for the next script and keeps
        // scriptNext within script.size().
        if (scriptNext == script.size()) {
            script.clear();
            scriptNext = 0;
        }
        return true;
    }

    // Unit value in [0, 1], both ends included: 24 bits over 2^24 - 1 steps.
    double Unit() {
        double u;
        if (Scripted(u)) return u;
        return static_cast<double>(Draw(state) >> 8) / 16777215.0;
    }
};

RunSource& Source() {
    static RunSource source;
    return source;
}

}  // namespace

// Random ------------------------------------------------------------------------------------------

void Random::InitState(uint32_t seed) {
    // Only the generator restarts here; a script already set stays and is still consumed first.
    Source().state = Seeded(seed);
    Source().seed = seed;
}

uint32_t Random::seed() {
    return Source().seed;
}

int Random::Range(int min, int max) {
    if (max <= min) return min;
    // Widened first because the difference can exceed int: INT_MIN to INT_MAX gives 4294967295,
    // which still fits uint32_t.
    const auto span = static_cast<uint32_t>(static_cast<int64_t>(max) - min);
    RunSource& src = Source();
    double u;
    int64_t offset;
    // A scripted u of 1 would land on max itself, hence the cap: for Range(0, 10), u = 0.37 gives
    // 3 and u = 1 gives 9, not 10.
    if (src.Scripted(u))
        offset = std::min(static_cast<int64_t>(std::floor(u * span)), static_cast<int64_t>(span) - 1);
    else
        offset = Bounded(span, [&src] { return Draw(src.state); });
    return static_cast<int>(min + offset);
}

float Random::Range(float min, float max) {
    if (min == max) return min;
    const double u = Source().Unit();
    if (u >= 1.0) return max;
    const auto r = static_cast<float>(min + u * (static_cast<double>(max) - min));
    // Rounding to float may step past an end. The bounds are ordered first because std::clamp
    // needs low <= high, and Range(5, 2) is allowed.
    return std::clamp(r, std::min(min, max), std::max(min, max));
}

float Random::value() {
    return static_cast<float>(Source().Unit());
}

Vector2 Random::insideUnitCircle() {
    // The square root of the radius draw keeps the density even over the area.
    const double r = std::sqrt(Source().Unit());
    // Drawn second, after the radius, so a script of {0.25, 0.5} means radius 0.5 at half a turn.
    const double a = Source().Unit() * 2.0 * 3.14159265358979323846;
    return {static_cast<float>(r * std::cos(a)), static_cast<float>(r * std::sin(a))};
}

void Random::SetScript(std::vector<double> values) {
    for (double& v : values) {
        // Written as a negation so that NaN, which fails both comparisons, is caught too; it
        // becomes 0 because std::clamp would pass it through.
        if (!(v >= 0.0 && v <= 1.0)) {
            Debug::LogWarning("Random::SetScript: value " + ToString(v) + " is outside [0, 1]; clamped");
            v = std::isnan(v) ? 0.0 : std::clamp(v, 0.0, 1.0);
        }
    }
    RunSource& src = Source();
    src.script = std::move(values);
    src.scriptNext = 0;
}

void Random::ClearScript() {
    Source().script.clear();
    Source().scriptNext = 0;
}

size_t Random::ScriptRemaining() {
    return Source().script.size() - Source().scriptNext;
}

uint32_t Random::NextBits() {
    return Draw(Source().state);
}

// SystemRandom ------------------------------------------------------------------------------------

SystemRandom::SystemRandom() {
    // Two statements: the order of the draws must not be left to the compiler.
    const uint64_t high = Random::NextBits();
    const uint64_t low = Random::NextBits();
    state_ = Seeded((high << 32) | low);
}

// A constant keeps SystemRandom(n) apart from the run's source seeded with n.
SystemRandom::SystemRandom(int seed) : state_(Seeded(static_cast<uint32_t>(seed) ^ 0x5EED5EED00000000ull)) {}

SystemRandom SystemRandom::ForRun(uint32_t stream) {
    // The seed is a placeholder replaced below; the default constructor would draw from the run's
    // source and shift its sequence.
    SystemRandom r(0);
    // Another constant keeps these apart from SystemRandom(n) and from the run's source.
    r.state_ = Seeded(((static_cast<uint64_t>(stream) << 32) | Random::seed()) ^ 0xC0FFEE5EEDull);
    return r;
}

uint32_t SystemRandom::NextBits() {
    return Draw(state_);
}

int SystemRandom::Next() {
    return static_cast<int>(Bounded(std::numeric_limits<int>::max(), [this] { return NextBits(); }));
}

int SystemRandom::Next(int max) {
    if (max < 0) {
        Debug::LogError("SystemRandom::Next: max " + ToString(max) + " is negative; 0 returned");
        return 0;
    }
    return Next(0, max);
}

int SystemRandom::Next(int min, int max) {
    if (max < min) {
        Debug::LogError("SystemRandom::Next: max " + ToString(max) + " is below min " + ToString(min) +
                        "; min returned");
        return min;
    }
    if (max == min) return min;
    const auto span = static_cast<uint32_t>(static_cast<int64_t>(max) - min);
    return static_cast<int>(min + static_cast<int64_t>(Bounded(span, [this] { return NextBits(); })));
}

double SystemRandom::NextDouble() {
    const uint64_t high = NextBits();
    const uint64_t low = NextBits();
    // 32 high bits and the top 21 of low make 53, which a double holds exactly. The largest result
    // is (2^53 - 1) / 2^53, so 1 is never reached.
    return static_cast<double>((high << 21) | (low >> 11)) * 0x1.0p-53;
}

void SystemRandom::NextBytes(std::span<uint8_t> bytes) {
    for (size_t i = 0; i < bytes.size(); i += 4) {
        uint32_t bits = NextBits();
        // Low byte first by shifting, so the bytes don't depend on the machine's byte order. Six
        // bytes take two draws, and the upper half of the second is dropped.
        for (size_t k = i; k < std::min(i + 4, bytes.size()); ++k, bits >>= 8)
            bytes[k] = static_cast<uint8_t>(bits);
    }
}

// Guid --------------------------------------------------------------------------------------------

std::array<uint8_t, 16> RandomKey128() {
    std::array<uint8_t, 16> key{};
    for (size_t i = 0; i < key.size(); i += 4) {
        const uint32_t bits = Random::NextBits();
        for (size_t k = 0; k < 4; ++k) key[i + k] = static_cast<uint8_t>(bits >> (8 * k));
    }
    return key;
}

Guid Guid::NewGuid() {
    Guid g;
    g.bytes = RandomKey128();
    // The masks keep the random low bits: 0xAB becomes 0x4B here, and 0xFF becomes 0xBF in byte 8.
    g.bytes[6] = static_cast<uint8_t>((g.bytes[6] & 0x0F) | 0x40);
    g.bytes[8] = static_cast<uint8_t>((g.bytes[8] & 0x3F) | 0x80);
    return g;
}

std::string Guid::ToStringN() const {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(32);
    for (uint8_t b : bytes) {
        out += kHex[b >> 4];
        out += kHex[b & 0x0F];
    }
    return out;
}

std::string Guid::ToString() const {
    std::string hex = ToStringN();
    return hex.substr(0, 8) + '-' + hex.substr(8, 4) + '-' + hex.substr(12, 4) + '-' + hex.substr(16, 4) +
           '-' + hex.substr(20);
}

}  // namespace engine

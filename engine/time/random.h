#pragma once
// Randomness for a run: one seeded source behind `Random` (the original engine's static API), separate
// generators for `SystemRandom` (.NET's System.Random shape), and GUIDs and keys drawn from the run's
// source. Every sequence is determined by the run's seed, on every platform.
//
// A new run re-seeds the source with 0 and clears any script; the Engine then calls InitState with the
// configured seed (`--seed N`). Main thread only, like the rest of the run's state.
#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "engine/core/math.h"

namespace engine {

/// The run's random source.
class Random {
  public:
    /// Re-seeds the run's source; the same seed gives the same draws.
    static void InitState(uint32_t seed);

    /// Integer in [min, max): max is excluded. An empty range (max <= min) gives min and draws nothing.
    [[nodiscard]] static int Range(int min, int max);
    /// Float in [min, max], both ends included. min == max gives min and draws nothing; max < min gives a
    /// value between the two (in [max, min]).
    [[nodiscard]] static float Range(float min, float max);
    /// Float in [0, 1], both ends included. A 50/50 choice reads `Random::value() > 0.5f`.
    [[nodiscard]] static float value();
    /// Point inside the circle of radius 1 (edge included), uniform over its area. Uses two draws.
    [[nodiscard]] static Vector2 insideUnitCircle();

    /// Tests: the next draws of Range, value and insideUnitCircle take these unit values in order, then
    /// draws go back to the generator (which the script does not advance). An integer range maps u to
    /// min + floor(u * (max - min)), at most max - 1; a float range to min + u * (max - min). Values
    /// outside [0, 1] are clamped with a warning.
    static void SetScript(std::vector<double> values);
    static void ClearScript();
    /// Number of scripted values not drawn yet.
    [[nodiscard]] static size_t ScriptRemaining();

    /// 32 raw bits from the run's generator (never from the script); seeds and GUIDs use these.
    [[nodiscard]] static uint32_t NextBits();
    /// The seed InitState last gave the run's source (0 at a new run).
    [[nodiscard]] static uint32_t seed();
};

/// .NET's System.Random shape: an independent generator per instance, never fed by Random's script.
/// Copying duplicates the state (the copy repeats the original's sequence).
class SystemRandom {
  public:
    /// Seeded from the run's source, so deterministic for a run's seed.
    SystemRandom();
    /// Seeded from `seed` alone: the same seed gives the same sequence in every run.
    explicit SystemRandom(int seed);
    /// A stream of its own for one user of the run, seeded from the run's seed and `stream`: it draws
    /// nothing from the run's source, so adding such a user changes none of the run's other draws.
    [[nodiscard]] static SystemRandom ForRun(uint32_t stream);

    /// Integer in [0, INT_MAX).
    [[nodiscard]] int Next();
    /// Integer in [0, max); max == 0 gives 0. A negative max is logged and gives 0.
    [[nodiscard]] int Next(int max);
    /// Integer in [min, max); max == min gives min. max < min is logged and gives min.
    [[nodiscard]] int Next(int min, int max);
    /// Double in [0, 1), 53 random bits.
    [[nodiscard]] double NextDouble();
    /// Fills `bytes` with random bytes.
    void NextBytes(std::span<uint8_t> bytes);

  private:
    uint32_t NextBits();
    std::array<uint32_t, 4> state_{};
};

/// A version-4 GUID: 16 bytes in text order.
struct Guid {
    std::array<uint8_t, 16> bytes{};

    /// 122 random bits from the run's source with the version (4) and variant (10xx) bits set.
    [[nodiscard]] static Guid NewGuid();
    /// The all-zero GUID.
    [[nodiscard]] static Guid Empty() { return {}; }
    /// Upper-case hex in groups: "XXXXXXXX-XXXX-4XXX-YXXX-XXXXXXXXXXXX".
    [[nodiscard]] std::string ToString() const;
    /// 32 upper-case hex digits without dashes.
    [[nodiscard]] std::string ToStringN() const;
    friend bool operator==(const Guid&, const Guid&) = default;
};

/// 16 random bytes from the run's source (keys, salts).
[[nodiscard]] std::array<uint8_t, 16> RandomKey128();

}  // namespace engine

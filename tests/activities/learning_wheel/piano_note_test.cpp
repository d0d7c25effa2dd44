// The piano's one recorded note, rendered by the mixer backend's resampler at each pitch a key can ask
// for: its fundamental lands at 261.63 Hz times the pitch, within 1 %. (Until the pitch range reached
// two octaves and a bit, G#'s top key came out a semitone flat.)
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "activities/learning_wheel/piano_activity.h"
#include "engine/audio/audio.h"
#include "engine/audio/audio_backend.h"

namespace {

constexpr int kRate = 44100;

/// The strongest period of `v` (autocorrelation, refined between samples) among the lags of
/// frequencies `lo` .. `hi`, as a frequency.
double Fundamental(const std::vector<float>& v, double lo, double hi) {
    const int minLag = int(kRate / hi), maxLag = int(kRate / lo) + 1;
    const size_t n = v.size() - size_t(maxLag) - 1;
    auto corr = [&](int lag) {
        double s = 0;
        for (size_t i = 0; i < n; ++i) s += double(v[i]) * v[i + size_t(lag)];
        return s;
    };
    int best = minLag;
    double bestValue = corr(minLag);
    for (int lag = minLag + 1; lag <= maxLag; ++lag)
        if (const double c = corr(lag); c > bestValue) best = lag, bestValue = c;
    const double a = corr(best - 1), b = bestValue, c = corr(best + 1);
    const double shift = (a - c) / (2 * (a - 2 * b + c));
    return kRate / (best + (std::isfinite(shift) ? shift : 0));
}

TEST(PianoNote, EveryKeysPitchSoundsWhereItShould) {
    auto note =
        engine::AudioClip::FromFile(std::string(TESSEL_CONTENT_DIR) + "/resources/Sounds/piano_note.wav");
    ASSERT_TRUE(note) << "the build generates the piano's note";
    EXPECT_NEAR(note->length(), 1.5, 0.05);
    for (int semitones = -3; semitones <= 20; ++semitones) {
        const float pitch = PianoActivity::Pitch(semitones, 0);
        std::vector<float> out = engine::detail::Resample(*note, 0.0, pitch, kRate, 1);
        // A tenth of a second, past the strike.
        ASSERT_GT(out.size(), size_t(kRate / 5));
        out = std::vector<float>(out.begin() + kRate / 50, out.begin() + kRate / 50 + kRate / 10);
        const double want = 261.63 * pitch;
        EXPECT_NEAR(Fundamental(out, want * 0.75, want * 1.3), want, want * 0.01)
            << semitones << " semitones";
    }
}

}  // namespace

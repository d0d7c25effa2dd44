#pragma once
// The sound generator's core: recipe parsing, synthesis, WAV writing and speech through espeak-ng.
// Header-only so that tests can include it without a library of its own.
//
// A recipe is a text file, one clip (named after the file). Lines (# starts a comment):
//
//   tone  WAVE HZ[->HZ] SECONDS [OPTIONS]      one tone; a sweep glides (exponentially) from the first
//                                              frequency to the second
//   notes WAVE BEAT [OPTIONS] : NOTE ...       a melody: NOTE is C4, F#5, Bb3 ... or - for a rest, with
//                                              an optional *BEATS length (C4*2, -*0.5)
//   rest  SECONDS                              silence
//   speak TEXT                                 the whole clip is TEXT spoken by espeak-ng
//   voice NAME                                 espeak-ng voice for speak (optional)
//
// WAVE is sine, square, saw, triangle or noise (for noise, HZ is the low-pass cut-off). OPTIONS are
// key=value: vol (0..1, default 0.5), attack (seconds to full volume, default 0.005), decay (seconds of
// fade-out at the end, default 0.02), at (start in seconds from the clip's start; without it the line
// follows the previous one), gap (notes only: seconds of silence cut from each note's end).
// Lines that start at the same time mix. The output is 16-bit mono PCM at 22050 Hz, normalised only
// when the mix would clip.
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

extern char** environ;

namespace soundgen {

inline constexpr int kRate = 22050;
inline constexpr double kPi = 3.14159265358979323846;

enum class Wave { Sine, Square, Saw, Triangle, Noise };

struct Tone {
    Wave wave = Wave::Sine;
    double startHz = 440, endHz = 440;
    double start = 0, seconds = 0.1;
    double volume = 0.5, attack = 0.005, decay = 0.02;
};

struct Recipe {
    std::vector<Tone> tones;
    std::string speak;  // non-empty: a spoken clip
    std::string voice;
    double length = 0;  // seconds, the end of the last line
};

/// A parse result: the recipe, or the first error as "line N: message".
struct Parsed {
    Recipe recipe;
    std::string error;
    bool ok() const { return error.empty(); }
};

namespace detail {

inline std::optional<double> Number(const std::string& s) {
    if (s.empty()) return std::nullopt;
    char* end = nullptr;
    errno = 0;
    const double v = std::strtod(s.c_str(), &end);
    if (errno || end != s.c_str() + s.size() || !std::isfinite(v)) return std::nullopt;
    return v;
}

inline std::optional<Wave> WaveNamed(const std::string& s) {
    if (s == "sine") return Wave::Sine;
    if (s == "square") return Wave::Square;
    if (s == "saw") return Wave::Saw;
    if (s == "triangle") return Wave::Triangle;
    if (s == "noise") return Wave::Noise;
    return std::nullopt;
}

/// Frequency of a note name (A4 = 440 Hz), or nothing.
inline std::optional<double> NoteHz(const std::string& s) {
    static const int kSemitone[] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G from C
    if (s.size() < 2 || s[0] < 'A' || s[0] > 'G') return std::nullopt;
    int semitone = kSemitone[s[0] - 'A'];
    size_t i = 1;
    if (s[i] == '#')
        semitone++, i++;
    else if (s[i] == 'b')
        semitone--, i++;
    if (i + 1 != s.size() || s[i] < '0' || s[i] > '8') return std::nullopt;
    const int octave = s[i] - '0';
    const int fromA4 = (octave - 4) * 12 + semitone - 9;
    return 440.0 * std::pow(2.0, fromA4 / 12.0);
}

inline std::vector<std::string> Words(const std::string& line) {
    std::istringstream in(line);
    return {std::istream_iterator<std::string>(in), std::istream_iterator<std::string>()};
}

struct Options {
    double volume = 0.5, attack = 0.005, decay = 0.02, gap = 0;
    std::optional<double> at;
};

// Reads key=value words into `o`; returns an error message or "".
inline std::string ReadOptions(const std::vector<std::string>& words, size_t from, size_t to, bool notes,
                               Options& o) {
    for (size_t i = from; i < to; ++i) {
        const std::string& w = words[i];
        const auto eq = w.find('=');
        if (eq == std::string::npos) return "expected key=value, got \"" + w + "\"";
        const std::string key = w.substr(0, eq);
        const auto value = Number(w.substr(eq + 1));
        if (!value || *value < 0) return "\"" + w + "\" needs a number of at least 0";
        if (key == "vol") {
            if (*value > 1) return "vol is 0..1";
            o.volume = *value;
        } else if (key == "attack") {
            o.attack = *value;
        } else if (key == "decay") {
            o.decay = *value;
        } else if (key == "at") {
            o.at = *value;
        } else if (key == "gap" && notes) {
            o.gap = *value;
        } else {
            return "unknown option \"" + key + "\"";
        }
    }
    return "";
}

inline std::string Trim(const std::string& s) {
    const auto a = s.find_first_not_of(" \t\r");
    if (a == std::string::npos) return "";
    return s.substr(a, s.find_last_not_of(" \t\r") - a + 1);
}

}  // namespace detail

/// Reads a recipe's text.
inline Parsed Parse(const std::string& text) {
    using namespace detail;
    Parsed out;
    Recipe& r = out.recipe;
    double cursor = 0;
    bool synth = false;
    std::istringstream in(text);
    std::string raw;
    for (int lineNo = 1; std::getline(in, raw); ++lineNo) {
        const std::string line = Trim(raw);
        auto fail = [&](const std::string& why) {
            out.error = "line " + std::to_string(lineNo) + ": " + why;
            return out;
        };
        if (line.empty() || line[0] == '#') continue;
        const auto space = line.find_first_of(" \t");
        const std::string keyword = line.substr(0, space);
        const std::string rest = space == std::string::npos ? "" : Trim(line.substr(space));
        if (keyword == "speak") {
            if (rest.empty()) return fail("speak needs a text");
            if (!r.speak.empty()) return fail("one speak line per recipe");
            r.speak = rest;
            continue;
        }
        if (keyword == "voice") {
            const auto w = Words(rest);
            if (w.size() != 1) return fail("voice takes one name");
            r.voice = w[0];
            continue;
        }
        std::vector<std::string> w = Words(rest);
        if (keyword == "rest") {
            const auto s = w.size() == 1 ? Number(w[0]) : std::nullopt;
            if (!s || *s < 0) return fail("rest takes a length in seconds");
            cursor += *s;
            r.length = std::max(r.length, cursor);
            synth = true;
        } else if (keyword == "tone") {
            if (w.size() < 3) return fail("tone needs WAVE HZ[->HZ] SECONDS");
            Tone t;
            const auto wave = WaveNamed(w[0]);
            if (!wave) return fail("unknown wave \"" + w[0] + "\"");
            t.wave = *wave;
            std::string hz = w[1];
            if (const auto arrow = hz.find("\xE2\x86\x92"); arrow != std::string::npos)
                hz.replace(arrow, 3, "->");
            const auto arrow = hz.find("->");
            const auto f0 = Number(hz.substr(0, arrow));
            const auto f1 = arrow == std::string::npos ? f0 : Number(hz.substr(arrow + 2));
            if (!f0 || !f1 || *f0 <= 0 || *f1 <= 0 || *f0 > kRate / 2.0 || *f1 > kRate / 2.0)
                return fail("frequency \"" + w[1] + "\" is not 0 < Hz <= 11025");
            const auto seconds = Number(w[2]);
            if (!seconds || *seconds <= 0 || *seconds > 60)
                return fail("length \"" + w[2] + "\" is not 0 < s <= 60");
            Options o;
            if (auto e = ReadOptions(w, 3, w.size(), false, o); !e.empty()) return fail(e);
            t.startHz = *f0, t.endHz = *f1, t.seconds = *seconds;
            t.volume = o.volume, t.attack = o.attack, t.decay = o.decay;
            t.start = o.at.value_or(cursor);
            if (!o.at) cursor = t.start + t.seconds;
            r.tones.push_back(t);
            r.length = std::max(r.length, t.start + t.seconds);
            synth = true;
        } else if (keyword == "notes") {
            const auto colon = std::find(w.begin(), w.end(), ":");
            if (w.size() < 2 || colon == w.end()) return fail("notes needs WAVE BEAT [OPTIONS] : NOTE ...");
            const auto wave = WaveNamed(w[0]);
            if (!wave) return fail("unknown wave \"" + w[0] + "\"");
            const auto beat = Number(w[1]);
            if (!beat || *beat <= 0) return fail("beat \"" + w[1] + "\" is not a positive length");
            Options o;
            const size_t colonAt = size_t(colon - w.begin());
            if (auto e = ReadOptions(w, 2, colonAt, true, o); !e.empty()) return fail(e);
            double at = o.at.value_or(cursor);
            if (colonAt + 1 == w.size()) return fail("notes has no notes");
            for (size_t i = colonAt + 1; i < w.size(); ++i) {
                const std::string& n = w[i];
                const auto star = n.find('*');
                const std::string name = n.substr(0, star);
                const auto beats =
                    star == std::string::npos ? std::optional<double>(1.0) : Number(n.substr(star + 1));
                if (!beats || *beats <= 0) return fail("note length in \"" + n + "\" is not positive");
                const double length = *beats * *beat;
                if (name != "-") {
                    const auto hz = NoteHz(name);
                    if (!hz) return fail("unknown note \"" + name + "\"");
                    Tone t;
                    t.wave = *wave;
                    t.startHz = t.endHz = *hz;
                    t.start = at;
                    t.seconds = std::max(length - o.gap, 0.001);
                    t.volume = o.volume, t.attack = o.attack, t.decay = o.decay;
                    r.tones.push_back(t);
                }
                at += length;
            }
            if (!o.at) cursor = at;
            r.length = std::max(r.length, at);
            synth = true;
        } else {
            return fail("unknown line \"" + keyword + "\"");
        }
    }
    if (!r.speak.empty() && synth) {
        out.error = "a recipe either speaks or synthesises, not both";
        return out;
    }
    if (!r.voice.empty() && r.speak.empty()) {
        out.error = "voice without speak";
        return out;
    }
    if (r.speak.empty() && r.tones.empty()) out.error = "nothing to play";
    return out;
}

/// Mono samples in [-1, 1] at kRate.
inline std::vector<float> Render(const Recipe& r) {
    const size_t total = std::max<size_t>(1, size_t(std::ceil(r.length * kRate)));
    std::vector<double> mix(total, 0.0);
    uint32_t noise = 0x12345678u;  // fixed seed: builds are reproducible
    for (const Tone& t : r.tones) {
        const size_t first = size_t(std::llround(t.start * kRate));
        const size_t count = size_t(std::llround(t.seconds * kRate));
        double phase = 0, low = 0;
        for (size_t i = 0; i < count && first + i < total; ++i) {
            const double time = double(i) / kRate;
            const double hz = t.startHz * std::pow(t.endHz / t.startHz, time / t.seconds);
            phase += hz / kRate;
            phase -= std::floor(phase);
            double v = 0;
            switch (t.wave) {
                case Wave::Sine:
                    v = std::sin(2 * kPi * phase);
                    break;
                case Wave::Square:
                    v = phase < 0.5 ? 0.7 : -0.7;
                    break;  // quieter: squares sound loud
                case Wave::Saw:
                    v = 0.8 * (2 * phase - 1);
                    break;
                case Wave::Triangle:
                    v = 4 * std::abs(phase - 0.5) - 1;
                    break;
                case Wave::Noise: {
                    noise = noise * 1664525u + 1013904223u;
                    const double white = double(noise >> 8) / double(1u << 23) - 1.0;
                    const double k = 1.0 - std::exp(-2 * kPi * hz / kRate);  // one-pole low-pass
                    low += k * (white - low);
                    v = low;
                    break;
                }
            }
            double envelope = 1;
            if (t.attack > 0 && time < t.attack) envelope = time / t.attack;
            const double left = t.seconds - time;
            if (t.decay > 0 && left < t.decay) envelope = std::min(envelope, left / t.decay);
            mix[first + i] += v * t.volume * envelope;
        }
    }
    double peak = 0;
    for (double v : mix) peak = std::max(peak, std::abs(v));
    const double scale = peak > 0.95 ? 0.95 / peak : 1.0;
    std::vector<float> out(total);
    for (size_t i = 0; i < total; ++i) out[i] = float(mix[i] * scale);
    return out;
}

/// A 16-bit mono PCM WAV file.
inline std::vector<uint8_t> Wav(const std::vector<float>& samples, int rate = kRate) {
    std::vector<uint8_t> b;
    auto u32 = [&](uint32_t v) {
        for (int i = 0; i < 4; ++i) b.push_back(uint8_t(v >> (8 * i)));
    };
    auto u16 = [&](uint16_t v) {
        b.push_back(uint8_t(v));
        b.push_back(uint8_t(v >> 8));
    };
    auto tag = [&](const char* t) { b.insert(b.end(), t, t + 4); };
    const uint32_t data = uint32_t(samples.size() * 2);
    tag("RIFF");
    u32(36 + data);
    tag("WAVE");
    tag("fmt ");
    u32(16);
    u16(1);
    u16(1);
    u32(uint32_t(rate));
    u32(uint32_t(rate) * 2);
    u16(2);
    u16(16);
    tag("data");
    u32(data);
    for (float s : samples) u16(uint16_t(int16_t(std::lround(std::clamp(s, -1.0f, 1.0f) * 32767.0f))));
    return b;
}

/// Mono samples of a 16-bit PCM WAV at kRate (other rates are resampled, channels averaged); empty if
/// it is no such file.
inline std::vector<float> ReadWav16(const std::vector<uint8_t>& b) {
    auto u32 = [&](size_t at) {
        return uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 |
               uint32_t(b[at + 3]) << 24;
    };
    auto u16 = [&](size_t at) { return uint16_t(b[at] | b[at + 1] << 8); };
    if (b.size() < 12 || std::memcmp(b.data(), "RIFF", 4) || std::memcmp(b.data() + 8, "WAVE", 4)) return {};
    int channels = 0, rate = 0, bits = 0;
    for (size_t at = 12; at + 8 <= b.size();) {
        const size_t size = std::min<size_t>(u32(at + 4), b.size() - at - 8);
        if (!std::memcmp(b.data() + at, "fmt ", 4) && size >= 16) {
            if (u16(at + 8) != 1) return {};
            channels = u16(at + 10), rate = int(u32(at + 12)), bits = u16(at + 22);
        } else if (!std::memcmp(b.data() + at, "data", 4)) {
            if (channels < 1 || rate < 1 || bits != 16) return {};
            const size_t frames = size / (2 * size_t(channels));
            std::vector<float> in(frames);
            for (size_t f = 0; f < frames; ++f) {
                float sum = 0;
                for (int c = 0; c < channels; ++c)
                    sum += float(int16_t(u16(at + 8 + (f * size_t(channels) + size_t(c)) * 2))) / 32768.0f;
                in[f] = sum / float(channels);
            }
            if (rate == kRate || frames == 0) return in;
            const size_t outFrames = std::max<size_t>(1, size_t(double(frames) * kRate / rate));
            std::vector<float> out(outFrames);
            for (size_t i = 0; i < outFrames; ++i) {
                const double x = double(i) * rate / kRate;
                const size_t i0 = std::min(size_t(x), frames - 1), i1 = std::min(i0 + 1, frames - 1);
                out[i] = float(in[i0] + (in[i1] - in[i0]) * (x - double(i0)));
            }
            return out;
        }
        at += 8 + size + (size & 1);
    }
    return {};
}

enum class SpeechResult { Spoken, Missing, Failed };

/// Runs `program` -w outPath TEXT (with -v voice), through posix_spawnp: an argument vector, no shell.
/// Missing when the program is not there.
inline SpeechResult Speak(const std::string& text, const std::string& voice, const std::string& outPath,
                          const std::string& program = "espeak-ng") {
    // A leading '-' would read as an option.
    const std::string spoken = !text.empty() && text[0] == '-' ? " " + text : text;
    std::vector<std::string> args = {program};
    if (!voice.empty()) args.insert(args.end(), {"-v", voice});
    args.insert(args.end(), {"-w", outPath, spoken});
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    const int spawned = posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv.data(), environ);
    if (spawned == ENOENT) return SpeechResult::Missing;
    if (spawned != 0) return SpeechResult::Failed;
    int status = 0;
    while (waitpid(pid, &status, 0) < 0)
        if (errno != EINTR) return SpeechResult::Failed;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? SpeechResult::Spoken : SpeechResult::Failed;
}

/// What stands in for a spoken line when it cannot be spoken: two short soft tones.
inline Recipe SpeechStandIn() {
    Recipe r;
    r.tones.push_back({Wave::Sine, 660, 660, 0.0, 0.12, 0.4, 0.01, 0.05});
    r.tones.push_back({Wave::Sine, 880, 880, 0.15, 0.12, 0.4, 0.01, 0.05});
    r.length = 0.27;
    return r;
}

inline bool ReadFile(const std::string& path, std::vector<uint8_t>& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return true;
}

inline bool WriteFile(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    return bool(out);
}

}  // namespace soundgen

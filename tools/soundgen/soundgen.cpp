// soundgen RECIPE_DIR OUT_DIR: turns every RECIPE_DIR/NAME.txt into OUT_DIR/NAME.wav (16-bit mono
// 22050 Hz). Exits 1 when a recipe is malformed; a missing espeak-ng only replaces speech with tones.
#include "tools/soundgen/soundgen.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: soundgen RECIPE_DIR OUT_DIR\n");
        return 2;
    }
    const fs::path recipes = argv[1], out = argv[2];
    std::error_code ec;
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(recipes, ec))
        if (entry.is_regular_file() && entry.path().extension() == ".txt") files.push_back(entry.path());
    if (ec) {
        std::fprintf(stderr, "soundgen: cannot read %s: %s\n", recipes.c_str(), ec.message().c_str());
        return 1;
    }
    std::sort(files.begin(), files.end());
    fs::create_directories(out, ec);
    if (ec) {
        std::fprintf(stderr, "soundgen: cannot make %s: %s\n", out.c_str(), ec.message().c_str());
        return 1;
    }

    int errors = 0, unspoken = 0, written = 0;
    for (const fs::path& file : files) {
        std::vector<uint8_t> bytes;
        if (!soundgen::ReadFile(file.string(), bytes)) {
            std::fprintf(stderr, "%s: cannot read\n", file.c_str());
            ++errors;
            continue;
        }
        const soundgen::Parsed parsed = soundgen::Parse(std::string(bytes.begin(), bytes.end()));
        if (!parsed.ok()) {
            std::fprintf(stderr, "%s: %s\n", file.c_str(), parsed.error.c_str());
            ++errors;
            continue;
        }
        const std::string target = (out / file.stem()).string() + ".wav";
        std::vector<float> samples;
        if (!parsed.recipe.speak.empty()) {
            const auto result = soundgen::Speak(parsed.recipe.speak, parsed.recipe.voice, target);
            std::vector<uint8_t> spoken;
            if (result == soundgen::SpeechResult::Spoken && soundgen::ReadFile(target, spoken))
                samples = soundgen::ReadWav16(spoken);
            if (samples.empty()) {
                if (result == soundgen::SpeechResult::Missing)
                    ++unspoken;
                else
                    std::fprintf(stderr, "soundgen: espeak-ng failed on %s; writing a tone\n", file.c_str());
                samples = soundgen::Render(soundgen::SpeechStandIn());
            }
        } else {
            samples = soundgen::Render(parsed.recipe);
        }
        if (!soundgen::WriteFile(target, soundgen::Wav(samples))) {
            std::fprintf(stderr, "soundgen: cannot write %s\n", target.c_str());
            ++errors;
            continue;
        }
        ++written;
    }
    if (unspoken) std::printf("soundgen: espeak-ng not found; %d spoken lines written as tones\n", unspoken);
    std::printf("soundgen: %d clips in %s\n", written, out.c_str());
    return errors ? 1 : 0;
}

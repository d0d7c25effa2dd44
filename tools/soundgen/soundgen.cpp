// soundgen RECIPE_DIR OUT_DIR: turns every RECIPE_DIR/NAME.txt into OUT_DIR/NAME.wav (16-bit mono
// 22050 Hz). soundgen --items LIST.json OUT_DIR: speaks each item's objectName into OUT_DIR/audioName.wav,
// so an item list needs no recipe per item. Exits 1 when a recipe or the list is malformed; a missing
// espeak-ng only replaces speech with tones.
#include "tools/soundgen/soundgen.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "tools/recipe_files.h"

namespace fs = std::filesystem;

namespace {

// Writes one WAV per clip, either from a folder of recipes (main) or from a JSON item list
// (SpeakItems). Both send speech through SpeakInto, while recipes without speech go straight from
// Render to Wav. A bad entry is reported on stderr and counted, and the loop goes on, so one run
// shows the faults of many entries before it exits with 1. Outcome keeps tones written for a
// missing espeak-ng apart from other successes, so that the callers can report them once, as a
// total.
enum class Outcome { Written, WrittenAsTone, Failed };

// Speaks `text` into `target`; a tone stands in when espeak-ng is missing or fails.
Outcome SpeakInto(const std::string& text, const std::string& voice, const std::string& target,
                  const std::string& source) {
    const auto result = soundgen::Speak(text, voice, target);
    std::vector<uint8_t> spoken;
    std::vector<float> samples;
    // Speak has espeak-ng write the target file itself, which is then read back as samples. A file
    // that cannot be read or holds no 16-bit PCM leaves `samples` empty and so gets the tone too.
    if (result == soundgen::SpeechResult::Spoken && soundgen::ReadFile(target, spoken))
        samples = soundgen::ReadWav16(spoken);
    const bool tone = samples.empty();
    if (tone) {
        // A missing program would repeat this message for every clip, so that case is left to the
        // caller's total.
        if (result != soundgen::SpeechResult::Missing)
            std::fprintf(stderr, "soundgen: espeak-ng failed on %s; writing a tone\n", source.c_str());
        samples = soundgen::Render(soundgen::SpeechStandIn());
    }
    // Spoken clips are written again as well: ReadWav16 has averaged the channels and resampled to
    // kRate, so they get the same format as rendered ones.
    if (!soundgen::WriteFile(target, soundgen::Wav(samples))) {
        std::fprintf(stderr, "soundgen: cannot write %s\n", target.c_str());
        return Outcome::Failed;
    }
    // A tone after a failed run counts as Written, because the callers' total says that espeak-ng
    // was not found.
    return tone && result == soundgen::SpeechResult::Missing ? Outcome::WrittenAsTone : Outcome::Written;
}

// An item's names become file names: letters, digits, '_' and '-' only.
bool IsPlainName(const std::string& s) {
    // all_of is true for an empty string, hence the separate test. With no '/' or '.' allowed, a
    // name like "../x" is refused and the file stays in the output folder.
    return !s.empty() && std::all_of(s.begin(), s.end(),
                                     [](unsigned char c) { return std::isalnum(c) || c == '_' || c == '-'; });
}

int SpeakItems(const fs::path& list, const fs::path& out) {
    std::vector<uint8_t> bytes;
    if (!soundgen::ReadFile(list.string(), bytes)) {
        std::fprintf(stderr, "%s: cannot read\n", list.c_str());
        return 1;
    }
    // The last argument turns exceptions off: malformed JSON gives a discarded value, which
    // is_object below rejects.
    const nlohmann::json doc = nlohmann::json::parse(bytes.begin(), bytes.end(), nullptr, false);
    if (!doc.is_object() || !doc.contains("items") || !doc["items"].is_array()) {
        std::fprintf(stderr, "%s: not an object with an \"items\" list\n", list.c_str());
        return 1;
    }
    std::error_code ec;
    fs::create_directories(out, ec);
    int errors = 0, unspoken = 0, written = 0;
    for (const nlohmann::json& item : doc["items"]) {
        // A missing key reads as an empty string and is caught by the check below.
        const std::string text = item.value("objectName", std::string());
        const std::string name = item.value("audioName", std::string());
        if (text.empty() || !IsPlainName(name)) {
            std::fprintf(stderr, "%s: an item needs an objectName and a plain audioName: %s\n", list.c_str(),
                         item.dump().c_str());
            ++errors;
            continue;
        }
        // With an empty voice, Speak passes no -v option.
        const Outcome o = SpeakInto(text, "", (out / name).string() + ".wav", list.string());
        if (o == Outcome::Failed) {
            ++errors;
            continue;
        }
        unspoken += o == Outcome::WrittenAsTone;
        ++written;
    }
    if (unspoken) std::printf("soundgen: espeak-ng not found; %d names written as tones\n", unspoken);
    std::printf("soundgen: %d item names in %s\n", written, out.c_str());
    return errors ? 1 : 0;
}

}  // namespace

int main(int argc, char** argv) {
    // Tested before the count check, since this form has four arguments and the recipe form three.
    if (argc == 4 && std::string(argv[1]) == "--items") return SpeakItems(argv[2], argv[3]);
    if (argc != 3) {
        std::fprintf(stderr, "usage: soundgen RECIPE_DIR OUT_DIR | soundgen --items LIST.json OUT_DIR\n");
        return 2;
    }
    const fs::path recipes = argv[1], out = argv[2];
    std::vector<fs::path> files;
    // RecipeFiles has already printed the reason when it returns false.
    if (!tools::RecipeFiles(recipes, "soundgen", files)) return 1;
    std::error_code ec;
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
        // Parse refuses a recipe that has both speech and tones, so one branch covers the whole
        // clip.
        if (!parsed.recipe.speak.empty()) {
            const Outcome o = SpeakInto(parsed.recipe.speak, parsed.recipe.voice, target, file.string());
            if (o == Outcome::Failed) {
                ++errors;
                continue;
            }
            unspoken += o == Outcome::WrittenAsTone;
        } else if (!soundgen::WriteFile(target, soundgen::Wav(soundgen::Render(parsed.recipe)))) {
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

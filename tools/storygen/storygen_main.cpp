// storygen RECIPE_DIR OUT_DIR: turns every RECIPE_DIR/NAME.txt into the story's pictures and narration
// under OUT_DIR/Stories/NAME/ and writes OUT_DIR/StoryData/StoriesData.json (stories in file-name order).
// Stamps come from espeak-ng's word events; built without it, tones with evenly spaced stamps stand in.
// Exits 1 on a malformed recipe or when a page's word events do not match its words.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "tools/picgen/picgen_lib.h"
#include "tools/recipe_files.h"
#include "tools/soundgen/soundgen.h"
#include "tools/storygen/storygen.h"

#if STORYGEN_ESPEAK
#include <espeak-ng/speak_lib.h>
#endif

namespace fs = std::filesystem;

namespace {

// The shape coordinates in the three recipes of this size are written out for 500 by 600 (30 + 440
// + 30 = 500), so a change here must be carried into them by hand.
constexpr int kPageW = 500, kPageH = 600;

// Puts a backslash before quotes and backslashes so that a title containing them stays one quoted
// word in the recipe: a"b becomes "a\"b".
std::string Quoted(const std::string& s) {
    std::string out = "\"";
    for (char c : s) {
        if (c == '"' || c == '\\') out += '\\';
        out += c;
    }
    return out + "\"";
}

// Shrinks the letters as the title grows, within 18 to 52. At width 430 a title of 10 bytes hits
// the cap of 52, 20 bytes give 34, and 40 bytes give 17, raised to 18. The length is in bytes, so
// accented letters count more than once; the max keeps an empty title from dividing by zero.
int TitleSize(const std::string& title, int width) {
    return std::clamp(int(1.6 * width / std::max<size_t>(1, title.size())), 18, 52);
}

std::string PageRecipe(const storygen::Story& s, const storygen::Page& p) {
    std::ostringstream r;
    r << "size " << kPageW << " " << kPageH << "\nbackground " << s.paper << "\n"
      << "roundrect 30 30 440 540 40 fill #FFFFFF stroke #D7CCC8 6\n"
      << "ellipse 250 470 170 40 fill #00000018\n"
      << "emoji 250 290 300 " << p.emoji << " center\n";
    return r.str();
}

std::string BackgroundRecipe(const storygen::Story& s) {
    std::ostringstream r;
    r << "size " << kPageW << " " << kPageH << "\nbackground " << s.paper << "\n"
      << "rect 0 0 14 600 fill #0000001A\n";
    // Draws four rules, at 120, 230, 340 and 450; 560 is already outside the loop.
    for (int y = 120; y < 560; y += 110) r << "line 60 " << y << " 440 " << y << " 2 #00000010\n";
    return r.str();
}

std::string CoverRecipe(const storygen::Story& s) {
    std::ostringstream r;
    r << "size " << kPageW << " " << kPageH << "\nbackground #3949AB\n"
      << "roundrect 24 24 452 552 30 fill #5C6BC0 stroke #FFD54F 8\n"
      << "circle 250 300 150 fill #FFFFFF40\n"
      << "emoji 250 300 230 " << s.cover << " center\n"
      << "text 250 100 " << TitleSize(s.name, 430) << " #FFFFFF " << Quoted(s.name) << " center bold\n"
      << "star 250 520 26 12 5 fill #FFD54F\n";
    return r.str();
}

std::string ThumbnailRecipe(const storygen::Story& s) {
    std::ostringstream r;
    r << "size 300 300\n"
      << "roundrect 0 0 300 300 36 fill #FFFFFF stroke #5C6BC0 8\n"
      << "emoji 150 125 170 " << s.cover << " center\n"
      << "text 150 255 " << std::min(30, TitleSize(s.name, 280)) << " #283593 " << Quoted(s.name)
      << " center bold\n";
    return r.str();
}

// Rendering adds to the parser's diagnostics, and the whole list is printed under the name in
// what. Only diagnostics marked as errors fail the picture; the others are printed and the file is
// still written.
bool WritePicture(const std::string& recipeText, const fs::path& target, const std::string& what) {
    const picgen::ParseResult parsed = picgen::Parse(recipeText);
    std::vector<picgen::Diagnostic> diagnostics = parsed.diagnostics;
    picgen::Image image;
    if (parsed.ok()) image = picgen::Render(parsed.recipe, diagnostics);
    bool failed = !parsed.ok();
    for (const picgen::Diagnostic& d : diagnostics) {
        std::fprintf(stderr, "%s\n", d.Format(what).c_str());
        failed = failed || d.error;
    }
    if (failed) return false;
    const std::vector<std::uint8_t> png = picgen::EncodePng(image);
    // A file that already holds the same bytes is left alone, which keeps its modification time.
    std::vector<std::uint8_t> old;
    if (soundgen::ReadFile(target.string(), old) && old == png) return true;
    return !png.empty() && soundgen::WriteFile(target.string(), png);
}

/// A page's speech: samples at soundgen::kRate and each word's start in seconds from the first sample.
struct Speech {
    // Full scale is 1.0; the synthesiser's 16-bit values are divided down to this range in Speak.
    std::vector<float> samples;
    std::vector<storygen::WordEvent> words;
};

#if STORYGEN_ESPEAK
// Raw synthesiser output for one sentence, still 16-bit and at g_rate, before Speak converts it to
// a Speech.
struct Capture {
    std::vector<short> samples;
    std::vector<storygen::WordEvent> words;
};

// The sentence being spoken; the synthesiser calls back before espeak_Synth returns.
Capture* g_capture = nullptr;

// Runs several times for one sentence, each time with the next chunk, so it appends instead of
// assigning. Event times arrive in milliseconds and are stored in seconds: 1250 becomes 1.25.
// Returning 0 tells espeak-ng to carry on.
int OnSynth(short* wav, int count, espeak_EVENT* events) {
    if (!g_capture) return 0;
    for (espeak_EVENT* e = events; e && e->type != espeakEVENT_LIST_TERMINATED; ++e)
        if (e->type == espeakEVENT_WORD)
            g_capture->words.push_back({e->text_position, e->length, e->audio_position / 1000.0});
    if (wav && count > 0) g_capture->samples.insert(g_capture->samples.end(), wav, wav + count);
    return 0;
}

// Set once in main from espeak_Initialize, and needed before Speak can convert samples.
int g_rate = 0;

// Collects one sentence through OnSynth and converts it to soundgen's format. On failure it
// returns false and leaves out as it was.
bool Speak(const std::string& sentence, Speech& out) {
    Capture capture;
    g_capture = &capture;
    // The size passed includes the terminating zero, hence the + 1.
    const bool spoken = espeak_Synth(sentence.c_str(), sentence.size() + 1, 0, POS_CHARACTER, 0,
                                     espeakCHARS_UTF8, nullptr, nullptr) == EE_OK &&
                        espeak_Synchronize() == EE_OK;
    // The capture is a local variable, so the global pointer must be cleared on both the success
    // and the failure path before this function returns.
    g_capture = nullptr;
    if (!spoken) return false;
    std::vector<float> raw(capture.samples.size());
    for (size_t i = 0; i < raw.size(); ++i) raw[i] = float(capture.samples[i]) / 32768.0f;
    out.samples = raw;
    if (g_rate != soundgen::kRate) {
        // Resampled by the WAV reader's rule, through a WAV in memory.
        out.samples = soundgen::ReadWav16(soundgen::Wav(raw, g_rate));
    }
    // Word times are in seconds, so they still hold after the samples have been resampled.
    out.words = capture.words;
    return true;
}
#endif

/// Stands in for speech: a soft tone per word, evenly spaced.
Speech Tones(const std::string& sentence) {
    soundgen::Recipe r;
    Speech out;
    const size_t words = storygen::Words(sentence).size();
    std::vector<double> seconds;
    for (size_t i = 0; i < words; ++i) {
        // Word i starts at 0.2 + 0.45 * i and sounds for 0.3 s, which leaves a gap of 0.15 s. The
        // third word starts at 1.1 s, and a three-word sentence is 1.4 s long. The pitch cycles
        // through 520, 560, 600 and 640 Hz.
        const double at = 0.2 + 0.45 * double(i);
        r.tones.push_back({soundgen::Wave::Sine, 520.0 + 40.0 * double(i % 4), 520.0 + 40.0 * double(i % 4),
                           at, 0.3, 0.35, 0.01, 0.08});
        seconds.push_back(at);
        r.length = at + 0.3;
    }
    out.samples = soundgen::Render(r);
    // Gives the tones the same kind of word events as real speech, so main stamps both in the same
    // way.
    out.words = storygen::EventsOf(sentence, seconds);
    return out;
}

}  // namespace

// Handles the stories one by one, pictures first and then narration, and writes the JSON list only
// after all of them succeeded. A failing recipe therefore leaves the earlier list untouched,
// though files of stories already done remain. Wrong usage exits with 2.
int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: storygen RECIPE_DIR OUT_DIR\n");
        return 2;
    }
    const fs::path recipes = argv[1], out = argv[2];
    std::vector<fs::path> files;
    if (!tools::RecipeFiles(recipes, "storygen", files)) return 1;
    std::error_code ec;

    bool spoken = false;
#if STORYGEN_ESPEAK
    // In synchronous mode the samples go to the callback instead of the speakers. DONT_EXIT makes
    // missing voice data come back as a rate that is not positive, which leads to the tones below,
    // rather than ending the process.
    g_rate = espeak_Initialize(AUDIO_OUTPUT_SYNCHRONOUS, 0, nullptr, espeakINITIALIZE_DONT_EXIT);
    if (g_rate > 0) {
        espeak_SetSynthCallback(OnSynth);
        espeak_SetParameter(espeakRATE, 135, 0);
        spoken = espeak_SetVoiceByName("en") == EE_OK;
    }
    if (!spoken) std::printf("storygen: espeak-ng did not start; narration written as tones\n");
#else
    std::printf("storygen: built without libespeak-ng; narration written as tones\n");
#endif

    std::vector<storygen::Story> stories;
    // Indexed by story, then page; the outer index matches stories, so both lists must grow
    // together.
    std::vector<std::vector<std::vector<float>>> stamps;
    for (const fs::path& file : files) {
        std::vector<std::uint8_t> bytes;
        if (!soundgen::ReadFile(file.string(), bytes)) {
            std::fprintf(stderr, "%s: cannot read\n", file.c_str());
            return 1;
        }
        const storygen::Parsed parsed =
            storygen::Parse(file.stem().string(), std::string(bytes.begin(), bytes.end()));
        if (!parsed.ok()) {
            std::fprintf(stderr, "%s: %s\n", file.c_str(), parsed.error.c_str());
            return 1;
        }
        const storygen::Story& story = parsed.story;
        const fs::path folder = out / storygen::Folder(story);
        // An existing folder is no error, so ec is tested and not the return value, which is false
        // in that case.
        fs::create_directories(folder, ec);
        if (ec) {
            std::fprintf(stderr, "storygen: cannot make %s: %s\n", folder.c_str(), ec.message().c_str());
            return 1;
        }
        bool drawn = WritePicture(ThumbnailRecipe(story), folder / "thumbnail.png", file.string()) &&
                     WritePicture(CoverRecipe(story), folder / "cover.png", file.string()) &&
                     WritePicture(BackgroundRecipe(story), folder / "background.png", file.string());
        for (size_t p = 0; drawn && p < story.pages.size(); ++p)
            drawn = WritePicture(PageRecipe(story, story.pages[p]),
                                 folder / ("page_" + std::to_string(p + 1) + ".png"), file.string());
        if (!drawn) return 1;

        // One clip holds the narration of all pages, so each page's stamps have to be shifted by
        // what is already in it.
        std::vector<float> clip;
        std::vector<std::vector<float>> storyStamps;
        for (size_t p = 0; p < story.pages.size(); ++p) {
            const std::string& sentence = story.pages[p].sentence;
            Speech speech;
#if STORYGEN_ESPEAK
            // Once the voice has started, a failing page stops the run instead of falling back, so
            // speech and tones are not mixed in one story.
            if (spoken && !Speak(sentence, speech)) {
                std::fprintf(stderr, "%s: page %zu: espeak-ng failed\n", file.c_str(), p + 1);
                return 1;
            }
#endif
            if (!spoken) speech = Tones(sentence);
            std::string error;
            // Taken before this page is appended, from the real sample count, so earlier silences
            // and their rounding to whole samples are included. With 3 * kRate samples in the clip
            // the page starts at 3.0.
            const double start = double(clip.size()) / soundgen::kRate;
            auto page = storygen::PageStamps(sentence, start, speech.words, error);
            if (!page) {
                std::fprintf(stderr, "%s: page %zu: %s\n", file.c_str(), p + 1, error.c_str());
                return 1;
            }
            storyStamps.push_back(*page);
            clip.insert(clip.end(), speech.samples.begin(), speech.samples.end());
            // Each page is followed by silence, the last one included.
            clip.resize(clip.size() + size_t(storygen::kPageSilence * soundgen::kRate), 0.0f);
        }
        if (!soundgen::WriteFile((folder / "narration.wav").string(), soundgen::Wav(clip))) {
            std::fprintf(stderr, "storygen: cannot write %s\n", (folder / "narration.wav").c_str());
            return 1;
        }
        stories.push_back(story);
        stamps.push_back(std::move(storyStamps));
    }
#if STORYGEN_ESPEAK
    if (g_rate > 0) espeak_Terminate();
#endif

    // The error code is not looked at here: without the folder the stream cannot open, and the
    // test after writing reports it.
    fs::create_directories(out / "StoryData", ec);
    std::ofstream list(out / "StoryData" / "StoriesData.json", std::ios::trunc);
    list << storygen::StoriesList(stories, stamps).dump(2) << "\n";
    if (!list) {
        std::fprintf(stderr, "storygen: cannot write the stories list\n");
        return 1;
    }
    std::printf("storygen: %zu stories in %s%s\n", stories.size(), out.c_str(), spoken ? "" : " (tones)");
    return 0;
}

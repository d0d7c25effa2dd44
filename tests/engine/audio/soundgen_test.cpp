// The build-time sound generator, and its WAV files as the engine reads them.
#include "tools/soundgen/soundgen.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "engine/audio/audio.h"
#include "tests/support/engine_fixture.h"
#include "tests/support/files.h"

namespace {

using soundgen::Parse;

// Counts sign changes between neighbouring samples in [from, to), with 0 taken as positive. A sine
// crosses twice a cycle, so the count divided by two and by the seconds gives its frequency.
int ZeroCrossings(const std::vector<float>& s, size_t from, size_t to) {
    int n = 0;
    for (size_t i = from + 1; i < to; ++i)
        if ((s[i - 1] < 0) != (s[i] < 0)) ++n;
    return n;
}

TEST(SoundGen, RefusesMalformedRecipesNamingTheLine) {
    struct Case {
        const char* text;
        const char* error;
    };
    const Case cases[] = {
        {"", "nothing to play"},
        {"# only a comment\n", "nothing to play"},
        {"beep 440\n", "line 1: unknown line \"beep\""},
        {"tone sine 440\n", "line 1: tone needs WAVE HZ[->HZ] SECONDS"},
        {"tone organ 440 1\n", "unknown wave \"organ\""},
        {"tone sine 0 1\n", "is not 0 < Hz <= 11025"},
        {"tone sine 440->20000 1\n", "is not 0 < Hz <= 11025"},
        {"tone sine 440 -1\n", "is not 0 < s <= 60"},
        {"tone sine 440 1 vol=2\n", "vol is 0..1"},
        {"tone sine 440 1 loud\n", "expected key=value"},
        {"tone sine 440 1 gap=0.1\n", "unknown option \"gap\""},
        {"\n\ntone sine 440 1 attack=x\n", "line 3: \"attack=x\" needs a number"},
        {"notes sine 0.1 C4 D4\n", "notes needs WAVE BEAT"},
        {"notes sine 0.1 :\n", "notes has no notes"},
        {"notes sine 0.1 : C4 H4\n", "unknown note \"H4\""},
        {"notes sine 0.1 : C4*0\n", "is not positive"},
        {"rest\n", "rest takes a length"},
        {"speak\n", "speak needs a text"},
        {"speak Hello\nspeak Again\n", "line 2: one speak line"},
        {"speak Hello\ntone sine 440 1\n", "either speaks or synthesises"},
        {"voice en-us\ntone sine 440 1\n", "voice without speak"},
    };
    for (const Case& c : cases) {
        const auto parsed = Parse(c.text);
        EXPECT_FALSE(parsed.ok()) << c.text;
        EXPECT_NE(parsed.error.find(c.error), std::string::npos) << c.text << " -> " << parsed.error;
    }
}

TEST(SoundGen, LinesFollowOneAnotherUnlessPlacedAt) {
    // The string is split after the arrow's bytes because a hex escape takes in as many hex digits
    // as follow; joined up, it would swallow the digits of 110.
    const auto parsed = Parse(
        "tone sine 440 0.5\n"
        "rest 0.25\n"
        "tone square 220\xE2\x86\x92"
        "110 0.5 at=0\n"  // the arrow as the recipes may write it
        "notes saw 0.1 gap=0.02 : A4 -*2 C4*3\n");
    ASSERT_TRUE(parsed.ok()) << parsed.error;
    const auto& t = parsed.recipe.tones;
    // Two tone lines and two sounding notes; rests move the time on but add no tone. Tones keep
    // the order of the recipe, so the one placed at 0 stays at index 1.
    ASSERT_EQ(t.size(), 4u);
    EXPECT_DOUBLE_EQ(t[1].start, 0.0);
    EXPECT_DOUBLE_EQ(t[1].endHz, 110.0);
    EXPECT_DOUBLE_EQ(t[2].start, 0.75) << "after the first tone and the rest; the placed one moves nothing";
    // The gap shortens the sounding part to 0.1 - 0.02 = 0.08 s, not the beat. The next note
    // therefore starts at 0.75 + 0.1 + 0.2 = 1.05, and its three beats end the recipe at 1.35.
    EXPECT_NEAR(t[2].seconds, 0.08, 1e-12) << "a beat less the gap";
    EXPECT_DOUBLE_EQ(t[2].startHz, 440.0);
    EXPECT_NEAR(t[3].start, 1.05, 1e-12) << "after two beats of rest";
    EXPECT_NEAR(t[3].startHz, 261.6256, 1e-3);
    EXPECT_NEAR(parsed.recipe.length, 1.35, 1e-12);
}

TEST(SoundGen, NoteNames) {
    struct Case {
        const char* note;
        double hz;
    };
    // Equal temperament from A4 = 440 Hz: C4 is nine semitones lower, 440 * 2^(-9/12) = 261.6256,
    // and C0 is a sixteenth of that. A#4 and Bb4 are two spellings of one pitch.
    for (Case c : {Case{"A4", 440.0}, Case{"A5", 880.0}, Case{"C4", 261.6256}, Case{"A#4", 466.1638},
                   Case{"Bb4", 466.1638}, Case{"C0", 16.3516}}) {
        const auto parsed = Parse(std::string("notes sine 1 : ") + c.note);
        ASSERT_TRUE(parsed.ok()) << c.note << ": " << parsed.error;
        EXPECT_NEAR(parsed.recipe.tones[0].startHz, c.hz, 1e-3) << c.note;
    }
}

TEST(SoundGen, RendersTonesSweepsAndKeepsTheMixFromClipping) {
    const auto tone = soundgen::Render(Parse("tone sine 441 1 vol=0.5 attack=0 decay=0").recipe);
    ASSERT_EQ(tone.size(), size_t(soundgen::kRate));
    // 441 Hz for 1 s has two crossings a cycle, so 882; the margin of 2 allows for the first and
    // last samples.
    EXPECT_NEAR(ZeroCrossings(tone, 0, tone.size()), 882, 2);
    EXPECT_NEAR(*std::max_element(tone.begin(), tone.end()), 0.5f, 1e-3f);

    const auto sweep = soundgen::Render(Parse("tone sine 100->400 1 attack=0 decay=0").recipe);
    const size_t half = sweep.size() / 2;
    // A straight sweep averages 175 Hz in the first half and 325 Hz in the second, a ratio of
    // about 1.86, so a factor of 1.5 tells a sweep from a steady tone.
    EXPECT_GT(ZeroCrossings(sweep, half, sweep.size()), ZeroCrossings(sweep, 0, half) * 3 / 2);

    // at=0 lays the saw over the square, so at full volume the sum could come near 2. The peak
    // must end up just under 0.95, which also rules out a mix turned down too far.
    const auto loud =
        soundgen::Render(Parse("tone square 300 0.2 vol=1\ntone saw 500 0.2 vol=1 at=0").recipe);
    float peak = 0;
    for (float v : loud) peak = std::max(peak, std::abs(v));
    EXPECT_LE(peak, 0.95f + 1e-6f);
    EXPECT_GT(peak, 0.9f);

    // A square wave jumps straight to full level, so near-silent first and last samples can only
    // come from the attack and decay.
    const auto enveloped = soundgen::Render(Parse("tone square 300 0.5 vol=1 attack=0.1 decay=0.1").recipe);
    EXPECT_LT(std::abs(enveloped.front()), 0.01f);
    EXPECT_LT(std::abs(enveloped.back()), 0.01f);
}

// A suite of its own, because googletest does not allow TEST and TEST_F in one suite and loading
// clips needs the engine.
class SoundGenFiles : public tessel::test::EngineTest {};

TEST_F(SoundGenFiles, WavLoadsAsAClipOfTheRecipesLength) {
    // Four beats of 0.25 s make 1 s. The closing rest counts towards the length; the three notes
    // alone would give 0.75 s.
    const auto parsed = Parse("notes triangle 0.25 : C5 E5 G5 -");
    ASSERT_TRUE(parsed.ok());
    const auto wav = soundgen::Wav(soundgen::Render(parsed.recipe));
    engine::AudioClipPtr clip = engine::AudioClip::FromBytes("tune", wav);
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->channels(), 1);
    EXPECT_EQ(clip->frequency(), 22050);
    EXPECT_FLOAT_EQ(clip->length(), 1.0f);
    EXPECT_EQ(soundgen::ReadWav16(wav).size(), 22050u);
}

TEST_F(SoundGenFiles, SpeechReportsAMissingOrFailingProgram) {
    tessel::test::TempDir dir;
    const std::string out = dir.path() + "/line.wav";
    // The last argument names the program to run. A name that does not exist gives Missing, while
    // the standard "false" command starts but exits with an error and gives Failed.
    EXPECT_EQ(soundgen::Speak("Hello", "", out, "no-such-speech-program"), soundgen::SpeechResult::Missing);
    EXPECT_EQ(soundgen::Speak("Hello", "", out, "false"), soundgen::SpeechResult::Failed);

    const auto spoken = soundgen::Speak("-1", "", out);
    // Leaves the test here, so a machine without the speech program reports a skip and not a
    // failure.
    if (spoken == soundgen::SpeechResult::Missing) GTEST_SKIP() << "espeak-ng is not installed";
    ASSERT_EQ(spoken, soundgen::SpeechResult::Spoken) << "a leading '-' is text, not an option";
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(soundgen::ReadFile(out, bytes));
    EXPECT_GT(soundgen::ReadWav16(bytes).size(), 2205u) << "more than a tenth of a second of speech";
    EXPECT_TRUE(engine::AudioClip::FromBytes("line", bytes));
}

TEST(SoundGen, TheShippedRecipesAllParse) {
    const std::filesystem::path dir = std::filesystem::path(TESSEL_SOURCE_DIR) / "content/sounds";
    int count = 0;
    // Each entry of the folder is read as a recipe, so a file of another kind placed there breaks
    // this test.
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        std::vector<uint8_t> bytes;
        ASSERT_TRUE(soundgen::ReadFile(entry.path().string(), bytes));
        const auto parsed = Parse(std::string(bytes.begin(), bytes.end()));
        EXPECT_TRUE(parsed.ok()) << entry.path() << ": " << parsed.error;
        ++count;
    }
    for (const char* name :
         {"button_click",   "close",      "plop",      "swoosh1",   "swoosh2",  "magical",  "win",
          "correct_answer", "wrong1",     "wrong2",    "wrong3",    "cheer",    "reward",   "scroll_drag",
          "coin",           "menu_music", "well_done", "try_again", "letter_z", "number_20"})
        EXPECT_TRUE(std::filesystem::exists(dir / (std::string(name) + ".txt"))) << name;
    // The shared effects, voice lines, letters, numbers and the menu's 27 bubble names at least; each
    // activity adds its own.
    EXPECT_GE(count, 16 + 6 + 26 + 21 + 27);
}

}  // namespace

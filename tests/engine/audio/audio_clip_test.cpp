/*
 * Feeds AudioClip with arguments, byte arrays and files and checks the samples, names and log
 * messages that come out. Wav builds a file in memory: a WavSpec describes the header, the Put
 * helpers write its fields, and the given sample bytes go in unchanged. Several broken inputs come
 * from the same builder with a field altered or a chunk left out, and each refusal is tied to its
 * logged reason.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

#include "engine/audio/audio.h"
#include "engine/storage/storage.h"
#include "tests/support/engine_fixture.h"
#include "tests/support/files.h"

using namespace engine;
using Bytes = std::vector<uint8_t>;

namespace {

// Writes the low byte first, as WAV stores its numbers, and drops the bits above 16.
void Put16(Bytes& b, uint32_t v) {
    b.push_back(uint8_t(v));
    b.push_back(uint8_t(v >> 8));
}
void Put32(Bytes& b, uint32_t v) {
    Put16(b, v & 0xFFFF);
    Put16(b, v >> 16);
}
// Copies exactly four characters without the terminator, so a shorter name needs its padding
// space, as `fmt ` has.
void PutTag(Bytes& b, const char* tag) {
    b.insert(b.end(), tag, tag + 4);
}

// The test tables fill this by position, as in {3, 1, 8000, 32}, so the order of the fields
// matters.
struct WavSpec {
    uint16_t format = 1;  // 1 PCM, 3 float, 0xFFFE extensible
    uint16_t channels = 1;
    uint32_t rate = 8000;
    uint16_t bits = 16;
    uint16_t subFormat = 1;  // for extensible
    // Added to the computed block size to make a header that contradicts itself.
    int blockAlignDelta = 0;
};

// A WAV file around `samples` (already in the format's byte layout).
Bytes Wav(const WavSpec& w, const Bytes& samples, bool withFmt = true, bool withData = true) {
    Bytes fmt;
    Put16(fmt, w.format);
    Put16(fmt, w.channels);
    Put32(fmt, w.rate);
    const uint16_t block = uint16_t(w.channels * w.bits / 8 + w.blockAlignDelta);
    Put32(fmt, w.rate * block);
    Put16(fmt, block);
    Put16(fmt, w.bits);
    if (w.format == 0xFFFE) {
        // Size of what follows: 2 + 4 + 2 + 14 = 22 bytes. The outer format only says that the
        // header is extended; subFormat tells how the samples are stored.
        Put16(fmt, 22);
        Put16(fmt, w.bits);
        Put32(fmt, 0);
        Put16(fmt, w.subFormat);
        fmt.insert(fmt.end(), 14, 0);
    }
    Bytes b;
    PutTag(b, "RIFF");
    Put32(b, 0);
    PutTag(b, "WAVE");
    PutTag(b, "LIST");  // a chunk the decoder skips
    // The size leaves out the padding byte, so a decoder that skipped just 3 bytes would look for
    // the next tag one byte too early.
    Put32(b, 3);
    b.insert(b.end(), {'a', 'b', 'c', 0});  // odd size, padded
    if (withFmt) {
        PutTag(b, "fmt ");
        Put32(b, uint32_t(fmt.size()));
        b.insert(b.end(), fmt.begin(), fmt.end());
    }
    if (withData) {
        PutTag(b, "data");
        Put32(b, uint32_t(samples.size()));
        b.insert(b.end(), samples.begin(), samples.end());
    }
    // Filled in last, when the length is known. The tag and this field, 8 bytes together, do not
    // count.
    const uint32_t riff = uint32_t(b.size() - 8);
    std::memcpy(&b[4], &riff, 4);
    return b;
}

Bytes Floats(std::initializer_list<float> values) {
    Bytes b;
    for (float v : values) {
        uint32_t u;
        std::memcpy(&u, &v, 4);
        Put32(b, u);
    }
    return b;
}

class AudioClips : public tessel::test::EngineTest {};

// `samples` counts frames, not values: 22050 of them at 44100 Hz last 0.5 s, and with two channels
// they take 44100 values. 8 channels pass and 9 do not.
TEST_F(AudioClips, CreateChecksItsArguments) {
    struct Case {
        int samples, channels, frequency;
        bool ok;
    };
    for (Case c : {Case{100, 1, 44100, true}, Case{1, 8, 1, true}, Case{0, 1, 44100, false},
                   Case{100, 0, 44100, false}, Case{100, 9, 44100, false}, Case{100, 1, 0, false},
                   Case{-5, 1, 44100, false}, Case{100, 1, 400000, false}}) {
        log.Clear();
        AudioClipPtr clip = AudioClip::Create("c", c.samples, c.channels, c.frequency);
        EXPECT_EQ(clip != nullptr, c.ok) << c.samples << " " << c.channels << " " << c.frequency;
        EXPECT_EQ(log.Contains("AudioClip::Create"), !c.ok);
    }
    AudioClipPtr clip = AudioClip::Create("tone", 22050, 2, 44100);
    EXPECT_FLOAT_EQ(clip->length(), 0.5f);
    EXPECT_EQ(clip->samples(), 22050);
    EXPECT_EQ(clip->data().size(), 44100u);
    EXPECT_EQ(clip->name(), "tone");
}

TEST_F(AudioClips, SetAndGetDataWorkInFramesAndStopAtTheEnd) {
    AudioClipPtr clip = AudioClip::Create("c", 4, 2, 100);
    const std::vector<float> in = {0.1f, 0.2f, 0.3f, 0.4f};
    ASSERT_TRUE(clip->SetData(in, 1));
    // Filled with 9 so that the zeros past the end must have been written by GetData.
    std::vector<float> out(6, 9.0f);
    ASSERT_TRUE(clip->GetData(out, 2));
    EXPECT_EQ(out, (std::vector<float>{0.3f, 0.4f, 0, 0, 0, 0})) << "frames 2 and 3, then zeros past the end";

    // Four frames are written at frame 3 of 4: one fits, three are dropped with a message, and the
    // call still succeeds. An offset of 4 has no frame to write to and is refused.
    EXPECT_TRUE(clip->SetData(std::vector<float>(8, 0.5f), 3));
    EXPECT_TRUE(log.Contains("past the end dropped"));
    EXPECT_EQ(clip->data()[7], 0.5f);
    EXPECT_FALSE(clip->SetData(in, 4));
    EXPECT_FALSE(clip->GetData(out, -1));
    EXPECT_EQ(log.Count("outside the clip"), 2);
}

// Integer samples are divided by half their range: 0x4000 is 16384, and over 32768 that gives 0.5.
// 8-bit samples are unsigned around 128, so 255 gives 127/128 and 0 gives -1. A float above 1 is
// cut to 1.
TEST_F(AudioClips, DecodesTheWavSampleFormats) {
    struct Case {
        const char* what;
        WavSpec spec;
        Bytes samples;
        std::vector<float> expect;
    };
    const Case cases[] = {
        {"8-bit", {1, 1, 8000, 8}, {128, 255, 0}, {0.0f, 127 / 128.0f, -1.0f}},
        {"16-bit", {1, 1, 8000, 16}, {0x00, 0x40, 0x00, 0x80, 0xFF, 0x7F}, {0.5f, -1.0f, 32767 / 32768.0f}},
        {"24-bit", {1, 1, 8000, 24}, {0x00, 0x00, 0xC0, 0x00, 0x00, 0x40}, {-0.5f, 0.5f}},
        {"32-bit", {1, 1, 8000, 32}, {0x00, 0x00, 0x00, 0x40}, {0.5f}},
        {"float", {3, 1, 8000, 32}, Floats({0.25f, -0.75f, 2.0f}), {0.25f, -0.75f, 1.0f}},
        {"stereo", {1, 2, 8000, 16}, {0x00, 0x40, 0x00, 0xC0}, {0.5f, -0.5f}},
        {"extensible", {0xFFFE, 1, 8000, 16, 1}, {0x00, 0x20}, {0.25f}},
    };
    for (const Case& c : cases) {
        AudioClipPtr clip = AudioClip::FromBytes("w", Wav(c.spec, c.samples));
        ASSERT_TRUE(clip) << c.what;
        EXPECT_EQ(clip->channels(), c.spec.channels) << c.what;
        EXPECT_EQ(clip->frequency(), int(c.spec.rate)) << c.what;
        EXPECT_EQ(clip->samples(), int(c.expect.size()) / c.spec.channels) << c.what;
        // Ends the test on a wrong size, because the loop below indexes the clip by the expected
        // length.
        ASSERT_EQ(clip->data().size(), c.expect.size()) << c.what;
        for (size_t i = 0; i < c.expect.size(); ++i)
            EXPECT_NEAR(clip->data()[i], c.expect[i], 1e-6f) << c.what << " " << i;
    }
}

TEST_F(AudioClips, RefusesBrokenWavs) {
    const Bytes two = {0, 0, 0, 0};
    struct Case {
        const char* what;
        Bytes bytes;
        const char* reason;
    };
    Bytes notWave = Wav({}, two);
    std::memcpy(&notWave[8], "AVI ", 4);
    const Case cases[] = {
        {"empty", {}, "neither WAV nor Ogg"},
        {"not RIFF", {'M', 'T', 'h', 'd', 0, 0, 0, 6}, "neither WAV nor Ogg"},
        {"not WAVE", notWave, "not a RIFF WAVE"},
        {"no fmt", Wav({}, two, false), "no fmt chunk"},
        {"no data", Wav({}, two, true, false), "no data chunk"},
        {"ADPCM", Wav({2, 1, 8000, 4}, two), "not PCM or float"},
        {"12-bit", Wav({1, 1, 8000, 12}, two), "12-bit"},
        {"16-bit float", Wav({3, 1, 8000, 16}, two), "16-bit"},
        {"no channels", Wav({1, 0, 8000, 16}, two), "0 channels"},
        {"no rate", Wav({1, 1, 0, 16}, two), "sample rate 0"},
        {"bad block", Wav({1, 1, 8000, 16, 1, 2}, two), "block size"},
        {"no samples", Wav({}, {}), "no samples"},
        {"extensible ADPCM", Wav({0xFFFE, 1, 8000, 16, 2}, two), "not PCM or float"},
    };
    for (const Case& c : cases) {
        // Without this, a reason logged for an earlier input, such as the shared \"not PCM or
        // float\", could satisfy a later case.
        log.Clear();
        EXPECT_FALSE(AudioClip::FromBytes("bad", c.bytes)) << c.what;
        EXPECT_TRUE(log.Contains(c.reason)) << c.what;
    }
}

TEST_F(AudioClips, WavWithAnOversizedDataChunkKeepsWhatTheFileHas) {
    Bytes b = Wav({}, {0x00, 0x40, 0x00, 0x40, 0x00});     // two samples and a stray byte
    // 9 bytes from the end are the 5 sample bytes and the 4 of the size field, which holds because
    // Wav puts the data chunk last.
    std::memcpy(&b[b.size() - 9], "\xFF\xFF\xFF\x7F", 4);  // the data size a streaming writer leaves
    AudioClipPtr clip = AudioClip::FromBytes("stream", b);
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->samples(), 2);
}

// The input starts with the Ogg tag, so it must be refused as a bad Ogg stream and not as an
// unknown format.
TEST_F(AudioClips, BrokenOggIsRefused) {
    Bytes ogg = {'O', 'g', 'g', 'S', 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 1, 2, 3, 4};
    EXPECT_FALSE(AudioClip::FromBytes("bad", ogg));
    EXPECT_TRUE(log.Contains("not an Ogg Vorbis stream"));
}

TEST_F(AudioClips, LoadsByResourcePathAndByFile) {
    tessel::test::TempDir root;
    std::filesystem::create_directories(root.path() + "/Sounds/Letters");
    // 2000 bytes of 16-bit mono are 1000 frames, which last 1 s at 1000 Hz.
    const Bytes wav = Wav({1, 1, 1000, 16}, Bytes(2000, 0));
    for (const char* file : {"/Sounds/beep.wav", "/Sounds/Letters/a.wav"})
        ASSERT_TRUE(File::WriteAllBytes(root.path() + file, wav));
    tessel::test::WriteFileText(root.path() + "/Sounds/broken.wav", "RIFF....WAVE");
    tessel::test::WriteFileText(root.path() + "/Sounds/notes.txt", "not a sound");
    Paths::SetResourcesPath(root.path());

    AudioClipPtr beep = Resources::Load<AudioClip>("Sounds/beep");
    ASSERT_TRUE(beep);
    EXPECT_EQ(beep->name(), "beep");
    EXPECT_FLOAT_EQ(beep->length(), 1.0f);
    EXPECT_EQ(Resources::Load<AudioClip>("Sounds/beep"), beep) << "cached: the same clip";

    EXPECT_FALSE(Resources::Load<AudioClip>("Sounds/missing"));
    EXPECT_TRUE(log.Contains("not found: Sounds/missing"));
    EXPECT_FALSE(Resources::Load<AudioClip>("Sounds/broken"));
    EXPECT_TRUE(log.Contains("cannot decode WAV \"broken\""));

    // Subfolders are included. Each key is relative to the folder asked for and has no extension,
    // while the clip's own name is just the last part.
    auto all = Resources::LoadAll<AudioClip>("Sounds");
    ASSERT_EQ(all.size(), 2u) << "broken.wav is listed but does not load; notes.txt is no sound";
    EXPECT_EQ(all[0].first, "Letters/a");
    EXPECT_EQ(all[0].second->name(), "a");
    EXPECT_EQ(all[1].first, "beep");

    // Takes the path with its extension, unlike Resources::Load, and still names the clip by the
    // bare file name.
    AudioClipPtr file = AudioClip::FromFile(root.path() + "/Sounds/Letters/a.wav");
    ASSERT_TRUE(file);
    EXPECT_EQ(file->name(), "a");
    EXPECT_FALSE(AudioClip::FromFile(root.path() + "/nothing.wav"));
    EXPECT_TRUE(log.Contains("cannot read"));
}

}  // namespace

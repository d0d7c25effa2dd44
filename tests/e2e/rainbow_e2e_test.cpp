// The committed script tests/e2e/scripts/rainbow_round.txt: from a fresh start it closes the tutorial,
// opens the rainbow from its bubble, taps the seven stripes in colour mode, switches to music, slides
// across the stripes, taps a cloud and goes home. Played here in process on its seed, and once through
// the real executable.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/audio/audio.h"
#include "engine/time/random.h"
#include "tests/e2e/round_fixture.h"
#include "tests/e2e/run_app.h"
#include "tests/support/activity_fixture.h"
#include "tests/support/files.h"

namespace {

const std::string kScript = std::string(TESSEL_SOURCE_DIR) + "/tests/e2e/scripts/rainbow_round.txt";

class RainbowEndToEnd : public tessel::test::InProcessRound<tessel::test::ActivityTest> {
  protected:
    RainbowEndToEnd() : InProcessRound(kScript) {}
};

/// True when the journal holds each of `wanted` ("source:clip") in that order, others between.
bool PlayedInOrder(const std::vector<std::string>& wanted) {
    size_t next = 0;
    for (const auto& e : engine::Audio::Journal())
        if (next < wanted.size() && e.kind == engine::AudioEvent::Play &&
            e.source + ":" + e.clip == wanted[next])
            ++next;
    return next == wanted.size();
}

TEST_F(RainbowEndToEnd, TheScriptSpeaksTheSevenColoursThenPlaysTheSevenNotes) {
    StartOnSeed(script.header.seed);
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_TRUE(tessel::test::PlayScriptFrames(engine(), script.events, script.header.frames));
    EXPECT_EQ(Active(), "MainScene") << "the navigation button went home";

    const char* const colours[] = {"violet", "indigo", "blue", "green", "yellow", "orange", "red"};
    const char* const stripes[] = {"Violet", "Indigo", "Blue", "Green", "Yellow", "Orange", "Red"};
    std::vector<std::string> wanted;
    for (const char* c : colours) wanted.push_back(std::string("RainbowManager:rainbow_") + c);
    wanted.push_back("RainbowManager:rainbow_music");
    for (int i = 0; i < 7; ++i)
        wanted.push_back(std::string(stripes[i]) + ":rainbow_note_" + std::to_string(i + 1));
    EXPECT_TRUE(PlayedInOrder(wanted)) << testing::PrintToString(tessel::test::Played(""));
    EXPECT_GE(tessel::test::Played("Cloud2").size(), 2u) << "the cloud sounded at the opening and at its tap";
}

TEST_F(RainbowEndToEnd, TheAppRunOfTheScriptLogsTheScreenViewAndCountsTheVisit) {
    tessel::test::TempDir d;
    ASSERT_EQ(tessel::test::RunScript(kScript, script.text, d.path()), 0);
    EXPECT_TRUE(
        tessel::test::Logged(tessel::test::ReadAnalytics(d.path()), "screen_view", "selected", "rainbow"));
    EXPECT_EQ(tessel::test::SavedPreference(d.path(), "ActivityRainbow"), 2);
}

}  // namespace

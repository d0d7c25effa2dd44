// The committed script tests/e2e/scripts/sparkles_round.txt: from a fresh start it closes the tutorial,
// opens the sparkling lines from their bubble, draws three lines one after another's firework (one a
// plain tap) and goes home. Played here in process on its seed, and once through the real executable.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "activities/sparkling_lines/sparkling_line.h"
#include "activities/sparkling_lines/touch_drawer.h"
#include "engine/audio/audio.h"
#include "engine/input/input.h"
#include "engine/time/random.h"
#include "tests/e2e/round_fixture.h"
#include "tests/e2e/run_app.h"
#include "tests/support/activity_fixture.h"
#include "tests/support/files.h"

namespace {

const std::string kScript = std::string(TESSEL_SOURCE_DIR) + "/tests/e2e/scripts/sparkles_round.txt";

class SparklesEndToEnd : public tessel::test::InProcessRound<tessel::test::ActivityTest> {
  protected:
    SparklesEndToEnd() : InProcessRound(kScript) {}
};

TEST_F(SparklesEndToEnd, TheScriptBurnsThreeLinesEachEndingInAFirework) {
    StartOnSeed(script.header.seed);
    ASSERT_FALSE(HasFatalFailure());
    // Up to the home button: every line drawn, burnt and gone.
    std::vector<engine::ScriptEvent> lines, home;
    for (const auto& e : script.events) (e.at < 19.0 ? lines : home).push_back(e);
    EXPECT_TRUE(tessel::test::PlayScriptFrames(engine(), lines, 19 * 60));
    ASSERT_EQ(Active(), "ActivitySparklingLines");
    EXPECT_EQ(tessel::test::TimesPlayed("sparkle_fuse", "SparkingAssetEffect"), 3) << "three burns";
    EXPECT_EQ(tessel::test::TimesPlayed("sparkle_blast", "SparkingAssetEffect"), 3) << "three fireworks";
    EXPECT_TRUE(engine::FindObjectsOfType<SparklingLine>().empty()) << "every line destroyed";
    EXPECT_FALSE(*TouchDrawer::isLineActiviate);
    engine::InputScript rest(home);
    for (int frame = 0; frame < script.header.frames - 19 * 60; ++frame) {
        rest.Feed(engine::Time::realtimeSinceStartupAsDouble() + 1.0 / 60.0);
        engine().Step(1.0 / 60.0);
    }
    EXPECT_TRUE(rest.Done());
    EXPECT_EQ(Active(), "MainScene") << "the home button went home";
}

TEST_F(SparklesEndToEnd, TheAppRunOfTheScriptLogsTheScreenViewAndCountsTheVisit) {
    tessel::test::TempDir d;
    ASSERT_EQ(tessel::test::RunScript(kScript, script.text, d.path()), 0);
    EXPECT_TRUE(
        tessel::test::Logged(tessel::test::ReadAnalytics(d.path()), "screen_view", "selected", "sparkling"));
    EXPECT_EQ(tessel::test::SavedPreference(d.path(), "ActivitySparklingLines"), 2);
}

}  // namespace

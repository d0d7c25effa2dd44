// The committed script tests/e2e/scripts/wheel_round.txt through the real executable from a fresh data
// folder: the wheel's screen view is reported, its bubble's visit counted, and the two letters tapped
// after the swipe are logged as picture taps.
#include <gtest/gtest.h>

#include <string>

#include "tests/e2e/run_app.h"

namespace {

TEST(WheelRound, TheScriptOpensTheLettersAndTapsTwo) {
    const tessel::test::ScriptRun run(std::string(TESSEL_SOURCE_DIR) + "/tests/e2e/scripts/wheel_round.txt");
    ASSERT_GT(run.header.frames, 0) << "the script starts with \"# seed N frames F\"";
    ASSERT_EQ(run.exitCode, 0);

    EXPECT_TRUE(tessel::test::Logged(tessel::test::ReadAnalytics(run.data.path()), "screen_view", "selected",
                                     "learning_wheel_activity"))
        << "the wheel's screen view";
    EXPECT_EQ(tessel::test::SavedPreference(run.data.path(), "LearningWheel"), 2);
    EXPECT_EQ(tessel::test::Occurrences(run.log, "keys clicked---------------------------:::::"), 2);
}

}  // namespace

// The committed script tests/e2e/scripts/classroom_round.txt through the real executable exactly as its
// first line says: from a fresh start it opens the classroom from its bubble, chooses "A" on the letters
// board, counts three on the numbers board, taps two colours and goes home with the back key; the run
// leaves the screen view and the three board events in analytics.jsonl, the scene's opening count in
// prefs.json and one menu tile click per board in the log.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "tests/e2e/run_app.h"
#include "tests/support/files.h"

namespace {

const std::string kScript = std::string(TESSEL_SOURCE_DIR) + "/tests/e2e/scripts/classroom_round.txt";

TEST(ClassroomEndToEnd, TheAppRunVisitsEveryBoardAndGoesHome) {
    const tessel::test::ScriptRun run(kScript);
    ASSERT_GT(run.header.frames, 0) << "the script starts with \"# seed N frames F\"";
    ASSERT_EQ(run.exitCode, 0);
    const std::string& log = run.log;
    EXPECT_EQ(tessel::test::Count(log, "Menu item clicked-----------------1"), 3);
    EXPECT_EQ(tessel::test::Count(log, "scene loaded: MainScene"), 2) << "the back key went home at the end";

    const std::vector<nlohmann::json> events = tessel::test::Jsonl(run.data.path() + "/analytics.jsonl");
    EXPECT_TRUE(tessel::test::Logged(events, "screen_view", "selected", "activity_classroom"));
    for (const char* board : {"letters", "numbers", "colors"}) {
        EXPECT_TRUE(tessel::test::Logged(events, "classroom", "selected", board)) << board;
    }
    const auto prefs =
        nlohmann::json::parse(tessel::test::ReadFileText(run.data.path() + "/prefs.json"), nullptr, false);
    ASSERT_TRUE(prefs.is_object());
    EXPECT_EQ(prefs["ints"].value("ActivityClassRoom", -1), 2);
}

}  // namespace

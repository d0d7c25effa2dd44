// The committed script tests/e2e/scripts/music_round.txt through the real executable from a fresh data
// folder: the music activity's screen view and one event per page change are reported, its bubble's visit
// counted, and every key the finger and the taps played is logged as a pointer entering it.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "tests/e2e/run_app.h"

namespace {

TEST(MusicRound, TheScriptPlaysThreePages) {
    const tessel::test::ScriptRun run(std::string(TESSEL_SOURCE_DIR) + "/tests/e2e/scripts/music_round.txt");
    ASSERT_GT(run.header.frames, 0) << "the script starts with \"# seed N frames F\"";
    ASSERT_EQ(run.exitCode, 0);

    const std::vector<nlohmann::json> records = tessel::test::ReadAnalytics(run.data.path());
    EXPECT_TRUE(tessel::test::Logged(records, "screen_view", "selected", "music_activity"))
        << "the music activity's screen view";
    std::vector<std::string> pages;
    for (const nlohmann::json& j : records)
        if (j.value("name", "") == "music_activity") pages.push_back(j.value("value", ""));
    EXPECT_EQ(pages, (std::vector<std::string>{"xylophone", "drums"}));

    EXPECT_EQ(tessel::test::SavedPreference(run.data.path(), "ActivityMusic"), 2);
    EXPECT_EQ(tessel::test::Occurrences(run.log, "OnPointerEnter"), 8 + 3)
        << "eight keys slid over, three bars tapped";
}

}  // namespace

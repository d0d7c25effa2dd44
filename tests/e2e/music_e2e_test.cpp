// The committed script tests/e2e/scripts/music_round.txt through the real executable from a fresh data
// folder: the music activity's screen view and one event per page change are reported, its bubble's visit
// counted, and every key the finger and the taps played is logged as a pointer entering it.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "tests/e2e/run_app.h"
#include "tests/support/files.h"

namespace {

using tessel::test::Occurrences;
using tessel::test::ReadFileText;

TEST(MusicRound, TheScriptPlaysThreePages) {
    const std::string script = std::string(TESSEL_SOURCE_DIR) + "/tests/e2e/scripts/music_round.txt";
    const std::string text = ReadFileText(script);
    const tessel::test::ScriptHeader h = tessel::test::ReadScriptHeader(text);
    ASSERT_GT(h.frames, 0) << "the script starts with \"# seed N frames F\"";
    tessel::test::TempDir d;
    const std::string log = d.path() + "/run.log";
    ASSERT_EQ(tessel::test::RunScript(script, text, d.path(), log), 0);

    bool viewed = false;
    std::vector<std::string> pages;
    std::istringstream lines(ReadFileText(d.path() + "/analytics.jsonl"));
    for (std::string line; std::getline(lines, line);) {
        if (line.find("screen_view") != std::string::npos && line.find("music_activity") != std::string::npos)
            viewed = true;
        const auto j = nlohmann::json::parse(line, nullptr, false);
        if (!j.is_discarded() && j.value("name", "") == "music_activity")
            pages.push_back(j.value("value", ""));
    }
    EXPECT_TRUE(viewed) << "the music activity's screen view";
    EXPECT_EQ(pages, (std::vector<std::string>{"xylophone", "drums"}));

    const auto prefs = nlohmann::json::parse(ReadFileText(d.path() + "/prefs.json"), nullptr, false);
    ASSERT_FALSE(prefs.is_discarded());
    EXPECT_EQ(prefs["ints"].value("ActivityMusic", 0), 2);
    EXPECT_EQ(Occurrences(ReadFileText(log), "OnPointerEnter"), 8 + 3)
        << "eight keys slid over, three bars tapped";
}

}  // namespace

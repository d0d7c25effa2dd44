// The committed script tests/e2e/scripts/wheel_round.txt through the real executable from a fresh data
// folder: the wheel's screen view is reported, its bubble's visit counted, and the two letters tapped
// after the swipe are logged as picture taps.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "tests/e2e/run_app.h"
#include "tests/support/files.h"

namespace {

using tessel::test::Occurrences;
using tessel::test::ReadFileText;

TEST(WheelRound, TheScriptOpensTheLettersAndTapsTwo) {
    const std::string script = std::string(TESSEL_SOURCE_DIR) + "/tests/e2e/scripts/wheel_round.txt";
    const std::string text = ReadFileText(script);
    const tessel::test::ScriptHeader h = tessel::test::ReadScriptHeader(text);
    ASSERT_GT(h.frames, 0) << "the script starts with \"# seed N frames F\"";
    tessel::test::TempDir d;
    const std::string log = d.path() + "/run.log";
    ASSERT_EQ(tessel::test::RunScript(script, text, d.path(), log), 0);

    bool viewed = false;
    std::istringstream lines(ReadFileText(d.path() + "/analytics.jsonl"));
    for (std::string line; std::getline(lines, line);)
        if (line.find("screen_view") != std::string::npos && line.find("\"selected\"") != std::string::npos &&
            line.find("learning_wheel_activity") != std::string::npos)
            viewed = true;
    EXPECT_TRUE(viewed) << "the wheel's screen view";

    const auto prefs = nlohmann::json::parse(ReadFileText(d.path() + "/prefs.json"), nullptr, false);
    ASSERT_FALSE(prefs.is_discarded());
    EXPECT_EQ(prefs["ints"].value("LearningWheel", 0), 2);
    EXPECT_EQ(Occurrences(ReadFileText(log), "keys clicked---------------------------:::::"), 2);
}

}  // namespace

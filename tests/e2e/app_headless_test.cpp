// Runs the real executable headless, as CI and scripted runs do.
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "tests/e2e/run_app.h"
#include "tests/support/engine_fixture.h"

namespace {

using tessel::test::RunApp;

TEST(AppHeadless, RunsFramesAndLeavesThePreferenceStore) {
    tessel::test::TempDir d;
    ASSERT_EQ(RunApp({"--headless", "--frames", "10", "--data", d.path(), "--log", d.path() + "/log.txt"}),
              0);
    auto prefs = nlohmann::json::parse(tessel::test::ReadFileText(d.path() + "/prefs.json"), nullptr, false);
    ASSERT_TRUE(prefs.is_object());
    for (const char* section : {"ints", "floats", "strings"})
        EXPECT_TRUE(prefs[section].is_object()) << section;
}

TEST(AppHeadless, RefusesBadOptionsAndBadScripts) {
    tessel::test::TempDir d;
    EXPECT_EQ(RunApp({"--headless", "--frames", "ten"}), 2);
    EXPECT_EQ(RunApp({"--headless", "--bogus"}), 2);
    EXPECT_EQ(RunApp({"--headless", "--size", "10"}), 2);
    std::ofstream(d.path() + "/bad.txt") << "at 1 tap 10\n";
    EXPECT_EQ(RunApp({"--headless", "--frames", "1", "--data", d.path(), "--script", d.path() + "/bad.txt"}),
              2);
    std::ofstream(d.path() + "/good.txt") << "# a comment\nat 0.1 tap 10 10\nat 0.2 key back\n";
    EXPECT_EQ(
        RunApp({"--headless", "--frames", "30", "--data", d.path(), "--script", d.path() + "/good.txt"}), 0);
}

}  // namespace

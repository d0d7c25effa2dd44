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

// Each test starts the executable as a separate process on its own temporary folder, then judges
// it by exit code and by the files it wrote. Code 0 is a completed run, 2 a refused command line
// or script, and 1 a run that started and then failed.
TEST(AppHeadless, RunsFramesAndLeavesThePreferenceStore) {
    tessel::test::TempDir d;
    ASSERT_EQ(RunApp({"--headless", "--frames", "10", "--data", d.path(), "--log", d.path() + "/log.txt"}),
              0);
    // Parsing with exceptions off yields a discarded value on bad text, so a missing or broken
    // file fails the next assertion instead of throwing.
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
    // The temporary stream closes at the end of this statement, so the script is on disk before
    // the run reads it. Its tap has one coordinate where two are needed.
    std::ofstream(d.path() + "/bad.txt") << "at 1 tap 10\n";
    EXPECT_EQ(RunApp({"--headless", "--frames", "1", "--data", d.path(), "--script", d.path() + "/bad.txt"}),
              2);
    std::ofstream(d.path() + "/good.txt") << "# a comment\nat 0.1 tap 10 10\nat 0.2 key back\n";
    EXPECT_EQ(
        RunApp({"--headless", "--frames", "30", "--data", d.path(), "--script", d.path() + "/good.txt"}), 0);
}

TEST(AppHeadless, ErrorsThatEndARunReachStderrWithoutALog) {
    tessel::test::TempDir d;
    const std::string err = d.path() + "/stderr.txt";
    // The launch turns the app's logging off; these still say why the run failed.
    EXPECT_EQ(RunApp({"--headless", "--frames", "5", "--data", d.path(), "--screenshot",
                      d.path() + "/missing/shot.png"},
                     err),
              1);
    // Read now, because the second run sends its stderr to the same path.
    const std::string screenshot = tessel::test::ReadFileText(err);
    EXPECT_NE(screenshot.find("missing/shot.png"), std::string::npos) << screenshot;

    std::ofstream(d.path() + "/lost.txt") << "# looks for a bubble that is not there\nat 0.5 tap-object "
                                             "BubbleStrip/Content/Nowhere\nat 1.0 key back\n";
    EXPECT_EQ(
        RunApp({"--headless", "--frames", "120", "--data", d.path(), "--script", d.path() + "/lost.txt"},
               err),
        1);
    const std::string lost = tessel::test::ReadFileText(err);
    EXPECT_NE(lost.find("input script line 2: cannot tap 'BubbleStrip/Content/Nowhere': no active object"),
              std::string::npos)
        << lost;
}

}  // namespace

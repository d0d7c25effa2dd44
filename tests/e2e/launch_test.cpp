// The real executable from a fresh data folder: launch, the main menu, the counters of two runs.
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>

#include "tests/e2e/run_app.h"
#include "tests/support/files.h"

namespace {

// Runs the executable on a temporary folder and checks the preferences, log and screenshot it
// leaves. The two-run test keeps one data folder for both launches, so the second run starts from
// the preferences the first one saved, and its counters and install stamp are compared with the
// earlier ones. This helper returns a discarded value, not an exception, when the text is not
// JSON.
nlohmann::json Prefs(const std::string& dir) {
    return nlohmann::json::parse(tessel::test::ReadFileText(dir + "/prefs.json"), nullptr, false);
}

TEST(Launch, FirstAndSecondRunLeaveTheirCountersAndEndInTheMainMenu) {
    tessel::test::TempDir d;
    ASSERT_EQ(tessel::test::RunApp(
                  {"--headless", "--frames", "120", "--data", d.path(), "--log", d.path() + "/1.log"}),
              0);
    auto p = Prefs(d.path());
    ASSERT_TRUE(p.is_object());
    // A reference into p, which must stay alive and unchanged: the first run's install stamp is
    // read through it again after the second run.
    const auto& ints = p["ints"];
    // The fallback of -1 is none of the expected values, so a missing key fails even where 0 is
    // expected.
    for (auto [key, value] : std::initializer_list<std::pair<const char*, int>>{{"firsttime", 1},
                                                                                {"ScrollerSession", 0},
                                                                                {"play_activity_count", 0},
                                                                                {"show_ad_count", 0},
                                                                                {"GameVersion", 51},
                                                                                {"DaysSinceInstalled", 0},
                                                                                {"SessionCounter", 1}})
        EXPECT_EQ(ints.value(key, -1), value) << key;
    for (const char* part : {"year", "month", "day", "hour", "minute", "second"})
        EXPECT_TRUE(ints.contains(std::string("InstallTimeStamp_") + part)) << part;
    ASSERT_TRUE(p["floats"].contains("current_scroll_pos"));
    EXPECT_EQ(p["floats"]["current_scroll_pos"].get<double>(), 0.0);
    std::string log1 = tessel::test::ReadFileText(d.path() + "/1.log");
    EXPECT_NE(log1.find("Current session : 0"), std::string::npos);
    EXPECT_NE(log1.find("scene loaded: Launch"), std::string::npos);
    // The search runs from the end, so a scene loaded after the menu would fail the check. The
    // length 23 is the 14 characters of the prefix plus the 9 of MainScene.
    size_t last = log1.rfind("scene loaded: ");
    ASSERT_NE(last, std::string::npos);
    EXPECT_EQ(log1.substr(last, 23), "scene loaded: MainScene") << "the run ends in the main menu";

    ASSERT_EQ(tessel::test::RunApp(
                  {"--headless", "--frames", "120", "--data", d.path(), "--log", d.path() + "/2.log"}),
              0);
    auto q = Prefs(d.path());
    EXPECT_EQ(q["ints"].value("SessionCounter", -1), 2);
    for (const char* part : {"year", "month", "day", "hour", "minute", "second"}) {
        std::string key = std::string("InstallTimeStamp_") + part;
        EXPECT_EQ(q["ints"][key], ints[key]) << "the install stamp is unchanged: " << key;
    }
    // The logged session number is one behind the saved counter: 0 and 1 in the first run, 1 and 2
    // here.
    EXPECT_NE(tessel::test::ReadFileText(d.path() + "/2.log").find("Current session : 1"), std::string::npos);
}

TEST(Launch, HeadlessScreenshotHasTheFrameSize) {
    tessel::test::TempDir d;
    std::string shot = d.path() + "/out.png";
    ASSERT_EQ(tessel::test::RunApp({"--headless", "--frames", "5", "--size", "640x360", "--data", d.path(),
                                    "--screenshot", shot}),
              0);
    std::string png = tessel::test::ReadFileText(shot);
    // A PNG has an 8-byte signature, then the header chunk's length and type (4 bytes each), so
    // width sits at offset 16 and height at 20, ending at byte 24.
    ASSERT_GT(png.size(), 24u);
    EXPECT_EQ(png.substr(1, 3), "PNG");
    // PNG integers are big-endian. Each char goes through uint8_t first, since a signed char would
    // extend its sign: 640 is 00 00 02 80, giving 512 + 128, but a signed 80 would turn the result
    // negative.
    auto be32 = [&](size_t at) {
        return (static_cast<uint8_t>(png[at]) << 24) | (static_cast<uint8_t>(png[at + 1]) << 16) |
               (static_cast<uint8_t>(png[at + 2]) << 8) | static_cast<uint8_t>(png[at + 3]);
    };
    EXPECT_EQ(be32(16), 640u);
    EXPECT_EQ(be32(20), 360u);
}

}  // namespace

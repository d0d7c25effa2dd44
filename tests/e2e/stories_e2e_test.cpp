// The committed stories script played through the real executable from a fresh data folder: the stories
// screen is reported, the oldest story is opened and read page by page with one scripted turn a page,
// and the visit is counted in the preferences.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "tests/e2e/run_app.h"
#include "tests/support/files.h"

namespace {

using tessel::test::ReadFileText;

int Count(const std::string& text, const std::string& what) {
    int n = 0;
    for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size())) ++n;
    return n;
}

TEST(StoriesRound, TheScriptReadsTheOldestStoryToItsLastPage) {
    tessel::test::TempDir d;
    const std::string script = std::string(TESSEL_SOURCE_DIR) + "/tests/e2e/scripts/stories_round.txt";
    const tessel::test::ScriptHeader h = tessel::test::ReadScriptHeader(ReadFileText(script));
    ASSERT_GT(h.frames, 0) << "the script starts with \"# seed N frames F\"";
    const std::string logFile = d.path() + "/run.log";
    ASSERT_EQ(tessel::test::RunApp({"--headless", "--seed", std::to_string(h.seed), "--frames",
                                    std::to_string(h.frames), "--script", script, "--data", d.path(), "--log",
                                    logFile}),
              0);

    // The oldest story of the packaged list, by its name as the event label writes it.
    const auto stories = nlohmann::json::parse(
        ReadFileText(std::string(TESSEL_CONTENT_DIR) + "/resources/StoryData/StoriesData.json"));
    const nlohmann::json* oldest = nullptr;
    for (const auto& s : stories["Stories"])
        if (!oldest || std::stod(s["UploadDate"].get<std::string>()) <
                           std::stod((*oldest)["UploadDate"].get<std::string>()))
            oldest = &s;
    ASSERT_NE(oldest, nullptr);
    const std::string name = (*oldest)["StoryName"];
    std::string label;
    for (char c : name)
        if (std::isalnum(static_cast<unsigned char>(c)) || c == '_')
            label += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));

    bool screen = false, selected = false;
    std::istringstream lines(ReadFileText(d.path() + "/analytics.jsonl"));
    for (std::string line; std::getline(lines, line);) {
        const auto j = nlohmann::json::parse(line, nullptr, false);
        ASSERT_FALSE(j.is_discarded()) << line;
        const auto is = [&](const char* n, const char* p, const std::string& v) {
            return j.value("name", "") == n && j.value("param", "") == p && j.value("value", "") == v;
        };
        screen = screen || is("screen_view", "selected", "story");
        selected = selected || is("story", "selected", label);
    }
    EXPECT_TRUE(screen);
    EXPECT_TRUE(selected) << "no (story, selected, " << label << ")";

    const auto prefs = nlohmann::json::parse(ReadFileText(d.path() + "/prefs.json"), nullptr, false);
    ASSERT_TRUE(prefs.is_object());
    EXPECT_EQ(prefs["ints"].value("ActivityStories", 0), 2);

    const std::string log = ReadFileText(logFile);
    EXPECT_EQ(Count(log, "SimulateNextPage2"), int((*oldest)["PageList"].size()));
    EXPECT_EQ(Count(log, "SimulateNextPage") - Count(log, "SimulateNextPage2"), 0)
        << "a tap on next found no page";
}

}  // namespace

/*
 * Checks that analytics events, user properties and crash entries go both to an in-memory list and
 * to analytics.jsonl in the data folder, one JSON object per line. Tests log through Analytics and
 * Crash, then compare AnalyticsFake's records with the text of the file. Several put an obstacle
 * at the file's path, such as a folder, link, pipe or torn line, and expect the records in memory
 * to survive it. The fake's switches are static and a restart puts them back.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/sdk/sdk.h"
#include "engine/storage/storage.h"
#include "tests/support/engine_fixture.h"
#include "tests/support/files.h"

using engine::sdk::Analytics;
using engine::sdk::AnalyticsFake;
using engine::sdk::Crash;
using engine::sdk::DependencyStatus;

namespace {

class AnalyticsSdk : public tessel::test::EngineTest {
  protected:
    std::string JsonlPath() const { return dataPath() + "/analytics.jsonl"; }
};

TEST_F(AnalyticsSdk, EveryRecordIsKeptAndAppendedAsOneJsonLine) {
    Analytics::LogEvent("main_category", "selected", "gamepuzzle");
    Analytics::SetUserProperty("session_count", "1");
    Crash::Log("Interstitial loaded");
    Crash::SetCustomKey("screen_view", "main_scene");
    // The integer overload writes a bare 3 into the file, while the string "1" above stays quoted.
    // In memory both are text, and intValue tells them apart.
    Analytics::LogEvent("math", "level", int64_t{3});

    // Compares the whole file, so key order, spacing and the newline after each record are all
    // part of the format.
    EXPECT_EQ(
        tessel::test::ReadFileText(JsonlPath()),
        "{\"kind\":\"event\",\"name\":\"main_category\",\"param\":\"selected\",\"value\":\"gamepuzzle\"}\n"
        "{\"kind\":\"user_property\",\"name\":\"session_count\",\"value\":\"1\"}\n"
        "{\"kind\":\"crash_log\",\"value\":\"Interstitial loaded\"}\n"
        "{\"kind\":\"crash_key\",\"name\":\"screen_view\",\"value\":\"main_scene\"}\n"
        "{\"kind\":\"event\",\"name\":\"math\",\"param\":\"level\",\"value\":3}\n");
    ASSERT_EQ(AnalyticsFake::Records().size(), 5u);
    EXPECT_EQ(AnalyticsFake::Find("event").size(), 2u);
    auto math = AnalyticsFake::Find("event", "math");
    ASSERT_EQ(math.size(), 1u);
    EXPECT_EQ(math[0].value, "3");
    EXPECT_TRUE(math[0].intValue);

    // Empties the list in memory and leaves the file alone, hence five old lines plus one new one
    // below.
    AnalyticsFake::Clear();
    EXPECT_TRUE(AnalyticsFake::Records().empty());
    Analytics::LogEvent("a", "b", "c");
    std::string text = tessel::test::ReadFileText(JsonlPath());
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 6) << "appends; earlier lines stay";
    EXPECT_TRUE(text.ends_with("{\"kind\":\"event\",\"name\":\"a\",\"param\":\"b\",\"value\":\"c\"}\n"));
}

TEST_F(AnalyticsSdk, AppendFailureIsLoggedOnceAndRecordsStayInMemory) {
    // Opening a directory for appending fails, which gives a reliable write error without touching
    // permissions.
    std::filesystem::create_directory(JsonlPath());  // a folder where the file should be
    EXPECT_NO_THROW(Analytics::LogEvent("a", "b", "c"));
    EXPECT_NO_THROW(Crash::Log("x"));
    // Two records fail to be written but one line is logged, so a lasting fault does not flood the
    // log.
    EXPECT_EQ(log.Count("could not append"), 1);
    EXPECT_EQ(AnalyticsFake::Records().size(), 2u);
}

// What stands at the file's place and is not a regular file is left alone for the run, with one line;
// start-up does not wait on a pipe.
TEST_F(AnalyticsSdk, ALinkOrAPipeInPlaceOfTheFileIsNotWritten) {
    // A separate folder, so a write that followed the link would land outside the data folder and
    // show up in the decoy.
    tessel::test::TempDir outside;
    const std::string decoy = outside.path() + "/decoy.txt";
    tessel::test::WriteFileText(decoy, "decoy\n");
    for (const char* kind : {"symlink", "fifo"}) {
        SCOPED_TRACE(kind);
        // Removes the link itself and not its target, so the decoy survives into the second pass.
        // On the first pass there may be nothing to remove, which is no error.
        std::filesystem::remove(JsonlPath());
        if (std::string(kind) == "symlink") {
            std::filesystem::create_symlink(decoy, JsonlPath());
        } else {
            // Opening a pipe for writing normally blocks until a reader appears, so a careless
            // open would hang the test here.
            ASSERT_EQ(::mkfifo(JsonlPath().c_str(), 0644), 0);
        }
        // Each kind gets a fresh run, because the decision to leave the file alone lasts for a
        // run. The restart also empties the records, so the count below is 2 on both passes.
        Restart();
        log.Clear();
        Analytics::LogEvent("a", "b", "c");
        Crash::Log("line");
        EXPECT_EQ(AnalyticsFake::Records().size(), 2u) << "kept in memory";
        EXPECT_EQ(log.Count("analytics.jsonl"), 1);
    }
    EXPECT_EQ(tessel::test::ReadFileText(decoy), "decoy\n");
}

TEST_F(AnalyticsSdk, ARecordAfterATornLineStartsOnANewLine) {
    // The second record breaks off without a newline, as an interrupted write would leave it.
    tessel::test::WriteFileText(JsonlPath(), "{\"kind\":\"event\",\"name\":\"whole\"}\n{\"kind\":\"ev");
    Analytics::LogEvent("next", "p", "v");
    // The fragment is kept but closed with a newline first. Otherwise the new record would be
    // glued to it and neither could be parsed.
    EXPECT_EQ(tessel::test::ReadFileText(JsonlPath()),
              "{\"kind\":\"event\",\"name\":\"whole\"}\n{\"kind\":\"ev\n"
              "{\"kind\":\"event\",\"name\":\"next\",\"param\":\"p\",\"value\":\"v\"}\n");
}

TEST_F(AnalyticsSdk, NoDataFolderKeepsRecordsInMemoryOnly) {
    engine::Paths::SetPersistentDataPath("");
    Analytics::LogEvent("a", "b", "c");
    EXPECT_EQ(AnalyticsFake::Records().size(), 1u);
    EXPECT_FALSE(std::filesystem::exists(JsonlPath()));
    // Having no data folder is a supported state and not a write failure, so it must not be
    // reported as one.
    EXPECT_FALSE(log.Contains("could not append"));
}

TEST_F(AnalyticsSdk, ThrowOnSendThrowsAndRecordsNothing) {
    AnalyticsFake::ThrowOnSend(true);
    EXPECT_THROW(Analytics::LogEvent("a", "b", "c"), std::runtime_error);
    EXPECT_THROW(Analytics::SetUserProperty("a", "b"), std::runtime_error);
    EXPECT_THROW(Crash::Log("x"), std::runtime_error);
    EXPECT_THROW(Crash::SetCustomKey("k", "v"), std::runtime_error);
    // The throw comes before anything is stored: neither the list nor the file has a trace of the
    // four calls.
    EXPECT_TRUE(AnalyticsFake::Records().empty());
    EXPECT_FALSE(std::filesystem::exists(JsonlPath()));
}

TEST_F(AnalyticsSdk, DependencyCheckAnswersOnALaterFrameOrNever) {
    std::optional<DependencyStatus> got;
    Analytics::CheckAndFixDependencies([&](DependencyStatus s) { got = s; });
    EXPECT_FALSE(got);
    StepFrames(1);
    EXPECT_EQ(got, DependencyStatus::Available);

    got.reset();
    AnalyticsFake::SetDependencyStatus(DependencyStatus::UnavailableMissing);
    Analytics::CheckAndFixDependencies([&](DependencyStatus s) { got = s; });
    StepFrames(1);
    EXPECT_EQ(got, DependencyStatus::UnavailableMissing);

    got.reset();
    // An empty status scripts a check that is never answered. Five frames are stepped where one
    // was enough for an answer above.
    AnalyticsFake::SetDependencyStatus(std::nullopt);
    Analytics::CheckAndFixDependencies([&](DependencyStatus s) { got = s; });
    StepFrames(5);
    EXPECT_FALSE(got);
}

TEST_F(AnalyticsSdk, StateResetsAtANewRun) {
    // Both switches are left on, so the calls after the restart work only if it really cleared
    // them.
    AnalyticsFake::SetDependencyStatus(std::nullopt);
    AnalyticsFake::ThrowOnSend(true);
    Restart();
    EXPECT_TRUE(AnalyticsFake::Records().empty());
    EXPECT_NO_THROW(Analytics::LogEvent("a", "b", "c"));
    std::optional<DependencyStatus> got;
    Analytics::CheckAndFixDependencies([&](DependencyStatus s) { got = s; });
    StepFrames(1);
    EXPECT_EQ(got, DependencyStatus::Available);
}

TEST(DependencyStatusText, NamesEveryStatus) {
    // ToString returns C strings, so the characters are compared and not the pointers.
    EXPECT_STREQ(engine::sdk::ToString(DependencyStatus::Available), "Available");
    EXPECT_STREQ(engine::sdk::ToString(DependencyStatus::UnavailableMissing), "UnavailableMissing");
    EXPECT_STREQ(engine::sdk::ToString(DependencyStatus::UnavailableOther), "UnavailableOther");
}

}  // namespace

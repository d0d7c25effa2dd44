// The services in whole runs: the remote fetch with and without a settings file, the ad manager it
// starts, the buffer period it sets, and what analytics keeps in the data folder.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "engine/net/net.h"
#include "engine/sdk/sdk.h"
#include "engine/storage/storage.h"
#include "services/ads/norv_ads_handler.h"
#include "services/remote/new_remote_services.h"
#include "tests/e2e/run_app.h"
#include "tests/support/activity_fixture.h"
#include "tests/support/files.h"

namespace {

using tessel::test::ReadFileText;
using tessel::test::RunApp;
using tessel::test::TempDir;
using tessel::test::WriteFileText;

TEST(ServicesRun, WithoutDataFilesTheFetchIsDefaultTheAdManagerStartsAndTheSessionIsReported) {
    TempDir d;
    ASSERT_EQ(RunApp({"--headless", "--frames", "120", "--data", d.path(), "--log", d.path() + "/run.log"}),
              0);
    const std::string log = ReadFileText(d.path() + "/run.log");
    EXPECT_NE(log.find("No settings loaded this session; using default values."), std::string::npos);
    EXPECT_EQ(log.find("New settings loaded this session"), std::string::npos);
    EXPECT_NE(log.find("AD_BUFFER_PERIOD  :::::::::::: 60"), std::string::npos);
    // Offline: the manager is asked to start and stops at its probe.
    EXPECT_NE(log.find("ADMANAGER INITIALIZE FAILED"), std::string::npos);

    bool sessions = false, days = false;
    std::istringstream lines(ReadFileText(d.path() + "/analytics.jsonl"));
    for (std::string line; std::getline(lines, line);) {
        auto j = nlohmann::json::parse(line, nullptr, false);
        ASSERT_FALSE(j.is_discarded()) << line;
        if (j.value("kind", "") != "user_property") continue;
        if (j.value("name", "") == "session_count") sessions = j.value("value", "") == "1";
        if (j.value("name", "") == "user_day_count") days = !j.value("value", "").empty();
    }
    EXPECT_TRUE(sessions);
    EXPECT_TRUE(days);
}

class RemoteBufferRun : public tessel::test::ActivityTest {
  protected:
    void SetUp() override {
        ActivityTest::SetUp();
        engine::FakeWeb::SetReachable(true);
        engine::sdk::AdsFake::SetDefault(true, 0);
    }
    int completions = 0;
    void Request() {
        Assets::NorvAds::NorvAdsHandler::TryShowInterstitial([this] { ++completions; });
    }
};

TEST_F(RemoteBufferRun, ASettingsFileSetsTheInterstitialBufferTheFacadeHonours) {
    WriteFileText(dataPath() + "/remote-settings.json",
                  R"({"AD_BUFFER_PERIOD": 5, "BANNER_AD_BUFFER_PERIOD": 0})");
    Launch();
    EXPECT_TRUE(log.Contains("New settings loaded this session; update values accordingly."));
    EXPECT_FLOAT_EQ(*norv::remote::NewRemoteServices::AD_BUFFER_PERIOD, 5.0f);

    // Inside the 5 s since the facade started: the caller goes on at once, nothing is shown.
    StepSeconds(2.5);
    Request();
    StepFrames(2);
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(engine::sdk::AdsFake::Showing(), nullptr);

    // Past it: the loaded interstitial shows and the caller goes on when the child closes it.
    StepSeconds(1.5);
    Request();
    StepFrames(2);
    ASSERT_NE(engine::sdk::AdsFake::Showing(), nullptr);
    EXPECT_EQ(completions, 1);
    engine::sdk::AdsFake::CloseShowing();
    StepFrames(3);
    EXPECT_EQ(completions, 2);
    EXPECT_EQ(engine::PlayerPrefs::GetInt("show_ad_count"), 1);
}

}  // namespace

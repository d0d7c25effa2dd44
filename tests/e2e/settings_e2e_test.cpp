// The committed settings script through the real executable: from a fresh data folder a grown-up opens
// the settings through the gate, switches sound and music off and rates the app; the switches and the
// rating are stored, the clicks are in the analytics and the store page opened once.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "tests/e2e/run_app.h"
#include "tests/support/files.h"

namespace {

TEST(SettingsEndToEnd, SwitchesOffSoundAndMusicAndRatesTheApp) {
    const tessel::test::ScriptRun run(std::string(TESSEL_SOURCE_DIR) +
                                      "/tests/e2e/scripts/settings_round.txt");
    ASSERT_GT(run.header.frames, 0) << "the script starts with \"# seed N frames F\"";
    ASSERT_EQ(run.exitCode, 0) << run.log.substr(run.log.size() > 3000 ? run.log.size() - 3000 : 0);

    for (const char* key : {"settings_sound", "settings_music"})
        EXPECT_EQ(tessel::test::SavedPreference(run.data.path(), key, -1), 0) << key;
    EXPECT_EQ(tessel::test::SavedPreference(run.data.path(), "hasratedapp", -1), 1);

    const std::vector<nlohmann::json> events = tessel::test::Jsonl(run.data.path() + "/analytics.jsonl");
    for (const char* label :
         {"settings_clicked", "sound_clicked", "music_clicked", "rate_us", "rate_us_promt_yes"})
        EXPECT_TRUE(tessel::test::Logged(events, "external_events", "selected", label)) << label;

    // The app's identifier, which nothing in the app changes.
    EXPECT_EQ(tessel::test::Count(run.log, "OpenURL: market://details?id=com.tessel.world"), 1);
}

}  // namespace

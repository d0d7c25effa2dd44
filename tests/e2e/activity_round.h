#pragma once
// The fixture of the activities' committed round scripts: plays one through the real executable on a
// fresh data folder as its first line says, then reads what the run left there (the analytics records and
// the coins of profile.dat).
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "content/scenes/profile_builders.h"
#include "progress/profile/binary_utils.h"
#include "progress/profile/profile_class.h"
#include "progress/profile/profile_manager.h"
#include "tests/e2e/run_app.h"
#include "tests/support/engine_fixture.h"
#include "tests/support/files.h"

namespace tessel::test {

class ActivityRound : public EngineTest {
  protected:
    /// Plays tests/e2e/scripts/`name`; a failure when the run does not end well.
    void Play(const std::string& name) {
        const std::string path = std::string(TESSEL_SOURCE_DIR) + "/tests/e2e/scripts/" + name;
        const std::string text = ReadFileText(path);
        ASSERT_GT(ReadScriptHeader(text).frames, 0) << "the script starts with \"# seed N frames F\"";
        ASSERT_EQ(RunScript(path, text, d.path()), 0);
    }
    std::vector<nlohmann::json> Records() const { return ReadAnalytics(d.path()); }
    /// Plays `script`; its records show the screen view `screen` and then the round's interstitial
    /// request, and the run earned no coins.
    void ExpectRoundToInterstitial(const std::string& script, const std::string& screen) {
        Play(script);
        EXPECT_TRUE(InOrder(Records(), {{.name = "screen_view", .param = "selected", .value = screen},
                                        InterstitialRequest()}));
        EXPECT_TRUE(NoCoinsEarned());
    }
    /// True when the run earned no coins: no profile.dat, or its coins those of a fresh profile.
    bool NoCoinsEarned() {
        const std::string file = d.path() + "/profile.dat";
        if (!std::filesystem::exists(file)) return true;
        content::BuildProfileObjects();
        StepFrames(1);
        const int start = (*Norv::Tessel::Profile::ProfileManager::instance)->profile.coins;
        Norv::Tessel::Profile::ProfileClass saved;
        saved.coins = -1;
        return Norv::Tessel::Profile::BinaryUtils::Load(file, saved) && saved.coins == start;
    }
    TempDir d;
};

}  // namespace tessel::test

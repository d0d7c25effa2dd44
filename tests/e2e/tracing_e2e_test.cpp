// The committed script tests/e2e/scripts/tracing_round.txt, played from a fresh start through the real
// executable exactly as its first line says: it opens the album from the menu, picks "a", traces it and
// waits for the popup to close. The analytics show both tracing scenes, then the interstitial request
// 3 s after the popup opened; tracing earns no coins.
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

namespace {

class TracingEndToEnd : public tessel::test::EngineTest {};

TEST_F(TracingEndToEnd, TheScriptTracesALetterAndAsksForTheInterstitialWithoutCoins) {
    content::BuildProfileObjects();
    StepFrames(1);
    const int coins = (*Norv::Tessel::Profile::ProfileManager::instance)->profile.coins;

    const std::string path = std::string(TESSEL_SOURCE_DIR) + "/tests/e2e/scripts/tracing_round.txt";
    const std::string text = tessel::test::ReadFileText(path);
    ASSERT_GT(tessel::test::ReadScriptHeader(text).frames, 0)
        << "the script starts with \"# seed N frames F\"";
    tessel::test::TempDir d;
    ASSERT_EQ(tessel::test::RunScript(path, text, d.path()), 0);

    std::vector<std::string> lines;
    const std::string analytics = tessel::test::ReadFileText(d.path() + "/analytics.jsonl");
    for (size_t at = 0, next; at < analytics.size(); at = next + 1) {
        next = analytics.find('\n', at);
        if (next == std::string::npos) next = analytics.size();
        lines.push_back(analytics.substr(at, next - at));
    }
    auto find = [&](const std::string& wanted, size_t from) {
        for (size_t i = from; i < lines.size(); ++i)
            if (lines[i] == wanted) return i;
        return lines.size();
    };
    const size_t album =
        find(R"({"kind":"event","name":"screen_view","param":"selected","value":"tracing_main"})", 0);
    const size_t game =
        find(R"({"kind":"event","name":"screen_view","param":"selected","value":"game"})", album);
    const size_t ad =
        find(R"({"kind":"crash_log","value":" NorvAdsHandler::ShowInterstitial-Called"})", game);
    EXPECT_LT(album, lines.size());
    EXPECT_LT(game, lines.size());
    EXPECT_LT(ad, lines.size()) << analytics;

    if (std::filesystem::exists(d.path() + "/profile.dat")) {
        Norv::Tessel::Profile::ProfileClass profile;
        ASSERT_TRUE(Norv::Tessel::Profile::BinaryUtils::Load(d.path() + "/profile.dat", profile));
        EXPECT_EQ(profile.coins, coins);
    }
}

}  // namespace

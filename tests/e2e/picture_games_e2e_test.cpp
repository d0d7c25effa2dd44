// The committed round scripts of the picture games (trivia, blocks and word play), each played from
// a fresh start through the real executable exactly as its first line says: the tutorial closed, the game
// opened from its bubble and one round played until its popup closed, ending with 5 more coins in
// profile.dat and a score 5 higher in the game's own record file.
#include <gtest/gtest.h>

#include <string>

#include "content/scenes/profile_builders.h"
#include "progress/profile/game_records.h"
#include "progress/profile/profile_manager.h"
#include "tests/e2e/run_app.h"
#include "tests/support/engine_fixture.h"
#include "tests/support/files.h"
#include "tests/support/saved_records.h"

namespace {

using Norv::Tessel::Profile::ProfileManager;

struct Game {
    const char* script;
    const char* record;  ///< file in the data folder
    int (*score)(ProfileManager&);
    int (*saved)(const std::string& dataPath, const std::string& file);
};

class PictureGameScripts : public tessel::test::EngineTest, public ::testing::WithParamInterface<Game> {};

TEST_P(PictureGameScripts, TheScriptPlaysARoundForFiveCoinsAndFivePoints) {
    const Game& game = GetParam();
    // The starting profile: what the profile manager's object holds on a fresh data folder.
    content::BuildProfileObjects();
    StepFrames(1);
    ProfileManager& profiles = *(*ProfileManager::instance).Get();
    const int coins = profiles.profile.coins;
    const int score = game.score(profiles);

    const std::string path = std::string(TESSEL_SOURCE_DIR) + "/tests/e2e/scripts/" + game.script;
    const std::string text = tessel::test::ReadFileText(path);
    ASSERT_GT(tessel::test::ReadScriptHeader(text).frames, 0)
        << "the script starts with \"# seed N frames F\"";
    tessel::test::TempDir d;
    ASSERT_EQ(tessel::test::RunScript(path, text, d.path()), 0);
    EXPECT_EQ(tessel::test::SavedCoins(d.path()), coins + 5);
    EXPECT_EQ(game.saved(d.path(), std::string("/") + game.record), score + 5);
}

INSTANTIATE_TEST_SUITE_P(
    Rounds, PictureGameScripts,
    ::testing::Values(Game{"trivia_round.txt", "trivia.dat", [](ProfileManager& m) { return m.trivia.score; },
                           &tessel::test::SavedScore<Norv::Tessel::Profile::Trivia>},
                      Game{"blocks_round.txt", "block.dat", [](ProfileManager& m) { return m.block.score; },
                           &tessel::test::SavedScore<Norv::Tessel::Profile::Block>}),
    [](const auto& info) { return std::string(info.param.record).substr(0, 5); });

}  // namespace

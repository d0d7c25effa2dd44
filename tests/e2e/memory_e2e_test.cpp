// The committed script tests/e2e/scripts/memory_round.txt: from a fresh start it closes the tutorial, opens
// the memory game from the menu and turns the first round's cards in pairs until the board is clear and the
// win popup has closed. Played here in this process on several seeds (its order of pairs must clear any
// deal), and once through the real executable exactly as its first line says, ending with 5 more coins in
// profile.dat and a memory score 5 higher in memory.dat.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "content/content.h"
#include "content/scenes/profile_builders.h"
#include "engine/input/input.h"
#include "engine/storage/storage.h"
#include "engine/time/random.h"
#include "engine/time/time.h"
#include "games/memory/game_memory.h"
#include "progress/profile/game_records.h"
#include "progress/profile/profile_manager.h"
#include "tests/e2e/round_fixture.h"
#include "tests/e2e/run_app.h"
#include "tests/support/activity_fixture.h"
#include "tests/support/files.h"
#include "tests/support/saved_records.h"

namespace {

const std::string kScript = std::string(TESSEL_SOURCE_DIR) + "/tests/e2e/scripts/memory_round.txt";

Norv::Tessel::Profile::ProfileManager& Profiles() {
    return *(*Norv::Tessel::Profile::ProfileManager::instance).Get();
}

class MemoryEndToEnd : public tessel::test::InProcessRound<tessel::test::ActivityTest> {
  protected:
    MemoryEndToEnd() : InProcessRound(kScript) {}

    /// Starts the app on `seed` and plays the script over the frames it names, as `tessel-world
    /// --headless --seed` does.
    void PlayFromStart(int seed) {
        StartOnSeed(seed);
        EXPECT_TRUE(tessel::test::PlayScriptFrames(engine(), script.events, script.header.frames))
            << "every line of the script fits in its frames";
    }
};

TEST_F(MemoryEndToEnd, TheScriptClearsTheFirstBoardHoweverItIsDealt) {
    for (int seed : {script.header.seed, 1, 2, 3, 4, 5}) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        PlayFromStart(seed);
        ASSERT_EQ(Active(), "GameMemory");
        EXPECT_EQ(Profiles().profile.coins, 5) << "the round completed once";
        EXPECT_EQ(Profiles().memory.score, 5);
        auto* game = engine::FindObjectOfType<MemoryGame::GameMemory>();
        ASSERT_NE(game, nullptr);
        EXPECT_EQ(game->currentLevel, 2) << "the popup closed and dealt the second round";
        // A fresh data folder for the next: the tutorial shows only on a first run.
        Restart([this] {
            for (const auto& entry : std::filesystem::directory_iterator(dataPath()))
                std::filesystem::remove_all(entry.path());
        });
    }
}

TEST_F(MemoryEndToEnd, TheAppRunOfTheScriptEarnsFiveCoinsAndFivePoints) {
    // The starting profile: what the profile manager's object holds on a fresh data folder.
    content::BuildProfileObjects();
    StepFrames(1);
    const int coins = Profiles().profile.coins;
    const int score = Profiles().memory.score;

    tessel::test::TempDir d;
    ASSERT_EQ(tessel::test::RunScript(kScript, script.text, d.path()), 0);
    EXPECT_EQ(tessel::test::SavedCoins(d.path()), coins + 5);
    EXPECT_EQ(tessel::test::SavedScore<Norv::Tessel::Profile::Memory>(d.path(), "/memory.dat"), score + 5);
}

}  // namespace

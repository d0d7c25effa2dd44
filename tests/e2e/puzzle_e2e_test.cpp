// The committed script tests/e2e/scripts/puzzle_round.txt: from a fresh start it closes the tutorial, opens
// the shape puzzle from the menu and drags every piece of the first round to its place. Played here in
// this process once per puzzle (the round's picture is drawn at random, so the script must suit each),
// and once through the real executable exactly as its first line says, ending with 5 more coins in
// profile.dat and a puzzle score 5 higher in puzzle.dat.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "content/content.h"
#include "content/scenes/profile_builders.h"
#include "engine/input/input.h"
#include "engine/storage/storage.h"
#include "engine/time/time.h"
#include "progress/profile/game_records.h"
#include "tests/e2e/round_fixture.h"
#include "tests/e2e/run_app.h"
#include "tests/games/puzzle_fixture.h"
#include "tests/support/files.h"
#include "tests/support/saved_records.h"

namespace {

const std::string kScript = std::string(TESSEL_SOURCE_DIR) + "/tests/e2e/scripts/puzzle_round.txt";

class PuzzleEndToEnd : public tessel::test::InProcessRound<tessel::test::PuzzleTest> {
  protected:
    PuzzleEndToEnd() : InProcessRound(kScript) {}

    /// Starts the app and plays the script over the frames it names, as `tessel-world --headless` does.
    void PlayFromStart() {
        OpenLaunchScene();
        EXPECT_TRUE(tessel::test::PlayScriptFrames(engine(), script.events, script.header.frames))
            << "every line of the script fits in its frames";
    }
};

TEST_F(PuzzleEndToEnd, TheScriptFinishesTheRoundWhicheverPuzzleIsDealt) {
    for (const char* name : {"house", "rocket", "boat", "flower", "snowman"}) {
        SCOPED_TRACE(name);
        tweakScene = [name](PuzzleManager& m) {
            m.GetComponent<PuzzleGame::PuzzleAssets>()->prefabNames = {name};
        };
        PlayFromStart();
        ASSERT_EQ(Active(), "GamePuzzle");
        EXPECT_EQ(Profiles().profile.coins, 5) << "the round completed once";
        EXPECT_EQ(Profiles().puzzle.score, 5);
        // A fresh data folder for the next: the tutorial shows only on a first run.
        Restart([this] {
            for (const auto& entry : std::filesystem::directory_iterator(dataPath()))
                std::filesystem::remove_all(entry.path());
        });
    }
}

TEST_F(PuzzleEndToEnd, TheAppRunOfTheScriptEarnsFiveCoinsAndFivePoints) {
    // The starting profile: what the profile manager's object holds on a fresh data folder.
    content::BuildProfileObjects();
    StepFrames(1);
    const int coins = Profiles().profile.coins;
    const int score = Profiles().puzzle.score;

    tessel::test::TempDir d;
    ASSERT_EQ(tessel::test::RunScript(kScript, script.text, d.path()), 0);
    EXPECT_EQ(tessel::test::SavedCoins(d.path()), coins + 5);
    EXPECT_EQ(tessel::test::SavedScore<Norv::Tessel::Profile::Puzzle>(d.path(), "/puzzle.dat"), score + 5);
}

}  // namespace

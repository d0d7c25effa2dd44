// The committed script tests/e2e/scripts/joindots_round.txt, played from a fresh start through the real
// executable exactly as its first line says: it closes the tutorial, brings the "Dots" bubble to the
// middle of the strip, opens join-the-dots and links every dot of the first picture (the seed fixes the
// visit's shuffle), closing at dot 1, and waits for the win popup to close. It ends with 5 more coins in
// profile.dat and a join-the-dots score 5 higher in dot.dat.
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

const std::string kScript = std::string(TESSEL_SOURCE_DIR) + "/tests/e2e/scripts/joindots_round.txt";

class JoinDotsEndToEnd : public tessel::test::EngineTest {};

TEST_F(JoinDotsEndToEnd, TheAppRunOfTheScriptEarnsFiveCoinsAndFivePoints) {
    // The starting profile: what the profile manager's object holds on a fresh data folder.
    content::BuildProfileObjects();
    StepFrames(1);
    const auto& profiles = *(*Norv::Tessel::Profile::ProfileManager::instance).Get();
    const int coins = profiles.profile.coins;
    const int score = profiles.dot.score;

    const std::string text = tessel::test::ReadFileText(kScript);
    ASSERT_GT(tessel::test::ReadScriptHeader(text).frames, 0)
        << "the script starts with \"# seed N frames F\"";
    tessel::test::TempDir d;
    ASSERT_EQ(tessel::test::RunScript(kScript, text, d.path()), 0);
    EXPECT_EQ(tessel::test::SavedCoins(d.path()), coins + 5);
    EXPECT_EQ(tessel::test::SavedScore<Norv::Tessel::Profile::Dot>(d.path(), "/dot.dat"), score + 5);
}

}  // namespace

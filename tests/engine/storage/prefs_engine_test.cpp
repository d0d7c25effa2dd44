#include <gtest/gtest.h>

#include "engine/storage/storage.h"
#include "tests/support/engine_fixture.h"

using namespace engine;

namespace {

class PrefsAcrossRuns : public tessel::test::EngineTest {};

TEST_F(PrefsAcrossRuns, QuitSavesAndTheNextRunLoadsFromTheDataFolder) {
    PlayerPrefs::SetInt("SessionCounter", 3);
    PlayerPrefs::SetString("main_activity_name_log", "GamePuzzle");
    Restart();
    EXPECT_EQ(PlayerPrefs::GetInt("SessionCounter"), 3);
    EXPECT_EQ(PlayerPrefs::GetString("main_activity_name_log"), "GamePuzzle");
    EXPECT_TRUE(File::Exists(dataPath() + "/prefs.json"));
}

TEST_F(PrefsAcrossRuns, CorruptFileIsMovedAsideAndTheRunStartsEmpty) {
    PlayerPrefs::SetInt("kept", 1);
    PlayerPrefs::Save();
    Restart([&] { ASSERT_TRUE(File::WriteAllText(dataPath() + "/prefs.json", "{not json").Ok()); });
    EXPECT_FALSE(PlayerPrefs::HasKey("kept"));
    EXPECT_TRUE(File::Exists(dataPath() + "/prefs.json.bad"));
    EXPECT_TRUE(log.Contains("prefs.json"));
}

}  // namespace

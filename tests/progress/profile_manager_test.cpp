// The profile manager on its surviving object: one per run, and what earlier runs saved read back.
#include "progress/profile/profile_manager.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "content/scenes/profile_builders.h"
#include "engine/scene/scene.h"
#include "engine/storage/storage.h"
#include "engine/time/clock.h"
#include "progress/profile/time_utils.h"
#include "tests/support/engine_fixture.h"
#include "tests/support/files.h"
#include "tests/support/scoped_scene.h"

using namespace Norv::Tessel::Profile;
using engine::GameObject;

namespace {

// Plays several runs of the program within one test. Each run opens the launch scene on a chosen
// day, while the data directory carries over from one run to the next.
class ProfileManagerTest : public tessel::test::EngineTest {
  protected:
    tessel::test::ScopedScene launch{"ProfileLaunch", [] { content::BuildProfileObjects(); }};
    // A later scene that brings a copy of the manager along.
    tessel::test::ScopedScene other{"ProfileOther", [] { content::BuildProfileObjects(); }};

    void SetUp() override {
        EngineTest::SetUp();
        Start(0);
    }
    /// Opens the launch scene on a fake calendar `day` days after the first run's day.
    void Start(int day) {
        // The day is counted from the fixed first day and not from the previous launch, so
        // Relaunch(3) followed by Relaunch(10) ends on day 10, not 13.
        engine::Clock::SetFake(
            engine::DateTime(2026, 5, 6, 8, 0, 0, 0, engine::DateTimeKind::Utc).AddDays(day), 120);
        ASSERT_TRUE(engine().LoadFirstScene("ProfileLaunch"));
        // One frame passes before the manager is looked up, so tests start with the manager in
        // place.
        StepFrames(1);
        ASSERT_NE(Manager(), nullptr);
    }
    // The callback is handed to Restart, so it can change files after one run has ended and before
    // the next one loads them. Pointers to the old manager must be fetched again afterwards.
    void Relaunch(int day, const std::function<void()>& betweenRuns = {}) {
        Restart(betweenRuns);
        Start(day);
    }
    static ProfileManager* Manager() { return (*ProfileManager::instance).Get(); }
    std::string At(const std::string& file) const { return dataPath() + file; }
    // Fills the given leading slots up to the full number of tracked days with zeros, so
    // Slots({40}) means 40 for today and nothing earlier.
    static std::vector<std::int32_t> Slots(std::initializer_list<std::int32_t> head) {
        std::vector<std::int32_t> v(head);
        v.resize(ProfileConstants::daysToTrack, 0);
        return v;
    }
};

TEST_F(ProfileManagerTest, StartsFromTheScenesValuesAndMarksTheFirstRun) {
    ProfileManager* m = Manager();
    EXPECT_EQ(m->profile.name, "Rufa");
    EXPECT_EQ(m->profile.rewardCounter, 5);
    EXPECT_EQ(m->block.name, "Blocks");
    EXPECT_EQ(m->dot.time, Slots({}));
    EXPECT_TRUE(m->isFirstTime);
    EXPECT_EQ(engine::PlayerPrefs::GetInt("firsttime"), 1);
    // Loading a record sets no path. The filename stays empty until the record is saved.
    for (SGameBinary* r : m->Records()) EXPECT_TRUE(r->filename.empty());
    Relaunch(0);
    EXPECT_FALSE(Manager()->isFirstTime);
}

TEST_F(ProfileManagerTest, OneManagerSurvivesSceneLoadsAndALaterCopyGoes) {
    ProfileManager* first = Manager();
    // A value the scene does not set, so it shows that the first manager and its data outlived the
    // scene change.
    first->profile.coins = 11;
    engine::SceneManager::LoadScene("ProfileOther");
    // Gives the new scene time to load and its copy of the manager time to go before the count is
    // taken.
    StepFrames(2);
    EXPECT_EQ(Manager(), first);
    EXPECT_EQ(Manager()->profile.coins, 11);
    EXPECT_EQ(engine::FindObjectsOfType<ProfileManager>().size(), 1u);
}

// Coins, scores and play time earned in one run are there in the next; a record never saved keeps
// the scene's values.
TEST_F(ProfileManagerTest, ProfileAndRecordsSurviveARestart) {
    ProfileManager* m = Manager();
    m->profile.coins += 5;
    m->profile.name = "Noa";
    m->profile.gender = Gender::Other;
    ASSERT_TRUE(m->profile.Save());
    // This half second lies before the timer starts and must not appear in the 40 seconds expected
    // below.
    StepSeconds(0.5);
    TimeUtils::instance().StartTimer();
    StepSeconds(40);
    // Takes the 40 seconds since the timer started. The next 20 go to trivia, and its second
    // update follows at once and adds no time. The test calls no Save on these records, yet they
    // are there after the restart.
    m->block.ScoreUpdate(1, 0);
    StepSeconds(20);
    m->trivia.ScoreUpdate(1, 0);
    m->trivia.ScoreUpdate(1, 12);

    Relaunch(0);
    // The restart made a new manager, so the old pointer must not be used any more.
    m = Manager();
    EXPECT_EQ(m->profile.coins, 5);
    EXPECT_EQ(m->profile.name, "Noa");
    EXPECT_EQ(m->profile.gender, Gender::Other);
    EXPECT_EQ(m->block.score, 5);
    EXPECT_EQ(m->block.time, Slots({40}));
    EXPECT_EQ(m->trivia.score, 9);
    EXPECT_EQ(m->trivia.time, Slots({20}));
    EXPECT_EQ(m->trivia.name, "Trivia");
    EXPECT_EQ(m->puzzle.score, 0);
    EXPECT_EQ(m->puzzle.name, "Puzzle");
    EXPECT_TRUE(m->block.filename.empty()) << "the path is fixed by the first save of the run";

    // The score was read back as 5 and this update adds another 5, giving 10.
    m->block.ScoreUpdate(1, 0);
    Relaunch(0);
    EXPECT_EQ(Manager()->block.score, 10) << "counting goes on from the saved score";
}

TEST_F(ProfileManagerTest, DaySlotsMoveOnWhenReadBack) {
    StepSeconds(0.5);
    TimeUtils::instance().StartTimer();
    StepSeconds(30);
    // Saved on day 0 with 30 seconds in slot 0. This is the only save in the test, so both later
    // runs read the same file.
    ASSERT_TRUE(Manager()->memory.Save());

    Relaunch(3);
    EXPECT_EQ(Manager()->memory.time, Slots({0, 0, 0, 30})) << "three days on, before any save";
    // Ten days on, the time stands in slot 10. Had the run on day 3 written its shifted slots back
    // under the old day, it would now be in slot 13.
    Relaunch(10);
    EXPECT_EQ(Manager()->memory.time, Slots({0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 30}))
        << "the file still stands for its day, so reading again counts from there";
    // Slot 10 is more than a week back, so it counts for last week and not for this one.
    EXPECT_EQ(Manager()->memory.GetThisWeekTime(), 0);
    EXPECT_EQ(Manager()->memory.GetLastWeekTime(), 30);
}

TEST_F(ProfileManagerTest, UnreadableFilesAreMovedAsideAndTheScenesValuesKept) {
    Manager()->profile.coins = 30;
    ASSERT_TRUE(Manager()->profile.Save());
    Manager()->puzzle.ScoreUpdate(1, 0);
    // One file holds foreign text and the other is empty. Both count as corrupt, and the puzzle
    // file beside them must still load.
    Relaunch(0, [&] {
        tessel::test::WriteFileText(At("/profile.dat"), "not a profile");
        tessel::test::WriteFileText(At("/dot.dat"), "");
    });
    EXPECT_EQ(Manager()->profile.coins, 0);
    EXPECT_EQ(Manager()->profile.name, "Rufa");
    EXPECT_EQ(Manager()->puzzle.score, 5) << "the readable files are still read";
    EXPECT_EQ(tessel::test::ReadFileText(At("/profile.dat.bad")), "not a profile");
    EXPECT_TRUE(engine::File::Exists(At("/dot.dat.bad")));
    EXPECT_TRUE(log.Contains("BinaryUtils. Error. Failed to load " + At("/profile.dat")));

    // The corrupt file has left its old name, so this save is free to use it.
    Manager()->profile.coins = 5;
    ASSERT_TRUE(Manager()->profile.Save());
    EXPECT_EQ(tessel::test::ReadFileText(At("/profile.dat.bad")), "not a profile") << "the save leaves it be";
}

// A file that is there but cannot be read (a permission, a passing I/O error) may be whole: it is not
// taken for a corrupt one, and no save of the run writes over it.
class UnreadableFile : public engine::FaultyFileSystem {
  public:
    // Fails only the opening for reading of one path, matched by its exact spelling. Everything
    // else passes through, so the file still exists and could be written.
    explicit UnreadableFile(std::string path) : path_(std::move(path)) {}
    int OpenRead(const std::string& path, int& handle) override {
        if (path == path_) return EACCES;
        return FaultyFileSystem::OpenRead(path, handle);
    }

  private:
    std::string path_;
};

TEST_F(ProfileManagerTest, AFileThatCannotBeReadStaysAndIsNotSavedOver) {
    Manager()->profile.coins = 30;
    ASSERT_TRUE(Manager()->profile.Save());
    const std::string saved = tessel::test::ReadFileText(At("/profile.dat"));
    // Restart and Start are called separately here because the file system has to be swapped after
    // the first run ends and before the next one reads its files.
    Restart();
    engine::FileSystem::SetCurrent(std::make_shared<UnreadableFile>(At("/profile.dat")));
    Start(0);
    EXPECT_EQ(Manager()->profile.coins, 0) << "the scene's values for this run";
    EXPECT_FALSE(engine::File::Exists(At("/profile.dat.bad")));
    EXPECT_TRUE(log.Contains("left in place"));
    Manager()->profile.coins = 5;
    // Writing is not blocked by the fake, so the refusal comes from the failed read at the start
    // of the run.
    EXPECT_FALSE(Manager()->profile.Save());
    EXPECT_EQ(tessel::test::ReadFileText(At("/profile.dat")), saved);

    // In the run after that the file can be opened again, and it still holds the 30 coins of the
    // first run.
    Relaunch(0);
    EXPECT_EQ(Manager()->profile.coins, 30) << "readable again: nothing was lost";
}

// Both runs find a corrupt file under the same name. The second copy gets a number, so the first
// one keeps its content.
TEST_F(ProfileManagerTest, EachCorruptRunKeepsItsOwnCopy) {
    Relaunch(0, [&] { tessel::test::WriteFileText(At("/profile.dat"), "first"); });
    Relaunch(0, [&] { tessel::test::WriteFileText(At("/profile.dat"), "second"); });
    EXPECT_EQ(tessel::test::ReadFileText(At("/profile.dat.bad")), "first");
    EXPECT_EQ(tessel::test::ReadFileText(At("/profile.dat.bad.2")), "second");
}

}  // namespace

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/storage/storage.h"
#include "tests/support/engine_fixture.h"
#include "tests/support/files.h"

using namespace engine;
using tessel::test::ReadFileText;
using tessel::test::WriteFileText;

namespace {

class PrefsAcrossRuns : public tessel::test::EngineTest {
  protected:
    std::string Prefs() const { return dataPath() + "/prefs.json"; }
};

// A change is on disk at the end of the frame it was made in, so a kill after that frame keeps it; the
// changes of one frame are one write, and a frame without a change writes nothing.
TEST_F(PrefsAcrossRuns, AChangeIsOnDiskByTheEndOfItsFrame) {
    auto counting = std::make_shared<FaultyFileSystem>();
    FileSystem::SetCurrent(counting);
    PlayerPrefs::SetInt("sound", 0);
    PlayerPrefs::SetInt("music", 0);
    PlayerPrefs::SetString("app_logevent", "on");
    EXPECT_EQ(ReadFileText(Prefs()).find("\"sound\""), std::string::npos) << "not before the frame ends";
    StepFrames(1);
    EXPECT_NE(ReadFileText(Prefs()).find("\"sound\": 0"), std::string::npos);
    EXPECT_NE(ReadFileText(Prefs()).find("\"app_logevent\": \"on\""), std::string::npos);
    EXPECT_EQ(counting->Count(FaultyFileSystem::Op::Rename), 1);
    PlayerPrefs::SetInt("sound", 0);  // the same value again
    StepFrames(3);
    EXPECT_EQ(counting->Count(FaultyFileSystem::Op::Rename), 1);
    EXPECT_FALSE(PlayerPrefs::HasUnsavedChanges());
}

TEST_F(PrefsAcrossRuns, PauseSavesWhatChanged) {
    PlayerPrefs::SetInt("autoplay", 1);
    engine().SetPaused(true);
    EXPECT_NE(ReadFileText(Prefs()).find("\"autoplay\": 1"), std::string::npos);
}

// An existing file that cannot be read may still be whole: the run works from memory, says so once,
// and neither its frames, its pauses nor its quit write over the file.
TEST_F(PrefsAcrossRuns, AFileThatCannotBeReadIsNeverWrittenOver) {
    PlayerPrefs::SetInt("SessionCounter", 41);
    PlayerPrefs::SetInt("FirstTime", 1);
    Restart();
    const std::string before = ReadFileText(Prefs());
    ASSERT_NE(before.find("41"), std::string::npos);

    auto unreadable = std::make_shared<FaultyFileSystem>();
    unreadable->InjectAt(FaultyFileSystem::Op::OpenRead, 1, FaultyFileSystem::Fault::Fail, EACCES);
    FileSystem::SetCurrent(unreadable);
    log.Clear();
    EXPECT_FALSE(PlayerPrefs::Load());
    EXPECT_FALSE(PlayerPrefs::HasKey("SessionCounter"));
    PlayerPrefs::SetInt("SessionCounter", 1);
    StepFrames(2);
    engine().SetPaused(true);
    EXPECT_FALSE(PlayerPrefs::Save().Ok());
    EXPECT_EQ(PlayerPrefs::GetInt("SessionCounter"), 1) << "the run goes on from memory";
    EXPECT_EQ(log.Count("in memory only"), 1);
    EXPECT_FALSE(File::Exists(Prefs() + ".bad")) << "not taken for a corrupt file";

    Restart();  // quits: still nothing written
    EXPECT_EQ(ReadFileText(Prefs()), before);
    EXPECT_EQ(PlayerPrefs::GetInt("SessionCounter"), 41) << "readable again, nothing lost";
}

TEST_F(PrefsAcrossRuns, EachCorruptFileKeepsItsOwnCopy) {
    Restart([&] { WriteFileText(Prefs(), "{first"); });
    Restart([&] { WriteFileText(Prefs(), "{second"); });
    EXPECT_EQ(ReadFileText(Prefs() + ".bad"), "{first");
    EXPECT_EQ(ReadFileText(Prefs() + ".bad.2"), "{second");
}

// The pid of a process that has ended.
int GonePid() {
    const pid_t child = ::fork();
    if (child == 0) ::_exit(0);
    int status = 0;
    ::waitpid(child, &status, 0);
    return child;
}

TEST_F(PrefsAcrossRuns, StaleTemporariesOfAtomicWritesGoAtStart) {
    const std::string gone = std::to_string(GonePid());
    const std::string alive = std::to_string(::getppid());
    const std::string sub = dataPath() + "/coloring/Animals";
    Restart([&] {
        std::filesystem::create_directories(sub);
        WriteFileText(dataPath() + "/profile.dat.tmp-" + gone + "-3", "half");
        WriteFileText(sub + "/Cat.png.tmp-" + gone + "-12", "half");
        // Not theirs, or not stale: a running writer, another pattern, a name of the child's own.
        WriteFileText(dataPath() + "/prefs.json.tmp-" + alive + "-1", "in flight");
        WriteFileText(dataPath() + "/notes.tmp-" + gone, "kept");
        WriteFileText(dataPath() + "/my.tmp-a-1", "kept");
        WriteFileText(sub + "/Dog.png", "page");
    });
    EXPECT_FALSE(File::Exists(dataPath() + "/profile.dat.tmp-" + gone + "-3"));
    EXPECT_FALSE(File::Exists(sub + "/Cat.png.tmp-" + gone + "-12"));
    EXPECT_TRUE(File::Exists(dataPath() + "/prefs.json.tmp-" + alive + "-1"));
    EXPECT_TRUE(File::Exists(dataPath() + "/notes.tmp-" + gone));
    EXPECT_TRUE(File::Exists(dataPath() + "/my.tmp-a-1"));
    EXPECT_TRUE(File::Exists(sub + "/Dog.png"));
}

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

// Paths, folders, whole-file reads, atomic writes under injected faults, streaming assets.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "engine/core/run.h"
#include "engine/debug/debug.h"
#include "engine/storage/storage.h"
#include "tests/support/files.h"

namespace engine {
namespace {

namespace fs = std::filesystem;
using Op = FaultyFileSystem::Op;
using Fault = FaultyFileSystem::Fault;
using tessel::test::ReadFileText;
using tessel::test::TempDir;
using tessel::test::WriteFileText;

// Names of everything in a folder, so a leftover temporary file shows.
std::vector<std::string> Names(const std::string& folder) {
    std::vector<std::string> out;
    for (const auto& e : fs::directory_iterator(folder)) out.push_back(e.path().filename().string());
    // directory_iterator gives entries in no specified order, so they are sorted to make
    // comparisons repeatable.
    std::sort(out.begin(), out.end());
    return out;
}

// Gives each test an empty temporary folder, a captured log and fresh per-run state. The aliases
// below, such as FileOps and AtomicWrite, are this same class under other names and only group the
// tests in the output.
class StorageTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Debug::SetStderr(false);
        ResetRun();
        // With an empty folder path At("f") would become "/f" in the file system root, so the test
        // body must not run.
        ASSERT_FALSE(dir.path().empty());
    }
    // A reset puts the POSIX file system back and clears the paths, so a faulty system that a test
    // leaves installed does not reach the next test.
    void TearDown() override { ResetRun(); }
    std::string At(const std::string& name) const { return dir.path() + "/" + name; }

    TempDir dir;
    LogCapture log;
};

// Setters drop trailing slashes, one or several, so callers can append "/name" without doubling
// the separator. The reset in the middle is part of what is tested: all three paths return to
// empty.
TEST(Paths, SetJoinAndResetPerRun) {
    Paths::SetPersistentDataPath("/data/app/");
    Paths::SetStreamingAssetsPath("/pkg/streaming");
    Paths::SetResourcesPath("/pkg/resources//");
    EXPECT_EQ(Paths::PersistentDataPath() + "/profile.dat", "/data/app/profile.dat");
    EXPECT_EQ(Paths::StreamingAssetsPath(), "/pkg/streaming");
    EXPECT_EQ(Paths::ResourcesPath(), "/pkg/resources");
    EXPECT_EQ(Paths::DirectorySeparator(), '/');
    ResetRun();
    EXPECT_EQ(Paths::PersistentDataPath(), "");
    EXPECT_EQ(Paths::StreamingAssetsPath(), "");
    EXPECT_EQ(Paths::ResourcesPath(), "");
}

using DirectoryOps = StorageTest;

// The first call makes a, b and c in one go; the second finds the folder present and still answers
// true.
TEST_F(DirectoryOps, CreateIsIdempotentAndMakesParents) {
    const std::string deep = At("a/b/c");
    EXPECT_TRUE(Directory::CreateDirectory(deep));
    EXPECT_TRUE(Directory::CreateDirectory(deep));
    EXPECT_TRUE(Directory::Exists(deep));
    EXPECT_FALSE(Directory::Exists(At("a/b/none")));
}

TEST_F(DirectoryOps, CreateOverAFileFailsWithALogLine) {
    WriteFileText(At("f"), "x");
    EXPECT_FALSE(Directory::CreateDirectory(At("f")));
    EXPECT_TRUE(log.Contains(At("f")));
    // The refusal must leave the file that is in the way untouched.
    EXPECT_EQ(ReadFileText(At("f")), "x");
}

// Without the recursive flag a folder with contents is refused as a whole, so the nested file
// survives. Deleting something absent counts as success with either flag, since the wanted state
// already holds.
TEST_F(DirectoryOps, DeleteKeepsANonEmptyFolderUnlessRecursive) {
    ASSERT_TRUE(Directory::CreateDirectory(At("d/sub")));
    WriteFileText(At("d/sub/f.txt"), "keep");
    EXPECT_FALSE(Directory::Delete(At("d"), false));
    EXPECT_EQ(ReadFileText(At("d/sub/f.txt")), "keep");
    EXPECT_TRUE(log.Contains("cannot delete"));
    EXPECT_TRUE(Directory::Delete(At("d"), true));
    EXPECT_FALSE(Directory::Exists(At("d")));
    EXPECT_TRUE(Directory::Delete(At("d"), true));  // absent: no error
    EXPECT_TRUE(Directory::Delete(At("never"), false));
}

TEST_F(DirectoryOps, EnumerateListsFilesSortedWithSizesAndTimes) {
    ASSERT_TRUE(Directory::CreateDirectory(At("top/sub")));
    WriteFileText(At("top/b.txt"), "12345");
    WriteFileText(At("top/a.txt"), "");
    WriteFileText(At("top/sub/c.txt"), "abc");
    // utimensat takes the access time first, then the modification time, in seconds and
    // nanoseconds: 1000 s + 500000000 ns is 1000.5 and 2000 s + 250000000 ns is 2000.25. Both
    // fractions are exact in binary.
    const struct timespec times[2] = {{1000, 500000000}, {2000, 250000000}};
    ASSERT_EQ(::utimensat(AT_FDCWD, At("top/b.txt").c_str(), times, 0), 0);

    const auto flat = Directory::EnumerateFiles(At("top"), false);
    // The flat listing leaves out the folder sub itself as well as the file inside it.
    ASSERT_EQ(flat.size(), 2u);
    EXPECT_EQ(flat[0].path, At("top/a.txt"));
    EXPECT_EQ(flat[0].length, 0u);
    EXPECT_EQ(flat[1].path, At("top/b.txt"));
    EXPECT_EQ(flat[1].length, 5u);
    EXPECT_DOUBLE_EQ(flat[1].lastAccessTime, 1000.5);
    EXPECT_DOUBLE_EQ(flat[1].lastWriteTime, 2000.25);

    const auto deep = Directory::EnumerateFiles(At("top"), true);
    ASSERT_EQ(deep.size(), 3u);
    // The sort covers whole paths across folders: "top/sub/c.txt" follows "top/b.txt" because 's'
    // comes after 'b'.
    EXPECT_EQ(deep[2].path, At("top/sub/c.txt"));
    EXPECT_EQ(deep[2].length, 3u);
}

TEST_F(DirectoryOps, EnumerateMissingFolderIsEmptyAndLogged) {
    // An empty list is also what an empty folder gives; the log line is what tells a missing one
    // apart.
    EXPECT_TRUE(Directory::EnumerateFiles(At("none"), true).empty());
    EXPECT_TRUE(log.Contains(At("none")));
}

using FileOps = StorageTest;

// The second text is shorter on purpose: writing over the old bytes without replacing the file
// would leave the tail of the first version behind.
TEST_F(FileOps, WriteReplacesTheWholeFileAndReadsBack) {
    const std::string path = At("save.txt");
    ASSERT_TRUE(File::WriteAllText(path, "a much longer first version"));
    ASSERT_TRUE(File::WriteAllText(path, "short"));
    std::string text;
    ASSERT_TRUE(File::ReadAllText(path, text));
    EXPECT_EQ(text, "short");
    EXPECT_EQ(ReadFileText(path), "short");  // no byte-order mark written
    // The target is the only name left, so a successful write also cleans up any temporary file.
    EXPECT_EQ(Names(dir.path()), std::vector<std::string>{"save.txt"});
}

TEST_F(FileOps, BytesRoundTripIncludingZerosAndEmpty) {
    const std::vector<std::uint8_t> bytes = {0, 255, 0, 1, 0};
    ASSERT_TRUE(File::WriteAllBytes(At("b.bin"), bytes));
    // Starts with a byte in it, so a read that appended instead of replacing would show.
    std::vector<std::uint8_t> back = {9};
    ASSERT_TRUE(File::ReadAllBytes(At("b.bin"), back));
    EXPECT_EQ(back, bytes);
    // Writing no bytes leaves an existing file of length zero; it neither fails nor removes the
    // file.
    ASSERT_TRUE(File::WriteAllBytes(At("b.bin"), {}));
    ASSERT_TRUE(File::ReadAllBytes(At("b.bin"), back));
    EXPECT_TRUE(back.empty());
    EXPECT_TRUE(File::Exists(At("b.bin")));
}

TEST_F(FileOps, ReadTextDropsAByteOrderMark) {
    // EF BB BF is the UTF-8 byte-order mark. The hex escape ends at 'h' because that is not a hex
    // digit; text starting with a to f would be swallowed into the last escape.
    WriteFileText(At("bom.txt"), "\xEF\xBB\xBFhello");
    std::string text;
    ASSERT_TRUE(File::ReadAllText(At("bom.txt"), text));
    EXPECT_EQ(text, "hello");
}

TEST_F(FileOps, ReadFailuresAnswerFalseWithALogLine) {
    std::string text = "stale";
    std::vector<std::uint8_t> bytes = {1};
    EXPECT_FALSE(File::ReadAllText(At("missing.txt"), text));
    // The output is cleared on failure, so a caller that ignores the result does not go on with
    // stale data.
    EXPECT_TRUE(text.empty());
    EXPECT_FALSE(File::ReadAllBytes(dir.path(), bytes));  // a folder
    EXPECT_TRUE(bytes.empty());
    EXPECT_TRUE(log.Contains(At("missing.txt")));
    // Exists answers for files only, so a folder that is there still gives false.
    EXPECT_FALSE(File::Exists(dir.path()));
}

// Reads go through the current file system, so a test can make a file there unreadable.
TEST_F(FileOps, ReadErrorsFromTheFileSystemAnswerFalseAndNothing) {
    WriteFileText(At("whole.txt"), std::string(1000, 'w'));
    for (const auto& [op, fault] : {std::pair{Op::OpenRead, Fault::Fail}, std::pair{Op::Read, Fault::Fail},
                                    std::pair{Op::Read, Fault::Tear}}) {
        // Each case gets a new instance, so call 1 is again the first of its kind and no fault
        // carries over.
        auto faulty = std::make_shared<FaultyFileSystem>();
        faulty->InjectAt(op, 1, fault, EIO);
        FileSystem::SetCurrent(faulty);
        std::vector<std::uint8_t> bytes = {1};
        log.Clear();
        EXPECT_FALSE(File::ReadAllBytes(At("whole.txt"), bytes));
        EXPECT_TRUE(bytes.empty()) << "no half file";
        EXPECT_TRUE(log.Contains("cannot read " + At("whole.txt")));
        EXPECT_EQ(ReadFileText(At("whole.txt")), std::string(1000, 'w'));
    }
    // Null takes the faulty system out of use.
    FileSystem::SetCurrent(nullptr);
}

// Copies are numbered from the second on: .bad, then .bad.2, then .bad.3. movedTo is overwritten
// on each pass and so ends with the third name.
TEST_F(FileOps, SetAsideNeverReplacesAnEarlierCopy) {
    std::string movedTo;
    for (const char* text : {"first", "second", "third"}) {
        WriteFileText(At("profile.dat"), text);
        ASSERT_TRUE(File::SetAside(At("profile.dat"), movedTo));
        EXPECT_FALSE(File::Exists(At("profile.dat")));
    }
    EXPECT_EQ(movedTo, At("profile.dat.bad.3"));
    EXPECT_EQ(ReadFileText(At("profile.dat.bad")), "first");
    EXPECT_EQ(ReadFileText(At("profile.dat.bad.2")), "second");
    EXPECT_EQ(ReadFileText(At("profile.dat.bad.3")), "third");
    // AsideName gives the next free name without creating anything, here the fourth.
    EXPECT_EQ(File::AsideName(At("profile.dat")), At("profile.dat.bad.4"));
}

TEST_F(FileOps, WriteIntoAMissingFolderFailsAndLeavesNothing) {
    const WriteResult r = File::WriteAllText(At("no/such/file.txt"), "x");
    EXPECT_FALSE(r.Ok());
    // ENOENT has no kind of its own and falls under Other; the raw code stays available beside it.
    EXPECT_EQ(r.error, IOError::Other);
    EXPECT_EQ(r.code, ENOENT);
    EXPECT_TRUE(log.Contains(At("no/such/file.txt")));
    // Not even the first missing parent was created: a write does not make folders, unlike
    // CreateDirectory.
    EXPECT_TRUE(Names(dir.path()).empty());
}

// Deleting an absent file succeeds, but moving an absent one fails, as the second move of "a"
// shows. A move onto an existing file needs the third argument.
TEST_F(FileOps, DeleteAndMove) {
    EXPECT_TRUE(File::Delete(At("absent")));
    WriteFileText(At("a"), "A");
    WriteFileText(At("b"), "B");
    EXPECT_FALSE(File::Move(At("a"), At("b")));  // no overwrite by default
    EXPECT_EQ(ReadFileText(At("b")), "B");
    EXPECT_TRUE(File::Move(At("a"), At("b"), true));
    EXPECT_EQ(ReadFileText(At("b")), "A");
    EXPECT_FALSE(File::Exists(At("a")));
    EXPECT_FALSE(File::Move(At("a"), At("c")));
    EXPECT_TRUE(File::Delete(At("b")));
    EXPECT_FALSE(File::Exists(At("b")));
}

using AtomicWrite = StorageTest;

// One row of the fault table. The two flags are separate because contents and result can disagree:
// a torn rename has put the new file in place yet reports failure.
struct FaultCase {
    const char* name;
    Op op;
    Fault fault;
    bool newLands;  // the call faulted after the rename, so the new contents are in place
    bool reportsOk;
};

// Up to and including a failed rename the target is untouched. After the rename the new contents
// are in place, and a failed folder sync is then only logged, with the write still reported as
// successful.
const FaultCase kFaultCases[] = {
    {"open fails", Op::OpenNew, Fault::Fail, false, false},
    {"write fails", Op::Write, Fault::Fail, false, false},
    {"write tears", Op::Write, Fault::Tear, false, false},
    {"flush fails", Op::Flush, Fault::Fail, false, false},
    {"flush tears", Op::Flush, Fault::Tear, false, false},
    {"close fails", Op::Close, Fault::Fail, false, false},
    {"close tears", Op::Close, Fault::Tear, false, false},
    {"rename fails", Op::Rename, Fault::Fail, false, false},
    {"rename tears", Op::Rename, Fault::Tear, true, false},
    {"folder sync fails", Op::SyncDirectory, Fault::Fail, true, true},
};

// Every N-th call of every step, with and without an earlier file: exactly the old or the new
// contents remain, and no temporary file is left behind.
TEST_F(AtomicWrite, EveryFaultLeavesOldOrNewAndNoTempFile) {
    const std::string newText(100, 'n');
    const std::string target = At("save.dat");
    for (const FaultCase& c : kFaultCases) {
        // A run without faults counts how often a write makes the call in question, which sets how
        // many positions the loop below has to try.
        auto dry = std::make_shared<FaultyFileSystem>();
        dry->SetMaxWriteSize(7);
        FileSystem::SetCurrent(dry);
        ASSERT_TRUE(File::WriteAllText(At("dry.dat"), newText));
        ASSERT_TRUE(File::Delete(At("dry.dat")));
        const int calls = dry->Count(c.op);
        // With a count of zero the loop below would not run and the row would pass untested.
        ASSERT_GE(calls, 1) << c.name;
        if (c.op == Op::Write) {
            // 100 bytes at no more than 7 per call need at least 15 writes, so faults also hit the
            // middle of the file.
            ASSERT_GT(calls, 10);
        }

        for (const bool hadOld : {true, false}) {
            for (int n = 1; n <= calls; ++n) {
                SCOPED_TRACE(std::string(c.name) + " at call " + std::to_string(n) +
                             (hadOld ? "" : ", no old"));
                // The starting state is prepared without the faulty system, so this step neither
                // fails nor uses up counted calls.
                FileSystem::SetCurrent(nullptr);
                if (hadOld) {
                    ASSERT_TRUE(File::WriteAllText(target, "old contents"));
                } else {
                    // Also right when the previous round left no target, since deleting an absent
                    // file answers true.
                    ASSERT_TRUE(File::Delete(target));
                }
                auto faulty = std::make_shared<FaultyFileSystem>();
                // Has to match the limit of the dry run; otherwise call n could lie beyond the
                // last write and the fault would not occur.
                faulty->SetMaxWriteSize(7);
                faulty->InjectAt(c.op, n, c.fault, EIO);
                FileSystem::SetCurrent(faulty);
                log.Clear();

                const WriteResult r = File::WriteAllText(target, newText);
                EXPECT_EQ(r.Ok(), c.reportsOk);
                // Checked for every row, including the folder sync that reports success: the fault
                // must still show in the log.
                EXPECT_TRUE(log.Contains(target));
                if (c.newLands) {
                    EXPECT_EQ(ReadFileText(target), newText);
                } else if (hadOld) {
                    EXPECT_EQ(ReadFileText(target), "old contents");
                } else {
                    EXPECT_FALSE(File::Exists(target));
                }
                const auto names = Names(dir.path());
                // No file at all is right when there was no old one and the write failed. The name
                // check then catches a temporary file that stands alone.
                EXPECT_LE(names.size(), 1u);
                for (const auto& name : names) {
                    EXPECT_EQ(name, "save.dat");
                }
            }
        }
    }
}

// A full disk and an exceeded quota share the kind NoSpace, as both mean there is no room. EACCES
// stands for codes without a kind of their own. The original code and its system text must survive
// in the result.
TEST_F(AtomicWrite, ErrorKindFollowsErrno) {
    const struct {
        int code;
        IOError kind;
    } cases[] = {
        {ENOSPC, IOError::NoSpace}, {EDQUOT, IOError::NoSpace}, {EIO, IOError::Io}, {EACCES, IOError::Other}};
    for (const auto& c : cases) {
        auto faulty = std::make_shared<FaultyFileSystem>();
        faulty->InjectAt(Op::Write, 1, Fault::Tear, c.code);
        FileSystem::SetCurrent(faulty);
        const WriteResult r = File::WriteAllText(At("f"), "data");
        EXPECT_EQ(r.error, c.kind) << c.code;
        EXPECT_EQ(r.code, c.code);
        EXPECT_NE(r.message.find(std::strerror(c.code)), std::string::npos) << r.message;
    }
}

TEST_F(AtomicWrite, TempFileThatCannotBeRemovedIsReported) {
    auto faulty = std::make_shared<FaultyFileSystem>();
    // Two faults work together: the failed flush makes the write give up, and the clean-up that
    // follows then fails to remove the temporary file.
    faulty->InjectAt(Op::Flush, 1);
    faulty->InjectAt(Op::Remove, 1, Fault::Fail, EACCES);
    FileSystem::SetCurrent(faulty);
    EXPECT_FALSE(File::WriteAllText(At("f"), "data"));
    EXPECT_TRUE(log.Contains("could not remove temporary file"));
}

TEST_F(AtomicWrite, FileSystemGoesBackToPosixOnANewRun) {
    auto faulty = std::make_shared<FaultyFileSystem>();
    FileSystem::SetCurrent(faulty);
    // Compares addresses, so it is this very object that is in use and not merely one of the same
    // type.
    EXPECT_EQ(&FileSystem::Current(), faulty.get());
    ResetRun();
    EXPECT_EQ(&FileSystem::Current(), &FileSystem::Posix());
}

using StreamingAssetsRead = StorageTest;

TEST_F(StreamingAssetsRead, ReadsRelativeToTheFolderAndLogsMissing) {
    Paths::SetStreamingAssetsPath(dir.path());
    WriteFileText(At("gift.json"), "{\"gift\": 1}");
    std::string text;
    // The name starts with a slash and is joined to the folder without a second one; the log line
    // checked below shows the resulting path.
    ASSERT_TRUE(StreamingAssets::ReadAllText("/gift.json", text));
    EXPECT_EQ(text, "{\"gift\": 1}");
    EXPECT_FALSE(StreamingAssets::ReadAllText("/missing.json", text));
    EXPECT_TRUE(text.empty());
    EXPECT_TRUE(log.Contains("StreamingAssets: not found: " + At("missing.json")));
}

}  // namespace
}  // namespace engine

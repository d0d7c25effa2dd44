// The six game records: score arithmetic, the shared play-time clock, the record's file path and the
// fourteen day slots following the local calendar.
#include <gtest/gtest.h>

#include <cerrno>
#include <climits>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/storage/storage.h"
#include "engine/time/clock.h"
#include "progress/profile/binary_utils.h"
#include "progress/profile/game_records.h"
#include "progress/profile/time_utils.h"
#include "tests/support/engine_fixture.h"

using namespace Norv::Tessel::Profile;
using engine::FaultyFileSystem;

namespace {

// The clock is frozen at one fake moment so that the local day a save lands on is the same
// wherever and whenever the tests run; a test that needs another day moves it with Clock::Advance.
class ScoreRecord : public tessel::test::EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        // 10:00 local on a Wednesday, an hour east of UTC.
        engine::Clock::SetFake(engine::DateTime(2026, 3, 4, 9, 0, 0, 0, engine::DateTimeKind::Utc), 60);
    }
    std::string At(const std::string& file) const { return dataPath() + file; }
    // Pads the listed days with zeros up to daysToTrack, so an expectation names just the days
    // that matter: Slots({30, 60}) means 30 today, 60 yesterday and zeros for the rest. A list
    // longer than daysToTrack would be cut by the resize.
    static std::vector<std::int32_t> Slots(std::initializer_list<std::int32_t> head) {
        std::vector<std::int32_t> v(head);
        v.resize(ProfileConstants::daysToTrack, 0);
        return v;
    }
    template <class R>
    R Reload(const std::string& file) {
        // A failed load is reported but does not stop the caller, which then goes on to compare
        // whatever the load left in the record.
        R back;
        EXPECT_TRUE(BinaryUtils::Load(At(file), back));
        return back;
    }
    void PlaySeconds(double s) { StepSeconds(s); }
};

struct RecordCase {
    const char* name;
    // A factory rather than an instance, because a record keeps its score and filename from one
    // save to the next and each case needs a fresh one.
    std::function<std::unique_ptr<SGameBinary>()> make;
    std::string file;
    const char* failureMessage;  // logged when ScoreUpdate's save fails; empty for none
};

const std::vector<RecordCase>& Records() {
    static const std::vector<RecordCase> cases = {
        {"Block", [] { return std::make_unique<Block>(); }, "/block.dat", "Failed to Blocks file"},
        {"Dot", [] { return std::make_unique<Dot>(); }, "/dot.dat", ""},
        {"Memory", [] { return std::make_unique<Memory>(); }, "/memory.dat", ""},
        {"Puzzle", [] { return std::make_unique<Puzzle>(); }, "/puzzle.dat", "Failed to save file"},
        {"Trivia", [] { return std::make_unique<Trivia>(); }, "/trivia.dat", "Failed to save file"},
        {"Wordplay", [] { return std::make_unique<Wordplay>(); }, "/wordplay.dat", ""},
    };
    return cases;
}

TEST_F(ScoreRecord, ScoreUpdateAddsFivePerCorrectAndTakesOnePerTenWrong) {
    // The deltas follow 5 * correct - incorrect / 10 with division that drops the fraction: (1,
    // 19) gives 5 - 1 = 4 and (1, 25) gives 5 - 2 = 3. The fraction is dropped towards zero on the
    // negative side as well, so (0, -15) adds 1, where rounding down would add 2.
    const struct {
        int correct, incorrect, delta;
    } cases[] = {{1, 0, 5},  {1, 9, 5},   {1, 10, 4},  {1, 19, 4},
                 {1, 25, 3}, {0, 15, -1}, {0, -15, 1}, {2, 0, 10}};
    for (const RecordCase& r : Records()) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(r.name) + " (" + std::to_string(c.correct) + ", " +
                         std::to_string(c.incorrect) + ")");
            auto record = r.make();
            // Starting from 20 shows that the delta is added to the earlier score and does not
            // replace it.
            record->score = 20;
            IScore& score = *record;
            score.ScoreUpdate(c.correct, c.incorrect);
            EXPECT_EQ(record->score, 20 + c.delta);
            EXPECT_EQ(record->filename, At(r.file)) << "each update saves the record";
        }
    }
}

TEST_F(ScoreRecord, ScoreSaturatesInsteadOfOverflowing) {
    Block b;
    // Five more would pass INT_MAX by 3, and signed overflow is undefined in C++, so the sum has
    // to be held at the limit. The lower case is alike: 100 wrong answers take 10 from INT_MIN +
    // 1.
    b.score = INT_MAX - 2;
    b.ScoreUpdate(1, 0);
    EXPECT_EQ(b.score, INT_MAX);
    b.score = INT_MIN + 1;
    b.ScoreUpdate(0, 100);
    EXPECT_EQ(b.score, INT_MIN);
}

TEST_F(ScoreRecord, EachUpdateWritesTheRecordToItsOwnFile) {
    for (const RecordCase& r : Records()) {
        SCOPED_TRACE(r.name);
        auto record = r.make();
        record->name = r.name;
        record->ScoreUpdate(1, 0);
        ASSERT_TRUE(engine::File::Exists(At(r.file)));
        EXPECT_TRUE(log.Contains("Saving file to " + At(r.file)));
    }
    EXPECT_EQ(Reload<Block>("/block.dat").score, 5);
    EXPECT_EQ(Reload<Wordplay>("/wordplay.dat").name, "Wordplay");
    Puzzle wrongClass;
    EXPECT_FALSE(BinaryUtils::Load(At("/block.dat"), wrongClass)) << "a file of another record is refused";
}

// A failed save keeps the raised score in memory; only three records say so.
TEST_F(ScoreRecord, FailedSaveKeepsTheScoreAndLogsTheRecordsMessage) {
    for (const RecordCase& r : Records()) {
        SCOPED_TRACE(r.name);
        auto faulty = std::make_shared<FaultyFileSystem>();
        // The fault hits the first attempt to create a file. Each record gets a new
        // FaultyFileSystem, so that count starts again and each record's first save is the one
        // that fails.
        faulty->InjectAt(FaultyFileSystem::Op::OpenNew, 1, FaultyFileSystem::Fault::Fail, ENOSPC);
        engine::FileSystem::SetCurrent(faulty);
        // Without this, a message left by the record before would satisfy or spoil the checks on
        // this one.
        log.Clear();
        auto record = r.make();
        record->ScoreUpdate(1, 0);
        EXPECT_EQ(record->score, 5);
        EXPECT_FALSE(engine::File::Exists(At(r.file)));
        EXPECT_TRUE(log.Contains("Error. Failed to save " + At(r.file)));
        // The first character is read without a null check, so a new entry in Records() must give
        // a string here, not a null pointer.
        if (*r.failureMessage) {
            EXPECT_EQ(log.Count(r.failureMessage), 1);
        } else {
            EXPECT_FALSE(log.Contains("Failed to save file"));
            EXPECT_FALSE(log.Contains("Failed to Blocks file"));
        }
    }
    // The current file system is global, so the faulty one is dropped here before the checks that
    // should not depend on it.
    engine::FileSystem::SetCurrent(nullptr);

    SGameBinary bare;
    EXPECT_FALSE(bare.Save()) << "the base record has no file";
    log.Clear();
    bare.ScoreUpdate(1, 0);
    EXPECT_EQ(bare.score, 5);
    EXPECT_TRUE(log.Contains("Failed to save file"));
}

TEST_F(ScoreRecord, ClockNeverStartedAddsNothing) {
    Block b;
    // Five seconds pass with no StartTimer call before them, so the save finds nothing to add and
    // slot 0 stays at zero.
    PlaySeconds(5);
    ASSERT_TRUE(b.Save());
    EXPECT_EQ(b.time[0], 0);
    EXPECT_EQ(TimeUtils::instance().time(), 0);
}

TEST_F(ScoreRecord, ClockHandsOutEachWholeSecondOnceAcrossRecords) {
    Block block;
    Trivia trivia;
    StepSeconds(0.5);  // half a second off the whole seconds, so each step hands out exactly its length
    TimeUtils::instance().StartTimer();
    EXPECT_TRUE(log.Contains("Starting timer"));
    PlaySeconds(3);
    // A save is what collects the pending seconds, into slot 0. The next save in the same second
    // finds none left, which is why the slot stays at 3 and does not become 6.
    ASSERT_TRUE(block.Save());
    EXPECT_EQ(block.time[0], 3);
    ASSERT_TRUE(block.Save()) << "a second save in the same second";
    EXPECT_EQ(block.time[0], 3);
    PlaySeconds(2);
    ASSERT_TRUE(trivia.Save()) << "the clock is shared: another record's save takes the seconds";
    EXPECT_EQ(trivia.time[0], 2);
    ASSERT_TRUE(block.Save());
    EXPECT_EQ(block.time[0], 3);
    // These four seconds are still uncollected when the timer starts again, so they are lost: the
    // slot ends at 3 + 1 = 4, where keeping them would give 8.
    PlaySeconds(4);
    TimeUtils::instance().StartTimer();  // a new game scene drops what was not read
    PlaySeconds(1);
    ASSERT_TRUE(block.Save());
    EXPECT_EQ(block.time[0], 4);
    EXPECT_EQ(Reload<Block>("/block.dat").time, Slots({4}));
}

TEST_F(ScoreRecord, FirstSaveFixesThePath) {
    Memory m;
    EXPECT_TRUE(m.filename.empty());
    ASSERT_TRUE(m.Save());
    EXPECT_EQ(m.filename, At("/memory.dat"));
    // The data folder moves after the first save. The record still writes to the filename it took
    // then, so its file is not split between two folders.
    tessel::test::TempDir other;
    engine::Paths::SetPersistentDataPath(other.path());
    m.score = 9;
    ASSERT_TRUE(m.Save());
    EXPECT_EQ(m.filename, dataPath() + "/memory.dat");
    EXPECT_FALSE(engine::File::Exists(other.path() + "/memory.dat"));
    EXPECT_EQ(Reload<Memory>("/memory.dat").score, 9);
}

TEST_F(ScoreRecord, NoDataFolderRefusesToWriteAtTheRoot) {
    // With an empty folder the joined path would be "/dot.dat", at the root of the disk. The save
    // stops before that, and filename stays empty instead of fixing a wrong path for later saves.
    engine::Paths::SetPersistentDataPath("");
    Dot d;
    EXPECT_FALSE(d.Save());
    EXPECT_TRUE(d.filename.empty());
    EXPECT_TRUE(log.Contains("No data folder"));
}

TEST_F(ScoreRecord, WeekSumsReadTheirSlotsAndSaturate) {
    Puzzle p;
    EXPECT_EQ(p.time.size(), 14u);
    // Slots 0 to 6 are this week and 7 to 13 the last one: 10 + 20 + 30 = 60 and 1 + 2 = 3. The 30
    // at index 6 and the 1 at index 7 sit on either side of the border, so an off-by-one would
    // show in both sums.
    p.time = Slots({10, 20, 0, 0, 0, 0, 30, 1, 0, 0, 0, 0, 0, 2});
    EXPECT_EQ(p.GetThisWeekTime(), 60);
    EXPECT_EQ(p.GetLastWeekTime(), 3);
    p.time = Slots({INT_MAX, INT_MAX});
    EXPECT_EQ(p.GetThisWeekTime(), INT_MAX);
    EXPECT_EQ(p.GetLastWeekTime(), 0);
    p.time = {5};  // a short array from a scene sums what there is
    EXPECT_EQ(p.GetThisWeekTime(), 5);
    EXPECT_EQ(p.GetLastWeekTime(), 0);
}

// Play on a fake calendar: each save lands on today's slot, and the days move the older ones on.
TEST_F(ScoreRecord, DaySlotsMoveOnWithTheLocalCalendar) {
    Block b;
    StepSeconds(0.5);  // half a second off the whole seconds, so each step hands out exactly its length
    TimeUtils::instance().StartTimer();
    auto playAndSave = [&](double seconds) {
        PlaySeconds(seconds);
        // ASSERT_TRUE returns from this lambda alone; the test body carries on after a failed
        // save.
        ASSERT_TRUE(b.Save());
    };
    playAndSave(60);
    EXPECT_EQ(b.time, Slots({60}));
    // The day the slots stand for is also kept in PlayerPrefs, under a key that ends in the
    // record's file name.
    const int firstDay = b.slotsDay();
    EXPECT_EQ(engine::PlayerPrefs::GetInt("LastSaveDay/block.dat"), firstDay);

    // Advance moves the calendar but is not counted as play: slot 0 gets the 30 seconds stepped
    // afterwards, not a whole day.
    engine::Clock::Advance(86400);
    playAndSave(30);
    EXPECT_EQ(b.time, Slots({30, 60}));
    EXPECT_EQ(b.slotsDay(), firstDay + 1);

    engine::Clock::Advance(14.5 * 3600);  // 23:30 UTC: already tomorrow (00:30) here
    // Days counted in UTC would see no change of date here and add the 10 to the 30 already in
    // slot 0.
    playAndSave(10);
    EXPECT_EQ(b.time, Slots({10, 30, 60}));

    // A gap of five days moves each slot by five: the 10 goes from index 0 to 5, the 30 to 6 and
    // the 60 to 7, which is the first slot of last week.
    engine::Clock::Advance(5 * 86400);
    playAndSave(0);
    EXPECT_EQ(b.time, Slots({0, 0, 0, 0, 0, 10, 30, 60}));
    EXPECT_EQ(b.GetThisWeekTime(), 40);
    EXPECT_EQ(b.GetLastWeekTime(), 60) << "a week on, the first day is last week's";

    engine::Clock::Advance(-3 * 86400);  // the clock set back moves nothing
    // While the clock is behind the slots' day, play still goes into slot 0: 0 + 7 = 7. Back on
    // that day, one more second makes 8, with no shift for the three days regained.
    playAndSave(7);
    EXPECT_EQ(b.time, Slots({7, 0, 0, 0, 0, 10, 30, 60}));
    engine::Clock::Advance(3 * 86400);
    playAndSave(1);
    EXPECT_EQ(b.time, Slots({8, 0, 0, 0, 0, 10, 30, 60})) << "back at the day the slots stand for";

    engine::Clock::Advance(14 * 86400);
    playAndSave(2);
    EXPECT_EQ(b.time, Slots({2})) << "two weeks on, nothing old is left";
    EXPECT_EQ(Reload<Block>("/block.dat").time, Slots({2}));
}

TEST_F(ScoreRecord, ShiftNormalizesSlotsAFileOrSceneGotWrong) {
    Trivia t;
    t.time = {5, -3, 7};
    // One day is now due, so three things happen to {5, -3, 7}: it is filled up to full length,
    // the negative entry becomes 0, and all move on by one, leaving an empty slot for today.
    t.SetSlotsDay(SGameBinary::Today() - 1);
    t.ShiftToToday();
    EXPECT_EQ(t.time, Slots({0, 5, 0, 7}));
}

}  // namespace

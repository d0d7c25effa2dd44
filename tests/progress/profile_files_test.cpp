// The profile's files: the MS-NRBF bytes of the stored classes, whole-file saves under torn writes,
// and the saved lists with their first-run JSON fallback.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/net/net.h"
#include "engine/storage/storage.h"
#include "progress/profile/binary_utils.h"
#include "progress/profile/profile_class.h"
#include "progress/profile/reward_records.h"
#include "progress/profile/saved_lists.h"
#include "tests/support/engine_fixture.h"
#include "tests/support/files.h"

using namespace Norv::Tessel::Profile;
using engine::FaultyFileSystem;

namespace {

// Bytes written record by record from the published layout, independent of the writer.
class Bytes {
  public:
    Bytes& U8(std::uint8_t v) {
        b_.push_back(v);
        return *this;
    }
    // Writes the low byte first, as MS-NRBF stores integers: 42 becomes 2A 00 00 00. The value is
    // cast to unsigned before the shift, so a negative id has a well-defined pattern and -1
    // becomes FF FF FF FF.
    Bytes& I32(std::int32_t v) {
        for (int i = 0; i < 4; ++i)
            b_.push_back(static_cast<std::uint8_t>(static_cast<std::uint32_t>(v) >> (8 * i)));
        return *this;
    }
    /// LengthPrefixedString: 7-bit groups of the length, low first, then UTF-8.
    Bytes& Lps(std::string_view s) {
        // The length counts UTF-8 bytes, not characters. A length of 200 gives the group 0x48 with
        // 1 left over, so the bytes C8 01 are written. A length below 128 takes a single byte.
        std::size_t n = s.size();
        // The test comes last so that an empty string still writes its one length byte, 0.
        do {
            std::uint8_t group = n & 0x7F;
            n >>= 7;
            b_.push_back(n ? group | 0x80 : group);
        } while (n);
        b_.insert(b_.end(), s.begin(), s.end());
        return *this;
    }
    // The first 1 is the id of the root object, so the top record of each fixture below must carry
    // id 1. The -1 is the header id, and 1 and 0 are the format's major and minor version.
    Bytes& Header() { return U8(0x00).I32(1).I32(-1).I32(1).I32(0); }
    // The id given here is what class records name as their library, 2 in the fixtures. The name
    // comes from BinaryUtils, so comparing bytes does not pin its text.
    Bytes& Library(std::int32_t id) { return U8(0x0C).I32(id).Lps(BinaryUtils::libraryName); }
    // An object id must be unique within one stream, so the fixtures number their strings after
    // the ids already given to the library, classes and arrays.
    Bytes& String(std::int32_t id, std::string_view s) { return U8(0x06).I32(id).Lps(s); }
    Bytes& MessageEnd() { return U8(0x0B); }
    const std::vector<std::uint8_t>& bytes() const { return b_; }

  private:
    std::vector<std::uint8_t> b_;
};

// BinaryTypeEnumeration and PrimitiveTypeEnumeration values.
constexpr std::uint8_t kPrimitive = 0, kString = 1, kClass = 4, kPrimitiveArray = 7;
// These bytes appear wherever a primitive member or array has to say which primitive it holds.
constexpr std::uint8_t kBoolean = 1, kInt32 = 8;
// Record types. A class record with members and types spells out its member list, while one with
// an id borrows the list of an earlier record and holds values only.
constexpr std::uint8_t kClassWithMembersAndTypes = 0x05, kClassWithId = 0x01, kMemberReference = 0x09,
                       kBinaryArray = 0x07, kArraySinglePrimitive = 0x0F;

// One class record with its values inline. The description comes first (names, then type bytes,
// then extra type details, then the library) and the values follow in the order of the names, so a
// change to a member has to be made in each of these places.
std::vector<std::uint8_t> ProfileFixture() {
    Bytes b;
    b.Header().Library(2);
    b.U8(kClassWithMembersAndTypes).I32(1).Lps("Norv.Tessel.Profile.ProfileClass").I32(6);
    // This order fixes the order of the type bytes and of the values below.
    for (const char* m : {"id", "name", "age", "gender", "rewardCounter", "coins"}) b.Lps(m);
    for (std::uint8_t t : {kPrimitive, kString, kPrimitive, kClass, kPrimitive, kPrimitive}) b.U8(t);
    // Only some types need details: a primitive names its kind, a class its name and library, and
    // a string nothing. The six members therefore give id, age, the enum class, rewardCounter and
    // coins, with no entry for name.
    b.U8(kInt32).U8(kInt32).Lps("Norv.Tessel.Profile.Gender").I32(2).U8(kInt32).U8(kInt32);
    b.I32(2);  // library
    // The first three values: id 7, name as string record 3, and age 6.
    b.I32(7).String(3, "Mia").I32(6);
    // The enum, inline as a value type (negative id) with its one member.
    b.U8(kClassWithMembersAndTypes).I32(-4).Lps("Norv.Tessel.Profile.Gender").I32(1).Lps("value__");
    // The enum's one member is an Int32. The 2 is the library id, and the last 1 is the value
    // itself, which stands for Gender::Female.
    b.U8(kPrimitive).U8(kInt32).I32(2).I32(1);
    // rewardCounter and coins. RefusedFilesLogAndGiveTheDefault finds the enum's value by counting
    // back over these eight bytes, so a member added after gender moves its offset.
    b.I32(5).I32(42);
    // The bytes are copied into the return value before the local builder goes away.
    return b.MessageEnd().bytes();
}

// The object that ProfileFixture spells out in bytes. The two must be changed together.
ProfileClass FixtureProfile() {
    ProfileClass p;
    p.id = 7;
    p.name = "Mia";
    p.age = 6;
    p.gender = Gender::Female;
    p.rewardCounter = 5;
    p.coins = 42;
    return p;
}

// Differs from the profile in holding an array. An array is an object of its own, so the class
// record carries only a reference to id 3, and the array record stands after the class record and
// before the message end.
std::vector<std::uint8_t> BlockFixture() {
    Bytes b;
    b.Header().Library(2);
    b.U8(kClassWithMembersAndTypes).I32(1).Lps("Norv.Tessel.Profile.Block").I32(7);
    for (const char* m : {"time", "score", "id", "name", "iconPath", "color", "isUnlocked"}) b.Lps(m);
    for (std::uint8_t t : {kPrimitiveArray, kPrimitive, kPrimitive, kString, kString, kString, kPrimitive})
        b.U8(t);
    // Details for the array's elements, score, id and isUnlocked, in that order. The three strings
    // between id and isUnlocked add none.
    b.U8(kInt32).U8(kInt32).U8(kInt32).U8(kBoolean);
    b.I32(2);
    // The slots by reference, resolved by the array that follows the record.
    b.U8(kMemberReference).I32(3);
    // The strings start at id 4 because 3 is kept for the array that the reference above points
    // to.
    b.I32(15).I32(2).String(4, "Blocks").String(5, "ProgressTracker/Icons/blocks").String(6, "#29ABE2").U8(1);
    // Array id 3, 14 elements of Int32. The elements follow as bare integers with no record byte
    // of their own.
    b.U8(kArraySinglePrimitive).I32(3).I32(14).U8(kInt32);
    // Two slots that are not zero, 0 and 8, make a shifted or reversed array show up in the
    // comparison.
    for (int i = 0; i < 14; ++i) b.I32(i == 0 ? 60 : i == 8 ? 30 : 0);
    return b.MessageEnd().bytes();
}

// The object behind BlockFixture, with the same 14 slots: 60 in slot 0 and 30 in slot 8.
Block FixtureBlock() {
    Block g;
    g.time.assign(14, 0);
    g.time[0] = 60;
    g.time[8] = 30;
    g.score = 15;
    g.id = 2;
    g.name = "Blocks";
    g.iconPath = "ProgressTracker/Icons/blocks";
    g.color = "#29ABE2";
    g.isUnlocked = true;
    return g;
}

// Here the root, id 1, is an array, and the two stickers are separate records with ids 3 and 4.
// The strings take 5 to 8, numbered through both records.
std::vector<std::uint8_t> StickersFixture() {
    Bytes b;
    b.Header().Library(2);
    // SSticker[]: one-dimensional BinaryArray of the class, its elements references to the records after it.
    b.U8(kBinaryArray).I32(1).U8(0).I32(1).I32(2).U8(kClass).Lps("Norv.Tessel.Profile.SSticker").I32(2);
    // The references come in element order, so id 3 is the first sticker and id 4 the second.
    b.U8(kMemberReference).I32(3).U8(kMemberReference).I32(4);
    b.U8(kClassWithMembersAndTypes).I32(3).Lps("Norv.Tessel.Profile.SSticker").I32(4);
    for (const char* m : {"id", "name", "fileName", "isUnlocked"}) b.Lps(m);
    // Four type bytes, then the details for id and isUnlocked, then library id 2.
    b.U8(kPrimitive).U8(kString).U8(kString).U8(kPrimitive).U8(kInt32).U8(kBoolean).I32(2);
    b.I32(1).String(5, "Star").String(6, "sticker_star").U8(1);
    // The later record refers to the first one's member list.
    b.U8(kClassWithId).I32(4).I32(3);
    // Only values here, in the order of the first record's names: id, name, fileName, isUnlocked.
    b.I32(2).String(7, "Moon").String(8, "sticker_moon").U8(0);
    return b.MessageEnd().bytes();
}

// One sticker is unlocked and one is not, so a flag that is dropped or always set cannot match
// both.
std::vector<SSticker> FixtureStickers() {
    std::vector<SSticker> v(2);
    v[0].id = 1, v[0].name = "Star", v[0].fileName = "sticker_star", v[0].isUnlocked = true;
    v[1].id = 2, v[1].name = "Moon", v[1].fileName = "sticker_moon", v[1].isUnlocked = false;
    return v;
}

// Takes the common base so that it serves for other records too. Comparing field by field lets a
// failure name the field. The record's filename is left out because it is not among the stored
// members.
void ExpectSameRecord(const SGameBinary& a, const SGameBinary& b) {
    EXPECT_EQ(a.time, b.time);
    EXPECT_EQ(a.score, b.score);
    EXPECT_EQ(a.id, b.id);
    EXPECT_EQ(a.name, b.name);
    EXPECT_EQ(a.iconPath, b.iconPath);
    EXPECT_EQ(a.color, b.color);
    EXPECT_EQ(a.isUnlocked, b.isUnlocked);
}

class ProfileFiles : public tessel::test::EngineTest {
  protected:
    // Joins without adding a separator, so the file name has to start with a slash, as in
    // "/profile.dat".
    std::string At(const std::string& file) const { return dataPath() + file; }
    // Returns void because ASSERT_TRUE needs that. A failed assertion ends this helper and marks
    // the test as failed, but does not return from the calling test.
    void WriteBytes(const std::string& path, const std::vector<std::uint8_t>& bytes) {
        ASSERT_TRUE(engine::File::WriteAllBytes(path, bytes));
    }
};

// Both directions are checked against bytes that the writer did not produce. A mistake shared by
// writer and reader would pass a plain round trip but fails here.
TEST_F(ProfileFiles, ProfileBytesMatchTheFixtureBothWays) {
    EXPECT_EQ(BinaryUtils::ToBytes(FixtureProfile()), ProfileFixture());
    ProfileClass read;
    std::string reason;
    ASSERT_TRUE(BinaryUtils::FromBytes(ProfileFixture(), read, reason)) << reason;
    EXPECT_EQ(read, FixtureProfile());
}

TEST_F(ProfileFiles, BlockBytesMatchTheFixtureBothWays) {
    EXPECT_EQ(BinaryUtils::ToBytes(FixtureBlock()), BlockFixture());
    Block read;
    std::string reason;
    ASSERT_TRUE(BinaryUtils::FromBytes(BlockFixture(), read, reason)) << reason;
    ExpectSameRecord(read, FixtureBlock());
}

TEST_F(ProfileFiles, StickerListBytesMatchTheFixtureBothWays) {
    EXPECT_EQ(BinaryUtils::ListToBytes(FixtureStickers()), StickersFixture());
    std::vector<SSticker> read;
    std::string reason;
    ASSERT_TRUE(BinaryUtils::ListFromBytes(StickersFixture(), read, reason)) << reason;
    // The loop below indexes both lists, so a wrong size has to stop the test first.
    ASSERT_EQ(read.size(), 2u);
    for (std::size_t i = 0; i < read.size(); ++i) {
        EXPECT_EQ(read[i].id, FixtureStickers()[i].id);
        EXPECT_EQ(read[i].name, FixtureStickers()[i].name);
        EXPECT_EQ(read[i].fileName, FixtureStickers()[i].fileName);
        EXPECT_EQ(read[i].isUnlocked, FixtureStickers()[i].isUnlocked);
    }
}

// What a damaged or foreign file does to each reader: refused with the load line and a default.
TEST_F(ProfileFiles, RefusedFilesLogAndGiveTheDefault) {
    // The changed byte is the low one of the enum's integer, so 1 turns into 9 and everything
    // around it stays well formed.
    std::vector<std::uint8_t> unknownGender = ProfileFixture();
    // The enum's value is the last int before the two profile ints and the message end.
    unknownGender[unknownGender.size() - 1 - 8 - 4] = 9;
    std::vector<std::uint8_t> truncated = ProfileFixture();
    // Half of the bytes leaves a stream without its later values or its message end.
    truncated.resize(truncated.size() / 2);

    ProfileClass p;
    // A value no new profile has, so the comparison below shows that a failed load resets the
    // object and does not just leave it alone.
    p.coins = 77;
    EXPECT_FALSE(BinaryUtils::Load(At("/profile.dat"), p));
    EXPECT_EQ(p, ProfileClass{}) << "a missing file gives a new profile";
    EXPECT_TRUE(log.Contains("BinaryUtils. Error. Failed to load " + At("/profile.dat") +
                             ". Class Norv.Tessel.Profile.ProfileClass"));

    WriteBytes(At("/profile.dat"), truncated);
    EXPECT_FALSE(BinaryUtils::Load(At("/profile.dat"), p));
    // These bytes are well formed, so the refusal comes from the class they hold and not from
    // damage.
    WriteBytes(At("/profile.dat"), BlockFixture());
    EXPECT_FALSE(BinaryUtils::Load(At("/profile.dat"), p)) << "another class is refused";

    // One unknown enum value does not cost the player the whole file: the load succeeds, and
    // coins, which stand after the enum, still read as 42.
    WriteBytes(At("/profile.dat"), unknownGender);
    ASSERT_TRUE(BinaryUtils::Load(At("/profile.dat"), p));
    EXPECT_EQ(p.gender, Gender::Male) << "an unknown gender reads as the default";
    EXPECT_EQ(p.coins, 42);

    // The list starts with two entries, so finding it empty shows that a failed load clears it.
    // The file holds a single object where an array is expected.
    std::vector<SSticker> list = FixtureStickers();
    WriteBytes(At("/sticker.dat"), ProfileFixture());
    EXPECT_FALSE(BinaryUtils::LoadList(At("/sticker.dat"), list));
    EXPECT_TRUE(list.empty());
    EXPECT_TRUE(log.Contains("BinaryUtils::LoadList::Error. Failed to read list from " + At("/sticker.dat") +
                             ". (Norv.Tessel.Profile.SSticker. "));
}

TEST_F(ProfileFiles, ProfileSaveReplacesTheFile) {
    ProfileClass p = FixtureProfile();
    ASSERT_TRUE(p.Save());
    // The shorter name makes the second file one byte shorter than the first. Comparing the whole
    // content then catches a leftover tail of the old file.
    p.coins = 3;
    p.name = "Al";
    ASSERT_TRUE(p.Save());
    std::vector<std::uint8_t> onDisk;
    ASSERT_TRUE(engine::File::ReadAllBytes(At("/profile.dat"), onDisk));
    EXPECT_EQ(onDisk, BinaryUtils::ToBytes(p));
}

// Every N-th call of every step of the atomic write, for the profile and a record: what is on disk
// afterwards reads back as the old or the new one, never as garbage.
TEST_F(ProfileFiles, TornSavesLeaveTheOldOrTheNewFile) {
    using Op = FaultyFileSystem::Op;
    using Fault = FaultyFileSystem::Fault;
    // The steps of the save at which a fault is injected. A step added to the save is covered only
    // once it is listed here.
    const Op ops[] = {Op::OpenNew, Op::Write, Op::Flush, Op::Close, Op::Rename, Op::SyncDirectory};
    // Hides the stored class behind one integer, so the same loops can drive the profile through
    // coins and the block through score.
    struct Saver {
        const char* name;
        std::string file;
        std::function<bool(int)> save;       // saves the value n
        std::function<bool(int&)> readBack;  // reads the value back
    };
    const Saver savers[] = {
        {"profile", "/profile.dat",
         [](int n) {
             ProfileClass p;
             p.coins = n;
             return p.Save();
         },
         [this](int& n) {
             ProfileClass p;
             const bool ok = BinaryUtils::Load(At("/profile.dat"), p);
             n = p.coins;
             return ok;
         }},
        {"block", "/block.dat",
         [](int n) {
             Block b;
             b.score = n;
             return b.Save();
         },
         [this](int& n) {
             Block b;
             const bool ok = BinaryUtils::Load(At("/block.dat"), b);
             n = b.score;
             return ok;
         }},
    };
    for (const Saver& s : savers) {
        for (const Op op : ops) {
            for (const Fault fault : {Fault::Fail, Fault::Tear}) {
                // A run without faults that only counts how often the save makes this call. The
                // count sets how many positions are tried below.
                auto dry = std::make_shared<FaultyFileSystem>();
                // Small writes split a longer save into several write calls, so a fault can also
                // strike between two pieces. The faulty run must use the same limit, or its call
                // numbers would not match those counted here.
                dry->SetMaxWriteSize(64);
                engine::FileSystem::SetCurrent(dry);
                ASSERT_TRUE(s.save(1));
                const int calls = dry->Count(op);
                // Calls are numbered from 1. Each round makes a new faulty file system, so its
                // count starts afresh.
                for (int n = 1; n <= calls; ++n) {
                    SCOPED_TRACE(std::string(s.name) + " op " + std::to_string(static_cast<int>(op)) +
                                 " call " + std::to_string(n) + (fault == Fault::Tear ? " torn" : " failed"));
                    engine::FileSystem::SetCurrent(nullptr);
                    // Puts the old value, 1, on disk without faults, so a round does not depend on
                    // what the round before left behind.
                    ASSERT_TRUE(s.save(1));
                    auto faulty = std::make_shared<FaultyFileSystem>();
                    faulty->SetMaxWriteSize(64);
                    faulty->InjectAt(op, n, fault, EIO);
                    engine::FileSystem::SetCurrent(faulty);
                    const bool saved = s.save(2);
                    // The fault is taken away before reading, so the read sees what the save
                    // really left on disk.
                    engine::FileSystem::SetCurrent(nullptr);
                    int back = 0;
                    // The file must load at all. A half-written one would be refused here, before
                    // its value is looked at.
                    ASSERT_TRUE(s.readBack(back));
                    EXPECT_TRUE(back == 1 || back == 2) << back;
                    // Holds in one direction only. A save that reports failure may have left
                    // either value, for instance when a step after the rename failed.
                    if (saved) {
                        EXPECT_EQ(back, 2) << "a save reported done is on disk";
                    }
                }
            }
        }
    }
}

// Gives the first-run JSON a directory of its own, apart from the data directory with the saved
// files, so a test can provide either one without the other.
class FirstRunLists : public ProfileFiles {
  protected:
    void SetUp() override {
        ProfileFiles::SetUp();
        engine::Paths::SetStreamingAssetsPath(streaming.path());
    }
    std::string Json(const std::string& file) const { return streaming.path() + file; }
    tessel::test::TempDir streaming;
};

// Separates text that is refused as a whole from text with odd parts that are passed over. A
// refusal must leave an error and no entries.
TEST_F(FirstRunLists, ParseListTable) {
    const struct {
        const char* name;
        const char* text;
        bool ok;
        std::size_t count;
    } cases[] = {
        {"two entries", R"({"data":[{"id":1,"name":"Star","fileName":"s1","isUnlocked":true},{"id":2}]})",
         true, 2},
        {"empty list", R"({"data":[]})", true, 0},
        {"unknown keys ignored", R"({"data":[{"id":3,"colour":"red"}],"version":2})", true, 1},
        {"entries that are not objects skipped", R"({"data":[5,{"id":4},"x",null]})", true, 1},
        {"malformed", R"({"data":[{"id":1},)", false, 0},
        {"empty text", "", false, 0},
        {"no data member", R"({"items":[]})", false, 0},
        {"data not a list", R"({"data":{"id":1}})", false, 0},
        {"a bare array", R"([{"id":1}])", false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        JSONList<SSticker> list;
        std::string error;
        EXPECT_EQ(JSONUtils::ParseList(c.text, list, error), c.ok);
        // Checked for the refused texts as well. The malformed one holds a complete first entry
        // before it breaks off, yet no entry may come through.
        EXPECT_EQ(list.data.size(), c.count);
        // An error text is set exactly when the parse fails.
        EXPECT_EQ(error.empty(), c.ok) << error;
    }
}

// A field of the wrong type costs only that field. The second entry has a string for a number, a
// number for a string and a number for a flag, and it still counts as an entry with default
// values.
TEST_F(FirstRunLists, EntriesTakeTheirFieldsAndKeepDefaultsForIllTypedOnes) {
    JSONList<SGift> list;
    std::string error;
    ASSERT_TRUE(
        JSONUtils::ParseList(R"({"data":[{"id":1,"name":"Ball","fileName":"gift_ball","isUnlocked":true},)"
                             R"({"id":"2","name":7,"fileName":null,"isUnlocked":1},{"id":4294967296}]})",
                             list, error));
    ASSERT_EQ(list.data.size(), 3u);
    EXPECT_EQ(list.data[0].id, 1);
    EXPECT_EQ(list.data[0].name, "Ball");
    EXPECT_EQ(list.data[0].fileName, "gift_ball");
    EXPECT_TRUE(list.data[0].isUnlocked);
    EXPECT_EQ(list.data[1].id, 0);
    EXPECT_EQ(list.data[1].name, "");
    EXPECT_FALSE(list.data[1].isUnlocked);
    // 4294967296 is 2 to the 32nd and does not fit a 32-bit id, so the id keeps its default.
    EXPECT_EQ(list.data[2].id, 0) << "out of range";
}

TEST_F(FirstRunLists, LoadListAppendsOrLeavesTheListEmpty) {
    tessel::test::WriteFileText(Json("/sticker.json"),
                                R"({"data":[{"id":1,"name":"Star"},{"id":2,"name":"Moon"}]})");
    // One entry is there beforehand, so the two from the file make three and Moon lands at index
    // 2.
    std::vector<SSticker> list(1);
    ASSERT_TRUE(JSONUtils::LoadList(Json("/sticker.json"), list));
    ASSERT_EQ(list.size(), 3u) << "appended";
    EXPECT_EQ(list[2].name, "Moon");

    ASSERT_TRUE(JSONUtils::LoadList("file://" + Json("/sticker.json"), list)) << "a file address";
    EXPECT_EQ(list.size(), 5u);

    // A failed load does not leave the list as it was: the five entries gathered so far are
    // dropped.
    EXPECT_FALSE(JSONUtils::LoadList(Json("/missing.json"), list));
    EXPECT_TRUE(list.empty());
    EXPECT_TRUE(log.Contains("Error. Failed to read json file " + Json("/missing.json") + ". "));

    tessel::test::WriteFileText(Json("/bad.json"), "{not json");
    // Refills the list, so that finding it empty after the malformed file means something.
    list.resize(2);
    EXPECT_FALSE(JSONUtils::LoadList(Json("/bad.json"), list));
    EXPECT_TRUE(list.empty());

    // Unlike LoadList above, this helper does not append: the four old entries go and two remain,
    // not six.
    std::vector<SSticker> rewards(4);
    EXPECT_TRUE(SReward::LoadRewardListFromJSON(Json("/sticker.json"), rewards));
    EXPECT_EQ(rewards.size(), 2u) << "the JSON helper starts from an empty list";
}

// No frame is stepped between the call and the checks, so LoadList must return only once the
// answer is in. An HTTP error counts as a failed load and clears the entry read before it.
TEST_F(FirstRunLists, LoadListWaitsForAWebAddress) {
    engine::Net::UseFake(true);
    engine::FakeWeb::Set("https://example.com/gift.json", engine::FakeWeb::Bytes(R"({"data":[{"id":9}]})"));
    engine::FakeWeb::Set("https://example.com/none.json", engine::FakeWeb::HttpError(404));
    std::vector<SGift> list;
    ASSERT_TRUE(JSONUtils::LoadList("https://example.com/gift.json", list));
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].id, 9);
    EXPECT_FALSE(JSONUtils::LoadList("https://example.com/none.json", list));
    EXPECT_TRUE(list.empty());
}

// Walks through the sources in order of preference: the saved file, then the first-run JSON, then
// nothing. The return value tells the caller which one filled the list.
TEST_F(FirstRunLists, SavedListFallsBackToTheFirstRunListAndKeepsAnUnreadableFile) {
    tessel::test::WriteFileText(Json("/sticker.json"),
                                R"({"data":[{"id":1,"name":"Star"},{"id":2,"name":"Moon"}]})");
    std::vector<SSticker> list;
    EXPECT_EQ(LoadSavedList(At("/sticker.dat"), Json("/sticker.json"), list), ListSource::FirstRun)
        << "no saved file yet";
    ASSERT_EQ(list.size(), 2u);
    EXPECT_FALSE(log.Contains("BinaryUtils::LoadList::Error")) << "a missing file is not an error";

    // The JSON gives no isUnlocked, so this flag can only come from the saved file. It tells the
    // two sources apart in the checks that follow.
    list[1].isUnlocked = true;
    ASSERT_TRUE(SReward::SaveList(At("/sticker.dat"), list));
    EXPECT_TRUE(log.Contains("Saved file to " + At("/sticker.dat")));
    std::vector<SSticker> back;
    EXPECT_EQ(LoadSavedList(At("/sticker.dat"), Json("/sticker.json"), back), ListSource::Saved);
    ASSERT_EQ(back.size(), 2u);
    EXPECT_TRUE(back[1].isUnlocked);

    tessel::test::WriteFileText(At("/sticker.dat"), "garbage");
    EXPECT_EQ(LoadSavedList(At("/sticker.dat"), Json("/sticker.json"), back), ListSource::FirstRun);
    // Moon is locked again, which shows that the entries came from the JSON and that none of the
    // earlier content of the list was kept.
    EXPECT_FALSE(back[1].isUnlocked);
    EXPECT_EQ(tessel::test::ReadFileText(At("/sticker.dat.bad")), "garbage") << "moved aside, not lost";
    EXPECT_FALSE(engine::File::Exists(At("/sticker.dat")));

    // Points the first-run directory at the data directory, where neither gift file exists, so
    // both sources fail.
    engine::Paths::SetStreamingAssetsPath(dataPath());
    EXPECT_EQ(LoadSavedList(At("/gift.dat"), At("/gift.json"), back), ListSource::None);
    EXPECT_TRUE(back.empty()) << "nothing to read is an empty list";

    // The plain binary loader has no fallback, but it too empties the list it was given when it
    // fails.
    std::vector<SSticker> fromBinary(3);
    EXPECT_FALSE(SReward::LoadRewardListFromBinary(At("/gift.dat"), fromBinary));
    EXPECT_TRUE(fromBinary.empty());
}

// Could not read is not invalid: the saved list stays where it is, the run takes the first-run list,
// and its saves leave the file alone; only a list that reads and does not parse is set aside, each time
// beside the earlier copies.
TEST_F(FirstRunLists, AListThatCannotBeReadStaysAndEachCorruptOneIsKept) {
    tessel::test::WriteFileText(Json("/sticker.json"), R"({"data":[{"id":1,"name":"Star"}]})");
    std::vector<SSticker> list(1);
    list[0].isUnlocked = true;
    ASSERT_TRUE(SReward::SaveList(At("/sticker.dat"), list));
    const std::string saved = tessel::test::ReadFileText(At("/sticker.dat"));

    auto unreadable = std::make_shared<engine::FaultyFileSystem>();
    // Only the first read fails. Later reads through the same file system work, which lets the
    // second load below succeed without changing anything else.
    unreadable->InjectAt(engine::FaultyFileSystem::Op::Read, 1, engine::FaultyFileSystem::Fault::Fail, EIO);
    engine::FileSystem::SetCurrent(unreadable);
    std::vector<SSticker> back;
    EXPECT_EQ(LoadSavedList(At("/sticker.dat"), Json("/sticker.json"), back), ListSource::FirstRun);
    EXPECT_FALSE(engine::File::Exists(At("/sticker.dat.bad")));
    // No write fault is injected, so the refusal follows from the failed read: saving first-run
    // values now would destroy a list that may be whole.
    EXPECT_FALSE(SReward::SaveList(At("/sticker.dat"), back));
    EXPECT_EQ(tessel::test::ReadFileText(At("/sticker.dat")), saved);
    // A later load that succeeds brings back the saved list with its unlocked flag.
    EXPECT_EQ(LoadSavedList(At("/sticker.dat"), Json("/sticker.json"), back), ListSource::Saved)
        << "read again once it can be";
    EXPECT_TRUE(back[0].isUnlocked);
    engine::FileSystem::SetCurrent(nullptr);

    // Two corrupt files in a row. The first takes the name ending in .bad and the second a
    // numbered one, so the earlier copy is not overwritten.
    for (const char* junk : {"junk one", "junk two"}) {
        tessel::test::WriteFileText(At("/sticker.dat"), junk);
        EXPECT_EQ(LoadSavedList(At("/sticker.dat"), Json("/sticker.json"), back), ListSource::FirstRun);
    }
    EXPECT_EQ(tessel::test::ReadFileText(At("/sticker.dat.bad")), "junk one");
    EXPECT_EQ(tessel::test::ReadFileText(At("/sticker.dat.bad.2")), "junk two");
}

}  // namespace

// The MS-NRBF writer and reader: the layout pinned by hand-made streams, round trips, and the forms
// the reader must accept besides the writer's own.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/debug/debug.h"
#include "engine/serial/serial.h"
#include "tests/engine/serial/nrbf_fixtures.h"

namespace {

namespace nrbf = engine::nrbf;
using namespace tessel::test::nrbf;
using nrbf::ClassRecord;
using Buffer = std::vector<std::uint8_t>;

class NrbfTest : public ::testing::Test {
  protected:
    void SetUp() override { engine::Debug::SetStderr(false); }
    engine::LogCapture log;
    // Built anew for each test. Tests that need further classes make their own schema, since
    // Expect adds to the one it is called on.
    nrbf::Schema schema = SaveSchema();
};

// Writer and reader are each held against the hand-made stream rather than against each other, so
// a mistake made alike in both cannot cancel out.
TEST_F(NrbfTest, WritesTheProfileAsTheFixtureAndReadsItBack) {
    const ClassRecord profile = Profile(0, "Rufa", 4, 1, 5, 12);
    // Equality fixes the numbering as well as the values: root 1, library 2, name 3, and -4 for
    // the enum, which is a value type written inline. A change in the order of id assignment
    // breaks this even if the result can still be read.
    EXPECT_EQ(nrbf::Serialize(profile, kLibrary), ProfileStream().v);

    ClassRecord back("");
    ASSERT_TRUE(nrbf::DeserializeRecord(ProfileStream().v, schema, kProfile, back));
    EXPECT_EQ(back.className(), kProfile);
    EXPECT_EQ(back.GetInt32("id"), 0);
    EXPECT_EQ(back.GetString("name"), "Rufa");
    EXPECT_EQ(back.GetInt32("age"), 4);
    EXPECT_EQ(back.GetEnum("gender"), 1);
    EXPECT_EQ(back.GetInt32("rewardCounter"), 5);
    EXPECT_EQ(back.GetInt32("coins"), 12);
    // What was read writes the same bytes again.
    EXPECT_EQ(nrbf::Serialize(back, kLibrary), ProfileStream().v);
}

TEST_F(NrbfTest, WritesABlockAsTheFixtureAndReadsItBack) {
    const ClassRecord block = Block(BlockTime(), 15, 2, "Blocks", "", true);
    // The array is given id 3 where the member stands but is written after the whole record, so
    // the strings inside the record take 4 and 5 before it appears.
    EXPECT_EQ(nrbf::Serialize(block, kLibrary), BlockStream().v);

    ClassRecord back("");
    ASSERT_TRUE(nrbf::DeserializeRecord(BlockStream().v, schema, kBlock, back));
    EXPECT_EQ(back.GetInt32Array("time"), BlockTime());
    EXPECT_EQ(back.GetInt32("score"), 15);
    EXPECT_EQ(back.GetInt32("id"), 2);
    EXPECT_EQ(back.GetString("name"), "Blocks");
    EXPECT_EQ(back.GetString("iconPath"), "");
    // An empty string is a string record of length 0, a null is ObjectNull. Both must survive as
    // what they were, or rewriting the record would change its bytes.
    EXPECT_FALSE(back.IsNull("iconPath"));
    EXPECT_TRUE(back.IsNull("color"));
    EXPECT_TRUE(back.GetBool("isUnlocked"));
    EXPECT_EQ(nrbf::Serialize(back, kLibrary), BlockStream().v);
}

// The array has id 1 and holds references 3 and 4. The records come after it, the second as a
// ClassWithId that points to record 3 for its member list.
TEST_F(NrbfTest, WritesAStickerListAsTheFixtureAndReadsItBack) {
    const nrbf::Array list = nrbf::Array::OfRecords(
        kSticker, {Sticker(1, "Star", "star", false), Sticker(2, "Moon", "moon", true)});
    EXPECT_EQ(nrbf::Serialize(list, kLibrary), StickerListStream().v);

    std::vector<ClassRecord> back;
    ASSERT_TRUE(nrbf::DeserializeList(StickerListStream().v, schema, kSticker, back));
    ASSERT_EQ(back.size(), 2u);
    EXPECT_EQ(back[0].GetInt32("id"), 1);
    EXPECT_EQ(back[0].GetString("fileName"), "star");
    EXPECT_FALSE(back[0].GetBool("isUnlocked"));
    EXPECT_EQ(back[1].GetString("name"), "Moon");
    EXPECT_TRUE(back[1].GetBool("isUnlocked"));
}

TEST_F(NrbfTest, StringAndByteRootsAreByteForByte) {
    // header, BinaryObjectString id 1 "héllo" (6 UTF-8 bytes), message end
    const Buffer text = {0x00, 1, 0,    0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 1,    0,    0,   0,   0,   0,
                         0,    0, 0x06, 1, 0, 0,    0,    6,    'h',  0xC3, 0xA9, 'l', 'l', 'o', 0x0B};
    // The prefix counts UTF-8 bytes, hence 6 for five characters. The literal can run on after
    // \xA9 because "l" is not a hex digit.
    EXPECT_EQ(nrbf::SerializeString("h\xC3\xA9llo"), text);
    // After the header: primitive array, id 1, length 3, element type 2 (Byte), then the raw
    // bytes. Neither of these roots needs a library record.
    const Buffer bytes = {0x00, 1,    0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 1, 0,    0,    0,    0,    0,   0,
                          0,    0x0F, 1, 0, 0, 0,    3,    0,    0,    0, 0x02, 0xDE, 0xAD, 0x00, 0x0B};
    // The last byte is zero, so a reader that took the payload for terminated text would lose it.
    const Buffer payload = {0xDE, 0xAD, 0x00};
    EXPECT_EQ(nrbf::SerializeBytes(payload), bytes);

    std::string s;
    ASSERT_TRUE(nrbf::DeserializeString(text, s));
    EXPECT_EQ(s, "h\xC3\xA9llo");
    Buffer b;
    ASSERT_TRUE(nrbf::DeserializeBytes(bytes, b));
    EXPECT_EQ(b, payload);
}

TEST_F(NrbfTest, LengthPrefixesUseSevenBitGroups) {
    struct Case {
        std::size_t length;
        Buffer prefix;
    };
    // The lengths sit on both sides of the step to a second byte and at the step to a third. Low
    // bits go first, and the top bit says that more follow: 200 is 72 + 128, so 0x48 with the top
    // bit set gives C8, then 01.
    for (const Case& c : {Case{0, {0x00}}, Case{127, {0x7F}}, Case{128, {0x80, 0x01}},
                          Case{200, {0xC8, 0x01}}, Case{16384, {0x80, 0x80, 0x01}}}) {
        const std::string value(c.length, 'a');
        const Buffer out = nrbf::SerializeString(value);
        // The prefix begins at byte 22, after 17 bytes of header, the record type and a four-byte
        // id.
        const Buffer prefix(out.begin() + 22,
                            out.begin() + 22 + static_cast<std::ptrdiff_t>(c.prefix.size()));
        EXPECT_EQ(prefix, c.prefix) << c.length;
        // The last 1 is the message end. For length 200 this is 22 + 2 + 200 + 1 = 225.
        EXPECT_EQ(out.size(), 22 + c.prefix.size() + c.length + 1) << c.length;
        std::string back;
        ASSERT_TRUE(nrbf::DeserializeString(out, back)) << c.length;
        EXPECT_EQ(back, value);
    }
}

TEST_F(NrbfTest, BytesAfterTheMessageEndAreIgnored) {
    // A checked save file rewritten shorter keeps the old tail behind the record.
    Buffer longer = nrbf::SerializeString("an older and longer text");
    const Buffer shorter = nrbf::SerializeString("new");
    // Only the front is overwritten: the new stream is 27 bytes and the old one 48, so 21 stale
    // bytes stay behind the new message end.
    std::copy(shorter.begin(), shorter.end(), longer.begin());
    std::string s;
    ASSERT_TRUE(nrbf::DeserializeString(longer, s));
    EXPECT_EQ(s, "new");

    Buffer block = BlockStream().v;
    // 0xFF is no record type, so reading on past the message end would fail at once.
    block.insert(block.end(), {0xFF, 0x00, 0x07});
    ClassRecord r("");
    EXPECT_TRUE(nrbf::DeserializeRecord(block, schema, kBlock, r));
}

TEST_F(NrbfTest, ReadsOtherLayoutsOfTheSameGraph) {
    struct Case {
        const char* what;
        Bytes stream;
    };
    // The time array before its holder (a backward reference).
    Bytes arrayFirst;
    // The array now stands first but the header still names root 1, so the root has to be found by
    // its id and not by its position.
    arrayFirst.Header().Library().Append(BlockTimeArray()).Append(BlockRecord()).End();
    // The array inline where the member is.
    Bytes inlineArray;
    {
        Bytes rec = BlockRecord();
        const Bytes ref = Bytes().U8({0x09}).I32(3);
        const Bytes arr = BlockTimeArray();
        // Looks for the five bytes of the reference to object 3 and puts the whole array record in
        // their place. The array keeps its id. Erasing makes the old position invalid, so the
        // returned one is used for the insertion.
        auto at = std::search(rec.v.begin(), rec.v.end(), ref.v.begin(), ref.v.end());
        at = rec.v.erase(at, at + 5);
        rec.v.insert(at, arr.v.begin(), arr.v.end());
        inlineArray.Header().Library().Append(rec).End();
    }
    // "color" refers to the string of "iconPath" (the platform writes one record per string object).
    Bytes sharedString;
    {
        Bytes rec = BlockRecord();
        // The record ends with the null for "color" and the isUnlocked byte. The null becomes a
        // reference code and the id 5 goes in before the last byte, giving 09 05 00 00 00 01.
        rec.v.back() = 0x01;
        rec.v[rec.v.size() - 2] = 0x09;  // was ObjectNull
        rec.v.insert(rec.v.end() - 1, {5, 0, 0, 0});
        sharedString.Header().Library().Append(rec).Append(BlockTimeArray()).End();
    }
    // The list's elements inline in the array; the first names a library declared just before it.
    Bytes inlineElements;
    inlineElements.Header().Library();
    inlineElements.U8({0x07}).I32(1).U8({0}).I32(1).I32(2).U8({4}).Str(kSticker).I32(2);
    // A library record may stand between array items and fills no slot: the array still has its
    // two elements. The array type names library 2 and the records library 9, so this passes only
    // if classes are matched by name.
    inlineElements.U8({0x0C}).I32(9).Str("Other");
    inlineElements.U8({0x05})
        .I32(3)
        .Str(kSticker)
        .I32(4)
        .Str("id")
        .Str("name")
        .Str("fileName")
        .Str("isUnlocked");
    inlineElements.U8({0, 1, 1, 0}).U8({8}).U8({1}).I32(9);
    // The first sticker's fileName is null and its name is string 5. The second has a null name
    // and refers to string 5 as its fileName, so one string serves two different members.
    inlineElements.I32(1).U8({0x06}).I32(5).Str("Star").U8({0x0A}).U8({0});
    inlineElements.U8({0x01}).I32(4).I32(3).I32(2).U8({0x0A}).U8({0x09}).I32(5).U8({1}).End();

    for (const Case& c : {Case{"array first", arrayFirst}, Case{"inline array", inlineArray},
                          Case{"shared string", sharedString}}) {
        ClassRecord r("");
        ASSERT_TRUE(nrbf::DeserializeRecord(c.stream.v, schema, kBlock, r)) << c.what;
        EXPECT_EQ(r.GetInt32Array("time"), BlockTime()) << c.what;
        EXPECT_EQ(r.GetString("name"), "Blocks") << c.what;
    }
    ClassRecord shared("");
    // Read again because the loop keeps its record to itself. "color" must now be the empty string
    // it shares with iconPath, not the null of the base fixture.
    ASSERT_TRUE(nrbf::DeserializeRecord(sharedString.v, schema, kBlock, shared));
    EXPECT_FALSE(shared.IsNull("color"));
    EXPECT_EQ(shared.GetString("color"), "");

    std::vector<ClassRecord> list;
    ASSERT_TRUE(nrbf::DeserializeList(inlineElements.v, schema, kSticker, list));
    ASSERT_EQ(list.size(), 2u);
    EXPECT_TRUE(list[0].IsNull("fileName"));
    EXPECT_EQ(list[1].GetString("fileName"), "Star");
}

TEST_F(NrbfTest, ListsKeepNullRunsAndSkipNullsWhenReadAsRecords) {
    nrbf::Array list{nrbf::MemberType::Class(kSticker), {}};
    list.items.emplace_back(std::make_shared<const ClassRecord>(Sticker(1, "a", "a", false)));
    list.items.resize(1 + 1 + 2 + 300);  // runs of 1 (ObjectNull), 2 (Multiple256), 300 (Multiple)
    // The first insertion leaves one null before "b", the second two nulls before "c". The 306
    // items are then a, null, b, 2 nulls, c, 300 nulls. A run of 300 is too long for the one-byte
    // count of the Multiple256 form.
    list.items.insert(list.items.begin() + 2,
                      std::make_shared<const ClassRecord>(Sticker(2, "b", "b", true)));
    list.items.insert(list.items.begin() + 5,
                      std::make_shared<const ClassRecord>(Sticker(3, "c", "c", true)));
    const Buffer out = nrbf::Serialize(list, kLibrary);
    ASSERT_FALSE(out.empty());
    const std::uint8_t runOfTwo[] = {0x0D, 0x02};
    // Finds the two-null run in its short form, a type byte and a one-byte count.
    EXPECT_NE(std::search(out.begin(), out.end(), std::begin(runOfTwo), std::end(runOfTwo)), out.end());

    nrbf::Value root;
    std::string reason;
    ASSERT_TRUE(nrbf::Deserialize(out, schema, root, &reason)) << reason;
    const auto& arr = std::get<std::shared_ptr<const nrbf::Array>>(root);
    ASSERT_EQ(arr->items.size(), list.items.size());
    // Compares position by position, since an equal total would not show a run that had been put
    // in the wrong gap.
    for (std::size_t i = 0; i < list.items.size(); ++i)
        EXPECT_EQ(std::holds_alternative<std::monostate>(arr->items[i]),
                  std::holds_alternative<std::monostate>(list.items[i]))
            << i;
    EXPECT_EQ(nrbf::Serialize(*arr, kLibrary), out);

    std::vector<ClassRecord> records;
    ASSERT_TRUE(nrbf::DeserializeList(out, schema, kSticker, records));
    // The typed list has no way to hold a null, so 306 items shrink to three records. Callers that
    // need the original positions must use Deserialize, as above.
    ASSERT_EQ(records.size(), 3u);
    EXPECT_EQ(records[2].GetString("name"), "c");
    EXPECT_TRUE(log.Contains("is null; skipped"));
}

// A list holding one record twice: the reader builds list items straight into the records it hands
// out, so the second reference must come out as an equal record, not a moved-from one.
TEST_F(NrbfTest, ListsHoldingOneRecordTwiceGiveTwoEqualRecords) {
    nrbf::Array list{nrbf::MemberType::Class(kSticker), {}};
    const auto shared = std::make_shared<const ClassRecord>(Sticker(7, "seven", "s7", true));
    // Items 0 and 2 are the same pointer, not two equal records.
    list.items = {shared, std::make_shared<const ClassRecord>(Sticker(8, "eight", "s8", false)), shared};
    const Buffer out = nrbf::Serialize(list, kLibrary);
    ASSERT_FALSE(out.empty());

    std::vector<ClassRecord> records;
    ASSERT_TRUE(nrbf::DeserializeList(out, schema, kSticker, records));
    ASSERT_EQ(records.size(), 3u);
    for (std::size_t i : {0u, 2u}) {
        EXPECT_EQ(records[i].GetInt32("id"), 7) << i;
        EXPECT_EQ(records[i].GetString("name"), "seven") << i;
        EXPECT_EQ(records[i].GetString("fileName"), "s7") << i;
    }
    EXPECT_EQ(records[1].GetString("name"), "eight");

    // Taking the strings out of each record handed over leaves the next one whole.
    std::vector<std::string> names;
    // The callback gets a record it may change, and TakeString empties the name. If items 0 and 2
    // were handed over as one object, the third name would come out empty.
    ASSERT_TRUE(nrbf::DeserializeEach(out, schema, kSticker,
                                      [&](ClassRecord& r) { names.push_back(r.TakeString("name")); }));
    EXPECT_EQ(names, (std::vector<std::string>{"seven", "eight", "seven"}));
}

TEST_F(NrbfTest, WriterKeepsToTheNullsTheReaderAccepts) {
    nrbf::Array full{nrbf::MemberType::String(), {}};
    full.items.resize(nrbf::kMaxArrayNulls);
    const Buffer out = nrbf::Serialize(full, kLibrary);
    ASSERT_FALSE(out.empty());
    // 17 bytes of header, 9 for the string array, 5 for the run and 1 for the message end make 32.
    // The library name alone is longer than 40 bytes, so a library record would fail this too.
    EXPECT_LT(out.size(), 40u);  // one null run
    std::vector<std::string> back;
    ASSERT_TRUE(nrbf::DeserializeStrings(out, back));
    // Unlike the record list, a string list keeps an entry for each null.
    EXPECT_EQ(back.size(), nrbf::kMaxArrayNulls);

    // One null past the limit. The writer answers with an empty buffer rather than a stream its
    // own reader would refuse.
    full.items.emplace_back();
    EXPECT_TRUE(nrbf::Serialize(full, kLibrary).empty());
    EXPECT_TRUE(log.Contains("more than 65536 nulls"));
}

TEST_F(NrbfTest, RoundTripsEveryValueKindAndKeepsSharedObjectsShared) {
    auto shared = std::make_shared<const ClassRecord>(Sticker(9, "shared", "s", true));
    nrbf::Array objects{nrbf::MemberType::Object(), {}};
    // The alternative is named outright, because a bare number could convert to several of the
    // value's types. The shared record sits at index 3, which is looked up again below.
    objects.items = {nrbf::Value(std::in_place_type<std::int32_t>, 7), nrbf::Value(std::string("x")),
                     nrbf::Value{}, nrbf::Value(shared), nrbf::Value(std::in_place_type<double>, 0.5)};
    ClassRecord all("Tests.All");
    // The values need the width of their types: -70000 does not fit in 16 bits, nor -(2^40) in 32.
    // The fractions used here are exact in binary, so they can be compared with plain equality.
    all.Bool("b", true).Byte("u8", 200).Int16("i16", -3).Int32("i32", -70000).Int64("i64", -(1LL << 40));
    all.Single("f", 1.25f).Double("d", -2.5).String("s", "text").NullString("ns");
    // 4000000000 is above the signed 32-bit maximum of 2147483647, so going through Int32 anywhere
    // would spoil it.
    all.Add("u32", nrbf::MemberType::Of(nrbf::PrimitiveType::UInt32),
            nrbf::Value(std::in_place_type<std::uint32_t>, 4000000000u));
    // A TimeSpan travels as a 64-bit integer, the same value type as "i64", so only the declared
    // member type keeps the two apart.
    all.Add("ticks", nrbf::MemberType::Of(nrbf::PrimitiveType::TimeSpan),
            nrbf::Value(std::in_place_type<std::int64_t>, 5));
    all.Object("first", shared).Object("second", shared).Null("none", nrbf::MemberType::Class(kSticker));
    // The member is declared as Object, so the stream itself has to say that a Single is inside.
    all.Add("boxed", nrbf::MemberType::Object(), nrbf::Value(std::in_place_type<float>, 3.0f));
    const std::vector<std::string> words = {"a", "b"};
    all.Add("words", nrbf::MemberType::StringArray(),
            std::make_shared<const nrbf::Array>(nrbf::Array::OfStrings(words)));
    all.Add("objects", nrbf::MemberType::ObjectArray(), std::make_shared<const nrbf::Array>(objects));
    all.Add(
        "stickers", nrbf::MemberType::Class(std::string(kSticker) + "[]"),
        std::make_shared<const nrbf::Array>(nrbf::Array::OfRecords(kSticker, {Sticker(4, "d", "d", false)})));
    all.Enum("gender", kGender, 2);

    const Buffer out = nrbf::Serialize(all, kLibrary);
    ASSERT_FALSE(out.empty());
    nrbf::Schema s = SaveSchema();
    // The record serves as its own sample: its member list and types become what the reader
    // expects.
    s.Expect(all);
    ClassRecord back("");
    ASSERT_TRUE(nrbf::DeserializeRecord(out, s, "Tests.All", back));
    EXPECT_EQ(nrbf::Serialize(back, kLibrary), out);
    EXPECT_TRUE(back.GetBool("b"));
    EXPECT_EQ(back.GetByte("u8"), 200);
    EXPECT_EQ(back.GetInt16("i16"), -3);
    EXPECT_EQ(back.GetInt32("i32"), -70000);
    EXPECT_EQ(back.GetInt64("i64"), -(1LL << 40));
    EXPECT_EQ(back.GetSingle("f"), 1.25f);
    EXPECT_EQ(back.GetDouble("d"), -2.5);
    EXPECT_EQ(back.GetString("s"), "text");
    EXPECT_TRUE(back.IsNull("ns"));
    EXPECT_EQ(back.GetEnum("gender"), 2);
    // Compares the pointers, not the contents; two equal copies would fail here.
    EXPECT_EQ(back.GetObject("first"), back.GetObject("second"));  // one object, two holders
    EXPECT_EQ(back.GetObject("first")->GetString("name"), "shared");
    EXPECT_EQ(back.GetObject("none"), nullptr);
    ASSERT_NE(back.GetArray("objects"), nullptr);
    EXPECT_EQ(std::get<std::shared_ptr<const ClassRecord>>(back.GetArray("objects")->items[3]),
              back.GetObject("first"));
    EXPECT_EQ(back.GetArray("stickers")->items.size(), 1u);
}

TEST_F(NrbfTest, LaterRecordsOfAClassReuseTheFirstOnesMetadata) {
    ClassRecord holder("Tests.Pair");
    holder.Object("left", Profile(1, "A", 3, 0, 5, 0)).Object("right", Profile(2, "B", 6, 2, 5, 1));
    const Buffer out = nrbf::Serialize(holder, kLibrary);
    // The profile's class name stands in the holder's two member types and in one record, the enum's
    // member list once: the later records are ClassWithId.
    const std::string text(out.begin(), out.end());
    // Counts in the raw stream, including its zero bytes, which do not end a std::string built
    // from a range.
    auto count = [&](std::string_view needle) {
        int n = 0;
        for (auto at = text.find(needle); at != std::string::npos; at = text.find(needle, at + 1)) ++n;
        return n;
    };
    EXPECT_EQ(count(kProfile), 3);
    EXPECT_EQ(count("value__"), 1);
    EXPECT_EQ(count("rewardCounter"), 1);
    nrbf::Schema s = SaveSchema();
    s.Expect(holder);
    ClassRecord back("");
    ASSERT_TRUE(nrbf::DeserializeRecord(out, s, "Tests.Pair", back));
    EXPECT_EQ(back.GetObject("right")->GetString("name"), "B");
    // The genders differ, 2 and 0, so a later record that took over the first one's values along
    // with its member list would be caught.
    EXPECT_EQ(back.GetObject("right")->GetEnum("gender"), 2);
    EXPECT_EQ(back.GetObject("left")->GetEnum("gender"), 0);
}

TEST_F(NrbfTest, StringListsEncodeDeterministically) {
    const std::vector<std::string> urls = {"http://a/1.png", "", "http://b/2.png"};
    const Buffer one = nrbf::SerializeStrings(urls);
    EXPECT_EQ(one, nrbf::SerializeStrings(urls));
    // The same strings in another order must give other bytes, so the encoding can stand for the
    // list only together with its order.
    EXPECT_NE(one, nrbf::SerializeStrings(std::vector<std::string>{"http://b/2.png", "", "http://a/1.png"}));
    std::vector<std::string> back;
    ASSERT_TRUE(nrbf::DeserializeStrings(one, back));
    EXPECT_EQ(back, urls);
}

TEST_F(NrbfTest, WriterRefusesValuesThatDoNotFitTheirType) {
    struct Case {
        const char* what;
        ClassRecord record;
    };
    std::vector<Case> cases;
    cases.push_back(
        {"string in an Int32 member",
         ClassRecord("T").Add("n", nrbf::MemberType::Of(nrbf::PrimitiveType::Int32), std::string("5"))});
    // Primitive members have no null form in the stream, so an empty value cannot be written as
    // one.
    cases.push_back(
        {"null primitive", ClassRecord("T").Add("n", nrbf::MemberType::Of(nrbf::PrimitiveType::Int32), {})});
    // The member is declared as "Other" but holds a "T2"; the declared type is checked against the
    // record's own class name.
    cases.push_back(
        {"record of another class", ClassRecord("T").Add("o", nrbf::MemberType::Class("Other"),
                                                         std::make_shared<const ClassRecord>("T2"))});
    // The value fits in 16 bits, so the refusal is for the Char type and not for what the member
    // holds.
    cases.push_back(
        {"Char member", ClassRecord("T").Add("c", nrbf::MemberType::Of(nrbf::PrimitiveType::Char),
                                             nrbf::Value(std::in_place_type<std::uint16_t>, 65))});
    for (const Case& c : cases) {
        log.Clear();
        // Failure is an empty buffer, never part of a stream, so callers can test for emptiness
        // before they store anything.
        EXPECT_TRUE(nrbf::Serialize(c.record, kLibrary).empty()) << c.what;
        EXPECT_TRUE(log.Contains("NRBF: cannot write")) << c.what;
    }
}

TEST_F(NrbfTest, GettersOfMissingOrOtherTypedMembersLogAndAnswerDefaults) {
    const ClassRecord p = Profile(3, "Rufa", 4, 1, 5, 12);
    EXPECT_EQ(p.GetInt32("nope"), 0);
    EXPECT_TRUE(log.Contains("has no member nope"));
    // No conversion takes place: the Int32 age of 4 comes back as an empty string, not as "4".
    EXPECT_EQ(p.GetString("age"), "");
    EXPECT_FALSE(p.GetBool("name"));
    EXPECT_TRUE(log.Contains("member name of Norv.Tessel.Profile.ProfileClass is String, not Boolean"));
}

}  // namespace

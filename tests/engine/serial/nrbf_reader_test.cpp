// The strict reader's refusals: every bad stream answers false with a reason and a log line, leaves
// the out value alone, and never crashes (the suite runs under ASan and UBSan).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/debug/debug.h"
#include "engine/serial/serial.h"
#include "tests/engine/serial/nrbf_fixtures.h"

namespace {

namespace nrbf = engine::nrbf;
using namespace tessel::test::nrbf;
using nrbf::ClassRecord;

// A Block stream with one thing changed at a time.
struct BlockParts {
    const char* className = kBlock;
    // BlockWith writes seven member names whatever this says, so another value makes the count
    // disagree with the list behind it.
    std::int32_t memberCount = 7;
    const char* scoreName = "score";
    int scoreType = 8;  // Int32
    std::int32_t libraryRef = 2;
    std::int32_t timeRef = 3;
    // The array takes id 3 and iconPath takes 5, so 4 is free; setting 3 here makes the name
    // string and the time array claim one id.
    std::int32_t nameId = 4;
    // An int rather than a bool, so that the byte can hold 2 or 255, which no boolean in a stream
    // may.
    int unlocked = 1;
    // Changes the declared length alone; the 14 slots of BlockTime() are still written after it.
    std::int32_t timeLength = 14;
    int timeElement = 8;
    bool end = true;
};

// With default parts the bytes equal BlockStream(). Apart from string length prefixes, nothing
// else is adjusted to match a changed part, so a refusal can be traced to that one field.
Bytes BlockWith(const BlockParts& p) {
    Bytes b;
    b.Header().Library();
    b.U8({0x05}).I32(1).Str(p.className).I32(p.memberCount);
    b.Str("time").Str(p.scoreName).Str("id").Str("name").Str("iconPath").Str("color").Str("isUnlocked");
    b.U8({7, 0, 0, 1, 1, 1, 0}).U8({8, p.scoreType, 8, 1}).I32(p.libraryRef);
    b.U8({0x09}).I32(p.timeRef).I32(15).I32(2);
    b.U8({0x06}).I32(p.nameId).Str("Blocks").U8({0x06}).I32(5).Str("").U8({0x0A}).U8({p.unlocked});
    b.U8({0x0F}).I32(3).I32(p.timeLength).U8({p.timeElement});
    for (std::int32_t t : BlockTime()) b.I32(t);
    if (p.end) b.End();
    return b;
}

constexpr const char* kNode = "Tests.Node";
// The longest chain of nodes the depth bound lets through.
constexpr int kMaxNodes = nrbf::kMaxDepth + 1;

// "next" has the node's own class as its type, so the schema permits chains of any length and
// cycles too. Refusing those is left to the reader's depth and cycle checks.
nrbf::Schema NodeSchema() {
    nrbf::Schema s;
    s.Expect(nrbf::ClassShape{kNode,
                              false,
                              false,
                              {{"value", nrbf::MemberType::Of(nrbf::PrimitiveType::Int32)},
                               {"next", nrbf::MemberType::Class(kNode)}}});
    return s;
}

// The start of a Node record with its full member list; its two values follow.
Bytes& NodeHead(Bytes& b, std::int32_t id) {
    // Type codes 0 and 4 mark a primitive and a class; their details follow as Int32 (8) and the
    // class name with its library. The last two 2s are that library id and then the record's own,
    // so Library() must come earlier in the stream.
    return b.U8({0x05})
        .I32(id)
        .Str(kNode)
        .I32(2)
        .Str("value")
        .Str("next")
        .U8({0, 4})
        .U8({8})
        .Str(kNode)
        .I32(2)
        .I32(2);
}

// Node 1 refers forward to node 2, which refers back to node 1. Both ids exist and both types
// match, which leaves the cycle as the only ground for refusal.
Bytes NodeCycle() {
    Bytes b;
    b.Header().Library();
    NodeHead(b, 1).I32(1).U8({0x09}).I32(2);
    b.U8({0x01}).I32(2).I32(1).I32(2).U8({0x09}).I32(1);
    return b.End();
}

// `n` nodes each inline in the one before.
Bytes NodesInline(int n) {
    Bytes b;
    b.Header().Library();
    // The head stops after its value, so whatever record comes next becomes its "next" member.
    // Each pass of the loop does the same, and the closing ObjectNull ends the innermost node. For
    // n = 3 the ids are 1, 2, 3 and the values 0, 1, 2.
    NodeHead(b, 1).I32(0);
    for (int i = 1; i < n; ++i) b.U8({0x01}).I32(i + 1).I32(1).I32(i);
    b.U8({0x0A});
    return b.End();
}

// `n` top-level nodes, each referring to the next.
Bytes NodesByReference(int n) {
    Bytes b;
    // The root id is 10 to match the first node. Ids run from 10 to 10 + n - 1, and n must be at
    // least 2, because the head always refers to object 11.
    b.Header(10).Library();
    NodeHead(b, 10).I32(0).U8({0x09}).I32(11);
    for (int i = 1; i < n; ++i) {
        // A ClassWithId record: its own id, then 10 for the node whose member list it borrows,
        // then its value. Only the last node gets a null instead of a reference.
        b.U8({0x01}).I32(10 + i).I32(10).I32(i);
        if (i + 1 < n)
            b.U8({0x09}).I32(11 + i);
        else
            b.U8({0x0A});
    }
    return b.End();
}

// The prefix is given as raw bytes and not worked out from the text, so the two can disagree.
// Bytes::Str could not do this, since it writes the true size.
Bytes StringRoot(std::initializer_list<int> lengthPrefix, std::string_view text) {
    Bytes b;
    b.Header().U8({0x06}).I32(1).U8(lengthPrefix);
    b.v.insert(b.v.end(), text.begin(), text.end());
    return b.End();
}

class NrbfReaderTest : public ::testing::Test {
  protected:
    void SetUp() override { engine::Debug::SetStderr(false); }
    // A fresh fixture object is made for each test, so no log lines carry over from one test to
    // the next.
    engine::LogCapture log;
};

// The control for the table below: the unchanged Block stream and both node chains at the depth
// bound must be read, otherwise a refusal there would prove nothing about the change made.
TEST_F(NrbfReaderTest, AcceptsTheBaseStreamsOfTheRefusalTable) {
    ClassRecord r("");
    EXPECT_TRUE(nrbf::DeserializeRecord(BlockWith({}).v, SaveSchema(), kBlock, r));
    EXPECT_TRUE(nrbf::DeserializeRecord(NodesInline(kMaxNodes).v, NodeSchema(), kNode, r));
    EXPECT_TRUE(nrbf::DeserializeRecord(NodesByReference(kMaxNodes).v, NodeSchema(), kNode, r));
    // Values count up from the root, so 0 and then 1 show that the links were followed in order.
    EXPECT_EQ(r.GetInt32("value"), 0);
    EXPECT_EQ(r.GetObject("next")->GetInt32("value"), 1);
}

TEST_F(NrbfReaderTest, RefusesBadStreamsWithAReason) {
    struct Case {
        const char* what;
        Bytes stream;
        const char* reason;
        // These defaults serve the Block cases; addNode overrides both, because the node streams
        // need their own schema and root class.
        nrbf::Schema schema = SaveSchema();
        const char* root = kBlock;
    };
    Bytes unknownElement;
    unknownElement.Header()
        .Library()
        .U8({0x07})
        .I32(1)
        .U8({0})
        .I32(1)
        .I32(1)
        .U8({4})
        .Str("Evil.Payload")
        .I32(2);
    // The only item is null, so no record of the class ever appears and the refusal has to come
    // from the array's element type.
    unknownElement.U8({0x0A}).End();
    Bytes hugeObjectArray;
    // A million items are declared but a single null byte and the message end follow.
    hugeObjectArray.Header().U8({0x10}).I32(1).I32(1000000).U8({0x0A}).End();
    Bytes nullRunOverrun;
    // A run of 4 nulls in an array of 3.
    nullRunOverrun.Header().U8({0x11}).I32(1).I32(3).U8({0x0D, 4}).End();
    Bytes boxedString;
    boxedString.Header().U8({0x11}).I32(1).I32(1).U8({0x08, 8}).I32(5).End();
    Bytes unknownMetadata;
    // ClassWithId borrows the member list of object 7, but no record has that id.
    unknownMetadata.Header().Library().U8({0x01}).I32(1).I32(7).End();
    Bytes rank2;
    // Array kind 2 is rectangular: rank 2, lengths 1 and 1, then one Int32. The contents are
    // complete, so only the shape is refused.
    rank2.Header().Library().U8({0x07}).I32(1).U8({2}).I32(2).I32(1).I32(1).U8({0}).U8({8}).I32(0).End();
    Bytes decimalArray;
    // A decimal is stored as text; the two bytes are the length 1 and the digit 0.
    decimalArray.Header().U8({0x0F}).I32(1).I32(1).U8({5}).U8({0x01, 0x30}).End();
    Bytes methodCall;
    methodCall.Header().U8({0x15}).I32(0).End();
    Bytes untypedClass;
    untypedClass.Header().Library().U8({0x03}).I32(1).Str(kBlock).I32(0).I32(2).End();
    Bytes systemProfile;
    // A system class record names no library. Its member count of 0 would also be wrong, so the
    // expected reason shows that the kind of record is checked before the count.
    systemProfile.Header().U8({0x04}).I32(1).Str(kProfile).I32(0).End();
    Bytes version2;
    version2.U8({0x00}).I32(1).I32(-1).I32(2).I32(0).End();
    Bytes notAStream;
    notAStream.U8({0x05}).I32(1).End();
    Bytes rootMissing = BlockWith({});
    // Byte 0 is the record type, so byte 1 is the low byte of the root id. The Block keeps id 1
    // and nothing answers to 9.
    rootMissing.v[1] = 9;  // header root id 9
    Bytes wrongKindRef = BlockWith({});
    {
        BlockParts p;
        p.timeRef = 4;  // the "name" string
        wrongKindRef = BlockWith(p);
    }

    std::vector<Case> cases;
    auto add = [&](const char* what, Bytes b, const char* reason) {
        cases.push_back({what, std::move(b), reason});
    };
    auto addNode = [&](const char* what, Bytes b, const char* reason) {
        cases.push_back({what, std::move(b), reason, NodeSchema(), kNode});
    };
    add("unknown class", BlockWith({.className = "Evil.Payload"}), "class Evil.Payload is not expected");
    add("unknown array element class", unknownElement, "class Evil.Payload is not expected");
    add("oversized member count", BlockWith({.memberCount = 0x7FFFFFFF}),
        "has 2147483647 members, expected 7");
    add("renamed member", BlockWith({.scoreName = "score2"}), "has member score2 where score belongs");
    add("member of another type", BlockWith({.scoreType = 9}),
        "member score of Norv.Tessel.Profile.Block is Int64");
    add("oversized primitive array", BlockWith({.timeLength = 0x7FFFFFFF}),
        "items is longer than the stream");
    add("negative array length", BlockWith({.timeLength = -1}), "an array length is negative");
    add("unsupported primitive", BlockWith({.timeElement = 3}), "primitive type 3 is not supported");
    add("oversized object array", hugeObjectArray, "items is longer than the stream");
    add("dangling reference", BlockWith({.timeRef = 99}), "a reference to object 99, which is not there");
    add("reference to the wrong kind", wrongKindRef, "is a string where Int32[] belongs");
    add("missing root", rootMissing, "object 9, which is not there");
    // The name string takes id 3 first, then the array that follows claims it again.
    add("duplicate id", BlockWith({.nameId = 3}), "object id 3 is used twice");
    add("object id 0", BlockWith({.nameId = 0}), "object id 0");
    add("boolean 2", BlockWith({.unlocked = 2}), "a boolean holds 2");
    add("boolean 255", BlockWith({.unlocked = 255}), "a boolean holds 255");
    add("undeclared library", BlockWith({.libraryRef = 7}), "library 7 is not declared");
    add("no message end", BlockWith({.end = false}), "no message end");
    add("unknown metadata id", unknownMetadata, "ClassWithId refers to object 7");
    add("null run past the array", nullRunOverrun, "a null run overruns its array");
    add("boxed primitive where a string belongs", boxedString, "a boxed primitive where String belongs");
    add("multi-dimensional array", rank2, "only single-dimension");
    add("decimal array", decimalArray, "primitive type 5 is not supported");
    add("method call record", methodCall, "record type 21 is not expected here");
    add("class without member types", untypedClass, "record type 3 is not expected here");
    add("system class record for an app class", systemProfile, "must not be a system class");
    add("version 2.0", version2, "version 2.0 is not 1.0");
    add("not a stream", notAStream, "not a serialisation stream");
    // Four bytes of seven set bits and a final 7 give 0x7FFFFFFF, the largest length allowed,
    // against three bytes of text. With a final 8, as in the next case, the value is 2^31 and no
    // longer fits.
    add("string past the end", StringRoot({0xFF, 0xFF, 0xFF, 0xFF, 0x07}, "abc"), "longer than the stream");
    add("string length over 31 bits", StringRoot({0xFF, 0xFF, 0xFF, 0xFF, 0x08}, "abc"),
        "does not fit in 31 bits");
    // The schema does know the profile class, so this is refused for not being the root class
    // asked for.
    add("root of another class", ProfileStream(),
        "of Norv.Tessel.Profile.ProfileClass where Class Norv.Tessel.Profile.Block belongs");
    addNode("reference cycle", NodeCycle(), "refers back to itself");
    // The root counts as depth 0, so 33 nodes pass and the 34th is one level too deep.
    addNode("inline nesting too deep", NodesInline(kMaxNodes + 1), "objects nest deeper than 32");
    addNode("references nesting too deep", NodesByReference(kMaxNodes + 1), "objects nest deeper than 32");

    for (const Case& c : cases) {
        // Without this a line logged for an earlier case would satisfy the "NRBF: " check below.
        log.Clear();
        ClassRecord out("untouched");
        std::string reason;
        EXPECT_FALSE(nrbf::DeserializeRecord(c.stream.v, c.schema, c.root, out, &reason)) << c.what;
        EXPECT_NE(reason.find(c.reason), std::string::npos) << c.what << ": " << reason;
        EXPECT_TRUE(log.Contains("NRBF: ")) << c.what;
        EXPECT_EQ(out.className(), "untouched") << c.what;
    }
}

TEST_F(NrbfReaderTest, RefusesReferencesThatWouldMultiplyAString) {
    // One 64 KB string and 2000 references to it: building would copy it 2000 times.
    Bytes manyRefs;
    // The prefix 80 80 04 is 4 << 14, or 65536. The array's 2001 items are the string itself and
    // 2000 references of five bytes each.
    manyRefs.Header().U8({0x11}).I32(1).I32(2001).U8({0x06}).I32(2).U8({0x80, 0x80, 0x04});
    manyRefs.v.insert(manyRefs.v.end(), 65536, 'x');
    for (int i = 0; i < 2000; ++i) manyRefs.U8({0x09}).I32(2);
    manyRefs.End();
    std::vector<std::string> out;
    std::string reason;
    EXPECT_FALSE(nrbf::DeserializeStrings(manyRefs.v, out, &reason));
    EXPECT_NE(reason.find("referenced more often than a stream may"), std::string::npos) << reason;
    // A few references to one string are what the platform writes for shared strings.
    manyRefs.v.resize(manyRefs.v.size() - 1 - 5 * 1990);
    // The length starts at byte 22: 17 bytes of header, the record type and a four-byte id. 2001
    // is D1 07 in its low bytes, so both must be rewritten. The resize above dropped the message
    // end and 1990 references, leaving 10.
    manyRefs.v[22] = 11;  // the array's length: the string and 10 references
    manyRefs.v[23] = 0;
    manyRefs.End();
    ASSERT_TRUE(nrbf::DeserializeStrings(manyRefs.v, out));
    EXPECT_EQ(out.size(), 11u);
    EXPECT_EQ(out[10].size(), 65536u);
}

TEST_F(NrbfReaderTest, RefusesEveryTruncationOfTheFixtures) {
    struct Case {
        const char* what;
        Bytes stream;
    };
    for (const Case& c : {Case{"profile", ProfileStream()}, Case{"block", BlockStream()},
                          Case{"sticker list", StickerListStream()}}) {
        // Starts at the empty stream and stops one byte short of the whole, where only the message
        // end is lacking. Cuts between two records must fail as surely as cuts inside one.
        for (std::size_t n = 0; n < c.stream.v.size(); ++n) {
            const std::span<const std::uint8_t> cut(c.stream.v.data(), n);
            nrbf::Value root;
            EXPECT_FALSE(nrbf::Deserialize(cut, SaveSchema(), root)) << c.what << " cut at " << n;
        }
    }
}

TEST_F(NrbfReaderTest, RootFormsRefuseEachOther) {
    const std::vector<std::uint8_t> text = nrbf::SerializeString("abc");
    const std::uint8_t raw[] = {1, 2, 3};
    const std::vector<std::uint8_t> bytes = nrbf::SerializeBytes(raw);
    // Non-empty starting values, so that a reader which cleared its output before failing would be
    // noticed.
    std::string s = "kept";
    std::vector<std::uint8_t> b = {9};
    std::vector<std::string> list;
    EXPECT_FALSE(nrbf::DeserializeString(bytes, s));
    EXPECT_EQ(s, "kept");
    EXPECT_FALSE(nrbf::DeserializeBytes(text, b));
    EXPECT_EQ(b, std::vector<std::uint8_t>{9});
    EXPECT_FALSE(nrbf::DeserializeStrings(text, list));
    // A record file holds classes the string reader was not told of.
    EXPECT_FALSE(nrbf::DeserializeString(BlockStream().v, s));
    EXPECT_TRUE(log.Contains("class Norv.Tessel.Profile.Block is not expected"));
    std::vector<ClassRecord> records;
    EXPECT_FALSE(nrbf::DeserializeList(BlockStream().v, SaveSchema(), kSticker, records));
    // An array type's name asks for an array: a record reader refuses it rather than misread it.
    ClassRecord r("untouched");
    EXPECT_FALSE(
        nrbf::DeserializeRecord(StickerListStream().v, SaveSchema(), std::string(kSticker) + "[]", r));
    EXPECT_EQ(r.className(), "untouched");
}

}  // namespace

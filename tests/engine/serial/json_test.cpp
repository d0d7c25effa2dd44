// JSON helpers: list documents and field readers.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/debug/debug.h"
#include "engine/serial/serial.h"

namespace {

using engine::Json;
using engine::JsonListError;
using nlohmann::json;

// Except for the flag, the defaults are values the test data does not use, so a field that was
// never read can be recognised.
struct Entry {
    std::int32_t id = -1;
    std::string name = "default";
    bool isUnlocked = false;
};

// The results of the reads are ignored on purpose: a missing or ill-typed field keeps the default
// from Entry and the rest are still read.
void ReadEntry(const json& j, Entry& e) {
    Json::Read(j, "id", e.id);
    Json::Read(j, "name", e.name);
    Json::Read(j, "isUnlocked", e.isUnlocked);
}

// The keys must match those in ReadEntry, or the round trip below loses fields.
json WriteEntry(const Entry& e) {
    return {{"id", e.id}, {"name", e.name}, {"isUnlocked", e.isUnlocked}};
}

class JsonTest : public ::testing::Test {
  protected:
    // Keeps the expected complaints off the test output; the capture below still receives them for
    // the checks.
    void SetUp() override { engine::Debug::SetStderr(false); }
    engine::LogCapture log;
};

TEST_F(JsonTest, ListDocumentsTellMalformedFromNotAListFromEmpty) {
    struct Case {
        const char* text;
        JsonListError error;
        std::size_t entries;
    };
    // Malformed means the text is not JSON at all, which includes the empty text. "null" parses,
    // so it is NotAList, as are a bare array, a missing "data" key and a "data" that is an object.
    // In the second row the 7 is skipped, leaving 2 entries of 3.
    for (const Case& c :
         {Case{R"({"data": []})", JsonListError::None, 0},
          Case{R"({"data": [{"id": 1}, 7, {"id": 2}], "other": 1})", JsonListError::None, 2},
          Case{R"({"data": [{"id": 1})", JsonListError::Malformed, 0}, Case{"", JsonListError::Malformed, 0},
          Case{R"([{"id": 1}])", JsonListError::NotAList, 0},
          Case{R"({"items": []})", JsonListError::NotAList, 0},
          Case{R"({"data": {"id": 1}})", JsonListError::NotAList, 0},
          Case{"null", JsonListError::NotAList, 0}}) {
        // Starts with one entry, so the size shows both rules: the second row gives 1 + 2 = 3, and
        // an error leaves it at 1.
        std::vector<Entry> out = {Entry{}};  // appended to, or kept on an error
        std::string error;
        EXPECT_EQ(Json::ReadDataList(c.text, out, ReadEntry, &error), c.error) << c.text;
        EXPECT_EQ(out.size(), 1 + c.entries) << c.text;
        EXPECT_EQ(error.empty(), c.error == JsonListError::None) << c.text;
    }
    // The index counts from 0 and includes skipped entries, so the 7 between the two objects is
    // entry 1.
    EXPECT_TRUE(log.Contains("list entry 1 is not an object; skipped"));
}

TEST_F(JsonTest, ListsRoundTrip) {
    const std::vector<Entry> items = {{1, "Star", false}, {2, "Moon \xC3\xA9", true}};
    const std::string text = Json::WriteDataList(std::span<const Entry>(items), WriteEntry);
    // Nine characters cover the opening up to the bracket, which also shows that the output has no
    // spaces.
    EXPECT_EQ(text.substr(0, 9), R"({"data":[)");
    std::vector<Entry> back;
    ASSERT_EQ(Json::ReadDataList(text, back, ReadEntry), JsonListError::None);
    ASSERT_EQ(back.size(), 2u);
    EXPECT_EQ(back[1].id, 2);
    EXPECT_EQ(back[1].name, "Moon \xC3\xA9");
    EXPECT_TRUE(back[1].isUnlocked);
    // Bad UTF-8 in a name never stops a save.
    const std::vector<Entry> bad = {{3, "\xFF", false}};
    // By default nlohmann's dump throws on invalid UTF-8, so the writer has to handle such a name
    // itself for any text to come out.
    EXPECT_FALSE(Json::WriteDataList(std::span<const Entry>(bad), WriteEntry).empty());
}

TEST_F(JsonTest, FieldsKeepDefaultsWhenMissingOrIllTyped) {
    const json j =
        json::parse(R"({"i": 5, "big": 3000000000, "neg": -2, "f": 1.5, "fi": 2, "b": true, "huge": 1e300,
        "s": "text", "n": null, "v": {"x": 1, "y": 2.5}, "vx": {"x": 4}, "vbad": {"x": "1"},
        "fl": [1, 2.5], "flbad": [1, "2"], "il": [1, -2], "ilbad": [1, 2.5], "sl": ["a", "b"]})");
    // The default is whatever the variable holds before the call. Here 9 is replaced by 5, and the
    // five failed reads that follow must all leave the 5.
    std::int32_t i = 9;
    EXPECT_TRUE(Json::Read(j, "i", i));
    EXPECT_EQ(i, 5);
    EXPECT_FALSE(Json::Read(j, "missing", i));
    // 3000000000 is above the 32-bit limit of 2147483647. The same key fits the 64-bit read below.
    EXPECT_FALSE(Json::Read(j, "big", i));  // out of range
    EXPECT_FALSE(Json::Read(j, "f", i));    // not an integer
    EXPECT_FALSE(Json::Read(j, "s", i));
    EXPECT_FALSE(Json::Read(j, "n", i));
    EXPECT_EQ(i, 5);
    std::int64_t l = 0;
    EXPECT_TRUE(Json::Read(j, "big", l));
    EXPECT_EQ(l, 3000000000LL);
    float f = 0;
    EXPECT_TRUE(Json::Read(j, "fi", f));
    // An integer is accepted as a float, though the reverse was refused above even for a readable
    // number.
    EXPECT_EQ(f, 2.0f);
    EXPECT_TRUE(Json::Read(j, "f", f));
    EXPECT_EQ(f, 1.5f);
    EXPECT_FALSE(Json::Read(j, "b", f));
    EXPECT_FALSE(Json::Read(j, "huge", f));  // past what a float holds
    EXPECT_EQ(f, 1.5f);
    double d = 0;
    EXPECT_TRUE(Json::Read(j, "huge", d));
    EXPECT_EQ(d, 1e300);
    bool b = false;
    EXPECT_FALSE(Json::Read(j, "i", b));  // numbers are not booleans
    EXPECT_TRUE(Json::Read(j, "b", b));
    EXPECT_TRUE(b);
    std::string s = "default";
    EXPECT_FALSE(Json::Read(j, "i", s));
    EXPECT_EQ(s, "default");
    EXPECT_TRUE(Json::Read(j, "s", s));
    EXPECT_EQ(s, "text");

    // Traced through the reads: (7, 8) becomes (1, 2.5), then "vx" changes x alone to give (4,
    // 2.5), and the string x in "vbad" changes nothing.
    engine::Vector2 v{7, 8};
    EXPECT_TRUE(Json::Read(j, "v", v));
    EXPECT_EQ(v.x, 1.0f);
    EXPECT_EQ(v.y, 2.5f);
    EXPECT_TRUE(Json::Read(j, "vx", v));  // a missing coordinate keeps its value
    EXPECT_EQ(v.x, 4.0f);
    EXPECT_EQ(v.y, 2.5f);
    EXPECT_FALSE(Json::Read(j, "vbad", v));
    EXPECT_FALSE(Json::Read(j, "i", v));
    EXPECT_EQ(v.x, 4.0f);
    EXPECT_EQ(Json::FromVector2({1.5f, -2}), json::parse(R"({"x": 1.5, "y": -2})"));

    // A list read replaces the old content, so the 9 is gone. ReadDataList differs here, as it
    // appends.
    std::vector<float> fl = {9};
    EXPECT_TRUE(Json::Read(j, "fl", fl));
    EXPECT_EQ(fl, (std::vector<float>{1, 2.5f}));
    // One bad element rejects the whole list, and the good 1 before it is not kept either.
    EXPECT_FALSE(Json::Read(j, "flbad", fl));
    EXPECT_EQ(fl, (std::vector<float>{1, 2.5f}));
    std::vector<std::int32_t> il;
    EXPECT_TRUE(Json::Read(j, "il", il));
    EXPECT_EQ(il, (std::vector<std::int32_t>{1, -2}));
    EXPECT_FALSE(Json::Read(j, "ilbad", il));
    std::vector<std::string> sl;
    EXPECT_TRUE(Json::Read(j, "sl", sl));
    EXPECT_EQ(sl, (std::vector<std::string>{"a", "b"}));
    EXPECT_FALSE(Json::Read(j, "il", sl));

    // The message names the kind found and the kind wanted, so an integer out of range is reported
    // the same way as a wrong type.
    EXPECT_TRUE(
        log.Contains("Json: \"big\" holds an integer, expected a 32-bit integer; the default is kept"));
    EXPECT_TRUE(log.Contains("Json: \"flbad\" holds an array, expected a list of numbers"));
    // Reading from something that is not an object is a missing key, not a fault.
    log.Clear();
    EXPECT_FALSE(Json::Read(json::array(), "i", i));
    EXPECT_TRUE(log.Lines().empty());
}

TEST_F(JsonTest, EnumsReadAsTheirIntegerValue) {
    enum class Gender : std::int32_t { Male = 0, Female = 1, Other = 2 };
    // The one-byte underlying type is what makes 300 too large below.
    enum class Small : std::uint8_t { A = 0 };
    const json j = json::parse(R"({"g": 2, "bad": "Female", "big": 300})");
    Gender g = Gender::Male;
    EXPECT_TRUE(Json::Read(j, "g", g));
    EXPECT_EQ(g, Gender::Other);
    EXPECT_FALSE(Json::Read(j, "bad", g));
    EXPECT_EQ(g, Gender::Other);
    Small s = Small::A;
    // The limit is 255. A plain cast would wrap 300 to 44 and store a value with no name, so the
    // range is checked before the variable is touched.
    EXPECT_FALSE(Json::Read(j, "big", s));
    EXPECT_EQ(s, Small::A);
}

}  // namespace

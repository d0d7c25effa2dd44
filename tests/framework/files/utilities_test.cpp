/*
 * Pins the byte form of serialised values, the digests made from them and the checked files built
 * on both. SaveJson writes a file and stores its check value in PlayerPrefs under the key plus
 * "MD5"; LoadJsonData compares the two before it decodes anything. The CheckedFiles tests save,
 * change one side and load again. A test that plants its own bytes has to store the matching check
 * value too, or the load would stop before reaching the decoder.
 */
#include "framework/files/utilities.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/crypto/crypto.h"
#include "engine/serial/serial.h"
#include "engine/storage/storage.h"
#include "tests/support/engine_fixture.h"

namespace {

using tessel::test::EngineTest;
using tessel::test::ReadFileText;
using tessel::test::WriteFileText;
using Form = Utilities::ESaveTypes;

std::vector<std::uint8_t> Bytes(std::string_view s) {
    return {s.begin(), s.end()};
}

// Reads two digits for each byte, so "7f" becomes 127. The bound i + 1 < size leaves out a last
// digit without a partner.
std::vector<std::uint8_t> FromHex(std::string_view hex) {
    std::vector<std::uint8_t> out;
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
        out.push_back(static_cast<std::uint8_t>(std::stoi(std::string(hex.substr(i, 2)), nullptr, 16)));
    return out;
}

// Fixed results guard against changes that a round trip would not notice. If the encoding or
// digest changed, files and identifiers stored earlier would no longer match.
TEST(Utilities, KnownAnswers) {
    // The tail of the expected bytes shows the text: length 03, then 61 62 63 for "abc" and the
    // closing 0b.
    EXPECT_EQ(engine::Crypto::ToHex(*Utilities::ObjectToByteArray(Utilities::Object("abc"))),
              "0001000000ffffffff01000000000000000601000000036162630b");
    EXPECT_EQ(Utilities::GenerateUniqueId("abc"), "95118687074636");
    EXPECT_EQ(Utilities::GetMD5CheckSum("abc"), "8C77C7DE1479E7BDBE34CACF00C2C2E2");
    // Over 127 bytes the length takes two 7-bit groups (200 = 0xC8 0x01).
    const std::string longText(200, 'x');
    const auto longBytes = *Utilities::ObjectToByteArray(Utilities::Object(longText));
    // The text starts after 22 bytes of header and record start plus 2 bytes of length, so 25
    // bytes take in the first x (0x78). The length splits as 200 = 72 + 128: 0x48 with the
    // continuation bit is 0xC8, then 0x01.
    EXPECT_EQ(engine::Crypto::ToHex(std::span(longBytes).first(25)),
              "0001000000ffffffff01000000000000000601000000c80178");
    EXPECT_EQ(Utilities::GenerateUniqueId(longText), "246041220689651");
    // The check value of a file is the digest of its MD5 as a byte-array root.
    EXPECT_EQ(Utilities::CheckValue(Bytes(R"({"a":1})")), "211913037138356");
}

TEST(Utilities, DigestIdentifiersAreShortDecimals) {
    // The empty text and the non-ASCII text have to give an identifier as well.
    for (const char* text : {"", "a", "https://example.com/a.png", "\xc3\xa9t\xc3\xa9"}) {
        const std::string id = Utilities::GenerateUniqueId(text);
        EXPECT_EQ(id, Utilities::GenerateUniqueId(text));
        EXPECT_GE(id.size(), 1u);
        EXPECT_LE(id.size(), 15u);
        EXPECT_EQ(id.find_first_not_of("0123456789"), std::string::npos) << id;
        // No padding with zeros: a leading 0 is allowed when it is the whole identifier.
        EXPECT_TRUE(id == "0" || id.front() != '0') << id;
    }
    // The kind of root counts: the same text as a list of one is another value.
    EXPECT_NE(Utilities::GenerateUniqueId("a"), Utilities::GenerateUniqueId(std::vector<std::string>{"a"}));
}

TEST(Utilities, ObjectsRoundTripThroughBytes) {
    // The empty string inside a list and the list without entries must come back as they were, not
    // dropped or turned into none.
    const std::vector<Utilities::Object> values{
        std::string("tex\xc3\xa9"), std::vector<std::uint8_t>{0, 255, 7},
        std::vector<std::string>{"a", "", "b"}, std::vector<std::string>{}};
    for (const auto& v : values) {
        const auto bytes = Utilities::ObjectToByteArray(v);
        ASSERT_TRUE(bytes);
        EXPECT_EQ(Utilities::ByteArrayToObject(*bytes), v);
    }
    EXPECT_FALSE(Utilities::ObjectToByteArray(std::nullopt));
}

TEST(Utilities, ByteArrayToObjectRefusesOtherRoots) {
    engine::LogCapture log;
    // An array of integers is a well-formed stream, so it is refused for its kind of root and not
    // for broken bytes. All three refusals write a log line.
    const std::vector<std::int32_t> ints{1, 2};
    EXPECT_FALSE(
        Utilities::ByteArrayToObject(engine::nrbf::Serialize(engine::nrbf::Array::OfInt32(ints), "L")));
    EXPECT_FALSE(Utilities::ByteArrayToObject(Bytes("not a stream")));
    EXPECT_FALSE(Utilities::ByteArrayToObject({}));
    EXPECT_EQ(log.Count("Error::Utilities::ByteArrayToObject::"), 3);
}

TEST(Utilities, ToInt) {
    struct Case {
        std::optional<std::string_view> text;
        int want;
    };
    // The text has to be a number as a whole, apart from surrounding spaces and one sign: " -7 "
    // gives -7, but "1a" gives 0 and not 1. The largest int is accepted, and one more gives 0
    // instead of wrapping. A caller cannot tell a real 0 from a refusal.
    const Case cases[] = {{"12", 12},
                          {"1a", 0},
                          {"", 0},
                          {std::nullopt, 0},
                          {" -7 ", -7},
                          {"+3", 3},
                          {"+-3", 0},
                          {"1.5", 0},
                          {"-", 0},
                          {"+", 0},
                          {"2147483647", 2147483647},
                          {"2147483648", 0},
                          {"0x10", 0}};
    for (const Case& c : cases) EXPECT_EQ(Utilities::ToInt(c.text), c.want) << (c.text ? *c.text : "none");
}

class CheckedFiles : public EngineTest {
  protected:
    // Mirrors where SaveJson puts a file when it is given no folder and no extension.
    std::string PathOf(const std::string& key) { return Utilities::SavePath() + "/" + key + ".pobbin"; }
};

TEST_F(CheckedFiles, SavesUnderTheSaveFolderWithTheCheckValue) {
    const auto answer = Utilities::SaveJson(R"({"a":1})", "cfg", Form::Readable);
    ASSERT_TRUE(answer);
    EXPECT_EQ(*answer, R"({"a":1})");
    EXPECT_EQ(Utilities::SavePath(), dataPath() + "/Save");
    EXPECT_EQ(ReadFileText(PathOf("cfg")), R"({"a":1})");
    // The same number as CheckValue gives for these bytes in KnownAnswers, so the stored value is
    // the digest of the file's content.
    EXPECT_EQ(engine::PlayerPrefs::GetString("cfgMD5"), "211913037138356");

    // The Base64 of the inner record, wrapped in a string record; the check covers the whole file.
    const auto hidden = Utilities::SaveJson(R"({"a":1})", "hid", Form::Unreadable);
    ASSERT_TRUE(hidden);
    EXPECT_EQ(*hidden, "AAEAAAD/////AQAAAAAAAAAGAQAAAAd7ImEiOjF9Cw==");
    EXPECT_EQ(engine::PlayerPrefs::GetString("hidMD5"), "46188734930307");
    // The wrapped text starts at byte 23: 22 bytes come before the length, and 44 is below 128, so
    // the length takes one byte.
    EXPECT_EQ(ReadFileText(PathOf("hid")).substr(23, 44), *hidden);
}

TEST_F(CheckedFiles, LocationAndExtensionReplaceTheDefaults) {
    const std::string folder = dataPath() + "/elsewhere/deep";
    ASSERT_TRUE(Utilities::SaveJson("x", "k", Form::Readable, folder, ".json"));
    EXPECT_EQ(ReadFileText(folder + "/k.json"), "x");
    EXPECT_EQ(Utilities::LoadJsonData("k", Form::Readable, folder, ".json"), "x");
    EXPECT_FALSE(Utilities::LoadJsonData("k", Form::Readable));
    // An unknown form gives an empty text, not none, so a caller that merely tests for a value
    // would take it for a success. Loading with such a form gives none.
    EXPECT_EQ(Utilities::SaveJson("x", "k", static_cast<Form>(7)), "");
    EXPECT_FALSE(Utilities::LoadJsonData("k", static_cast<Form>(7), folder, ".json"));
}

TEST_F(CheckedFiles, BothFormsRefuseWhatWasChangedOutside) {
    enum class Tamper { None, Edit, DeleteCheck, DeleteFolder, OtherForm };
    struct Case {
        const char* name;
        Tamper tamper;
        bool loads;
        bool logged;  // only a checked file that does not decode is worth a line
    };
    const Case cases[] = {{"intact", Tamper::None, true, false},
                          {"edited", Tamper::Edit, false, false},
                          {"check value deleted", Tamper::DeleteCheck, false, false},
                          {"folder missing", Tamper::DeleteFolder, false, false},
                          {"read as the other form", Tamper::OtherForm, false, true}};
    const std::string text = "{\"name\":\"\xc3\xa9t\xc3\xa9\",\"n\":[1,2,3]}";
    for (Form form : {Form::Readable, Form::Unreadable}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (form == Form::Readable ? " readable" : " unreadable"));
            // Saving anew for each case restores the file, the folder and the check value that the
            // previous case may have changed or deleted.
            ASSERT_TRUE(Utilities::SaveJson(text, "doc", form));
            Form readAs = form;
            switch (c.tamper) {
                case Tamper::None:
                    break;
                case Tamper::Edit:
                    // One added space is enough, because the check covers each byte of the file.
                    WriteFileText(PathOf("doc"), ReadFileText(PathOf("doc")) + " ");
                    break;
                case Tamper::DeleteCheck:
                    engine::PlayerPrefs::DeleteKey("docMD5");
                    break;
                case Tamper::DeleteFolder:
                    std::filesystem::remove_all(Utilities::SavePath());
                    break;
                case Tamper::OtherForm:
                    // The file is untouched, so its check value still matches. The load gets as
                    // far as decoding and fails there, which is why this case alone expects a log
                    // line.
                    readAs = form == Form::Readable ? Form::Unreadable : Form::Readable;
                    break;
            }
            // Cleared after the tampering, so a line found below was written by the load.
            log.Clear();
            const auto loaded = Utilities::LoadJsonData("doc", readAs);
            EXPECT_EQ(loaded.has_value(), c.loads);
            if (c.loads) {
                EXPECT_EQ(*loaded, text);
            }
            EXPECT_EQ(log.Contains("Error::Utilities::LoadJsonData::"), c.logged);
        }
    }
}

// An Unreadable save writes over the start of the file without cutting it, so the size stays that
// of the longer save. The new record is followed by whatever the old one had at that position.
TEST_F(CheckedFiles, AShorterUnreadableSaveKeepsTheOldTail) {
    ASSERT_TRUE(Utilities::SaveJson(std::string(300, 'L'), "doc", Form::Unreadable));
    const std::string longer = ReadFileText(PathOf("doc"));
    ASSERT_TRUE(Utilities::SaveJson("short", "doc", Form::Unreadable));
    const std::string now = ReadFileText(PathOf("doc"));
    const auto record =
        engine::nrbf::SerializeString(engine::Crypto::Base64Encode(engine::nrbf::SerializeString("short")));
    ASSERT_EQ(now.size(), longer.size());
    EXPECT_EQ(now.substr(0, record.size()), std::string(record.begin(), record.end()));
    EXPECT_EQ(now.substr(record.size()), longer.substr(record.size()));
    // The check value covers the whole file, old tail included. A digest of the new record alone
    // would not match at the next load.
    EXPECT_EQ(engine::PlayerPrefs::GetString("docMD5"), Utilities::CheckValue(Bytes(now)));
    // The record carries its own length and end, so decoding stops there and the tail does no
    // harm.
    EXPECT_EQ(Utilities::LoadJsonData("doc", Form::Unreadable), "short");
    // A Readable save replaces the file whole.
    ASSERT_TRUE(Utilities::SaveJson("r", "doc", Form::Readable));
    EXPECT_EQ(ReadFileText(PathOf("doc")), "r");
}

TEST_F(CheckedFiles, MalformedUnreadableFilesAnswerNone) {
    const auto inner = engine::nrbf::SerializeString("{}");
    const auto good = engine::nrbf::SerializeString(engine::Crypto::Base64Encode(inner));
    // Builds a record whose stated length need not fit its content: "7f" claims 127 bytes where
    // three and the end byte follow.
    auto withLength = [&](std::string_view lengthHex) {
        // Header, string record id 1, then the given length and three bytes.
        return FromHex("0001000000ffffffff01000000000000000601000000" + std::string(lengthHex) + "4141410b");
    };
    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;
    };
    // Each entry breaks a different layer: the outer record, its length, the Base64 or the inner
    // record. The good file has 60 bytes, so cutting it at 30 leaves 7 of its 36 Base64 characters
    // after the 23 bytes in front.
    const std::vector<Case> cases{
        {"truncated", std::vector<std::uint8_t>(good.begin(), good.begin() + 30)},
        {"a length past the end", withLength("7f")},
        {"an over-long length", withLength("ffffffffff0f")},
        {"bad Base64", engine::nrbf::SerializeString("not*base64")},
        {"Base64 of no record", engine::nrbf::SerializeString(engine::Crypto::Base64Encode("plain"))},
        {"a wrong record", engine::nrbf::SerializeBytes(inner)},
        {"empty", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(engine::Directory::CreateDirectory(Utilities::SavePath()));
        ASSERT_TRUE(engine::File::WriteAllBytes(PathOf("bad"), c.bytes));
        // Storing the matching check value lets the bytes pass the comparison, so the refusal has
        // to come from the decoder. The log line expected below confirms it.
        engine::PlayerPrefs::SetString("badMD5", Utilities::CheckValue(c.bytes));
        log.Clear();
        EXPECT_FALSE(Utilities::LoadJsonData("bad", Form::Unreadable));
        EXPECT_TRUE(log.Contains("Error::Utilities::LoadJsonData::"));
    }
}

TEST_F(CheckedFiles, ReadableFilesMustBeUtf8) {
    struct Case {
        std::string bytes;
        bool loads;
    };
    // The refused rows are a lead byte without its continuation, an encoded surrogate, a value
    // above U+10FFFF and a sequence cut short. The sixteen ASCII bytes in front put the fault well
    // after the start of the text.
    const Case cases[] = {{"0123456789abcdef\xc3\xa9", true},
                          {"0123456789abcdef\xc3(", false},
                          {"01234567\xed\xa0\x80 surrogate", false},
                          {"\xf4\x90\x80\x80", false},
                          {"\xe2\x82", false},
                          {"\xf0\x9f\x98\x80", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bytes);
        ASSERT_TRUE(engine::Directory::CreateDirectory(Utilities::SavePath()));
        WriteFileText(PathOf("t"), c.bytes);
        // With a matching check value, the encoding is the one thing left that can make the load
        // fail.
        engine::PlayerPrefs::SetString("tMD5", Utilities::CheckValue(Bytes(c.bytes)));
        EXPECT_EQ(Utilities::LoadJsonData("t", Form::Readable).has_value(), c.loads);
    }
}

// The check value may change only after the write has succeeded. If it were stored first, the old
// file would no longer match it and would be lost to the caller.
TEST_F(CheckedFiles, AFailedWriteKeepsTheOldFileAndCheckValue) {
    ASSERT_TRUE(Utilities::SaveJson("old", "doc", Form::Readable));
    const std::string check = engine::PlayerPrefs::GetString("docMD5");
    auto faulty = std::make_shared<engine::FaultyFileSystem>();
    faulty->InjectAt(engine::FaultyFileSystem::Op::Write, 1, engine::FaultyFileSystem::Fault::Fail, ENOSPC);
    engine::FileSystem::SetCurrent(faulty);
    EXPECT_FALSE(Utilities::SaveJson("new", "doc", Form::Readable));
    // Puts the default file system back before the old file is read again.
    engine::FileSystem::SetCurrent(nullptr);
    EXPECT_EQ(engine::PlayerPrefs::GetString("docMD5"), check);
    EXPECT_EQ(Utilities::LoadJsonData("doc", Form::Readable), "old");
}

}  // namespace

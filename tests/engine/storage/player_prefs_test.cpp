// The preference store: types, missing keys, replacement, the file across runs, and bad files.
#include <gtest/gtest.h>

#include <bit>
#include <climits>
#include <cmath>
#include <filesystem>
#include <limits>
#include <nlohmann/json.hpp>

#include "engine/core/run.h"
#include "engine/debug/debug.h"
#include "engine/storage/storage.h"
#include "tests/support/files.h"

namespace engine {
namespace {

namespace fs = std::filesystem;
using tessel::test::ReadFileText;
using tessel::test::TempDir;
using tessel::test::WriteFileText;

// The store lives in memory: setters change only that, Save writes it to prefs.json in the
// persistent data folder, and Load replaces it from there. The fixture gives each test its own
// folder and an empty store, and does not call Load itself.
class PlayerPrefsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Debug::SetStderr(false);
        ResetRun();
        ASSERT_FALSE(dir.path().empty());
        // Has to follow ResetRun, which clears the paths.
        Paths::SetPersistentDataPath(dir.path());
    }
    void TearDown() override { ResetRun(); }

    // A new run as the Engine starts one: paths set again, then the store loaded.
    bool NewRun() {
        // The reset empties both the store and the path, so what a test reads afterwards can only
        // have come from the file.
        ResetRun();
        Paths::SetPersistentDataPath(dir.path());
        // True covers a clean file and a missing one; false means that something in the file could
        // not be used.
        return PlayerPrefs::Load();
    }
    std::string PathOf(const std::string& name = "prefs.json") const { return dir.path() + "/" + name; }

    TempDir dir;
    LogCapture log;
};

using PlayerPrefsStore = PlayerPrefsTest;

// A getter of another type gives the caller's default: 7 set as an int is not converted to 7.0 or
// "7". HasKey ignores the type and is true for all three keys.
TEST_F(PlayerPrefsStore, GetAnswersOnlyTheTypeThatWasSet) {
    PlayerPrefs::SetInt("i", 7);
    PlayerPrefs::SetFloat("f", 2.5f);
    PlayerPrefs::SetString("s", "text");
    // The defaults -1 and "def" differ from all stored values, so a fallback cannot be mistaken
    // for a hit.
    const struct {
        const char* key;
        int asInt;
        float asFloat;
        std::string asString;
    } cases[] = {
        {"i", 7, -1.0f, "def"},
        {"f", -1, 2.5f, "def"},
        {"s", -1, -1.0f, "text"},
        {"missing", -1, -1.0f, "def"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(PlayerPrefs::GetInt(c.key, -1), c.asInt);
        EXPECT_EQ(PlayerPrefs::GetFloat(c.key, -1.0f), c.asFloat);
        EXPECT_EQ(PlayerPrefs::GetString(c.key, "def"), c.asString);
        EXPECT_EQ(PlayerPrefs::HasKey(c.key), std::string(c.key) != "missing");
    }
    // Without a second argument the fallbacks are zero and the empty string.
    EXPECT_EQ(PlayerPrefs::GetInt("missing"), 0);
    EXPECT_EQ(PlayerPrefs::GetFloat("missing"), 0.0f);
    EXPECT_EQ(PlayerPrefs::GetString("missing"), "");
}

// A key holds one value of one type, so setting an int removes the string. The same checks run
// again after a save and a new run, to show that this holds through the file too.
TEST_F(PlayerPrefsStore, SettingAnotherTypeReplacesTheValue) {
    PlayerPrefs::SetString("k", "was a string");
    PlayerPrefs::SetInt("k", 3);
    EXPECT_EQ(PlayerPrefs::GetString("k", "def"), "def");
    EXPECT_EQ(PlayerPrefs::GetInt("k"), 3);
    ASSERT_TRUE(PlayerPrefs::Save().Ok());
    ASSERT_TRUE(NewRun());
    EXPECT_EQ(PlayerPrefs::GetInt("k"), 3);
    EXPECT_EQ(PlayerPrefs::GetString("k", "def"), "def");
}

TEST_F(PlayerPrefsStore, KeysKeepCaseAndDeleteWorks) {
    PlayerPrefs::SetInt("Key", 1);
    PlayerPrefs::SetInt("key", 2);
    EXPECT_EQ(PlayerPrefs::GetInt("Key"), 1);
    EXPECT_EQ(PlayerPrefs::GetInt("key"), 2);
    PlayerPrefs::DeleteKey("Key");
    EXPECT_FALSE(PlayerPrefs::HasKey("Key"));
    EXPECT_TRUE(PlayerPrefs::HasKey("key"));
    PlayerPrefs::DeleteAll();
    EXPECT_FALSE(PlayerPrefs::HasKey("key"));
}

TEST_F(PlayerPrefsStore, EmptyAtTheStartOfARunUntilLoad) {
    PlayerPrefs::SetInt("a", 1);
    ASSERT_TRUE(PlayerPrefs::Save().Ok());
    // Clears the data path along with the store, so the path must be set again before Load can
    // find the file.
    ResetRun();
    EXPECT_FALSE(PlayerPrefs::HasKey("a"));
    Paths::SetPersistentDataPath(dir.path());
    EXPECT_TRUE(PlayerPrefs::Load());
    EXPECT_EQ(PlayerPrefs::GetInt("a"), 1);
}

// Load does not merge: changes made since the last save are lost.
TEST_F(PlayerPrefsStore, LoadReplacesWhatIsInMemory) {
    PlayerPrefs::SetInt("saved", 1);
    ASSERT_TRUE(PlayerPrefs::Save().Ok());
    PlayerPrefs::SetInt("unsaved", 2);
    EXPECT_TRUE(PlayerPrefs::Load());
    EXPECT_TRUE(PlayerPrefs::HasKey("saved"));
    EXPECT_FALSE(PlayerPrefs::HasKey("unsaved"));
}

// This is the state of a first start, so it is a success and nothing is logged.
TEST_F(PlayerPrefsStore, NoFileIsAnEmptyStoreWithoutComplaint) {
    EXPECT_TRUE(PlayerPrefs::Load());
    EXPECT_FALSE(PlayerPrefs::HasKey("a"));
    EXPECT_TRUE(log.Lines().empty());
}

using PlayerPrefsFile = PlayerPrefsTest;

TEST_F(PlayerPrefsFile, ValuesRoundTripExactlyAcrossRuns) {
    const int ints[] = {0, 1, -1, INT_MAX, INT_MIN};
    // 7.038531e-26f is one of the floats whose shortest decimal reads back as another float via double.
    const float floats[] = {0.0f,
                            -0.0f,
                            0.1f,
                            0.8f,
                            -3.25f,
                            1e-45f,
                            std::numeric_limits<float>::max(),
                            std::numeric_limits<float>::lowest(),
                            7.038531e-26f,
                            16777217.0f};
    // The explicit length 6 keeps the zero byte and the "in" after it; built from the literal
    // alone, the string would end at "nul".
    const std::string strings[] = {"", "plain", "quote \" and \\ backslash", "ünïcødé ✓",
                                   std::string("nul\0in", 6)};
    for (int i = 0; i < std::ssize(ints); ++i) PlayerPrefs::SetInt("i" + std::to_string(i), ints[i]);
    // The list covers the edges: 1e-45f is the smallest positive subnormal, and 16777217.0f has
    // already been rounded to 16777216 in the literal, as a float has 24 bits of precision.
    for (int i = 0; i < std::ssize(floats); ++i) PlayerPrefs::SetFloat("f" + std::to_string(i), floats[i]);
    for (int i = 0; i < std::ssize(strings); ++i) PlayerPrefs::SetString("s" + std::to_string(i), strings[i]);
    // The empty string is a valid key and must survive the file as well.
    PlayerPrefs::SetString("", "empty key");
    ASSERT_TRUE(PlayerPrefs::Save().Ok());

    ASSERT_TRUE(NewRun());
    // The default 42 is in neither number list, so a lost key shows as a mismatch. The built-in
    // default of 0 would hide the loss of a stored 0.
    for (int i = 0; i < std::ssize(ints); ++i)
        EXPECT_EQ(PlayerPrefs::GetInt("i" + std::to_string(i), 42), ints[i]);
    for (int i = 0; i < std::ssize(floats); ++i) {
        const float back = PlayerPrefs::GetFloat("f" + std::to_string(i), 42.0f);
        // Compares bits because 0.0f == -0.0f is true, and a lost sign would go unseen.
        EXPECT_EQ(std::bit_cast<std::uint32_t>(back), std::bit_cast<std::uint32_t>(floats[i])) << floats[i];
    }
    for (int i = 0; i < std::ssize(strings); ++i)
        EXPECT_EQ(PlayerPrefs::GetString("s" + std::to_string(i)), strings[i]);
    EXPECT_EQ(PlayerPrefs::GetString(""), "empty key");
    EXPECT_TRUE(log.Lines().empty());
}

TEST_F(PlayerPrefsFile, FileHasTheThreeSectionsInOrder) {
    PlayerPrefs::SetInt("coins", 12);
    PlayerPrefs::SetFloat("volume", 0.8f);
    PlayerPrefs::SetString("name", "Ada");
    ASSERT_TRUE(PlayerPrefs::Save().Ok());
    // ordered_json keeps the keys as they stand in the file; the plain json type sorts them and
    // would give floats, ints, strings whatever was written.
    const auto doc = nlohmann::ordered_json::parse(ReadFileText(PathOf()));
    ASSERT_EQ(doc.size(), 3u);
    auto it = doc.begin();
    EXPECT_EQ((it++).key(), "ints");
    EXPECT_EQ((it++).key(), "floats");
    EXPECT_EQ(it.key(), "strings");
    EXPECT_EQ(doc["ints"], nlohmann::ordered_json({{"coins", 12}}));
    EXPECT_TRUE(doc["ints"]["coins"].is_number_integer());
    // 0.8f widened to double is about 0.800000012, which is not equal to 0.8, so this holds only
    // if the file says 0.8.
    EXPECT_EQ(doc["floats"]["volume"].get<double>(), 0.8);  // written as the short decimal
    EXPECT_EQ(doc["strings"]["name"], "Ada");
}

// JSON has no way to write NaN or infinity, so the value is replaced when it is set, before any
// save. The key does exist afterwards: the getter gives 0 and not the default 5.
TEST_F(PlayerPrefsFile, NonFiniteFloatIsStoredAsZeroAndLogged) {
    PlayerPrefs::SetFloat("nan", std::nanf(""));
    PlayerPrefs::SetFloat("inf", std::numeric_limits<float>::infinity());
    EXPECT_EQ(log.Count("not finite"), 2);
    EXPECT_EQ(PlayerPrefs::GetFloat("nan", 5.0f), 0.0f);
    ASSERT_TRUE(PlayerPrefs::Save().Ok());
    // With exceptions turned off, a failed parse gives a discarded value, so this checks that the
    // file is valid JSON.
    EXPECT_FALSE(nlohmann::json::parse(ReadFileText(PathOf()), nullptr, false).is_discarded());
}

TEST_F(PlayerPrefsFile, MemoryOnlyWithoutADataFolder) {
    Paths::SetPersistentDataPath("");
    // No fault is injected here; the object serves to count calls and so prove that Save opened no
    // file.
    auto faulty = std::make_shared<FaultyFileSystem>();
    FileSystem::SetCurrent(faulty);
    PlayerPrefs::SetInt("a", 1);
    EXPECT_TRUE(PlayerPrefs::Save().Ok());
    EXPECT_EQ(faulty->Count(FaultyFileSystem::Op::OpenNew), 0);
    EXPECT_TRUE(PlayerPrefs::Load());
    // Load empties the store even with no folder to read from.
    EXPECT_FALSE(PlayerPrefs::HasKey("a"));
    EXPECT_TRUE(fs::is_empty(dir.path()));
}

TEST_F(PlayerPrefsFile, TornSaveKeepsThePreviousFile) {
    PlayerPrefs::SetInt("level", 1);
    PlayerPrefs::SetString("name", "first");
    ASSERT_TRUE(PlayerPrefs::Save().Ok());
    const std::string saved = ReadFileText(PathOf());

    PlayerPrefs::SetInt("level", 2);
    PlayerPrefs::SetString("name", std::string(200, 'x'));
    // Counts the write calls of the larger save. At 16 bytes each the 200-character name alone
    // takes at least 13, so the loop below tears at many places.
    auto dry = std::make_shared<FaultyFileSystem>();
    dry->SetMaxWriteSize(16);
    FileSystem::SetCurrent(dry);
    ASSERT_TRUE(PlayerPrefs::Save().Ok());
    const int writes = dry->Count(FaultyFileSystem::Op::Write);
    ASSERT_GT(writes, 5);
    FileSystem::SetCurrent(nullptr);
    // The dry run saved level 2 for real, so the earlier bytes are put back for the torn saves to
    // preserve.
    WriteFileText(PathOf(), saved);

    for (int n = 1; n <= writes; ++n) {
        SCOPED_TRACE("torn write " + std::to_string(n));
        auto faulty = std::make_shared<FaultyFileSystem>();
        faulty->SetMaxWriteSize(16);
        faulty->InjectAt(FaultyFileSystem::Op::Write, n, FaultyFileSystem::Fault::Tear, ENOSPC);
        FileSystem::SetCurrent(faulty);
        const WriteResult r = PlayerPrefs::Save();
        // The cause of the tear, ENOSPC, comes through Save as NoSpace.
        EXPECT_EQ(r.error, IOError::NoSpace);
        EXPECT_EQ(ReadFileText(PathOf()), saved);
    }
    // Memory still holds level 2, so only a new run shows what the file kept.
    ASSERT_TRUE(NewRun());
    EXPECT_EQ(PlayerPrefs::GetInt("level"), 1);
    EXPECT_EQ(PlayerPrefs::GetString("name"), "first");
}

using PlayerPrefsBadFile = PlayerPrefsTest;

TEST_F(PlayerPrefsBadFile, CorruptFileIsMovedAsideAndTheStoreStartsEmpty) {
    // Three sorts of bad file: text that does not parse (including one missing its last brace),
    // valid JSON that is no object, and an object with a section of the wrong type. All of them
    // are rejected as a whole.
    const char* cases[] = {
        "",   "not json",        "{\"ints\": {\"a\": 1}", "[1, 2]",
        "42", "{\"ints\": [1]}", "{\"floats\": 1.5}",     "{\"strings\": \"s\"}",
    };
    for (const char* text : cases) {
        SCOPED_TRACE(text);
        // An older copy is kept; the new one goes beside it.
        fs::remove(PathOf("prefs.json.bad.2"));
        // With .bad taken and .bad.2 just removed, each round must move its file to exactly
        // .bad.2.
        WriteFileText(PathOf("prefs.json.bad"), "an older bad file");
        WriteFileText(PathOf(), text);
        log.Clear();
        // Put in memory only, to show that a failed Load still empties the store and does not keep
        // the old values.
        PlayerPrefs::SetInt("stale", 1);
        EXPECT_FALSE(PlayerPrefs::Load());
        EXPECT_FALSE(PlayerPrefs::HasKey("stale"));
        EXPECT_FALSE(fs::exists(PathOf()));
        EXPECT_EQ(ReadFileText(PathOf("prefs.json.bad")), "an older bad file");
        EXPECT_EQ(ReadFileText(PathOf("prefs.json.bad.2")), text);
        EXPECT_TRUE(log.Contains("moved to " + PathOf("prefs.json.bad.2")));
        // The next save starts a fresh file and leaves the bad ones alone.
        PlayerPrefs::SetInt("fresh", 1);
        ASSERT_TRUE(PlayerPrefs::Save().Ok());
        EXPECT_EQ(ReadFileText(PathOf("prefs.json.bad.2")), text);
    }
}

// Here the document is sound and only single entries are bad, so the file is read, not moved away.
// Numbers are not bent to fit: "5" is not parsed, 1.5 is not cut to 1, 2147483648 and -2147483649
// are one past the int range, and 1e300 is beyond a float. A whole 2 is accepted as a float.
TEST_F(PlayerPrefsBadFile, IllTypedEntriesAreSkippedAndTheRestKept) {
    const std::string text = R"({
        "ints": {"ok": 5, "str": "5", "frac": 1.5, "big": 2147483648, "small": -2147483649, "dup": 1},
        "floats": {"whole": 2, "f": 0.5, "word": "x", "huge": 1e300, "dup": 2.0},
        "strings": {"s": "kept", "num": 3, "list": [], "dup": "three"},
        "extra": {}
    })";
    WriteFileText(PathOf(), text);
    // False with a filled store: it reports that entries were skipped, not that nothing was
    // loaded.
    EXPECT_FALSE(PlayerPrefs::Load());
    EXPECT_EQ(PlayerPrefs::GetInt("ok"), 5);
    EXPECT_EQ(PlayerPrefs::GetFloat("whole"), 2.0f);
    EXPECT_EQ(PlayerPrefs::GetFloat("f"), 0.5f);
    EXPECT_EQ(PlayerPrefs::GetString("s"), "kept");
    // "dup" is in all three sections, and the ints come first; its later values 2.0 and "three"
    // are dropped.
    EXPECT_EQ(PlayerPrefs::GetInt("dup"), 1);  // first section wins
    for (const char* key : {"str", "frac", "big", "small", "word", "huge", "num", "list"}) {
        EXPECT_FALSE(PlayerPrefs::HasKey(key)) << key;
        EXPECT_TRUE(log.Contains(std::string("skipped \"") + key + "\"")) << key;
    }
    // A section the store does not know is named in the log as well.
    EXPECT_TRUE(log.Contains("\"extra\""));
    // The file stays; its original text is kept beside it because the next save drops the skipped entries.
    EXPECT_EQ(ReadFileText(PathOf()), text);
    EXPECT_EQ(ReadFileText(PathOf("prefs.json.bad")), text);
}

// An absent section is not a fault, so Load answers true and no copy is set aside, unlike a
// section that is present with the wrong type.
TEST_F(PlayerPrefsBadFile, MissingSectionsAreEmpty) {
    WriteFileText(PathOf(), R"({"strings": {"s": "only"}})");
    EXPECT_TRUE(PlayerPrefs::Load());
    EXPECT_EQ(PlayerPrefs::GetString("s"), "only");
    EXPECT_FALSE(fs::exists(PathOf("prefs.json.bad")));
}

}  // namespace
}  // namespace engine

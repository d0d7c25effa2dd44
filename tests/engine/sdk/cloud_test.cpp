#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/sdk/cloud_internal.h"
#include "engine/sdk/sdk.h"
#include "engine/storage/storage.h"
#include "tests/support/engine_fixture.h"
#include "tests/support/files.h"

using engine::sdk::AsyncOp;
using engine::sdk::Cloud;
using engine::sdk::CloudFake;
using engine::sdk::ConfigOrigin;
using engine::sdk::EngineRemoteSettings;
using tessel::test::ReadFileText;
using tessel::test::WriteFileText;

namespace {

class CloudTest : public tessel::test::EngineTest {
  protected:
    std::string DocPath() const { return dataPath() + "/remote-settings.json"; }
    // Written by a fetch that found a good document, and read when the document is missing or
    // corrupt.
    std::string CachePath() const { return dataPath() + "/remote-settings.cache"; }

    /// Fetches and steps until the answer; the origin, or nullopt when none came.
    std::optional<ConfigOrigin> Fetch() {
        std::optional<ConfigOrigin> got;
        auto token = Cloud::FetchCompleted().Subscribe(
            [&](const engine::sdk::ConfigResponse& r) { got = r.requestOrigin; });
        // The handler is subscribed before the request is made, so the answer cannot be missed.
        Cloud::FetchConfigs({}, {});
        EXPECT_FALSE(got) << "the answer comes on a later frame";
        StepFrames(2);
        // The handler refers to the local variable got. Left subscribed, it would write to a dead
        // stack frame at the next fetch.
        Cloud::FetchCompleted().Unsubscribe(token);
        return got;
    }
    // Steps at most three frames and stops as soon as the operation is done. False means it was
    // still pending after the third.
    bool Done(const AsyncOp& op) {
        for (int i = 0; i < 3 && !op->done; ++i) StepFrames(1);
        return op->done;
    }
};

TEST(RemoteSettingsDocument, ParsesOnlyOneJsonObject) {
    struct Case {
        std::string bytes;
        bool ok;
    };
    // An empty object passes because the shape counts and not the content. Arrays, strings,
    // numbers and null are valid JSON too, yet all are turned down because settings are looked up
    // by key.
    const std::vector<Case> cases = {
        {R"({"a": 1})", true},
        {"\xEF\xBB\xBF{\"a\": 1}", true},  // byte-order mark
        {"{}", true},
        {"", false},
        {"   ", false},
        {"null", false},
        {"[1, 2]", false},
        {"\"text\"", false},
        {"42", false},
        {R"({"a": 1)", false},            // truncated
        {R"({"a": 1} {"b": 2})", false},  // trailing data
        {"{\"a\": \"\xFF\"}", false},     // invalid UTF-8
    };
    for (const Case& c : cases) {
        // The parser takes raw bytes, so the byte-order mark and the invalid UTF-8 reach it
        // unchanged.
        std::vector<uint8_t> bytes(c.bytes.begin(), c.bytes.end());
        auto doc = engine::sdk::detail::ParseRemoteSettingsDocument(bytes);
        EXPECT_EQ(doc.has_value(), c.ok) << c.bytes;
        if (doc) {
            EXPECT_TRUE(doc->is_object());
        }
    }
}

TEST_F(CloudTest, FetchOriginFollowsTheDocumentThenTheCache) {
    struct Case {
        const char* name;
        std::optional<std::string> doc;
        std::optional<std::string> cache;
        ConfigOrigin origin;
        int value;               // GetInt("n", -1) after the fetch
        std::string cacheAfter;  // "" = absent
        const char* logged;      // a line that must appear, or null
    };
    // In the "corrupt document keeps cache" row the text breaks off after 9, so the fetch falls
    // back to the cache and answers 8, and the cache file stays as it was. A corrupt cache with no
    // document ends in Default, and the bad file is left in place.
    const std::vector<Case> cases = {
        {"nothing", {}, {}, ConfigOrigin::Default, -1, "", nullptr},
        {"document", R"({"n": 5})", {}, ConfigOrigin::Remote, 5, R"({"n": 5})", nullptr},
        {"document replaces cache", R"({"n": 6})", R"({"n": 1})", ConfigOrigin::Remote, 6, R"({"n": 6})",
         nullptr},
        {"cache only", {}, R"({"n": 7})", ConfigOrigin::Cached, 7, R"({"n": 7})", nullptr},
        {"corrupt document keeps cache", "{\"n\": 9", R"({"n": 8})", ConfigOrigin::Cached, 8, R"({"n": 8})",
         "remote-settings.json is not a JSON object"},
        {"array document",
         "[1]",
         {},
         ConfigOrigin::Default,
         -1,
         "",
         "remote-settings.json is not a JSON object"},
        {"corrupt cache",
         {},
         "garbage",
         ConfigOrigin::Default,
         -1,
         "garbage",
         "remote-settings.cache is not a JSON object"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both files go before each row, so the origin depends on that row alone. Values in memory
        // must not carry over either: the "array document" row expects -1 although the row before
        // it loaded 8.
        std::filesystem::remove(DocPath());
        std::filesystem::remove(CachePath());
        if (c.doc) WriteFileText(DocPath(), *c.doc);
        if (c.cache) WriteFileText(CachePath(), *c.cache);
        // Cleared after the files are set up, so the expected line must come from this row's
        // fetch.
        log.Clear();
        EXPECT_EQ(Fetch(), c.origin);
        EXPECT_EQ(Cloud::GetInt("n", -1), c.value);
        EXPECT_EQ(ReadFileText(CachePath()), c.cacheAfter);
        if (c.logged) {
            EXPECT_TRUE(log.Contains(c.logged));
        }
        if (c.doc) {
            EXPECT_EQ(ReadFileText(DocPath()), *c.doc) << "the document is never touched";
        }
    }
}

TEST_F(CloudTest, TypedReadsAnswerTheDefaultForAbsentOrMistypedKeys) {
    WriteFileText(DocPath(), R"({"s": "text", "f": 2.5, "i": 7, "whole": 10.0, "b": true, "big": 1e300,
                                 "huge": 99999999999, "neg": -3, "null": null, "obj": {}})");
    ASSERT_EQ(Fetch(), ConfigOrigin::Remote);
    // Drops anything the fetch logged, because the line counts below must cover the getters alone.
    log.Clear();

    EXPECT_EQ(Cloud::GetString("s", "d"), "text");
    EXPECT_EQ(Cloud::GetFloat("f", -1), 2.5f);
    EXPECT_EQ(Cloud::GetFloat("i", -1), 7.0f) << "an int is a fine float";
    EXPECT_EQ(Cloud::GetInt("i", -1), 7);
    EXPECT_EQ(Cloud::GetInt("neg", 0), -3);
    EXPECT_EQ(Cloud::GetInt("whole", -1), 10) << "10.0 is a whole number";
    EXPECT_TRUE(Cloud::GetBool("b", false));
    EXPECT_EQ(Cloud::GetString("absent", "d"), "d");
    // An absent key is an ordinary case and stays silent, unlike a mistyped one.
    EXPECT_EQ(log.Lines().size(), 0u) << "present or absent keys log nothing";

    struct Wrong {
        const char* what;
        bool answeredDefault;
    };
    // The reads happen while this table is built, so all log lines exist before the loop starts.
    // Each default differs from what a lenient conversion would give: 2.5 must not be cut to 2,
    // nor 7 become true. 99999999999 is beyond a 32-bit int and 1e300 beyond a float. A null value
    // counts as mistyped and not as absent.
    const std::vector<Wrong> wrong = {
        {"s as float", Cloud::GetFloat("s", -1) == -1},
        {"s as int", Cloud::GetInt("s", -1) == -1},
        {"s as bool", Cloud::GetBool("s", true)},
        {"i as string", Cloud::GetString("i", "d") == "d"},
        {"i as bool", !Cloud::GetBool("i", false)},
        {"b as int", Cloud::GetInt("b", -1) == -1},
        {"f as int", Cloud::GetInt("f", -1) == -1},
        {"big as float", Cloud::GetFloat("big", -1) == -1},
        {"huge as int", Cloud::GetInt("huge", -1) == -1},
        {"null as string", Cloud::GetString("null", "d") == "d"},
        {"obj as string", Cloud::GetString("obj", "d") == "d"},
    };
    for (const Wrong& w : wrong) EXPECT_TRUE(w.answeredDefault) << w.what;
    // Eleven rows, so exactly eleven lines.
    EXPECT_EQ(log.Lines().size(), wrong.size()) << "each mistyped read logs one line";
    EXPECT_TRUE(log.Contains("setting \"s\" is a string, not a float"));
}

TEST_F(CloudTest, InitialiseAndSignInAnswerLaterAndFailOnceWhenScripted) {
    AsyncOp init = Cloud::Initialize("production");
    EXPECT_FALSE(init->done);
    ASSERT_TRUE(Done(init));
    EXPECT_TRUE(init->ok);

    // Scripted before the call it affects. The next Initialize uses the failure up, and the one
    // after succeeds again.
    CloudFake::FailInitialize("offline");
    init = Cloud::Initialize("production");
    ASSERT_TRUE(Done(init));
    EXPECT_FALSE(init->ok);
    EXPECT_EQ(init->error, "offline");
    init = Cloud::Initialize("production");
    ASSERT_TRUE(Done(init));
    EXPECT_TRUE(init->ok) << "a scripted failure is for the next call only";

    CloudFake::FailSignIn("denied");
    AsyncOp signIn = Cloud::SignInAnonymously();
    ASSERT_TRUE(Done(signIn));
    EXPECT_FALSE(signIn->ok);
    // A failed sign-in must leave the player signed out; the retry below then succeeds without
    // further scripting.
    EXPECT_FALSE(Cloud::IsSignedIn());
    signIn = Cloud::SignInAnonymously();
    ASSERT_TRUE(Done(signIn));
    EXPECT_TRUE(signIn->ok);
    EXPECT_TRUE(Cloud::IsSignedIn());
}

TEST_F(CloudTest, FetchRecordsItsAttributesAndThrowsWhenScripted) {
    Cloud::SetEnvironmentID("env-1");
    engine::sdk::AppAttributes app;
    app.level = 3;
    app.appVersion = "1.0";
    Cloud::FetchConfigs({true}, app);
    // The count and the attributes are recorded inside the call itself, so no frame has to be
    // stepped before reading them.
    EXPECT_EQ(CloudFake::FetchCount(), 1);
    EXPECT_TRUE(CloudFake::LastUserAttributes().expansionFlag);
    EXPECT_EQ(CloudFake::LastAppAttributes().level, 3);
    EXPECT_EQ(CloudFake::LastAppAttributes().appVersion, "1.0");
    EXPECT_EQ(Cloud::EnvironmentID(), "env-1");

    CloudFake::ThrowOnFetch(true);
    EXPECT_THROW(Cloud::FetchConfigs({}, {}), std::runtime_error);
    // Still 1: the scripted throw comes before the fetch is counted.
    EXPECT_EQ(CloudFake::FetchCount(), 1);
}

TEST_F(CloudTest, StateResetsAtANewRun) {
    WriteFileText(DocPath(), R"({"n": 5})");
    ASSERT_EQ(Fetch(), ConfigOrigin::Remote);
    AsyncOp signIn = Cloud::SignInAnonymously();
    ASSERT_TRUE(Done(signIn));
    // Left switched on, so the last check of this test fails unless the restart clears it.
    CloudFake::ThrowOnFetch(true);
    Restart();
    // The document is still on disk, so the default shows that a restart drops the loaded values
    // and does not fetch by itself.
    EXPECT_EQ(Cloud::GetInt("n", -1), -1) << "no fetch yet in this run";
    EXPECT_FALSE(Cloud::IsSignedIn());
    EXPECT_EQ(CloudFake::FetchCount(), 0);
    EXPECT_NO_THROW(Cloud::FetchConfigs({}, {}));
}

TEST_F(CloudTest, NoDataFolderAnswersDefault) {
    engine::Paths::SetPersistentDataPath("");
    // The fetch still answers when there is no folder to read from; callers waiting for the event
    // are not left hanging.
    EXPECT_EQ(Fetch(), ConfigOrigin::Default);
    EXPECT_EQ(EngineRemoteSettings::GetInt("x", 4), 4);
}

TEST_F(CloudTest, EngineSettingsComeFromTheEngineObjectAndFollowTheFile) {
    EXPECT_EQ(EngineRemoteSettings::GetString("id", "d"), "d") << "no file";
    // The same key stands at the top level and inside "engine" with different values, so the next
    // check shows which one is read.
    WriteFileText(DocPath(), R"({"id": "top", "engine": {"id": "inner", "on": false, "n": 3, "f": 1.5}})");
    EXPECT_EQ(EngineRemoteSettings::GetString("id", "d"), "inner") << "only the engine object counts";
    EXPECT_FALSE(EngineRemoteSettings::GetBool("on", true));
    EXPECT_EQ(EngineRemoteSettings::GetInt("n", 0), 3);
    EXPECT_EQ(EngineRemoteSettings::GetFloat("f", 0), 1.5f);
    EXPECT_EQ(EngineRemoteSettings::GetInt("id", -1), -1);
    EXPECT_TRUE(log.Contains("EngineRemoteSettings: setting \"id\" is a string, not an int"));

    // No fetch or restart follows the rewrite; the next read must notice the new content on its
    // own.
    WriteFileText(DocPath(), R"({"engine": {"id": "changed"}})");
    EXPECT_EQ(EngineRemoteSettings::GetString("id", "d"), "changed");

    WriteFileText(DocPath(), R"({"engine": [1]})");
    log.Clear();
    // Two reads of the same bad content give two defaults but a single log line, which keeps
    // frequent reads from flooding the log.
    EXPECT_EQ(EngineRemoteSettings::GetString("id", "d"), "d");
    EXPECT_EQ(EngineRemoteSettings::GetString("id", "d"), "d");
    EXPECT_EQ(log.Count("\"engine\" is an array, not an object"), 1) << "logged once per file content";

    WriteFileText(DocPath(), "{broken");
    log.Clear();
    EXPECT_EQ(EngineRemoteSettings::GetInt("n", 9), 9);
    EXPECT_TRUE(log.Contains("EngineRemoteSettings: remote-settings.json is not a JSON object"));
}

}  // namespace

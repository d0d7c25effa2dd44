/*
 * Checks permission requests and broadcasts as they behave on the desktop, where a permission is
 * granted unless SetFakeAnswer has scripted an answer for its name. An answer arrives through one
 * of three callbacks, and the Ask helper turns the one that ran into a word to compare. Scripts,
 * requested names and sent broadcasts are static state that lasts until ResetRun, so each test
 * begins with a reset.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/run.h"
#include "engine/debug/debug.h"
#include "engine/platform/platform.h"

namespace engine {
namespace {

class PermissionTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Debug::SetStderr(false);
        ResetRun();
    }
    // Requests `name` and returns which callback ran: "granted", "denied" or "dontAsk" (joined if several).
    static std::string Ask(const std::string& name) {
        // Filled by reference and returned right after the request, so the callbacks have to run
        // before RequestUserPermission returns. Appending makes a second callback visible: granted
        // and then denied would read "granteddenied".
        std::string got;
        PermissionCallbacks cb;
        cb.granted = [&](const std::string& n) { got += (n == name ? "granted" : "wrong name"); };
        cb.denied = [&](const std::string& n) { got += (n == name ? "denied" : "wrong name"); };
        cb.deniedAndDontAskAgain = [&](const std::string& n) {
            got += (n == name ? "dontAsk" : "wrong name");
        };
        Permission::RequestUserPermission(name, cb);
        return got;
    }
};

TEST_F(PermissionTest, DesktopGrantsUnscriptedPermissions) {
    EXPECT_TRUE(Permission::HasUserAuthorizedPermission(Permission::ExternalStorageWrite));
    EXPECT_EQ(Ask(Permission::ExternalStorageWrite), "granted");
    EXPECT_TRUE(Permission::HasUserAuthorizedPermission(Permission::ExternalStorageWrite));
    Permission::RequestUserPermission(Permission::Camera);  // no callbacks at all is fine
    // Lists requests in order, with or without callbacks; the authorisation checks above add
    // nothing to it.
    EXPECT_EQ(Permission::RequestedPermissions(),
              (std::vector<std::string>{Permission::ExternalStorageWrite, Permission::Camera}));
}

// Once scripted, a permission counts as not authorised until it is requested, even when the script
// says Granted. Three requests in a row show that the first does not use the answer up.
TEST_F(PermissionTest, ScriptedAnswers) {
    struct Row {
        PermissionAnswer answer;
        std::vector<std::string> callbacks;  // for three requests in a row
        bool hasAfter;
    };
    const std::vector<Row> rows = {
        {PermissionAnswer::Granted, {"granted", "granted", "granted"}, true},
        {PermissionAnswer::Denied, {"denied", "denied", "denied"}, false},
        {PermissionAnswer::DeniedAndDontAskAgain, {"dontAsk", "dontAsk", "dontAsk"}, false},
    };
    for (const Row& r : rows) {
        ResetRun();
        const std::string name = Permission::Microphone;
        Permission::SetFakeAnswer(name, r.answer);
        EXPECT_FALSE(Permission::HasUserAuthorizedPermission(name));  // not asked yet
        std::vector<std::string> got;
        for (int i = 0; i < 3; ++i) got.push_back(Ask(name));
        EXPECT_EQ(got, r.callbacks);
        EXPECT_EQ(Permission::HasUserAuthorizedPermission(name), r.hasAfter);
        EXPECT_TRUE(Permission::HasUserAuthorizedPermission(Permission::Camera));  // others untouched
    }
}

TEST_F(PermissionTest, DontAskAgainSticksUntilRescripted) {
    const std::string name = Permission::FineLocation;
    Permission::SetFakeAnswer(name, PermissionAnswer::DeniedAndDontAskAgain);
    EXPECT_EQ(Ask(name), "dontAsk");
    EXPECT_EQ(Ask(name), "dontAsk");
    // Replaces the remembered refusal, so the next request is answered by the new script.
    Permission::SetFakeAnswer(name, PermissionAnswer::Granted);
    EXPECT_EQ(Ask(name), "granted");
    EXPECT_TRUE(Permission::HasUserAuthorizedPermission(name));
}

TEST_F(PermissionTest, NewRunForgetsAnswersAndRequests) {
    Permission::SetFakeAnswer(Permission::Camera, PermissionAnswer::Denied);
    EXPECT_EQ(Ask(Permission::Camera), "denied");
    ResetRun();
    // The default is back: authorised before anything is asked, with no trace of the denial.
    EXPECT_TRUE(Permission::HasUserAuthorizedPermission(Permission::Camera));
    EXPECT_TRUE(Permission::RequestedPermissions().empty());
    EXPECT_EQ(Ask(Permission::Camera), "granted");
}

// The exception is caught inside RequestUserPermission and its message goes to the log, so a
// faulty callback cannot unwind into the code that asked.
TEST_F(PermissionTest, ThrowingCallbackIsLoggedAndContained) {
    LogCapture log;
    PermissionCallbacks cb;
    cb.granted = [](const std::string&) { throw std::runtime_error("boom"); };
    EXPECT_NO_THROW(Permission::RequestUserPermission(Permission::Camera, cb));
    EXPECT_TRUE(log.Contains("boom"));
}

TEST(Intent, BroadcastsAreLoggedAndRecordedForOneRun) {
    Debug::SetStderr(false);
    // This test has no fixture, so it must reset the run itself; broadcasts left by an earlier
    // test would upset the count below.
    ResetRun();
    LogCapture log;
    Intent::SendBroadcast(Intent::ActionMediaScannerScanFile, "file:///home/a/Pictures/Tessel_World/p.png");
    Intent::SendBroadcast("custom.ACTION", "");
    // Asserted because the following lines index entries 0 and 1.
    ASSERT_EQ(Intent::Broadcasts().size(), 2u);
    // Written out as a literal, so a change to the constant's value fails here.
    EXPECT_EQ(Intent::Broadcasts()[0].action, "android.intent.action.MEDIA_SCANNER_SCAN_FILE");
    EXPECT_EQ(Intent::Broadcasts()[0].uri, "file:///home/a/Pictures/Tessel_World/p.png");
    EXPECT_EQ(Intent::Broadcasts()[1].action, "custom.ACTION");
    EXPECT_TRUE(log.Contains("SendBroadcast: android.intent.action.MEDIA_SCANNER_SCAN_FILE file:///home/a/"));
    ResetRun();
    EXPECT_TRUE(Intent::Broadcasts().empty());
}

}  // namespace
}  // namespace engine

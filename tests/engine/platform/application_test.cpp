/*
 * Checks the application-wide state of a run: identity strings, frame rate, focus and pause flags,
 * opened addresses, the quit request and the move-to-back handler. All of it is reached through
 * static members of Application, so the tests share one process-wide state. The fixture calls
 * ResetRun before each test, and several tests call it again midway to prove that a change ends
 * with its run. Where the log matters, a LogCapture is created before the call it observes.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/run.h"
#include "engine/debug/debug.h"
#include "engine/platform/platform.h"

namespace engine {
namespace {

class ApplicationTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Debug::SetStderr(false);
        // Static state outlives a test object, so without this a version or handler set by an
        // earlier test would still hold here.
        ResetRun();
    }
};

TEST_F(ApplicationTest, DefaultsAndSettersLastOneRun) {
    EXPECT_EQ(Application::version(), "51.0");
    EXPECT_EQ(Application::productName(), "Tessel World");
    EXPECT_EQ(Application::identifier(), "com.tessel.world");
    EXPECT_EQ(Application::platform(), RuntimePlatform::LinuxPlayer);
    EXPECT_FALSE(Application::isMobilePlatform());
    EXPECT_FALSE(Application::isEditor());
    EXPECT_FALSE(Application::IsWindows());
    EXPECT_EQ(Application::targetFrameRate, -1);
    EXPECT_EQ(Application::sleepTimeout(), SleepTimeout::SystemSetting);
    EXPECT_TRUE(Application::isFocused());
    EXPECT_FALSE(Application::IsPaused());

    Application::SetVersion("52.1");
    Application::SetIdentifier("org.example.other");
    // A plain static variable, unlike its neighbours with setters, so no setter call tells the run
    // that it changed; ResetRun still has to bring back -1.
    Application::targetFrameRate = 60;
    Application::SetSleepTimeout(SleepTimeout::NeverSleep);
    Application::SetFocus(false);
    Application::SetPaused(true);
    EXPECT_EQ(Application::version(), "52.1");
    EXPECT_EQ(Application::identifier(), "org.example.other");
    EXPECT_EQ(Application::targetFrameRate, 60);
    // Compared with the bare number to pin NeverSleep at -1.
    EXPECT_EQ(Application::sleepTimeout(), -1);
    EXPECT_FALSE(Application::isFocused());
    EXPECT_TRUE(Application::IsPaused());

    ResetRun();
    EXPECT_EQ(Application::version(), "51.0");
    EXPECT_EQ(Application::identifier(), "com.tessel.world");
    EXPECT_EQ(Application::targetFrameRate, -1);
    EXPECT_EQ(Application::sleepTimeout(), SleepTimeout::SystemSetting);
    EXPECT_TRUE(Application::isFocused());
    EXPECT_FALSE(Application::IsPaused());
}

// Schemes match without regard to case, must match whole (httpx and https-evil fail) and must
// begin at the first character, so a leading space, colon or hyphen refuses the address.
TEST_F(ApplicationTest, OpenURLAcceptsOnlyKnownSchemes) {
    struct Row {
        std::string url;
        bool accepted;
    };
    const std::vector<Row> rows = {
        {"https://example.com/a?b=c", true},
        {"http://example.com", true},
        {"HTTPS://EXAMPLE.COM", true},
        {"market://details?id=com.tessel.world", true},
        {"mailto:help@example.com?subject=Hi there", true},
        {"MailTo:help@example.com", true},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"ftp://example.com", false},
        {"intent://scan/#Intent;end", false},
        {"httpx://example.com", false},
        {"https-evil://example.com", false},
        {"www.example.com", false},
        {"//example.com", false},
        {":https://example.com", false},
        {"-https://example.com", false},
        {" https://example.com", false},
        {"https ://example.com", false},
        {"", false},
        {"https://example.com/\nInjected: line", false},
        {"https://example.com/\r", false},
        {std::string("https://exa\0mple.com", 20), false},
        {"https://example.com/\x7f", false},
        {"https://example.com/\t", false},
    };
    for (const Row& r : rows) {
        // Empties the list of opened addresses, which would otherwise still hold the accepted rows
        // before this one.
        ResetRun();
        LogCapture log;
        EXPECT_EQ(Application::OpenURL(r.url), r.accepted) << r.url;
        if (r.accepted) {
            EXPECT_EQ(Application::OpenedUrls(), std::vector<std::string>{r.url});
            EXPECT_TRUE(log.Contains("OpenURL: " + r.url)) << r.url;
        } else {
            EXPECT_TRUE(Application::OpenedUrls().empty()) << r.url;
            EXPECT_TRUE(log.Contains("OpenURL: refused")) << r.url;
        }
    }
}

TEST_F(ApplicationTest, RefusedAddressIsLoggedOnOneLine) {
    LogCapture log;
    EXPECT_FALSE(Application::OpenURL("https://a\nb"));
    // Asserted, not expected, because the next line indexes the first entry.
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(log.Lines()[0].text.find('\n'), std::string::npos);
    // The newline, byte 0x0a, is logged as the four characters \x0a, followed by the address's own
    // b.
    EXPECT_TRUE(log.Contains("https://a\\x0ab"));
}

TEST_F(ApplicationTest, OpenedUrlsKeepOrderAndResetPerRun) {
    EXPECT_TRUE(Application::OpenURL("https://one"));
    // Refused, so it leaves no entry: the list goes straight from the first address to the third.
    EXPECT_FALSE(Application::OpenURL("file://two"));
    EXPECT_TRUE(Application::OpenURL("market://three"));
    EXPECT_EQ(Application::OpenedUrls(), (std::vector<std::string>{"https://one", "market://three"}));
    ResetRun();
    EXPECT_TRUE(Application::OpenedUrls().empty());
}

TEST_F(ApplicationTest, QuitSetsTheFlagForOneRun) {
    EXPECT_FALSE(Application::IsQuitRequested());
    // Quit returns to its caller; it records the request and the exit code, and the process goes
    // on.
    Application::Quit(3);
    EXPECT_TRUE(Application::IsQuitRequested());
    EXPECT_EQ(Application::QuitExitCode(), 3);
    ResetRun();
    EXPECT_FALSE(Application::IsQuitRequested());
    EXPECT_EQ(Application::QuitExitCode(), 0);
}

TEST_F(ApplicationTest, MoveTaskToBackAsksTheHandler) {
    EXPECT_FALSE(Application::MoveTaskToBack());  // no handler: the caller quits instead

    int calls = 0;
    bool answer = true;
    // The lambda holds references to both locals, so changing answer later changes what the
    // installed handler returns, and MoveTaskToBack passes that result on.
    Application::SetMoveToBackHandler([&] {
        ++calls;
        return answer;
    });
    EXPECT_TRUE(Application::MoveTaskToBack());
    answer = false;
    EXPECT_FALSE(Application::MoveTaskToBack());
    EXPECT_EQ(calls, 2);

    // A handler may remove itself while it runs.
    Application::SetMoveToBackHandler([] {
        // Replaces the handler that is running at this moment, so MoveTaskToBack must keep the
        // callable alive until it returns. Its true still reaches the caller, and the next request
        // finds no handler.
        Application::SetMoveToBackHandler({});
        return true;
    });
    EXPECT_TRUE(Application::MoveTaskToBack());
    EXPECT_FALSE(Application::MoveTaskToBack());

    // Installed to answer true, so the false after ResetRun shows that the handler was dropped.
    Application::SetMoveToBackHandler([] { return true; });
    ResetRun();
    EXPECT_FALSE(Application::MoveTaskToBack());
}

}  // namespace
}  // namespace engine

/*
 * Runs the app's start-up from a launch scene to the main menu on a fake clock, then reads the
 * preference store to see what it wrote. The store links one run to the next: the first leaves an
 * install stamp and counters, and a relaunch at another date reads and updates them. Launch needs
 * the scenes and the clock in place beforehand, which the fixture's members and SetUp provide.
 * Other tests skip the launch and call the storage, date and timer helpers directly, with keys
 * prepared for the case at hand.
 */
#include "framework/startup/startup.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <optional>

#include "engine/platform/platform.h"
#include "engine/storage/storage.h"
#include "engine/time/clock.h"
#include "framework/singletons/do_not_destroy_util.h"
#include "framework/startup/app_constants.h"
#include "framework/startup/local_storage.h"
#include "framework/startup/scene_delegates.h"
#include "tests/support/engine_fixture.h"
#include "tests/support/scoped_scene.h"

using engine::GameObject;
using engine::PlayerPrefs;

namespace {

class Startup : public tessel::test::EngineTest {
  protected:
    tessel::test::ScopedScene launch{"TestLaunch", [] {
                                         GameObject::Create("util")->AddComponent<DoNotDestroyUtil>();
                                         GameObject* hub = GameObject::Create("hub");
                                         hub->AddComponent<SceneDelegates>();
                                         // Keeps the hub through the change to MainScene and
                                         // beyond, so SceneDelegates is still there when a test
                                         // loads further scenes.
                                         engine::DontDestroyOnLoad(hub);
                                         GameObject::Create("first")->AddComponent<FirstScript>();
                                         GameObject::Create("launcher")->AddComponent<MainSceneLauncher>();
                                     }};
    tessel::test::ScopedScene menu{"MainScene", [] { GameObject::Create("menu"); }};
    tessel::test::ScopedScene other{"Town", [] {}};

    void SetUp() override {
        EngineTest::SetUp();
        // Noon UTC on 1 March 2026 in a zone 60 minutes ahead, so local time reads 13:00. The
        // expected days, stamps and hours below are worked out from this moment.
        engine::Clock::SetFake(
            *engine::DateTime::FromFields(2026, 3, 1, 12, 0, 0, 0, engine::DateTimeKind::Utc), 60);
    }
    /// Runs the launch scene until the main menu has loaded.
    void Launch() {
        engine().LoadFirstScene("TestLaunch");
        StepSeconds(0.3);
        // A failed ASSERT leaves this helper but not the test that called it, so the checks after
        // Launch would still run and fail as well.
        ASSERT_EQ(engine::SceneManager::GetActiveScene().name, "MainScene");
    }
    // Starts a new run with the stored preferences kept. The offset counts from the fixed first
    // date, not from the previous run: Relaunch(1) followed by Relaunch(4.5) lands 4.5 days after
    // the install. The clock is set before Launch because the launch works out the days from it.
    void Relaunch(double daysLater) {
        Restart([&] {});
        engine::Clock::SetFake(
            engine::DateTime::FromFields(2026, 3, 1, 12, 0, 0, 0, engine::DateTimeKind::Utc)
                ->AddDays(daysLater),
            60);
        Launch();
    }
};

TEST_F(Startup, FirstRunSetsFlagsCountersAndTheInstallStamp) {
    Launch();
    EXPECT_TRUE(*AppConstants::IS_FIRST_TIME);
    EXPECT_EQ(PlayerPrefs::GetInt("firsttime"), 1);
    // The default of -1 tells a stored 0 from a key that was never written.
    EXPECT_EQ(PlayerPrefs::GetInt("play_activity_count", -1), 0);
    EXPECT_EQ(PlayerPrefs::GetInt("show_ad_count", -1), 0);
    EXPECT_EQ(PlayerPrefs::GetInt("InstallTimeStamp_year"), 2026);
    EXPECT_EQ(PlayerPrefs::GetInt("DaysSinceInstalled", -1), 0);
    EXPECT_EQ(PlayerPrefs::GetInt("SessionCounter"), 1);
    EXPECT_EQ(PlayerPrefs::GetInt("GameVersion"), 51);
    EXPECT_EQ(engine::Application::targetFrameRate, 60);
    EXPECT_NE(MainSceneLauncher::instance()->gameObject(), nullptr);
}

TEST_F(Startup, LaterRunsCountDaysFromTheFirstRunsStamp) {
    Launch();
    Relaunch(1);
    EXPECT_FALSE(*AppConstants::IS_FIRST_TIME);
    EXPECT_EQ(PlayerPrefs::GetInt("DaysSinceInstalled", -1), 1) << "counted from the first run's stamp";
    EXPECT_EQ(PlayerPrefs::GetInt("SessionCounter"), 2);
    EXPECT_EQ(PlayerPrefs::GetInt("InstallTimeStamp_day"), 1) << "the stamp is kept";
    // Midnight UTC on 6 March: five calendar dates after the install but only 4.5 times 24 hours,
    // so the count is 4. Whole days elapsed are counted, not dates crossed.
    Relaunch(4.5);
    EXPECT_EQ(PlayerPrefs::GetInt("DaysSinceInstalled"), 4);
    Relaunch(-3);  // a clock set back never gives negative days
    EXPECT_EQ(PlayerPrefs::GetInt("DaysSinceInstalled"), 0);
}

// A stamp 68 years or more away does not fit in int seconds; the days still come out right.
TEST_F(Startup, DaysSinceInstalledHoldsForStampsFarAway) {
    // From March 1956 to March 2026 is 70 years with 17 leap days: 70 * 365 + 17 = 25567 days, or
    // 2208988800 seconds, which is above the int maximum of 2147483647. A stamp in the future
    // gives 0 days, however far off it is.
    const struct {
        int year;
        int days;
    } cases[] = {{1956, 25567}, {1900, 46021}, {1, 739616}, {2096, 0}, {9999, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.year);
        // Clears the day count of the case before, so that a result left over in the store cannot
        // pass for a new one.
        PlayerPrefs::DeleteAll();
        DateUtils::SaveDateTime(
            "InstallTimeStamp_",
            *engine::DateTime::FromFields(c.year, 3, 1, 12, 0, 0, 0, engine::DateTimeKind::Utc));
        LocalStorage::UpdateDaysSinceInstalled();
        EXPECT_EQ(LocalStorage::GetDaysSinceInstalled(), c.days);
        // The seconds keep their sign where the days do not: a future stamp gives negative seconds
        // although its days read 0.
        EXPECT_EQ(DateUtils::DifferenceInTimeFromNow_SEC("InstallTimeStamp_") >= 0, c.days > 0);
    }
}

// Every counter kept in the store holds at the int range's ends: no overflow, no wrap to negative.
TEST_F(Startup, StoredCountersHoldAtTheEndsOfTheirRange) {
    constexpr int kMax = std::numeric_limits<int>::max();
    constexpr int kMin = std::numeric_limits<int>::min();
    // A row stores a value under its key, runs one count and reads the same key back. The rate-us
    // rows set SessionCounter inside the function because the next threshold is the session count
    // plus the given step: the maximum plus 5 stays at the maximum, and the minimum minus 5 stays
    // at the minimum. At the other end counting goes on as usual, so a session count at the
    // minimum becomes the minimum plus 1.
    const struct {
        const char* what;
        const char* key;
        int stored;
        std::function<void()> count;
        int expected;
    } cases[] = {
        {"session at max", "SessionCounter", kMax, [] { LocalStorage::UpdateSessionCount(); }, kMax},
        {"session at min", "SessionCounter", kMin, [] { LocalStorage::UpdateSessionCount(); }, kMin + 1},
        {"ads shown at max", "show_ad_count", kMax, [] { LocalStorage::IncreaseCounter("show_ad_count", 1); },
         kMax},
        {"a step down at min", "show_ad_count", kMin,
         [] { LocalStorage::IncreaseCounter("show_ad_count", -1); }, kMin},
        {"rate-us session at max", "RateUsCounter_", 0,
         [] {
             PlayerPrefs::SetInt("SessionCounter", kMax);
             LocalStorage::SetNextRateUsCount(5);
         },
         kMax},
        {"rate-us session at min", "RateUsCounter_", 0,
         [] {
             PlayerPrefs::SetInt("SessionCounter", kMin);
             LocalStorage::SetNextRateUsCount(-5);
         },
         kMin},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        PlayerPrefs::SetInt(c.key, c.stored);
        c.count();
        EXPECT_EQ(PlayerPrefs::GetInt(c.key), c.expected);
    }
}

TEST_F(Startup, SessionCountsOnceARunAndLaunchResetsTheMenuState) {
    // Leftovers of an earlier run, which the launch has to set back to zero.
    PlayerPrefs::SetInt("ScrollerSession", 1);
    PlayerPrefs::SetFloat("current_scroll_pos", 0.7f);
    Launch();
    EXPECT_EQ(PlayerPrefs::GetInt("ScrollerSession", -1), 0);
    EXPECT_EQ(PlayerPrefs::GetFloat("current_scroll_pos", -1), 0.0f);
    engine::SceneManager::LoadScene("Town");
    StepFrames(1);
    // Coming back to the menu within one run must not count as another session, so the counter
    // stays at 1.
    engine::SceneManager::LoadScene("MainScene");
    StepFrames(1);
    EXPECT_EQ(PlayerPrefs::GetInt("SessionCounter"), 1);
}

// The choice is made at launch: the first run finds the key and turns logging on, and the relaunch
// after the key is deleted turns it off.
TEST_F(Startup, LoggingFollowsTheLogEventKey) {
    PlayerPrefs::SetString("app_logevent", "");
    Launch();
    EXPECT_TRUE(engine::Debug::IsEnabled());
    PlayerPrefs::DeleteKey("app_logevent");
    Relaunch(0);
    EXPECT_FALSE(engine::Debug::IsEnabled());
}

TEST_F(Startup, RateUsApplicabilityAndTimers) {
    struct Case {
        // An empty optional leaves its key unset, which is a different case from storing 0.
        std::optional<int> rated, threshold;
        int sessions;
        bool applicable;
    };
    // Without a stored threshold the prompt is due from session 5: no at 4, yes at 5. A stored 7
    // replaces that, and reaching it is enough: no at 6, yes at 7. Having rated rules the prompt
    // out even at session 50, while a stored 0 counts as not rated.
    for (Case c : {Case{{}, {}, 4, false}, Case{{}, {}, 5, true}, Case{1, {}, 50, false},
                   Case{0, 7, 6, false}, Case{0, 7, 7, true}}) {
        PlayerPrefs::DeleteAll();
        if (c.rated) PlayerPrefs::SetInt("hasratedapp", *c.rated);
        if (c.threshold) PlayerPrefs::SetInt("RateUsCounter_", *c.threshold);
        PlayerPrefs::SetInt("SessionCounter", c.sessions);
        EXPECT_EQ(LocalStorage::IsRateUsApplicable(), c.applicable) << c.sessions;
    }
    Timer t;
    // A timer that was never started counts as done however long the wait asked for, so the first
    // use is not held back.
    EXPECT_TRUE(t.IsTimerDone(1e9f)) << "never started";
    t.StartTimer();
    StepSeconds(1.0);
    EXPECT_FALSE(t.IsTimerDone(2.0f));
    EXPECT_TRUE(t.IsTimerDone(0.9f));
    LocalStorage::IncreaseCounter("", 1);
    EXPECT_FALSE(PlayerPrefs::HasKey(""));
}

TEST_F(Startup, DatesAndUnixTime) {
    EXPECT_EQ(DateUtils::DifferenceInTimeFromNow_SEC("Missing_"), 0) << "no stamp reads as now";
    // Noon minus 90.7 s is 11:58:29.3. The stamp drops the fraction and keeps 11:58:29, so the
    // difference comes out as 91 and not 90.
    DateUtils::SaveDateTime("S_", engine::Clock::UtcNow().AddSeconds(-90.7));
    EXPECT_EQ(DateUtils::DifferenceInTimeFromNow_SEC("S_"), 91) << "the stamp keeps whole seconds";
    engine::DateTime epoch = DateTimeExtensions::FromUnixTime("0");
    EXPECT_EQ(epoch.Hour(), 1) << "local time of 1970-01-01 00:00 UTC with the fake +60 min zone";
    // The half second has to survive the way to local time and back, so neither direction may
    // round to whole seconds or apply the zone twice.
    EXPECT_DOUBLE_EQ(DateTimeExtensions::ToUnixTimeDouble(DateTimeExtensions::FromUnixTime("12.5")), 12.5);
    DateTimeExtensions::FromUnixTime("soon");
    EXPECT_TRUE(log.Contains("not a number"));
}

}  // namespace

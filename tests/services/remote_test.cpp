/*
 * Checks how settings travel from a fetch into the static fields of NewRemoteServices and AdIds. A
 * settings file or a cache file in the data folder decides which origin the fake cloud answers
 * with; an object then wakes, signs in, fetches and applies the answer. The fields, the applied
 * count and the log are shared by the whole run, so tests call Restart between cases and change
 * the files inside it. Only a server answer may alter the fields, while a cached or default one is
 * still counted as applied.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/core.h"
#include "engine/core/text.h"
#include "engine/sdk/sdk.h"
#include "framework/hooks.h"
#include "services/build_settings.h"
#include "services/remote/new_remote_services.h"
#include "services/service_hooks.h"
#include "tests/support/engine_fixture.h"
#include "tests/support/files.h"

using engine::GameObject;
using engine::sdk::Cloud;
using engine::sdk::CloudFake;
using norv::remote::AdIds;
using norv::remote::NewRemoteServices;
using tessel::test::WriteFileText;

namespace {

class RemoteTest : public tessel::test::EngineTest {
  protected:
    void WriteDoc(const std::string& text) { WriteFileText(dataPath() + "/remote-settings.json", text); }
    void WriteCache(const std::string& text) { WriteFileText(dataPath() + "/remote-settings.cache", text); }

    /// A NewRemoteServices object wakes; steps until `applies` more applies happened (at most 10 frames).
    void Wake(int applies = 1) {
        // The target is relative to the current count, so a second Wake in the same run waits for
        // its own apply and not for the earlier one.
        int target = NewRemoteServices::AppliedCount() + applies;
        GameObject::Create("NewRemoteServices")->AddComponent<NewRemoteServices>();
        // The limit of 10 frames turns a fetch that never completes into a failed check in the
        // caller instead of an endless loop.
        for (int i = 0; i < 10 && NewRemoteServices::AppliedCount() < target; ++i) StepFrames(1);
    }
};

TEST_F(RemoteTest, ApplyTableByOriginAndKey) {
    struct Case {
        const char* name;
        std::optional<std::string> doc;
        std::optional<std::string> cache;
        const char* originLine;
        float adBuffer;
        int activityCount;
        std::string networks;
        bool initialized;
    };
    const std::string builtIn = TESSEL_AD_NETWORKS;
    const std::string serverDefault = TESSEL_AD_NETWORKS_REMOTE_DEFAULT;
    const char* remote = "New settings loaded this session; update values accordingly.";
    // A server answer sets all fields, and a key that is absent or mistyped takes the remote
    // default, not the built-in value: the networks change to serverDefault even for an empty
    // object. The cached 5 and 2 must not show up in the fields, which stay at 60 and 10. The
    // activity key really ends in a blank, so the same word without it is ignored.
    const std::vector<Case> cases = {
        {"server values",
         R"({"AD_BUFFER_PERIOD": 30, "REMOTE_ACTIVITY_COUNT ": 4, "BANNER_NETWORKS_KEY": "a|b"})",
         {},
         remote,
         30,
         4,
         "a|b",
         true},
        {"server without keys takes the fourth column", "{}", {}, remote, 60, 10, serverDefault, true},
        {"key without its trailing blank is another key",
         R"({"REMOTE_ACTIVITY_COUNT": 4})",
         {},
         remote,
         60,
         10,
         serverDefault,
         true},
        {"mistyped value takes the default",
         R"({"AD_BUFFER_PERIOD": "fast", "REMOTE_ACTIVITY_COUNT ": true})",
         {},
         remote,
         60,
         10,
         serverDefault,
         true},
        {"cached answer changes nothing",
         {},
         R"({"AD_BUFFER_PERIOD": 5, "REMOTE_ACTIVITY_COUNT ": 2})",
         "No settings loaded this session; using cached values from a previous session.",
         60,
         10,
         builtIn,
         false},
        {"default answer changes nothing",
         {},
         {},
         "No settings loaded this session; using default values.",
         60,
         10,
         builtIn,
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both files go before each case is written. A server answer leaves a cache behind, which
        // would turn the last case from default values into cached ones.
        Restart([&] {
            std::filesystem::remove(dataPath() + "/remote-settings.json");
            std::filesystem::remove(dataPath() + "/remote-settings.cache");
            if (c.doc) WriteDoc(*c.doc);
            if (c.cache) WriteCache(*c.cache);
        });
        int raised = 0;
        // Subscribed after Restart and before Wake, so it hears this run's only apply.
        NewRemoteServices::SettingsApplied().Subscribe([&] { ++raised; });
        log.Clear();
        Wake();
        ASSERT_EQ(NewRemoteServices::AppliedCount(), 1);
        EXPECT_EQ(raised, 1) << "SettingsApplied once per completed fetch, whatever the origin";
        EXPECT_TRUE(log.Contains(c.originLine));
        EXPECT_EQ(*NewRemoteServices::AD_BUFFER_PERIOD, c.adBuffer);
        EXPECT_EQ(*NewRemoteServices::REMOTE_ACTIVITY_COUNT, c.activityCount);
        EXPECT_EQ(*NewRemoteServices::BANNER_NETWORKS_KEY, c.networks);
        EXPECT_EQ(*NewRemoteServices::isRemoteServiceInitialized, c.initialized);
        EXPECT_EQ(*NewRemoteServices::INTERSTITIAL_AD_UNITS, TESSEL_INTERSTITIAL_AD_UNITS);
        for (const char* label : {"AD_BUFFER_PERIOD", "BANNER_AD_BUFFER_PERIOD", "RATE_US_DIALOG_INTERVAL",
                                  "CROSS_PROMO_INTERVAL", "INTERSTITIAL_AD_UNITS", "BANNER_AD_UNITS"}) {
            const std::string head = std::string(label) + "  :::::::::::: ";
            int lines = 0;
            // Compares the start of the line, not any part of it, because "AD_BUFFER_PERIOD" is
            // also the end of "BANNER_AD_BUFFER_PERIOD" and a plain search would count both lines.
            for (const engine::LogLine& l : log.Lines()) lines += l.text.starts_with(head) ? 1 : 0;
            EXPECT_EQ(lines, 1) << label;
        }
        EXPECT_TRUE(log.Contains("AD_BUFFER_PERIOD  :::::::::::: " + engine::ToString(c.adBuffer)));
    }
}

TEST_F(RemoteTest, ServerFetchReadsEveryKeyAndTheFieldsResetNextRun) {
    // Each value differs from the one the field starts with, so a key that is not read shows up.
    // 12.5 is exact in binary, which allows the plain float comparison.
    WriteDoc(R"({"AD_BUFFER_PERIOD": 12.5, "BANNER_AD_BUFFER_PERIOD": 3, "INTERSTITIAL_AD_UNITS": "i1$i2",
                 "BANNER_AD_UNITS": "b1", "ANALYTICS_ENABLED": false, "NATIVE_REVIEW_PERIOD": 7,
                 "INTERNET_CHECK_URL": "https://probe.test/", "REMOTE_AD_COUNT": 2, "REMOTE_ACTIVITY_COUNT ": 5,
                 "RATE_US_DIALOG_INTERVAL": 100, "CROSS_PROMO_INTERVAL": 200, "AD_DEBUG": true,
                 "CHILD_AD_ALLOWED": false, "ADS_NETWORK_APP_ID": "app-9"})");
    Wake();
    EXPECT_EQ(*NewRemoteServices::AD_BUFFER_PERIOD, 12.5f);
    EXPECT_EQ(*NewRemoteServices::BANNER_AD_BUFFER_PERIOD, 3.0f);
    EXPECT_EQ(*NewRemoteServices::INTERSTITIAL_AD_UNITS, "i1$i2");
    EXPECT_EQ(*NewRemoteServices::BANNER_AD_UNITS, "b1");
    EXPECT_FALSE(*NewRemoteServices::ANALYTICS_ENABLED);
    EXPECT_EQ(*NewRemoteServices::NATIVE_REVIEW_PERIOD, 7);
    EXPECT_EQ(*NewRemoteServices::INTERNET_CHECK_URL, "https://probe.test/");
    EXPECT_EQ(*NewRemoteServices::REMOTE_AD_COUNT, 2);
    EXPECT_EQ(*NewRemoteServices::REMOTE_ACTIVITY_COUNT, 5);
    EXPECT_EQ(*NewRemoteServices::RATE_US_DIALOG_INTERVAL, 100.0f);
    EXPECT_EQ(*NewRemoteServices::CROSS_PROMO_INTERVAL, 200.0f);
    EXPECT_TRUE(*NewRemoteServices::AD_DEBUG);
    EXPECT_FALSE(*NewRemoteServices::CHILD_AD_ALLOWED);
    EXPECT_EQ(*NewRemoteServices::ADS_NETWORK_APP_ID, "app-9");
    EXPECT_TRUE(log.Contains("INTERSTITIAL_AD_UNITS  :::::::::::: i1$i2"));

    // Deleting the settings file makes the next run an offline start; the cache from the first
    // fetch stays. The fields are back at their built-in values before anything wakes.
    Restart([&] { std::filesystem::remove(dataPath() + "/remote-settings.json"); });
    EXPECT_EQ(*NewRemoteServices::AD_BUFFER_PERIOD, 60.0f);
    EXPECT_TRUE(*NewRemoteServices::ANALYTICS_ENABLED);
    EXPECT_EQ(*NewRemoteServices::INTERNET_CHECK_URL, TESSEL_INTERNET_CHECK_URL);
    EXPECT_EQ(NewRemoteServices::AppliedCount(), 0);
    Wake();
    // The cache holds 12.5 from the previous run, but a cached answer is not copied into the
    // fields, so 60 remains.
    EXPECT_EQ(*NewRemoteServices::AD_BUFFER_PERIOD, 60.0f) << "the next offline start answers from the cache";
    EXPECT_TRUE(log.Contains("using cached values from a previous session."));
}

// Initialising and signing in may fail without stopping the chain: the failure is logged, nobody
// is signed in, and the fetch still goes out and is applied.
TEST_F(RemoteTest, LaunchChainLogsInitOrSignInFailureAndStillFetches) {
    struct Case {
        const char* name;
        std::string failInit;
        std::string failSignIn;
        const char* logged;  // null: no failure line
        bool signedIn;
    };
    const std::vector<Case> cases = {
        {"all well", "", "", nullptr, true},
        {"init fails", "no network", "", " CloudServices :: no network", false},
        {"sign-in fails", "", "denied", " Authentication :: denied", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Restart();
        // The failures are set after Restart and before the object wakes, as the chain starts with
        // the wake.
        CloudFake::FailInitialize(c.failInit);
        CloudFake::FailSignIn(c.failSignIn);
        log.Clear();
        Wake();
        if (c.logged) {
            EXPECT_TRUE(log.Contains(c.logged));
        }
        if (!c.logged) {
            // Both failure lines contain this separator with a blank on each side. The lines that
            // list the settings use a longer run of colons, where no pair has blanks on both
            // sides, so they do not match.
            EXPECT_FALSE(log.Contains(" :: "));
        }
        EXPECT_EQ(Cloud::IsSignedIn(), c.signedIn);
        EXPECT_EQ(CloudFake::FetchCount(), 1) << "the fetch always goes out";
        EXPECT_EQ(NewRemoteServices::AppliedCount(), 1) << "and its completion is applied";
        EXPECT_TRUE(log.Contains("No settings loaded this session; using default values."));
        EXPECT_EQ(Cloud::EnvironmentID(), TESSEL_ENVIRONMENT_KEY);
        EXPECT_FALSE(log.Contains(TESSEL_ENVIRONMENT_KEY)) << "the environment key is never logged";
        EXPECT_FALSE(CloudFake::LastUserAttributes().expansionFlag);
        EXPECT_EQ(CloudFake::LastAppAttributes().level, 0);
        EXPECT_EQ(CloudFake::LastAppAttributes().appVersion, "");
    }
}

// Does not use Wake, since no apply will come; ten frames are stepped instead. The routine must
// catch the exception itself and log it under its own name, and neither a fetch nor an apply may
// be counted.
TEST_F(RemoteTest, FetchThatThrowsIsLoggedAndTheRoutineEnds) {
    CloudFake::ThrowOnFetch(true);
    GameObject* go = GameObject::Create("NewRemoteServices");
    go->AddComponent<NewRemoteServices>();
    StepFrames(10);
    EXPECT_TRUE(log.Contains("Error::NewRemoteServices::RemoteServiceInitialized:: "));
    EXPECT_FALSE(log.Contains("Exception in")) << "nothing escapes the routine";
    EXPECT_EQ(NewRemoteServices::AppliedCount(), 0);
    EXPECT_EQ(CloudFake::FetchCount(), 0);
    // Destroying the object afterwards and stepping on shows that the ended routine leaves nothing
    // behind that disturbs later frames.
    engine::Destroy(go);
    StepFrames(2);
}

// Two objects wake in one run. If each subscriber applied each answer, the first fetch would give
// 1 and the second 2 more, 3 in all; the expected count is 2.
TEST_F(RemoteTest, SecondWakeInARunFetchesAgainButAppliesEachFetchOnce) {
    WriteDoc(R"({"AD_BUFFER_PERIOD": 30})");
    Wake();
    Wake();
    // Wake returns as soon as its target is reached, so these extra frames give a surplus apply
    // the time to show itself.
    StepFrames(5);
    EXPECT_EQ(CloudFake::FetchCount(), 2);
    EXPECT_EQ(NewRemoteServices::AppliedCount(), 2)
        << "one apply per completed fetch, not one per subscriber";
    EXPECT_EQ(log.Count("New settings loaded this session; update values accordingly."), 2);
}

// AdIds reads only the object under "engine"; the key of the same name at the top level must be
// ignored. A key that is absent or of the wrong type keeps the value the field holds at that
// moment.
TEST_F(RemoteTest, AdIdsReadTheEngineObjectWithTheCurrentValuesAsDefaults) {
    WriteDoc(R"({"adex_ban_id": "top-level is not the engine's",
                 "engine": {"adex_ban_id": "remote-banner", "req_count_key": 4, "AdEx_enable": false,
                            "should_Set_Child_Ads": "yes"}})");
    // Set before Initialize and different from the built-in values, to tell "keeps the current
    // value" from "goes back to the default".
    AdIds::readAdexBannerId = "current-readadex";
    AdIds::childAdsAllowed = false;
    AdIds::Initialize();
    EXPECT_EQ(*AdIds::adexBannerId, "remote-banner");
    EXPECT_EQ(*AdIds::adRequestCount, 4);
    EXPECT_FALSE(*AdIds::adexEnabled);
    EXPECT_EQ(*AdIds::readAdexBannerId, "current-readadex") << "absent: the current value stays";
    EXPECT_FALSE(*AdIds::childAdsAllowed) << "mistyped: the current value stays";
    // The mistyped key is named in the log, so a wrong setting does not pass unnoticed.
    EXPECT_TRUE(log.Contains("should_Set_Child_Ads"));
    EXPECT_EQ(*AdIds::adexInterstitialId, TESSEL_ADEX_INTERSTITIAL_ID);
    EXPECT_TRUE(log.Contains("adex_ban_id: remote-banner"));

    // Restart puts the fields back, the request count from 4 to 1. Without a settings file
    // Initialize then leaves them alone but still logs them.
    Restart([&] { std::filesystem::remove(dataPath() + "/remote-settings.json"); });
    log.Clear();
    AdIds::Initialize();
    EXPECT_EQ(*AdIds::adexBannerId, TESSEL_ADEX_BANNER_ID);
    EXPECT_EQ(*AdIds::adRequestCount, 1);
    EXPECT_TRUE(log.Contains(std::string("adex_ban_id: ") + TESSEL_ADEX_BANNER_ID));
}

// The framework reaches the services only through hooks, so they are installed first. The address
// hook reads the field at each call: it gives the built-in address before the fetch and the served
// one after it, with no second installation.
TEST_F(RemoteTest, HooksReachTheServices) {
    services::InstallHooks();
    WriteDoc(R"({"INTERNET_CHECK_URL": "https://probe.test/", "engine": {"adex_ban_id": "hooked"}})");
    EXPECT_EQ(AppHooks::InternetCheckUrl(), TESSEL_INTERNET_CHECK_URL);
    Wake();
    EXPECT_EQ(AppHooks::InternetCheckUrl(), "https://probe.test/");
    // This call alone loads the ad ids; waking NewRemoteServices is not what the test relies on
    // for them.
    AppHooks::InitializeAdIds();
    EXPECT_EQ(*AdIds::adexBannerId, "hooked");
    EXPECT_TRUE(AppHooks::ProbeAddress);
}

}  // namespace

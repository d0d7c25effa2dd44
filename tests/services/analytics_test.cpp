/*
 * Drives the analytics facade against a fake SDK and reads back what the fake recorded. A test
 * adds an AnalyticsScript component, steps frames until its dependency check has answered, then
 * calls the static senders; a send reaches the fake once the static isInitDone is true and, for
 * events, the remote switch is on. That flag, the switch and the fake's records are shared state,
 * so the fake's status is set before the component exists and its records are cleared between
 * calls that are counted. The event counters take another path, through PlayerPrefs, and need no
 * component.
 */
#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/core.h"
#include "engine/sdk/sdk.h"
#include "engine/storage/storage.h"
#include "services/analytics/analytics_script.h"
#include "services/remote/new_remote_services.h"
#include "tests/support/engine_fixture.h"

using engine::GameObject;
using engine::sdk::AnalyticsFake;
using engine::sdk::DependencyStatus;
using norv::analytics::AnalyticsScript;
using norv::remote::NewRemoteServices;

namespace {

class AnalyticsFacade : public tessel::test::EngineTest {
  protected:
    /// The facade starts; with the default status the check answers within a few frames.
    AnalyticsScript* StartFacade() {
        auto* a = GameObject::Create("AnalyticsScript")->AddComponent<AnalyticsScript>();
        StepFrames(3);
        return a;
    }
};

TEST_F(AnalyticsFacade, GatesByReadinessAndTheRemoteSwitch) {
    // One row per sender. needsSwitch separates the two event calls, which the remote switch can
    // silence, from the user property and the crash log, which depend on readiness alone.
    struct Call {
        const char* kind;  // the record kind it produces when it goes through
        bool needsSwitch;
        std::function<void()> send;
    };
    const std::vector<Call> calls = {
        {"event", true, [] { AnalyticsScript::LogEvent("main_category", "selected", "gamepuzzle"); }},
        {"event", true, [] { AnalyticsScript::OnResume("screen_view", "selected", "main_scene"); }},
        {"user_property", false, [] { AnalyticsScript::UserProperty("session_count", "1"); }},
        {"crash_log", false, [] { AnalyticsScript::CrashAndDebugEvent("ad loaded"); }},
    };
    for (bool ready : {false, true}) {
        for (bool enabled : {false, true}) {
            Restart();
            // Must come after Restart() and before StartFacade(), whose frames run the check. With
            // nullopt the check gets no answer, so isInitDone stays false however many frames
            // pass.
            if (!ready) AnalyticsFake::SetDependencyStatus(std::nullopt);
            StartFacade();
            ASSERT_EQ(*AnalyticsScript::isInitDone, ready);
            // Set after the facade has started, so the senders have to look at the switch when
            // they are called, not at start.
            NewRemoteServices::ANALYTICS_ENABLED = enabled;
            for (const Call& c : calls) {
                SCOPED_TRACE(std::string(c.kind) + (ready ? " ready" : " not ready") +
                             (enabled ? " on" : " off"));
                // Two rows produce the kind "event"; without clearing, the second would find two
                // records where one is expected.
                AnalyticsFake::Clear();
                c.send();
                // Ready with the switch off, for example: both event rows expect 0 records, while
                // user_property and crash_log expect 1.
                const bool sent = ready && (enabled || !c.needsSwitch);
                EXPECT_EQ(AnalyticsFake::Find(c.kind).size(), sent ? 1u : 0u);
                if (!sent) {
                    EXPECT_TRUE(AnalyticsFake::Records().empty());
                }
            }
        }
    }
}

TEST_F(AnalyticsFacade, EventsBeforeReadinessAreDroppedNotQueued) {
    GameObject::Create("AnalyticsScript")->AddComponent<AnalyticsScript>();
    // No frame has been stepped since the component was added, so the check has had no chance to
    // answer.
    AnalyticsScript::LogEvent("main_category", "selected", "early");
    AnalyticsScript::UserProperty("session_count", "1");
    EXPECT_TRUE(log.Contains("Analytics.LogEvent@@@@@@@@------->>>>>> main_category<--->selected<--->early"))
        << "the local line is always written";
    // These frames bring readiness; a queue of early calls would be flushed here and show up in
    // the records.
    StepFrames(3);
    ASSERT_TRUE(*AnalyticsScript::isInitDone);
    EXPECT_TRUE(AnalyticsFake::Records().empty()) << "nothing sent after readiness either";

    // The counterpart of the early call: the same arguments apart from the value now go through,
    // so the drop above was due to timing.
    AnalyticsScript::LogEvent("main_category", "selected", "late");
    auto events = AnalyticsFake::Find("event", "main_category");
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].param, "selected");
    EXPECT_EQ(events[0].value, "late");
}

TEST_F(AnalyticsFacade, ScreenViewsSetTheCrashKeyOnlyForScreenView) {
    StartFacade();
    // One call makes two records: a crash key named by the first argument, holding the third, and
    // a screen-view event carrying the second and third.
    AnalyticsScript::OnResume("screen_view", "selected", "main_scene");
    auto keys = AnalyticsFake::Find("crash_key", "screen_view");
    ASSERT_EQ(keys.size(), 1u);
    EXPECT_EQ(keys[0].value, "main_scene");
    auto views = AnalyticsFake::Find("event", engine::sdk::Analytics::kEventScreenView);
    ASSERT_EQ(views.size(), 1u);
    EXPECT_EQ(views[0].param, "selected");
    EXPECT_EQ(views[0].value, "main_scene");

    AnalyticsFake::Clear();
    // With another first argument the crash key is left out, yet the event keeps the name
    // screen_view rather than taking "other".
    AnalyticsScript::OnResume("other", "selected", "town");
    EXPECT_TRUE(AnalyticsFake::Find("crash_key").empty());
    EXPECT_EQ(AnalyticsFake::Find("event", "screen_view").size(), 1u) << "the view is still sent";
}

TEST_F(AnalyticsFacade, ReadinessRaisesItsEventOnceAndAFailedCheckLeavesItSilent) {
    auto* a = GameObject::Create("AnalyticsScript")->AddComponent<AnalyticsScript>();
    int raised = 0;
    // Subscribed before the first frame, so the event cannot be raised unheard.
    a->OnAnalyticsInitDone.Subscribe([&] { ++raised; });
    // More frames than StartFacade() uses, leaving room for a wrong second raise to be counted.
    StepFrames(5);
    EXPECT_EQ(raised, 1);
    EXPECT_TRUE(log.Contains("Available"));

    Restart();
    // An answer that is not Available, unlike the nullopt case: the check finishes here, but
    // readiness must not follow.
    AnalyticsFake::SetDependencyStatus(DependencyStatus::UnavailableMissing);
    a = GameObject::Create("AnalyticsScript")->AddComponent<AnalyticsScript>();
    raised = 0;
    a->OnAnalyticsInitDone.Subscribe([&] { ++raised; });
    StepFrames(5);
    EXPECT_FALSE(*AnalyticsScript::isInitDone);
    EXPECT_EQ(raised, 0);
    EXPECT_TRUE(log.Contains("UnavailableMissing"));
    AnalyticsScript::LogEvent("a", "b", "c");
    AnalyticsScript::OnResume("screen_view", "selected", "x");
    AnalyticsScript::UserProperty("p", "v");
    AnalyticsScript::CrashAndDebugEvent("line");
    StepFrames(5);
    EXPECT_TRUE(AnalyticsFake::Records().empty());
    EXPECT_TRUE(log.Contains("line")) << "the engine log still gets the crash line";
}

TEST_F(AnalyticsFacade, SdkErrorsNeverReachTheCaller) {
    StartFacade();
    engine::sdk::AnalyticsFake::ThrowOnSend(true);
    EXPECT_NO_THROW(AnalyticsScript::LogEvent("a", "b", "c"));
    // The integer overload is a separate send path, so it is tried beside the text one.
    EXPECT_NO_THROW(AnalyticsScript::LogEvent("a", "b", 3));
    EXPECT_NO_THROW(AnalyticsScript::OnResume("screen_view", "selected", "x"));
    EXPECT_NO_THROW(AnalyticsScript::UserProperty("p", "v"));
    EXPECT_NO_THROW(AnalyticsScript::CrashAndDebugEvent("line"));
    EXPECT_TRUE(AnalyticsFake::Records().empty());
    engine::sdk::AnalyticsFake::ThrowOnSend(false);
    // Sending works again as soon as the fake stops throwing: the earlier errors must not switch
    // the facade off.
    AnalyticsScript::LogEvent("a", "b", 3);
    auto e = AnalyticsFake::Find("event", "a");
    ASSERT_EQ(e.size(), 1u);
    EXPECT_TRUE(e[0].intValue);
}

TEST_F(AnalyticsFacade, CountForEventStartsAtOneAndIsStored) {
    EXPECT_EQ(AnalyticsScript::GetCountForEvent("session_count"), 1);
    EXPECT_EQ(AnalyticsScript::GetCountForEvent("session_count"), 2);
    EXPECT_EQ(AnalyticsScript::GetCountForEvent("GamePuzzle"), 1) << "one counter per name";
    Restart();
    // The stored number is the one last returned, so after a restart 2 is read and 3 comes back.
    EXPECT_EQ(engine::PlayerPrefs::GetInt("session_count"), 2);
    EXPECT_EQ(AnalyticsScript::GetCountForEvent("session_count"), 3);
}

TEST_F(AnalyticsFacade, CountForEventHoldsAtTheEndsOfTheIntRange) {
    engine::PlayerPrefs::SetInt("session_count", std::numeric_limits<int>::max());
    // One more than the largest int would overflow, which is undefined for signed values, so the
    // count stays put.
    EXPECT_EQ(AnalyticsScript::GetCountForEvent("session_count"), std::numeric_limits<int>::max());
    engine::PlayerPrefs::SetInt("session_count", std::numeric_limits<int>::min());
    // The lowest value still takes a normal step, from -2147483648 to -2147483647; the hold
    // applies at the top end.
    EXPECT_EQ(AnalyticsScript::GetCountForEvent("session_count"), std::numeric_limits<int>::min() + 1);
}

TEST_F(AnalyticsFacade, StaysWhereItIsWhenItStarts) {
    GameObject* parent = GameObject::Create("Services");
    GameObject* go = GameObject::Create("AnalyticsScript");
    // Parented before the component is added, so its start step runs on an object that already has
    // a place to lose.
    go->transform()->SetParent(parent->transform(), false);
    go->AddComponent<AnalyticsScript>();
    StepFrames(3);
    EXPECT_EQ(go->transform()->parent(), parent->transform())
        << "its own start step replaces the re-parenting";
    EXPECT_EQ(GameObject::Find("NonPersistantSingletons"), nullptr);
}

}  // namespace

/*
 * Checks how events behave when handlers change, throw or lose their owner during a run, and what
 * a restart clears. Handlers write into local counters or lists, which are compared after each
 * dispatch. Destroying an owner is followed by a stepped frame before the next call, so the object
 * is really gone by then.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "engine/core/events.h"
#include "tests/support/engine_fixture.h"

using namespace engine;

namespace {

class Events : public tessel::test::EngineTest {};

TEST_F(Events, HandlerMayUnsubscribeItselfWithoutStoppingOrRepeatingOthers) {
    Event<int> e;
    std::vector<std::string> calls;
    EventToken self = 0;
    e.Subscribe([&](int) { calls.push_back("first"); });
    // The handler captures the token by reference, because Subscribe returns it only after the
    // lambda has been made.
    self = e.Subscribe([&](int) {
        calls.push_back("self");
        e.Unsubscribe(self);
    });
    e.Subscribe([&](int) { calls.push_back("last"); });
    e.Invoke(1);
    e.Invoke(2);
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "self", "last", "first", "last"}));
}

TEST_F(Events, SubscriptionAddedDuringDispatchRunsFromTheNextDispatch) {
    Event<> e;
    int late = 0;
    // Each dispatch adds one more handler. The second runs the one added by the first, while its
    // own addition waits, so late is 1.
    e.Subscribe([&] { e.Subscribe([&] { ++late; }); });
    e.Invoke();
    EXPECT_EQ(late, 0);
    e.Invoke();
    EXPECT_EQ(late, 1);
}

TEST_F(Events, EntriesOfDeadOwnersDrop) {
    Event<> e;
    GameObject* owner = GameObject::Create("owner");
    int n = 0;
    e.Subscribe([&] { ++n; }, owner);
    e.Invoke();
    Destroy(owner);
    StepFrames(1);
    // This dispatch skips the dead owner's handler and also removes its entry, which brings the
    // count to 0.
    e.Invoke();
    EXPECT_EQ(n, 1);
    EXPECT_EQ(e.Count(), 0u);
}

TEST_F(Events, ThrowingHandlerIsLoggedAndTheRestRun) {
    Event<> e;
    int after = 0;
    e.Subscribe([] { throw std::runtime_error("handler failed"); });
    e.Subscribe([&] { ++after; });
    e.Invoke();
    EXPECT_EQ(after, 1);
    EXPECT_TRUE(log.Contains("handler failed"));
}

TEST_F(Events, CopiesStartEmptyAndStaticEventsEmptyEachRun) {
    Event<> a;
    a.Subscribe([] {});
    Event<> b = a;
    EXPECT_EQ(b.Count(), 0u);
    EXPECT_FALSE(a.Unsubscribe(12345));

    static StaticEvent<> hub;
    hub.Subscribe([] {});
    Restart();
    EXPECT_EQ(hub.Count(), 0u);
}

TEST_F(Events, RunValuesReturnToTheirStartAtEveryRun) {
    static RunValue<int> counter(3);
    *counter = 10;
    Restart();
    EXPECT_EQ(*counter, 3);
}

}  // namespace

namespace {

class Listeners : public tessel::test::EngineTest {};

TEST_F(Listeners, GuardedCallbackIsANoOpOnceItsOwnerIsGone) {
    GameObject* owner = GameObject::Create("owner");
    int n = 0;
    // The guard checks the Ref on each call, so 2 is added and the later 5 is dropped.
    auto cb = Guard(Ref<GameObject>(owner), [&](int add) { n += add; });
    cb(2);
    Destroy(owner);
    StepFrames(1);
    cb(5);
    EXPECT_EQ(n, 2);
}

TEST_F(Listeners, LogListenersSeeEmittedLinesOnlyAndEndWithTheRun) {
    std::vector<std::string> seen;
    Debug::AddListener([&](const LogLine& l) { seen.push_back(l.text); });
    Debug::Log("one");
    Debug::SetEnabled(false);
    Debug::Log("hidden");
    Debug::SetEnabled(true);
    EXPECT_EQ(seen, (std::vector<std::string>{"one"}));
    EXPECT_TRUE(log.Contains("hidden")) << "captures keep suppressed lines for tests";
    EXPECT_FALSE(log.ContainsEmitted("hidden"));
    // Ends the listener along with the run, so "two" never reaches the list.
    Restart();
    Debug::Log("two");
    EXPECT_EQ(seen.size(), 1u);
}

}  // namespace

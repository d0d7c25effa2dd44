/*
 * Exercises static hooks, which hold at most one callable each, and a table of such entries keyed
 * by name. An empty entry answers with a default value instead of failing. Entries may be tied to
 * an owner object and vanish with it at the end of the frame, and a new run of the engine starts
 * with them empty.
 */
#include "engine/core/hook.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/support/engine_fixture.h"
#include "tests/support/scoped_hook.h"

using namespace engine;

namespace {

// As the app keeps them: in statics that outlive every run.
Hook<int(int)> g_twice;
Hook<std::string()> g_name;
HookTable<int(int)> g_byScene;

class Hooks : public tessel::test::EngineTest {};

TEST_F(Hooks, EmptyHookAnswersTheDefault) {
    EXPECT_FALSE(g_twice);
    EXPECT_EQ(g_twice(4), 0);
    EXPECT_EQ(g_name(), "");
    EXPECT_FALSE(g_byScene.Has("Any"));
    EXPECT_EQ(g_byScene.Call("Any", 4), 0);
}

TEST_F(Hooks, EveryNewRunStartsEmpty) {
    g_twice = [](int n) { return 2 * n; };
    g_byScene.Set("Coloring", [](int n) { return n + 1; });
    ASSERT_EQ(g_twice(4), 8);
    ASSERT_EQ(g_byScene.Call("Coloring", 4), 5);
    // The hooks are statics and survive the restart, while entries set in the former run must not.
    Restart();
    EXPECT_FALSE(g_twice);
    EXPECT_EQ(g_twice(4), 0);
    EXPECT_FALSE(g_byScene.Has("Coloring"));
}

TEST_F(Hooks, EntryDropsWithItsOwnerAndOnlyItsOwn) {
    GameObject* first = GameObject::Create("first");
    GameObject* second = GameObject::Create("second");
    g_twice.Set([](int n) { return 2 * n; }, first);
    Destroy(first);
    EXPECT_EQ(g_twice(3), 6);  // destruction is deferred to the end of the frame
    StepFrames(1);
    EXPECT_FALSE(g_twice);
    EXPECT_EQ(g_twice(3), 0);

    // A replaced owner dying leaves its successor's entry alone.
    GameObject* third = GameObject::Create("third");
    g_twice.Set([](int n) { return 2 * n; }, second);
    g_twice.Set([](int n) { return 3 * n; }, third);
    // The entry owned by second was replaced above, so its death must not remove the one now owned
    // by third: 3 * 3 gives 9.
    Destroy(second);
    StepFrames(1);
    EXPECT_EQ(g_twice(3), 9);
}

TEST_F(Hooks, TableEntriesDropWithTheirOwnersOneByOne) {
    GameObject* coloring = GameObject::Create("coloring");
    g_byScene.Set(
        "ActivityColoring", [](int n) { return n + 1; }, coloring);
    g_byScene.Set("Classroom", [](int n) { return n + 2; });
    Destroy(coloring);
    StepFrames(1);
    EXPECT_FALSE(g_byScene.Has("ActivityColoring"));
    EXPECT_EQ(g_byScene.Call("ActivityColoring", 1), 0);
    EXPECT_EQ(g_byScene.Call("Classroom", 1), 3);
    g_byScene.Clear("Classroom");
    EXPECT_FALSE(g_byScene.Has("Classroom"));
}

TEST_F(Hooks, AnEntryMayReplaceItsOwnHookWhileItRuns) {
    g_twice = [](int n) {
        // Clears the hook while its own callable is running. The call must still finish and return
        // 2 * 5 = 10, so the running callable has to outlive its entry.
        g_twice = nullptr;
        return 2 * n;
    };
    EXPECT_EQ(g_twice(5), 10);
    EXPECT_FALSE(g_twice);
}

TEST_F(Hooks, ScopedHookPutsBackWhatWasThere) {
    GameObject* owner = GameObject::Create("owner");
    g_twice.Set([](int n) { return 2 * n; }, owner);
    {
        tessel::test::ScopedHook<int(int)> fake(g_twice, [](int n) { return -n; });
        EXPECT_EQ(g_twice(3), -3);
    }
    EXPECT_EQ(g_twice(3), 6);
    // What it puts back keeps its owner.
    Destroy(owner);
    StepFrames(1);
    EXPECT_FALSE(g_twice);
    {
        // There was no entry before, so the end of the scope leaves the hook empty again.
        tessel::test::ScopedHook fake(g_name, [] { return std::string("fake"); });
        EXPECT_EQ(g_name(), "fake");
    }
    EXPECT_FALSE(g_name);
}

}  // namespace

/*
 * Runs the scene changer through its cycle of fade-out, load and fade-in, and checks the
 * navigation button, the per-category scene events and the routing of the back key. SetUp loads a
 * start scene that builds the services and the changer; they outlive it, so the tests still reach
 * them after a change. Tests ask for a change, step past the fade in question and read the active
 * scene, the overlay and the two counters.
 */
#include "tests/support/scene_changer.h"

#include <gtest/gtest.h>

#include "engine/input/input.h"
#include "engine/ui/ui.h"
#include "framework/hooks.h"
#include "framework/singletons/do_not_destroy_util.h"
#include "framework/singletons/generic_singleton.h"
#include "framework/singletons/instance.h"
#include "framework/startup/game_scene_changer.h"
#include "framework/startup/scene_delegates.h"
#include "framework/startup/user_input.h"
#include "tests/support/engine_fixture.h"
#include "tests/support/fakes.h"
#include "tests/support/scoped_scene.h"

using engine::GameObject;

namespace {

class SceneChanger : public tessel::test::EngineTest {
  protected:
    // The waits in the tests follow from these numbers: 0.6 s passes the 0.5 s fade-out, and 1.1 s
    // passes the 1.0 s fade-in.
    tessel::test::ScopedScene start{"ChangerStart", [] {
                                        tessel::test::BuildStartServices();
                                        tessel::test::BuildSceneChanger(0.5f, 1.0f);
                                    }};
    tessel::test::ScopedScene menu{"MainScene", [] { GameObject::Create("menu"); }};
    tessel::test::ScopedScene town{"Town", [] { GameObject::Create("town"); }};
    tessel::test::ScopedScene puzzle{"GamePuzzle", [] { GameObject::Create("puzzle"); }};
    tessel::test::ScopedScene words{"GameWordplay", [] {}};
    tessel::test::ScopedScene coloring{"ActivityColoring", [] {}};
    int clicks = 0;
    int loads = 0;

    void SetUp() override {
        EngineTest::SetUp();
        // Replaces the click sound with a counter, so clicks can be checked without audio.
        AppHooks::PlayButtonClick = [this] { ++clicks; };
        engine::SceneManager::sceneLoaded.Subscribe(
            [this](engine::Scene, engine::LoadSceneMode) { ++loads; });
        engine().LoadFirstScene("ChangerStart");
        StepFrames(2);
        // The first load was counted as well, so the counter restarts for the test.
        loads = 0;
    }
    GameSceneChanger& changer() { return *InstanceOf<GameSceneChanger>(); }
    std::string Active() { return engine::SceneManager::GetActiveScene().name; }
};

// The first request wins: the second finds a change pending and is dropped, so GamePuzzle never
// loads.
TEST_F(SceneChanger, TwoChangesInOneFrameGiveOneFadeAndOneLoad) {
    changer().ChangeScene("Town", true);
    changer().ChangeScene("GamePuzzle", true);
    EXPECT_TRUE(changer().IsBlockingInput());
    StepSeconds(0.6);
    EXPECT_EQ(Active(), "Town");
    EXPECT_EQ(loads, 1);
    EXPECT_EQ(changer().lastScene, "ChangerStart");
    StepSeconds(1.1);
    EXPECT_FALSE(changer().IsOverlayOn());
}

TEST_F(SceneChanger, HeldBlackUntilLoadedThenInputReturnsHalfWay) {
    // With false the overlay stays black after the load until Loaded() is called; with true it
    // fades in by itself.
    changer().ChangeScene("GamePuzzle", false);
    StepSeconds(1.0);
    EXPECT_EQ(Active(), "GamePuzzle");
    EXPECT_TRUE(changer().IsBlockingInput());
    EXPECT_FLOAT_EQ(changer().OverlayAlpha(), 1.0f);
    changer().Loaded();
    // The fade-in lasts 1.0 s: at 0.4 s input is still blocked, at 0.6 s it is past the half and
    // free, and at 1.1 s the overlay is gone.
    StepSeconds(0.4);
    EXPECT_TRUE(changer().IsBlockingInput());
    StepSeconds(0.2);
    EXPECT_FALSE(changer().IsBlockingInput()) << "input returns half-way";
    EXPECT_TRUE(changer().IsOverlayOn());
    StepSeconds(0.5);
    EXPECT_FALSE(changer().IsOverlayOn());
}

TEST_F(SceneChanger, LoadedWhileAChangeIsPendingDoesNothing) {
    changer().ChangeScene("GamePuzzle", false);
    // Comes before the scene has loaded, and is not remembered for later: the screen is still
    // black after the load.
    changer().Loaded();
    StepSeconds(1.0);
    EXPECT_EQ(Active(), "GamePuzzle");
    EXPECT_FLOAT_EQ(changer().OverlayAlpha(), 1.0f) << "still held black";
}

TEST_F(SceneChanger, BackHomeAndTheNavigationButtonClicks) {
    changer().Back();
    StepFrames(2);
    EXPECT_EQ(clicks, 0) << "no last scene: nothing, not even the click";
    EXPECT_EQ(loads, 0);
    changer().ChangeScene("GamePuzzle", true);
    StepSeconds(2);
    // Without arguments the button's action is to go back to the last scene, here ChangerStart.
    changer().SetBack();
    GameObject* nav = changer().navButton.Get();
    EXPECT_TRUE(nav->activeSelf());
    nav->GetComponent<engine::Button>()->onClick.Invoke();
    EXPECT_EQ(clicks, 2) << "Back clicks, and the button clicks after it";
    StepSeconds(2);
    EXPECT_EQ(Active(), "ChangerStart");
    clicks = 0;
    // Home clicks once by itself; the navigation button is not involved here.
    changer().Home();
    EXPECT_EQ(clicks, 1);
    StepSeconds(2);
    EXPECT_EQ(Active(), "MainScene");
    EXPECT_FALSE(nav->activeSelf()) << "hidden in the main menu";
}

TEST_F(SceneChanger, ActionOfAGoneOwnerIsSkipped) {
    GameObject* owner = GameObject::Create("owner");
    int ran = 0;
    // The owner is passed along as a Ref, so the changer can tell later that it is gone and skip
    // an action whose captures may have died with it.
    changer().SetBack([&] { ++ran; }, engine::Ref<engine::Object>(owner));
    changer().Navigate();
    EXPECT_EQ(ran, 1);
    engine::Destroy(owner);
    StepFrames(1);
    changer().Navigate();
    EXPECT_EQ(ran, 1);
}

TEST_F(SceneChanger, FailedLoadFadesBackIn) {
    changer().ChangeScene("NoSuchScene", true);
    // Covers the full 0.5 s fade-out and 1.0 s fade-in.
    StepSeconds(2.0);
    EXPECT_EQ(Active(), "ChangerStart");
    EXPECT_FALSE(changer().IsOverlayOn());
    // The pending name has to be cleared after a failure too, or the next request would be taken
    // for a second one and dropped.
    EXPECT_TRUE(changer().nextScene.empty());
    changer().ChangeScene("Town", true);
    StepSeconds(0.6);
    EXPECT_EQ(Active(), "Town") << "changes are accepted again";
}

TEST_F(SceneChanger, ReloadDuringAChangeKeepsOneFadeOut) {
    changer().ChangeScene("Town", true);
    // Three frames are well inside the 0.5 s fade-out. Unlike a second ChangeScene, the reload
    // replaces the target, so ChangerStart is loaded once and Town not at all.
    StepFrames(3);
    changer().ReloadScene();
    StepSeconds(0.6);
    EXPECT_EQ(loads, 1);
    EXPECT_EQ(Active(), "ChangerStart");
}

TEST_F(SceneChanger, CategoryEventsByName) {
    SceneDelegates* d = InstanceOf<SceneDelegates>();
    std::vector<std::string> raised;
    // The name is captured by value because the handler outlives this call; `raised` outlives both
    // and is shared by reference.
    auto watch = [&](engine::Event<>& e, const char* n) {
        e.Subscribe([&raised, n] { raised.push_back(n); });
    };
    watch(d->AnyScene, "Any");
    watch(d->GameScene, "Game");
    watch(d->WordPlayGame, "WordPlay");
    watch(d->ActivityScene, "Activity");
    watch(d->TownScene, "Town");
    struct Case {
        const char* scene;
        std::vector<std::string> expected;
    };
    // "Any" comes first for every scene. GameWordplay raises only the word play event besides it,
    // although its name also begins with "Game".
    for (const Case& c : {Case{"GameWordplay", {"Any", "WordPlay"}}, Case{"GamePuzzle", {"Any", "Game"}},
                          Case{"ActivityColoring", {"Any", "Activity"}}, Case{"Town", {"Any", "Town"}}}) {
        raised.clear();
        // Loads directly and not through the changer, so the events depend on the loaded scene's
        // name alone.
        engine::SceneManager::LoadScene(c.scene);
        StepFrames(1);
        EXPECT_EQ(raised, c.expected) << c.scene;
    }
}

using tessel::test::CountingInput;

// Both handlers exist at the same time and differ only in sceneName, so that name alone decides
// who gets the key.
TEST_F(SceneChanger, BackKeyReachesOnlyTheHandlerOfTheActiveScene) {
    auto* here = GameObject::Create("here")->AddComponent<CountingInput>();
    here->sceneName = "ChangerStart";
    auto* elsewhere = GameObject::Create("elsewhere")->AddComponent<CountingInput>();
    elsewhere->sceneName = "Town";
    Back();
    EXPECT_EQ(here->escapes, 1);
    EXPECT_EQ(elsewhere->escapes, 0);
    Tap({10, 10});
    EXPECT_EQ(here->presses, 1);
}

TEST_F(SceneChanger, ActivityBackKeyReachesItsScenesHandlerWhileTheOwnerLives) {
    // The hook's entries are looked up by the active scene's name, so the activity scene has to be
    // loaded before the back key.
    engine::SceneManager::LoadScene("ActivityColoring");
    StepFrames(1);
    GameObject* screen = GameObject::Create("activity");
    GameObject* listener = GameObject::Create("listener");
    listener->AddComponent<EscapeListener>()->activitysc = screen;
    GameObject* owner = GameObject::Create("owner");
    std::vector<std::string> heard;
    AppHooks::SceneBack.Set(
        "ActivityColoring", [&](GameObject* from) { heard.push_back("coloring " + from->name()); }, owner);
    // Registered under another scene's name, so it has to stay silent.
    AppHooks::SceneBack.Set("Town", [&](GameObject*) { heard.push_back("town"); });
    Back();
    // The handler is given the listener's object and not the activity screen, as the name in the
    // entry shows.
    EXPECT_EQ(heard, std::vector<std::string>{"coloring listener"});
    engine::Destroy(owner);
    StepFrames(1);
    Back();
    EXPECT_EQ(heard.size(), 1u) << "the entry went with its owner";
}

}  // namespace

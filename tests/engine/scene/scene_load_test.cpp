/*
 * Checks the order in which scenes are built, woken and torn down, and how templates are built and
 * copied. Recorder components write their lifecycle calls to one journal and the scene events are
 * added to it too, so comparing the journal with a list checks the order across objects and
 * events. Loads are requested during a frame and take effect at its end, which is why the tests
 * step a frame before looking at the result. Templates are built on first use, kept for the run
 * and built anew after a restart.
 */
#include <gtest/gtest.h>

#include "engine/scene/scene.h"
#include "engine/time/time.h"
#include "tests/support/engine_fixture.h"
#include "tests/support/recorder.h"

using namespace engine;
using tessel::test::Journal;
using Strings = std::vector<std::string>;

namespace {

class SceneLoads : public tessel::test::EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        // The journal is compared entry by entry, so leftovers from an earlier test would break
        // the lists.
        Journal().clear();
        // Two roots, of which the keeper has a child. The child has no recorder, so it never shows
        // in the journal and is looked up by name instead.
        SceneManager::RegisterScene("SceneA", [] {
            GameObject* go = GameObject::Create("a");
            auto* r = go->AddComponent<tessel::test::Recorder>();
            r->label = "a";  // set before Awake, as scene data is
            GameObject* keep = GameObject::Create("keeper");
            keep->AddComponent<tessel::test::Recorder>()->label = "keep";
            GameObject* child = GameObject::Create("kept-child");
            child->transform()->SetParent(keep->transform());
        });
        SceneManager::RegisterScene("SceneB", [] {
            GameObject::Create("b")->AddComponent<tessel::test::Recorder>()->label = "b";
            GameObject::Create("b2")->AddComponent<tessel::test::Recorder>()->label = "b2";
        });
        SceneManager::sceneLoaded.Subscribe(
            [](Scene s, LoadSceneMode) { Journal().push_back("loaded " + s.name); });
        SceneManager::sceneUnloaded.Subscribe([](Scene s) { Journal().push_back("unloaded " + s.name); });
    }
};

TEST_F(SceneLoads, FirstSceneWakesWholeThenNotifiesBeforeAnyStart) {
    ASSERT_TRUE(engine().LoadFirstScene("SceneA"));
    // Each object gets Awake and OnEnable together before the next one wakes, and the loaded event
    // follows the last of them. Start waits for the first frame, so it is entry 5, right after
    // these five.
    EXPECT_EQ(Journal(), (Strings{"a.Awake", "a.OnEnable", "keep.Awake", "keep.OnEnable", "loaded SceneA"}));
    EXPECT_EQ(SceneManager::GetActiveScene().name, "SceneA");
    StepFrames(1);
    EXPECT_EQ(Journal()[5], "a.Start");
}

TEST_F(SceneLoads, SingleLoadDestroysAllButTheSurvivingSet) {
    engine().LoadFirstScene("SceneA");
    GameObject* keeper = GameObject::Find("keeper");
    DontDestroyOnLoad(keeper);
    // Ref compares equal to null once its object is destroyed, which a raw pointer wouldn't do.
    Ref<GameObject> a = GameObject::Find("a");
    // This frame gets the Start calls out of the way, so the journal below begins with a plain
    // Update.
    StepFrames(1);
    Journal().clear();
    SceneManager::LoadScene("SceneB");
    EXPECT_NE(a, nullptr) << "the load waits for the end of the frame";
    StepFrames(1);
    EXPECT_EQ(a, nullptr);
    EXPECT_NE(GameObject::Find("keeper"), nullptr);
    EXPECT_NE(GameObject::Find("kept-child"), nullptr);
    EXPECT_EQ(keeper->sceneName(), "DontDestroyOnLoad");
    // The old scene still gets its whole frame, then "a" is torn down, then the new scene wakes.
    // The keeper has no OnDisable or OnDestroy, and "b" has no Update yet, as it arrives at the
    // end of the frame.
    Strings expected = {"a.Update",    "keep.Update", "a.LateUpdate",    "keep.LateUpdate",
                        "a.OnDisable", "a.OnDestroy", "unloaded SceneA", "b.Awake",
                        "b.OnEnable",  "b2.Awake",    "b2.OnEnable",     "loaded SceneB"};
    EXPECT_EQ(Journal(), expected);
}

TEST_F(SceneLoads, OnlyRootsSurviveAndTheLastRequestOfAFrameWins) {
    engine().LoadFirstScene("SceneA");
    // A child is refused with a log line and stays with its parent, which isn't kept here, so both
    // go with the scene.
    DontDestroyOnLoad(GameObject::Find("kept-child"));
    EXPECT_TRUE(log.Contains("DontDestroyOnLoad only works for root objects"));
    SceneManager::LoadScene("SceneA");
    SceneManager::LoadScene("SceneB");
    StepFrames(1);
    EXPECT_EQ(SceneManager::GetActiveScene().name, "SceneB");
    // This also shows that the first request was dropped: had SceneA been loaded again, it would
    // have made a new kept-child.
    EXPECT_EQ(GameObject::Find("kept-child"), nullptr);
}

TEST_F(SceneLoads, AsyncLoadReportsCompletion) {
    engine().LoadFirstScene("SceneA");
    auto op = SceneManager::LoadSceneAsync("SceneB");
    bool completed = false;
    // Subscribing after the request is still in time, because the load doesn't run before the end
    // of the frame.
    op->completed.Subscribe([&] { completed = true; });
    EXPECT_FALSE(op->isDone);
    StepFrames(1);
    EXPECT_TRUE(op->isDone);
    EXPECT_FALSE(op->failed);
    EXPECT_TRUE(completed);
}

TEST_F(SceneLoads, UnknownSceneIsReportedAndNothingIsUnloaded) {
    engine().LoadFirstScene("SceneA");
    std::string failed;
    // The failure is reported in three ways: this event with the scene's name, the flag on the
    // operation and a log line.
    SceneManager::sceneLoadFailed.Subscribe([&](const std::string& n) { failed = n; });
    auto op = SceneManager::LoadSceneAsync("Nowhere");
    StepFrames(1);
    EXPECT_EQ(failed, "Nowhere");
    EXPECT_TRUE(op->failed);
    EXPECT_TRUE(log.Contains("Scene 'Nowhere' couldn't be loaded"));
    EXPECT_EQ(SceneManager::GetActiveScene().name, "SceneA");
    EXPECT_NE(GameObject::Find("a"), nullptr);
    EXPECT_FALSE(engine().LoadFirstScene("AlsoNowhere"));
}

TEST_F(SceneLoads, ObjectsKnowTheirSceneAndWhetherItIsLoaded) {
    engine().LoadFirstScene("SceneA");
    GameObject* a = GameObject::Find("a");
    EXPECT_EQ(a->sceneName(), "SceneA");
    EXPECT_TRUE(a->isSceneLoaded());
    Scene s = SceneManager::GetActiveScene();
    EXPECT_TRUE(s.isLoaded());
    // The roots are "a" and the keeper; kept-child has a parent and isn't counted.
    EXPECT_EQ(s.GetRootGameObjects().size(), 2u);
    SceneManager::LoadScene("SceneB");
    StepFrames(1);
    // The handle was taken before the load and can still be asked afterwards; it doesn't switch
    // over to the new scene.
    EXPECT_FALSE(s.isLoaded());
}

}  // namespace

namespace {

class TemplateTest : public tessel::test::EngineTest {};

TEST_F(TemplateTest, PrototypeIsBuiltOncePerRunNeverWakesAndCopiesDo) {
    // Static, so the builder below can count without a capture. It is reset because a static keeps
    // its value if the test runs again in the same process.
    static int builds = 0;
    builds = 0;
    Templates::Register("UI/test_panel", [] {
        ++builds;
        GameObject* root = GameObject::Create("Panel");
        root->AddComponent<tessel::test::Recorder>()->label = "panel";
        return root;
    });
    Journal().clear();
    GameObject* proto = Templates::Get("UI/test_panel");
    ASSERT_NE(proto, nullptr);
    // The second Get returns the same object without calling the builder, so the count stays at
    // one.
    EXPECT_EQ(Templates::Get("UI/test_panel"), proto);
    EXPECT_EQ(builds, 1);
    EXPECT_TRUE(proto->isPrototype());
    EXPECT_EQ(GameObject::Find("Panel"), nullptr) << "prototypes are never found";
    StepFrames(1);
    EXPECT_TRUE(Journal().empty()) << "prototypes never wake or update";

    proto->SetName("Changed");  // a change to the template lasts for the run
    GameObject* copy = Instantiate(proto);
    EXPECT_EQ(copy->name(), "Changed");
    EXPECT_FALSE(copy->isPrototype());
    // Instantiate wakes the copy before it returns: no frame is stepped between the two.
    EXPECT_EQ(Journal(), (Strings{"panel.Awake", "panel.OnEnable"}));

    // The restart drops the built prototype and its changed name but keeps the registration, so
    // the next Get runs the builder a second time.
    Restart();
    EXPECT_EQ(Templates::Get("UI/test_panel")->name(), "Panel");
    EXPECT_EQ(builds, 2);
    EXPECT_EQ(Templates::Get("UI/none"), nullptr);
    EXPECT_TRUE(log.Contains("no template at 'UI/none'"));
}

}  // namespace

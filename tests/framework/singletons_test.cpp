/*
 * Drives the singleton base classes through scene loads, reloaded copies and quitting, and checks
 * which object or component is left. The small subclasses override the persistence answer, the
 * start step or the wake-up step, so a test can show what that one override changes. Scenes are
 * registered as builder functions: loading a scene again builds a second copy of what it holds,
 * which is how duplicates arise here. Load asks for a scene and then steps a frame, so the checks
 * after it see the new state. Where an object may be destroyed, a Ref is held instead of a raw
 * pointer, because a Ref compares equal to null afterwards.
 */
#include <gtest/gtest.h>

#include "engine/scene/scene.h"
#include "framework/singletons/do_not_destroy_util.h"
#include "framework/singletons/dormant_services.h"
#include "framework/singletons/generic_singleton.h"
#include "framework/singletons/mb_singleton.h"
#include "tests/support/engine_fixture.h"
#include "tests/support/scoped_scene.h"

using engine::GameObject;

namespace {

class TestManager : public GenericSingleton<TestManager> {
  public:
    // This answer sends the object under PersistantSingletons, where it outlives a load.
    // SceneOnlyService keeps the base's answer and goes with its scene.
    bool IsPersistant() const override { return true; }
};
class SceneOnlyService : public GenericSingleton<SceneOnlyService> {};
class OwnStartService : public GenericSingleton<OwnStartService> {
  public:
    // Replaces the base's start step, and with it the move under a container; the instance itself
    // is still created and found.
    void Start() override {}
};
class Launcher : public MBSingleton<Launcher> {};
class OwnWake : public MBSingleton<OwnWake> {
  public:
    // Hides the base's wake-up step, which is where an MBSingleton registers itself and arranges
    // to survive loads.
    void Awake() override {}
};

class Singletons : public tessel::test::EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        engine::SceneManager::RegisterScene("SingletonScene", [] {
            GameObject::Create("util")->AddComponent<DoNotDestroyUtil>();
            GameObject::Create("manager")->AddComponent<TestManager>();
            GameObject::Create("launcher")->AddComponent<Launcher>();
        });
        // Loading this empty scene clears away whatever was not kept, so it serves as the survival
        // check.
        engine::SceneManager::RegisterScene("Other", [] {});
    }
    void Load(const std::string& name) {
        engine::SceneManager::LoadScene(name);
        StepFrames(1);
    }
};

// With no manager placed, Instance has to make one and name it after its type. The util object is
// there first, and the parent is read two frames later, once the start step has had time to move
// the manager.
TEST_F(Singletons, InstanceCreatesANamedObjectThatEndsUnderThePersistentContainer) {
    GameObject::Create("util")->AddComponent<DoNotDestroyUtil>();
    TestManager* m = TestManager::Instance();
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->gameObject()->name(), "TestManager");
    StepFrames(2);
    ASSERT_NE(m->transform()->parent(), nullptr);
    EXPECT_EQ(m->transform()->parent()->name(), "PersistantSingletons");
    Load("Other");
    EXPECT_EQ(TestManager::Instance(), m) << "survives the load and answers every later read";
}

TEST_F(Singletons, SecondPersistentCopyFromAReloadedSceneDeletesItself) {
    engine().LoadFirstScene("SingletonScene");
    StepFrames(2);
    TestManager* first = TestManager::Instance();
    Load("SingletonScene");
    // The log line is checked at this frame and the count one frame later, so the duplicate has
    // time to be gone before objects are counted.
    StepFrames(1);
    EXPECT_TRUE(log.Contains("Deleting duplicate"));
    StepFrames(1);
    EXPECT_EQ(engine::FindObjectsOfType<TestManager>().size(), 1u);
    EXPECT_EQ(TestManager::Instance(), first);
}

// Reads the manager's Instance while its scene wakes, once a test asks for it.
class WakeReader : public engine::Component {
  public:
    // Static because the scene's builder makes the component and hands no pointer back. Statics
    // outlast a test, so the test resets both before it loads anything.
    static inline bool read = false;
    static inline TestManager* seen = nullptr;
    void Awake() override {
        if (read) seen = TestManager::Instance();
    }
};

TEST_F(Singletons, InstanceReadWhileAReloadedCopyWakesAnswersTheFirstAndOneSurvives) {
    WakeReader::read = false;
    WakeReader::seen = nullptr;
    // The reader is built after the manager, so on the reload the second copy already exists when
    // the reader asks. Instance must still answer the first one.
    tessel::test::ScopedScene reload{"ReloadScene", [] {
                                         GameObject::Create("util")->AddComponent<DoNotDestroyUtil>();
                                         GameObject::Create("manager")->AddComponent<TestManager>();
                                         GameObject::Create("reader")->AddComponent<WakeReader>();
                                     }};
    engine().LoadFirstScene("ReloadScene");
    StepFrames(2);
    // Found by type and not through Instance, so the test's own first Instance call is the one
    // made during the reload's wake-up.
    std::vector<TestManager*> placed = engine::FindObjectsOfType<TestManager>();
    ASSERT_EQ(placed.size(), 1u);
    engine::Ref<TestManager> first = placed[0];
    WakeReader::read = true;
    Load("ReloadScene");
    EXPECT_EQ(WakeReader::seen, first.Get());
    StepFrames(2);
    EXPECT_TRUE(log.Contains("Deleting duplicate"));
    ASSERT_EQ(engine::FindObjectsOfType<TestManager>().size(), 1u);
    EXPECT_EQ(engine::FindObjectsOfType<TestManager>()[0], first.Get());
    EXPECT_EQ(TestManager::Instance(), first.Get());
}

TEST_F(Singletons, NonPersistentGoesUnderItsContainerOnlyWithoutAStartOfItsOwnAndDiesWithTheScene) {
    SceneOnlyService* s = SceneOnlyService::Instance();
    OwnStartService* o = OwnStartService::Instance();
    StepFrames(1);
    ASSERT_NE(s->transform()->parent(), nullptr);
    EXPECT_EQ(s->transform()->parent()->name(), "NonPersistantSingletons");
    EXPECT_EQ(o->transform()->parent(), nullptr);
    // Taken before the load, since the raw pointer would dangle once the scene is gone.
    engine::Ref<SceneOnlyService> held = s;
    Load("Other");
    EXPECT_EQ(held, nullptr);
    EXPECT_FALSE(SceneOnlyService::HasInstance());
}

TEST_F(Singletons, MBSingletonRegistersOnWakeSurvivesAndLaterCopiesDropTheirComponent) {
    engine().LoadFirstScene("SingletonScene");
    // Read without stepping a frame: registration belongs to the wake-up step and has to be done
    // when the load returns.
    Launcher* l = Launcher::instance();
    Load("Other");
    EXPECT_EQ(Launcher::instance(), l);
    GameObject* extra = GameObject::Create("extra");
    extra->AddComponent<Launcher>();
    StepFrames(1);
    EXPECT_NE(engine::Ref<GameObject>(extra), nullptr) << "the object stays";
    EXPECT_EQ(extra->GetComponent<Launcher>(), nullptr);
    EXPECT_EQ(Launcher::instance(), l);
}

TEST_F(Singletons, OwnWakeUpStepMeansNoRegistration) {
    GameObject::Create("util")->AddComponent<DoNotDestroyUtil>();
    engine::Ref<GameObject> go = GameObject::Create("own");
    go->AddComponent<OwnWake>();
    Load("Other");
    EXPECT_EQ(go, nullptr) << "it neither registered nor survived";
}

// Unlike a later MBSingleton copy, which drops its component and leaves the object, a later canvas
// takes its whole object with it.
TEST_F(Singletons, LaterGuardedCanvasDestroysItselfWhole) {
    GameObject::Create("util")->AddComponent<DoNotDestroyUtil>();
    GameObject* a = GameObject::Create("canvasA");
    a->AddComponent<DontDestroy_Canvas>();
    engine::Ref<GameObject> b = GameObject::Create("canvasB");
    b->AddComponent<DontDestroy_Canvas>();
    StepFrames(1);
    EXPECT_EQ(b, nullptr);
    EXPECT_EQ(DontDestroy_Canvas::Instance()->gameObject(), a);
    Load("Other");
    EXPECT_NE(GameObject::Find("canvasA"), nullptr);
}

TEST_F(Singletons, AfterQuittingNoInstanceAnswers) {
    TestManager::Instance();
    SceneOnlyService::Instance();
    engine().Quit();
    EXPECT_FALSE(TestManager::HasInstance());
    EXPECT_FALSE(SceneOnlyService::HasInstance());
    // Before quitting, this call would create a manager; afterwards it must answer null, so that
    // nothing new is built during shutdown.
    EXPECT_EQ(TestManager::Instance(), nullptr);
}

TEST_F(Singletons, HandOverWorksWithoutAUtilObject) {
    GameObject* parent = GameObject::Create("root");
    GameObject* child = GameObject::Create("child");
    child->transform()->SetParent(parent->transform());
    // A static call that has to work with no DoNotDestroyUtil in the scene, and for an object that
    // still has a parent.
    DoNotDestroyUtil::DontDestroyChildOnLoad(child);
    Load("Other");
    EXPECT_NE(GameObject::Find("child"), nullptr);
}

TEST_F(Singletons, DormantHostsWork) {
    GameObject::Create("util")->AddComponent<DoNotDestroyUtil>();
    int pauses = 0, quits = 0;
    // The callbacks write to these locals by reference, so the counters must live until Quit has
    // run at the end of the test.
    norv::appstate::AppStateHub::GenericInstance()->SetCallbacks([&](bool) { ++pauses; }, [&] { ++quits; });
    EXPECT_EQ(CoroutineService::GetGenericInstance(), CoroutineService::GetGenericInstance());
    EXPECT_EQ(CoroutineService::GetGenericInstance()->gameObject()->name(), "CoroutineRunner");
    int ran = 0;
    // The runner is brought into being before work is queued; the queued function then runs once
    // within the next two frames.
    RunOnMainThread::Instance();
    RunOnMainThread::Enqueue([&] { ++ran; });
    StepFrames(2);
    engine().SetPaused(true);
    EXPECT_EQ(pauses, 1);
    EXPECT_EQ(ran, 1);
    auto* generic = norv::coroutines::AppCoroutine::GetGenericInstance();
    Load("Other");
    EXPECT_EQ(norv::coroutines::AppCoroutine::GetGenericInstance(), generic) << "survives loads";
    engine().Quit();
    EXPECT_EQ(quits, 1);
}

TEST_F(Singletons, TheAdsHostRunsAndStopsRoutinesOnItself) {
    ICoroutineService* host = GameObject::Create("ads")->AddComponent<AdsMaster>();
    int steps = 0;
    // The counter is passed as a parameter and not captured: a coroutine keeps its parameters in
    // its own frame, whereas captures live in the lambda object. The reference still needs steps
    // to outlive the routine.
    auto loop = [](int& n) -> engine::Routine {
        for (;;) {
            ++n;
            co_await engine::NextFrame{};
        }
    };
    engine::RoutineHandle h = host->StartCoroutine(loop(steps));
    StepFrames(3);
    const int running = steps;
    // At least three, which leaves open whether the first step runs inside StartCoroutine or on
    // the next frame. After the stop the count must stay exactly the same.
    EXPECT_GE(running, 3);
    host->StopCoroutine(h);
    StepFrames(3);
    EXPECT_EQ(steps, running);
}

}  // namespace

/*
 * Checks when components receive their steps and when objects and refs die. Tests build objects,
 * drive frames with StepFrames or StepSeconds, and often compare the Journal, a shared list of
 * strings that recorders append to, with the exact expected order. The pattern is that Awake and
 * OnEnable run at once on active objects, Start and Update wait for a frame, and Destroy takes
 * effect at the end of the frame. The Journal is cleared midway where setup entries would spoil a
 * comparison.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "engine/core/core.h"
#include "engine/scene/scene.h"
#include "tests/support/engine_fixture.h"
#include "tests/support/recorder.h"

using namespace engine;
using tessel::test::AddRecorder;
using tessel::test::Journal;
using Strings = std::vector<std::string>;

namespace {

class Lifecycle : public tessel::test::EngineTest {
  protected:
    // Starts each test with an empty Journal, since many tests compare its whole content. The base
    // setup runs first, so anything it might record is dropped too.
    void SetUp() override {
        EngineTest::SetUp();
        Journal().clear();
    }
};

TEST_F(Lifecycle, AwakeAndEnableRunInsideAddComponentStartWaitsForTheNextStartPhase) {
    GameObject* go = GameObject::Create("A");
    go->AddComponent<tessel::test::Recorder>();
    EXPECT_EQ(Journal(), (Strings{"R.Awake", "R.OnEnable"}));
    StepFrames(1);
    EXPECT_EQ(Journal(), (Strings{"R.Awake", "R.OnEnable", "R.Start", "R.Update", "R.LateUpdate"}));
}

TEST_F(Lifecycle, InactiveObjectWakesOnFirstActivationAndDisablesOnDeactivation) {
    GameObject* go = GameObject::Create("A");
    go->SetActive(false);
    AddRecorder(go, "A");
    Journal().clear();
    GameObject* child = GameObject::Create("B");
    // The parent link comes before the recorder is added. In the other order B would still be
    // active on its own and would wake inside AddRecorder.
    child->transform()->SetParent(go->transform());
    AddRecorder(child, "B");
    EXPECT_TRUE(Journal().empty()) << "nothing wakes under an inactive parent";
    go->SetActive(true);
    EXPECT_EQ(Journal(), (Strings{"A.Awake", "A.OnEnable", "B.Awake", "B.OnEnable"}));
    Journal().clear();
    go->SetActive(false);
    StepFrames(1);
    EXPECT_EQ(Journal(), (Strings{"A.OnDisable", "B.OnDisable"})) << "no Start or Update while inactive";
    Journal().clear();
    go->SetActive(true);
    StepFrames(1);
    // Awake does not repeat, and the Start that was still owed runs now. Phases run across
    // objects, so both Starts come before the first Update.
    EXPECT_EQ(Journal(), (Strings{"A.OnEnable", "B.OnEnable", "A.Start", "B.Start", "A.Update", "B.Update",
                                  "A.LateUpdate", "B.LateUpdate"}));
}

TEST_F(Lifecycle, DisabledComponentGetsNoUpdateButKeepsItsStart) {
    GameObject* go = GameObject::Create("A");
    auto* r = AddRecorder(go, "A");
    // Disabled before its first frame, so Start is still owed. Two frames pass without it, and it
    // runs in the first frame after enabling.
    r->SetEnabled(false);
    Journal().clear();
    StepFrames(2);
    EXPECT_TRUE(Journal().empty());
    r->SetEnabled(true);
    StepFrames(1);
    EXPECT_EQ(Journal(), (Strings{"A.OnEnable", "A.Start", "A.Update", "A.LateUpdate"}));
}

class Spawner : public Component {
  public:
    Ref<tessel::test::Recorder> spawned;
    void Update() override {
        if (!spawned) spawned = AddRecorder(GameObject::Create("late"), "late");
    }
};

TEST_F(Lifecycle, ComponentCreatedDuringUpdateStartsAndUpdatesNextFrame) {
    GameObject::Create("S")->AddComponent<Spawner>();
    StepFrames(1);
    // The new component wakes inside Update but gets neither Start nor LateUpdate in the running
    // frame.
    EXPECT_EQ(Journal(), (Strings{"late.Awake", "late.OnEnable"}));
    Journal().clear();
    StepFrames(1);
    EXPECT_EQ(Journal(), (Strings{"late.Start", "late.Update", "late.LateUpdate"}));
}

TEST_F(Lifecycle, ObjectDestroyedBeforeItsFirstFrameNeverStarts) {
    GameObject* go = GameObject::Create("A");
    AddRecorder(go, "A");
    Destroy(go);
    StepFrames(2);
    EXPECT_EQ(Journal(), (Strings{"A.Awake", "A.OnEnable", "A.OnDisable", "A.OnDestroy"}));
}

TEST_F(Lifecycle, UpdateRunsInCreationOrder) {
    // The names are out of alphabetical order, so creation order cannot be mistaken for sorting by
    // name. The first frame uses up the Starts.
    for (const char* name : {"c", "a", "b"}) AddRecorder(GameObject::Create(name), name);
    StepFrames(1);
    Journal().clear();
    StepFrames(1);
    EXPECT_EQ(Journal(),
              (Strings{"c.Update", "a.Update", "b.Update", "c.LateUpdate", "a.LateUpdate", "b.LateUpdate"}));
}

class Base : public Component {
  public:
    void Start() override { Journal().push_back("Base.Start"); }
};
class Derived : public Base {
  public:
    void Start() override { Journal().push_back("Derived.Start"); }
};

TEST_F(Lifecycle, DeclaredStepReplacesTheBaseStep) {
    GameObject::Create("D")->AddComponent<Derived>();
    StepFrames(1);
    EXPECT_EQ(Journal(), (Strings{"Derived.Start"}));
}

class Thrower : public Component {
  public:
    void Update() override { throw std::runtime_error("boom"); }
};

TEST_F(Lifecycle, ExceptionInAStepIsLoggedWithTheObjectNameAndTheFrameGoesOn) {
    GameObject::Create("Bad")->AddComponent<Thrower>();
    // Created after the thrower and therefore updated after it, so a G.Update entry proves that
    // the loop went on past the exception.
    AddRecorder(GameObject::Create("Good"), "G");
    StepFrames(1);
    EXPECT_TRUE(log.Contains("Exception in Bad (Update): boom"));
    EXPECT_NE(std::find(Journal().begin(), Journal().end(), "G.Update"), Journal().end());
}

// Destroy and handles -----------------------------------------------------------------------------------

class DestroyInUpdate : public Component {
  public:
    Ref<GameObject> victim;
    // Starts at -1, a count no parent can have, so a step that never ran cannot pass for a result.
    int childCountSeen = -1;
    bool stillFound = false;
    bool refNonNull = false;
    void Update() override {
        if (!victim) return;
        Transform* parent = victim->transform()->parent();
        Destroy(victim.Get());
        Destroy(victim.Get());  // idempotent
        childCountSeen = parent->childCount();
        stillFound = GameObject::Find("victim") != nullptr;
        refNonNull = static_cast<bool>(victim);
        victim = nullptr;
    }
};

TEST_F(Lifecycle, DestroyedObjectStaysUntilTheEndOfTheFrameThenItsRefIsNull) {
    GameObject* parent = GameObject::Create("parent");
    GameObject* victim = GameObject::Create("victim");
    victim->transform()->SetParent(parent->transform());
    AddRecorder(victim, "V");
    Ref<GameObject> held = victim;
    Ref<tessel::test::Recorder> heldComponent = victim->GetComponent<tessel::test::Recorder>();
    auto* killer = GameObject::Create("killer")->AddComponent<DestroyInUpdate>();
    killer->victim = victim;
    StepFrames(1);
    EXPECT_EQ(killer->childCountSeen, 1);
    EXPECT_TRUE(killer->stillFound);
    EXPECT_TRUE(killer->refNonNull);
    EXPECT_EQ(held, nullptr);
    EXPECT_EQ(heldComponent, nullptr);
    EXPECT_EQ(parent->transform()->childCount(), 0);
    // Destroy was called twice in the same step, yet OnDestroy must run once.
    EXPECT_EQ(std::count(Journal().begin(), Journal().end(), "V.OnDestroy"), 1);
}

TEST_F(Lifecycle, RefNeverAliasesANewerObjectInTheSameSlot) {
    Ref<GameObject> old = GameObject::Create("old");
    Destroy(old.Get());
    StepFrames(1);
    // Creating several objects gives a freed slot the chance to be used again. The old ref must
    // stay null even then, which an index or address alone could not ensure.
    for (int i = 0; i < 8; ++i) GameObject::Create("new");
    EXPECT_EQ(old, nullptr);
}

TEST_F(Lifecycle, RefFromAnEarlierRunIsNull) {
    Ref<GameObject> old = GameObject::Create("old");
    Restart();
    GameObject::Create("new");
    EXPECT_EQ(old, nullptr);
}

TEST_F(Lifecycle, DestroyingAComponentKeepsTheObjectAndTheTransformCannotBeDestroyed) {
    GameObject* go = GameObject::Create("A");
    auto* r = AddRecorder(go, "A");
    Destroy(r);
    EXPECT_EQ(go->GetComponent<tessel::test::Recorder>(), nullptr) << "pending components are skipped";
    // The request is refused with a log entry. Once the recorder is gone, the count of 1 is the
    // transform.
    Destroy(go->transform());
    StepFrames(1);
    EXPECT_TRUE(log.Contains("Destroying the transform component is not permitted"));
    EXPECT_EQ(go->componentCount(), 1u);
    EXPECT_NE(go->transform(), nullptr);
}

TEST_F(Lifecycle, DelayedDestroyAndImmediateDestroy) {
    Ref<GameObject> later = GameObject::Create("later");
    Destroy(later.Get(), 0.5f);
    // 0.45 s is short of the 0.5 s delay and 0.55 s in total is past it, so the test does not hang
    // on the exact frame at the limit.
    StepSeconds(0.45);
    EXPECT_NE(later, nullptr);
    StepSeconds(0.1);
    EXPECT_EQ(later, nullptr);

    Ref<GameObject> now = GameObject::Create("now");
    AddRecorder(now.Get(), "N");
    Journal().clear();
    // No frame is stepped here: both callbacks run and the ref turns null before the call returns.
    DestroyImmediate(now.Get());
    EXPECT_EQ(now, nullptr);
    EXPECT_EQ(Journal(), (Strings{"N.OnDisable", "N.OnDestroy"}));
}

TEST_F(Lifecycle, DestroyReasonTellsExplicitFromSceneUnload) {
    SceneManager::RegisterScene("LifecycleEmpty", [] {});
    struct Probe : Component {
        // Points to a variable in the test, because the component is gone by the time the result
        // is read. It must be set before destruction, as OnDestroy writes through it unchecked.
        DestroyReason* out = nullptr;
        void OnDestroy() override { *out = destroyReason(); }
    };
    DestroyReason a = DestroyReason::NotDestroyed, b = DestroyReason::NotDestroyed;
    GameObject::Create("a")->AddComponent<Probe>()->out = &a;
    GameObject::Create("b")->AddComponent<Probe>()->out = &b;
    Destroy(GameObject::Find("a"));
    // Finishes the explicit destroy before the scene change, so a and b die for different reasons.
    StepFrames(1);
    SceneManager::LoadScene("LifecycleEmpty");
    StepFrames(1);
    EXPECT_EQ(a, DestroyReason::Explicit);
    EXPECT_EQ(b, DestroyReason::SceneUnload);
}

// Find ----------------------------------------------------------------------------------------------------

TEST_F(Lifecycle, FindSkipsInactiveAndPendingObjectsAndSortsTaggedByName) {
    GameObject* a = GameObject::Create("zeta");
    a->SetTag("Piece");
    GameObject* b = GameObject::Create("alpha");
    b->SetTag("Piece");
    GameObject* hidden = GameObject::Create("hidden");
    hidden->SetTag("Piece");
    hidden->SetActive(false);
    auto tagged = GameObject::FindGameObjectsWithTag("Piece");
    ASSERT_EQ(tagged.size(), 2u);
    EXPECT_EQ(tagged[0], b);
    EXPECT_EQ(tagged[1], a);
    EXPECT_EQ(GameObject::Find("hidden"), nullptr);

    auto* r1 = AddRecorder(GameObject::Create("one"), "1");
    auto* r2 = AddRecorder(GameObject::Create("two"), "2");
    EXPECT_EQ(FindObjectOfType<tessel::test::Recorder>(), r1);
    Destroy(r1->gameObject());
    EXPECT_EQ(FindObjectOfType<tessel::test::Recorder>(), r2) << "a same-frame duplicate is skipped";
    EXPECT_EQ(FindObjectsOfType<tessel::test::Recorder>().size(), 1u);
}

TEST_F(Lifecycle, GetComponentFindsInterfacesChildrenAndParents) {
    struct IRole {
        virtual ~IRole() = default;
        virtual int Value() = 0;
    };
    struct Roled : Component, IRole {
        int Value() override { return 7; }
    };
    GameObject* root = GameObject::Create("root");
    GameObject* mid = GameObject::Create("mid");
    mid->transform()->SetParent(root->transform());
    GameObject* leaf = GameObject::Create("leaf");
    leaf->transform()->SetParent(mid->transform());
    leaf->AddComponent<Roled>();
    // IRole is no Component, so the lookup has to match on the object's dynamic type. It reaches
    // leaf two levels down, past mid, which has no match.
    EXPECT_EQ(root->GetComponentInChildren<IRole>()->Value(), 7);
    leaf->SetActive(false);
    EXPECT_EQ(root->GetComponentInChildren<IRole>(), nullptr);
    EXPECT_NE(root->GetComponentInChildren<IRole>(true), nullptr);
    leaf->SetActive(true);
    // The search upward begins with the object itself.
    EXPECT_EQ(leaf->GetComponentInParent<Transform>(), leaf->transform());
    // A ref to an interface also follows the component's life and turns null once leaf is
    // destroyed.
    Ref<IRole> role = leaf->GetComponent<IRole>();
    EXPECT_EQ(role->Value(), 7);
    Destroy(leaf);
    StepFrames(1);
    EXPECT_EQ(role, nullptr);
}

}  // namespace

/*
 * Builds small object trees, clones them with Instantiate and compares the clone with its
 * template: names, tags, refs, placement and wake-up. The later tests leave cloning aside and pin
 * down Transform itself, from world and local placement to sibling order, path lookup and
 * activation through the parent. The last fixture covers a component that derives from Transform
 * and takes the plain one's place. Wake-ups are counted in Linker or read from the shared Journal,
 * so what setup leaves there has to be cleared before the call under test.
 */
#include <gtest/gtest.h>

#include "engine/core/events.h"
#include "tests/support/engine_fixture.h"
#include "tests/support/recorder.h"

using namespace engine;
using tessel::test::Journal;

namespace {

// Holds a field for each case the clone test tells apart: refs that must move to the copy, refs
// that must stay, a list mixing both, a plain value and an event whose subscribers must not
// follow.
class Linker : public Component {
  public:
    Ref<GameObject> inside;   // points into the copied tree
    Ref<GameObject> outside;  // points elsewhere
    Ref<Linker> self;
    std::vector<Ref<Transform>> many;
    int value = 0;
    Event<int> changed;
    int awakeCount = 0;
    void Awake() override { ++awakeCount; }
};

class Instantiation : public tessel::test::EngineTest {};

TEST_F(Instantiation, CopiesTheTreeRemapsInternalRefsAndKeepsExternalOnes) {
    GameObject* outsider = GameObject::Create("outsider");
    GameObject* tmpl = GameObject::Create("Piece");
    tmpl->SetTag("Shape");
    GameObject* child = GameObject::Create("Knob");
    child->transform()->SetParent(tmpl->transform());
    child->transform()->SetLocalPosition({1, 2, 0});
    auto* link = tmpl->AddComponent<Linker>();
    link->inside = child;
    link->outside = outsider;
    link->self = link;
    link->many = {child->transform(), outsider->transform()};
    link->value = 42;
    // AddComponent has already woken this Linker, so the count stands at 1 here. Plain fields are
    // copied, as value shows, and the copy then wakes once: 0 + 1 gives the expected 1, while an
    // uncleared count would give 2.
    link->awakeCount = 0;
    int calls = 0;
    link->changed.Subscribe([&](int) { ++calls; });

    GameObject* copy = Instantiate(tmpl);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->name(), "Piece");
    EXPECT_EQ(copy->tag(), "Shape");
    ASSERT_EQ(copy->transform()->childCount(), 1);
    GameObject* copiedChild = copy->transform()->GetChild(0)->gameObject();
    EXPECT_EQ(copiedChild->name(), "Knob");
    EXPECT_EQ(copiedChild->transform()->localPosition(), (Vector3{1, 2, 0}));

    auto* c = copy->GetComponent<Linker>();
    ASSERT_NE(c, nullptr);
    EXPECT_NE(c, link);
    EXPECT_EQ(c->inside, copiedChild);
    EXPECT_EQ(c->outside, outsider);
    EXPECT_EQ(c->self, c);
    EXPECT_EQ(c->many[0], copiedChild->transform());
    EXPECT_EQ(c->many[1], outsider->transform());
    EXPECT_EQ(c->value, 42);
    EXPECT_EQ(c->awakeCount, 1) << "an active copy wakes inside the call";
    c->changed.Invoke(1);
    EXPECT_EQ(calls, 0) << "subscriptions are not copied";
    EXPECT_EQ(link->inside, child) << "the original is untouched";
}

TEST_F(Instantiation, InactiveOriginalGivesAnInactiveUnwokenCopy) {
    GameObject* tmpl = GameObject::Create("T");
    // Deactivating before AddComponent keeps the template's Linker asleep, so the copy starts from
    // a count of 0 and the later activation alone brings it to 1.
    tmpl->SetActive(false);
    tmpl->AddComponent<Linker>();
    GameObject* copy = Instantiate(tmpl);
    EXPECT_FALSE(copy->activeSelf());
    EXPECT_EQ(copy->GetComponent<Linker>()->awakeCount, 0);
    copy->SetActive(true);
    EXPECT_EQ(copy->GetComponent<Linker>()->awakeCount, 1);
}

TEST_F(Instantiation, UnderAParentKeepsLocalPlacementOrWorldPlacement) {
    GameObject* parent = GameObject::Create("P");
    parent->transform()->SetPosition({10, 0, 0});
    GameObject* tmpl = GameObject::Create("T");
    tmpl->transform()->SetPosition({1, 1, 0});
    GameObject* local = Instantiate(tmpl, parent->transform());
    EXPECT_EQ(local->transform()->parent(), parent->transform());
    // Two arguments keep the local placement, so (1, 1, 0) under a parent at (10, 0, 0) lands at
    // (11, 1, 0). Passing true keeps the world position instead, and the overload with a position
    // and rotation takes its position as a world value.
    EXPECT_EQ(local->transform()->position(), (Vector3{11, 1, 0}));
    GameObject* world = Instantiate(tmpl, parent->transform(), true);
    EXPECT_EQ(world->transform()->position(), (Vector3{1, 1, 0}));
    GameObject* placed =
        Instantiate(tmpl, Vector3{3, 4, 0}, Quaternion::Euler(0, 0, 90), parent->transform());
    EXPECT_EQ(placed->transform()->position(), (Vector3{3, 4, 0}));
    EXPECT_NEAR(placed->transform()->eulerAngles().z, 90.0f, 1e-3f);
}

TEST_F(Instantiation, ComponentOverloadReturnsTheCopysComponent) {
    GameObject* tmpl = GameObject::Create("T");
    tmpl->AddComponent<tessel::test::Recorder>();
    auto* link = tmpl->AddComponent<Linker>();
    Linker* copy = Instantiate(link);
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, link);
    EXPECT_EQ(copy->gameObject()->GetComponent<Linker>(), copy);
}

// Transform -----------------------------------------------------------------------------------------------

TEST_F(Instantiation, TransformHierarchyPlacementAndSiblings) {
    GameObject* p = GameObject::Create("P");
    p->transform()->SetPosition({5, 0, 0});
    p->transform()->SetLocalScale({2, 2, 1});
    p->transform()->SetEulerAngles({0, 0, 90});
    GameObject* c = GameObject::Create("C");
    c->transform()->SetPosition({5, 2, 0});
    // With true the world placement is kept and the local one is solved for: local (1, 0, 0)
    // scaled by 2 is (2, 0, 0), turned 90 degrees about z is (0, 2, 0), and moved by (5, 0, 0) is
    // (5, 2, 0). The parent's scale of 2 likewise forces a local scale of 0.5.
    c->transform()->SetParent(p->transform(), true);
    EXPECT_EQ(c->transform()->position(), (Vector3{5, 2, 0}));
    EXPECT_EQ(c->transform()->localPosition(), (Vector3{1, 0, 0}));
    EXPECT_EQ(p->transform()->TransformPoint({1, 0, 0}), (Vector3{5, 2, 0}));
    EXPECT_EQ(p->transform()->InverseTransformPoint({5, 2, 0}), (Vector3{1, 0, 0}));
    EXPECT_EQ(p->transform()->TransformVector({1, 0, 0}), (Vector3{0, 2, 0}))
        << "rotation and scale, no offset";
    EXPECT_EQ(c->transform()->lossyScale(), (Vector3{1, 1, 1})) << "world scale kept too";
    EXPECT_EQ(c->transform()->localScale(), (Vector3{0.5f, 0.5f, 1}));

    c->transform()->SetParent(nullptr, false);
    EXPECT_EQ(c->transform()->position(), (Vector3{1, 0, 0})) << "local placement kept";

    GameObject* a = GameObject::Create("a");
    GameObject* b = GameObject::Create("b");
    GameObject* d = GameObject::Create("d");
    for (GameObject* g : {a, b, d}) g->transform()->SetParent(p->transform());
    // The children start as a, b, d. This makes them d, a, b, and the index 99 below is clamped to
    // the end, giving d, b, a.
    d->transform()->SetAsFirstSibling();
    EXPECT_EQ(p->transform()->GetChild(0), d->transform());
    EXPECT_EQ(a->transform()->GetSiblingIndex(), 1);
    a->transform()->SetSiblingIndex(99);
    EXPECT_EQ(p->transform()->GetChild(2), a->transform());
    EXPECT_EQ(p->transform()->Find("b"), b->transform());
    GameObject* deep = GameObject::Create("deep");
    deep->transform()->SetParent(b->transform());
    EXPECT_EQ(p->transform()->Find("b/deep"), deep->transform());
    EXPECT_EQ(deep->transform()->root(), p->transform());
    EXPECT_EQ(p->transform()->GetChild(7), nullptr);
}

TEST_F(Instantiation, ReparentingUnderAnInactiveParentDisablesAndBackWakes) {
    GameObject* off = GameObject::Create("off");
    off->SetActive(false);
    GameObject* c = GameObject::Create("c");
    auto* r = tessel::test::AddRecorder(c, "c");
    // Drops the entries from adding the recorder, so the exact comparison sees only what
    // reparenting causes.
    Journal().clear();
    c->transform()->SetParent(off->transform());
    EXPECT_FALSE(c->activeInHierarchy());
    EXPECT_EQ(Journal(), (std::vector<std::string>{"c.OnDisable"}));
    c->transform()->SetParent(nullptr);
    EXPECT_TRUE(r->isActiveAndEnabled());
}

}  // namespace

namespace {

struct WideTransform : engine::Transform {
    float width = 1;
};

class TransformKinds : public tessel::test::EngineTest {};

TEST_F(TransformKinds, DerivedTransformReplacesThePlainOneAndIsCopiedWhole) {
    GameObject* parent = GameObject::Create("parent");
    GameObject* go = GameObject::Create("ui");
    go->transform()->SetParent(parent->transform());
    GameObject* child = GameObject::Create("child");
    child->transform()->SetParent(go->transform());
    go->transform()->SetLocalPosition({3, 4, 0});
    // Adding a Transform subclass swaps out the existing transform instead of adding a second one,
    // hence the count of 1. Placement and the links to parent and child carry over, but a pointer
    // taken earlier from go->transform() no longer names the object's transform.
    auto* wide = go->AddComponent<WideTransform>();
    wide->width = 7;
    EXPECT_EQ(go->transform(), wide);
    EXPECT_EQ(go->componentCount(), 1u);
    EXPECT_EQ(wide->localPosition(), (Vector3{3, 4, 0}));
    EXPECT_EQ(wide->parent(), parent->transform());
    EXPECT_EQ(parent->transform()->GetChild(0), wide);
    EXPECT_EQ(child->transform()->parent(), wide);

    GameObject* copy = Instantiate(go);
    // The cast succeeds only if the clone was built with the derived type; a plain Transform would
    // have lost width.
    auto* copied = dynamic_cast<WideTransform*>(copy->transform());
    ASSERT_NE(copied, nullptr);
    EXPECT_EQ(copied->width, 7);
    EXPECT_EQ(copied->localPosition(), (Vector3{3, 4, 0}));
    EXPECT_EQ(copied->childCount(), 1);
}

}  // namespace

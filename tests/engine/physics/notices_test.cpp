/*
 * Checks which components hear about pointer and trigger events on colliders, in what order and in
 * which frame or fixed step. A listening component writes each notice as a short string into one
 * list owned by the fixture, and the tests compare that list or count entries in it. Pointer tests
 * turn world points into screen points through the fixture's camera and feed them in as input;
 * trigger tests place or move overlapping boxes and step frames. The list is shared by all
 * listeners, so its order is the order of delivery across objects. Tests clear it before the part
 * they want to judge.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "engine/input/input.h"
#include "engine/physics/physics.h"
#include "engine/render/render.h"
#include "engine/ui/ui.h"
#include "tests/support/engine_fixture.h"

using namespace engine;
using Strings = std::vector<std::string>;

namespace {

// Writes every collider notice it gets as "frame:label.Notice" (pointer) or "label.Notice:tag@step"
// (triggers, with the fixed step's number).
class Notes : public Component {
  public:
    // Points into the fixture's list and is not owned. Listen sets it; a component without it must
    // not receive notices, because both writers use it unchecked.
    Strings* out = nullptr;
    std::string label;
    // The frame count at the last rebase. Subtracting it makes the first frame after a rebase
    // number 1, so expected strings do not depend on how many frames ran before.
    int frameBase = 0;
    // Points at the fixture's count of finished steps. Left null, trigger notices carry step 0.
    const int* step = nullptr;
    // Lets a test act from inside a trigger enter, for instance by destroying the other side.
    std::function<void(Collider2D*)> onEnter;

    void Mouse(const char* what) {
        out->push_back(std::to_string(Time::frameCount() - frameBase) + ":" + label + "." + what);
    }
    void Trigger(const char* what, Collider2D* other) {
        // Notices arrive during a step, before the counter has gone up for it, so the running step
        // is the finished count plus one: with 8 steps done, the note says @9.
        out->push_back(label + "." + what + ":" + other->tag() + "@" + std::to_string(step ? *step + 1 : 0));
    }
    void OnMouseDown() override { Mouse("Down"); }
    void OnMouseDrag() override { Mouse("Drag"); }
    void OnMouseUp() override { Mouse("Up"); }
    void OnMouseUpAsButton() override { Mouse("UpAsButton"); }
    void OnMouseEnter() override { Mouse("Enter"); }
    void OnMouseExit() override { Mouse("Exit"); }
    void OnTriggerEnter2D(Collider2D* other) override {
        // Written down before onEnter runs, because the handler may destroy the other collider,
        // whose tag is needed for the note.
        Trigger("Enter", other);
        if (onEnter) onEnter(other);
    }
    void OnTriggerStay2D(Collider2D* other) override { Trigger("Stay", other); }
    void OnTriggerExit2D(Collider2D* other) override { Trigger("Exit", other); }
};

// Sets up a main camera at z = -10 and a counter of fixed steps, and offers helpers that create
// boxes with listeners attached. Both the notes and the counter live here and the listeners point
// to them.
class PhysicsNotices : public tessel::test::EngineTest {
  public:  // the helpers are used from case tables
    Strings notes;
    int fixedSteps = 0;  // fixed steps finished
    Camera* camera = nullptr;

    void SetUp() override {
        EngineTest::SetUp();
        InstallPhysics(engine());  // until the engine installs physics itself
        engine().AddPhaseHook(FramePhase::FixedStep, [this] { ++fixedSteps; });
        GameObject* cam = GameObject::Create("Main Camera");
        cam->SetTag("MainCamera");
        cam->transform()->SetPosition({0, 0, -10});
        camera = cam->AddComponent<Camera>();
    }

    // May be called more than once on an object; each call adds another listener with its own
    // label, which is how a disabled one is tested beside an enabled one.
    Notes* Listen(GameObject* go, std::string label) {
        auto* n = go->AddComponent<Notes>();
        n->out = &notes;
        n->label = std::move(label);
        n->step = &fixedSteps;
        return n;
    }
    // The collider keeps its default size of 1 by 1, so a box at x = 0 covers -0.5 to 0.5; the
    // tests' distances build on that. The label names both the object and its notes, while the tag
    // is what the other side writes down.
    GameObject* Box(const std::string& label, Vector3 at, const std::string& tag = "Untagged") {
        GameObject* go = GameObject::Create(label);
        go->SetTag(tag);
        go->transform()->SetPosition(at);
        go->AddComponent<BoxCollider2D>();
        Listen(go, label);
        return go;
    }
    // Goes through the plane z = 0, so the result is the screen point over the given world x and y
    // at that depth.
    Vector2 Screen(Vector2 world) const {
        return Vector2(camera->WorldToScreenPoint(Vector3(world.x, world.y, 0)));
    }
    // Passes true to take in listeners on inactive objects as well, so that those also count from
    // the same frame.
    void RebaseFrames() {
        for (Notes* n : FindObjectsOfType<Notes>(true)) n->frameBase = Time::frameCount();
    }
    // Counts notes that contain the text anywhere, each at most once. Leaving out the "@step" part
    // matches any step, and a bare "Stay" matches both sides.
    int Count(const std::string& needle) const {
        int n = 0;
        for (const auto& s : notes) n += s.find(needle) != std::string::npos ? 1 : 0;
        return n;
    }
};

// Pointer notices ------------------------------------------------------------------------------------------

TEST_F(PhysicsNotices, PressDragSlideAndRelease) {
    // The boxes cover x -3.5 to -2.5 and 2.5 to 3.5, so the origin hits neither, and a wiggle of
    // 0.3 stays on A.
    const Vector2 a{-3, 0}, b{3, 0}, empty{0, 0};
    struct Case {
        const char* what;
        std::vector<std::pair<char, Vector2>>
            gesture;  // p press, m move, r release, t press and release in one frame
        Strings expected;
    };
    // Two threads run side by side. Down, Drag and Up belong to the collider that was pressed,
    // even when the pointer has left it; Enter and Exit follow whatever lies under the pointer. In
    // the slide onto B, A still gets its Drag in frame 3 and its Up in frame 4, while B gets only
    // Enter and Exit. UpAsButton comes before Up, and only when the release is over the pressed
    // collider. A press on empty space gives nobody Down, Drag or Up.
    const Case cases[] = {
        {"tap", {{'p', a}, {'r', a}}, {"1:A.Down", "1:A.Enter", "2:A.UpAsButton", "2:A.Up", "2:A.Exit"}},
        {"hold and wiggle",
         {{'p', a}, {'m', a + Vector2{0.3f, 0}}, {'m', a}, {'r', a}},
         {"1:A.Down", "1:A.Enter", "2:A.Drag", "3:A.Drag", "4:A.UpAsButton", "4:A.Up", "4:A.Exit"}},
        {"slide onto another, release there",
         {{'p', a}, {'m', empty}, {'m', b}, {'r', b}},
         {"1:A.Down", "1:A.Enter", "2:A.Drag", "2:A.Exit", "3:A.Drag", "3:B.Enter", "4:A.Up", "4:B.Exit"}},
        {"slide off and back",
         {{'p', a}, {'m', empty}, {'m', a}, {'r', a}},
         {"1:A.Down", "1:A.Enter", "2:A.Drag", "2:A.Exit", "3:A.Drag", "3:A.Enter", "4:A.UpAsButton",
          "4:A.Up", "4:A.Exit"}},
        {"press on nothing, slide onto a collider",
         {{'p', empty}, {'m', a}, {'r', a}},
         {"2:A.Enter", "3:A.Exit"}},
        {"press and release within one frame",
         {{'t', a}},
         {"1:A.Down", "1:A.Enter", "1:A.UpAsButton", "1:A.Up", "1:A.Exit"}},
    };
    // The boxes stay for all rows; only the notes and the frame numbering start afresh.
    Box("A", {a.x, a.y, 0});
    Box("B", {b.x, b.y, 0});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        notes.clear();
        RebaseFrames();
        for (auto [kind, at] : c.gesture) {
            if (kind == 'p') Press(Screen(at));
            if (kind == 'm') Move(Screen(at));
            if (kind == 'r') Release(Screen(at));
            if (kind == 't') {
                // Both events are queued before the single frame is stepped, so the press and the
                // release are handled in the same frame.
                Input::QueuePointerDown(Screen(at));
                Input::QueuePointerUp(Screen(at));
                StepFrames(1);
            }
        }
        // Two idle frames give late or repeated notices a chance to show up in the list.
        StepFrames(2);
        EXPECT_EQ(notes, c.expected);
    }
}

// One press at the origin per row, with only the Down notices compared. The rows cover depth
// order, forwarding to a rigidbody's object, and what keeps an object from hearing at all.
TEST_F(PhysicsNotices, WhoHearsAPress) {
    struct Case {
        const char* what;
        std::function<void(PhysicsNotices&)> build;
        Strings expected;
    };
    const Case cases[] = {
        {"the nearer of two overlapping colliders",
         [](PhysicsNotices& t) {
             // "near" covers x -0.3 to 0.7, so the origin lies in both boxes and the smaller z,
             // nearer to the camera, decides.
             t.Box("far", {0, 0, 0});
             t.Box("near", {0.2f, 0, -1});
         },
         {"1:near.Down"}},
        {"the rigidbody's object for a collider on its child",
         [](PhysicsNotices& t) {
             // The body has no collider of its own. The press lands on the child's box but is told
             // to the object holding the rigidbody, and the child's own listener gets no Down.
             GameObject* body = GameObject::Create("body");
             body->AddComponent<Rigidbody2D>()->bodyType = RigidbodyType2D::Kinematic;
             t.Listen(body, "body");
             t.Box("child", {0, 0, 0})->transform()->SetParent(body->transform());
         },
         {"1:body.Down"}},
        {"enabled components only",
         [](PhysicsNotices& t) {
             GameObject* go = t.Box("on", {0, 0, 0});
             t.Listen(go, "off")->SetEnabled(false);
         },
         {"1:on.Down"}},
        {"not an inactive object",
         [](PhysicsNotices& t) {
             t.Box("hidden", {0, 0, 0})->SetActive(false);
         },
         {}},
        {"not the ignore-raycast layer",
         [](PhysicsNotices& t) {
             t.Box("ignored", {0, 0, 0})->SetLayer(Physics2D::IgnoreRaycastLayer);
         },
         {}},
        {"not a disabled collider",
         [](PhysicsNotices& t) {
             t.Box("off", {0, 0, 0})->GetComponent<BoxCollider2D>()->SetEnabled(false);
         },
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.build(*this);
        // Done after the build, so that new listeners count the press as frame 1.
        RebaseFrames();
        notes.clear();
        Press(Screen({0, 0}));
        Strings downs;
        for (auto& n : notes)
            if (n.find(".Down") != std::string::npos) downs.push_back(n);
        EXPECT_EQ(downs, c.expected);
        // Ends the press, so that the next row does not begin with the pointer still held.
        Release(Screen({0, 0}));
        // Collected as references first, because one object can appear twice through two
        // listeners, and destroying a parent takes its child along. A reference to something
        // already gone tests false and is skipped.
        std::vector<Ref<GameObject>> made;
        for (Notes* n : FindObjectsOfType<Notes>(true)) made.emplace_back(n->gameObject());
        for (auto& go : made)
            if (go) DestroyImmediate(go.Get());
    }
}

// The first half deactivates the pressed object and wakes it again before the release, far away at
// (3, 3), which must still bring one Up. The second half destroys it while pressed, and then the
// release must reach nobody.
TEST_F(PhysicsNotices, AnObjectDeactivatedWhileHeldHearsNoMore) {
    GameObject* a = Box("A", {0, 0, 0});
    Press(Screen({0, 0}));
    a->SetActive(false);
    Move(Screen({0.1f, 0}));
    a->SetActive(true);
    // Drops what was written up to here, so the count below covers the release alone.
    notes.clear();
    Release(Screen({3, 3}));
    EXPECT_EQ(Count("A.Up"), 1) << "active again by the release: it hears the end of its press";
    Press(Screen({0, 0}));
    Destroy(a);
    StepFrames(1);
    notes.clear();
    Release(Screen({0, 0}));
    EXPECT_TRUE(notes.empty());
}

// Colliders also appear in the UI event system's raycast. At x = 0.1 both boxes are under the
// pointer and the nearer one comes first; at (4, 4) the list is empty.
TEST_F(PhysicsNotices, TheEventSystemSeesCollidersNearestFirst) {
    Box("far", {0, 0, 0});
    Box("near", {0.2f, 0, -1});
    Strings names;
    for (const RaycastResult& r : EventSystem::RaycastAll(Screen({0.1f, 0})))
        if (r.gameObject) names.push_back(r.gameObject->name());
    EXPECT_EQ(names, (Strings{"near", "far"}));
    EXPECT_TRUE(EventSystem::RaycastAll(Screen({4, 4})).empty());
}

// Trigger notices ------------------------------------------------------------------------------------------

TEST_F(PhysicsNotices, TriggerEntersOnceStaysEveryLaterFixedStepAndExits) {
    GameObject* mover = Box("mover", {-5, 0, 0}, "Player");
    mover->GetComponent<BoxCollider2D>()->isTrigger = true;
    auto* rb = mover->AddComponent<Rigidbody2D>();
    rb->bodyType = RigidbodyType2D::Kinematic;
    Box("goal", {0, 0, 0}, "Goal");
    StepFrames(10);
    EXPECT_TRUE(notes.empty());

    // At x = 0.5 the mover covers 0 to 1 and the goal -0.5 to 0.5, so they overlap by half a unit.
    rb->MovePosition({0.5f, 0});
    const int before = fixedSteps;
    for (int frame = 0; frame < 60; ++frame) {
        int stepsBefore = fixedSteps;
        StepFrames(1);
        EXPECT_LE(fixedSteps - stepsBefore, 1) << "at most one fixed step per frame at 60 fps";
    }
    const int steps = fixedSteps - before;
    // Sixty frames at 60 fps make one second, which holds 50 steps of 0.02 s. The first brings the
    // enter, the other 49 the stays.
    EXPECT_EQ(steps, 50);
    const std::string first = std::to_string(before + 1);
    EXPECT_EQ(notes[0], "mover.Enter:Goal@" + first);
    EXPECT_EQ(notes[1], "goal.Enter:Player@" + first);
    EXPECT_EQ(Count("mover.Stay:Goal"), steps - 1);
    EXPECT_EQ(Count("goal.Stay:Player"), steps - 1);
    EXPECT_EQ(notes.back(), "goal.Stay:Player@" + std::to_string(fixedSteps));
    EXPECT_EQ(Count("Exit"), 0);

    mover->transform()->SetPosition({5, 0, 0});
    notes.clear();
    // Not every frame contains a fixed step, so frames are run until exactly the next one is done.
    // The limit is worked out once, before the counter moves.
    for (const int next = fixedSteps + 1; fixedSteps < next;) StepFrames(1);
    EXPECT_EQ(notes, (Strings{"mover.Exit:Goal@" + std::to_string(fixedSteps),
                              "goal.Exit:Player@" + std::to_string(fixedSteps)}));
    StepFrames(10);
    EXPECT_EQ(notes.size(), 2u);
}

// A pair raises notices if at least one side is a trigger, at least one has a rigidbody of any
// type, the two do not share the same rigidbody, and both are active. The negative rows each break
// one of these conditions. When a pair qualifies, both sides hear it.
TEST_F(PhysicsNotices, WhichPairsRaiseTriggerNotices) {
    // None stands for no rigidbody component at all, which differs from a rigidbody of static
    // type: the latter still raises notices.
    enum Body { None, Kinematic, Dynamic, Static };
    struct Case {
        const char* what;
        bool aTrigger;
        Body aBody;
        bool bTrigger;
        Body bBody;
        bool childOfA;  // b sits under a (sharing a's rigidbody)
        bool bActive;
        bool notices;
    };
    const Case cases[] = {
        {"trigger with a kinematic body meets a plain collider", true, Kinematic, false, None, false, true,
         true},
        {"body meets a trigger without one", false, Kinematic, true, None, false, true, true},
        {"dynamic body", true, Dynamic, false, None, false, true, true},
        {"static body type", true, Static, false, None, false, true, true},
        {"two kinematic bodies", true, Kinematic, false, Kinematic, false, true, true},
        {"neither is a trigger", false, Kinematic, false, None, false, true, false},
        {"no rigidbody at all", true, None, true, None, false, true, false},
        {"both on one rigidbody", true, Kinematic, true, None, true, true, false},
        {"the other object is inactive", true, Kinematic, false, None, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto setUp = [](GameObject* go, bool trigger, Body body) {
            go->GetComponent<BoxCollider2D>()->isTrigger = trigger;
            if (body == None) return;
            auto* rb = go->AddComponent<Rigidbody2D>();
            rb->bodyType = body == Kinematic ? RigidbodyType2D::Kinematic
                           : body == Dynamic ? RigidbodyType2D::Dynamic
                                             : RigidbodyType2D::Static;
            // Without gravity the dynamic body stays in place, so a row cannot fail because the
            // body fell out of the overlap.
            rb->gravityScale = 0;
        };
        GameObject* a = Box("a", {0, 0, 0}, "A");
        GameObject* b = Box("b", {0.5f, 0, 0}, "B");
        setUp(a, c.aTrigger, c.aBody);
        setUp(b, c.bTrigger, c.bBody);
        // The parent is at the origin, so b stays at x = 0.5 and keeps overlapping. Having no
        // rigidbody of its own, it comes under a's.
        if (c.childOfA) b->transform()->SetParent(a->transform());
        b->SetActive(c.bActive);
        notes.clear();
        StepFrames(3);
        EXPECT_EQ(Count("a.Enter:B"), c.notices ? 1 : 0);
        EXPECT_EQ(Count("b.Enter:A"), c.notices ? 1 : 0);
        DestroyImmediate(a);
        // A child went with its parent in the line above, so it must not be destroyed a second
        // time.
        if (!c.childOfA) DestroyImmediate(b);
    }
}

// Ends an overlap without anything moving apart. Disabling or deactivating sends the exit inside
// the call itself, while Destroy sends it only once frames run. An object that is destroyed or
// inactive does not hear its own exit; if only its collider or the rigidbody goes, both sides do.
TEST_F(PhysicsNotices, ASideLeavingTheWorldEndsTheOverlap) {
    struct Case {
        const char* what;
        std::function<void(GameObject* a, GameObject* b)> leave;
        bool atOnce;    // exit inside the call, before any frame
        Strings exits;  // who hears the exit
    };
    const Case cases[] = {
        {"other destroyed", [](GameObject*, GameObject* b) { Destroy(b); }, false, {"a.Exit:B"}},
        {"other's collider destroyed",
         [](GameObject*, GameObject* b) { Destroy(b->GetComponent<BoxCollider2D>()); },
         false,
         {"a.Exit:B", "b.Exit:A"}},
        {"other deactivated", [](GameObject*, GameObject* b) { b->SetActive(false); }, true, {"a.Exit:B"}},
        {"other's collider disabled",
         [](GameObject*, GameObject* b) { b->GetComponent<BoxCollider2D>()->SetEnabled(false); },
         true,
         {"a.Exit:B", "b.Exit:A"}},
        {"own collider disabled",
         [](GameObject* a, GameObject*) { a->GetComponent<BoxCollider2D>()->SetEnabled(false); },
         true,
         {"a.Exit:B", "b.Exit:A"}},
        {"the only rigidbody destroyed",
         [](GameObject* a, GameObject*) { Destroy(a->GetComponent<Rigidbody2D>()); },
         false,
         {"a.Exit:B", "b.Exit:A"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GameObject* a = Box("a", {0, 0, 0}, "A");
        a->GetComponent<BoxCollider2D>()->isTrigger = true;
        a->AddComponent<Rigidbody2D>()->bodyType = RigidbodyType2D::Kinematic;
        GameObject* b = Box("b", {0.5f, 0, 0}, "B");
        StepFrames(3);
        ASSERT_EQ(Count("a.Enter:B"), 1);
        // Removes the enter and any stays, so that the next row's check for exactly one enter
        // starts from zero too.
        notes.clear();
        // The row may destroy either object, and these references turn false when that happens,
        // which the cleanup below relies on.
        Ref<GameObject> ra = a, rb = b;
        c.leave(a, b);
        // Cuts off the step number, so "a.Exit:B@7" becomes "a.Exit:B"; the step on which the exit
        // falls is not part of the check.
        auto exits = [&] {
            Strings out;
            for (auto& n : notes)
                if (n.find("Exit") != std::string::npos) out.push_back(n.substr(0, n.find('@')));
            return out;
        };
        if (c.atOnce) {
            EXPECT_EQ(exits(), c.exits);
        }
        StepFrames(3);
        // Compared again for rows with an immediate exit, which shows that the following steps do
        // not send it a second time.
        EXPECT_EQ(exits(), c.exits);
        // Stays before the exit are allowed, since a step may run before the removal; from the
        // first exit on there must be none.
        auto firstExit =
            std::find_if(notes.begin(), notes.end(), [](auto& n) { return n.find("Exit") != n.npos; });
        EXPECT_TRUE(std::none_of(firstExit, notes.end(), [](auto& n) { return n.find("Stay") != n.npos; }))
            << "no stay once it ended";
        size_t after = notes.size();
        StepFrames(3);
        EXPECT_EQ(notes.size(), after) << "nothing after the exit";
        if (ra) DestroyImmediate(ra.Get());
        if (rb) DestroyImmediate(rb.Get());
        StepFrames(1);
    }
}

// Pointer notices skip disabled components, as an earlier test shows, but trigger notices do not.
// Disabling a component therefore does not silence its trigger handlers.
TEST_F(PhysicsNotices, TriggerNoticesAlsoReachDisabledComponents) {
    GameObject* a = Box("a", {0, 0, 0}, "A");
    a->GetComponent<BoxCollider2D>()->isTrigger = true;
    a->AddComponent<Rigidbody2D>()->bodyType = RigidbodyType2D::Kinematic;
    a->GetComponent<Notes>()->SetEnabled(false);
    Box("b", {0.5f, 0, 0}, "B");
    StepFrames(3);
    EXPECT_EQ(Count("a.Enter:B"), 1);
}

// The handler destroys the other object while enters are still being delivered. B overlaps a on
// the right and C on the left, so the second pair must still be handled after the first victim is
// gone. Neither overlap may go on to a stay, and only a's collider remains. B and C raise nothing
// between themselves, as neither is a trigger.
TEST_F(PhysicsNotices, AHandlerMayDestroyTheOtherSideAtOnce) {
    GameObject* a = Box("a", {0, 0, 0}, "A");
    a->GetComponent<BoxCollider2D>()->isTrigger = true;
    a->AddComponent<Rigidbody2D>()->bodyType = RigidbodyType2D::Kinematic;
    a->GetComponent<Notes>()->onEnter = [](Collider2D* other) { DestroyImmediate(other->gameObject()); };
    Box("b", {0.5f, 0, 0}, "B");
    Box("c", {-0.5f, 0, 0}, "C");
    StepFrames(6);
    EXPECT_EQ(Count("a.Enter:B"), 1);
    EXPECT_EQ(Count("a.Enter:C"), 1);
    EXPECT_EQ(Count("b."), 0) << "gone before its turn";
    EXPECT_EQ(Count("Stay"), 0);
    EXPECT_EQ(Physics2D::colliderCount(), 1);
}

}  // namespace

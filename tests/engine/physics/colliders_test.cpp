/*
 * Checks which colliders a point query finds, in what order, and how the collider world follows
 * transforms, settings and object lifetime. The tests build game objects through the fixture's
 * helpers and put their questions to Physics2D or to the collider itself. Frames are stepped only
 * where the outcome depends on a frame or a fixed step, so the other queries must see the latest
 * state at once. Tables that run on the shared engine destroy a row's objects before the next row
 * starts. One test needs no engine and checks how outlines are cut into convex pieces; the last
 * two cover rigidbody motion.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "engine/physics/physics.h"
#include "engine/render/render.h"
#include "engine/scene/scene.h"
#include "tests/support/engine_fixture.h"

using namespace engine;

namespace {

// The base SetUp has to run first, because physics is installed into the engine that engine()
// returns.
class Colliders : public tessel::test::EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        InstallPhysics(engine());  // until the engine installs physics itself
    }

    // The default camera stands at z = -10 and looks towards +z, so a smaller z is nearer to it.
    // Tests that want the opposite view pass z = 10 with a turn of 180 degrees about y. The tag is
    // what makes it the main camera; one test takes the tag away again for that reason.
    static Camera* MakeCamera(Vector3 at = {0, 0, -10}, Vector3 euler = {}) {
        GameObject* go = GameObject::Create("Main Camera");
        go->SetTag("MainCamera");
        go->transform()->SetPosition(at);
        go->transform()->SetEulerAngles(euler);
        return go->AddComponent<Camera>();
    }
    // Places the object before the component is added, so the collider already starts at its final
    // position. Settings such as size are changed by the caller afterwards, and the tests expect
    // later queries to see them.
    template <class T>
    static T* Make(const std::string& name, Vector3 at = {}) {
        GameObject* go = GameObject::Create(name);
        go->transform()->SetPosition(at);
        return go->AddComponent<T>();
    }
    // Turns a miss into the text "none", so hits and misses can be compared with one string check.
    // No test object may carry that name.
    static std::string HitName(Vector2 p) {
        Collider2D* c = Physics2D::OverlapPoint(p);
        return c ? c->name() : "none";
    }
};

// Signed area by the shoelace sum: positive for counter-clockwise corners, negative for clockwise
// ones, 0 for an empty list. The unit square (0,0), (1,0), (1,1), (0,1) sums to 2 and gives 1. The
// modulo closes the outline from the last corner back to the first.
float Area(const std::vector<Vector2>& p) {
    float a = 0;
    for (size_t i = 0; i < p.size(); ++i) {
        const Vector2 &u = p[i], &v = p[(i + 1) % p.size()];
        a += u.x * v.y - v.x * u.y;
    }
    return a / 2;
}

// Each row builds one object called "shape" and asks about one point twice, through the world
// query and through the collider's own OverlapPoint, which must agree. The points lie just inside
// or just outside an edge, so a small error in the transform flips the answer.
TEST_F(Colliders, ShapesFollowPositionRotationScaleAndOffset) {
    struct Case {
        const char* what;
        std::function<void()> build;
        Vector2 point;
        bool hit;
    };
    // The angle is about z in degrees, and size and offset are in the object's local space, so
    // scale and rotation apply to both.
    auto box = [](Vector3 pos, float deg, Vector3 scale, Vector2 size, Vector2 offset = {}) {
        auto* b = Make<BoxCollider2D>("shape", pos);
        b->transform()->SetEulerAngles({0, 0, deg});
        b->transform()->SetLocalScale(scale);
        b->size = size;
        b->offset = offset;
    };
    auto circle = [](Vector3 pos, Vector3 scale, float r) {
        auto* c = Make<CircleCollider2D>("shape", pos);
        c->transform()->SetLocalScale(scale);
        c->radius = r;
    };
    auto polygon = [](std::vector<Vector2> pts, float deg = 0) {
        auto* p = Make<PolygonCollider2D>("shape");
        p->transform()->SetEulerAngles({0, 0, deg});
        p->points = std::move(pts);
    };
    // An L: the square (0..2, 0..2) without its top right quarter.
    const std::vector<Vector2> ell{{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}};
    // Ten corners on a circle of radius 2. That is more than the eight corners a convex piece may
    // have, so this shape has to be built from two pieces, and the rows using it probe both sides
    // of the cut.
    std::vector<Vector2> decagon;
    for (int i = 0; i < 10; ++i)
        decagon.push_back({std::cos(i * Mathf::PI / 5) * 2, std::sin(i * Mathf::PI / 5) * 2});
    const Case cases[] = {
        {"box inside",
         [&] {
             // Centre (3, 1) with size 2 by 1 covers x 2 to 4 and y 0.5 to 1.5, so y = 1.4 is
             // inside and the 1.6 of the next row is not.
             box({3, 1, 0}, 0, {1, 1, 1}, {2, 1});
         },
         {3.9f, 1.4f},
         true},
        {"box outside",
         [&] {
             box({3, 1, 0}, 0, {1, 1, 1}, {2, 1});
         },
         {3.9f, 1.6f},
         false},
        {"box turned 90: tall now",
         [&] {
             // A quarter turn makes the 4 by 1 box 1 wide and 4 tall: x from -0.5 to 0.5, y from
             // -2 to 2.
             box({0, 0, 0}, 90, {1, 1, 1}, {4, 1});
         },
         {0.2f, 1.9f},
         true},
        {"box turned 90: no longer wide",
         [&] {
             box({0, 0, 0}, 90, {1, 1, 1}, {4, 1});
         },
         {1.9f, 0.2f},
         false},
        {"box turned 45: corner on the axis",
         [&] {
             // Half the diagonal of a 2 by 2 box is about 1.414, so the turned corner reaches past
             // 1.35 on the x axis, where the unturned box would end at 1.
             box({0, 0, 0}, 45, {1, 1, 1}, {2, 2});
         },
         {1.35f, 0},
         true},
        {"box turned 45: old corner empty",
         [&] {
             // The turned box holds points with |x| + |y| up to about 1.414; here the sum is 1.8,
             // although the unturned box would contain the point.
             box({0, 0, 0}, 45, {1, 1, 1}, {2, 2});
         },
         {0.9f, 0.9f},
         false},
        {"box scaled",
         [&] {
             // Scale 3 by 0.5 on a unit box gives half extents of 1.5 and 0.25, so y = 0.2 is
             // inside and y = 0.3 is outside.
             box({0, 0, 0}, 0, {3, 0.5f, 1}, {1, 1});
         },
         {1.4f, 0.2f},
         true},
        {"box scaled thin",
         [&] {
             box({0, 0, 0}, 0, {3, 0.5f, 1}, {1, 1});
         },
         {0, 0.3f},
         false},
        {"box mirrored by negative scale",
         [&] {
             // The negative scale carries the offset from x = 1 to x = -1, so the box covers x
             // -1.5 to -0.5. Taking the scale's absolute value for the offset would leave it on
             // the wrong side.
             box({0, 0, 0}, 0, {-1, 1, 1}, {1, 1}, {1, 0});
         },
         {-1, 0},
         true},
        {"box offset",
         [&] {
             box({0, 0, 0}, 0, {1, 1, 1}, {1, 1}, {2, 0});
         },
         {2.4f, 0},
         true},
        {"box offset leaves the centre",
         [&] {
             box({0, 0, 0}, 0, {1, 1, 1}, {1, 1}, {2, 0});
         },
         {0, 0},
         false},
        {"offset turns with the object",
         [&] {
             // The offset (2, 0) is local, so a quarter turn moves the box's centre to (0, 2).
             box({0, 0, 0}, 90, {1, 1, 1}, {1, 1}, {2, 0});
         },
         {0, 2},
         true},
        {"circle edge",
         [&] {
             // The point is 0.7 away from the centre on both axes, a distance of about 0.99 and
             // just within radius 1. The next row's 0.75 gives about 1.06.
             circle({1, 1, 0}, {1, 1, 1}, 1);
         },
         {1.7f, 1.7f},
         true},
        {"circle beyond",
         [&] {
             circle({1, 1, 0}, {1, 1, 1}, 1);
         },
         {1.75f, 1.75f},
         false},
        {"circle takes the larger scale",
         [&] {
             // A circle stays a circle under uneven scale: the larger factor, 3, applies in every
             // direction, so it reaches x = 3 even though the x scale is 0.5.
             circle({0, 0, 0}, {0.5f, 3, 1}, 1);
         },
         {2.9f, 0},
         true},
        {"concave polygon: arm", [&] { polygon(ell); }, {1.8f, 0.5f}, true},
        {"concave polygon: notch", [&] { polygon(ell); }, {1.5f, 1.5f}, false},
        {"polygon reversed winding",
         [&] {
             // The same L listed clockwise. The winding of the points must not matter, so the
             // upper arm still takes the hit.
             polygon({ell.rbegin(), ell.rend()});
         },
         {0.5f, 1.8f},
         true},
        {"polygon turned 180", [&] { polygon(ell, 180); }, {-1.8f, -0.5f}, true},
        {"ten corners: near an edge", [&] { polygon(decagon); }, {-1.8f, 0.1f}, true},
        {"ten corners: second fan piece", [&] { polygon(decagon); }, {1, -1.6f}, true},
        {"ten corners: outside", [&] { polygon(decagon); }, {0, 1.99f}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.build();
        EXPECT_EQ(Physics2D::OverlapPoint(c.point) != nullptr, c.hit);
        // The builders return nothing, so the object is fetched by name. That works because only
        // one "shape" exists at a time.
        auto* made = GameObject::Find("shape");
        ASSERT_NE(made, nullptr);
        EXPECT_EQ(made->GetComponent<Collider2D>()->OverlapPoint(c.point), c.hit);
        // A plain Destroy would leave the shape in the world until a frame is stepped, and this
        // loop steps none, so the next row would hit the old shape as well.
        DestroyImmediate(made);
    }
}

TEST_F(Colliders, NearestToTheCameraWinsAndTiesGoToTheLastCreated) {
    struct Case {
        const char* what;
        Vector3 cameraAt, cameraEuler;
        float zFirst, zSecond;
        std::vector<std::string> order;  // nearest first
    };
    const Case cases[] = {
        {"second nearer", {0, 0, -10}, {}, 0, -1, {"second", "first"}},
        {"first nearer", {0, 0, -10}, {}, -1, 0, {"first", "second"}},
        {"tie: last created", {0, 0, -10}, {}, 0, 0, {"second", "first"}},
        {"camera behind, looking back", {0, 0, 10}, {0, 180, 0}, 0, -1, {"first", "second"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Camera* cam = MakeCamera(c.cameraAt, c.cameraEuler);
        auto* a = Make<BoxCollider2D>("first", {0, 0, c.zFirst});
        auto* b = Make<BoxCollider2D>("second", {0.5f, 0, c.zSecond});
        EXPECT_EQ(HitName({0.25f, 0}), c.order[0]);
        std::vector<std::string> names;
        for (Collider2D* hit : Physics2D::OverlapPointAll({0.25f, 0})) names.push_back(hit->name());
        EXPECT_EQ(names, c.order);
        // Where only one reaches, that one.
        EXPECT_EQ(HitName({-0.4f, 0}), "first");
        DestroyImmediate(a->gameObject());
        DestroyImmediate(b->gameObject());
        DestroyImmediate(cam->gameObject());
    }
}

// No camera is created here, so z alone has to decide. The boxes are made in the order back,
// front, middle, so neither creation order nor its reverse would give the expected list.
TEST_F(Colliders, WithoutACameraTheSmallerZIsNearest) {
    Make<BoxCollider2D>("back", {0, 0, 1});
    Make<BoxCollider2D>("front", {0, 0, -1});
    Make<BoxCollider2D>("middle", {0, 0, 0});
    std::vector<std::string> names;
    for (Collider2D* hit : Physics2D::OverlapPointAll({0, 0})) names.push_back(hit->name());
    EXPECT_EQ(names, (std::vector<std::string>{"front", "middle", "back"}));
}

// The main camera at z = -10 is nearer to "low", the pointer camera at z = 10 nearer to "high".
// Setting the pointer camera to null hands the decision back to the main camera.
TEST_F(Colliders, PointerCameraDecidesTheOrderOverTheMainOne) {
    MakeCamera({0, 0, -10});
    Camera* behind = MakeCamera({0, 0, 10}, {0, 180, 0});
    // MakeCamera tags its camera as the main one. Without this line two cameras would carry the
    // tag, and the first check would not say which one decided.
    behind->gameObject()->SetTag("Untagged");
    Make<BoxCollider2D>("low", {0, 0, -1});
    Make<BoxCollider2D>("high", {0, 0, 1});
    EXPECT_EQ(HitName({0, 0}), "low");
    Physics2D::SetPointerCamera(behind);
    EXPECT_EQ(HitName({0, 0}), "high");
    Physics2D::SetPointerCamera(nullptr);
    EXPECT_EQ(HitName({0, 0}), "low");
}

// No frame is stepped in this test, so each query has to pick up transform and size changes
// itself, including those made on the parent.
TEST_F(Colliders, AMovedTransformIsSeenByTheNextQuery) {
    auto* parent = GameObject::Create("parent");
    auto* box = Make<BoxCollider2D>("box");
    box->transform()->SetParent(parent->transform());
    EXPECT_EQ(HitName({0, 0}), "box");

    // From here on the box keeps a local position of (5, 0), which the parent's later changes act
    // on.
    box->transform()->SetPosition({5, 0, 0});
    EXPECT_EQ(HitName({0, 0}), "none");
    EXPECT_EQ(HitName({5, 0}), "box");

    parent->transform()->SetPosition({0, 3, 0});
    EXPECT_EQ(HitName({5, 3}), "box");
    // With the parent's x scale of 4 the box spans x 18 to 22, so 21.9 is just inside.
    parent->transform()->SetLocalScale({4, 1, 1});  // the child sits at x = 20 now, 4 wide
    EXPECT_EQ(HitName({21.9f, 3}), "box");
    parent->transform()->SetEulerAngles({0, 0, 90});  // now 4 tall around (0, 23)
    EXPECT_EQ(HitName({0, 24.9f}), "box");
    // The parent's scale applies to the new size too: 0.1 times 4 is 0.4, so the box now covers y
    // 22.8 to 23.2 and 24.9 falls outside.
    box->size = {0.1f, 1};
    EXPECT_EQ(HitName({0, 24.9f}), "none") << "a changed size is seen as well";
}

// Each row takes the box out of the world in one way and brings it back with the matching call.
// While out, it must vanish from the world query, the count, its own OverlapPoint and its bounds,
// all without a frame in between.
TEST_F(Colliders, OnlyEnabledCollidersOnActiveObjectsAreInTheWorld) {
    struct Case {
        const char* what;
        std::function<void(BoxCollider2D*, GameObject*parent)> off, on;
    };
    const Case cases[] = {
        {"collider disabled", [](BoxCollider2D* b, GameObject*) { b->SetEnabled(false); },
         [](BoxCollider2D* b, GameObject*) { b->SetEnabled(true); }},
        {"object inactive", [](BoxCollider2D* b, GameObject*) { b->gameObject()->SetActive(false); },
         [](BoxCollider2D* b, GameObject*) { b->gameObject()->SetActive(true); }},
        {"parent inactive", [](BoxCollider2D*, GameObject* p) { p->SetActive(false); },
         [](BoxCollider2D*, GameObject* p) { p->SetActive(true); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto* parent = GameObject::Create("parent");
        auto* box = Make<BoxCollider2D>("box");
        box->transform()->SetParent(parent->transform());
        // A count of exactly 1 also shows that the previous row left nothing behind; destroying
        // the parent has to take the box with it.
        EXPECT_EQ(Physics2D::colliderCount(), 1);
        c.off(box, parent);
        EXPECT_EQ(HitName({0, 0}), "none");
        EXPECT_FALSE(box->OverlapPoint({0, 0}));
        // A collider outside the world still answers, with empty bounds instead of its last shape.
        EXPECT_EQ(box->bounds().size(), Vector2(0, 0));
        EXPECT_EQ(Physics2D::colliderCount(), 0);
        c.on(box, parent);
        EXPECT_EQ(HitName({0, 0}), "box");
        DestroyImmediate(parent);
    }
}

// The prototype's 4 by 4 box lies over the origin, so it would be hit there if it took part. It
// must stay out of both query and count, while an active copy of it is found.
TEST_F(Colliders, ATemplatesPrototypeIsNeverHitOnlyItsCopies) {
    Templates::Register("Test/colliding", [] {
        GameObject* go = GameObject::Create("proto");
        go->AddComponent<BoxCollider2D>()->size = {4, 4};
        return go;
    });
    GameObject* proto = Templates::Get("Test/colliding");
    ASSERT_NE(proto, nullptr);
    EXPECT_EQ(HitName({0, 0}), "none");
    EXPECT_EQ(Physics2D::colliderCount(), 0);
    GameObject* copy = Instantiate(proto);
    copy->SetActive(true);
    copy->SetName("copy");
    EXPECT_EQ(HitName({0, 0}), "copy");
}

// Destroy only marks: the collider still answers until the frame step carries the removal out. The
// test covers both forms, first destroying the component alone, then a whole game object, and the
// count falls from 2 to 1 to 0.
TEST_F(Colliders, ADestroyedColliderLeavesAtTheDestroyStep) {
    auto* box = Make<BoxCollider2D>("box");
    Make<CircleCollider2D>("other", {5, 0, 0});
    Destroy(box);
    EXPECT_EQ(HitName({0, 0}), "box") << "still there until the end of the frame";
    StepFrames(1);
    EXPECT_EQ(HitName({0, 0}), "none");
    EXPECT_EQ(Physics2D::colliderCount(), 1);
    auto* obj = GameObject::Find("other");
    Destroy(obj);
    StepFrames(1);
    EXPECT_EQ(Physics2D::colliderCount(), 0);
}

// The mask holds one bit per layer, so 1 << 5 admits layer 5 alone and its complement admits
// everything except that layer.
TEST_F(Colliders, LayerMaskFilters) {
    auto* box = Make<BoxCollider2D>("box");
    box->gameObject()->SetLayer(5);
    EXPECT_EQ(Physics2D::OverlapPoint({0, 0}, 1 << 5), box);
    EXPECT_EQ(Physics2D::OverlapPoint({0, 0}, ~(1 << 5)), nullptr);
}

// Bounds are axis-aligned and in world space. A 2 by 2 box turned by 45 degrees reaches sqrt(2)
// from its centre, so around (1, 2) the left edge is near -0.414 and the top near 3.414.
TEST_F(Colliders, BoundsCoverTheTurnedAndScaledShape) {
    auto* box = Make<BoxCollider2D>("box", {1, 2, 0});
    box->size = {2, 2};
    box->transform()->SetEulerAngles({0, 0, 45});
    Rect r = box->bounds();
    const float h = std::sqrt(2.0f);
    EXPECT_NEAR(r.xMin(), 1 - h, 1e-4);
    EXPECT_NEAR(r.yMax(), 2 + h, 1e-4);
    auto* circle = Make<CircleCollider2D>("circle", {0, 0, 0});
    circle->transform()->SetLocalScale({2, 1, 1});
    // The default radius of 0.5 times the larger scale of 2 gives a radius of 1, hence a width of
    // 2.
    EXPECT_NEAR(circle->bounds().width, 2.0f, 1e-4);
}

// A shape without area must not hit, must not break the fixed steps that run meanwhile, and must
// work again once it has a size.
TEST_F(Colliders, ADegenerateShapeHasNoHitsAndRecovers) {
    auto* box = Make<BoxCollider2D>("box");
    box->transform()->SetLocalScale({0, 1, 1});
    EXPECT_EQ(HitName({0, 0}), "none");
    StepFrames(3);  // fixed steps with a zero-sized shape
    box->transform()->SetLocalScale({1, 1, 1});
    EXPECT_EQ(HitName({0, 0}), "box");
    auto* poly = Make<PolygonCollider2D>("poly", {5, 0, 0});
    // Three points on one line enclose nothing. The query at (6, 1) falls on the middle point in
    // world space, so it would hit if the line itself counted, and the log has to name the cause.
    poly->points = {{0, 0}, {1, 1}, {2, 2}};
    EXPECT_EQ(HitName({6, 1}), "none");
    EXPECT_TRUE(log.Contains("has no area"));
}

// The copy is centred at x = 10 and 2 wide, so 10.9 lies inside only if the size came along; a
// default box of width 1 would end at 10.5. Destroying the original then shows that the copy does
// not lean on its collider.
TEST_F(Colliders, InstantiateCopiesTheSettingsIntoAColliderOfItsOwn) {
    auto* box = Make<BoxCollider2D>("box");
    box->size = {2, 2};
    box->isTrigger = true;
    GameObject* copy = Instantiate(box->gameObject(), Vector3{10, 0, 0}, Quaternion::identity());
    auto* copied = copy->GetComponent<BoxCollider2D>();
    ASSERT_NE(copied, nullptr);
    EXPECT_TRUE(copied->isTrigger);
    EXPECT_EQ(copied->size, Vector2(2, 2));
    EXPECT_EQ(Physics2D::OverlapPoint({10.9f, 0}), copied);
    DestroyImmediate(box->gameObject());
    EXPECT_EQ(Physics2D::OverlapPoint({10.9f, 0}), copied);
    EXPECT_EQ(Physics2D::OverlapPoint({0, 0}), nullptr);
}

// At 100 pixels per unit the 200 by 100 sprite measures 2 by 1 units. With the pivot at its bottom
// left, its centre lies at (1, 0.5) from the object, which becomes the offset. The circle takes
// half the longer side as its radius.
TEST_F(Colliders, ANewColliderTakesTheSpriteSizeUnlessSetFirst) {
    auto tex = std::make_shared<Texture2D>(200, 100, "piece");
    auto sprite = Sprite::Create(tex, Rect{0, 0, 200, 100}, Vector2{0, 0}, 100);
    // The sprite is assigned before the collider is added, since the new collider reads its
    // default size from it.
    auto withSprite = [&](const char* name) {
        GameObject* go = GameObject::Create(name);
        go->AddComponent<SpriteRenderer>()->sprite = sprite;
        return go;
    };
    auto* box = withSprite("box")->AddComponent<BoxCollider2D>();
    EXPECT_EQ(box->size, Vector2(2, 1));
    EXPECT_EQ(box->offset, Vector2(1, 0.5f)) << "pivot at the bottom left";
    auto* circle = withSprite("circle")->AddComponent<CircleCollider2D>();
    EXPECT_FLOAT_EQ(circle->radius, 1.0f);

    // Set while the object is inactive, as a scene would, before the collider wakes.
    GameObject* set = withSprite("set");
    // Adding the collider to an inactive object delays its waking until SetActive(true). A size
    // set in between has to survive instead of being replaced by the sprite's.
    set->SetActive(false);
    auto* setBox = set->AddComponent<BoxCollider2D>();
    setBox->size = {0.5f, 0.5f};
    set->SetActive(true);
    EXPECT_EQ(setBox->size, Vector2(0.5f, 0.5f));

    // With no sprite to measure, the box falls back to 1 by 1.
    auto* bare = Make<BoxCollider2D>("bare");
    EXPECT_EQ(bare->size, Vector2(1, 1));
}

TEST_F(Colliders, APolygonOnASpriteTakesTheHullOfItsOpaquePixels) {
    // A 100 x 100 texture, transparent but for a diamond around the centre.
    auto tex = std::make_shared<Texture2D>(100, 100, "diamond");
    // Opaque pixels lie less than 40 steps from (50, 50), counted along x plus y. At 100 pixels
    // per unit and with a centred pivot the diamond reaches nearly 0.4 units: (0.35, 0) is inside,
    // while (0.3, 0.3) sums to 0.6 and is outside, though still within the sprite's rectangle.
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 100; ++x)
            tex->SetPixel32(
                x, y,
                std::abs(x - 50) + std::abs(y - 50) < 40 ? Color32{255, 255, 255, 255} : Color32{0, 0, 0, 0});
    GameObject* go = GameObject::Create("diamond");
    go->AddComponent<SpriteRenderer>()->sprite =
        Sprite::Create(tex, Rect{0, 0, 100, 100}, Vector2{0.5f, 0.5f}, 100);
    auto* poly = go->AddComponent<PolygonCollider2D>();
    EXPECT_GE(poly->points.size(), 4u);
    EXPECT_TRUE(poly->OverlapPoint({0.35f, 0}));
    EXPECT_FALSE(poly->OverlapPoint({0.3f, 0.3f})) << "a transparent corner of the rectangle";
}

// Colliders, gravity and the pointer camera are all changed before the restart, and each must be
// back at its starting value afterwards. The new box at the end shows that the fresh world also
// accepts colliders.
TEST_F(Colliders, TheWorldBelongsToTheRun) {
    Make<BoxCollider2D>("box");
    Physics2D::SetGravity({0, -1});
    Physics2D::SetPointerCamera(MakeCamera());
    Restart();
    // SetUp installed physics before the restart, so it has to be installed again for the new run.
    InstallPhysics(engine());
    EXPECT_EQ(Physics2D::colliderCount(), 0);
    EXPECT_EQ(Physics2D::OverlapPoint({0, 0}), nullptr);
    EXPECT_EQ(Physics2D::gravity(), Vector2(0, -9.81f));
    EXPECT_EQ(Physics2D::pointerCamera(), nullptr);
    auto* box = Make<BoxCollider2D>("again");
    EXPECT_EQ(Physics2D::OverlapPoint({0, 0}), box);
}

// Checks the cutting of outlines on its own: the number of pieces, their size, winding and
// convexity, and that their areas add up to the outline's. Self-crossing outlines are reported
// through the flag instead.
TEST(ConvexPieces, SplitsOutlinesIntoConvexPiecesOfAtMostEightCorners) {
    std::vector<Vector2> decagon, star;
    for (int i = 0; i < 10; ++i) {
        decagon.push_back({std::cos(i * Mathf::PI / 5), std::sin(i * Mathf::PI / 5)});
        // Alternating radii of 1 and 0.4 make a five-pointed star with five inward corners, so it
        // cannot stay in one piece.
        float r = i % 2 ? 0.4f : 1.0f;
        star.push_back({std::cos(i * Mathf::PI / 5) * r, std::sin(i * Mathf::PI / 5) * r});
    }
    struct Case {
        const char* what;
        std::vector<Vector2> outline;
        size_t pieces;
        bool crossing;
    };
    // Clockwise, repeated and collinear corners must not add pieces. The decagon needs two because
    // of the eight-corner limit. The L and the star give corners minus two, 6 - 2 = 4 and 10 - 2 =
    // 8, the count of a plain triangulation. In the bow tie two edges meet at (0.5, 0.5).
    const Case cases[] = {
        {"square", {{0, 0}, {1, 0}, {1, 1}, {0, 1}}, 1, false},
        {"clockwise square", {{0, 0}, {0, 1}, {1, 1}, {1, 0}}, 1, false},
        {"repeated and collinear corners",
         {{0, 0}, {0.5f, 0}, {1, 0}, {1, 0}, {1, 1}, {0, 1}, {0, 0}},
         1,
         false},
        {"decagon", decagon, 2, false},
        {"L shape", {{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}}, 4, false},
        {"star", star, 8, false},
        {"two points", {{0, 0}, {1, 1}}, 0, false},
        {"bow tie", {{0, 0}, {1, 1}, {1, 0}, {0, 1}}, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        bool crossing = false;
        auto pieces = detail::ConvexPieces(c.outline, &crossing);
        EXPECT_EQ(crossing, c.crossing);
        // For a crossing outline only the flag is checked; its signed area could not serve as a
        // measure for the pieces.
        if (c.crossing) continue;
        EXPECT_EQ(pieces.size(), c.pieces);
        float total = 0;
        for (const auto& p : pieces) {
            EXPECT_LE(p.size(), 8u);
            EXPECT_GT(Area(p), 0) << "counter-clockwise";
            // Looks at each three successive corners: a non-negative cross product means a left
            // turn or straight on. The small negative tolerance allows for float rounding.
            for (size_t i = 0; i < p.size(); ++i) {
                Vector2 a = p[i], b = p[(i + 1) % p.size()], d = p[(i + 2) % p.size()];
                EXPECT_GE((b.x - a.x) * (d.y - a.y) - (b.y - a.y) * (d.x - a.x), -1e-6f) << "convex";
            }
            total += Area(p);
        }
        // A clockwise outline has a negative area while the pieces are counter-clockwise, hence
        // the absolute value. For the L the pieces must add up to 3.
        EXPECT_NEAR(total, std::fabs(Area(c.outline)), 1e-4) << "the pieces cover the outline once";
    }
}

// Only a dynamic body with a gravity scale above zero may fall. The others have to stay at exactly
// the height they were created at, even with a gravity scale of 1.
TEST_F(Colliders, BodiesFallOnlyWhenDynamic) {
    struct Case {
        RigidbodyType2D type;
        float gravityScale;
        bool falls;
    };
    for (Case c : {Case{RigidbodyType2D::Dynamic, 1, true}, Case{RigidbodyType2D::Dynamic, 0, false},
                   Case{RigidbodyType2D::Kinematic, 1, false}, Case{RigidbodyType2D::Static, 1, false}}) {
        SCOPED_TRACE(static_cast<int>(c.type));
        auto* go = GameObject::Create("body");
        go->AddComponent<CircleCollider2D>();
        auto* rb = go->AddComponent<Rigidbody2D>();
        rb->bodyType = c.type;
        rb->gravityScale = c.gravityScale;
        StepSeconds(0.5);
        // 25 steps of 0.02 s: about g t^2 / 2 = 1.2 units.
        float y = go->transform()->position().y;
        if (c.falls)
            EXPECT_LT(y, -1.0f);
        else
            EXPECT_FLOAT_EQ(y, 0.0f);
        DestroyImmediate(go);
    }
}

// MovePosition is a request that the next fixed step carries out, and velocity moves the body on
// from there. The object's z of 3 must survive, since the body itself works in x and y.
TEST_F(Colliders, KinematicBodiesMoveByVelocityAndMovePosition) {
    auto* go = GameObject::Create("body");
    go->transform()->SetPosition({0, 0, 3});
    auto* rb = go->AddComponent<Rigidbody2D>();
    rb->bodyType = RigidbodyType2D::Kinematic;
    rb->MovePosition({4, 5});
    EXPECT_EQ(rb->position(), Vector2(0, 0)) << "waits for the fixed step";
    // At 60 fps one frame is about 0.0167 s, short of the 0.02 s step; two make 0.033 s, enough
    // for one step.
    StepFrames(2);  // the second frame at 60 fps holds the first fixed step
    EXPECT_EQ(go->transform()->position(), Vector3(4, 5, 3));
    rb->SetVelocity({1, 0});
    StepSeconds(1.0);
    // One second at speed 1 leads from x = 4 to 5. The tolerance of 0.03 leaves room for one fixed
    // step more or less, which is 0.02.
    EXPECT_NEAR(rb->position().x, 5.0f, 0.03f);
    // A position that is not a number has to leave a message naming the call.
    rb->MovePosition({std::nanf(""), 0});
    EXPECT_TRUE(log.Contains("MovePosition"));
}

}  // namespace

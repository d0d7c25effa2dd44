/*
 * Tests of how a rect is solved from its anchors, pivot, size delta and anchored position against
 * the parent's rect. The size is the anchors' span of the parent plus sizeDelta, and the local
 * position is anchoredPosition added to a reference point between the anchors, picked by the
 * pivot. Tests build a root parent of 200 x 100, hang a child from it, change one input and read
 * the derived values back. Most need no layout call in between, as a setter's effect is expected
 * to be visible at the next read.
 */
#include <gtest/gtest.h>

#include "engine/ui/ui.h"
#include "tests/engine/ui/ui_test_support.h"

using namespace engine;

namespace {

::testing::AssertionResult SameRect(const Rect& a, const Rect& b) {
    auto near = [](float x, float y) { return std::fabs(x - y) < 1e-3f; };
    if (near(a.x, b.x) && near(a.y, b.y) && near(a.width, b.width) && near(a.height, b.height))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "(" << a.x << ", " << a.y << ", " << a.width << ", " << a.height << ") != (" << b.x << ", "
           << b.y << ", " << b.width << ", " << b.height << ")";
}

::testing::AssertionResult Near(Vector3 a, Vector3 b, float eps = 1e-3f) {
    if ((a - b).magnitude() < eps) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << a.x << ", " << a.y << ", " << a.z << ") != (" << b.x
                                         << ", " << b.y << ", " << b.z << ")";
}

class RectSolver : public tessel::test::UITest {
  protected:
    // A 200 x 100 root rect with the given pivot: its rect is (-p.x*200, -p.y*100, 200, 100).
    RectTransform* Parent(Vector2 pivot) {
        return MakeRect(nullptr, {200, 100}, {}, {0.5f, 0.5f}, {0.5f, 0.5f}, pivot);
    }
};

TEST_F(RectSolver, AnchorsPivotAndSizeAgainstTheParentRect) {
    struct Case {
        const char* what;
        // The order here is the order of the initialisers below; parentPivot shifts the parent's
        // rect and with it each point measured in the parent's space.
        Vector2 parentPivot, anchorMin, anchorMax, pivot, sizeDelta, anchored;
        Vector3 localPosition;
        Rect rect;
    };
    // The last case uses the most terms. With pivot (1, 0) the parent's rect is (-200, 0, 200,
    // 100). The anchors span x from -150 to -50 and y from 0 to 100, so the size is 100 + 0 by 100
    // - 20 = 80. The child's pivot (0, 1) picks the left end and the top of that span, which gives
    // the position (-150, 100), and its rect runs down from the pivot: (0, -80, 100, 80).
    const Case cases[] = {
        {"centre point",
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {20, 10},
         {0, 0},
         {0, 0, 0},
         {-10, -5, 20, 10}},
        {"bottom-left corner",
         {0.5f, 0.5f},
         {0, 0},
         {0, 0},
         {0, 0},
         {20, 10},
         {5, 5},
         {-95, -45, 0},
         {0, 0, 20, 10}},
        {"top-right corner",
         {0.5f, 0.5f},
         {1, 1},
         {1, 1},
         {1, 1},
         {20, 10},
         {-5, -5},
         {95, 45, 0},
         {-20, -10, 20, 10}},
        {"stretched both ways",
         {0.5f, 0.5f},
         {0, 0},
         {1, 1},
         {0.5f, 0.5f},
         {-20, -10},
         {0, 0},
         {0, 0, 0},
         {-90, -45, 180, 90}},
        {"stretched across, left pivot",
         {0.5f, 0.5f},
         {0, 0.5f},
         {1, 0.5f},
         {0, 0.5f},
         {-40, 30},
         {10, 0},
         {-90, 0, 0},
         {0, -15, 160, 30}},
        {"parent pivot at its corner",
         {0, 0},
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {20, 10},
         {0, 0},
         {100, 50, 0},
         {-10, -5, 20, 10}},
        {"partial stretch, top-left pivot",
         {1, 0},
         {0.25f, 0},
         {0.75f, 1},
         {0, 1},
         {0, -20},
         {0, 0},
         {-150, 100, 0},
         {0, -80, 100, 80}},
    };
    for (const Case& c : cases) {
        RectTransform* parent = Parent(c.parentPivot);
        RectTransform* r = MakeRect(parent, c.sizeDelta, c.anchored, c.anchorMin, c.anchorMax, c.pivot);
        EXPECT_TRUE(Near(r->localPosition(), c.localPosition)) << c.what;
        EXPECT_TRUE(SameRect(r->rect(), c.rect)) << c.what;
        // Reads back what was put in, which checks that deriving anchoredPosition from the local
        // position undoes the solving step.
        EXPECT_TRUE(Near(r->anchoredPosition(), c.anchored)) << c.what;
        EXPECT_TRUE(SameRect(r->parentRect(), parent->rect())) << c.what;
    }
}

TEST_F(RectSolver, ARootRectUsesAnEmptyParentRectAtItsOrigin) {
    GameObject* plain = GameObject::Create("plain");
    // An offset that must not show up below: the child's local position is relative to this
    // object, so it stays at 3, 4.
    plain->transform()->SetLocalPosition({7, 8, 0});
    // The anchors are stretched, but a plain transform has no rect, so their span is zero and the
    // size is sizeDelta alone.
    RectTransform* r = MakeRect(plain->transform(), {40, 20}, {3, 4}, {0, 0}, {1, 1});
    EXPECT_TRUE(SameRect(r->parentRect(), {0, 0, 0, 0}));
    EXPECT_TRUE(SameRect(r->rect(), {-20, -10, 40, 20})) << "stretching an empty rect adds nothing";
    EXPECT_TRUE(Near(r->localPosition(), {3, 4, 0}));
}

TEST_F(RectSolver, LocalPositionStaysTheTruth) {
    RectTransform* parent = Parent({0.5f, 0.5f});
    RectTransform* r = MakeRect(parent, {20, 10}, {}, {0, 0}, {0, 0});
    // Both anchors are at the parent's bottom left, (-100, -50), so a local position of (-50, -20)
    // reads as anchored (50, 30). The z value has no anchor and passes through unchanged.
    r->SetLocalPosition({-50, -20, 3});
    EXPECT_TRUE(Near(r->anchoredPosition(), {50, 30}));
    EXPECT_TRUE(Near(r->anchoredPosition3D(), {50, 30, 3}));
    r->SetAnchoredPosition3D({1, 2, 9});
    // The reverse direction: -100 + 1 = -99 and -50 + 2 = -48.
    EXPECT_TRUE(Near(r->localPosition(), {-99, -48, 9}));
}

TEST_F(RectSolver, OffsetsAreTheCornersRelativeToTheAnchors) {
    RectTransform* parent = Parent({0.5f, 0.5f});
    RectTransform* r = MakeRect(parent, {-20, -10}, {4, 2}, {0, 0}, {1, 1}, {0.25f, 0.5f});
    // offsetMin = anchored - size * pivot, offsetMax = anchored + size * (1 - pivot).
    EXPECT_TRUE(Near(r->offsetMin(), {9, 7}));
    EXPECT_TRUE(Near(r->offsetMax(), {-11, -3}));
    r->SetOffsetMin({10, 10});
    EXPECT_TRUE(Near(r->offsetMin(), {10, 10}));
    EXPECT_TRUE(Near(r->offsetMax(), {-11, -3})) << "moving one corner leaves the other";
    r->SetOffsetMax({-10, -10});
    EXPECT_TRUE(Near(r->offsetMax(), {-10, -10}));
    EXPECT_TRUE(Near(r->offsetMin(), {10, 10}));
    // Insets of 10 on all four sides leave 180 x 80, and the pivot (0.25, 0.5) puts the lower left
    // corner at -45, -40.
    EXPECT_TRUE(SameRect(r->rect(), {-45, -40, 180, 80}));
}

TEST_F(RectSolver, SizeWithCurrentAnchorsAndInsetFromAnEdge) {
    RectTransform* parent = Parent({0.5f, 0.5f});
    RectTransform* r = MakeRect(parent, {0, 0}, {}, {0.25f, 0}, {0.75f, 1});
    r->SetSizeWithCurrentAnchors(RectTransform::Axis::Horizontal, 60);
    r->SetSizeWithCurrentAnchors(RectTransform::Axis::Vertical, 30);
    EXPECT_EQ(r->rect().size(), (Vector2{60, 30}));
    // The anchors span 100 x 100 of the parent, so sizeDelta has to make up the difference: 60 -
    // 100 = -40 and 30 - 100 = -70.
    EXPECT_EQ(r->sizeDelta(), (Vector2{-40, -70}));

    struct Case {
        RectTransform::Edge edge;
        float inset, size;
        Rect inParent;  // the child's rect in the parent's space (-100, -50, 200, 100)
    };
    // The child's pivot is (0.3, 0.7); the other axis keeps its 20 x 10 size about the centre.
    for (Case c : {Case{RectTransform::Edge::Left, 10, 30, {-90, -7, 30, 10}},
                   Case{RectTransform::Edge::Right, 10, 30, {60, -7, 30, 10}},
                   Case{RectTransform::Edge::Top, 5, 20, {-6, 25, 20, 20}},
                   Case{RectTransform::Edge::Bottom, 5, 20, {-6, -45, 20, 20}}}) {
        RectTransform* k = MakeRect(parent, {20, 10}, {}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.3f, 0.7f});
        k->SetInsetAndSizeFromParentEdge(c.edge, c.inset, c.size);
        Rect local = k->rect();
        Vector3 p = k->localPosition();
        EXPECT_TRUE(SameRect({local.x + p.x, local.y + p.y, local.width, local.height}, c.inParent))
            << static_cast<int>(c.edge);
    }
}

TEST_F(RectSolver, ParentResizeKeepsAnchoredPositionAndStretchedSizesFollow) {
    struct Case {
        const char* what;
        Vector2 anchorMin, anchorMax, sizeDelta, anchored;
        Vector2 sizeAfter;  // after the parent grows from 200 x 100 to 400 x 300
    };
    const Case cases[] = {
        {"centre point", {0.5f, 0.5f}, {0.5f, 0.5f}, {20, 10}, {7, -3}, {20, 10}},
        {"corner", {1, 0}, {1, 0}, {20, 10}, {-15, 8}, {20, 10}},
        {"stretched", {0, 0}, {1, 1}, {-20, -10}, {2, 1}, {380, 290}},
        {"stretched across", {0, 0.5f}, {1, 0.5f}, {-40, 30}, {0, 5}, {360, 30}},
    };
    for (const Case& c : cases) {
        RectTransform* parent = Parent({0.5f, 0.5f});
        RectTransform* r = MakeRect(parent, c.sizeDelta, c.anchored, c.anchorMin, c.anchorMax);
        // Fully stretched with no size delta, so it must match its parent r exactly; this shows
        // that a resize reaches more than one level down.
        RectTransform* grandchild = MakeRect(r, {0, 0}, {}, {0, 0}, {1, 1});
        // A stretched child follows with 400 - 20 = 380 and 300 - 10 = 290, while point-anchored
        // ones keep their size. For the corner case, the anchor itself moves from (100, -50) to
        // (200, -150) and the child goes with it.
        parent->SetSizeDelta({400, 300});
        EXPECT_TRUE(Near(r->anchoredPosition(), c.anchored)) << c.what;
        EXPECT_EQ(r->rect().size(), c.sizeAfter) << c.what;
        EXPECT_EQ(grandchild->rect().size(), c.sizeAfter) << c.what << ": nested rects follow too";
        EXPECT_TRUE(Near(grandchild->anchoredPosition(), {0, 0})) << c.what;
        parent->SetPivot({0, 0});  // the parent's rect moves in its own space; children move with it
        EXPECT_TRUE(Near(r->anchoredPosition(), c.anchored)) << c.what;
    }
}

TEST_F(RectSolver, AnchorAndPivotChangesKeepAnchoredPosition) {
    RectTransform* parent = Parent({0.5f, 0.5f});
    RectTransform* r = MakeRect(parent, {20, 10}, {5, 5});
    // The lower anchor goes first, so the minimum never exceeds the maximum between the two calls.
    r->SetAnchorMin({0, 0});
    r->SetAnchorMax({0, 0});
    EXPECT_TRUE(Near(r->anchoredPosition(), {5, 5}));
    EXPECT_TRUE(Near(r->localPosition(), {-95, -45, 0})) << "the rect moved to the new anchor";
    r->SetPivot({0, 0});
    // With both anchors at one point the reference point does not depend on the pivot, so the
    // local position holds and the rect shifts around it, from (-10, -5) to (0, 0).
    EXPECT_TRUE(Near(r->localPosition(), {-95, -45, 0}));
    EXPECT_TRUE(SameRect(r->rect(), {0, 0, 20, 10})) << "the pivot moved within the rect";
}

TEST_F(RectSolver, ReparentingKeepsTheLocalPlacementWithoutAJump) {
    RectTransform* a = Parent({0.5f, 0.5f});
    RectTransform* b = Parent({0, 0});
    RectTransform* r = MakeRect(a, {20, 10}, {1, 2});
    // Passing false keeps the local values instead of the world placement, so (1, 2) is now
    // measured from b's pivot, its lower left corner.
    r->SetParent(b, false);
    EXPECT_TRUE(Near(r->localPosition(), {1, 2, 0}));
    // Has to come before the resize. The local position is read against b's 200 wide rect, with
    // centre (100, 50), which gives anchored (-99, -48). Read first against the 300 wide one, it
    // would give 1 - 150 = -149 across.
    r->ApplyLayout();  // takes the new parent as it is (UpdateLayout does this under canvases)
    b->SetSizeDelta({300, 100});
    // Now tracked against b: anchoredPosition (relative to b's centre) is kept through b's resize.
    EXPECT_TRUE(Near(r->anchoredPosition(), {1 - 100, 2 - 50}));
}

TEST_F(RectSolver, WorldAndLocalCornersInOrder) {
    RectTransform* parent = Parent({0.5f, 0.5f});
    parent->SetLocalPosition({300, 200, 0});
    parent->SetLocalScale({2, 2, 1});
    RectTransform* r = MakeRect(parent, {20, 10}, {10, 0});
    Vector3 local[4], world[4];
    r->GetLocalCorners(local);
    r->GetWorldCorners(world);
    // Corners go clockwise from the bottom left: bottom left, top left, top right, bottom right.
    const Vector3 wantLocal[4] = {{-10, -5, 0}, {-10, 5, 0}, {10, 5, 0}, {10, -5, 0}};
    // The child's pivot is at (10, 0) in a parent scaled by 2 and placed at (300, 200). Its left
    // edge is 10 - 10 = 0, so 300 in the world; its right edge is 20, so 300 + 2 * 20 = 340; and y
    // is 200 plus or minus 2 * 5.
    const Vector3 wantWorld[4] = {{300, 190, 0}, {300, 210, 0}, {340, 210, 0}, {340, 190, 0}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_TRUE(Near(local[i], wantLocal[i])) << i;
        EXPECT_TRUE(Near(world[i], wantWorld[i])) << i;
    }
}

TEST_F(RectSolver, AddingARectTransformKeepsTheObjectsPlacementAndChildren) {
    GameObject* go = GameObject::Create("go");
    GameObject* child = GameObject::Create("child");
    child->transform()->SetParent(go->transform());
    go->transform()->SetLocalPosition({1, 2, 3});
    auto* rt = go->AddComponent<RectTransform>();
    // The rect takes the place of the object's plain transform, so transform() is read again here,
    // and the child's parent link must lead to the new one.
    EXPECT_EQ(go->transform(), rt);
    EXPECT_TRUE(Near(rt->localPosition(), {1, 2, 3}));
    EXPECT_EQ(child->transform()->parent(), rt);
    // A graphic asks for a rect itself.
    GameObject* plain = GameObject::Create("plain");
    plain->AddComponent<Image>();
    EXPECT_NE(dynamic_cast<RectTransform*>(plain->transform()), nullptr);
}

TEST_F(RectSolver, InstantiatedRectsKeepTheirLayout) {
    RectTransform* parent = Parent({0.5f, 0.5f});
    RectTransform* r = MakeRect(parent, {-20, -10}, {3, 4}, {0, 0}, {1, 1}, {0.5f, 0.5f}, "orig");
    GameObject* copy = Instantiate(r->gameObject(), parent, false);
    auto* c = dynamic_cast<RectTransform*>(copy->transform());
    // An assertion that ends the test, because the lines below dereference c.
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->anchorMax(), (Vector2{1, 1}));
    EXPECT_TRUE(SameRect(c->rect(), r->rect()));
    // Shows that the copy is solved against the parent on its own and does not just carry a copied
    // rect: its width follows to 400 - 20 = 380, and the height stays at 100 - 10 = 90.
    parent->SetSizeDelta({400, 100});
    EXPECT_TRUE(Near(c->anchoredPosition(), {3, 4}));
    EXPECT_EQ(c->rect().size(), (Vector2{380, 90}));
}

}  // namespace

/*
 * Drives a scroll rect by calling its drag handlers directly with made-up pointer data, then reads
 * where the content ended up. The 600-high content in a 200-high view leaves 400 of travel, so an
 * anchored y of 0 shows the top and 400 shows the bottom. A drag moves the content at once, while
 * springing back and coasting happen over the frames run by StepFrames. Tests that only care about
 * the end of a drag go through DragBy; the inertia test spreads its drag over several frames.
 */
#include <gtest/gtest.h>

#include "engine/ui/ui.h"
#include "tests/engine/ui/ui_test_support.h"

using namespace engine;

namespace {

// A 200 x 200 view at the screen's centre (y 260..460) over a 200 x 600 content hung from its top.
class ScrollRects : public tessel::test::UITest {
  protected:
    ScrollRect* scroll = nullptr;
    RectTransform* content = nullptr;
    void SetUp() override {
        UITest::SetUp();
        Canvas* canvas = MakeCanvas();
        RectTransform* view = MakeRect(canvas->transform(), {200, 200});
        view->gameObject()->AddComponent<Image>();
        // Anchors and pivot both sit at the top centre, so anchored y is how far the content's top
        // has risen above the view's top.
        content = MakeRect(view, {200, 600}, {}, {0.5f, 1}, {0.5f, 1}, {0.5f, 1}, "Content");
        scroll = view->gameObject()->AddComponent<ScrollRect>();
        scroll->content = content;
        StepFrames(1);
    }
    // Press at the centre, drag by `dy` pixels in one move, optionally release.
    void DragBy(Vector2 d, bool release = true) {
        // At sets position and pressPosition to the same point; only position moves below, so the
        // press point stays at the centre for the whole drag.
        PointerEventData e = At({640, 360});
        scroll->OnInitializePotentialDrag(e);
        scroll->OnBeginDrag(e);
        e.position = Vector2{640, 360} + d;
        scroll->OnDrag(e);
        if (release) scroll->OnEndDrag(e);
    }
};

TEST_F(ScrollRects, DragMovesTheContentWithinTheViewByMovementType) {
    using M = ScrollRect::MovementType;
    struct Case {
        M type;
        float dy, y;
    };
    // Pulling the content's top below the view's top (dy < 0) is past its edge.
    for (Case c : {Case{M::Unrestricted, 100, 100}, Case{M::Unrestricted, -100, -100},
                   Case{M::Clamped, -100, 0}, Case{M::Clamped, 100, 100}, Case{M::Clamped, 500, 400},
                   Case{M::Elastic, 100, 100}, Case{M::Elastic, -100, -43.137f}}) {
        content->SetAnchoredPosition({0, 0});
        scroll->movementType = c.type;
        DragBy({0, c.dy});
        EXPECT_NEAR(content->anchoredPosition().y, c.y, 1e-2f) << static_cast<int>(c.type) << " by " << c.dy;
        EXPECT_FALSE(scroll->isDragging());
    }
}

TEST_F(ScrollRects, ElasticContentSpringsBackAfterRelease) {
    int notices = 0;
    scroll->onValueChanged.AddListener([&](Vector2) { ++notices; });
    // The content is already at its top, so pulling down by 100 leaves it stretched past the edge
    // when the drag ends.
    DragBy({0, -100});
    EXPECT_LT(content->anchoredPosition().y, -1);
    StepFrames(30);
    EXPECT_NEAR(content->anchoredPosition().y, 0, 0.5f) << "back within half a second";
    // The extra frames let the last trace of movement die out, because the velocity is compared
    // with exactly zero.
    StepFrames(150);
    EXPECT_EQ(scroll->velocity, Vector2{});
    EXPECT_GT(notices, 0);
    int before = notices;
    StepFrames(5);
    EXPECT_EQ(notices, before) << "no notice while nothing moves";
}

TEST_F(ScrollRects, InertiaCoastsAfterReleaseAndSlowsDown) {
    struct Case {
        bool inertia;
        bool coasts;
    };
    for (Case c : {Case{true, true}, Case{false, false}}) {
        content->SetAnchoredPosition({0, 0});
        // Clears speed left from the previous case and runs a frame at the reset position, so that
        // neither counts towards the new drag.
        scroll->StopMovement();
        StepFrames(1);
        scroll->inertia = c.inertia;
        PointerEventData e = At({640, 360});
        scroll->OnInitializePotentialDrag(e);
        scroll->OnBeginDrag(e);
        // A frame follows each 10 pixel move, giving the scroll rect a steady movement over time
        // from which to take its release speed. DragBy makes its single move with no frame in
        // between.
        for (int i = 1; i <= 5; ++i) {
            e.position = {640, 360.0f + 10.0f * static_cast<float>(i)};
            scroll->OnDrag(e);
            StepFrames(1);
        }
        scroll->OnEndDrag(e);
        EXPECT_NEAR(content->anchoredPosition().y, 50, 1e-3f);
        StepFrames(1);
        float first = content->anchoredPosition().y - 50;
        StepFrames(1);
        // Subtracts the first frame's travel to get the second frame's alone: at y 58 and then 65,
        // first is 8 and second is 7.
        float second = content->anchoredPosition().y - 50 - first;
        StepFrames(600);
        if (c.coasts) {
            EXPECT_GT(first, 1.0f);
            EXPECT_GT(second, 0.0f);
            EXPECT_LT(second, first) << "decelerating";
            EXPECT_EQ(scroll->velocity, Vector2{}) << "it comes to rest";
        } else {
            EXPECT_EQ(first, 0.0f);
            EXPECT_EQ(content->anchoredPosition().y, 50.0f);
        }
    }
}

TEST_F(ScrollRects, NormalizedPositionGetAndSet) {
    struct Case {
        float y, normalized;
    };
    // The normalized value is 1 at the top and 0 at the bottom, or 1 - y / 400: y 100 gives 0.75.
    for (Case c : {Case{0, 1}, Case{100, 0.75f}, Case{400, 0}}) {
        content->SetAnchoredPosition({0, c.y});
        EXPECT_NEAR(scroll->verticalNormalizedPosition(), c.normalized, 1e-4f) << c.y;
        EXPECT_EQ(scroll->horizontalNormalizedPosition(), 0.0f) << "content no wider than the view";
    }
    std::vector<Vector2> seen;
    scroll->onValueChanged.AddListener([&](Vector2 p) { seen.push_back(p); });
    // Half of the 400 of travel puts y at 200 straight away; the notice is counted after a frame
    // has run.
    scroll->SetVerticalNormalizedPosition(0.5f);
    EXPECT_NEAR(content->anchoredPosition().y, 200, 1e-3f);
    StepFrames(1);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_NEAR(seen[0].y, 0.5f, 1e-4f);
    scroll->SetNormalizedPosition({0, 1});
    EXPECT_NEAR(content->anchoredPosition().y, 0, 1e-3f);
}

TEST_F(ScrollRects, LockedAxisAndStopMovement) {
    scroll->horizontal = false;
    // The content is exactly as wide as the view, so a clamped type would hold x at 0 even with
    // the axis free. Unrestricted movement leaves the lock as the reason x stays put.
    scroll->movementType = ScrollRect::MovementType::Unrestricted;
    DragBy({80, 60});
    EXPECT_EQ(content->anchoredPosition(), (Vector2{0, 60}));
    // At this speed the content would drift over the next three frames if StopMovement did not
    // clear it.
    scroll->velocity = {0, 500};
    scroll->StopMovement();
    StepFrames(3);
    EXPECT_EQ(content->anchoredPosition(), (Vector2{0, 60}));
}

TEST_F(ScrollRects, AViewportOfItsOwnBoundsTheContent) {
    // The view shrinks to its top half: 200 x 100, y 360..460 on screen.
    RectTransform* vp =
        MakeRect(scroll->transform(), {200, 100}, {}, {0.5f, 1}, {0.5f, 1}, {0.5f, 1}, "Viewport");
    // Passing false keeps the content's local placement instead of its place on screen. It is then
    // laid out against the viewport and hung from its top.
    content->SetParent(vp, false);
    content->ApplyLayout();
    content->SetAnchoredPosition({0, 0});
    scroll->viewport = vp;
    scroll->movementType = ScrollRect::MovementType::Clamped;
    // A pull of 900 overshoots the new travel of 600 - 100 = 500, so the clamp decides the result.
    // Bounds taken from the larger outer view would stop at 400.
    DragBy({0, 900});
    EXPECT_NEAR(content->anchoredPosition().y, 500, 1e-3f) << "600 of content in 100 of view";
    EXPECT_NEAR(scroll->verticalNormalizedPosition(), 0, 1e-4f);
}

}  // namespace

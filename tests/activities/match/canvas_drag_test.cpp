// The canvas drag as a state table: a press held just under or at the tap limit, the pointer still,
// moved away or moved onto the target, and what the release raises and where the item ends.
#include "activities/match/canvas_drag.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "content/kit/kit.h"
#include "engine/input/input.h"
#include "engine/time/time.h"
#include "engine/ui/ui.h"
#include "tests/support/engine_fixture.h"

namespace {

using content::kit::Child;
using engine::GameObject;
using engine::Vector2;

// One item in a home on the canvas, with a target apart from both. The three events write their
// names into one list, so a test sees which were raised, how often and in what order.
class CanvasDragTest : public tessel::test::EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        GameObject* canvas = content::kit::MakeCanvas({.name = "DragCanvas"});
        GameObject* home = Child(canvas, "Home", {.size = {120, 120}, .position = {-300, 0}});
        GameObject* item = Child(home, "Item", {.size = {100, 100}});
        content::kit::AddPicture(item, {});
        drag = item->AddComponent<CanvasDrag>();
        drag->parentCanvas = canvas->GetComponent<engine::Canvas>();
        drag->range = 30;
        target = Child(canvas, "Target", {.size = {60, 60}, .position = {300, 100}})->transform();
        drag->targetTransform = target;
        drag->targetReached.Subscribe([this] { raised.push_back("targetReached"); });
        drag->onPointerUp.Subscribe([this] { raised.push_back("onPointerUp"); });
        drag->onClickRegistered.Subscribe([this] { raised.push_back("onClickRegistered"); });
        StepFrames(2);
    }
    // On this canvas a world position serves directly as a pointer position in pixels, so x and y
    // are taken as they are.
    Vector2 ItemScreen() const {
        const engine::Vector3 p = drag->transform()->position();
        return {p.x, p.y};
    }
    Vector2 TargetScreen() const {
        const engine::Vector3 p = target->position();
        return {p.x, p.y};
    }
    /// Releases at `at` in the frame that ends `held` seconds after the press.
    void ReleaseAfter(double held, Vector2 at) {
        constexpr double kLastFrame = 1.0 / 60.0;
        // Runs up to one frame before the wanted moment, so that the last frame ends exactly
        // `held` after the press. For 0.149 this stops at about 0.132 and the last 1/60 s does the
        // rest. Whole frames alone would give 0.150 and could not tell the two sides of the limit
        // apart. `held` must exceed the time already passed since the press by at least a frame.
        engine().Step(drag->downClickTime + held - kLastFrame - engine::Time::timeAsDouble());
        engine::Input::QueuePointerUp(at);
        engine().Step(kLastFrame);
    }
    CanvasDrag* drag = nullptr;
    engine::Transform* target = nullptr;
    std::vector<std::string> raised;
};

TEST_F(CanvasDragTest, WhatAReleaseRaisesAndWhereTheItemEnds) {
    enum class Pointer { Still, Away, OntoTarget };
    struct Case {
        double held;
        Pointer pointer;
        const char* raised;
        bool onTarget;  ///< else back home
    };
    // The limit of 0.15 s belongs to the long side: 0.149 is a tap, 0.150 is not. A release on the
    // target comes before either, whatever the time. A quick release away from home still counts
    // as a tap.
    const Case cases[] = {
        {0.149, Pointer::Still, "onClickRegistered", false},
        {0.149, Pointer::Away, "onClickRegistered", false},
        {0.149, Pointer::OntoTarget, "targetReached", true},
        {0.150, Pointer::Still, "onPointerUp", false},
        {0.150, Pointer::Away, "onPointerUp", false},
        {0.150, Pointer::OntoTarget, "targetReached", true},
    };
    const Vector2 home = ItemScreen();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "held " << c.held << " pointer " << static_cast<int>(c.pointer));
        raised.clear();
        Press(home);
        EXPECT_TRUE(drag->isGrabbed);
        Vector2 at = home;
        // 250 px from home (150 and 200 at right angles) and still far from the target.
        if (c.pointer == Pointer::Away) at = home + Vector2{150, 200};
        // About 11 px off the target's centre: near enough to be taken, yet far enough to show
        // below that the item is then moved onto the centre.
        if (c.pointer == Pointer::OntoTarget) at = TargetScreen() + Vector2{10, 5};
        if (c.pointer != Pointer::Still) Move(at);
        ReleaseAfter(c.held, at);
        StepFrames(2);
        // The whole list is compared, so a second event beside the expected one fails as well.
        EXPECT_EQ(raised, (std::vector<std::string>{c.raised})) << "one event, once";
        const Vector2 end = ItemScreen();
        if (c.onTarget) {
            EXPECT_LT(Vector2::Distance(end, TargetScreen()), 0.5f) << "left on the target";
            EXPECT_FALSE(drag->isDraggable);
        } else {
            EXPECT_LT(Vector2::Distance(end, home), 0.5f) << "back home";
            EXPECT_TRUE(drag->isDraggable) << "draggable again once home";
        }
        EXPECT_FALSE(drag->isGrabbed);
        // The next case starts from home.
        drag->ResetDragging();
        drag->GoBackToDefaultPlace(0, nullptr);
        StepFrames(1);
    }
}

TEST_F(CanvasDragTest, ATapOnAnItemThatIsNotDraggableStillRegistersAndAReleaseAfterADragWithoutGrabDoesNot) {
    drag->isDraggable = false;
    Press(ItemScreen());
    EXPECT_FALSE(drag->isGrabbed);
    ReleaseAfter(0.05, ItemScreen());
    // The press time is kept even when the item is not grabbed, so a release after 0.05 s is still
    // known as a tap.
    EXPECT_EQ(raised, (std::vector<std::string>{"onClickRegistered"}));

    raised.clear();
    // Set again because a release can make the item draggable once it is home.
    drag->isDraggable = false;
    Press(ItemScreen());
    // Well past the limit. A grabbed item would raise onPointerUp here.
    ReleaseAfter(0.5, ItemScreen());
    EXPECT_TRUE(raised.empty()) << "a long press of an item not grabbed raises nothing";
}

}  // namespace

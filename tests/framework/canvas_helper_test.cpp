// The tutorial hand: nothing without an object, the offset rule, the endless move from the object to the
// target, and a second call that replaces the first move instead of adding to it.
#include "framework/helpers/canvas_helper.h"

#include <gtest/gtest.h>

#include "engine/core/core.h"
#include "engine/time/time.h"
#include "engine/tween/tween.h"
#include "tests/support/engine_fixture.h"

namespace {

using engine::GameObject;
using engine::Vector3;

// Each test starts with a hand that has neither currentTransform nor targetTransform assigned by
// the fixture, and sets the ones it needs. The two ends lie 200 apart in x, so x alone tells how
// far along the hand is.
class CanvasHelperTest : public tessel::test::EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        hand = GameObject::Create("Hand")->AddComponent<CanvasHelper>();
        from = GameObject::Create("Food")->transform();
        to = GameObject::Create("Mouth")->transform();
        from->SetPosition({-100, 0, 0});
        to->SetPosition({100, 50, 0});
    }
    Vector3 At() const { return hand->transform()->position(); }
    CanvasHelper* hand = nullptr;
    engine::Transform* from = nullptr;
    engine::Transform* to = nullptr;
};

TEST_F(CanvasHelperTest, WithoutAnObjectNothingMoves) {
    // (7, 7) is neither the origin nor the target at (100, 50), so a jump to either would show.
    hand->transform()->SetPosition({7, 7, 0});
    hand->targetTransform = to;
    for (bool move : {true, false}) {
        hand->ShowHelper(move);
        StepSeconds(1.0);
        EXPECT_EQ(At(), Vector3(7, 7, 0));
        // Also catches a move that was started but has not changed the position.
        EXPECT_EQ(engine::Tweens::ActiveCount(), 0);
    }
}

TEST_F(CanvasHelperTest, TheOffsetMovesTheHandOnlyWhenAppliedAndIsAlwaysLogged) {
    struct Case {
        bool move;
        bool apply;
        Vector3 end;  ///< where the hand is at the end of a move (or at once)
    };
    // The ends follow from adding (10, 20) when it applies: -100 + 10 = -90 and 0 + 20 = 20 at the
    // object, 100 + 10 = 110 and 50 + 20 = 70 at the target.
    const Case cases[] = {{false, false, {-100, 0, 0}},
                          {false, true, {-90, 20, 0}},
                          {true, false, {100, 50, 0}},
                          {true, true, {110, 70, 0}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "move " << c.move << " apply " << c.apply);
        hand->currentTransform = from;
        hand->targetTransform = to;
        hand->offset = {10, 20, 0};
        hand->shouldApplyOffset = c.apply;
        log.Clear();
        hand->ShowHelper(c.move);
        // The logged point includes the offset even when it is not applied: the first case logs
        // (-90, 20) while the hand stays at (-100, 0).
        EXPECT_TRUE(log.Contains(c.move ? "(110.00, 70.00, 0.00)" : "(-90.00, 20.00, 0.00)"));
        // Stops 0.02 s short of arrival, because the next pass puts the hand back on the object.
        // The tolerance of 1 unit covers the rest of the way.
        StepSeconds(c.move ? CanvasHelper::MOVE_SECONDS - 0.02 : 0.05);
        EXPECT_LT(Vector3::Distance(At(), c.end), 1.0f);
        engine::Tweens::KillAll();
    }
}

TEST_F(CanvasHelperTest, TheMoveStartsOnTheObjectAndRestartsThereAtEveryArrival) {
    hand->currentTransform = from;
    hand->targetTransform = to;
    hand->ShowHelper(true);
    EXPECT_EQ(At(), from->position()) << "on the object at once";
    const double start = engine::Time::timeAsDouble();
    // Waits until a time counted from the start, so whatever one step overshoots is taken off the
    // next and does not add up over the passes.
    const auto stepTo = [&](double t) { StepSeconds(start + t - engine::Time::timeAsDouble()); };
    for (int pass = 0; pass < 3; ++pass) {
        SCOPED_TRACE(pass);
        const double begin = pass * CanvasHelper::MOVE_SECONDS;
        stepTo(begin + CanvasHelper::MOVE_SECONDS / 2);
        EXPECT_GT(At().x, -100.0f);
        EXPECT_LT(At().x, 100.0f);
        stepTo(begin + CanvasHelper::MOVE_SECONDS - 0.05);
        // 95 is 97.5% of the way from -100 to 100.
        EXPECT_GT(At().x, 95.0f) << "near the target at the end of a pass";
        stepTo(begin + CanvasHelper::MOVE_SECONDS + 0.04);
        EXPECT_LT(At().x, -90.0f) << "back at the object for the next pass";
    }
}

TEST_F(CanvasHelperTest, ASecondCallReplacesTheFirstMove) {
    hand->currentTransform = from;
    hand->targetTransform = to;
    hand->ShowHelper(true);
    StepSeconds(1.0);
    engine::Transform* other = GameObject::Create("Other")->transform();
    other->SetPosition({0, -200, 0});
    hand->targetTransform = other;
    hand->ShowHelper(true);
    EXPECT_EQ(engine::Tweens::ActiveCount(), 1) << "one move on the hand";
    StepSeconds(CanvasHelper::MOVE_SECONDS - 0.02);
    EXPECT_LT(Vector3::Distance(At(), {0, -200, 0}), 1.0f) << "only the new move drives the hand";

    // The call without a move must also end the running one, or it would carry the hand off the
    // object again during the half second below.
    hand->ShowHelper(false);
    EXPECT_EQ(engine::Tweens::ActiveCount(), 1) << "the move ended; the jump to the object remains";
    StepSeconds(0.5);
    EXPECT_EQ(At(), from->position());
}

}  // namespace

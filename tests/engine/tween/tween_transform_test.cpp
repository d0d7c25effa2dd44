/*
 * Steps tweens frame by frame on real transforms and compares where they pass and where they end
 * with values worked out by hand. Several tests are tables: a row holds a lambda that starts one
 * tween, and the loop makes a fresh transform, starts the tween, steps frames and reads the
 * result. Sixty frames make one second. One more frame comes first, because a tween starts on it
 * with no time elapsed; that is the 1 in StepFrames(1 + 30). A kept TweenRef can still be asked
 * whether it is active after its tween has ended.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/time/random.h"
#include "engine/tween/tween.h"
#include "tests/support/engine_fixture.h"

using namespace engine;

namespace {

// Compares each component on its own, so a failure names the axis that is off. Some callers pass a
// looser 1e-3f for values read in mid-tween.
void ExpectNear(Vector3 actual, Vector3 expected, float tolerance = 1e-4f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

class TweenTransform : public tessel::test::EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        StepFrames(1);
    }
    // A child at local (1, 0, 0) under a parent at (10, 0, 0) turned 90 degrees: at world (10, 1, 0).
    Transform* MakeChild() {
        Transform* parent = GameObject::Create("parent")->transform();
        parent->SetPosition({10, 0, 0});
        parent->SetEulerAngles({0, 0, 90});
        Transform* child = GameObject::Create("child")->transform();
        // False keeps the child's local values, so its local rotation stays 0 while its world
        // rotation becomes 90. A tween that worked in the wrong space would therefore miss its
        // end.
        child->SetParent(parent, false);
        child->SetLocalPosition({1, 0, 0});
        return child;
    }
};

TEST_F(TweenTransform, PlacementShortcutsReachTheirEndInTheirSpace) {
    enum Read { World, Local, Scale };
    struct Case {
        const char* name;
        std::function<TweenRef(Transform*)> make;
        Read read;
        Vector3 end;
        bool linearHalfway = true;  // halfway through it is halfway there
    };
    // Single-axis rows keep the other axis at its start: MoveX ends at world (3, 1, 0) because y
    // was 1, and LocalMoveY at local (1, 3, 0) because x was 1. The relative row adds to the
    // start: 10 + 2 = 12.
    const Case cases[] = {
        {"Move",
         [](Transform* t) {
             return Tweens::Move(t, {5, 5, 0}, 1);
         },
         World,
         {5, 5, 0}},
        {"Move relative",
         [](Transform* t) {
             return Tweens::Move(t, {2, 0, 0}, 1)->SetRelative();
         },
         World,
         {12, 1, 0}},
        {"MoveLocal",
         [](Transform* t) {
             return Tweens::MoveLocal(t, {5, 5, 0}, 1);
         },
         Local,
         {5, 5, 0}},
        {"MoveX", [](Transform* t) { return Tweens::MoveX(t, 3, 1); }, World, {3, 1, 0}},
        {"MoveY", [](Transform* t) { return Tweens::MoveY(t, 3, 1); }, World, {10, 3, 0}},
        {"LocalMoveX", [](Transform* t) { return Tweens::LocalMoveX(t, 3, 1); }, Local, {3, 0, 0}},
        {"LocalMoveY", [](Transform* t) { return Tweens::LocalMoveY(t, 3, 1); }, Local, {1, 3, 0}},
        {"Scale",
         [](Transform* t) {
             return Tweens::Scale(t, Vector3{2, 3, 1}, 1);
         },
         Scale,
         {2, 3, 1}},
        {"Scale uniform", [](Transform* t) { return Tweens::Scale(t, 0.5f, 1); }, Scale, {0.5f, 0.5f, 0.5f}},
        // World (12.4, 3.6) is local (3.6, -2.4) under the turned parent; snapped to whole units.
        {"LocalMoveSnapped",
         [](Transform* t) {
             // The target is given in world space. Its offset from the parent is (2.4, 3.6), which
             // turned back by 90 degrees is (3.6, -2.4) and rounds to (4, -2). The halfway check
             // is off because a snapped position cannot show the plain midpoint (2.5, -1).
             return Tweens::LocalMoveSnapped(t, {12.4f, 3.6f, 0}, 1);
         },
         Local,
         {4, -2, 0},
         false},
        {"Path",
         [](Transform* t) {
             // The start (10, 1, 0) and the two points lie on one line at equal distances, so the
             // halfway check holds here too, at (10, 2, 0).
             return Tweens::Path(t, {{10, 2, 0}, {10, 3, 0}}, 1);
         },
         World,
         {10, 3, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Transform* t = MakeChild();
        auto read = [&] {
            return c.read == World ? t->position() : c.read == Local ? t->localPosition() : t->localScale();
        };
        const Vector3 start = read();
        TweenRef tw = c.make(t)->SetEase(Ease::Linear);
        EXPECT_EQ(tw->target(), t);
        // The start frame and half a second. The 30 frames stepped below complete the tween, which
        // must then no longer be active.
        StepFrames(1 + 30);
        if (c.linearHalfway) ExpectNear(read(), Vector3::Lerp(start, c.end, 0.5f), 1e-3f);
        StepFrames(30);
        ExpectNear(read(), c.end);
        EXPECT_FALSE(tw->IsActive());
    }
}

TEST_F(TweenTransform, RotationShortcutsReachTheirEndInTheirSpace) {
    struct Case {
        const char* name;
        std::function<TweenRef(Transform*)> make;
        bool local;
        Quaternion end;
    };
    // Rows start from world rotation 90 and local 0. RotateZBy adds to the world angle, 90 - 30 =
    // 60, while LocalRotate and the Space::Self row turn the local one to 45.
    const Case cases[] = {
        {"Rotate",
         [](Transform* t) {
             return Tweens::Rotate(t, {0, 0, 180}, 1);
         },
         false, Quaternion::Euler(0, 0, 180)},
        {"LocalRotate",
         [](Transform* t) {
             return Tweens::LocalRotate(t, {0, 0, 45}, 1);
         },
         true, Quaternion::Euler(0, 0, 45)},
        {"RotateZ", [](Transform* t) { return Tweens::RotateZ(t, 180, 1); }, false,
         Quaternion::Euler(0, 0, 180)},
        {"RotateZ local", [](Transform* t) { return Tweens::RotateZ(t, 45, 1, Space::Self); }, true,
         Quaternion::Euler(0, 0, 45)},
        {"RotateZBy", [](Transform* t) { return Tweens::RotateZBy(t, -30, 1); }, false,
         Quaternion::Euler(0, 0, 60)},
        {"RotateTo", [](Transform* t) { return Tweens::RotateTo(t, Quaternion::Euler(0, 0, -90), 1); }, false,
         Quaternion::Euler(0, 0, -90)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Transform* t = MakeChild();  // world rotation 90, local 0
        c.make(t);
        StepFrames(1 + 60);
        const Quaternion q = c.local ? t->localRotation() : t->rotation();
        EXPECT_TRUE(q == c.end) << q.eulerAngles().z;
    }
}

TEST_F(TweenTransform, RotateZTakesTheShortestWayAndRotateZByAnyAngle) {
    struct Case {
        const char* name;
        float from;
        std::function<TweenRef(Transform*)> make;
        float turned;  // signed sum of the steps
    };
    // RotateZ takes its target as an orientation and goes the short way: 350 to 10 is +20, 0 to
    // 270 is -90. RotateZBy keeps the full amount, so 450 is a whole turn and a quarter.
    const Case cases[] = {
        {"up across 0", 350, [](Transform* t) { return Tweens::RotateZ(t, 10, 1); }, 20},
        {"down across 0", 10, [](Transform* t) { return Tweens::RotateZ(t, 350, 1); }, -20},
        {"a quarter back", 0, [](Transform* t) { return Tweens::RotateZ(t, 270, 1); }, -90},
        {"by 450", 0, [](Transform* t) { return Tweens::RotateZBy(t, 450, 1); }, 450},
        {"by -720", 30, [](Transform* t) { return Tweens::RotateZBy(t, -720, 1); }, -720},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Transform* t = GameObject::Create("spinner")->transform();
        t->SetEulerAngles({0, 0, c.from});
        c.make(t)->SetEase(Ease::Linear);
        StepFrames(1);
        float turned = 0, last = t->eulerAngles().z, largestStep = 0;
        for (int i = 0; i < 60; ++i) {
            StepFrames(1);
            const float now = t->eulerAngles().z;
            // Angles wrap at 360, so the end angle alone cannot tell 450 from 90. Adding up
            // wrapped differences can, as long as a step stays under 180 degrees; the largest here
            // is 720 / 60 = 12.
            const float step = Mathf::DeltaAngle(last, now);
            largestStep = std::max(largestStep, std::fabs(step));
            turned += step;
            last = now;
        }
        EXPECT_NEAR(turned, c.turned, 0.05f);
        // If the largest step is no bigger than the mean, and the steps add up to the total, the
        // turn was even. For 450 degrees the mean is 7.5 a frame.
        EXPECT_NEAR(largestStep, std::fabs(c.turned) / 60, 0.05f) << "even steps";
    }
}

TEST_F(TweenTransform, APathCurvesThroughItsPointsAtEvenSpeed) {
    Transform* t = GameObject::Create("walker")->transform();
    // The path also includes the walker's own position as its start, so two of the three given
    // points are corners on the way and the third is the end.
    Tweens::Path(t, {{1, 0, 0}, {1, 1, 0}, {2, 1, 0}}, 1)->SetEase(Ease::Linear);
    StepFrames(1);
    const Vector3 corners[] = {{1, 0, 0}, {1, 1, 0}};
    float nearest[2] = {1e9f, 1e9f};
    float shortest = 1e9f, longest = 0;
    Vector3 last = t->position();
    for (int i = 0; i < 60; ++i) {
        StepFrames(1);
        const Vector3 p = t->position();
        // A sample seldom falls exactly on a corner. The straight lines between the points add up
        // to 3 units, about 0.05 a frame, so the nearest sample should be roughly half of that
        // away if the curve passes through the corner.
        for (int k = 0; k < 2; ++k) nearest[k] = std::min(nearest[k], Vector3::Distance(p, corners[k]));
        const float step = Vector3::Distance(p, last);
        shortest = std::min(shortest, step);
        longest = std::max(longest, step);
        last = p;
    }
    EXPECT_LT(nearest[0], 0.05f);
    EXPECT_LT(nearest[1], 0.05f);
    EXPECT_LT(longest / shortest, 1.25f) << "speed along the curve stays even";
    EXPECT_TRUE(t->position() == Vector3(2, 1, 0));
}

TEST_F(TweenTransform, ShapedTweensLoopIncrementalAsRestart) {
    Transform* t = GameObject::Create("walker")->transform();
    Tweens::Path(t, {{1, 0, 0}, {2, 0, 0}}, 1)->SetEase(Ease::Linear)->SetLoops(2, LoopType::Incremental);
    StepFrames(1 + 90);
    // After 1.5 seconds the second loop is halfway. It runs again from the origin, so the walker
    // is at x = 1; adding the first loop's distance would give 3 here and 4 at the end.
    ExpectNear(t->position(), {1, 0, 0}, 1e-3f);
    StepFrames(30);
    EXPECT_TRUE(t->position() == Vector3(2, 0, 0));
}

TEST_F(TweenTransform, LocalMoveSnappedShowsOnlyWholeUnits) {
    Transform* t = MakeChild();
    Tweens::LocalMoveSnapped(t, {12.4f, 3.6f, 0}, 1);
    // The start frame, the 60 frames of the tween and one after its end, so the resting value is
    // checked as well.
    for (int i = 0; i < 62; ++i) {
        StepFrames(1);
        const Vector3 p = t->localPosition();
        EXPECT_EQ(p.x, std::round(p.x));
        EXPECT_EQ(p.y, std::round(p.y));
    }
    EXPECT_TRUE(t->localPosition() == Vector3(4, -2, 0));
}

// Punches and shakes end exactly on the start value, after having moved away from it.
TEST_F(TweenTransform, PunchesAndShakesEndExactlyAtTheStart) {
    enum Read { Position, Rotation, Scale };
    struct Case {
        const char* name;
        std::function<TweenRef(Transform*)> make;
        Read read;
    };
    const Case cases[] = {
        {"PunchPosition",
         [](Transform* t) {
             return Tweens::PunchPosition(t, {1, 2, 0}, 0.7f);
         },
         Position},
        {"PunchScale",
         [](Transform* t) {
             return Tweens::PunchScale(t, {0.5f, 0.5f, 0}, 0.7f, 6, 0.3f);
         },
         Scale},
        {"PunchRotation",
         [](Transform* t) {
             return Tweens::PunchRotation(t, {0, 0, 25}, 0.7f);
         },
         Rotation},
        {"ShakePosition", [](Transform* t) { return Tweens::ShakePosition(t, 0.7f, 0.8f); }, Position},
        {"ShakePosition snapped",
         [](Transform* t) { return Tweens::ShakePosition(t, 0.7f, 3.0f, 10, 90, true); }, Position},
        {"ShakeScale",
         [](Transform* t) {
             return Tweens::ShakeScale(t, 0.7f, Vector3{0.4f, 0.2f, 0});
         },
         Scale},
        {"ShakeRotation",
         [](Transform* t) { return Tweens::ShakeRotation(t, 0.7f, 40.0f, 12, 60, false, false); }, Rotation},
        {"ShakeRotation yoyo twice",
         [](Transform* t) { return Tweens::ShakeRotation(t, 0.35f, 40.0f)->SetLoops(2, LoopType::Yoyo); },
         Rotation},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Transform* t = GameObject::Create("jolly")->transform();
        // Uneven start values tell a return to the start from a reset to zero or one. 1.3 and -2.7
        // also show that the snapped shake ends on the unrounded start.
        t->SetLocalPosition({1.3f, -2.7f, 0.5f});
        t->SetLocalScale({1.5f, 0.5f, 1});
        t->SetLocalEulerAngles({0, 0, 30});
        const Vector3 pos = t->localPosition(), scale = t->localScale();
        const Quaternion rot = t->localRotation();
        // Distance from the start in the property that the row moves: units for position and
        // scale, degrees for rotation.
        auto away = [&] {
            switch (c.read) {
                case Position:
                    return Vector3::Distance(t->localPosition(), pos);
                case Scale:
                    return Vector3::Distance(t->localScale(), scale);
                case Rotation:
                    return Quaternion::Angle(t->localRotation(), rot);
            }
            return 0.0f;
        };
        TweenRef tw = c.make(t);
        float farthest = 0;
        // 0.7 seconds are 42 frames, plus the start frame. The yoyo row fills the same time with
        // two loops of 0.35.
        for (int i = 0; i < 43; ++i) {
            StepFrames(1);
            farthest = std::max(farthest, away());
        }
        EXPECT_FALSE(tw->IsActive());
        EXPECT_GT(farthest, 0.05f) << "it moved";
        // Exact equality, not a tolerance: adding and removing offsets could leave a rounding
        // error, so the end has to restore the start value itself. Position, scale and rotation
        // are checked in each row, so a tween that disturbs another property fails too.
        EXPECT_EQ(t->localPosition().x, pos.x);
        EXPECT_EQ(t->localPosition().y, pos.y);
        EXPECT_EQ(t->localPosition().z, pos.z);
        EXPECT_EQ(t->localScale().x, scale.x);
        EXPECT_EQ(t->localScale().y, scale.y);
        EXPECT_EQ(t->localScale().z, scale.z);
        EXPECT_TRUE(t->localRotation() == rot);
    }
}

TEST_F(TweenTransform, PunchElasticityBoundsTheSwingBack) {
    struct Case {
        float elasticity;
        float lowest;  // of x, pushed towards +x by 1
    };
    // The deepest swing back is the first trough, at 0.15 s, where the swing has died down to 0.85.
    for (Case c : {Case{0.0f, 0.0f}, Case{0.5f, -0.425f}, Case{1.0f, -0.85f}}) {
        Transform* t = GameObject::Create("punched")->transform();
        Tweens::PunchPosition(t, {1, 0, 0}, 1, 10, c.elasticity)->SetEase(Ease::Linear);
        float lowest = 0, highest = 0;
        // At 60 frames a second 0.15 s is the ninth frame after the start, so a sample falls on
        // the trough itself. Elasticity scales it: 0.5 * -0.85 = -0.425, and 0 keeps x from going
        // below zero.
        for (int i = 0; i < 61; ++i) {
            StepFrames(1);
            lowest = std::min(lowest, t->localPosition().x);
            highest = std::max(highest, t->localPosition().x);
        }
        EXPECT_NEAR(lowest, c.lowest, 1e-3f) << "elasticity " << c.elasticity;
        EXPECT_GT(highest, 0.8f);
        EXPECT_EQ(t->localPosition().x, 0.0f);
    }
}

TEST_F(TweenTransform, ShakesFollowTheRunsRandomDraws) {
    struct Case {
        const char* name;
        std::vector<double> script;
        float randomness;
        bool fadeOut;
        Vector3 at15, at30, at45;  // four kicks in one second: 2 units along the drawn angles
    };
    // Fading shrinks the kicks by thirds: 2, 4/3, 2/3, then rest. In the last row 540 degrees is
    // the same direction as 180, hence (-2, 0, 0).
    const Case cases[] = {
        // First angle 0.25 * 360 = 90; no randomness: each next kick turns exactly 180.
        {"straight back and forth", {0.25}, 0, false, {0, 2, 0}, {0, -2, 0}, {0, 2, 0}},
        {"fading", {0.25}, 0, true, {0, 2, 0}, {0, -4.0f / 3, 0}, {0, 2.0f / 3, 0}},
        // Then 180 + (0.5 -> 0) and 180 + (1 -> +90): 90, 270, 540.
        {"random turns", {0.25, 0.5, 1.0}, 90, false, {0, 2, 0}, {0, -2, 0}, {-2, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Transform* t = GameObject::Create("shaken")->transform();
        // Has to come before the shake is made. The script holds as many numbers as the shake
        // should draw, so an extra draw or a missing one shows up.
        Random::SetScript(c.script);
        Tweens::ShakePosition(t, 1, 2.0f, 4, c.randomness, false, c.fadeOut)->SetEase(Ease::Linear);
        EXPECT_EQ(Random::ScriptRemaining(), 0u) << "the kicks are drawn when the shake is made";
        // Four kicks in 60 frames reach a new place every 15 frames; the fourth is the return to
        // zero.
        StepFrames(1 + 15);
        ExpectNear(t->localPosition(), c.at15);
        StepFrames(15);
        ExpectNear(t->localPosition(), c.at30);
        StepFrames(15);
        ExpectNear(t->localPosition(), c.at45);
        StepFrames(15);
        EXPECT_TRUE(t->localPosition() == Vector3::zero());
    }
}

TEST_F(TweenTransform, ShortcutTweensEndWithTheirTransform) {
    Transform* t = MakeChild();
    TweenRef tw = Tweens::Move(t, {0, 0, 0}, 1);
    StepFrames(10);
    // Destroying the parent takes the child with it. Destroy does not act at once, so frames are
    // stepped before the checks, and t must not be used after that.
    Destroy(t->parent()->gameObject());
    StepFrames(2);
    EXPECT_FALSE(tw->IsActive());
    EXPECT_EQ(Tweens::ActiveCount(), 0);
}

}  // namespace

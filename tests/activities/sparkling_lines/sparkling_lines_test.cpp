// The sparkling lines on the real launch and sparkling scenes run headless: when a line may start, the
// burn back under the spark step by step (at 60 and 30 frames a second), the one-point line of a tap,
// the firework that unlocks the next line, leaving the scene before a release, a press and release in
// one frame, and the tutorial.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "activities/sparkling_lines/sparking_asset_effect.h"
#include "activities/sparkling_lines/sparkling_line.h"
#include "activities/sparkling_lines/touch_drawer.h"
#include "activities/sparkling_lines/tutorial_line_move.h"
#include "engine/audio/audio.h"
#include "engine/core/core.h"
#include "engine/input/input.h"
#include "engine/render/render.h"
#include "framework/helpers/canvas_helper.h"
#include "tests/support/activity_fixture.h"

using engine::GameObject;
using engine::Vector2;
using engine::Vector3;

namespace {

constexpr const char* kScene = "ActivitySparklingLines";

// The helpers search the scene again on each call instead of keeping pointers, since lines are
// created and destroyed while a test runs.
class SparklingScene : public tessel::test::ActivityTest {
  protected:
    void SetUp() override {
        ActivityTest::SetUp();
        Launch();
        Changer().ChangeScene(kScene, true);
        // The scene is not there as soon as ChangeScene returns, so this steps until its effect
        // object can be found. The limit of 300 frames turns a scene that never loads into a
        // failed assertion rather than a hang, and a fatal failure here skips the test body.
        for (int i = 0; i < 300 && !Fx(); ++i) StepFrames(1);
        ASSERT_NE(Fx(), nullptr);
    }
    /// Past the first 3 s and the tutorial.
    void Ready() {
        StepSeconds(3.2);
        ASSERT_TRUE(Drawer()->FirstStart);
    }
    static SparkingAssetEffect* Fx() { return engine::FindObjectOfType<SparkingAssetEffect>(); }
    static TouchDrawer* Drawer() { return engine::FindObjectOfType<TouchDrawer>(); }
    static std::vector<SparklingLine*> Lines() {
        std::vector<SparklingLine*> out;
        // A line already marked for destruction can still be found, but counts as gone here.
        for (SparklingLine* l : engine::FindObjectsOfType<SparklingLine>())
            if (!l->gameObject()->IsPendingDestroy()) out.push_back(l);
        return out;
    }
    static engine::LineRenderer* Renderer() {
        const auto lines = Lines();
        // Null for no line and for several, so a test that asserts a renderer also asserts that
        // there is exactly one line.
        return lines.size() == 1 ? lines[0]->GetComponent<engine::LineRenderer>() : nullptr;
    }
    static Vector3 World(Vector2 screen) {
        Vector3 p = engine::Camera::main()->ScreenToWorldPoint({screen.x, screen.y, 0});
        // Depth is flattened to the plane z = 0, so that Near compares the place on the screen and
        // not the camera's distance.
        p.z = 0;
        return p;
    }
    static Vector3 Spark() { return Fx()->brightEffect->transform()->position(); }
    static bool Near(Vector3 a, Vector3 b) { return (a - b).magnitude() < 1e-3f; }
    // True from the start of a line until its firework is over. It hides the base fixture's
    // Active, which names the current scene, so tests that want the scene call that one by its
    // qualified name.
    static bool Active() { return *TouchDrawer::isLineActiviate; }
    /// Steps until the spark is parked again and the firework's 0.3 s are over.
    void BurnOut() {
        // Gives up after 600 frames, 10 s at 60 fps. A caller has to check Active afterwards to
        // know that the line did burn out.
        for (int i = 0; i < 600 && Active(); ++i) StepFrames(1);
    }
    // The points lie far enough apart for each move to add one to the line. The release repeats
    // the last point and adds none, so the line has four.
    const std::vector<Vector2> stroke{{400, 300}, {480, 330}, {560, 360}, {640, 390}};
    /// Presses at the first point, moves through the others and releases on the last.
    void DrawStroke() {
        Press(stroke.front());
        for (size_t i = 1; i < stroke.size(); ++i) Move(stroke[i]);
        Release(stroke.back());
    }
};

TEST_F(SparklingScene, NoLineInTheFirstSecondsOverTheUiOrWhileALineIsDrawnOrBurning) {
    StepSeconds(2.5);
    Tap({400, 300});
    EXPECT_TRUE(Lines().empty()) << "no line during the first 3 s";
    EXPECT_FALSE(Active());
    StepSeconds(1.0);
    ASSERT_TRUE(Drawer()->FirstStart);

    const Vector2 home = tessel::test::ScreenPointOf("TopCanvas/HomeButton");
    // The press lands on the button and the release away from it, so this neither draws a line nor
    // counts as a click: the scene must stay the same.
    Press(home);
    Move({500, 300});
    Release({500, 300});
    EXPECT_TRUE(Lines().empty()) << "a press over a button starts nothing";
    EXPECT_EQ(tessel::test::ActivityTest::Active(), kScene);

    Press({400, 300});
    ASSERT_EQ(Lines().size(), 1u);
    Move({450, 300});
    Release({450, 300});
    StepFrames(2);  // burning
    Tap({800, 300});
    EXPECT_EQ(Lines().size(), 1u) << "a press while a line burns is ignored";
}

TEST_F(SparklingScene, ALineBurnsBackFromItsFirstPointToTheReleaseOnePointAStep) {
    Ready();
    DrawStroke();
    engine::LineRenderer* r = Renderer();
    ASSERT_NE(r, nullptr);
    SparklingLine* line = Lines()[0];
    // Reversed: the release point first.
    ASSERT_EQ(line->myPoints.size(), stroke.size());
    // Index 0 of the line is the last stroke point (640, 390) and index 3 the first (400, 300).
    for (size_t i = 0; i < stroke.size(); ++i)
        EXPECT_TRUE(Near(line->myPoints[i], World(stroke[stroke.size() - 1 - i]))) << i;
    EXPECT_TRUE(Near(line->lastPos, World(stroke.back())));
    // The first step ran in the release frame: the spark on the first drawn point.
    EXPECT_TRUE(Near(Spark(), World(stroke.front())));
    // Four points less the one burnt in the release frame.
    EXPECT_EQ(r->positionCount(), 3);
    // `left` is the number of points remaining after the step. With 2 left the spark is on
    // stroke[1], and with 0 left on stroke[3], the release point.
    for (int left = 2; left >= 0; --left) {
        StepFrames(1);
        EXPECT_EQ(r->positionCount(), left + 1) << "a step lasts two frames at 60 fps";
        StepFrames(1);
        EXPECT_EQ(r->positionCount(), left);
        EXPECT_TRUE(Near(Spark(), World(stroke[stroke.size() - 1 - size_t(left)])));
    }
    EXPECT_TRUE(Near(Spark(), World(stroke.back()))) << "the spark ends where the finger lifted";
    StepFrames(2);
    EXPECT_LT(Spark().y, -100.0f) << "parked out of view";
}

TEST_F(SparklingScene, AtThirtyFramesASecondAStepIsOneFrame) {
    Ready();
    DrawStroke();
    engine::LineRenderer* r = Renderer();
    ASSERT_NE(r, nullptr);
    for (int left = 2; left >= 0; --left) {
        // One frame of 1/30 s takes as long as the two frames a step needs at 60 fps, so the burn
        // keeps its speed at the lower rate.
        engine().Step(1.0 / 30.0);
        EXPECT_EQ(r->positionCount(), left);
    }
}

TEST_F(SparklingScene, ATapBurnsInOneStepAndTheFireworkBurstsThereOnlyThenANewLineCanStart) {
    Ready();
    engine::Audio::ClearJournal();
    const Vector2 at{700, 250};
    Tap(at);
    ASSERT_EQ(Lines().size(), 1u);
    SparklingLine* line = Lines()[0];
    ASSERT_EQ(line->myPoints.size(), 1u) << "press and release frames: one point";
    EXPECT_TRUE(Near(Spark(), World(at)));
    // The line's single point was burnt in the release frame.
    EXPECT_EQ(Renderer()->positionCount(), 0);
    StepFrames(2);
    EXPECT_LT(Spark().y, -100.0f) << "one step and the spark goes";
    EXPECT_TRUE(Active());

    // Within the firework's 0.3 s nothing can be drawn.
    StepSeconds(0.2);
    Tap({300, 500});
    EXPECT_EQ(Lines().size(), 1u);
    EXPECT_EQ(tessel::test::TimesPlayed("sparkle_blast", "SparkingAssetEffect"), 0);
    // The first wait, the two frames of the ignored tap and this one come to about 0.38 s, just
    // past the firework's 0.3 s.
    StepSeconds(0.15);
    EXPECT_FALSE(Active());
    EXPECT_EQ(tessel::test::TimesPlayed("sparkle_blast", "SparkingAssetEffect"), 1);
    GameObject* bomb = Fx()->BOMB.Get();
    ASSERT_NE(bomb, nullptr);
    EXPECT_TRUE(Near(bomb->transform()->position(), World(at)));
    EXPECT_TRUE(bomb->GetComponent<engine::ParticleSystem>()->isPlaying());
    Tap({300, 500});
    EXPECT_EQ(Lines().size(), 2u) << "the new line, beside the old one not yet gone";
    // The search promises no order, so the new line is whichever of the two is not the old one.
    SparklingLine* second = Lines()[1] == line ? Lines()[0] : Lines()[1];
    // By now the first line's burn is over 1.2 s old and the second's only about 0.8 s, so just
    // the first has passed its 1 s.
    StepSeconds(0.8);
    ASSERT_EQ(Lines().size(), 1u) << "a burnt line goes 1 s after its burn";
    EXPECT_EQ(Lines()[0], second);
}

TEST_F(SparklingScene, LeavingTheSceneStopsAReleasedLineFromBurning) {
    Ready();
    Press(stroke[0]);
    Move(stroke[1]);
    // The flag is set while the finger is still down, so the release is what has to notice it and
    // leave both points unburnt.
    Fx()->isBackHome = true;
    Release(stroke[1]);
    StepFrames(5);
    ASSERT_NE(Renderer(), nullptr);
    EXPECT_EQ(Renderer()->positionCount(), 2) << "nothing burnt";
    EXPECT_LT(Spark().y, -100.0f);
}

TEST_F(SparklingScene, APressAndReleaseInOneFrameStillBurnsAndUnlocksDrawing) {
    Ready();
    // Both events wait in the queue for the same frame, while Tap spreads its press and release
    // over two. The line must start and end within one update.
    engine::Input::QueuePointerDown({500, 400});
    engine::Input::QueuePointerUp({500, 400});
    StepFrames(1);
    ASSERT_EQ(Lines().size(), 1u);
    EXPECT_TRUE(Near(Spark(), World({500, 400}))) << "the line burns at once";
    BurnOut();
    EXPECT_FALSE(Active());
    Tap({300, 300});
    // The count is two because the burnt line stays for another second.
    EXPECT_EQ(Lines().size(), 2u) << "drawing is not locked up";
}

TEST_F(SparklingScene, TheTutorialFillsShowsBurnsBackAndBlastsOnce) {
    StepFrames(1);  // the scene's first frame: its Start steps
    auto* t = engine::FindObjectOfType<TutorialLineMove>();
    ASSERT_NE(t, nullptr);
    engine::Image* fill = t->fillImage.Get();
    // Read after the first frame, because the Start steps are what store it. The end of the test
    // compares the image's position with it again.
    const Vector3 start = t->originalStartPosition;
    EXPECT_TRUE(Near(start, fill->transform()->position()));
    EXPECT_TRUE(t->TutHand->activeSelf());
    EXPECT_NE(t->TutHandler->Move(), nullptr) << "the hand glides along the line";
    engine::Audio::ClearJournal();

    // The fill takes about 1 s, so half a second in it is half full. The tolerance of 0.05 is
    // three frames' worth.
    StepSeconds(0.5);
    EXPECT_NEAR(fill->fillAmount, 0.5f, 0.05f);
    StepSeconds(0.6);
    EXPECT_FLOAT_EQ(fill->fillAmount, 1.0f);
    EXPECT_FALSE(t->isFilling);
    EXPECT_FALSE(t->Bright->activeSelf()) << "the full line shows for half a second";
    // This lands about 1.6 s in: filled by 1.1 s, held for half a second, and now burning back
    // with the image turned.
    StepSeconds(0.5);
    EXPECT_TRUE(t->Bright->activeSelf());
    EXPECT_NEAR(fill->transform()->eulerAngles().z, TutorialLineMove::kBurnRotation, 0.01f);
    EXPECT_EQ(tessel::test::TimesPlayed("sparkle_draw", "TutorialCanvas"), 1);
    EXPECT_LT(fill->fillAmount, 1.0f);
    // At 2.8 s the burn and the blast have both happened, and the image is back where it started.
    StepSeconds(1.2);
    EXPECT_FLOAT_EQ(fill->fillAmount, 0.0f);
    EXPECT_FALSE(t->Bright->activeSelf());
    EXPECT_TRUE(t->BlastEffect->activeSelf());
    EXPECT_EQ(tessel::test::TimesPlayed("sparkle_blast", "TutorialCanvas"), 1);
    EXPECT_FALSE(t->TutHand->activeSelf());
    EXPECT_TRUE(Near(fill->transform()->position(), start));
    // Longer than the whole run so far, so a second run would have raised the blast count.
    StepSeconds(3);
    EXPECT_FLOAT_EQ(fill->fillAmount, 0.0f) << "once a visit";
    EXPECT_EQ(tessel::test::TimesPlayed("sparkle_blast", "TutorialCanvas"), 1);
}

}  // namespace

/*
 * Plays pointer presses, moves and releases against Drag pieces and checks position, parent, scale
 * and state flags after each stage. World pieces start under a scaled tray, hang under a separate
 * layer while held, and go back to the tray after release. Expected points mostly pass through the
 * fixture's camera, so the tests do not depend on how many units the view shows. A piece needs one
 * frame after creation before it is pressed. The last test stands apart and covers finding a
 * component by its role interface.
 */
#include "framework/helpers/drag.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/input/input.h"
#include "engine/physics/physics.h"
#include "engine/render/render.h"
#include "engine/ui/ui.h"
#include "framework/helpers/roles.h"
#include "tests/support/engine_fixture.h"

using engine::GameObject;
using engine::Vector2;
using engine::Vector3;

namespace {

/// Counts target notices; may refuse to be taken.
class Piece : public Drag {
  public:
    bool allowed = true;
    int reached = 0;
    bool CanDrag() override { return allowed; }
    void TargetReached() override { ++reached; }
};

/// Glides back halfway each frame, as game pieces do, so it can be taken again on its way.
class GlidingPiece : public Drag {
  public:
    void MoveBackToSource() override {
        Vector3 p = transform()->position();
        // Halving the distance never lands exactly on the source, so below 0.01 the base version
        // finishes the return. From (3, -1) to (1, 1), about 2.83 units, nine halvings leave about
        // 0.006.
        if ((p - sourcePosition).magnitude() < 0.01f) return Drag::MoveBackToSource();
        transform()->SetPosition(p + (sourcePosition - p) * 0.5f);
    }
};

// Compares each axis within 0.001, since the positions pass through camera conversion and parent
// scaling in floats. The label tells which check or case failed.
void ExpectNear(Vector3 got, Vector3 want, const std::string& what) {
    EXPECT_NEAR(got.x, want.x, 1e-3) << what;
    EXPECT_NEAR(got.y, want.y, 1e-3) << what;
    EXPECT_NEAR(got.z, want.z, 1e-3) << what;
}

class DragTest : public tessel::test::EngineTest {
  protected:
    engine::Camera* camera = nullptr;
    GameObject* tray = nullptr;
    GameObject* dragLayer = nullptr;

    void SetUp() override {
        EngineTest::SetUp();
        GameObject* cam = GameObject::Create("Main Camera");
        cam->SetTag("MainCamera");
        cam->transform()->SetPosition({2, 1, -10});  // off the origin, so the conversion shows
        camera = cam->AddComponent<engine::Camera>();
        tray = GameObject::Create("tray");
        tray->transform()->SetPosition({-1, 0, 0});
        // With a scale other than 1, a piece's local scale differs from its world scale, so a
        // return that mixed up the two would show.
        tray->transform()->SetLocalScale({2, 2, 1});
        dragLayer = GameObject::Create("dragLayer");
    }
    /// A piece with a collider under the tray (world position `at`).
    template <class T = Piece>
    T* WorldPiece(Vector3 at) {
        GameObject* go = GameObject::Create("piece");
        go->transform()->SetParent(tray->transform(), false);
        // Set after the parent, so that the world position is the requested one whatever the
        // tray's own position and scale are.
        go->transform()->SetPosition(at);
        go->transform()->SetLocalScale({0.5f, 0.5f, 1});
        // In world units the side is 2 * 0.5 * 2 = 2, so the collider reaches one unit to each
        // side of the centre and presses a little off centre still hit.
        go->AddComponent<engine::BoxCollider2D>()->size = {2, 2};
        T* piece = go->AddComponent<T>();
        piece->dragParent = dragLayer->transform();
        StepFrames(1);  // start step
        return piece;
    }
    Vector2 ScreenOf(Vector3 world) const {
        Vector3 s = camera->WorldToScreenPoint(world);
        return {s.x, s.y};
    }
    // Passes depth 0, so callers use only x and y of the result and state the expected z
    // themselves.
    Vector3 WorldOf(Vector2 screen) const { return camera->ScreenToWorldPoint({screen.x, screen.y, 0}); }
};

TEST_F(DragTest, WithoutATargetADroppedPieceReturnsUnderItsStartParentWithItsScale) {
    Piece* piece = WorldPiece({1, 1, 0});
    const Vector2 from = ScreenOf({1.2f, 1.1f, 0});
    Press(from);
    ASSERT_TRUE(piece->grabbed);
    EXPECT_EQ(piece->transform()->parent(), dragLayer->transform());
    // The last of the five steps ends at (200, -100) from the press, the same point as the
    // release, so the release itself adds no movement.
    for (int i = 1; i <= 5; ++i) Move(from + Vector2{40.0f * i, -20.0f * i});
    EXPECT_GT((piece->transform()->position() - Vector3{1, 1, 0}).magnitude(), 1.0f) << "it moved";
    Release(from + Vector2{200, -100});

    EXPECT_FALSE(piece->grabbed);
    // The base return is already finished when Release comes back; GlidingPiece below is what
    // spreads it over frames.
    EXPECT_FALSE(piece->backToSource);
    EXPECT_EQ(piece->reached, 0);
    ExpectNear(piece->transform()->position(), {1, 1, 0}, "back at the spot");
    EXPECT_EQ(piece->transform()->parent(), tray->transform());
    ExpectNear(piece->transform()->localScale(), {0.5f, 0.5f, 1}, "start scale");
}

TEST_F(DragTest, AHeldPieceFollowsThePointerThroughTheCameraAtDepthZero) {
    // Starts at depth 3, so the expected 0 below proves that holding the piece sets its depth.
    Piece* piece = WorldPiece({1, 1, 3});
    const Vector2 from = ScreenOf({1.3f, 0.8f, 3});
    Press(from);
    const Vector2 offset{0.3f, -0.2f};
    // The offset is the pointer minus the piece's centre at the press: 1.3 - 1 = 0.3 and 0.8 - 1 =
    // -0.2. It is subtracted from the pointer on later moves, so the piece does not jump to centre
    // itself.
    EXPECT_NEAR(piece->offset.x, offset.x, 1e-3);
    EXPECT_NEAR(piece->offset.y, offset.y, 1e-3);
    for (Vector2 to : {Vector2{300, 200}, Vector2{900, 650}}) {
        Move(to);
        const Vector3 w = WorldOf(to);
        ExpectNear(piece->transform()->position(), {w.x - offset.x, w.y - offset.y, 0}, "follows");
    }
}

TEST_F(DragTest, OnAnOverlayCanvasPointerPixelsAreUsedAsTheyAre) {
    GameObject* canvas = engine::CreateUIObject("Canvas");
    canvas->AddComponent<engine::Canvas>();
    GameObject* go = engine::CreateUIObject("card", canvas->transform());
    static_cast<engine::RectTransform*>(go->transform())->SetSizeDelta({100, 100});
    go->AddComponent<engine::Image>();
    auto* piece = go->AddComponent<Piece>();
    piece->isScreenSpaceOverlay = true;
    piece->dragParent = canvas->transform();
    StepFrames(1);
    const Vector3 start = go->transform()->position();

    Press({650, 370});  // the card's centre is the screen's
    Move({900, 500});
    // The expected shift is the plain pixel difference, 900 - 650 = 250 and 500 - 370 = 130, with
    // no camera involved.
    ExpectNear(go->transform()->position(), start + Vector3{250, 130, 0}, "moved as the pointer did");
    Release({900, 500});
    ExpectNear(go->transform()->position(), start, "returned");
}

TEST_F(DragTest, PressesOnAPieceThatCannotBeTakenDoNothing) {
    struct Case {
        std::string name;
        bool allowed;
    };
    for (const Case& c : {Case{"refused", false}, Case{"allowed", true}}) {
        Piece* piece = WorldPiece({1, 1, 0});
        piece->allowed = c.allowed;
        const Vector2 from = ScreenOf({1, 1, 0});
        Press(from);
        Move(from + Vector2{100, 0});
        EXPECT_EQ(piece->grabbed, c.allowed) << c.name;
        // Compares two truths: the piece is still under the tray exactly when the press was
        // refused.
        EXPECT_EQ(piece->transform()->parent() == tray->transform(), !c.allowed) << c.name;
        const Vector3 w = WorldOf(from + Vector2{100, 0});
        ExpectNear(piece->transform()->position(), c.allowed ? Vector3{w.x, w.y, 0} : Vector3{1, 1, 0},
                   c.name);
        Release(from + Vector2{100, 0});
        // Both cases use the same spot, so the old piece has to be gone before the next press, or
        // it could take that press instead.
        engine::Destroy(piece->gameObject());
        StepFrames(1);
    }
}

TEST_F(DragTest, TakingAReturningPieceRecordsWhereItWasTaken) {
    auto* piece = WorldPiece<GlidingPiece>({1, 1, 0});
    const Vector2 from = ScreenOf({1, 1, 0});
    Press(from);
    Move(ScreenOf({3, -1, 0}));
    Release(ScreenOf({3, -1, 0}));
    StepFrames(1);
    ASSERT_TRUE(piece->backToSource) << "still gliding";
    const Vector3 midway = piece->transform()->position();
    // The new source must be clearly away from the old one, or the final check could not tell
    // which of them the piece returned to.
    ASSERT_GT((midway - Vector3{1, 1, 0}).magnitude(), 0.1f);

    Press(ScreenOf(midway));
    EXPECT_TRUE(piece->grabbed);
    EXPECT_FALSE(piece->backToSource);
    ExpectNear(piece->sourcePosition, midway, "the new source");
    // Lets go 80 pixels off in both directions, so the piece really has a way back to midway.
    Release(ScreenOf(midway) + Vector2{80, 80});
    StepFrames(40);
    EXPECT_FALSE(piece->backToSource);
    ExpectNear(piece->transform()->position(), midway, "returns to the new source");
    // A second take records a new position but not a new parent.
    EXPECT_EQ(piece->transform()->parent(), tray->transform()) << "under the start parent all the same";
}

TEST_F(DragTest, TheTargetIsReachedOnEveryHeldFrameWithinRange) {
    struct Case {
        std::string name;
        Vector3 targetAt;
        int reached;
    };
    // The near slot is 0.1 away, inside the range of 0.5, and the far one 2 away. The count of 3
    // is one held frame within Press plus the two stepped below.
    for (const Case& c : {Case{"near", {1.1f, 1, 0}, 3}, Case{"far", {3, 1, 0}, 0}}) {
        Piece* piece = WorldPiece({1, 1, 0});
        GameObject* slot = GameObject::Create("slot");
        slot->transform()->SetPosition(c.targetAt);
        piece->target = slot->transform();
        piece->range = 0.5f;
        Press(ScreenOf({1, 1, 0}));
        StepFrames(2);
        EXPECT_EQ(piece->reached, c.reached) << c.name;
        Release(ScreenOf({1, 1, 0}));
        // Read after the release, so a notice sent while releasing is not mistaken for one sent
        // afterwards.
        const int afterRelease = piece->reached;
        StepFrames(2);
        EXPECT_EQ(piece->reached, afterRelease) << "only while held: " << c.name;
        engine::Destroy(piece->gameObject());
        StepFrames(1);
    }
}

TEST_F(DragTest, ResetStopsFollowingWithoutMoving) {
    Piece* piece = WorldPiece({1, 1, 0});
    Press(ScreenOf({1, 1, 0}));
    Move(ScreenOf({2, 0, 0}));
    piece->Reset();
    // Taken after Reset, with the pointer still down: the next move must neither drag the piece on
    // nor start a return.
    const Vector3 at = piece->transform()->position();
    Move(ScreenOf({3, -1, 0}));
    EXPECT_FALSE(piece->grabbed);
    EXPECT_FALSE(piece->backToSource);
    ExpectNear(piece->transform()->position(), at, "stays");
}

/// Role interfaces are found on a sibling component and held by handle.
class WinPopup : public engine::Component, public IWin {
  public:
    int shown = 0;
    void ShowPopup(std::function<void()> a) override {
        ++shown;
        // A caller may pass an empty function, and calling one would throw.
        if (a) a();
    }
};

TEST_F(DragTest, ARoleIsFoundOnTheObjectAndItsHandleDiesWithIt) {
    GameObject* go = GameObject::Create("game");
    go->AddComponent<WinPopup>();
    // The handle is typed by the interface, not by the component class, and still has to notice
    // when the object is destroyed.
    engine::Ref<IWin> win = go->GetComponent<IWin>();
    ASSERT_NE(win, nullptr);
    bool after = false;
    win->ShowPopup([&] { after = true; });
    EXPECT_TRUE(after);
    engine::Destroy(go);
    // Destroy takes effect in the frame step, so the handle is checked only after it.
    StepFrames(1);
    EXPECT_EQ(win, nullptr);
}

}  // namespace

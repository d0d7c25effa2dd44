// The pre-cut picture puzzle scene "PuzzleActivity" played with the finger: the gallery deals the tapped
// picture, a piece snaps only onto the place of its own name, the last piece brings the praise, the popup
// and the next picture, and a reload never doubles the drop handlers.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "activities/precut_puzzle/puzzle_activity_manager.h"
#include "activities/precut_puzzle/puzzle_drag_script.h"
#include "activities/precut_puzzle/puzzle_drop_script.h"
#include "engine/core/core.h"
#include "engine/ui/ui.h"
#include "framework/effects/particle_manager.h"
#include "framework/helpers/component_extensions.h"
#include "framework/panels/ui_panel.h"
#include "games/win.h"
#include "tests/support/activity_fixture.h"

namespace {

using engine::GameObject;
using engine::Vector3;
using tessel::test::ScreenPointOf;
using tessel::test::TimesPlayed;

constexpr const char* kScene = "PuzzleActivity";
constexpr const char* kSource = "PuzzleActivityManager";

// Drives the real scene by touch. The adjustment registered in SetUp reads `adjust` when it runs,
// not when it is registered, so a test may set `adjust` after SetUp, but it must do so before Open
// for the deal to see it.
class PiecesScene : public tessel::test::ActivityTest {
  protected:
    void SetUp() override {
        ActivityTest::SetUp();
        AdjustScene(kScene, [this] {
            if (adjust) adjust(*engine::FindObjectOfType<PuzzleActivityManager>(true));
        });
        Launch();
    }

    void Open() { Visit(kScene); }
    // Looked up afresh on every call because a reload replaces the manager; a reference kept
    // across Open would dangle. The result is dereferenced unchecked, so the puzzle scene must be
    // loaded.
    static PuzzleActivityManager& M() { return *engine::FindObjectOfType<PuzzleActivityManager>(); }

    /// Taps gallery cell `i` and lets the deal settle.
    void TapCell(int i) {
        TapObject("PuzzleGallery/Grid/Content/" + std::to_string(i));
        StepSeconds(0.5);
    }
    /// Only the layout of `pieces` pieces is dealt from now on.
    void OnlyLayout(int pieces) {
        // Replaces any earlier adjustment and takes effect at the next Open. `pieces` is captured
        // by value since the callback outlives this call.
        adjust = [pieces](PuzzleActivityManager& m) {
            // A layout's piece count is the number of its direct children, so with 4 the layouts
            // of 6 and 9 are dropped from the collection.
            std::erase_if(m.PuzzlePieceCollection, [pieces](const engine::Ref<GameObject>& l) {
                return l.Get()->transform()->childCount() != pieces;
            });
        };
    }

    // The container holds copies of the layout, and an earlier deal's copy can still hang there
    // waiting to be destroyed. The first copy not marked for destruction is taken as the current
    // one; with none the list is empty.
    static std::vector<GameObject*> Places() {
        const auto copies = ComponentExtensions::GetFirstLevelChildren(M().PuzzleActivityContainer.Get());
        for (GameObject* c : copies)
            if (!c->IsPendingDestroy()) return ComponentExtensions::GetFirstLevelChildren(c);
        return {};
    }
    // Matches by exact name, the same rule by which a piece finds its place. Null when no place of
    // the current layout has that name.
    static GameObject* Place(const std::string& name) {
        for (GameObject* p : Places())
            if (p->name() == name) return p;
        return nullptr;
    }
    // A piece that is accepted gets its place as its new parent, so it leaves this list; the size
    // is therefore the number of pieces still to place.
    static std::vector<GameObject*> Loose() {
        return ComponentExtensions::GetFirstLevelChildren(M().ScatteredObjectContainer.Get());
    }
    /// Drags `piece` from where it lies onto `target` and waits for any glide to end.
    void DragOnto(GameObject* piece, GameObject* target) {
        Drag(ScreenPointOf(piece), ScreenPointOf(target), 8);
        // Longer than the 0.2 s of the snap, so positions can be compared right after the call.
        StepSeconds(0.3);
    }
    /// Every loose piece onto its own place, the topmost (the last child) first, as pieces may lie on
    /// one another.
    void PlaceAll() {
        // The list is fetched again after each drop, as a placed piece has left the container and
        // another one is now on top.
        for (std::vector<GameObject*> loose = Loose(); !loose.empty(); loose = Loose()) {
            const size_t before = loose.size();
            DragOnto(loose.back(), Place(loose.back()->name()));
            // Without this check a refused drop would loop forever. A failed ASSERT returns from
            // this helper only, so the calling test carries on and must check the outcome itself.
            ASSERT_LT(Loose().size(), before) << loose.back()->name() << " was not placed";
        }
    }

    // Empty by default, which leaves the scene as it is built.
    std::function<void(PuzzleActivityManager&)> adjust;
};

TEST_F(PiecesScene, APieceSnapsOnlyOntoItsOwnPlaceAndStaysThere) {
    OnlyLayout(4);
    Open();
    TapCell(0);
    ASSERT_EQ(Loose().size(), 4u);
    ASSERT_EQ(Places().size(), 4u);
    GameObject* piece = Loose().front();
    GameObject* own = Place(piece->name());
    GameObject* other = nullptr;
    for (GameObject* p : Places())
        if (p != own) other = p;
    ASSERT_NE(own, nullptr);
    // Taken before the first drag, as the refused piece has to come back to exactly this point.
    const Vector3 start = piece->transform()->position();

    // Another shape's place: back where it started, with the wrong sound.
    DragOnto(piece, other);
    EXPECT_EQ(piece->transform()->parent(), M().ScatteredObjectContainer.Get()->transform());
    EXPECT_LT((piece->transform()->position() - start).magnitude(), 0.01f);
    EXPECT_EQ(TimesPlayed("incorrect", kSource), 1);
    EXPECT_EQ(TimesPlayed("correct", kSource), 0);
    EXPECT_EQ(M().PiecesLeftToComplete, 4);

    // Its own place: it snaps in within 0.2 s, the right sound and a star burst, no glide back.
    const int effects = ParticleManager::Instance()->transform()->childCount();
    // Dropped 15 pixels off centre (12 across, 9 down), so the later position check proves a snap
    // and not just a well-aimed drop. Plain Drag is used because DragOnto would wait, and the new
    // parent must be seen at the moment of the drop.
    Drag(ScreenPointOf(piece), ScreenPointOf(own) + engine::Vector2{12, -9}, 8);
    EXPECT_EQ(piece->transform()->parent(), own->transform());
    StepSeconds(0.25);
    // The offset of the drop is gone: the piece has moved to the centre of its place.
    EXPECT_LT((piece->transform()->position() - own->transform()->position()).magnitude(), 0.01f);
    EXPECT_EQ(TimesPlayed("correct", kSource), 1);
    EXPECT_EQ(TimesPlayed("incorrect", kSource), 1) << "an accepted piece never glides back";
    EXPECT_GT(ParticleManager::Instance()->transform()->childCount(), effects);
    EXPECT_EQ(M().PiecesLeftToComplete, 3);

    // Placed for good: a drag from it moves nothing and counts nothing.
    DragOnto(piece, other);
    EXPECT_EQ(piece->transform()->parent(), own->transform());
    EXPECT_LT((piece->transform()->position() - own->transform()->position()).magnitude(), 0.01f);
    EXPECT_EQ(M().PiecesLeftToComplete, 3);
    EXPECT_EQ(TimesPlayed("correct", kSource), 1);
}

TEST_F(PiecesScene, ADropWithoutADraggedPieceChangesNothing) {
    Open();
    TapCell(0);
    // Read from the manager rather than written as a number, since this test doesn't restrict the
    // layouts and the deal may have any of their piece counts.
    const int left = M().PiecesLeftToComplete;
    GameObject* place = Places().front();
    engine::PointerEventData e;
    // A default event carries no dragged object, which is the case the handler has to ignore. The
    // tap that follows tries the same through real input.
    place->GetComponent<PuzzleDropScript>()->OnDrop(e);
    TapObject(place);
    StepSeconds(0.3);
    EXPECT_EQ(M().PiecesLeftToComplete, left);
    EXPECT_EQ(place->transform()->childCount(), 0);
    // Counts can't be negative, so a sum of 0 means that neither sound played.
    EXPECT_EQ(TimesPlayed("correct", kSource) + TimesPlayed("incorrect", kSource), 0);
}

TEST_F(PiecesScene, EachLayoutCompletesAfterExactlyAsManyDropsAsPiecesThenDealsTheNextPicture) {
    for (int pieces : {4, 6, 9}) {
        SCOPED_TRACE(pieces);
        OnlyLayout(pieces);
        Open();
        TapCell(2);
        // The baseline for this round. Comparing with it keeps the praise of earlier rounds out of
        // the count.
        const int cheers = TimesPlayed("OnActivityComplete", kSource);
        std::vector<GameObject*> loose = Loose();
        ASSERT_EQ(static_cast<int>(loose.size()), pieces);
        ASSERT_EQ(M().PiecesLeftToComplete, pieces);
        // Stops one short of the end, so that the last piece can be dropped alone and its effects
        // timed.
        for (size_t i = 0; i + 1 < loose.size(); ++i) DragOnto(loose[i], Place(loose[i]->name()));
        EXPECT_EQ(M().PiecesLeftToComplete, 1);
        StepSeconds(3);
        EXPECT_EQ(TimesPlayed("OnActivityComplete", kSource), cheers) << "no praise before the last piece";

        DragOnto(loose.back(), Place(loose.back()->name()));
        EXPECT_EQ(M().PiecesLeftToComplete, 0);
        // With the 0.3 s inside DragOnto this looks about 0.9 s after the drop, while the praise
        // and the pulse are still enlarged.
        StepSeconds(0.6);
        EXPECT_EQ(TimesPlayed("OnActivityComplete", kSource), cheers + 1);
        EXPECT_GT(M().appreciationImage.Get()->transform()->localScale().x, 1.0f) << "praised";
        EXPECT_GT(M().PuzzleActivityContainer.Get()->transform()->localScale().x, 1.0f) << "the board pulses";
        // The index moves only with the next deal, so it still names the tapped picture here and
        // while the popup is open.
        EXPECT_EQ(*PuzzleActivityManager::CurrentIndex, 2) << "the popup comes first";
        StepSeconds(2);
        Win* win = engine::FindObjectOfType<Win>();
        ASSERT_NE(win, nullptr);
        EXPECT_TRUE(win->popup.Get() && win->popup.Get()->activeInHierarchy()) << "the win popup shows";
        EXPECT_EQ(*PuzzleActivityManager::CurrentIndex, 2);
        StepSeconds(6);
        EXPECT_EQ(*PuzzleActivityManager::CurrentIndex, 3) << "the popup's close dealt the next picture";
        EXPECT_EQ(static_cast<int>(Loose().size()), pieces);
        EXPECT_EQ(M().PiecesLeftToComplete, pieces);
        // The pulse must end at scale 1, otherwise the next picture would be dealt onto an
        // enlarged board.
        EXPECT_NEAR(M().PuzzleActivityContainer.Get()->transform()->localScale().x, 1.0f, 1e-4f);
    }
}

TEST_F(PiecesScene, DealsWrapAtBothEndsAndACellDealsItsOwnPicture) {
    Open();
    const int count = static_cast<int>(M().PuzzleImages.size());
    // Six is the least that makes the `count + 5` case telling: with 6 pictures 11 modulo 6 is 5,
    // while the expected deal is 0. With 5 pictures both would be 0.
    ASSERT_GE(count, 6);
    struct Case {
        // Below the range the last picture is dealt, above it the first, however far above; an
        // index within the range is dealt as asked.
        int asked, dealt;
    } cases[] = {{-1, count - 1}, {count, 0}, {count + 5, 0}, {3, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.asked);
        M().DisplayPuzzle(c.asked);
        StepFrames(2);
        EXPECT_EQ(*PuzzleActivityManager::CurrentIndex, c.dealt);
        auto* layer = M().PuzzlePieceImageContainer.Get()->gameObject()->GetComponent<engine::RawImage>();
        // The pieces' picture and the preview are set separately, so both are compared with the
        // dealt entry.
        EXPECT_EQ(layer->texture, M().PuzzleImages[static_cast<size_t>(c.dealt)]);
        EXPECT_EQ(M().PreviewImage.Get()->texture, M().PuzzleImages[static_cast<size_t>(c.dealt)]);
    }
    for (int i : {0, count - 1}) {
        SCOPED_TRACE(i);
        Open();
        TapCell(i);
        EXPECT_EQ(*PuzzleActivityManager::CurrentIndex, i);
        EXPECT_TRUE(M().PuzzleActivity.Get()->gameObject()->activeInHierarchy());
        EXPECT_FALSE(M().PuzzleGallery.Get()->gameObject()->activeInHierarchy());
    }
}

TEST_F(PiecesScene, AfterThePopupAnInterstitialIsAskedForAndTheLastPictureIsFollowedByTheFirst) {
    OnlyLayout(4);
    Open();
    const int last = static_cast<int>(M().PuzzleImages.size()) - 1;
    TapCell(last);
    // Nothing has been asked for yet, so the entry found at the end must come from this round's
    // completion.
    EXPECT_FALSE(log.Contains("NorvAdsHandler::ShowInterstitial"));
    PlaceAll();
    StepSeconds(9);
    EXPECT_TRUE(log.Contains("NorvAdsHandler::ShowInterstitial"))
        << "the popup's close asks for an interstitial";
    EXPECT_EQ(*PuzzleActivityManager::CurrentIndex, 0);
    EXPECT_EQ(Loose().size(), 4u);
}

TEST_F(PiecesScene, APopupOpenedBeforeAReloadDealsNothingInTheReloadedScene) {
    OnlyLayout(4);
    Open();
    TapCell(1);
    PlaceAll();
    StepSeconds(2);  // the popup is open
    Back();          // the back key on the puzzle screen reloads the scene at once
    // Long enough for the old popup to have closed and dealt, had it survived the reload.
    StepSeconds(9);
    // Has to stop the test on failure, as M() below dereferences a manager that exists only in
    // this scene.
    ASSERT_EQ(Active(), kScene);
    EXPECT_TRUE(M().PuzzleGallery.Get()->gameObject()->activeInHierarchy()) << "still the gallery";
    EXPECT_FALSE(M().PuzzleActivity.Get()->gameObject()->activeInHierarchy());
    EXPECT_TRUE(Loose().empty()) << "no deal reached the new scene";
}

TEST_F(PiecesScene, DisablingEmptiesTheDropEventsSoAReloadNeverDoublesThem) {
    Open();
    // Both events are static and outlive the scene, so a handler that isn't removed would still be
    // there after a reload.
    EXPECT_EQ((*PuzzleDragScript::OnDropFailure).Count(), 1u);
    EXPECT_EQ((*PuzzleDropScript::OnDropSuccess).Count(), 1u);
    GameObject* manager = M().gameObject();
    manager->SetActive(false);
    EXPECT_EQ((*PuzzleDragScript::OnDropFailure).Count(), 0u);
    EXPECT_EQ((*PuzzleDropScript::OnDropSuccess).Count(), 0u);
    manager->SetActive(true);

    // The back button reloads the scene: still one handler each, one sound per wrong drop.
    OnlyLayout(4);
    Open();
    TapCell(0);
    TapObject("PuzzleActivity/BackButton");
    StepSeconds(2);
    ASSERT_EQ(Active(), kScene);
    EXPECT_TRUE(M().PuzzleGallery.Get()->gameObject()->activeInHierarchy()) << "back in the gallery";
    // A handler left over from the scene before the reload would make this 2.
    EXPECT_EQ((*PuzzleDragScript::OnDropFailure).Count(), 1u);
    EXPECT_EQ((*PuzzleDropScript::OnDropSuccess).Count(), 1u);
    TapCell(1);
    GameObject* piece = Loose().front();
    GameObject* wrong = nullptr;
    for (GameObject* p : Places())
        if (p->name() != piece->name()) wrong = p;
    DragOnto(piece, wrong);
    // Counts what the finger would hear: two handlers on the failure event would play the sound
    // twice for one drop.
    EXPECT_EQ(TimesPlayed("incorrect", kSource), 1);
}

TEST_F(PiecesScene, EachDealReplacesThePreviewSequencesRatherThanAddingToThem) {
    Open();
    TapCell(0);
    // Weak pointers, so that the test itself doesn't keep the first deal's sequences alive. Either
    // expired or no longer active counts as killed.
    std::weak_ptr<engine::TweenSequence> wobble = M()._wobbleSeq, rotation = M()._rotationSeq;
    ASSERT_TRUE(wobble.lock() && rotation.lock());
    // Three deals with no frame between them, so replacing must not depend on a frame passing.
    for (int i = 1; i <= 3; ++i) M().DisplayPuzzle(i);
    StepFrames(2);
    EXPECT_TRUE(wobble.expired() || !wobble.lock()->IsActive()) << "the first deal's wobble was killed";
    EXPECT_TRUE(rotation.expired() || !rotation.lock()->IsActive());
    ASSERT_TRUE(M()._wobbleSeq && M()._rotationSeq);
    EXPECT_TRUE(M()._wobbleSeq->IsActive());
    EXPECT_TRUE(M()._rotationSeq->IsActive());
    // The preview keeps moving: one of the two plays at any time, for good.
    StepSeconds(20);
    EXPECT_TRUE(M()._wobbleSeq->IsPlaying() || M()._rotationSeq->IsPlaying());
}

TEST_F(PiecesScene, FewerScatterPositionsThanPiecesAreSharedWithALogLine) {
    OnlyLayout(9);
    // The layout filter is copied before `adjust` is overwritten. Calling `adjust` from inside the
    // new function would call itself without end.
    auto layout = adjust;
    adjust = [layout](PuzzleActivityManager& m) {
        layout(m);
        auto positions = ComponentExtensions::GetFirstLevelChildren(m.RandomPositionContainer.Get());
        // Leaves at most three positions for nine pieces, so at least one position has to take
        // three or more. They are destroyed at once, so the deal can't count them.
        for (size_t i = 3; i < positions.size(); ++i) engine::DestroyImmediate(positions[i]);
    };
    Open();
    TapCell(0);
    EXPECT_EQ(Loose().size(), 9u);
    EXPECT_TRUE(log.Contains("fewer scatter positions than pieces"));
    PlaceAll();
    // Also catches a PlaceAll that gave up early, as its own ASSERT doesn't end this test.
    EXPECT_EQ(M().PiecesLeftToComplete, 0);
}

}  // namespace

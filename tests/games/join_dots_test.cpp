// Join-the-dots in its real scene, with fixture puzzles of 3 and 5 dots dealt in place of the visit's: the
// visit's start, the arrows, the labels and the dot sounds, the dot states over a drawing, the pointer
// rules, the segments and the finger trail, the release handling, the completion and the empty list.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/audio/audio.h"
#include "engine/input/input.h"
#include "engine/time/time.h"
#include "engine/tween/tween.h"
#include "framework/effects/particle_manager.h"
#include "progress/profile/game_records.h"
#include "tests/games/join_dots_fixture.h"
#include "tests/support/saved_records.h"

namespace {

using engine::Vector2;
using engine::Vector3;
using State = Dot::State;
using tessel::test::FiveDots;
using tessel::test::MakePuzzle;
using tessel::test::ThreeDots;

// Plays the real scene through screen pointer input and reads the result back from the picture,
// its dots, the drawn lines, the sounds and the saved profile. Scene tests start from SetUp's
// opened visit, and most then call Deal, which replaces the list and waits for puzzle 0. A stroke
// stays held and leaves its end in `pointer`, so a later MoveTo or Release continues from there.
// Helpers look the picture up afresh at each call because arrows, refreshes and completions
// replace it. The sound-index and text-reading tests need no scene, and the bad-content test opens
// its own.
class JoinDots : public tessel::test::JoinDotsTest {
  protected:
    // Open asserts inside itself. A fatal failure during SetUp makes gtest skip the test body, so
    // the tests can use Picture() and DotAt() without checking for null first.
    void SetUp() override {
        JoinDotsTest::SetUp();
        Open();
    }
    /// Live pictures under the scroll view's content.
    static int Pictures() {
        // The count is taken from the scroll view's children rather than from
        // Nav()->CurrentPicture(), so a second picture left beside the current one would be
        // noticed.
        engine::RectTransform* content = Nav()->PuzzleHolder->content.Get();
        int n = 0;
        // A destroyed picture can still be listed as a child for a while, so those already marked
        // for removal are left out.
        for (int i = 0; i < content->childCount(); ++i)
            if (!content->GetChild(i)->gameObject()->IsPendingDestroy()) ++n;
        return n;
    }
    /// Links every dot of the shown picture in one stroke, closing at dot 0, and lets go.
    void DrawAll() {
        // For three dots the order is 0, 1, 2, 0. The last entry is needed because reaching the
        // final dot does not solve a puzzle; coming back to dot 0 does.
        std::vector<int> order;
        for (int i = 0; i < DotCount(); ++i) order.push_back(i);
        order.push_back(0);
        StrokeThrough(order);
        // StrokeThrough left `pointer` on dot 0, so letting go there adds no further movement.
        Release(pointer);
    }
    // The checks are non-fatal and run under a trace with the dot's index, so one call inside a
    // loop reports all the wrong flags and which dot they belong to.
    static void ExpectState(int i, State state, bool linkable, bool linked) {
        SCOPED_TRACE("dot " + std::to_string(i));
        EXPECT_EQ(DotAt(i)->CurrentState(), state);
        EXPECT_EQ(DotAt(i)->isLinkable, linkable);
        EXPECT_EQ(DotAt(i)->isLinked, linked);
    }
    /// The segments under the holder that are not going.
    static std::vector<engine::LineRenderer*> Segments() {
        // The holder is gone once an outline is closed, which gives an empty list here. Callers
        // index the result in stroke order, relying on the holder's child order, and the pointers
        // last only as long as the segments do.
        std::vector<engine::LineRenderer*> out;
        engine::GameObject* holder = Lines()->LinesHolder.Get();
        if (!holder) return out;
        for (int i = 0; i < holder->transform()->childCount(); ++i) {
            engine::GameObject* go = holder->transform()->GetChild(i)->gameObject();
            if (!go->IsPendingDestroy()) out.push_back(go->GetComponent<engine::LineRenderer>());
        }
        return out;
    }
    // Segment ends lie kLift above the dot's own position, so the expected point has to be raised
    // by the same amount before it is compared.
    static Vector3 Lifted(int i) {
        const Vector2 p = Picture()->DotsToConnect[static_cast<size_t>(i)];
        return {p.x, p.y + MakingLines::kLift, 0};
    }
    // Reads the pointer the engine currently sees, so it must be called after the move whose end
    // is being checked.
    static Vector3 PointerWorld() {
        Vector3 w = engine::Camera::main()->ScreenToWorldPoint(engine::Input::mousePosition());
        w.z = 0;
        return w;
    }
    // Emitted effects hang under the particle manager, so tests compare this count before and
    // after an action instead of expecting a fixed number.
    static int Stars() { return ParticleManager::Instance()->transform()->childCount(); }
};

// Compares x and y only, with an absolute tolerance of 0.001; z plays no part. It serves for world
// points and for the trail's viewport points alike.
void ExpectNear(Vector3 a, Vector3 b) {
    EXPECT_NEAR(a.x, b.x, 1e-3f);
    EXPECT_NEAR(a.y, b.y, 1e-3f);
}

// [SECTION] The visit's start and the arrows
// -----------------------------------------------------------------

TEST_F(JoinDots, TheVisitStartsOnOnePictureOfEntryZeroOfTheShuffle) {
    // The deal ran before the list existed (NextPuzzle on the empty list) and SetData in the same frame.
    EXPECT_EQ(Pictures(), 1);
    // Fatal, because entry 0 is read right after it. The shuffle makes the first picture
    // unpredictable, so the checks below compare the scene with whatever entry 0 holds.
    ASSERT_EQ(Nav()->_allPuzzles->size(), 9u);
    EXPECT_EQ(Picture()->PuzzleIndex(), 0);
    const GameData::JoinCharacterPuzzle& first = (*Nav()->_allPuzzles)[0].Puzzle;
    EXPECT_EQ(DotCount(), static_cast<int>(first.StarPositions.size()));
    // Compares addresses: CurrentPuzzle must point into the list itself, so that marking it solved
    // marks the entry.
    EXPECT_EQ(Nav()->CurrentPuzzle(), &(*Nav()->_allPuzzles)[0]);
    EXPECT_TRUE(Nav()->AllowNavigation);
    EXPECT_EQ(Active(), kScene);
    // Every picture of the content has its sprite and its name clip through the scene's sound table.
    for (const DotsPuzzleHolder& entry : *Nav()->_allPuzzles) {
        SCOPED_TRACE(entry.Puzzle.ImageUrl);
        EXPECT_TRUE(Nav()->GetTheTextureFromAssetBundle(entry.Puzzle.ImageUrl));
        EXPECT_TRUE(Nav()->GetTheCurrentObjectAudioClip(entry.Puzzle.ImageUrl));
    }
}

TEST_F(JoinDots, TheArrowsStepThroughTheListAsATable) {
    // The puzzles have 3, 5 and 4 dots. As the counts differ, DotCount tells which entry is shown
    // even though the list is shuffled.
    Deal({ThreeDots(), FiveDots(), MakePuzzle("fish.png", {{-100, 0}, {0, 100}, {100, 0}, {0, -100}})});
    auto& list = *Nav()->_allPuzzles;
    ASSERT_EQ(list.size(), 3u);
    struct Case {
        const char* what;
        void (JoinDotsNavigation::*action)();
        bool allow;
        int from, expected;
    };
    // With three entries the valid indices are 0 to 2, so next from 2 gives 0 and prev from 0
    // gives 2. The rows with `false` show that only the previous arrow obeys the flag.
    const Case cases[] = {
        {"next", &JoinDotsNavigation::NextPuzzle, true, 0, 1},
        {"next wraps", &JoinDotsNavigation::NextPuzzle, true, 2, 0},
        {"next ignores AllowNavigation", &JoinDotsNavigation::NextPuzzle, false, 1, 2},
        {"prev", &JoinDotsNavigation::PrevPuzzle, true, 2, 1},
        {"prev wraps", &JoinDotsNavigation::PrevPuzzle, true, 0, 2},
        {"prev waits for AllowNavigation", &JoinDotsNavigation::PrevPuzzle, false, 1, 1},
        {"refresh an unsolved entry", &JoinDotsNavigation::RefreshPuzzle, true, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Sets the starting entry directly and has RefreshPuzzle build its picture. This works
        // because no entry is solved during the loop; a solved one would be left alone.
        Nav()->_currentPuzzleIndex = c.from;
        Nav()->RefreshPuzzle();
        StepFrames(1);
        ASSERT_TRUE(WaitForDots());
        // Taken after the starting picture is ready, so a difference later on can come only from
        // the action under test.
        PuzzleObject* before = Picture();
        Nav()->AllowNavigation = c.allow;
        (Nav()->*c.action)();
        // WaitForDots looks before it steps, so one frame goes first to let the action take
        // effect.
        StepFrames(1);
        ASSERT_TRUE(WaitForDots());
        EXPECT_EQ(Nav()->_currentPuzzleIndex, c.expected);
        EXPECT_EQ(Picture()->PuzzleIndex(), c.expected);
        EXPECT_EQ(DotCount(),
                  static_cast<int>(list[static_cast<size_t>(c.expected)].Puzzle.StarPositions.size()));
        // False for one row only, the blocked prev, where the very same picture object must
        // remain. The refresh row keeps index 1 but still has to yield a new object.
        EXPECT_EQ(Picture() != before, c.allow || c.action != &JoinDotsNavigation::PrevPuzzle)
            << "a fresh picture, unless nothing was asked";
        EXPECT_EQ(Pictures(), 1);
    }

    // Refresh leaves a solved entry as it is.
    list[1].Solved = true;
    // The last row ended on entry 1, so the picture shown and the index already agree. The flag is
    // set by hand to test the refresh rule without a drawing.
    Nav()->_currentPuzzleIndex = 1;
    PuzzleObject* solved = Picture();
    Nav()->RefreshPuzzle();
    // Three frames give an unwanted rebuild time to appear before the pointers are compared.
    StepFrames(3);
    EXPECT_EQ(Picture(), solved);
}

TEST_F(JoinDots, TheArrowButtonsAndAPressOnADotGateThePreviousPuzzle) {
    Deal({ThreeDots(), FiveDots()});
    // A press on a dot holds the previous arrow until its release; the next arrow always works.
    Press(DotScreen(2));
    // Dot 2 is neither the current nor the next dot, so the press draws nothing, yet it still
    // holds the arrow back.
    EXPECT_FALSE(Nav()->AllowNavigation);
    Nav()->PrevPuzzle();
    StepFrames(2);
    EXPECT_EQ(Nav()->_currentPuzzleIndex, 0);
    Release(DotScreen(2));
    EXPECT_TRUE(Nav()->AllowNavigation) << "every release lets it work again";
    // From here the real buttons are tapped instead of calling the methods. With two entries, prev
    // from 0 wraps to 1 and next from 1 wraps back to 0.
    TapObject(Nav()->PrevButton->gameObject());
    ASSERT_TRUE(WaitForDots());
    EXPECT_EQ(Nav()->_currentPuzzleIndex, 1);
    TapObject(Nav()->NextButton->gameObject());
    ASSERT_TRUE(WaitForDots());
    EXPECT_EQ(Nav()->_currentPuzzleIndex, 0);
}

TEST_F(JoinDots, ASolvedEntryComesBackRevealedWithoutHandOrLiveDots) {
    Deal({ThreeDots(), FiveDots()});
    const int solvedIndex = Nav()->_currentPuzzleIndex;
    DrawAll();
    ASSERT_TRUE((*Nav()->_allPuzzles)[static_cast<size_t>(solvedIndex)].Solved);
    // Leaves and returns at once, before the completion popup can move the visit on, so the
    // picture looked at below is a newly built one for the solved entry.
    Nav()->NextPuzzle();
    StepFrames(1);
    ASSERT_TRUE(WaitForDots());
    Nav()->PrevPuzzle();
    StepFrames(1);
    ASSERT_TRUE(WaitForDots());
    StepSeconds(1.5);  // the hand would show by now
    // The wait above also reaches the completion at 1.5 s. This makes sure the solved picture is
    // still the one shown before its parts are examined.
    ASSERT_EQ(Picture()->PuzzleIndex(), solvedIndex);
    EXPECT_TRUE(Picture()->Solved());
    EXPECT_TRUE(Picture()->RevealImage->gameObject()->activeInHierarchy());
    EXPECT_EQ(Picture()->DrawingCanvasGroup->alpha, 0.0f);
    EXPECT_EQ(Nav()->HandImage->color.a, 0.0f);

    // Its hidden dots start nothing.
    Manager()->linkPossible = false;
    // WaitForDots required dot 0 to be in the Current state here too, and on a live picture a
    // press on such a dot starts a drawing. What is tested is that the revealed picture does not
    // let the press through.
    Press(DotScreen(0));
    MoveTo(DotScreen(0), DotScreen(1));
    EXPECT_FALSE(Manager()->onDots);
    EXPECT_TRUE(Segments().empty());
    Release(DotScreen(1));
}

// [SECTION] Labels and sounds
// --------------------------------------------------------------------------------

TEST_F(JoinDots, DotsAreLabelledByTypeFromTheirStartIndex) {
    struct Case {
        JoinElementPuzzleTypes type;
        int start;
        std::vector<std::string> labels;
    };
    // Dot i stands for StartIndex + i, numbers counting from 1 and letters from A. Start 24 gives
    // 24 = Y, 25 = Z, and 26 has no letter, so it shows 26 + 1 = 27. Start -1 gives -1 + 1 = 0,
    // then A and B.
    const Case cases[] = {
        {JoinElementPuzzleTypes::NumberPuzzle, 0, {"1", "2", "3"}},
        {JoinElementPuzzleTypes::NumberPuzzle, 4, {"5", "6", "7"}},
        {JoinElementPuzzleTypes::AlphabetPuzzle, 0, {"A", "B", "C"}},
        {JoinElementPuzzleTypes::AlphabetPuzzle, 4, {"E", "F", "G"}},
        // Past Z, or before A, the number serves.
        {JoinElementPuzzleTypes::AlphabetPuzzle, 24, {"Y", "Z", "27"}},
        {JoinElementPuzzleTypes::AlphabetPuzzle, -1, {"0", "A", "B"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.start);
        GameData::JoinCharacterPuzzle p = ThreeDots();
        p.Type = c.type;
        p.StartIndex = c.start;
        // A list of one puzzle leaves the shuffle nothing to change, so the labels can be compared
        // in order.
        Deal({p});
        std::vector<std::string> shown;
        for (int i = 0; i < DotCount(); ++i) {
            shown.push_back(DotAt(i)->ObjectKey());
            // The text on screen and the key the dot reports must agree; the list below is built
            // from the key alone.
            EXPECT_EQ(DotAt(i)->Key->text, DotAt(i)->ObjectKey());
        }
        EXPECT_EQ(shown, c.labels);
    }
    EXPECT_TRUE(log.Contains("numbered instead"));
}

TEST(JoinDotsSounds, TheDotSoundIndexFollowsTheRuleAndStartsOverPastIt) {
    // Up to dot 5 the clip is the dot minus one, with dot 0 sharing clip 0. Dots 6 and 7 both
    // start over at clip 0, and from 7 on the rows fit (dot - 7) % 5: dot 11 gives 4, dot 12 gives
    // 0 and dot 15 gives 8 % 5 = 3.
    const std::pair<int, int> five[] = {{0, 0}, {1, 0},  {5, 4},  {6, 0}, {7, 0},
                                        {8, 1}, {11, 4}, {12, 0}, {15, 3}};
    for (auto [dot, clip] : five) EXPECT_EQ(JoinDotsActivityManager::DotSoundIndex(dot, 5), clip) << dot;
    EXPECT_EQ(JoinDotsActivityManager::DotSoundIndex(3, 0), -1) << "no clips, no sound";
}

TEST_F(JoinDots, LinkingPlaysTheDotsSoundsOnTheManagersSource) {
    Deal({FiveDots()});
    // Drops what opening and dealing played, so the first entry below is the first link's sound.
    engine::Audio::ClearJournal();
    std::vector<int> order{0, 1, 2, 3, 4, 0};
    StrokeThrough(order);
    Release(pointer);
    const std::vector<std::string> played = tessel::test::Played(
        "JoinDotsActivityManager", {engine::AudioEvent::Play, engine::AudioEvent::OneShot});
    // Dots 1 to 4 and the close at dot 0, then the picture's name.
    const std::string name = "dots_" + (*Nav()->_allPuzzles)[0].Puzzle.ImageUrl.substr(0, 4);
    // Pressing dot 0 links nothing and is silent, so six sounds are five links and the name.
    // Cutting "star.png" to four letters gives "dots_star". More sounds may follow, hence at least
    // six.
    ASSERT_GE(played.size(), 6u);
    // Clip names count from 1 while the sound index counts from 0. Dot 1 and dot 0 both have index
    // 0, which is why the close repeats "dot_1".
    EXPECT_EQ(std::vector<std::string>(played.begin(), played.begin() + 5),
              (std::vector<std::string>{"dot_1", "dot_2", "dot_3", "dot_4", "dot_1"}));
    EXPECT_EQ(played[5], name);
}

// [SECTION] A drawing ---------------------------------------------------------------------------------------

TEST_F(JoinDots, TheDotStatesFollowTheDrawingAndTheCloseSolvesOnce) {
    Deal({FiveDots()});
    ExpectState(0, State::Current, false, false);
    ExpectState(1, State::Next, true, false);
    for (int i = 2; i < 5; ++i) ExpectState(i, State::Idle, false, false);

    // The stroke is still held here, so the states change at the moment of linking and not at the
    // release. isLinked marks the newest dot only: it goes off again once the drawing moves past
    // that dot.
    StrokeThrough({0, 1});
    ExpectState(0, State::Joined, false, false);
    ExpectState(1, State::Current, false, true);
    ExpectState(2, State::Next, true, false);
    for (int k = 2; k <= 4; ++k) {
        MoveTo(pointer, DotScreen(k));
        pointer = DotScreen(k);
        ExpectState(k - 1, State::Joined, false, false);
        ExpectState(k, State::Current, false, true);
    }
    // After the last dot there is no dot 5, so dot 0 becomes the next one again, and the puzzle
    // stays unsolved until it is reached.
    ExpectState(0, State::Next, true, false);
    EXPECT_FALSE(Picture()->Solved());

    // Read just before the close, so that the later checks measure what this one completion adds.
    const int coins = Profiles().profile.coins;
    const int score = Profiles().dot.score;
    MoveTo(pointer, DotScreen(0));
    EXPECT_TRUE(Picture()->Solved());
    EXPECT_TRUE((*Nav()->_allPuzzles)[0].Solved);
    for (int i = 0; i < 5; ++i) ExpectState(i, State::Joined, false, false);
    EXPECT_FALSE(Manager()->linkPossible);
    // Either of two reveals may be picked, so the test asks which one it was and uses its id to
    // look for the tween.
    const std::string reveal = Picture()->ChosenReveal();
    ASSERT_TRUE(reveal == PuzzleObject::kScaleId || reveal == PuzzleObject::kHybridId) << reveal;
    engine::Transform* picture = Picture()->RevealImage->transform();
    const Vector3 scale{1, 1, 1};
    EXPECT_GT(picture->localScale().x, 1.0f) << "the picture grows at once";
    Release(DotScreen(0));

    // Three steps sample the timeline at about 0.5, 1.2 and 1.6 s after the solve: after the grow,
    // inside the reveal that starts at 1 s but before the completion at 1.5 s, and just past the
    // completion.
    StepSeconds(0.5);
    EXPECT_EQ(picture->localScale(), scale) << "the grow is over and the reveal waits its second";
    EXPECT_TRUE(engine::Tweens::IsTweening(reveal));
    StepSeconds(0.7);
    EXPECT_NE(picture->localScale(), scale) << "the reveal plays after its interval";
    EXPECT_EQ(Profiles().profile.coins, coins) << "the base completion comes 1.5 s after the solve";
    StepSeconds(0.4);
    EXPECT_EQ(Profiles().profile.coins, coins + 5);
    EXPECT_EQ(Profiles().dot.score, score + 5);
    // Long enough for a second completion to show up as another 5 coins.
    StepSeconds(2);
    EXPECT_EQ(Profiles().profile.coins, coins + 5) << "one completion";
}

TEST_F(JoinDots, PressesAndDragsLinkOnlyFromTheDrawingsEnd) {
    Deal({FiveDots()});
    // A drag that did not start on a dot links nothing.
    const Vector2 aside = DotScreen(1) + Vector2{0, -90};
    // Starts on empty space 90 pixels below dot 1. Dot 1 is linkable at this moment, so the
    // missing start on a dot is the only thing that prevents the link.
    Press(aside);
    MoveTo(aside, DotScreen(1));
    EXPECT_FALSE(DotAt(1)->isLinked);
    Release(DotScreen(1));

    // Pressing dot 0 continues; the drag links dot 1.
    StrokeThrough({0});
    EXPECT_TRUE(Manager()->onDots);
    EXPECT_TRUE(Manager()->linkPossible);
    MoveTo(pointer, DotScreen(1));
    EXPECT_TRUE(DotAt(1)->isLinked);
    Release(DotScreen(1));
    EXPECT_FALSE(Manager()->linkPossible) << "the release ends the drag";

    // The dot just linked continues.
    StrokeThrough({1, 2});
    // The press landed on dot 1, the Current dot, so a drawing can be taken up again after letting
    // go.
    EXPECT_TRUE(DotAt(2)->isLinked);
    Release(pointer);

    // An earlier joined dot does not: neither the press nor the drag into the next dot links.
    Press(DotScreen(1));
    // Dot 1 is Joined by now and dot 2 is the end. Dot 3 is the next dot and would accept a link,
    // so the refusal comes from where the press began.
    EXPECT_FALSE(Manager()->onDots);
    EXPECT_FALSE(Manager()->linkPossible);
    MoveTo(DotScreen(1), DotScreen(3));
    EXPECT_FALSE(DotAt(3)->isLinked);
    Release(DotScreen(3));

    // A tap on the next dot links it, a tap on a later one does not.
    Tap(DotScreen(4));
    // The drawing ends at dot 2, so dot 4 is two ahead and must wait; dot 3 is the one a tap may
    // link.
    EXPECT_FALSE(DotAt(4)->isLinked);
    Tap(DotScreen(3));
    ExpectState(3, State::Current, false, true);
    ExpectState(4, State::Next, true, false);
}

// [SECTION] Segments and trail
// -------------------------------------------------------------------------------

TEST_F(JoinDots, AStrokePinsASegmentPerLinkAndKeepsOneOnThePointer) {
    Deal({FiveDots()});
    StrokeThrough({0});
    // The press alone creates a segment, anchored at dot 0, before anything is linked.
    ASSERT_EQ(Segments().size(), 1u);
    ExpectNear(Segments()[0]->GetPosition(0), Lifted(0));
    MoveTo(pointer, DotScreen(1));
    pointer = DotScreen(1);
    MoveTo(pointer, DotScreen(2));
    pointer = DotScreen(2);
    const std::vector<engine::LineRenderer*> segments = Segments();
    // Two links give two pinned segments, 0 to 1 and 1 to 2, and a third runs from dot 2 to the
    // pointer.
    ASSERT_EQ(segments.size(), 3u);
    ExpectNear(segments[0]->GetPosition(1), Lifted(1));
    ExpectNear(segments[1]->GetPosition(0), Lifted(1));
    ExpectNear(segments[1]->GetPosition(1), Lifted(2));
    ExpectNear(segments[2]->GetPosition(0), Lifted(2));
    EXPECT_EQ(Lines()->line.Get(), segments[2]);
    // The midpoint between dots 2 and 3, shifted 60 pixels right and up, keeps the pointer away
    // from both dots so that nothing more is linked.
    const Vector2 off = (DotScreen(2) + DotScreen(3)) * 0.5f + Vector2{60, 60};
    MoveTo(pointer, off);
    ExpectNear(segments[2]->GetPosition(1), PointerWorld());

    // A release between dots takes only the segment being drawn and cuts the trail back to dot 2.
    const std::vector<Vector3> before = Trail()->LinePoints();
    Release(off);
    StepFrames(1);
    EXPECT_EQ(Segments().size(), 2u);
    EXPECT_FALSE(Lines()->line);
    const std::vector<Vector3>& after = Trail()->LinePoints();
    // Fatal, since the comparison below uses end() - 1 and needs a point to remain in front of it.
    ASSERT_GE(after.size(), 2u);
    ASSERT_LT(after.size(), before.size());
    EXPECT_TRUE(std::equal(after.begin(), after.end() - 1, before.begin())) << "what stays is the old start";
    // The trail is kept in viewport coordinates, so the dot's original position goes from its
    // container to the world and then to the viewport. The last point is set exactly on the dot,
    // which is why it was left out of the prefix comparison.
    const Vector3 dot2 = engine::Camera::main()->WorldToViewportPoint(
        Picture()->DotContainer->TransformPoint({DotAt(2)->OrigPosition.x, DotAt(2)->OrigPosition.y, 0}));
    ExpectNear(after.back(), dot2);
    EXPECT_EQ(Trail()->Polyline()->points.size(), after.size());
}

TEST_F(JoinDots, ClosingTheOutlineTakesEverySegmentWithoutAFault) {
    Deal({ThreeDots()});
    StrokeThrough({0, 1, 2});
    ASSERT_EQ(Segments().size(), 3u);
    ExpectNear(Segments()[2]->GetPosition(0), Lifted(2));
    // Stops 70 pixels short of dot 0 on both axes, so the closing segment can be examined before
    // the outline closes.
    const Vector2 near0 = DotScreen(0) + Vector2{70, 70};
    MoveTo(pointer, near0);
    {
        SCOPED_TRACE("the closing segment runs toward dot 0");
        ExpectNear(Segments()[2]->GetPosition(1), PointerWorld());
    }
    // Leaves only what is logged from the closing move onwards for the check at the end.
    log.Clear();
    MoveTo(near0, DotScreen(0));
    EXPECT_TRUE(Picture()->Solved());
    // The holder goes with the solve, while the pointer is still down. The release that follows
    // therefore has to cope with having no segments.
    EXPECT_FALSE(Lines()->LinesHolder);
    EXPECT_FALSE(Lines()->line);
    StepFrames(1);
    Release(DotScreen(0));
    StepFrames(1);
    EXPECT_EQ(engine::GameObject::Find("LinesHolder"), nullptr);
    for (const engine::LogLine& l : log.Lines())
        EXPECT_EQ(l.text.find("exception"), std::string::npos) << l.text;
}

TEST_F(JoinDots, TheTrailFollowsOnlyAMovingPointerAndKeepsItsFirstPoint) {
    Deal({FiveDots()});
    ASSERT_EQ(Trail()->LinePoints().size(), 1u) << "dot 0's point, from the arrangement";
    StrokeThrough({0});
    const Vector2 a = DotScreen(0) + Vector2{0, -40};
    MoveTo(pointer, a);
    // The count is taken after the pointer has moved; five frames of holding still must then leave
    // it unchanged, while half a pixel of movement adds exactly one point.
    const size_t held = Trail()->LinePoints().size();
    StepFrames(5);
    EXPECT_EQ(Trail()->LinePoints().size(), held) << "a still pointer adds nothing";
    Move(a + Vector2{0.5f, 0});
    EXPECT_EQ(Trail()->LinePoints().size(), held + 1);

    // Nothing linked since the start: the release cuts everything but the first point.
    Release(a);
    // The first point comes from the arrangement and not from the stroke, so it survives as the
    // start for the next attempt.
    EXPECT_EQ(Trail()->LinePoints().size(), 1u);
    EXPECT_EQ(Trail()->Polyline()->points.size(), 1u);
}

// [SECTION] Release handling and completion
// ------------------------------------------------------------------

TEST_F(JoinDots, AReleaseEmitsAStarEndsTheDragAndCleansUpBeforeMouseUp) {
    Deal({FiveDots()});
    std::vector<std::string> order;
    const engine::Ref<engine::Object> owner(Manager());
    JoinDotsActivityManager::OnReleaseCleanUp.Subscribe([&] { order.push_back("cleanup"); }, owner);
    JoinDotsActivityManager::OnMouseUp.Subscribe([&] { order.push_back("up"); }, owner);

    const Vector2 empty = DotScreen(2) + Vector2{0, 100};
    Press(empty);
    // Counted after the press and before the release, so the extra star belongs to the release.
    const int stars = Stars();
    Release(empty);
    EXPECT_EQ(Stars(), stars + 1);
    EXPECT_EQ(order, (std::vector<std::string>{"cleanup", "up"}));

    // Two fingers down: every frame of it.
    order.clear();
    StrokeThrough({0});
    ASSERT_TRUE(Manager()->linkPossible);
    engine::Input::QueuePointerDown(DotScreen(3), 1);
    // Two frames with both fingers down give two cleanup and up pairs, although no finger was
    // lifted.
    StepFrames(2);
    EXPECT_FALSE(Manager()->linkPossible);
    EXPECT_EQ(order, (std::vector<std::string>{"cleanup", "up", "cleanup", "up"}));
    // The second finger is lifted first, then the one that began the stroke.
    engine::Input::QueuePointerUp(DotScreen(3), 1);
    Release(pointer);
}

TEST_F(JoinDots, ARefreshOnReleaseRestartsExactlyADragFromTheCurrentDot) {
    struct Case {
        const char* what;
        bool refreshOnMouseUp;
        bool fromCurrent;
        bool rebuilt;
    };
    // A rebuild needs both conditions: the refresh switched on and a drag that began on the
    // current dot. The other two rows each take one of them away.
    const Case cases[] = {
        {"drag, refresh on", true, true, true},
        {"drag, refresh off", false, true, false},
        {"no drag, refresh on", true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Deal({FiveDots()});
        // Off during the preparation, because its release also ends a drag from the current dot
        // and would rebuild the picture before the case begins.
        Manager()->RefreshOnMouseUp = false;
        StrokeThrough({0, 1});
        Release(pointer);
        Manager()->RefreshOnMouseUp = c.refreshOnMouseUp;
        PuzzleObject* before = Picture();
        // After the preparation dot 1 is the end of the drawing and starts a drag, while dot 3 is
        // two ahead and does not. The 70 pixel move reaches no further dot, so no link is added.
        const Vector2 from = c.fromCurrent ? DotScreen(1) : DotScreen(3);
        const Vector2 to = from + Vector2{0, -70};
        Press(from);
        MoveTo(from, to);
        Release(to);
        StepFrames(1);
        // A rebuilt picture starts over at dot 0.
        if (c.rebuilt) {
            // Done only for a rebuilt picture. In a kept one dot 0 is already Joined, so
            // WaitForDots would run through its whole second and fail.
            ASSERT_TRUE(WaitForDots());
        }
        StepFrames(2);
        EXPECT_EQ(Picture() != before, c.rebuilt);
        // The link to dot 1 from the preparation survives in a kept picture and is gone in a
        // rebuilt one.
        EXPECT_EQ(DotAt(1)->isLinked, !c.rebuilt);
    }
}

TEST_F(JoinDots, TheCompletionFollowsItsTimelineAndThePopupsCloseShowsTheNext) {
    Deal({ThreeDots(), FiveDots()});
    const int first = Nav()->_currentPuzzleIndex;
    const int coins = Profiles().profile.coins;
    ASSERT_TRUE(Manager()->next->activeSelf());
    const int stars = Stars();
    engine::Audio::ClearJournal();
    DrawAll();
    EXPECT_FALSE(Manager()->next->activeSelf()) << "next hidden at the solve";
    EXPECT_GT(Stars(), stars) << "the pop and the stars";
    StepSeconds(1.3);
    EXPECT_EQ(Profiles().profile.coins, coins) << "the base completion waits 1.5 s";
    StepSeconds(0.3);
    EXPECT_EQ(Profiles().profile.coins, coins + 5);
    // The file is compared while the scene is still open, so the completion itself must save and
    // cannot leave it to the exit.
    EXPECT_EQ(tessel::test::SavedScore<Norv::Tessel::Profile::Dot>(dataPath(), "/dot.dat"),
              Profiles().dot.score);
    EXPECT_EQ(Nav()->_currentPuzzleIndex, first) << "the popup is still up";

    // Offline the interstitial asked for at the close completes at once, with a second button click.
    engine::Audio::ClearJournal();
    StepSeconds(4);
    ASSERT_TRUE(WaitForDots());
    // With two entries 1 - first is the other one, so 0 becomes 1.
    EXPECT_EQ(Nav()->_currentPuzzleIndex, 1 - first);
    EXPECT_FALSE(Picture()->Solved());
    EXPECT_TRUE(Manager()->next->activeSelf());
    const std::vector<std::string> sounds =
        tessel::test::Played("", {engine::AudioEvent::Play, engine::AudioEvent::OneShot});
    EXPECT_EQ(std::count(sounds.begin(), sounds.end(), "button_click"), 2);
}

TEST_F(JoinDots, LeavingTheSceneSavesTheRecord) {
    // The score is raised directly, without a completion that would save it, so the value can
    // reach the file only through leaving.
    Profiles().dot.score += 3;
    const int score = Profiles().dot.score;
    Changer().ChangeScene("MainScene", true);
    StepSeconds(1.5);
    EXPECT_EQ(tessel::test::SavedScore<Norv::Tessel::Profile::Dot>(dataPath(), "/dot.dat"), score);
}

// [SECTION] Bad content
// --------------------------------------------------------------------------------------

TEST_F(JoinDots, AnEmptyListShowsNothingAndTheArrowsDoNothing) {
    // Calls SetData directly, because Deal insists on dots appearing and none can come from an
    // empty list.
    Nav()->SetData({}, Manager()->audioSource);
    StepFrames(2);
    EXPECT_EQ(Pictures(), 0);
    for (void (JoinDotsNavigation::*action)() :
         {&JoinDotsNavigation::NextPuzzle, &JoinDotsNavigation::PrevPuzzle,
          &JoinDotsNavigation::RefreshPuzzle}) {
        (Nav()->*action)();
        StepFrames(2);
        EXPECT_EQ(Pictures(), 0);
    }
    // Null, and not a pointer into the empty list, is what callers must be ready for.
    EXPECT_EQ(Nav()->CurrentPuzzle(), nullptr);

    // Too few dots to close: left out, logged.
    log.Clear();
    // The two-dot puzzle is dropped and the triangle becomes entry 0, so Deal still finds its dots
    // and the list has one entry.
    Deal({MakePuzzle("house.png", {{0, 0}, {100, 0}}), ThreeDots()});
    EXPECT_EQ(Nav()->_allPuzzles->size(), 1u);
    EXPECT_TRUE(log.Contains("too few to close"));
}

TEST(JoinDotsContent, BadPuzzleTextsGiveAnEmptyListWithALogLine) {
    for (const char* text : {"", "not json", "[1, 2]", "{}", "{\"Puzzles\": []}", "{\"Puzzles\": 3}"}) {
        SCOPED_TRACE(text);
        // A new capture for each text, so a line logged for an earlier one cannot satisfy the
        // check.
        engine::LogCapture log;
        EXPECT_TRUE(JoinDotsActivityManager::ReadPuzzles(text).empty());
        EXPECT_TRUE(log.Contains("JoinDots")) << "logged";
    }
    // An entry without any dots still counts as read; leaving out puzzles with too few dots
    // happens later, in SetData.
    EXPECT_EQ(JoinDotsActivityManager::ReadPuzzles(R"({"Puzzles": [{"ImageUrl": "a.png"}]})").size(), 1u);
}

/// The app's resources with "JoinDots" replaced (or left out, when `text` is null): links to the rest.
void ResourcesWithJoinDots(const std::string& real, const std::string& folder, const char* text) {
    // Links the top-level entries, folders included, so the real resources stay untouched and only
    // the puzzle file differs.
    for (const auto& entry : std::filesystem::directory_iterator(real))
        if (entry.path().filename() != "JoinDots.json")
            std::filesystem::create_symlink(entry.path(),
                                            std::filesystem::path(folder) / entry.path().filename());
    if (text) std::ofstream(std::filesystem::path(folder) / "JoinDots.json") << text;
}

using JoinDotsBadContent = tessel::test::JoinDotsTest;

// Uses the base fixture, whose SetUp does not open the scene: the resources have to be swapped
// before the launch.
TEST_F(JoinDotsBadContent, MissingOrMalformedPuzzlesLeaveAnEmptySceneFadedIn) {
    // Kept aside because `resources` is overwritten in the loop, and each folder must link to the
    // real files and not to the previous folder.
    const std::string real = resources;
    const char* const texts[] = {nullptr, "{\"Puzzles\": [", "{\"Puzzles\": []}", "[]"};
    for (const char* text : texts) {
        SCOPED_TRACE(text ? text : "missing");
        tessel::test::TempDir folder;
        ResourcesWithJoinDots(real, folder.path(), text);
        resources = folder.path();
        // Each text has to produce its own error line.
        log.Clear();
        Launch();
        Visit(kScene);
        EXPECT_TRUE(log.Contains("Error::JoinDotsActivityManager::Enter::"));
        EXPECT_TRUE(Nav()->_allPuzzles->empty());
        EXPECT_EQ(Nav()->CurrentPicture(), nullptr);
        EXPECT_FALSE(Changer().IsOverlayOn()) << "the scene still fades in";
        TapObject(Nav()->NextButton->gameObject());
        TapObject(Nav()->PrevButton->gameObject());
        Nav()->RefreshPuzzle();
        StepFrames(2);
        EXPECT_EQ(Nav()->CurrentPicture(), nullptr);
        // Closes this run before the next pass launches the app with another folder.
        Restart();
    }
}

}  // namespace

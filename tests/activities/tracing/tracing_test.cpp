// Letter tracing played in process on the app's own scenes: the album's entries and paging, every
// letter of the three albums traced to its end, the stroke rules, the completion flow on the fixed
// clock with and without a reward, navigation, the compound "10", the back key by scene and the
// persistent root's life.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "activities/tracing/game_input.h"
#include "activities/tracing/game_manager.h"
#include "activities/tracing/pencil.h"
#include "activities/tracing/shapes_manager.h"
#include "activities/tracing/shapes_table.h"
#include "activities/tracing/tracing_multiton.h"
#include "activities/tracing/ui_events.h"
#include "engine/anim/anim.h"
#include "engine/audio/audio.h"
#include "engine/render/render.h"
#include "engine/scene/scene.h"
#include "engine/storage/storage.h"
#include "progress/rewards/game_reward.h"
#include "tests/support/activity_fixture.h"
#include "tests/support/files.h"

namespace {

using engine::Vector2;
using namespace Tessel::Tracing;
using EnglishTracingBook::Path;

// Indexed by album number: 0 for the lower case, 1 for the capitals, 2 for the numbers. The names
// must match the manager objects in the scene, because Show looks them up with Find.
const char* const kManagers[3] = {"LShapesManager", "UShapesManager", "NShapesManager"};

// Fixture that plays the activity through its real scenes. Open goes the user's way, by taps from
// the album, and Show swaps the letter directly. StrokeOnScreen turns a stroke into finger
// positions, TraceStroke follows them, and TraceLetter repeats that until the letter is complete.
class Tracing : public tessel::test::ActivityTest {
  protected:
    /// The album open, then `id` of `album` chosen from it.
    void Open(int album, int id) {
        Launch();
        Visit("TracingMain");
        // A failed ASSERT in a helper leaves only the helper. The calling test carries on, so the
        // first failure reported is the one to look at.
        ASSERT_EQ(Active(), "TracingMain");
        // The capitals lie to the right of the lower case, the numbers to the left.
        if (album != 0) {
            TapObject(album == 1 ? "Canvas/NextButton" : "Canvas/PreviousButton");
            StepSeconds(1.5);
        }
        // The album's slide must have settled first, as the tap goes to where the entry is on
        // screen. The eleventh number, for instance, is Table2/10-11.
        TapObject("Canvas/Album/Table" + std::to_string(album) + "/" + EntryName(album, id));
        StepSeconds(1.5);
        ASSERT_EQ(Active(), "Game");
        ASSERT_NE(Game(), nullptr);
    }

    // Ids count from 1 in every album. For letters the id is added to the first letter, so id 26
    // of album 0 is "z-26". Numbers start at zero, so id 1 is "0-1" and id 11 is "10-11".
    static std::string EntryName(int album, int id) {
        if (album == 2)
            return (id == 11 ? std::string("10") : std::to_string(id - 1)) + "-" + std::to_string(id);
        return std::string(1, static_cast<char>((album == 0 ? 'a' : 'A') + id - 1)) + "-" +
               std::to_string(id);
    }

    // Read anew on every call, because a scene change replaces or removes the manager. Don't keep
    // the result across one.
    static GameManager* Game() { return GameManager::instance->Get(); }

    /// Another letter of the chosen album, as the next and previous buttons make it.
    void Show(int album, int id) {
        // The choice is a shared record, changed here in place. It has to agree with the manager
        // and the selected id set below, or paging would work on one album and the letter come
        // from another.
        AlbumChoice& c = TracingMultiton::Choice();
        c.album = album;
        c.ids.clear();
        for (int i = 1; i <= (album == 2 ? 11 : 26); ++i) c.ids.push_back(i);
        *ShapesManager::shapeManagerReference = kManagers[album];
        // The running game holds its own pointer to the manager, so changing the shared name alone
        // would not reach it.
        Game()->shapesManager = engine::GameObject::Find(kManagers[album])->GetComponent<ShapesManager>();
        // CreateShape takes no argument and builds the selected entry, so the selection must come
        // first.
        TableShape::Select(id);
        Game()->CreateShape();
        StepFrames(2);
    }

    /// The points of stroke `index` of `shape` on screen, from the layout its letter was built from.
    std::vector<Vector2> StrokeOnScreen(Shape* shape, size_t index) {
        const std::string title = shape->GetTitle();
        const char c = title[0];
        // Relies on the ASCII order of digits, then capitals, then lower case: 'b' passes the
        // first test, 'B' only the second, and '7' neither, which leaves the number folder.
        const std::string folder = c >= 'a' ? "lower_" : c >= 'A' ? "upper_" : "number_";
        const auto doc = nlohmann::json::parse(
            tessel::test::ReadFileText(resources + "/Tracing/" + folder + title + "/layout.json"));
        std::vector<Vector2> out;
        engine::Camera* camera = engine::Camera::main();
        for (const auto& p : doc["strokes"][index]["points"]) {
            // The layout's points are in the shape's own space, so they go through its transform
            // to the world and then through the camera to pixels. The result holds only while the
            // shape and the camera stay where they are.
            const engine::Vector3 world =
                shape->transform()->TransformPoint({p[0].get<float>(), p[1].get<float>(), 0});
            const engine::Vector3 screen = camera->WorldToScreenPoint(world);
            out.push_back({screen.x, screen.y});
        }
        return out;
    }

    /// Presses on stroke `index`'s start and follows it to its end in small steps; lifts when `lift`.
    /// With `stopWhenDone` the finger stays where the stroke completed, in that frame.
    /// With `coarse` the finger moves in steps of up to 40 pixels, else 10.
    void TraceStroke(Shape* shape, size_t index, bool lift = true, bool stopWhenDone = false,
                     bool coarse = false) {
        // The points are worked out once, before the press, and a stroke with a single point, such
        // as a dot, is just a press and a lift.
        const std::vector<Vector2> points = StrokeOnScreen(shape, index);
        Press(points.front());
        for (size_t i = 1; i < points.size(); ++i) {
            const Vector2 d = points[i] - points[i - 1];
            // A segment of 95 pixels takes 10 steps normally and 3 when coarse. The minimum of one
            // keeps a segment of no length from dividing by zero below.
            const int steps =
                std::max(1, static_cast<int>(std::ceil(d.magnitude() / (coarse ? 40.0f : 10.0f))));
            for (int k = 1; k <= steps; ++k) {
                Move(points[i - 1] + d * (static_cast<float>(k) / static_cast<float>(steps)));
                // Returns with the finger still down, even when `lift` is set.
                if (stopWhenDone && shape->paths[index]->completed) return;
            }
        }
        if (lift) Release(points.back());
    }

    void TraceLetter(bool coarse = false) {
        // Finishing one part of a compound makes the game's shape the next part, so each pass
        // traces whatever shape is current. The limit of four keeps a letter that never completes
        // from looping for ever.
        for (int guard = 0; guard < 4 && Game()->shape && !Game()->shape->completed; ++guard) {
            engine::Ref<Shape> shape = Game()->shape;
            // The reference is tested again before each stroke, so the loop ends if it has become
            // empty in the meantime.
            for (size_t i = 0; shape && i < shape->paths.size(); ++i)
                TraceStroke(shape.Get(), i, true, false, coarse);
        }
    }

    static bool LetterDone() {
        // The compound is asked first, because the game's shape is only one of its parts and may
        // be complete while others are not.
        if (CompoundShape* compound = GameManager::compoundShape->Get()) return compound->IsCompleted();
        return Game()->shape && Game()->shape->completed;
    }
};

// Only the text between the first dash and the next one counts, so "10-11" gives 11 and "x-2-3"
// gives 2. A missing dash or number gives -1, which the album treats as no valid entry.
TEST(TableShape, TheIdIsTheNumberAfterTheFirstDash) {
    const struct {
        const char* name;
        int id;
    } cases[] = {{"x-1", 1}, {"a-26", 26}, {"10-11", 11}, {"x-2-3", 2},
                 {"x-", -1}, {"x", -1},    {"x-y", -1},   {"", -1}};
    for (const auto& c : cases) EXPECT_EQ(TableShape::ParseID(c.name), c.id) << c.name;
}

TEST_F(Tracing, PagingCyclesThroughTheThreeFramesEitherWayAndTheEntriesAreNumberedFromOne) {
    Launch();
    Visit("TracingMain");
    auto* table = engine::FindObjectOfType<ShapesTable>();
    ASSERT_NE(table, nullptr);
    ASSERT_EQ(table->lowerShapes.size(), 26u);
    ASSERT_EQ(table->upperShapes.size(), 26u);
    ASSERT_EQ(table->numberShapes.size(), 11u);
    EXPECT_EQ(table->lowerShapes.front()->ID, 1);
    EXPECT_EQ(table->numberShapes.back()->ID, 11);
    table->tableType = ShapesTable::TableType::Number;
    // Ids start at 1 but the digits start at 0, so the text shown is one less than the id.
    EXPECT_EQ(table->GetDisplayText(1), "0");
    EXPECT_EQ(table->GetDisplayText(11), "10");
    // Next goes from 0 to -1, wraps to 1 and returns to 0, and previous does the reverse. Each run
    // ends where it began, so the second can start from the same frame.
    for (const auto& [click, frames] : {std::pair{&ShapesTable::ClickNext, std::vector{-1, 1, 0}},
                                        std::pair{&ShapesTable::ClickPrevious, std::vector{1, -1, 0}}}) {
        for (int expected : frames) {
            (table->*click)();
            // The frame number changes at the click, before the slide has moved. Only the position
            // needs the wait.
            EXPECT_EQ(table->activeFrame, expected);
            StepSeconds(1.5);
            EXPECT_FALSE(table->move) << "the slide settles";
            // Frames lie 1900 units apart, so frame -1 rests at x = -1900.
            EXPECT_NEAR(table->rect->anchoredPosition().x, expected * 1900.0f, 0.01f);
        }
    }
}

// Goes through 26 + 26 + 11 = 63 entries in one launch, swapping them with Show. The scoped trace
// names the entry when one fails.
TEST_F(Tracing, EveryLetterOfEveryAlbumTracesToItsEnd) {
    Open(0, 1);
    Game()->PauseGame();  // the popups' closes must not bring letters of their own
    for (int album = 0; album < 3; ++album)
        for (int id = 1; id <= (album == 2 ? 11 : 26); ++id) {
            SCOPED_TRACE(EntryName(album, id));
            Show(album, id);
            ASSERT_NE(Game()->shape, nullptr);
            TraceLetter(true);
            EXPECT_TRUE(LetterDone());
            Game()->CancelInvoke();  // no cheer, popup or ad between the letters
        }
}

TEST_F(Tracing, OnlyTheCurrentStrokeStartsAndADotCompletesAtOnce) {
    Open(0, 9);  // i: a stem, then the dot
    Shape* i = Game()->shape.Get();
    ASSERT_EQ(i->paths.size(), 2u);
    const Vector2 dot = StrokeOnScreen(i, 1).front();
    // A tap in the right place but out of turn must leave the dot untouched.
    Tap(dot);
    EXPECT_FALSE(i->paths[1]->completed) << "the dot is not the current stroke";
    TraceStroke(i, 0);
    ASSERT_TRUE(i->paths[0]->completed);
    // Starting the completed stem again does nothing.
    Press(StrokeOnScreen(i, 0).front());
    // The press landed on a completed stroke, so the game has taken up no path.
    EXPECT_EQ(Game()->path, nullptr);
    Release(StrokeOnScreen(i, 0).front());
    Press(dot);
    // Checked before any move or lift: the press alone completes the dot, and with it the letter.
    EXPECT_TRUE(i->paths[1]->completed);
    EXPECT_TRUE(i->completed);
}

TEST_F(Tracing, TheHintHandRunsAlongTheStrokeUntilAPressAndComesBackASecondAfterTheLift) {
    Open(0, 12);  // l: one stem
    Shape* l = Game()->shape.Get();
    engine::Animator* animator = l->animator.Get();
    ASSERT_NE(animator, nullptr);
    engine::Transform* hand = l->transform()->Find("Hand");
    ASSERT_NE(hand, nullptr);
    auto running = [&] { return animator->GetCurrentAnimatorStateInfo(0).IsName("l1"); };
    StepSeconds(0.5);
    ASSERT_TRUE(running()) << "the hint starts 0.2 s after the letter";
    // It runs from the start to the end, vanishes and starts over, for as long as nobody touches.
    const std::vector<Vector2> stem = StrokeOnScreen(l, 0);
    // Start values far outside any real position, so the first sample replaces both.
    float highest = -1e9f, lowest = 1e9f;
    for (int frame = 0; frame < 60 * 8; ++frame) {
        StepFrames(1);
        // Only frames with the hand at full size count. While it is shrunk away it may be on its
        // way back to the start, which would say nothing about the visible run.
        if (hand->localScale().x > 0.99f) {
            highest = std::max(highest, hand->localPosition().y);
            lowest = std::min(lowest, hand->localPosition().y);
        }
    }
    EXPECT_TRUE(running()) << "still hinting after several runs";
    EXPECT_GT(highest - lowest, 150) << "the hand travels the stem";

    Press(stem[0]);
    StepFrames(2);
    EXPECT_FALSE(running()) << "a press stops the hint";
    // The hand is hidden by its scale, so stopping the animator is not enough: the scale must also
    // be back at zero.
    EXPECT_EQ(hand->localScale().x, 0);
    Release(stem[0]);
    // The second's wait is bracketed: no hint at 0.9 seconds after the lift, and running again by
    // 1.1.
    StepSeconds(0.9);
    EXPECT_FALSE(running());
    StepSeconds(0.2);
    EXPECT_TRUE(running()) << "back a second after the lift";
}

// Follows one tap to its three effects: the RunScale flag moves from the old pencil to the new,
// the click sounds, and the next stroke takes the new colour.
TEST_F(Tracing, APencilTapSelectsItsColourForTheNextStroke) {
    Open(0, 12);
    Pencil* first = Game()->currentPencil.Get();
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->GetComponent<engine::Animator>()->GetBool("RunScale")) << "selected at the start";
    // Empties the record of sounds so that only those caused by the tap are counted.
    engine::Audio::ClearJournal();
    TapObject("Canvas/Pencils/Pencil3");
    StepFrames(1);
    Pencil* third = Game()->currentPencil.Get();
    ASSERT_NE(third, first);
    EXPECT_EQ(third->name(), "Pencil3");
    EXPECT_TRUE(third->GetComponent<engine::Animator>()->GetBool("RunScale"));
    EXPECT_FALSE(first->GetComponent<engine::Animator>()->GetBool("RunScale"));
    EXPECT_GE(tessel::test::TimesPlayed("button_click", "OtherAudioSources"), 1);
    Shape* l = Game()->shape.Get();
    Press(StrokeOnScreen(l, 0).front());
    // Read straight after the press, so the colour must be applied when the stroke starts and not
    // when it completes.
    const engine::Color fill = l->paths[0]->FillImage()->color;
    EXPECT_NEAR(fill.r, third->value.r, 1e-4);
    EXPECT_NEAR(fill.g, third->value.g, 1e-4);
    EXPECT_NEAR(fill.b, third->value.b, 1e-4);
}

// The same stroke is spoilt in two ways, by sliding off it and by lifting halfway. Both must play
// the wrong sound once and empty the fill within half a second.
TEST_F(Tracing, LeavingTheStrokeOrLiftingEarlyDrainsItWithTheWrongSound) {
    Open(0, 12);  // l: one stem
    Shape* l = Game()->shape.Get();
    const std::vector<Vector2> stem = StrokeOnScreen(l, 0);
    const Vector2 middle = stem[0] + (stem[1] - stem[0]) * 0.4f;

    engine::Audio::ClearJournal();
    Press(stem[0]);
    Move(middle);
    // The finger is 40 percent along. The bound of 0.2 only shows that the fill was really under
    // way, so that draining it means something.
    EXPECT_GT(l->paths[0]->FillImage()->fillAmount, 0.2f);
    Move({5, 5});  // off every collider
    // The path is dropped as soon as the finger leaves, before the lift that follows.
    EXPECT_EQ(Game()->path, nullptr);
    EXPECT_EQ(tessel::test::TimesPlayed("wrong1", "one shot audio"), 1);
    Release({5, 5});
    StepSeconds(0.5);
    EXPECT_EQ(l->paths[0]->FillImage()->fillAmount, 0);

    // Cleared again, or the sound from the first half would be counted with this one.
    engine::Audio::ClearJournal();
    Press(stem[0]);
    Move(middle);
    Release(middle);
    EXPECT_EQ(tessel::test::TimesPlayed("wrong1", "one shot audio"), 1);
    StepSeconds(0.5);
    EXPECT_EQ(l->paths[0]->FillImage()->fillAmount, 0);
    EXPECT_FALSE(l->paths[0]->completed);
}

TEST_F(Tracing, LiftingAfterAStrokeIsSilentAndTracingOnStartsTheNext) {
    Open(0, 20);  // t: the stem ends away from the bar's start
    Shape* t = Game()->shape.Get();
    engine::Audio::ClearJournal();
    TraceStroke(t, 0);
    EXPECT_TRUE(t->paths[0]->completed);
    // A lift normally counts as giving up, so this checks that a stroke completed just before it
    // is not punished.
    EXPECT_EQ(tessel::test::TimesPlayed("wrong1"), 0);
    EXPECT_EQ(tessel::test::TimesPlayed("correct_answer", "one shot audio"), 1);

    Show(0, 1);  // a: the circle ends on the stem's start
    Shape* a = Game()->shape.Get();
    // The finger stays down, which the next check depends on: the stem can only have begun from
    // the same touch.
    TraceStroke(a, 0, false);
    ASSERT_TRUE(a->paths[0]->completed);
    EXPECT_EQ(Game()->path.Get(), a->paths[1].Get()) << "the stem began without a lift";
    const std::vector<Vector2> stem = StrokeOnScreen(a, 1);
    Move(stem[0]);
    // Six even steps carry the same finger along the stem, finishing the letter with a single
    // press.
    for (int k = 1; k <= 6; ++k) Move(stem[0] + (stem[1] - stem[0]) * (k / 6.0f));
    EXPECT_TRUE(a->completed);
}

TEST_F(Tracing, ALetterCheersAtOneSecondOpensThePopupAndAsksForTheAdThreeSecondsLater) {
    Open(0, 12);
    // Stops in the frame of completion, so the times below count from there and not from a later
    // lift.
    TraceStroke(Game()->shape.Get(), 0, false, true);
    ASSERT_TRUE(Game()->shape->completed);
    EXPECT_FALSE(Game()->_isRunning) << "tracing stops";
    EXPECT_FALSE(Game()->navPanel->activeSelf());
    engine::Audio::ClearJournal();
    // Running times from completion: no cheer at 0.95 seconds, cheer by 1.05, the reward decision
    // by 1.25. The ad has not been asked for at 4.15 and has been by 4.35. Changing one wait
    // shifts all the later ones.
    StepSeconds(0.95);
    EXPECT_EQ(tessel::test::TimesPlayed("cheer"), 0);
    StepSeconds(0.1);
    EXPECT_EQ(tessel::test::TimesPlayed("cheer"), 1);
    EXPECT_EQ(log.Count("Reward::Not this time"), 0);
    StepSeconds(0.2);
    EXPECT_EQ(log.Count("Reward::Not this time"), 1);
    EXPECT_EQ(Game()->_rewardCounter, 1);
    StepSeconds(2.9);
    EXPECT_EQ(log.Count("NorvAdsHandler::ShowInterstitial-Called"), 0);
    StepSeconds(0.2);
    EXPECT_EQ(log.Count("NorvAdsHandler::ShowInterstitial-Called"), 1);
    StepSeconds(4);
    EXPECT_EQ(Game()->shape->GetTitle(), "m") << "the popup's close brings the next letter";
    EXPECT_TRUE(Game()->_isRunning);
}

TEST_F(Tracing, TheFourthLetterPreparesARewardAndTheFifthShowsIt) {
    Open(0, 12);
    auto* reward = Game()->GetComponent<NSReward::GameReward>();
    ASSERT_NE(reward, nullptr);
    for (int letter = 1; letter <= 5; ++letter) {
        SCOPED_TRACE(letter);
        // Taken before tracing, so that the first three letters can be shown to leave the flag as
        // it was, whatever it was at the start.
        const bool before = reward->_ready;
        TraceLetter();
        ASSERT_TRUE(LetterDone());
        // Long enough to be past the cheer and the reward decision, but short of the popup's
        // close, which brings the next letter.
        StepSeconds(1.3);
        // The counter reads 1, 2, 3, 4 and is back at 0 after the fifth.
        EXPECT_EQ(Game()->_rewardCounter, letter == 5 ? 0 : letter);
        if (letter == 4) {
            EXPECT_TRUE(reward->_ready) << "prepared at the fourth";
        } else if (letter < 4) {
            EXPECT_EQ(reward->_ready, before);
        }
        // After the first four letters this wait brings the next one. After the fifth the reward
        // is shown instead, so the loop stops there.
        StepSeconds(5);
        if (letter == 5) {
            EXPECT_EQ(log.Count("Showing reward"), 1);
            break;
        }
        ASSERT_TRUE(Game()->_isRunning) << "the next letter is up";
    }
}

TEST_F(Tracing, WithoutARewardThePopupAlwaysClosesIntoTheNextLetter) {
    // Arranged before Open, so that the reward component is gone by the time the game is played.
    AdjustScene("Game", [] {
        engine::GameObject* go = engine::GameObject::Find("GameManager");
        engine::Destroy(go->GetComponent<NSReward::GameReward>());
    });
    Open(0, 12);
    for (int letter = 0; letter < 5; ++letter) {
        const std::string title = Game()->shape->GetTitle();
        TraceLetter();
        StepSeconds(6);
        // With no reward component the counter never moves, so even the fifth letter takes the
        // ordinary way on.
        EXPECT_EQ(Game()->_rewardCounter, 0);
        EXPECT_NE(Game()->shape->GetTitle(), title);
    }
    EXPECT_EQ(log.Count("Showing reward"), 0);
}

TEST_F(Tracing, NextOnTheLastLetterReturnsToTheAlbumAndPreviousOnTheFirstIsLocked) {
    Open(0, 1);
    engine::Audio::ClearJournal();
    // There is nothing before the first letter, so only the locked sound plays and the letter
    // stays.
    Game()->PreviousShape();
    EXPECT_EQ(tessel::test::TimesPlayed("tracing_locked", "one shot audio"), 1);
    EXPECT_EQ(Game()->shape->GetTitle(), "a");
    Game()->NextShape();
    StepFrames(2);
    EXPECT_EQ(Game()->shape->GetTitle(), "b");
    Show(0, 26);
    // From the last letter there is no next one, and the game changes scene instead, hence the
    // longer wait.
    Game()->NextShape();
    StepSeconds(1.5);
    EXPECT_EQ(Active(), "TracingMain");
}

TEST_F(Tracing, ResetAsksFirstAndOnlyYesWipesTheLetter) {
    Open(0, 1);
    Shape* a = Game()->shape.Get();
    TraceStroke(a, 0);
    ASSERT_TRUE(a->paths[0]->completed);
    // The order matters: No has to leave the stroke completed so that Yes has something to wipe.
    for (const char* answer : {"NoButton", "YesButton"}) {
        SCOPED_TRACE(answer);
        TapObject("Canvas/NavPanel/ResetButton");
        ASSERT_TRUE(engine::GameObject::Find("ResetConfirmDialog"));
        EXPECT_FALSE(Game()->_isRunning);
        TapObject(std::string("Canvas/ResetConfirmDialog/Box/") + answer);
        EXPECT_EQ(engine::GameObject::Find("ResetConfirmDialog"), nullptr);
        EXPECT_TRUE(Game()->_isRunning);
        // The same shape pointer is read after Yes, so the reset is expected to clear the letter
        // in place and not to build a new one.
        EXPECT_EQ(a->paths[0]->completed, std::string(answer) == "NoButton");
    }
}

// A compound's parts are separate shapes traced one after the other. Finishing the first must move
// the game on to the second without stopping the tracing, and only the second completes the whole.
TEST_F(Tracing, TenIsTracedAsItsOneThenItsZero) {
    Open(2, 11);
    CompoundShape* ten = GameManager::compoundShape->Get();
    ASSERT_NE(ten, nullptr);
    ASSERT_EQ(ten->shapes.size(), 2u);
    EXPECT_EQ(Game()->shape.Get(), ten->shapes[0].Get());
    for (size_t i = 0; i < ten->shapes[0]->paths.size(); ++i) TraceStroke(ten->shapes[0].Get(), i);
    EXPECT_TRUE(ten->shapes[0]->completed);
    EXPECT_FALSE(ten->IsCompleted());
    EXPECT_TRUE(Game()->_isRunning);
    // Nothing was tapped between the parts: the game changed its current shape by itself when the
    // first was done.
    EXPECT_EQ(Game()->shape.Get(), ten->shapes[1].Get());
    for (size_t i = 0; i < ten->shapes[1]->paths.size(); ++i) TraceStroke(ten->shapes[1].Get(), i);
    EXPECT_TRUE(ten->IsCompleted());
    EXPECT_FALSE(Game()->_isRunning);
}

TEST_F(Tracing, TheBackKeyGoesHomeFromTheAlbumAndBackFromTheGame) {
    Open(0, 1);
    Back();
    StepSeconds(1.5);
    EXPECT_EQ(Active(), "TracingMain");
    Back();
    StepSeconds(1.5);
    EXPECT_EQ(Active(), "MainScene");
}

TEST_F(Tracing, TheTracingBackKeyElsewhereOpensTheAlbum) {
    Launch();
    ASSERT_EQ(Active(), "MainScene");
    // The handler is placed in a scene that is neither the album nor the game, and its method is
    // called directly instead of pressing the key.
    auto* input = engine::GameObject::Create("GameInput")->AddComponent<Tessel::Tracing::GameInput>();
    input->OnEscapePress();
    StepSeconds(1.5);
    EXPECT_EQ(Active(), "TracingMain");
}

TEST_F(Tracing, ThePersistentRootLivesFromTheAlbumUntilTheMainMenu) {
    Open(0, 1);
    // Kept as a plain pointer for comparison: returning to the album must leave this very object
    // in place and not an equal new one.
    TracingMultiton* root = TracingMultiton::instance->Get();
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(TableShape::SelectedID(), 1);
    ASSERT_NE(engine::GameObject::Find("AudioSources"), nullptr);
    EXPECT_NE(Game()->effectsAudioSource, nullptr);
    Changer().ChangeScene("TracingMain", true);
    StepSeconds(1.5);
    EXPECT_EQ(TracingMultiton::instance->Get(), root) << "the album's second root is the one destroyed";
    // The album scene brings a root of its own each time it loads, so without the removal of the
    // second there would be two.
    EXPECT_EQ(engine::FindObjectsOfType<TracingMultiton>().size(), 1u);
    Changer().ChangeScene("MainScene", true);
    StepSeconds(1.5);
    // Going to the main menu ends the root, the shape managers and the selection together, so a
    // later visit starts with no letter chosen.
    EXPECT_EQ(TracingMultiton::instance->Get(), nullptr);
    EXPECT_EQ(engine::GameObject::Find("LShapesManager"), nullptr);
    EXPECT_EQ(TableShape::SelectedID(), -1);
}

// Opening the game directly leaves the choice empty. The scene must still load, with a logged
// message and no shape.
TEST_F(Tracing, AGameWithoutAnAlbumChoiceLogsAndShowsNoLetter) {
    Launch();
    Visit("Game");
    EXPECT_EQ(log.Count("You have to start the game from the Main scene"), 1);
    ASSERT_NE(Game(), nullptr);
    EXPECT_EQ(Game()->shape, nullptr);
    Game()->NextShape();  // nothing to go to: the locked sound, no crash
    StepFrames(2);
    EXPECT_EQ(Active(), "Game");
}

TEST_F(Tracing, TheButtonHandlersDoNothingWithoutATracingSceneOrAValidEntry) {
    Launch();
    Visit("TracingMain");
    UIEvents* events = UIEvents::instance->Get();
    ASSERT_NE(events, nullptr);
    // The album scene is active, so there is no letter, dialog or pencil for these handlers to
    // work on. The test passes if they return and the scene stays the same.
    events->NextClickEvent();
    events->PreviousClickEvent();
    events->ResetShape();
    events->OpenResetDialog();
    events->PencilClickEvent(nullptr);
    events->ResetConfirmDialogEvent(nullptr);
    auto* table = engine::FindObjectOfType<ShapesTable>();
    TableShape* entry = table->lowerShapes.front().Get();
    entry->ID = -1;  // a name without a number
    UIEvents::AlbumShapeEvent(entry);
    UIEvents::AlbumShapeEvent(nullptr);
    // As long as the other tests wait for a scene change, so an unwanted one would have shown by
    // now.
    StepSeconds(1.5);
    EXPECT_EQ(Active(), "TracingMain");
}

}  // namespace

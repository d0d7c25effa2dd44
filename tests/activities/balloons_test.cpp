// The balloon scene on the real launch and balloon scenes run headless: the draw of the asked answer,
// counting right pops, the balloons' tints, spawning and the pool, and the flow between the menu, a
// game, the win popup and home.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "activities/balloons/balloon.h"
#include "activities/balloons/balloon_manager.h"
#include "activities/balloons/balloon_menu_item.h"
#include "activities/balloons/menu_area_manager.h"
#include "activities/balloons/option_type.h"
#include "engine/audio/audio.h"
#include "engine/input/input.h"
#include "engine/time/random.h"
#include "framework/audio/audio_controller.h"
#include "tests/support/activity_fixture.h"

using engine::GameObject;
using tessel::test::TimesPlayed;

namespace {

constexpr const char* kScene = "BalloonPopping";

// Every test starts from a new launch with the balloon menu open. The helpers read the manager's
// own lists and flags, so they see state that the screen does not show.
class BalloonScene : public tessel::test::ActivityTest {
  protected:
    void SetUp() override {
        ActivityTest::SetUp();
        Launch();
        Visit(kScene);
        // A fatal failure in SetUp makes gtest skip the test body, so the tests may use Game()
        // without a null check.
        ASSERT_NE(Game(), nullptr);
    }

    static MenuAreaManager* Menu() { return engine::FindObjectOfType<MenuAreaManager>(); }
    static BalloonManager* Game() { return engine::FindObjectOfType<BalloonManager>(); }
    // Relies on Find passing over inactive objects: a hidden area has to come back as null for the
    // negative checks to mean anything.
    static bool Shows(const char* name) { return GameObject::Find(name) != nullptr; }

    /// Taps a menu entry and waits for its game.
    void Open(const std::string& entry) {
        TapObject("MenuArea/" + entry);
        // The half second lets the menu switch areas, and balloons already spawn during it, so
        // timing sums in the tests must include it. The ASSERT below leaves only this helper; the
        // calling test goes on.
        StepSeconds(0.5);
        ASSERT_TRUE(Shows("GameArea"));
    }
    /// A pooled balloon carrying `answer`, ready to pop.
    static Balloon* Carrying(const AnswerType& answer) {
        for (const auto& ref : Game()->balloonPool) {
            Balloon* b = ref.Get();
            if (!b || !b->isPoppable) continue;
            // SetData replaces whatever the balloon carried, so a test can pop a chosen answer
            // without waiting for it to be drawn. The search takes the first poppable balloon,
            // whether or not it is flying.
            b->SetData(Game(), answer, Game()->currentItemType);
            return b;
        }
        ADD_FAILURE() << "no poppable balloon in the pool";
        return nullptr;
    }
    static void Pop(const AnswerType& answer) {
        // A null balloon needs no second message, because Carrying has already recorded the
        // failure.
        if (Balloon* b = Carrying(answer)) b->OnBalloonClicked();
    }
    // Gives the first open answer that is not the asked one, or an empty AnswerType when the asked
    // answer is the only one left.
    static AnswerType Other() {
        for (const AnswerType& a : Game()->currentSelectedAnswers())
            if (!SameAnswer(a, Game()->currentAnswer)) return a;
        return {};
    }
    static int Completed() {
        int n = 0;
        // The null check comes first, so an option that is gone counts as not completed.
        for (const auto& o : Game()->optionAreaItems) n += o.Get() && o->isOptionCompleted;
        return n;
    }
    /// Completes every option of the open set with right pops.
    void CompleteAll() {
        while (Completed() < static_cast<int>(Game()->optionAreaItems.size())) {
            // The asked answer is read again on every pass because it changes when an option
            // completes. Five passes finish one option, so a set of six takes thirty.
            Pop(Game()->currentAnswer);
            StepFrames(1);
        }
    }
    static int InFlight() {
        int n = 0;
        // A balloon is in flight from the moment it stops being spawnable until its reset. Those
        // taken by the spawner and those started by hand both count.
        for (const auto& b : Game()->balloonPool) n += b.Get() && !b->isSpawnable;
        return n;
    }
    static engine::AudioSource* Music() { return Game()->audioController->backgroundAudio.Get(); }
};

// [SECTION] The asked answer -------------------------------------------------------------------------------

TEST_F(BalloonScene, TheDrawTakesTheLastAnswerOnlyWhenItIsAlone) {
    // Sweeps the random source from 0.00 to 0.99 and collects every index drawn. The expected sets
    // fit an excluded upper bound of count minus one: three answers give positions 0 and 1, two
    // give only position 0, and a single one is drawn from the empty range 0 to 0. With B and C
    // left, position 0 is B, hence index 1.
    Open("Colors");
    BalloonManager* game = Game();
    std::vector<AnswerType>& answers = game->currentSelectedAnswers();
    // A copy is needed, since the loop below clears and refills the live list that the reference
    // names.
    const std::vector<AnswerType> abc(answers.begin(), answers.begin() + 3);  // A, B, C
    struct Case {
        const char* name;
        std::vector<int> left;  ///< indices of A, B, C still in the list
        std::set<int> drawn;    ///< what every outcome of the source gives
    };
    const Case cases[] = {
        {"A, B, C", {0, 1, 2}, {0, 1}}, {"B, C", {1, 2}, {1}}, {"A, C", {0, 2}, {0}}, {"C alone", {2}, {2}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        answers.clear();
        for (int i : c.left) answers.push_back(abc[static_cast<size_t>(i)]);
        std::set<int> drawn;
        for (int step = 0; step < 100; ++step) {
            engine::Random::SetScript({step / 100.0});
            drawn.insert(game->GetRandomAnswer().index);
        }
        EXPECT_EQ(drawn, c.drawn);
    }
    // A range from 0 to 0 is empty and gives its minimum.
    engine::Random::ClearScript();
    EXPECT_EQ(engine::Random::Range(0, 0), 0);
}

TEST_F(BalloonScene, TheFirstAnswerAskedIsNeverTheSetsLast) {
    // The draw is left unscripted, so a dozen openings give a dozen independent samples. Colors
    // has six answers, which makes 5 the index of the last.
    for (int game = 0; game < 12; ++game) {
        SCOPED_TRACE(game);
        Open("Colors");
        EXPECT_NE(Game()->currentAnswer.index, 5);
        Menu()->OnBackButtonClicked();
        StepSeconds(0.2);
    }
}

// [SECTION] Counting right pops ----------------------------------------------------------------------------

TEST_F(BalloonScene, TheFifthRightPopCompletesTheAnswerAndWrongPopsChangeNothing) {
    Open("Colors");
    BalloonManager* game = Game();
    // Taken by value: the manager replaces currentAnswer on the fifth right pop, and the checks
    // below still need the old one.
    const AnswerType asked = game->currentAnswer;
    for (int i = 0; i < 4; ++i) Pop(asked);
    EXPECT_EQ(game->correctAnswersForSession, 4);
    log.Clear();
    // Both wrong pops come at a count of four, where an extra count would complete the option and
    // a reset would show as 0.
    Pop(Other());
    Pop(Other());
    EXPECT_EQ(log.Count("Incorrect answer"), 2);
    EXPECT_EQ(game->correctAnswersForSession, 4) << "wrong pops neither count nor reset";
    EXPECT_EQ(Completed(), 0);

    Pop(asked);
    EXPECT_EQ(Completed(), 1);
    EXPECT_EQ(game->correctAnswersForSession, 0);
    EXPECT_FALSE(SameAnswer(game->currentAnswer, asked)) << "a new answer is asked";
    // Six answers at the start less the completed one. The removal is what keeps a finished answer
    // from being asked again.
    EXPECT_EQ(game->currentSelectedAnswers().size(), 5u);

    log.Clear();
    Pop(asked);
    EXPECT_EQ(log.Count("Incorrect answer"), 1) << "a balloon of a completed answer is wrong";
    EXPECT_EQ(game->correctAnswersForSession, 0);
}

TEST_F(BalloonScene, RightPopsCarryIntoTheNextGame) {
    Open("Colors");
    // Stays below five, so no option completes and the asked answer is the same for all three
    // pops.
    for (int i = 0; i < 3; ++i) Pop(Game()->currentAnswer);
    Menu()->OnBackButtonClicked();
    StepSeconds(0.2);
    Open("Numbers");
    const AnswerType first = Game()->currentAnswer;
    // The count kept from Colors makes this the fourth right pop, one short of completing. The
    // next is the fifth, although it is only the second in Numbers.
    Pop(first);
    EXPECT_EQ(Completed(), 0);
    Pop(first);
    EXPECT_EQ(Completed(), 1) << "three pops of the last game and two of this one";
}

// [SECTION] Balloons ---------------------------------------------------------------------------------------

TEST_F(BalloonScene, EachSetTintsItsBalloonsByItsOwnRule) {
    struct Case {
        const char* entry;
        ItemType type;
    };
    // Three tint rules are covered. A colour balloon takes the answer's own colour, a shape keeps
    // its red, green and blue but goes to half alpha, and the other sets draw from randomColor
    // without its last entry.
    const Case cases[] = {{"Colors", ItemType::COLOR},        {"Capitals", ItemType::ALPHABET},
                          {"Small", ItemType::SMALLALPHABET}, {"Numbers", ItemType::NUMBER},
                          {"Shapes", ItemType::SHAPE},        {"Fruits", ItemType::FRUIT}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entry);
        Open(c.entry);
        ASSERT_EQ(Game()->currentItemType, c.type);
        Balloon* b = Game()->balloonPool.front().Get();
        engine::Image* face = b->balloonImage.Get();
        const AnswerType answer = Game()->currentAnswer;
        const std::vector<engine::Color>& colors = b->randomColor;
        for (int step = 0; step < 50; ++step) {
            // The face is repainted before each draw with a colour of full alpha. A shape's 0.5
            // must then come from this very call, and a tint left by the previous step cannot pass
            // for a new one.
            const engine::Color before{0.2f, 0.4f, 0.6f, 1};
            face->color = before;
            engine::Random::SetScript({step / 50.0});
            b->SetData(Game(), answer, c.type);
            // The script is dropped straight after the call so that the spawner and the next
            // opening draw from the ordinary source again.
            engine::Random::ClearScript();
            switch (c.type) {
                case ItemType::COLOR:
                    EXPECT_EQ(face->color, answer.colorOfSprite);
                    break;
                case ItemType::SHAPE:
                    EXPECT_EQ(face->color, (engine::Color{0.2f, 0.4f, 0.6f, 0.5f}));
                    break;
                default:
                    EXPECT_NE(face->color, colors.back()) << "the last colour is never drawn";
                    EXPECT_NE(std::find(colors.begin(), colors.end(), face->color), colors.end());
                    break;
            }
        }
        // What the balloon shows: its tint alone, a picture, or the text.
        const bool picture = c.type == ItemType::SHAPE || c.type == ItemType::FRUIT;
        // Letters and numbers show text, shapes and fruits a picture, and colours neither.
        const bool text = !picture && c.type != ItemType::COLOR;
        EXPECT_EQ(b->objectImage->gameObject()->activeSelf(), picture);
        EXPECT_EQ(b->text->gameObject()->activeSelf(), text);
        if (text) {
            EXPECT_EQ(b->text->text, answer.text);
        }
        // The menu has to be back before the next pass, because Open taps an entry in it.
        Menu()->OnBackButtonClicked();
        StepSeconds(0.2);
    }
}

TEST_F(BalloonScene, NoSpawnPointIsUsedTwiceRunning) {
    Open("Colors");
    BalloonManager* game = Game();
    // A source that keeps offering the point just used.
    engine::Random::SetScript({0.0, 0.0, 0.0, 0.5, 0.5, 0.9, 0.9, 0.9, 0.1});
    std::vector<engine::Transform*> points;
    for (int i = 0; i < 4; ++i) points.push_back(game->GetRandomSpawnPoint());
    engine::Random::ClearScript();
    for (int i = 0; i < 200; ++i) points.push_back(game->GetRandomSpawnPoint());
    // Neighbours are compared over the whole list, so the step from the last scripted draw to the
    // first free one is checked as well.
    for (size_t i = 1; i < points.size(); ++i) {
        ASSERT_NE(points[i], nullptr);
        EXPECT_NE(points[i], points[i - 1]) << "draw " << i;
    }
    // With one point, that point.
    game->balloonSpawnPoints.resize(1);
    EXPECT_EQ(game->GetRandomSpawnPoint(), game->balloonSpawnPoints[0].Get());
    // On this second call the only point is certainly the one just used, so the rule against
    // repeats has to give way instead of searching on.
    EXPECT_EQ(game->GetRandomSpawnPoint(), game->balloonSpawnPoints[0].Get());
}

TEST_F(BalloonScene, BalloonsRiseFromTheBottomAndComeBackToThePool) {
    Open("Colors");
    StepSeconds(3);
    // Spawning has run for 3.5 s, counting the half second in Open. At one balloon every 0.5 to 1
    // s that makes 3 to 7, and none has finished its rise of at least 12 s.
    const int flying = InFlight();
    EXPECT_GE(flying, 3);
    EXPECT_LE(flying, 7);
    // A popped balloon is back in the pool at once; a risen one when its rise ends.
    Balloon* b = Carrying(Game()->currentAnswer);
    b->StartAnim();
    b->OnBalloonClicked();
    EXPECT_TRUE(b->isSpawnable);
    EXPECT_TRUE(b->isPoppable);
    // The reset hides the balloon by scaling it to zero and parks it half a screen below the
    // centre: at a height of 720 that is y = -360.
    EXPECT_EQ(b->transform()->localScale().x, 0);
    EXPECT_EQ(b->transform()->localPosition().y, -(engine::Screen::height() / 2));

    Game()->shouldSpawn = false;  // the spawner would take the reset balloon again
    b->StartAnim();
    EXPECT_GE(b->animationDuration, 12);
    EXPECT_LE(b->animationDuration, 15);
    // Just past the longest rise of 15 s, so the balloon is home whatever duration was drawn.
    StepSeconds(15.1);
    EXPECT_TRUE(b->isSpawnable);
    EXPECT_EQ(b->transform()->localScale().x, 0);
}

TEST_F(BalloonScene, NoBalloonStartsOnceEveryOptionIsDoneOrWhenNoneIsFree) {
    Open("Colors");
    for (const auto& o : Game()->optionAreaItems) o->isOptionCompleted = true;
    // The balloons in the air are about half a second into a rise of at least 12 s, so none lands
    // during the 2 s below. Only a new spawn could change the count.
    const int flying = InFlight();
    Game()->CreateBalloons();
    StepSeconds(2);
    EXPECT_EQ(InFlight(), flying);

    for (const auto& o : Game()->optionAreaItems) o->isOptionCompleted = false;
    // With all balloons marked as taken, an open option alone must not be enough to start one.
    for (const auto& b : Game()->balloonPool) b->isSpawnable = false;
    log.Clear();
    Game()->CreateBalloons();
    EXPECT_TRUE(log.Contains("every balloon is in flight")) << "a spawn without a free balloon is skipped";
}

// [SECTION] The flow -------------------------------------------------------------------------------------

TEST_F(BalloonScene, TheLastOptionShowsTheWinPopupWhoseCloseGoesBackToTheMenu) {
    Open("Colors");
    EXPECT_FALSE(Shows("MenuArea"));
    EXPECT_TRUE(Music()->isPlaying());
    // TimesPlayed reads the audio journal, so emptying it first limits the count to sounds from
    // completing the set.
    engine::Audio::ClearJournal();
    CompleteAll();
    EXPECT_EQ(TimesPlayed("cheer"), 1);
    StepSeconds(1.2);
    EXPECT_TRUE(Shows("WinPopup")) << "the popup shows 1 s in";
    const int flying = InFlight();
    StepSeconds(1);
    // The comparison allows fewer, as balloons already in the air may still land; only growth
    // would mean that spawning went on.
    EXPECT_LE(InFlight(), flying) << "no new balloon after the last option";
    StepSeconds(5);
    EXPECT_TRUE(Shows("MenuArea"));
    EXPECT_FALSE(Shows("GameArea"));
    EXPECT_FALSE(Music()->isPlaying());
    EXPECT_EQ(Active(), kScene);
    // Leaving a game empties the pool, so the next opening builds its own instead of adding to the
    // old one.
    EXPECT_TRUE(Game()->balloonPool.empty());
}

TEST_F(BalloonScene, BackLeavesAGameForTheMenuAndTheMenuForHome) {
    Open("Shapes");
    // Back works by level: from a game it returns to the menu within the same scene, and only from
    // the menu does it load the main scene.
    Back();
    StepSeconds(0.5);
    EXPECT_TRUE(Shows("MenuArea"));
    EXPECT_FALSE(Shows("GameArea"));
    EXPECT_FALSE(Music()->isPlaying());
    EXPECT_EQ(Active(), kScene);
    EXPECT_FALSE(Menu()->hasClicked);
    Back();
    StepSeconds(2);
    EXPECT_EQ(Active(), "MainScene");
}

TEST_F(BalloonScene, ADoubleTapOnAnEntryOpensOneGame) {
    // The point is worked out once, before the first tap, because that tap may already hide the
    // entry.
    const engine::Vector2 at = tessel::test::ScreenPointOf("MenuArea/Numbers");
    Tap(at);
    Tap(at);
    StepSeconds(0.6);
    ASSERT_TRUE(Shows("GameArea"));
    EXPECT_EQ(Game()->optionAreaItems.size(), 10u);
    EXPECT_EQ(Game()->balloonPool.size(), 50u);
    // A second opening that added its own pool would leave 103 children here instead of 53.
    EXPECT_EQ(Game()->balloonContainer->childCount(), 3u + 50u) << "three spawn points and one pool";
}

// [SECTION] Regressions ----------------------------------------------------------------------------------

TEST_F(BalloonScene, AWinPopupClosingAfterBackLeavesTheMenuAlone) {
    Open("Colors");
    CompleteAll();
    StepSeconds(1.2);
    // Back is pressed while the popup is still up, so its close arrives with the menu already
    // showing. The 6 s below outlast it: the flow test finds the popup gone 7.2 s after the last
    // pop, the same total as here.
    Back();
    StepSeconds(6);
    EXPECT_EQ(Active(), kScene) << "the popup's close must not take the menu home";
    EXPECT_TRUE(Shows("MenuArea"));
}

TEST_F(BalloonScene, AWinPopupClosingAfterAnotherSetOpenedLeavesThatGameAlone) {
    Open("Colors");
    CompleteAll();
    StepSeconds(1.2);
    Back();
    StepSeconds(0.1);
    // The popup covers the menu; the entry is reached as a tap through it would.
    Menu()->OnItemClicked(GameObject::Find("Numbers")->GetComponent<BalloonMenuItem>());
    StepSeconds(0.5);
    ASSERT_TRUE(Shows("GameArea"));
    StepSeconds(6);
    EXPECT_TRUE(Shows("GameArea"));
    // The popup belongs to the finished Colors game. Its close must neither clear the ten options
    // and fifty balloons of Numbers nor stop its spawner.
    EXPECT_EQ(Game()->optionAreaItems.size(), 10u);
    EXPECT_EQ(Game()->balloonPool.size(), 50u);
    EXPECT_TRUE(Game()->shouldSpawn);
}

TEST_F(BalloonScene, ASetOpenedSoonAfterLeavingOneSpawnsAtOneRate) {
    Open("Colors");
    StepSeconds(0.3);
    // Left and opened again while the first game's routine still waits for its next balloon.
    Menu()->OnBackButtonClicked();
    // InitGame is called directly and the areas are switched by hand, because a tap and its wait
    // would give the old routine time to end by itself.
    Game()->InitGame(ItemType::COLOR);
    Menu()->menuArea->SetActive(false);
    Menu()->gameArea->SetActive(true);
    StepSeconds(9.5);
    // One balloon every 0.5 to 1 s: at most 20 in 10 s, none risen yet.
    EXPECT_LE(InFlight(), 20);
    // At a middle wait of 0.75 s one routine starts about 13 balloons in 9.5 s, while two side by
    // side would start about 25 and break the upper bound. The lower bound is the slowest case,
    // one each second.
    EXPECT_GE(InFlight(), 9);
}

}  // namespace

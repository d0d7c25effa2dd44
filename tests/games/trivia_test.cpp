// Trivia on the app's real scene and item set: which taps count, the spoken question's clock, the
// navigation button's pause after each popup and the interstitial that does not pause the game.
#include <gtest/gtest.h>

#include <string>

#include "engine/audio/audio.h"
#include "engine/render/render.h"
#include "engine/tween/tween.h"
#include "framework/startup/game_scene_changer.h"
#include "games/trivia/game_trivia.h"
#include "progress/profile/profile_manager.h"
#include "tests/support/activity_fixture.h"

namespace {

using TriviaGame::GameTrivia;

// Fixture for the trivia tests. The helpers look the game and its pictures up again at each call
// instead of keeping pointers, because some tests restart the app and open the scene a second
// time.
class Trivia : public tessel::test::ActivityTest {
  protected:
    static GameTrivia* Game() { return engine::FindObjectOfType<GameTrivia>(); }
    // Indexes the game's picture list without a null check, so it may be called only once Game()
    // returns something.
    static engine::SpriteRenderer* Picture(size_t i) { return Game()->sps[i].Get(); }
    static int Coins() { return (*Norv::Tessel::Profile::ProfileManager::instance)->profile.coins; }

    /// Opens trivia as its bubble does and steps to the frame its first question is asked.
    void Open() {
        Launch();
        Changer().ChangeScene("GameTrivia", true);
        // Game() is null until the scene is in, and Ready() turns true only with the first
        // question, so both are polled. The limit of 240 frames turns a deal that never comes into
        // a failure instead of an endless loop.
        for (int i = 0; i < 240 && !(Game() && Game()->Ready()); ++i) StepFrames(1);
        ASSERT_TRUE(Game() && Game()->Ready());
    }
    /// A picture showing something other than the answer, or none.
    static engine::SpriteRenderer* Wrong() {
        // Pictures are compared by sprite, not by index or name, so two pictures with the answer's
        // sprite both count as right. With all three alike the result is null, and callers must
        // check for it.
        for (size_t i = 0; i < 3; ++i)
            if (Picture(i)->sprite != Game()->Answer().sprite) return Picture(i);
        return nullptr;
    }
    static engine::SpriteRenderer* Right() {
        for (size_t i = 0; i < 3; ++i)
            if (Picture(i)->sprite == Game()->Answer().sprite) return Picture(i);
        return nullptr;
    }
    static bool NavShown() {
        GameSceneChanger& c = Changer();
        return c.navButton && c.navButton->activeInHierarchy();
    }
};

TEST_F(Trivia, ADealShowsThreeItemPicturesAndAsksForOneOfThem) {
    Open();
    const std::string answer = Game()->Answer().objectName;
    EXPECT_EQ(Game()->heading->text, "Find " + answer);
    EXPECT_TRUE(Game()->heading->gameObject()->activeSelf());
    ASSERT_NE(Right(), nullptr);
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_TRUE(Picture(i)->gameObject()->activeSelf());
        EXPECT_TRUE(Picture(i)->sprite);
    }
    EXPECT_FALSE(Game()->greenTick->gameObject()->activeSelf());
    EXPECT_LT(Picture(1)->transform()->position().x, 0);
    EXPECT_NEAR(Picture(2)->transform()->position().x, -Picture(1)->transform()->position().x, 1e-4f)
        << "mirrored about the middle picture";
    EXPECT_FALSE(log.Contains("Error"));
}

TEST_F(Trivia, TapsCountOnlyWhileAQuestionIsOpen) {
    Open();
    // Taps after the right one, and during the popup, change nothing.
    const int coins = Coins();
    // Taken before the tap, while the round's answer is still the current one; the loop below taps
    // this same picture again.
    engine::SpriteRenderer* right = Right();
    TapObject(right->gameObject());
    EXPECT_FALSE(Game()->Ready());
    EXPECT_TRUE(Game()->greenTick->gameObject()->activeInHierarchy());
    EXPECT_EQ(Game()->greenTick->transform()->parent(), right->transform());
    EXPECT_FALSE(Game()->heading->gameObject()->activeSelf());
    EXPECT_FALSE(Game()->next->activeSelf());
    const int wrongBefore = log.Count("Incorrect!!");
    struct Case {
        const char* when;
        // The waits add up: the second case taps about 1.6 s after the right tap.
        double after;  ///< seconds stepped before the tap
    } cases[] = {{"after the right tap", 0.1}, {"during the popup", 1.5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.when);
        StepSeconds(c.after);
        // Once the popup has hidden the picture there is nothing to tap, so the direct ClickOnSr
        // call below is what still tests the handler in that case.
        if (right->gameObject()->activeInHierarchy()) TapObject(right->gameObject());
        Game()->ClickOnSr(Picture(0));
        EXPECT_EQ(log.Count("Incorrect!!"), wrongBefore);
    }
    // A second completion from the repeated taps would show here as 10 coins more instead of 5.
    EXPECT_EQ(Coins(), coins + 5) << "one completion";
    EXPECT_FALSE(Picture(0)->gameObject()->activeSelf()) << "pictures hidden with the popup";
}

TEST_F(Trivia, ATapBeforeTheDealDoesNothing) {
    Launch();
    Changer().ChangeScene("GameTrivia", true);
    // Stops at the first frame the game object exists. Open() can't be used here, since it waits
    // for the very deal this test has to come before.
    for (int i = 0; i < 240 && !Game(); ++i) StepFrames(1);
    ASSERT_NE(Game(), nullptr);
    ASSERT_FALSE(Game()->Ready());
    Game()->ClickOnSr(Picture(0));
    EXPECT_FALSE(log.Contains("Incorrect!!"));
}

TEST_F(Trivia, WrongTapsShakeAndSpeakAndNeverLeaveThePictureTilted) {
    Open();
    engine::SpriteRenderer* wrong = Wrong();
    if (!wrong) GTEST_SKIP() << "all three show the answer";
    const engine::Quaternion rest = wrong->transform()->localRotation();
    // Five frames are too few for a shake to end, so the second and third taps land on a tilted
    // picture. A shake that took that tilt for its resting pose would leave the final rotation
    // different from the one saved above.
    for (int i = 0; i < 3; ++i) {
        TapObject(wrong->gameObject());
        StepFrames(5);
        EXPECT_TRUE(engine::Tweens::IsTweening(wrong->transform()));
    }
    EXPECT_EQ(log.Count("Incorrect!!"), 3);
    EXPECT_TRUE(Game()->Ready()) << "wrong taps do not end the round";
    StepSeconds(0.6);
    EXPECT_EQ(wrong->transform()->localRotation(), rest);
}

TEST_F(Trivia, TheSameItemOnTwoPicturesIsRightOnEither) {
    for (size_t which : {0u, 2u}) {
        SCOPED_TRACE(which);
        Open();
        // Picture 1 and `which` both show the answer.
        Picture(1)->sprite = Game()->Answer().sprite;
        Picture(which)->sprite = Game()->Answer().sprite;
        TapObject(Picture(which)->gameObject());
        EXPECT_FALSE(Game()->Ready());
        Restart();
    }
}

TEST_F(Trivia, TheQuestionIsSpokenEveryTenSecondsUntilAnswered) {
    // Cleared before Open(), because the first question is already spoken by the time Open()
    // returns.
    engine::Audio::ClearJournal();
    Open();
    const std::string clip = Game()->Answer().audioClip->name();
    EXPECT_EQ(tessel::test::TimesPlayed("find", "Talker"), 1);
    // The steps bracket the ten-second mark: one asking at 9.9 s, two at 10.1 s, three at 20.1 s.
    StepSeconds(9.9);
    EXPECT_EQ(tessel::test::TimesPlayed("find", "Talker"), 1);
    StepSeconds(0.2);
    EXPECT_EQ(tessel::test::TimesPlayed("find", "Talker"), 2);
    StepSeconds(10);
    EXPECT_EQ(tessel::test::TimesPlayed("find", "Talker"), 3);
    EXPECT_GE(tessel::test::TimesPlayed(clip, "Talker"), 2);
    TapObject(Right()->gameObject());
    StepSeconds(0.9);  // Complete
    // The clock now stands at 33 s. The next deal comes about 4.2 s after the tap, which leaves
    // under 9 s for its own clock, so it asks once. A first-round clock still running would have
    // asked again at 30 s and made five.
    StepSeconds(12);   // past the popup into the next round: one new question only
    EXPECT_EQ(tessel::test::TimesPlayed("find", "Talker"), 4);
}

TEST_F(Trivia, TheNavigationButtonRestsFromThePopupsCloseUntilOnePointEightSeconds) {
    Open();
    // The button must be seen showing first, or finding it hidden after the popup would prove
    // nothing.
    StepSeconds(2);
    EXPECT_TRUE(NavShown());
    const engine::Sprite* first = Game()->Answer().sprite.get();
    TapObject(Right()->gameObject());
    // The popup closes about 3.3 s after Complete: step to the deal of the next round.
    for (int i = 0; i < 600 && !Game()->Ready(); ++i) StepFrames(1);
    ASSERT_TRUE(Game()->Ready());
    (void)first;
    EXPECT_FALSE(NavShown());
    // 1.7 s and then 1.85 s after the deal lie on either side of the 1.8 s pause.
    StepSeconds(1.7);
    EXPECT_FALSE(NavShown());
    StepSeconds(0.15);
    EXPECT_TRUE(NavShown());
}

TEST_F(Trivia, TheInterstitialDoesNotPauseTheGame) {
    Open();
    Game()->ShowAd();
    EXPECT_TRUE(Game()->IsGameActive());
    StepFrames(2);
    EXPECT_TRUE(Game()->IsGameActive());
}

}  // namespace

// The counting game of the math scene, on the real launch and math scenes: what a round deals, counting
// the pictures aloud, the right answer's completion (once a round, no coins, no reward) and the next round,
// the opening and the back key.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "activities/math/item_manager.h"
#include "activities/math/math_hooks.h"
#include "activities/math/option.h"
#include "activities/math/question.h"
#include "activities/math/selection_category_manager.h"
#include "activities/math/zoom_animator.h"
#include "engine/audio/audio.h"
#include "engine/time/time.h"
#include "progress/profile/profile_manager.h"
#include "progress/rewards/game_reward.h"
#include "tests/support/activity_fixture.h"
#include "tests/support/fakes.h"

using engine::GameObject;
using tessel::test::CountingReward;
using tessel::test::Played;

namespace {

constexpr const char* kScene = "ActivityMath";

class Counting : public tessel::test::ActivityTest {
  protected:
    // The scene is adjusted before Launch and Visit, so the replacement is in place when the scene
    // opens.
    void SetUp() override {
        ActivityTest::SetUp();
        // A reward that counts what it is asked, in place of the scene's own.
        AdjustScene(kScene, [] {
            GameObject* go = engine::FindObjectOfType<SelectionCategoryManager>(true)->gameObject();
            // Removed immediately, so the scene's own reward is gone before the counting one is
            // added to the same object.
            engine::DestroyImmediate(go->GetComponent<NSReward::GameReward>());
            go->AddComponent<CountingReward>();
        });
        Launch();
        Visit(kScene);
        ASSERT_NE(Game(), nullptr);
    }
    static SelectionCategoryManager* Game() { return engine::FindObjectOfType<SelectionCategoryManager>(); }
    static int Coins() { return (*Norv::Tessel::Profile::ProfileManager::instance)->profile.coins; }
    // The 0.6 s lets the pictures finish growing in; the rounds test checks their scale after the
    // same wait.
    void Open() {
        TapObject("CategoryPanel/Count");
        StepSeconds(0.6);
    }
    /// The pictures showing, in container order.
    static std::vector<Question*> Pictures() {
        // Without the argument that includes inactive objects, the result holds just the pictures
        // on show, so its size is the number the child should count.
        return Game()->itemManager->gameObject()->GetComponentsInChildren<Question>();
    }
    static std::vector<std::string> Labels() {
        std::vector<std::string> out;
        for (const auto& o : Game()->options) out.push_back(o->GetCurrentAnswer());
        return out;
    }
    // The right button is found by comparing labels with the number of pictures showing, not by
    // asking the game for its answer. With false it gives the first button whose label differs,
    // and null if no button fits.
    static Option* Showing(bool right) {
        const std::string want = std::to_string(Pictures().size());
        for (const auto& o : Game()->options)
            if ((o->GetCurrentAnswer() == want) == right) return o.Get();
        return nullptr;
    }
    // A hidden number reads as an empty string whatever its text holds, so "" means the picture
    // has not been counted.
    static std::string Badge(const Question* q) {
        return q->numberImage->gameObject()->activeSelf() ? q->text->text : std::string();
    }
};

TEST_F(Counting, OpeningHidesTheBannerAndTheNavigationAndShowsTheHandOnAPicture) {
    EXPECT_TRUE(log.Contains("screen_view<--->selected<--->math"));
    // Cleared so that the lines checked next can only come from opening the game, not from
    // entering the scene.
    log.Clear();
    Open();
    EXPECT_TRUE(log.Contains("math<--->selected<--->counting"));
    EXPECT_TRUE(log.Contains("NorvAdsHandler::HideBanner - Called"));
    EXPECT_FALSE(Changer().navButton->activeSelf());
    EXPECT_TRUE(Game()->selectionPanel->activeInHierarchy());
    EXPECT_TRUE(Game()->backButton->activeSelf());
    EXPECT_TRUE(Game()->IsGameActive());
    GameObject* hand = Game()->hand.Get();
    ASSERT_TRUE(hand->activeInHierarchy());
    ASSERT_NE(hand->transform()->parent()->GetComponent<Question>(), nullptr) << "on a picture of the round";
}

TEST_F(Counting, EachRoundShowsThreeDistinctNumbersAndAsManyPicturesAsOneOfThem) {
    Open();
    std::set<int> answers;
    for (int round = 0; round < 40; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        // Round 0 is the one dealt by Open; the other 39 come from RestartGame.
        if (round > 0) {
            Game()->RestartGame();
            StepSeconds(0.6);
        }
        const std::vector<std::string> labels = Labels();
        ASSERT_EQ(labels.size(), 3u);
        EXPECT_EQ(std::set<std::string>(labels.begin(), labels.end()).size(), 3u);
        for (const std::string& l : labels) {
            EXPECT_GE(std::stoi(l), 1);
            EXPECT_LE(std::stoi(l), 9);
        }
        const int shown = static_cast<int>(Pictures().size());
        EXPECT_EQ(shown, Game()->answer);
        // Exactly one label matches the pictures shown, so a round has one right button and two
        // wrong ones.
        EXPECT_EQ(std::count(labels.begin(), labels.end(), std::to_string(shown)), 1);
        for (Question* q : Pictures()) EXPECT_GT(q->transform()->localScale().x, 0.9f) << "grown in";
        // Counted with the inactive ones included, the number of picture objects stays at 45 after
        // every deal: a round shows and hides pictures and leaves none behind.
        EXPECT_EQ(Game()->itemManager->gameObject()->GetComponentsInChildren<Question>(true).size(), 45u);
        answers.insert(shown);
    }
    // At least five different group sizes must turn up over the 40 rounds.
    EXPECT_GT(answers.size(), 4u) << "the group size varies";
}

TEST_F(Counting, APictureCountsOnceAloudAndTheCountStartsAgainEachRound) {
    Open();
    // A round may show a single picture, and the test needs two to tell the order of taps from the
    // order in the container, so it deals again until there are two.
    while (Pictures().size() < 2) {
        Game()->RestartGame();
        StepSeconds(0.6);
    }
    const std::vector<Question*> pictures = Pictures();
    engine::Audio::ClearJournal();
    TapObject(pictures[1]->gameObject());
    // The repeated tap must neither speak nor advance the count. If it did, the next picture would
    // get 3 instead of 2.
    TapObject(pictures[1]->gameObject());
    TapObject(pictures[0]->gameObject());
    EXPECT_EQ(Badge(pictures[1]), "1");
    EXPECT_EQ(Badge(pictures[0]), "2");
    EXPECT_EQ(Played("NumberVoice"), (std::vector<std::string>{"1", "2"}));
    EXPECT_FALSE(Game()->hand->activeSelf()) << "the first tap sends the hand away";

    Game()->RestartGame();
    StepSeconds(0.6);
    // The new round may reuse the same picture objects, so their numbers have to be cleared and
    // the count has to restart at 1.
    for (Question* q : Pictures()) EXPECT_EQ(Badge(q), "");
    TapObject(Pictures()[0]->gameObject());
    EXPECT_EQ(Badge(Pictures()[0]), "1");
}

TEST_F(Counting, TheRightAnswerCompletesOnceASecondLaterWithoutCoinsAndANewRoundFollowsThreeSecondsOn) {
    const int coins = Coins();
    Open();
    auto* reward = engine::FindObjectOfType<CountingReward>();
    ASSERT_NE(reward, nullptr);
    engine::Transform* slot = Game()->answerObjectTransform.Get();
    EXPECT_TRUE(slot->GetComponent<ZoomAnimator>()->IsAnimating());

    engine::Audio::ClearJournal();
    // A wrong answer comes first. Waiting 1.1 s goes past the one-second delay of a completion, so
    // the silence shows that none was scheduled.
    TapObject(Showing(false)->gameObject());
    StepSeconds(1.1);
    EXPECT_FALSE(Game()->IsRoundAnswered());
    EXPECT_EQ(Played("KidsCheering").size(), 0u);

    Option* right = Showing(true);
    TapObject(right->gameObject());
    // The later waits are measured from this moment, not added up, so the time spent on taps in
    // between does not shift them.
    const float answeredAt = engine::Time::time();
    StepSeconds(0.3);
    EXPECT_TRUE(Game()->IsRoundAnswered());
    EXPECT_FALSE(slot->GetComponent<ZoomAnimator>()->IsAnimating());
    EXPECT_LT(engine::Vector3::Distance(right->transform()->position(), slot->position()), 1.0f);
    // The latch: the right button and the others tapped again before the completion change nothing.
    for (const auto& o : Game()->options) TapObject(o->gameObject());
    // Steps to 0.95 s after the answer, just short of the completion; the 0.1 s step that follows
    // crosses the one-second mark.
    StepSeconds(answeredAt + 0.95f - engine::Time::time());
    EXPECT_EQ(Played("KidsCheering").size(), 0u) << "not yet: the completion comes 1 s after the answer";
    StepSeconds(0.1);
    EXPECT_EQ(Played("KidsCheering").size(), 1u);

    // The completion at 1 s plus 3 s puts the new round at 4 s. The clock is stopped at 3.95 s and
    // then at 4.05 s to catch both sides.
    StepSeconds(answeredAt + 3.95f - engine::Time::time());
    EXPECT_TRUE(Game()->IsRoundAnswered()) << "still the answered round";
    StepSeconds(0.1);
    EXPECT_FALSE(Game()->IsRoundAnswered()) << "a new round 3 s after the completion";
    // Long enough for a second completion or a second deal to show, had the extra taps started one
    // of their own.
    StepSeconds(6.0);
    EXPECT_EQ(Played("KidsCheering").size(), 1u) << "one completion for the round";
    EXPECT_FALSE(Game()->IsRoundAnswered()) << "and one new round";
    // The right button had travelled to the answer slot, so a zero offset shows that the new round
    // brought it home.
    for (const auto& o : Game()->options) {
        EXPECT_EQ(dynamic_cast<engine::RectTransform*>(o->transform())->anchoredPosition(),
                  engine::Vector2(0, 0))
            << "every button back in its row";
    }
    EXPECT_EQ(Coins(), coins) << "counting earns nothing";
    EXPECT_EQ(reward->loads, 0);
    EXPECT_TRUE(log.Contains("NorvAdsHandler::ShowInterstitial-Called")) << "the popup's close asks for one";
}

TEST_F(Counting, TheBackKeyLeavesTheCountingPanelForTheCategories) {
    Open();
    Back();
    StepSeconds(1.5);
    ASSERT_NE(Game(), nullptr);
    // The back key closes the panel inside the math scene; the scene itself stays active.
    EXPECT_EQ(Active(), kScene);
    EXPECT_FALSE(Game()->IsGameActive());
    EXPECT_FALSE(GameObject::Find("SelectionPanel"));
    EXPECT_TRUE(GameObject::Find("CategoryPanel"));
}

}  // namespace

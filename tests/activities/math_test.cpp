// The sums of the math scene, on the real launch and math scenes run headless with the pointer driven in
// screen pixels: the rounds each category deals, counting by tapping the pictures, the right answer's
// completion (once a round) and the next round 4 s later, the reward cycle, the back key, missing content
// and the counting button.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "activities/math/item_manager.h"
#include "activities/math/manager.h"
#include "activities/math/math_assets.h"
#include "activities/math/math_hooks.h"
#include "activities/math/math_manager.h"
#include "activities/math/math_question.h"
#include "activities/math/option.h"
#include "activities/math/zoom_animator.h"
#include "content/content.h"
#include "engine/audio/audio.h"
#include "engine/scene/scene.h"
#include "engine/storage/storage.h"
#include "engine/time/random.h"
#include "engine/time/time.h"
#include "engine/ui/ui.h"
#include "framework/audio/user_settings.h"
#include "framework/singletons/instance.h"
#include "framework/startup/game_scene_changer.h"
#include "games/game_assets.h"
#include "progress/profile/binary_utils.h"
#include "progress/profile/profile_manager.h"
#include "progress/rewards/game_reward.h"
#include "progress/rewards/ireward.h"
#include "progress/rewards/reward_gift.h"
#include "progress/rewards/reward_sticker.h"
#include "tests/support/activity_fixture.h"
#include "tests/support/fakes.h"

using engine::GameObject;
using engine::Vector2;
using tessel::test::CountingReward;
using tessel::test::Played;
using tessel::test::TimesPlayed;

namespace {

// The tests look the scene up by this name both to register Adjust for its build and to visit it,
// and they compare it with Active() after a reload.
constexpr const char* kScene = "ActivityMath";

/// A second controller of the scene with no round open, as the counting game's will be.
class IdleManager : public Manager {};

/// What the next build of the math scene changes, as other scene data would.
struct Setup {
    // When true, Adjust swaps the scene's GameReward for a CountingReward, whose load and reward
    // counts a test can read.
    bool countingReward = false;
    // Unset keeps the scene's own pictures. A set but empty list is a different case: it leaves
    // the scene with no pictures at all.
    std::optional<std::vector<std::string>> pictures;
    // Unset keeps the scene's own asset folders; a set list replaces them all, so a list of just
    // "Math" drops every other folder.
    std::optional<std::vector<std::string>> folders;
};
// Adjust takes no arguments, so this is how a test reaches it. SetUp resets it for each test, and
// a test has to fill it before Visit, because the scene is adjusted while it is being built.
Setup g_setup;

// Runs on each build of the math scene, reloads included, and applies whatever g_setup holds at
// that moment. It returns void because the ASSERT macros leave a function with a plain return.
void Adjust() {
    auto* math = engine::FindObjectOfType<MathManager>(true);
    ASSERT_NE(math, nullptr);
    GameObject* go = math->gameObject();
    if (g_setup.countingReward) {
        // The old component goes at once rather than at the end of the frame, so the two rewards
        // never sit on the object together.
        engine::DestroyImmediate(go->GetComponent<NSReward::GameReward>());
        go->AddComponent<CountingReward>();
    }
    auto* assets = go->GetComponent<MathGame::MathAssets>();
    if (g_setup.folders) assets->assetBundleNames = *g_setup.folders;
    // The list is emptied first, so the names given replace the scene's pictures instead of
    // joining them. Each name fills all three fields of its entry.
    if (g_setup.pictures) {
        assets->allAssets->allDataProperties.clear();
        for (const std::string& p : *g_setup.pictures)
            assets->allAssets->allDataProperties.push_back({p, p, p});
    }
}

// Shared steps for the sums. A test visits the scene, opens a category, may deal known group
// sizes, then taps pictures or answers. The helpers read groups, labels and badges from the live
// scene at each call, so their results change as pictures vanish or a new round is dealt.
class MathScene : public tessel::test::ActivityTest {
  protected:
    // The order matters: g_setup is cleared before any scene of this test is built, and Adjust is
    // registered before Launch, so it is in place for the first visit.
    void SetUp() override {
        ActivityTest::SetUp();
        g_setup = {};
        AdjustScene(kScene, Adjust);
        Launch();
    }

    static MathManager* Math() { return engine::FindObjectOfType<MathManager>(); }
    // The coins of the live profile in memory. SavedCoins reads the file instead, so comparing
    // both with the same number shows that a completion was also written to disk.
    static int Coins() { return (*Norv::Tessel::Profile::ProfileManager::instance)->profile.coins; }
    // Gives -1 when the profile cannot be loaded, a value that no expected total here can equal,
    // so a missing file fails the check instead of passing as zero coins.
    int SavedCoins() {
        Norv::Tessel::Profile::ProfileClass p;
        return Norv::Tessel::Profile::BinaryUtils::Load(dataPath() + "/profile.dat", p) ? p.coins : -1;
    }
    static bool Shows(const char* name) { return GameObject::Find(name) != nullptr; }

    /// Opens the math scene through the scene changer, as its menu bubble does.
    void Visit() {
        ActivityTest::Visit(kScene);
        ASSERT_NE(Math(), nullptr);
    }
    /// Taps a category button and lets the round grow in.
    void Open(const char* button) {
        TapObject(button);
        StepSeconds(0.6);
    }
    /// Deals the next round with groups of `left` and `right` (before the swap that keeps the left group
    /// the larger when taking away).
    void Deal(int left, int right) {
        engine::Random::SetScript({(left - 0.5) / 9.0, (right - 0.5) / 9.0});
        Math()->Restart();
        // Both scripted values must be used up by the deal. A leftover would mean that the sizes
        // were drawn some other way, and it would leak into a later draw.
        ASSERT_EQ(engine::Random::ScriptRemaining(), 0u);
        StepSeconds(0.6);
    }

    bool Comparing() { return Math()->currentOperator == MathOperator::COM; }
    /// The pictures showing in the left or right group of the open panel, in container order.
    std::vector<MathQuestion*> Group(bool left) {
        const bool compare = Comparing();
        ItemManager* items = (left ? (compare ? Math()->lhsCompItemManager : Math()->lhsMathsItemManager)
                                   : (compare ? Math()->rhsCompItemManager : Math()->rhsMathsItemManager))
                                 .Get();
        return items->gameObject()->GetComponentsInChildren<MathQuestion>();
    }
    std::vector<MathQuestion*> Left() { return Group(true); }
    std::vector<MathQuestion*> Right() { return Group(false); }
    std::vector<Option*> Answers() {
        std::vector<Option*> out;
        for (const auto& o : Math()->options) out.push_back(o.Get());
        return out;
    }
    std::vector<std::string> Labels() {
        std::vector<std::string> out;
        for (Option* o : Answers()) out.push_back(o->GetCurrentAnswer());
        return out;
    }
    /// The answer that fits the pictures on screen.
    std::string RightAnswer() {
        const int l = static_cast<int>(Left().size()), r = static_cast<int>(Right().size());
        if (Comparing()) return l > r ? ">" : l < r ? "<" : "=";
        return std::to_string(Math()->currentOperator == MathOperator::ADD ? l + r : l - r);
    }
    // With true, returns the option whose label fits the pictures; with false, the first one whose
    // label does not. Returns null when there is none, so callers that go on to use the option
    // check it first.
    Option* AnswerShowing(bool right) {
        const std::string want = RightAnswer();
        for (Option* o : Answers())
            if ((o->GetCurrentAnswer() == want) == right) return o;
        return nullptr;
    }
    // Empty for a picture not yet counted, whatever its text object holds, so an old number cannot
    // pass for a count.
    static std::string Badge(const MathQuestion* q) { return q->IsCounted() ? q->text->text : std::string(); }
    static std::vector<std::string> Spoken() { return Played("NumberVoice"); }
    // Offset from the option's place in its row: (0, 0) means it is at home, anything else that it
    // is shaking or has moved to the answer slot.
    static engine::Vector2 HomeOffset(const Option* o) {
        return dynamic_cast<engine::RectTransform*>(o->transform())->anchoredPosition();
    }
};

// [SECTION] Rounds ------------------------------------------------------------------------------------------

TEST_F(MathScene, EachCategoryDealsTwoGroupsAndThreeAnswersWithExactlyOneRight) {
    struct Case {
        const char* button;
        MathOperator mode;
        const char* label;  ///< of the analytics event
    };
    const Case cases[] = {{"Add", MathOperator::ADD, "add"},
                          {"TakeAway", MathOperator::SUB, "sub"},
                          {"Compare", MathOperator::COM, "compare"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        Visit();
        EXPECT_TRUE(Shows("CategoryPanel"));
        EXPECT_TRUE(Changer().navButton->activeSelf()) << "home from the category panel";
        // Cleared after the visit, so the analytics line found below can come only from this tap
        // on the button.
        log.Clear();
        Open(c.button);
        EXPECT_TRUE(log.Contains(std::string("math<--->Selected<--->") + c.label));
        EXPECT_FALSE(Shows("CategoryPanel"));
        EXPECT_FALSE(Changer().navButton->activeSelf());
        EXPECT_TRUE(Shows("BackButton"));
        EXPECT_TRUE(Math()->IsGameActive());
        EXPECT_EQ(Math()->currentOperator, c.mode);
        EXPECT_EQ(Shows("ComparePanel"), c.mode == MathOperator::COM);
        EXPECT_EQ(Shows("PlusSign"), c.mode == MathOperator::ADD);
        EXPECT_EQ(Shows("MinusSign"), c.mode == MathOperator::SUB);

        // Deals here are unscripted, so 25 rounds sample the random sizes. Round 0 is the one the
        // button opened, which is why only later rounds call Restart.
        for (int round = 0; round < 25; ++round) {
            SCOPED_TRACE("round " + std::to_string(round));
            if (round > 0) {
                Math()->Restart();
                StepFrames(1);
            }
            const int l = static_cast<int>(Left().size()), r = static_cast<int>(Right().size());
            EXPECT_GE(l, 1);
            EXPECT_LE(l, 9);
            EXPECT_GE(r, 1);
            EXPECT_LE(r, 9);
            if (c.mode == MathOperator::ADD) {
                EXPECT_LE(l + r, 10);
            }
            if (c.mode == MathOperator::SUB) {
                EXPECT_GE(l, r) << "the left group is never the smaller";
            }

            const std::vector<std::string> labels = Labels();
            ASSERT_EQ(labels.size(), 3u);
            const std::string right = RightAnswer();
            EXPECT_EQ(std::count(labels.begin(), labels.end(), right), 1) << "exactly one right answer";
            // Three different labels: two equal wrong answers would pass the count of right ones
            // but fail here.
            EXPECT_EQ(std::set<std::string>(labels.begin(), labels.end()).size(), 3u);
            if (c.mode == MathOperator::COM) {
                EXPECT_EQ(std::set<std::string>(labels.begin(), labels.end()),
                          (std::set<std::string>{"<", "=", ">"}));
                // The labels of a comparison are signs, and std::stoi below throws on text that is
                // not a number.
                continue;
            }
            // Only wrong answers are held to 1 to 9. The right one can lie outside that range: 4 +
            // 6 gives 10, and 3 - 3 gives 0.
            for (const std::string& wrong : labels) {
                if (wrong == right) continue;
                EXPECT_GE(std::stoi(wrong), 1);
                EXPECT_LE(std::stoi(wrong), 9);
            }
        }
    }
}

TEST_F(MathScene, TheRightAnswerCompletesOnceAndTheSameCategoryFollowsFourSecondsLater) {
    Visit();
    // Later checks add to this starting value, so they do not depend on how many coins the profile
    // holds at launch.
    const int coins = Coins();
    Open("Add");
    engine::Transform* slot = Math()->answerTransform.Get();
    ZoomAnimator* zoom = slot->GetComponent<ZoomAnimator>();
    // The empty slot pulses to draw the eye until the first right answer; the checks further down
    // expect it to stay still from then on, in later rounds too.
    EXPECT_TRUE(zoom->IsAnimating());
    Option* right = AnswerShowing(true);
    Option* wrong = AnswerShowing(false);
    ASSERT_TRUE(right && wrong);

    engine::Audio::ClearJournal();
    TapObject(wrong->gameObject());
    // Long enough for the shake to end. Measured earlier, the option could still be off its place.
    StepSeconds(1.2);
    EXPECT_FALSE(Math()->IsRoundAnswered());
    EXPECT_EQ(Coins(), coins);
    EXPECT_EQ(Played("OtherAudioSources").size(), 1u) << "the wrong-answer sound";
    EXPECT_LT(engine::Vector2::Distance(HomeOffset(wrong), {0, 0}), 0.01f) << "the shake ends where it began";

    TapObject(right->gameObject());
    // Later waits are counted from this moment, so the time that taps and checks take does not
    // shift the 4 s being measured.
    const float answeredAt = engine::Time::time();
    StepFrames(2);
    EXPECT_TRUE(Math()->IsRoundAnswered());
    EXPECT_EQ(Coins(), coins + 5);
    EXPECT_EQ(SavedCoins(), coins + 5);
    EXPECT_FALSE(zoom->IsAnimating());
    EXPECT_FLOAT_EQ(slot->localScale().x, 1.0f);

    // The answer waits in its slot; taps on it or on the others do nothing until the next round.
    StepSeconds(0.3);
    EXPECT_LT(engine::Vector3::Distance(right->transform()->position(), slot->position()), 1.0f);
    // Taps all three, the right one included. A second completion would show as 10 coins, a
    // counter of 2 or a second cheer.
    for (Option* o : Answers()) TapObject(o->gameObject());
    StepSeconds(0.5);
    EXPECT_EQ(Coins(), coins + 5);
    EXPECT_EQ(Math()->RewardCounter(), 1);
    EXPECT_EQ(Played("KidsCheering").size(), 1u);

    // Steps only what is left until 3.9 s after the answer. The next 0.2 s reaches 4.1 s, so the
    // new round is pinned to that narrow window.
    StepSeconds(answeredAt + 3.9f - engine::Time::time());
    EXPECT_TRUE(Math()->IsRoundAnswered()) << "still the answered round";
    EXPECT_LT(engine::Vector3::Distance(right->transform()->position(), slot->position()), 1.0f);
    StepSeconds(0.2);
    EXPECT_FALSE(Math()->IsRoundAnswered()) << "a new round 4 s after the answer";
    EXPECT_EQ(Math()->currentOperator, MathOperator::ADD);
    EXPECT_TRUE(Shows("PlusSign"));
    for (Option* o : Answers()) EXPECT_EQ(HomeOffset(o), Vector2(0, 0)) << "every answer back in its row";
    StepSeconds(1.0);
    EXPECT_FLOAT_EQ(slot->localScale().x, 1.0f) << "the slot stays still for the rest of the visit";
    EXPECT_EQ(Coins(), coins + 5);

    TapObject(AnswerShowing(true)->gameObject());
    StepFrames(2);
    EXPECT_EQ(Coins(), coins + 10) << "the new round takes its own right answer";
}

// Nine completions cover one full cycle of five and four steps of the next, enough to show that
// the count wraps instead of loading on every later completion.
TEST_F(MathScene, TheFourthCompletionOfACyclePreparesARewardAndTheFifthStartsAnew) {
    g_setup.countingReward = true;
    Visit();
    const int coins = Coins();
    Open("Compare");
    auto* reward = engine::FindObjectOfType<CountingReward>();
    ASSERT_NE(reward, nullptr);
    std::vector<int> loads;
    for (int i = 1; i <= 9; ++i) {
        Option* right = AnswerShowing(true);
        ASSERT_NE(right, nullptr);
        TapObject(right->gameObject());
        // The next round comes 4 s after the answer; the extra 0.3 s puts the loop in the new
        // round, where AnswerShowing must find a fresh right answer.
        StepSeconds(4.3);
        loads.push_back(reward->loads);
    }
    // One entry per completion, so the loads fall on the 4th and the 9th, five apart. The counter
    // starts over at the fifth, which is why nine completions leave it at 4.
    EXPECT_EQ(loads, (std::vector<int>{0, 0, 0, 1, 1, 1, 1, 1, 2}));
    EXPECT_EQ(Math()->RewardCounter(), 4);
    EXPECT_EQ(reward->rewards, 0) << "the sums only prepare rewards";
    // Each completion pays 5 coins whether or not it prepares a reward: 9 x 5 = 45.
    EXPECT_EQ(SavedCoins(), coins + 45);
}

TEST_F(MathScene, TheScenesOwnRewardDrawsItsTurnOnOpeningAndPreparesAChildOnTheFourthCompletion) {
    Visit();
    auto* reward = engine::FindObjectOfType<NSReward::GameReward>();
    ASSERT_NE(reward, nullptr);
    const int drawn = reward->_activeRewardIndex;
    EXPECT_GE(drawn, 0) << "the first Load comes when the scene's assets are ready";
    // Counts the gifts and sticker sets that are ready, each true flag adding 1, so the test need
    // not know which kind of reward has its turn.
    const auto prepared = [] {
        int n = 0;
        for (auto* gift : engine::FindObjectsOfType<NSReward::RewardGift>(true)) n += gift->_ready;
        for (auto* stickers : engine::FindObjectsOfType<NSReward::RewardSticker>(true)) n += stickers->_ready;
        return n;
    };
    Open("Compare");
    for (int i = 1; i <= 4; ++i) {
        SCOPED_TRACE("completion " + std::to_string(i));
        // Checked before each tap, so it covers the state after 0, 1, 2 and 3 completions; the
        // check after the loop covers the fourth.
        EXPECT_EQ(prepared(), 0);
        Option* right = AnswerShowing(true);
        ASSERT_NE(right, nullptr);
        TapObject(right->gameObject());
        StepSeconds(4.3);
    }
    EXPECT_EQ(prepared(), 1) << "a gift or stickers ready to show";
    // Stops the test if no turn was drawn. With -1 the sum below would give (-1 + 1) % size = 0,
    // which looks like a valid index.
    ASSERT_GE(drawn, 0);
    EXPECT_EQ(reward->_activeRewardIndex, (drawn + 1) % static_cast<int>(reward->_rewards.size()))
        << "the child after the drawn one";
}

// [SECTION] Counting ----------------------------------------------------------------------------------------

TEST_F(MathScene, AddingCountsEveryPictureOnceAloud) {
    Visit();
    Open("Add");
    // The hint hand points at a picture of the first round and goes at the first tap.
    GameObject* hand = Math()->hand.Get();
    ASSERT_TRUE(hand->activeInHierarchy());
    // The hand is a child of the picture it points at, so its parent leads to that picture.
    auto* pointed = hand->transform()->parent()->GetComponent<MathQuestion>();
    ASSERT_NE(pointed, nullptr);
    TapObject(pointed->gameObject());
    EXPECT_FALSE(hand->activeSelf());

    Deal(3, 2);
    EXPECT_FALSE(hand->activeSelf()) << "the hand shows in the first round only";
    const std::vector<MathQuestion*> left = Left(), right = Right();
    ASSERT_EQ(left.size(), 3u);
    ASSERT_EQ(right.size(), 2u);
    engine::Audio::ClearJournal();
    // Jumps between the groups on purpose: adding keeps one count over both, so left[0], tapped
    // second, shows 2. A count kept per group would give it 1.
    const std::vector<MathQuestion*> order{right[0], left[0], left[1], right[1], left[2]};
    for (size_t i = 0; i < order.size(); ++i) {
        TapObject(order[i]->gameObject());
        EXPECT_EQ(Badge(order[i]), std::to_string(i + 1));
    }
    TapObject(left[0]->gameObject());
    EXPECT_EQ(Badge(left[0]), "2") << "a counted picture counts once";
    EXPECT_EQ(Spoken(), (std::vector<std::string>{"1", "2", "3", "4", "5"}));

    // With the sound switched off the numbers still show, unspoken.
    (*UserSettings::Instance)->SetSoundsVal(false);
    // A fresh deal starts the count again at 1, so the muted tap has a known number to show.
    Deal(1, 1);
    engine::Audio::ClearJournal();
    TapObject(Left()[0]->gameObject());
    EXPECT_EQ(Badge(Left()[0]), "1");
    EXPECT_TRUE(Spoken().empty());
}

// Uses the lists taken right after each deal, since Left() and Right() leave out pictures once
// they vanish and their positions would shift.
TEST_F(MathScene, TakingAwayVanishesPairsAcrossTheGroupsThenCountsWhatIsLeft) {
    Visit();
    Open("TakeAway");
    Deal(4, 2);
    std::vector<MathQuestion*> left = Left(), right = Right();
    ASSERT_EQ(left.size(), 4u);
    ASSERT_EQ(right.size(), 2u);
    engine::Audio::ClearJournal();

    // The first left picture takes the first right one with it. Had the tap straight after it
    // counted, left[1] and right[1] would be gone as well after the wait.
    TapObject(left[0]->gameObject());
    TapObject(left[1]->gameObject());  // while the pair vanishes: ignored
    StepSeconds(0.3);
    EXPECT_FALSE(left[0]->gameObject()->activeSelf());
    EXPECT_FALSE(right[0]->gameObject()->activeSelf());
    EXPECT_TRUE(left[1]->gameObject()->activeSelf());
    EXPECT_TRUE(right[1]->gameObject()->activeSelf());

    TapObject(right[1]->gameObject());  // takes the first left picture still there with it
    StepSeconds(0.3);
    EXPECT_FALSE(right[1]->gameObject()->activeSelf());
    EXPECT_FALSE(left[1]->gameObject()->activeSelf());
    EXPECT_TRUE(Spoken().empty());

    // With the right group gone, a tap counts instead of removing: of 4 - 2, the two pictures left
    // get 1 and 2.
    TapObject(left[2]->gameObject());
    TapObject(left[3]->gameObject());
    EXPECT_EQ(Badge(left[2]), "1");
    EXPECT_EQ(Badge(left[3]), "2");
    EXPECT_EQ(Spoken(), (std::vector<std::string>{"1", "2"}));
    EXPECT_EQ(RightAnswer(), "2");

    // Equal groups vanish in pairs and leave nothing to count: the answer is 0.
    Deal(3, 3);
    const std::vector<std::string> labels = Labels();
    EXPECT_EQ(std::count(labels.begin(), labels.end(), "0"), 1);
    engine::Audio::ClearJournal();
    left = Left();
    for (MathQuestion* q : left) {
        // Each tap needs the wait after it, because a tap made while a pair vanishes is ignored
        // and its pair would stay.
        TapObject(q->gameObject());
        StepSeconds(0.3);
    }
    EXPECT_TRUE(Left().empty());
    EXPECT_TRUE(Right().empty());
    EXPECT_TRUE(Spoken().empty());

    // A pair still vanishing when the next round is dealt leaves that round's pictures alone, even
    // where the round shows the same pictures again.
    Deal(2, 1);
    TapObject(AnswerShowing(true)->gameObject());
    const float answeredAt = engine::Time::time();
    // Places the next tap 0.15 s before the new deal at 4 s, too late for the pair to finish
    // vanishing, so the deal cuts into it.
    StepSeconds(answeredAt + 3.85f - engine::Time::time());
    TapObject(Left()[0]->gameObject());
    // The values Deal(2, 1) uses, set by hand because this round is dealt by the game's own timer
    // and not by Restart. They must be in place before the wait that crosses the 4 s mark.
    engine::Random::SetScript({1.5 / 9.0, 0.5 / 9.0});
    StepSeconds(0.6);
    ASSERT_FALSE(Math()->IsRoundAnswered());
    EXPECT_EQ(Left().size(), 2u);
    EXPECT_EQ(Right().size(), 1u);
    // A leftover vanish would go on shrinking or hiding the new pictures; near full size means it
    // was dropped.
    for (MathQuestion* q : Left()) EXPECT_GT(q->transform()->localScale().x, 0.9f);
}

TEST_F(MathScene, ComparingCountsEachGroupOnItsOwn) {
    Visit();
    Open("Compare");
    Deal(2, 3);
    const std::vector<MathQuestion*> left = Left(), right = Right();
    ASSERT_EQ(left.size(), 2u);
    ASSERT_EQ(right.size(), 3u);
    engine::Audio::ClearJournal();
    // Alternates between the sides to show two separate counts. The repeated tap on left[0]
    // afterwards adds neither a number nor a voice.
    const std::vector<MathQuestion*> order{left[0], right[0], left[1], right[1], right[2]};
    for (MathQuestion* q : order) TapObject(q->gameObject());
    TapObject(left[0]->gameObject());
    std::vector<std::string> badges;
    for (MathQuestion* q : order) badges.push_back(Badge(q));
    EXPECT_EQ(badges, (std::vector<std::string>{"1", "1", "2", "2", "3"}));
    EXPECT_EQ(Spoken(), (std::vector<std::string>{"1", "1", "2", "2", "3"}));
    EXPECT_EQ(RightAnswer(), "<");
    Deal(4, 4);
    EXPECT_EQ(RightAnswer(), "=");
    const std::vector<std::string> labels = Labels();
    EXPECT_EQ(std::count(labels.begin(), labels.end(), "="), 1);
}

// [SECTION] Leaving
// ------------------------------------------------------------------------------------------

TEST_F(MathScene, OneBackPressReloadsWhenARoundIsOpenAndOtherwiseGoesHome) {
    // Every controller of the scene sees the press; a second one must not add its own answer.
    const auto addIdleController = [this] {
        // Has no round open, so on its own it would answer the back key by going home. The one
        // frame lets it start before the key is pressed.
        GameObject::Create("CountingStandIn")->AddComponent<IdleManager>();
        StepFrames(1);
    };
    Visit();
    addIdleController();
    Open("Add");
    engine::Audio::ClearJournal();
    Back();
    // The sounds tell the two answers apart at once, before any scene changes: "close" goes with
    // the reload, "button_click" with going home. Both together would mean that each controller
    // acted on the same press.
    EXPECT_EQ(TimesPlayed("close", "OtherAudioSources"), 1);
    EXPECT_EQ(TimesPlayed("button_click", "OtherAudioSources"), 0) << "no home as well";
    StepSeconds(1.5);
    ASSERT_EQ(Active(), kScene);
    EXPECT_TRUE(Shows("CategoryPanel"));
    EXPECT_FALSE(Shows("MathPanel"));
    EXPECT_FALSE(Math()->IsGameActive());

    // The scene's back button reloads too.
    Open("Compare");
    TapObject("BackButton");
    StepSeconds(1.5);
    ASSERT_EQ(Active(), kScene);
    EXPECT_TRUE(Shows("CategoryPanel"));

    // Put in again for the scene that the reloads built, so that two controllers with no round
    // open see the press and still go home just once.
    addIdleController();
    engine::Audio::ClearJournal();
    Back();
    EXPECT_EQ(TimesPlayed("button_click", "OtherAudioSources"), 1) << "home once";
    EXPECT_EQ(TimesPlayed("close", "OtherAudioSources"), 0);
    StepSeconds(1.5);
    EXPECT_EQ(Active(), "MainScene");
}

// [SECTION] Missing content and the counting button --------------------------------------------------------

TEST_F(MathScene, MissingPicturesOrNumbersAreLoggedAndTheRoundGoesOn) {
    // Each case spoils one part of the content and names what must still work: without pictures
    // the numbers are still spoken, and without number clips the pictures still show.
    struct Case {
        const char* what;
        std::optional<std::vector<std::string>> pictures;
        std::optional<std::vector<std::string>> folders;
        const char* logged;
        bool picturesShow;
        bool numbersSpoken;
    };
    const Case cases[] = {
        {"pictures that are not there",
         std::vector<std::string>{"nothing1", "nothing2", "nothing3", "nothing4", "nothing5"},
         {},
         "Error::GameAssets::GetAsset::Asset not found::nothing",
         false,
         true},
        {"no pictures listed",
         std::vector<std::string>{},
         {},
         "Error::MathAssets::GetRandomAsset::",
         false,
         true},
        {"no number clips",
         {},
         std::vector<std::string>{"Math"},
         "Error::GameAssets::GetAsset::Asset not found::1",
         true,
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        g_setup.pictures = c.pictures;
        g_setup.folders = c.folders;
        Visit();
        // Drops the lines of the visit, so the logged error has to come from the round or from the
        // taps in it.
        log.Clear();
        Open("Add");
        ASSERT_FALSE(Left().empty());
        ASSERT_EQ(Labels().size(), 3u);
        EXPECT_EQ(Left()[0]->image->overrideSprite != nullptr, c.picturesShow);
        engine::Audio::ClearJournal();
        TapObject(Left()[0]->gameObject());
        EXPECT_EQ(Badge(Left()[0]), "1");
        EXPECT_EQ(Spoken().empty(), !c.numbersSpoken);
        // Checked after the picture was tapped, so an error logged while dealing and one logged
        // while counting are both found. The text ends before the picture's number because the
        // pick among the five names is random.
        EXPECT_TRUE(log.Contains(c.logged));
        TapObject(AnswerShowing(true)->gameObject());
        StepFrames(2);
        EXPECT_TRUE(Math()->IsRoundAnswered()) << "the round still completes";
    }
}

TEST_F(MathScene, TheCountingButtonWaitsForTheCountingGame) {
    Visit();
    // Set after the visit, so nothing that runs while the scene is built can put a handler back.
    MathHooks::EnableSelectionPanel = nullptr;  // as in a scene without the counting game
    Open("Count");
    EXPECT_TRUE(Shows("CategoryPanel")) << "nothing opens yet";
    EXPECT_FALSE(Math()->IsGameActive());
    EXPECT_TRUE(log.Contains("the counting game is not here yet"));

    int opened = 0;
    // The category panel is still open from the first tap, so the same button can be tapped again;
    // this time the handler runs, once per tap.
    MathHooks::EnableSelectionPanel = [&opened] { ++opened; };
    Open("Count");
    EXPECT_EQ(opened, 1);
}

}  // namespace

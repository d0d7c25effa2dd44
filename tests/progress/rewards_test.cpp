// Gifts and stickers: the game reward's hand-out order, the gift box tapped open and collected, a
// sticker dragged into the book, the lists in their files across runs, and the reward book.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "content/content.h"
#include "content/kit/kit.h"
#include "content/templates/reward_templates.h"
#include "engine/anim/anim.h"
#include "engine/core/core.h"
#include "engine/render/render.h"
#include "engine/scene/scene.h"
#include "engine/storage/storage.h"
#include "engine/time/random.h"
#include "engine/ui/ui.h"
#include "framework/effects/confetti.h"
#include "framework/singletons/do_not_destroy_util.h"
#include "framework/singletons/instance.h"
#include "framework/startup/game_scene_changer.h"
#include "framework/startup/scene_delegates.h"
#include "games/game_assets.h"
#include "progress/profile/binary_utils.h"
#include "progress/profile/json_utils.h"
#include "progress/profile/reward_records.h"
#include "progress/rewards/game_manager.h"
#include "progress/rewards/game_reward.h"
#include "progress/rewards/gift_object.h"
#include "progress/rewards/reward_gift.h"
#include "progress/rewards/reward_sticker.h"
#include "progress/rewards/sticker_object.h"
#include "tests/support/engine_fixture.h"
#include "tests/support/fakes.h"
#include "tests/support/files.h"
#include "tests/support/scene_changer.h"
#include "tests/support/scoped_scene.h"

using engine::GameObject;
using engine::Vector2;
using Norv::Tessel::Profile::BinaryUtils;
using Norv::Tessel::Profile::IReward;
using Norv::Tessel::Profile::SGift;
using Norv::Tessel::Profile::SSticker;
using tessel::test::CountingReward;

namespace {

namespace fs = std::filesystem;

// A celebration that counts its starts and ends.
class CountingCelebration : public engine::Component, public ICelebrate {
  public:
    int starts = 0;
    int ends = 0;
    void StartCelebration() override { ++starts; }
    void EndCelebration() override { ++ends; }
};

// One list entry per name; the names in `unlocked` start unlocked.
std::string ListJson(const std::string& prefix, const std::vector<std::string>& names,
                     const std::set<std::string>& unlocked = {}) {
    std::string out = R"({"data":[)";
    for (size_t i = 0; i < names.size(); ++i) {
        if (i) out += ",";
        // Ids count from 1 and the file name is prefix plus name: "gift_" with "ball" as first
        // name gives id 1 and fileName "gift_ball". Names go in unescaped, so they must not
        // contain quotes or backslashes.
        out += R"({"id":)" + std::to_string(i + 1) + R"(,"name":")" + names[i] + R"(","fileName":")" +
               prefix + names[i] + R"(","isUnlocked":)" + (unlocked.count(names[i]) ? "true" : "false") + "}";
    }
    return out + "]}";
}

// Gives each test its own folder for first-run lists, while the pictures come from the real
// content. Saved lists go under the fixture's data path, so a test can prepare either source on
// its own.
class Rewards : public tessel::test::EngineTest {
  protected:
    // The base fixture comes first, since it brings up the engine. Paths and templates must be in
    // place before MakeGame builds anything from them.
    void SetUp() override {
        EngineTest::SetUp();
        UsePaths();
        content::RegisterRewardTemplates();
    }

    // The folders go back to their defaults with every run.
    void UsePaths() {
        engine::Paths::SetStreamingAssetsPath(streaming.path());
        engine::Paths::SetResourcesPath(std::string(TESSEL_CONTENT_DIR) + "/resources");
    }

    // The written file is the first-run list, which is used when no readable gift.dat exists.
    // Tests that look at sprites need names whose "gift_" picture is among the resources.
    void WriteGifts(const std::vector<std::string>& names, const std::set<std::string>& unlocked = {}) {
        tessel::test::WriteFileText(streaming.path() + "/gift.json", ListJson("gift_", names, unlocked));
    }
    void WriteStickers(const std::vector<std::string>& names, const std::set<std::string>& unlocked = {}) {
        tessel::test::WriteFileText(streaming.path() + "/sticker.json",
                                    ListJson("sticker_", names, unlocked));
    }
    // The name must bring its own leading slash, as in "/gift.dat", because it is appended
    // directly to the data path.
    std::string Data(const std::string& name) const { return dataPath() + name; }

    template <class T>
    std::vector<T> Saved(const std::string& name) {
        // A failed read marks the test as failed but still returns, possibly with an empty list.
        // Callers that loop over the result should check its size first, or the loop proves
        // nothing.
        std::vector<T> list;
        EXPECT_TRUE(BinaryUtils::LoadList(Data(name), list)) << name;
        return list;
    }

    // A game object with its asset holder (of the game's own folder) and the reward of the template,
    // started.
    NSReward::GameReward* MakeGame() {
        content::kit::MakeMainCamera(engine::Color::black());
        GameObject* game = GameObject::Create("Game");
        // The holder's own folder is set before the reward is added, because the reward appends
        // its folder to this list. The outcome is {"Puzzle", kRewardAssetFolder}.
        game->AddComponent<GameAssets>()->assetBundleNames = {"Puzzle"};
        NSReward::GameReward* reward = content::AddGameReward(game);
        // The components start and the holder reports ready within these frames, which also
        // triggers the reward's first Load. On return the first draw has been made, but no child
        // is prepared yet.
        StepFrames(2);
        return reward;
    }
    // The template puts the gift at index 0 and the sticker at index 1. A missing child makes at()
    // throw instead of reading past the end.
    NSReward::RewardGift* Gift(NSReward::GameReward* r) {
        return r->rewardGO.at(0)->GetComponent<NSReward::RewardGift>();
    }
    NSReward::RewardSticker* Sticker(NSReward::GameReward* r) {
        return r->rewardGO.at(1)->GetComponent<NSReward::RewardSticker>();
    }
    // Makes `child` the one the next Load prepares.
    static void TurnOf(NSReward::GameReward* r, int child) {
        // Load moves on one child before it asks, so the index is set to the one before. With two
        // children, child 0 gives (0 + 2 - 1) % 2 = 1, and the next Load wraps to 0. Adding the
        // size keeps the result from going negative. The list of children must not be empty, so
        // this is for use after MakeGame.
        r->_activeRewardIndex =
            (child + static_cast<int>(r->_rewards.size()) - 1) % static_cast<int>(r->_rewards.size());
    }
    // Drops z and uses the position as a screen point, which is what Tap and Drag take.
    static Vector2 ScreenOf(engine::Transform* t) { return {t->position().x, t->position().y}; }

    tessel::test::TempDir streaming;
};

// [SECTION] Hand-out order -------------------------------------------------------------------------------

class RewardsOrder : public Rewards {
  protected:
    // A game reward over `n` fake children, without an asset holder.
    NSReward::GameReward* MakeFakes(int n) {
        GameObject* game = GameObject::Create("Game");
        // The celebration and the children are attached before the first frame is stepped, so the
        // reward finds them when it starts.
        auto* reward = game->AddComponent<NSReward::GameReward>();
        auto* celebration = GameObject::Create("Confetti")->AddComponent<CountingCelebration>();
        reward->celebrateGO = celebration->gameObject();
        for (int i = 0; i < n; ++i) {
            GameObject* child = GameObject::Create("Child" + std::to_string(i));
            fakes.push_back(child->AddComponent<CountingReward>());
            reward->rewardGO.emplace_back(child);
        }
        celebrations = celebration;
        StepFrames(1);
        return reward;
    }
    // Entry i is child i of the latest reward, as long as the vector was empty before MakeFakes.
    // The pointers do not own anything; the game objects hold the components.
    std::vector<CountingReward*> fakes;
    CountingCelebration* celebrations = nullptr;
};

// The draw picks the child by scaling with the count: 0.4 * 3 = 1.2 gives child 1, and 0.999 * 3 =
// 2.997 gives child 2, the last one. That first Load reports success although it prepares nothing;
// the second moves one child on.
TEST_F(RewardsOrder, FirstDrawReachesEveryChildAndPreparesNoneThenTheNextChildIsAsked) {
    // Unit values of the run's random source and the child they must give among three.
    const struct {
        double draw;
        int first;
    } cases[] = {{0.0, 0}, {0.4, 1}, {0.999, 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.draw);
        // MakeFakes appends, so without this fakes[0] to fakes[2] would still be the children of
        // the first case.
        fakes.clear();
        NSReward::GameReward* reward = MakeFakes(3);
        // Set right before Load, so that the scripted value is the one its draw consumes.
        engine::Random::SetScript({c.draw});
        EXPECT_TRUE(reward->Load());
        EXPECT_EQ(reward->_activeRewardIndex, c.first);
        for (CountingReward* f : fakes) EXPECT_EQ(f->loads, 0) << "the first Load prepares no child";

        EXPECT_TRUE(reward->Load());
        // After child 2 the order wraps: (2 + 1) % 3 = 0.
        const int next = (c.first + 1) % 3;
        EXPECT_EQ(reward->_activeRewardIndex, next);
        for (int i = 0; i < 3; ++i) EXPECT_EQ(fakes[static_cast<size_t>(i)]->loads, i == next ? 1 : 0);
    }
}

TEST_F(RewardsOrder, RefusingChildrenAreSkippedAndAllRefusingFails) {
    NSReward::GameReward* reward = MakeFakes(3);
    // Setting the index by hand stands in for the random first draw, so the next Load asks child
    // 1.
    reward->_activeRewardIndex = 0;
    fakes[1]->canLoad = false;
    EXPECT_TRUE(reward->Load());
    EXPECT_EQ(reward->_activeRewardIndex, 2) << "child 1 refused, child 2 prepared";
    EXPECT_TRUE(reward->Load());
    EXPECT_EQ(reward->_activeRewardIndex, 0) << "wraps to child 0";

    for (CountingReward* f : fakes) f->canLoad = false;
    // Cleared by hand because the Loads before have set it; otherwise a failing Load that wrongly
    // set it would go unnoticed.
    reward->_ready = false;
    // The fakes count a refused Load as well, so the sum shows how many children were asked. Three
    // more means one full round without an endless search.
    const int before = fakes[0]->loads + fakes[1]->loads + fakes[2]->loads;
    EXPECT_FALSE(reward->Load());
    EXPECT_EQ(fakes[0]->loads + fakes[1]->loads + fakes[2]->loads, before + 3) << "each asked once";
    EXPECT_FALSE(reward->_ready) << "a failed Load leaves ready as it was";
    EXPECT_FALSE(log.Contains("No more rewards")) << "the game reward logs nothing";
}

TEST_F(RewardsOrder, RewardNeedsAPreparedChildThatShows) {
    NSReward::GameReward* reward = MakeFakes(2);
    int calls = 0;
    EXPECT_FALSE(reward->Reward([&] { ++calls; })) << "nothing prepared";
    EXPECT_EQ(fakes[0]->rewards + fakes[1]->rewards, 0);

    // With two children, Load goes from 0 to child 1, so fakes[1] is the one whose canShow matters
    // below.
    reward->_activeRewardIndex = 0;
    ASSERT_TRUE(reward->Load());
    fakes[1]->canShow = false;
    EXPECT_FALSE(reward->Reward([&] { ++calls; }));
    EXPECT_FALSE(reward->isShowing);
    // If the refused show had stored its callback, this call would run it and calls would become
    // 1.
    reward->HideReward();
    EXPECT_EQ(calls, 0) << "a refused show keeps no callback";

    fakes[1]->canShow = true;
    // No new Load is needed: neither the refused show nor the HideReward after it used up the
    // prepared child.
    ASSERT_TRUE(reward->Reward([&] { ++calls; }));
    EXPECT_TRUE(reward->isShowing);
    EXPECT_TRUE(log.Contains("calling SetBannerActive(false) --- GameReward-96"));
    // Adds 10 rather than 1, so a wrongly stored second callback would show in the final count:
    // calls must end at 1.
    EXPECT_FALSE(reward->Reward([&] { calls += 10; })) << "one reward on screen at a time";
    EXPECT_FALSE(reward->Load()) << "no preparing while one shows";

    // Accepting starts the celebration, and hiding ends it, runs the callback and clears ready.
    // Another reward then needs a fresh Load.
    reward->AcceptReward();
    EXPECT_EQ(celebrations->starts, 1);
    reward->HideReward();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(celebrations->ends, 1);
    EXPECT_FALSE(reward->isShowing);
    EXPECT_FALSE(reward->_ready);
    reward->HideReward();
    EXPECT_EQ(calls, 1) << "the callback runs once";
}

// The callback is optional, but the clean-up in HideReward must not depend on it: the celebration
// still ends and ready is cleared.
TEST_F(RewardsOrder, ShownWithoutCallbackStillEndsTheCelebration) {
    NSReward::GameReward* reward = MakeFakes(1);
    reward->_activeRewardIndex = 0;
    ASSERT_TRUE(reward->Load());
    ASSERT_TRUE(reward->Reward(nullptr));
    reward->AcceptReward();
    reward->HideReward();
    EXPECT_EQ(celebrations->ends, 1);
    EXPECT_FALSE(reward->_ready);
}

// Load is called twice to try an empty list at both stages, the first draw and the step to a next
// child. Neither may divide by the count of 0.
TEST_F(RewardsOrder, WithoutChildrenNothingIsPrepared) {
    NSReward::GameReward* reward = MakeFakes(0);
    EXPECT_FALSE(reward->Load());
    EXPECT_FALSE(reward->Load());
    EXPECT_FALSE(reward->Reward(nullptr));
}

// The test calls no Load before the first check, so an index of 0 or more can come just from the
// holder's ready report.
TEST_F(Rewards, FirstLoadComesWithTheAssetHolderAndUnlockedChildrenAreSkipped) {
    WriteGifts({"ball", "kite"}, {"ball", "kite"});
    WriteStickers({"sun", "moon", "star"});
    NSReward::GameReward* reward = MakeGame();
    EXPECT_GE(reward->_activeRewardIndex, 0) << "drawn when the holder reported ready";
    EXPECT_EQ(reward->GetComponent<GameAssets>()->assetBundleNames,
              (std::vector<std::string>{"Puzzle", content::kRewardAssetFolder}));
    ASSERT_EQ(reward->_rewards.size(), 2u);

    // Every gift unlocked, stickers left: each Load lands on the stickers.
    for (int i = 0; i < 4; ++i) {
        // The gifts refuse, so the search passes them and reaches child 1 again, even when child 1
        // was the active one already. Being the same child twice in a row is allowed.
        ASSERT_TRUE(reward->Load());
        EXPECT_EQ(reward->_activeRewardIndex, 1);
    }
    EXPECT_FALSE(log.Contains("No::RewardGift::Load::")) << "all unlocked is a plain refusal";

    // Nothing left anywhere.
    for (SSticker& s : Sticker(reward)->rewards) s.isUnlocked = true;
    // Both the flags and the sticker's own completion mark are set here, because the stickers did
    // not go through AcceptReward. With both children refusing, Load has to fail.
    Sticker(reward)->_complete = true;
    EXPECT_FALSE(reward->Load());
}

// [SECTION] Gift -----------------------------------------------------------------------------------------

TEST_F(Rewards, GiftIsTappedOpenUnlockedSavedCelebratedAndCollected) {
    // With ball unlocked, the prepared gift is kite or duck. The choice is random, so the test
    // reads the name from the gift and does not assume one.
    WriteGifts({"ball", "kite", "duck"}, {"ball"});
    WriteStickers({"sun"});
    NSReward::GameReward* reward = MakeGame();
    NSReward::RewardGift* gift = Gift(reward);
    EXPECT_FALSE(gift->gameObject()->activeSelf()) << "hidden until shown";

    TurnOf(reward, 0);
    ASSERT_TRUE(reward->Load());
    ASSERT_NE(gift->ActiveReward(), nullptr);
    // A copy, because opening the box unlocks the entry in the list. The name and picture are
    // needed for comparison afterwards.
    const SGift chosen = *gift->ActiveReward();
    EXPECT_FALSE(chosen.isUnlocked) << "only a locked gift is prepared";
    EXPECT_NE(chosen.image, nullptr) << "its picture came through the asset holder";

    int closed = 0;
    ASSERT_TRUE(reward->Reward([&] { ++closed; }));
    EXPECT_TRUE(gift->gameObject()->activeInHierarchy());
    NSReward::GiftObject* box = gift->gift.Get();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->giftImage->sprite, chosen.image);
    EXPECT_TRUE(box->helper->activeSelf()) << "the tap hint";
    StepSeconds(0.6);

    auto* confetti = reward->celebrateGO->GetComponent<ConfettiParticleController>();
    ASSERT_NE(confetti, nullptr);
    // One tap does it all: the box opens, the gift is unlocked and written to its file, and the
    // celebration begins. The checks below run without further steps, so none of this may wait for
    // the animation.
    Tap(ScreenOf(box->transform()));
    EXPECT_TRUE(box->giftAccepted);
    EXPECT_FALSE(box->helper->activeSelf());
    EXPECT_TRUE(confetti->brightEffect[0]->gameObject()->activeSelf()) << "celebrating";
    const std::vector<SGift> saved = Saved<SGift>("/gift.dat");
    ASSERT_EQ(saved.size(), 3u);
    // The saved list keeps all three gifts, with exactly two unlocked: ball from the first-run
    // list and the one just opened. A file with just the new gift would lose the locked ones.
    for (const SGift& g : saved) EXPECT_EQ(g.isUnlocked, g.name == "ball" || g.name == chosen.name) << g.name;

    // A second tap on the opened box must leave the saved list at its three entries.
    Tap(ScreenOf(box->transform()));
    EXPECT_EQ(Saved<SGift>("/gift.dat").size(), 3u);
    StepSeconds(2.1);
    EXPECT_TRUE(box->helper->activeSelf()) << "the hint is back after 2 s";

    GameObject* collect = box->transform()->Find("Collect")->gameObject();
    ASSERT_TRUE(collect->activeInHierarchy()) << "shown by the opening";
    Tap(ScreenOf(collect->transform()));
    EXPECT_TRUE(box->giftDone);
    // Collecting marks the gift as done at once, but the callback waits until the box has closed.
    // The game behind the reward therefore goes on after the animation, not at the tap.
    EXPECT_EQ(closed, 0) << "the box is still closing";
    StepSeconds(1.0);
    EXPECT_EQ(closed, 1);
    EXPECT_FALSE(gift->gameObject()->activeSelf());
    EXPECT_FALSE(reward->isShowing);
    EXPECT_FALSE(confetti->brightEffect[0]->gameObject()->activeSelf()) << "the celebration ended";
}

TEST_F(Rewards, GiftsRunOutAndEmptyListsRefuse) {
    WriteGifts({"ball", "kite"});
    NSReward::GameReward* reward = MakeGame();
    NSReward::RewardGift* gift = Gift(reward);
    // Collects names in a set, so giving the same gift twice would leave one entry instead of two.
    std::set<std::string> given;
    for (int i = 0; i < 2; ++i) {
        ASSERT_TRUE(gift->Load());
        given.insert(gift->ActiveReward()->name);
        gift->AcceptReward();
    }
    EXPECT_EQ(given.size(), 2u) << "an unlocked gift is never prepared again";
    EXPECT_TRUE(gift->_complete);
    EXPECT_FALSE(gift->Load());

    // Spoils the first-run list to show which source is used: a fresh component still refuses
    // because of the saved list, in which both gifts are unlocked.
    tessel::test::WriteFileText(streaming.path() + "/gift.json", "{not json");
    auto* other = GameObject::Create("Other")->AddComponent<NSReward::RewardGift>();
    // This component does not come from the template, so its link to the game reward is set by
    // hand before Load.
    other->reward = reward;
    EXPECT_FALSE(other->Load()) << "/gift.dat holds both gifts unlocked";
    // Now neither source gives a list: the saved file is gone and the first-run one is malformed.
    // Load refuses, this time with a log entry, unlike the refusal when everything is unlocked.
    fs::remove(Data("/gift.dat"));
    auto* empty = GameObject::Create("Empty")->AddComponent<NSReward::RewardGift>();
    empty->reward = reward;
    EXPECT_FALSE(empty->Load());
    EXPECT_TRUE(log.Contains("No::RewardGift::Load::"));
    EXPECT_TRUE(empty->rewards.empty());

    NSReward::RewardSticker* sticker = Sticker(reward);  // no sticker list anywhere
    EXPECT_FALSE(sticker->Load());
    EXPECT_TRUE(sticker->rewards.empty());
    EXPECT_TRUE(sticker->stickerObjectList.empty());
}

// [SECTION] Stickers -------------------------------------------------------------------------------------

TEST_F(Rewards, ChoiceOffersDistinctLockedStickersUpToTheOptionCount) {
    // The number offered is the smaller of the option count, 3, and the locked stickers left. Five
    // stickers with one unlocked leave 4, so 3 are offered; four with two unlocked leave 2, so
    // both are.
    const struct {
        const char* name;
        std::vector<std::string> stickers;
        std::set<std::string> unlocked;
        size_t offered;
    } cases[] = {
        {"more locked than options", {"sun", "moon", "star", "fish", "cat"}, {"moon"}, 3},
        {"two locked left", {"sun", "moon", "star", "fish"}, {"moon", "fish"}, 2},
        {"fewer stickers than options", {"sun", "moon"}, {}, 2},
        {"one locked", {"sun", "moon"}, {"sun"}, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Restart();
        UsePaths();
        // A saved list would take precedence over the case's own sticker.json, so any such file is
        // removed before the game is built.
        fs::remove(Data("/sticker.dat"));
        WriteStickers(c.stickers, c.unlocked);
        WriteGifts({"ball"});
        NSReward::GameReward* reward = MakeGame();
        NSReward::RewardSticker* sticker = Sticker(reward);
        ASSERT_EQ(sticker->stickerOptionCount, 3);
        // The choice is random, so one round could miss a repeated or unlocked sticker. Twelve
        // rounds also show that old choices do not pile up.
        for (int round = 0; round < 12; ++round) {
            ASSERT_TRUE(sticker->Load());
            StepFrames(1);  // the previous choice goes at the end of the frame
            ASSERT_EQ(sticker->stickerObjectList.size(), c.offered);
            std::set<std::string> names;
            for (const auto& s : sticker->stickerObjectList) {
                names.insert(s->sticker.name);
                EXPECT_EQ(c.unlocked.count(s->sticker.name), 0u) << s->sticker.name << " is unlocked";
                EXPECT_NE(s->image->sprite, nullptr);
            }
            EXPECT_EQ(names.size(), c.offered) << "never the same sticker twice";
            // The template sits under the same parent as the choices, hence the extra one: 3
            // offered stickers give 4 children.
            const auto live = sticker->stickerTemplate->transform()->parent()->childCount();
            EXPECT_EQ(live, static_cast<int>(c.offered) + 1) << "earlier choices were cleared";
        }
    }
}

// Points on an edge count as outside. With corners (100, 200) and (300, 400), x = 100 is refused
// even though y = 300 lies well within, while (101, 399) is accepted.
TEST_F(Rewards, DropAreaIsStrict) {
    WriteStickers({"sun"});
    NSReward::GameReward* reward = MakeGame();
    NSReward::RewardSticker* sticker = Sticker(reward);
    sticker->bottomLeft = {100, 200};
    sticker->topRight = {300, 400};
    const struct {
        Vector2 at;
        bool inside;
    } cases[] = {{{200, 300}, true},  {{100, 300}, false}, {{300, 300}, false}, {{200, 200}, false},
                 {{200, 400}, false}, {{101, 399}, true},  {{50, 300}, false}};
    for (const auto& c : cases) EXPECT_EQ(sticker->ShallDrop(c.at), c.inside) << c.at.x << "," << c.at.y;
}

// Starts each test with the sticker choice already on screen. Fish is unlocked, so the three
// others are exactly the three options offered, in an order the tests must not assume.
class RewardsDrag : public Rewards {
  protected:
    void SetUp() override {
        Rewards::SetUp();
        WriteStickers({"sun", "moon", "star", "fish"}, {"fish"});
        WriteGifts({"ball"});
        reward = MakeGame();
        sticker = Sticker(reward);
        // Makes the sticker child the next in turn, as the first draw was random and could
        // otherwise lead to the gift.
        TurnOf(reward, 1);
        ASSERT_TRUE(reward->Load());
        ASSERT_TRUE(reward->Reward([this] { ++closed; }));
        StepFrames(2);
    }
    // The part that moves under the finger, not the sticker object itself. Its parent changes
    // during a drag, so it is reached through the sticker rather than by its place in the scene.
    engine::Transform* Piece(size_t i) { return sticker->stickerObjectList.at(i)->dragable.Get(); }
    // The middle lies off all four edges, so the strict drop test accepts it.
    Vector2 BookCentre() const {
        return {(sticker->bottomLeft.x + sticker->topRight.x) / 2,
                (sticker->bottomLeft.y + sticker->topRight.y) / 2};
    }

    NSReward::GameReward* reward = nullptr;
    NSReward::RewardSticker* sticker = nullptr;
    int closed = 0;
};

TEST_F(RewardsDrag, StickerDraggedIntoTheBookIsUnlockedSavedAndTheRewardCloses) {
    EXPECT_TRUE(sticker->helper->activeSelf());
    EXPECT_FALSE(sticker->rewardAccepted);
    // Name and target parent are noted before the drag, because the drop moves the sticker into
    // the book.
    NSReward::StickerObject* taken = sticker->stickerObjectList[0].Get();
    const std::string name = taken->sticker.name;
    engine::Transform* book = taken->unlockedStickerParent.Get();

    Drag(ScreenOf(Piece(0)), BookCentre());
    EXPECT_TRUE(sticker->rewardAccepted);
    EXPECT_FALSE(sticker->helper->activeSelf());
    EXPECT_EQ(taken->transform()->parent(), book);
    EXPECT_EQ(taken->transform()->GetSiblingIndex(), 0) << "first in the book's row";
    EXPECT_TRUE(taken->glow->activeSelf());
    // Two stickers are unlocked in the file: fish from the first-run list and the one just
    // dropped. The order of the choices is random, so the name comes from the sticker taken.
    for (const SSticker& s : Saved<SSticker>("/sticker.dat"))
        EXPECT_EQ(s.isUnlocked, s.name == name || s.name == "fish") << s.name;
    EXPECT_TRUE(log.Contains("save result: True"));

    // The others can no longer be taken.
    NSReward::StickerObject* other = sticker->stickerObjectList[1].Get();
    EXPECT_FALSE(other->CanDrag());
    StepFrames(1);  // the choices close up
    // Read after the extra frame: the taken sticker left a gap, and the remaining choices have
    // moved to fill it. An older position would make the drag miss the piece.
    const Vector2 before = ScreenOf(Piece(1));
    Drag(before, BookCentre());
    EXPECT_FALSE(other->grabbed);
    EXPECT_EQ(ScreenOf(Piece(1)).x, before.x);

    // The glow takes 1.5 s and the hiding 1 s more, 2.5 s in total. After this first second the
    // callback is still due; after two more, at 3 s, it has run.
    StepSeconds(1.0);
    EXPECT_EQ(Piece(0)->parent(), taken->transform()) << "the glide ended at its new home";
    EXPECT_FALSE(taken->backToSource);
    EXPECT_EQ(closed, 0);
    StepSeconds(2.0);
    EXPECT_FALSE(taken->glow->activeSelf());
    EXPECT_EQ(closed, 1) << "glow off after 1.5 s, hidden 1 s later";
    EXPECT_FALSE(sticker->gameObject()->activeSelf());
    EXPECT_FALSE(reward->isShowing);
}

TEST_F(RewardsDrag, StickerReleasedOutsideTheBookGlidesBack) {
    NSReward::StickerObject* s = sticker->stickerObjectList[0].Get();
    const Vector2 home = ScreenOf(s->transform());
    // The release point is 150 above the sticker's own place, which is outside the book's area, so
    // the drop is refused.
    Drag(ScreenOf(Piece(0)), {home.x, home.y + 150});
    EXPECT_FALSE(sticker->rewardAccepted);
    EXPECT_TRUE(s->backToSource);
    EXPECT_NE(Piece(0)->parent(), s->transform()) << "under the drag layer while it returns";
    StepSeconds(1.0);
    EXPECT_FALSE(s->backToSource);
    EXPECT_EQ(Piece(0)->parent(), s->transform());
    // Exactly 0, not nearly: the glide ends by setting the piece on its place, so repeated tries
    // cannot shift it little by little.
    EXPECT_EQ(Piece(0)->localPosition().x, 0);
    EXPECT_FALSE(fs::exists(Data("/sticker.dat"))) << "nothing taken, nothing saved";
    // A failed drop leaves the choice open, so the child can try again with the same sticker.
    EXPECT_TRUE(s->CanDrag());
    EXPECT_EQ(closed, 0);
}

// [SECTION] Files ----------------------------------------------------------------------------------------

TEST_F(Rewards, UnlockedItemsSurviveARestart) {
    WriteGifts({"ball", "kite"});
    WriteStickers({"sun", "moon"});
    {
        NSReward::GameReward* reward = MakeGame();
        NSReward::RewardGift* gift = Gift(reward);
        ASSERT_TRUE(gift->Load());
        // Overrides the random pick, so that the test knows which gift is unlocked. Load has to
        // come first, because it fills the list this index points into.
        gift->activeReward = 1;
        ASSERT_EQ(gift->ActiveReward()->name, "kite");
        gift->AcceptReward();
        NSReward::RewardSticker* sticker = Sticker(reward);
        ASSERT_TRUE(sticker->Load());
        // Load just offers a choice of stickers; one has to be selected before ActiveReward names
        // it and AcceptReward can unlock it.
        sticker->SelectSticker(sticker->rewards.at(0));
        ASSERT_EQ(sticker->ActiveReward()->name, "sun");
        sticker->AcceptReward();
    }
    // After the restart the paths are back at their defaults and the templates are registered
    // again, before a new game is built. The data folder stays, and the saved lists are all that
    // carries over.
    Restart();
    UsePaths();
    content::RegisterRewardTemplates();
    NSReward::GameReward* reward = MakeGame();
    // Repeated because the pick is random: a forgotten unlock would bring up the kite or the sun
    // in some round, but perhaps not in the first.
    for (int i = 0; i < 5; ++i) {
        ASSERT_TRUE(Gift(reward)->Load());
        EXPECT_EQ(Gift(reward)->ActiveReward()->name, "ball") << "the kite was unlocked last run";
        ASSERT_TRUE(Sticker(reward)->Load());
        StepFrames(1);
        ASSERT_EQ(Sticker(reward)->stickerObjectList.size(), 1u);
        EXPECT_EQ(Sticker(reward)->stickerObjectList[0]->sticker.name, "moon");
    }
}

TEST_F(Rewards, UnreadableListIsMovedAsideAndTheFirstRunListUsed) {
    WriteGifts({"ball", "kite"});
    // Both sources exist here, but the saved one cannot be parsed. It has to be kept under another
    // name, so that the next save does not overwrite it.
    tessel::test::WriteFileText(Data("/gift.dat"), "not a list at all");
    NSReward::GameReward* reward = MakeGame();
    NSReward::RewardGift* gift = Gift(reward);
    ASSERT_TRUE(gift->Load());
    EXPECT_EQ(gift->rewards.size(), 2u) << "the first-run list";
    EXPECT_EQ(tessel::test::ReadFileText(Data("/gift.dat.bad")), "not a list at all");
    EXPECT_FALSE(fs::exists(Data("/gift.dat"))) << "nothing written before a change";
    // Accepting is the first change, so it creates gift.dat anew with both gifts. The file moved
    // aside must stay as it was.
    gift->AcceptReward();
    EXPECT_EQ(Saved<SGift>("/gift.dat").size(), 2u) << "a fresh list replaces it";
    EXPECT_EQ(tessel::test::ReadFileText(Data("/gift.dat.bad")), "not a list at all");
}

TEST_F(Rewards, ShippedListsNameDistinctPicturesThatExist) {
    for (const char* file : {"/gift.json", "/sticker.json"}) {
        SCOPED_TRACE(file);
        // The gift list is read as stickers too: both files have the same fields, so one loop can
        // check them.
        std::vector<SSticker> list;
        ASSERT_TRUE(Norv::Tessel::Profile::JSONUtils::LoadList(
            std::string(TESSEL_SOURCE_DIR) + "/content/streaming" + file, list));
        EXPECT_GE(list.size(), 6u);
        // Sets drop duplicates, so a repeated id or picture leaves fewer entries than the list
        // has, and the size comparison after the loop fails.
        std::set<int> ids;
        std::set<std::string> pictures;
        for (const SSticker& s : list) {
            ids.insert(s.id);
            pictures.insert(s.fileName);
            // First-run lists must start fully locked; an entry shipped as unlocked could not be
            // won and would be in the book from the start.
            EXPECT_FALSE(s.isUnlocked) << s.name;
            EXPECT_FALSE(s.name.empty());
            EXPECT_NE(engine::Resources::Load<engine::Sprite>(std::string(content::kRewardAssetFolder) + "/" +
                                                              s.fileName),
                      nullptr)
                << s.fileName;
        }
        EXPECT_EQ(ids.size(), list.size());
        EXPECT_EQ(pictures.size(), list.size());
    }
}

// [SECTION] Reward book ----------------------------------------------------------------------------------

class RewardBook : public Rewards {
  protected:
    // Provides a start scene with the services and the scene changer, because the book is entered
    // through the changer as in the app. Being a member, the scene is there before SetUp runs.
    tessel::test::ScopedScene start{"BookStart", [] {
                                        tessel::test::BuildStartServices();
                                        tessel::test::BuildSceneChanger(0.5f, 0.5f);
                                    }};

    void SetUp() override {
        Rewards::SetUp();
        content::RegisterRewardBookScene();
    }
    // Fetched on each call, because a restart within a test replaces the changer.
    GameSceneChanger& changer() { return *InstanceOf<GameSceneChanger>(); }
    void Open() {
        ASSERT_TRUE(engine().LoadFirstScene("BookStart"));
        StepFrames(2);
        changer().ChangeScene(content::kRewardBookScene, false);
        StepSeconds(2.0);
        ASSERT_EQ(engine::SceneManager::GetActiveScene().name, content::kRewardBookScene);
        // Set anew with each Open. After a Restart the pointer is stale until the next Open has
        // run.
        book = engine::FindObjectOfType<NSReward::GameManager>();
        ASSERT_NE(book, nullptr);
    }
    // The pictures shown on a tab, in order (the template is not one of them).
    static std::vector<engine::SpritePtr> Shown(engine::Image* itemTemplate) {
        std::vector<engine::SpritePtr> out;
        // Walks the template's siblings in order, so the result reflects the order on screen. The
        // template itself is inactive and drops out through the activeSelf check.
        for (engine::Transform* t : itemTemplate->transform()->parent()->children())
            if (t->gameObject()->activeSelf())
                out.push_back(t->gameObject()->GetComponent<engine::Image>()->sprite);
        return out;
    }
    // Tests compare this with the sprite in the book by pointer, so loading the same path twice
    // has to give equal results.
    static engine::SpritePtr Picture(const std::string& name) {
        return engine::Resources::Load<engine::Sprite>(std::string(content::kRewardAssetFolder) + "/" + name);
    }
    NSReward::GameManager* book = nullptr;
};

TEST_F(RewardBook, ShowsUnlockedItemsInListOrderOnTwoTabsOpeningOnGifts) {
    // The unlocked names are given as duck, ball, but the book must show ball first: the order
    // comes from the list, not from the unlocking.
    WriteGifts({"ball", "kite", "duck"}, {"duck", "ball"});
    WriteStickers({"sun", "moon", "star"}, {"star"});
    Open();
    EXPECT_FALSE(changer().IsOverlayOn()) << "faded in";
    EXPECT_TRUE(changer().navButton->activeSelf()) << "home button";
    EXPECT_TRUE(book->_isGiftActive);
    EXPECT_TRUE(book->giftPanel->activeSelf());
    EXPECT_FALSE(book->stickerPanel->activeSelf());
    EXPECT_TRUE(book->toggleGift->enabled());
    EXPECT_FALSE(book->toggleSticker->enabled());
    EXPECT_EQ(Shown(book->giftImage.Get()),
              (std::vector<engine::SpritePtr>{Picture("gift_ball"), Picture("gift_duck")}));
    EXPECT_EQ(Shown(book->stickerImage.Get()), (std::vector<engine::SpritePtr>{Picture("sticker_star")}));

    // The sticker tab, by its button.
    engine::Transform* tab = engine::GameObject::Find("StickerTab")->transform();
    Tap(ScreenOf(tab));
    EXPECT_FALSE(book->_isGiftActive);
    EXPECT_TRUE(book->stickerPanel->activeSelf());
    EXPECT_FALSE(book->giftPanel->activeSelf());
    EXPECT_TRUE(book->toggleSticker->enabled());
    // The same method flips either way, so a second switch, this time by code, leads back to the
    // gifts.
    book->ToggleReward();
    EXPECT_TRUE(book->_isGiftActive);
}

// The order of the cases matters, since files stay from one to the next. In the last case
// sticker.json is still the malformed one from the case before, so the stickers have no readable
// source, while the gifts get a good first-run list.
TEST_F(RewardBook, ReachesLoadedWithListsThatCannotBeRead) {
    const struct {
        const char* name;
        std::function<void()> prepare;
    } cases[] = {
        {"no lists anywhere", [] {}},
        {"malformed first-run lists",
         [this] {
             tessel::test::WriteFileText(streaming.path() + "/gift.json", "{");
             tessel::test::WriteFileText(streaming.path() + "/sticker.json", R"({"items":[]})");
         }},
        {"corrupt saved lists",
         [this] {
             WriteGifts({"ball"}, {"ball"});
             tessel::test::WriteFileText(Data("/gift.dat"), "junk");
             tessel::test::WriteFileText(Data("/sticker.dat"), "junk");
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Restart();
        UsePaths();
        // Runs after the restart and before Open, as the book reads its lists while its scene
        // loads.
        c.prepare();
        Open();
        EXPECT_FALSE(changer().IsOverlayOn()) << "never stays black";
        EXPECT_TRUE(book->giftPanel->activeSelf());
        EXPECT_TRUE(Shown(book->stickerImage.Get()).empty());
    }
    // These checks follow the last case: the junk was moved aside with its content kept, and the
    // book is still open with the ball from gift.json.
    EXPECT_EQ(tessel::test::ReadFileText(Data("/sticker.dat.bad")), "junk");
    EXPECT_EQ(Shown(book->giftImage.Get()), (std::vector<engine::SpritePtr>{Picture("gift_ball")}))
        << "the first-run list stands in for the unreadable file";
}

}  // namespace

// The wagon sorting games on the real launch and activity scenes: the category deck, the egg colours of a
// game, where each stage's items land and when the next stage comes, the end of a game, wrong drops and
// taps, size sorting's appearance order and its reward every fifth game.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "activities/match/canvas_drag.h"
#include "activities/wagons/egg_train_manager.h"
#include "activities/wagons/object_dropping_manager.h"
#include "activities/wagons/size_sorting_manager.h"
#include "engine/audio/audio.h"
#include "engine/time/random.h"
#include "games/win.h"
#include "progress/profile/profile_manager.h"
#include "tests/support/activity_fixture.h"
#include "tests/support/fakes.h"

using engine::GameObject;
using engine::Vector2;
using tessel::test::Played;
using tessel::test::ScreenPointOf;
using tessel::test::TimesPlayed;

namespace {

/// A reward that keeps the callback of Reward, as a shown reward does until it closes.
class KeepingReward : public tessel::test::CountingReward {
  public:
    // Empty unless the last Reward call could show. The test runs it by hand to play the moment
    // the reward closes.
    std::function<void()> callback;
    bool Reward(std::function<void()> then) override {
        // A refused call also clears whatever an earlier call had kept, so a stale continuation
        // can't be run later.
        callback = canShow ? std::move(then) : nullptr;
        // The base gets null in place of the callback, so it does its counting but can't lead the
        // game on by itself.
        return CountingReward::Reward(nullptr);
    }
};

// Each test launches the app, visits one wagon scene and plays it through pointer input.
// WaitForItems finds the moment a stage is playable, Drag and Drop move single items, and
// PlayStage and PlayGame chain them, so a test can run up to the point it wants to time.
class Wagons : public tessel::test::ActivityTest {
  protected:
    void SetUp() override {
        ActivityTest::SetUp();
        Launch();
    }
    // Looked up afresh on each call, so it follows scene changes. A scene without a manager would
    // give null, which Items and the other helpers don't check.
    static WagonSortingManager* Game() { return engine::FindObjectOfType<WagonSortingManager>(); }
    static int Coins() { return (*Norv::Tessel::Profile::ProfileManager::instance)->profile.coins; }
    // Returns a snapshot that leaves out empty references, so it can hold fewer than three.
    // Comparing an older snapshot with a new one shows whether the stage has changed.
    static std::vector<WagonItem*> Items() {
        std::vector<WagonItem*> items;
        for (const auto& ref : Game()->currentCatGameObjects)
            if (ref) items.push_back(ref.Get());
        return items;
    }
    /// Steps until the stage's three items stand grown in the tray.
    void WaitForItems() {
        // Gives up after 900 frames without failing, so a test that depends on the items still has
        // to check their number.
        for (int i = 0; i < 900; ++i) {
            const std::vector<WagonItem*> items = Items();
            const bool ready =
                items.size() == 3 && std::all_of(items.begin(), items.end(), [](WagonItem* it) {
                    // The arrival check matters between stages: the finished items stay listed for
                    // half a second after the third drop and would otherwise pass as the new ones.
                    // The scale check rejects items still waiting at scale 0 for their turn to
                    // grow.
                    return !it->hasReachedDestination && it->transform()->localScale().x > 0.45f &&
                           !engine::Tweens::IsTweening(it->transform());
                });
            if (ready) break;
            StepFrames(1);
        }
        StepSeconds(0.6);
    }
    /// Drags `item` from its place to the drop point of `wagon` and lets go.
    void Drag(WagonItem* item, const Wagon* wagon, double hold = 0.3) {
        // Both points are taken before the press, because the item's own screen point changes once
        // it follows the pointer.
        const Vector2 from = ScreenPointOf(item->gameObject());
        const Vector2 to = ScreenPointOf(wagon->objectDropPos->gameObject());
        Press(from);
        // Stopping halfway for two frames gives the drag a position between press and target
        // instead of a single jump.
        Move(from + (to - from) * 0.5f);
        StepFrames(2);
        Move(to);
        StepSeconds(hold);
        Release(to);
        StepFrames(1);
    }
    /// Drops `item` into its own wagon and steps to the frame its arrival ends.
    void Drop(WagonItem* item) {
        Drag(item, item->boogie.Get());
        // Stops on the very frame of arrival, so callers can measure delays from it. The limit of
        // 120 frames keeps a rejected drop from hanging the test; the check below then reports it.
        for (int i = 0; i < 120 && !item->hasReachedDestination; ++i) StepFrames(1);
        EXPECT_TRUE(item->hasReachedDestination) << "dropped into its wagon";
    }
    void PlayStage() {
        WaitForItems();
        // The loop runs over one snapshot, so it is unaffected if the manager changes its own list
        // during the last drop.
        for (WagonItem* item : Items()) Drop(item);
    }
    void PlayGame() {
        // WaitForItems at the start of each stage absorbs the pause between stages. The call
        // returns on the arrival of the ninth item, before the win sequence has run.
        for (int s = 0; s < 3; ++s) PlayStage();
    }
    /// A wagon other than `item`'s own.
    static const Wagon* OtherWagon(const WagonItem* item) {
        // Compares wagon objects, not their categories, and gives null only if every wagon is the
        // item's own.
        for (const auto& w : Game()->boogies)
            if (w.Get() != item->boogie.Get()) return w.Get();
        return nullptr;
    }
};

// [SECTION] Object sorting --------------------------------------------------------------------------------

TEST_F(Wagons, EightCategoriesGiveThreeAndThreeThenAFreshPassWithoutTheLeftovers) {
    Visit("ActivitySorting");
    auto* m = dynamic_cast<ObjectDroppingManager*>(Game());
    ASSERT_NE(m, nullptr);
    // The arithmetic of the test rests on eight: two games of three use six, and the two left over
    // are too few for a third game.
    ASSERT_EQ(m->objectCategories->objectCategories.size(), 8u);
    std::vector<std::set<OBJECTCATEGORY>> games;
    for (int g = 0; g < 3; ++g) {
        if (g > 0) {
            // Ends the running game by hand, so the next one can be dealt without making nine
            // drops.
            m->gameon = false;
            m->NewGame();
        }
        std::set<OBJECTCATEGORY> shown;
        for (const ObjectCategory& c : m->currentObjectCats) shown.insert(c.objectCatName);
        EXPECT_EQ(shown.size(), 3u) << "three different categories in game " << g;
        // Wagons and chosen categories are matched by index, in both the stored value and the
        // label the player reads.
        for (size_t i = 0; i < 3; ++i) {
            auto* wagon = dynamic_cast<TractorBoogie*>(m->boogies[i].Get());
            EXPECT_EQ(wagon->currentObjectCat, m->currentObjectCats[i].objectCatName);
            EXPECT_EQ(wagon->text->text, ToString(m->currentObjectCats[i].objectCatName));
        }
        games.push_back(shown);
    }
    std::set<OBJECTCATEGORY> firstPass = games[0];
    firstPass.insert(games[1].begin(), games[1].end());
    // Each game showed three different categories, so a union of six means the first two games
    // share none.
    EXPECT_EQ(firstPass.size(), 6u) << "a pass shows a category at most once";
    // The two unused categories are in neither of the first games, so finding each category of the
    // third game among the six proves the leftovers were dropped.
    for (OBJECTCATEGORY c : games[2])
        EXPECT_EQ(firstPass.count(c), 1u) << ToString(c) << " was left over from the first pass";
}

TEST_F(Wagons, StageItemsLandInTheirStagesSlotAndTheNextStageFollowsHalfASecondLater) {
    // Read before the scene opens and compared after the ninth drop, to show that sorting itself
    // pays no coins.
    const int coins = Coins();
    log.Clear();
    Visit("ActivitySorting");
    EXPECT_TRUE(log.Contains("screen_view<--->selected<--->drop_object"));
    for (int stage = 0; stage < 3; ++stage) {
        SCOPED_TRACE(stage);
        WaitForItems();
        // This snapshot serves twice: for the three drops, and afterwards as the old list that
        // tells whether the next stage has come.
        std::vector<WagonItem*> items = Items();
        ASSERT_EQ(items.size(), 3u);
        const auto* m = dynamic_cast<ObjectDroppingManager*>(Game());
        for (size_t i = 0; i < 3; ++i) {
            auto* object = dynamic_cast<CategoryObject*>(items[i]);
            ASSERT_NE(object->boogie, nullptr);
            EXPECT_EQ(object->currentObjectCat,
                      dynamic_cast<TractorBoogie*>(object->boogie.Get())->currentObjectCat);
        }
        (void)m;
        for (size_t i = 0; i < 3; ++i) {
            Drop(items[i]);
            ASSERT_TRUE(items[i]->hasReachedDestination);
            const Wagon* wagon = items[i]->boogie.Get();
            EXPECT_EQ(items[i]->transform()->parent(), wagon->objectPlacedParent.Get());
            // The slot index is the stage, so each wagon fills slots 0, 1 and 2 in turn, with one
            // item per stage.
            const engine::Transform* slot = wagon->objectPlacedTransforms[static_cast<size_t>(stage)].Get();
            EXPECT_LT(
                Vector2::Distance(ScreenPointOf(items[i]->gameObject()), ScreenPointOf(slot->gameObject())),
                1.0f)
                << "in the wagon's slot of the stage";
        }
        // No stage follows the third; the win sequence starts there instead.
        if (stage == 2) break;
        // The next stage comes 0.5 s after the third arrival.
        StepSeconds(0.45);
        // At 0.45 s the old items must still be listed; the next step reaches 0.55 s, so the
        // change is pinned to a tenth of a second around 0.5.
        EXPECT_EQ(Items(), items) << "not yet";
        StepSeconds(0.1);
        EXPECT_NE(Items(), items) << "the next stage's items";
        EXPECT_EQ(Game()->CURRENT_STAGE, stage + 1);
    }
    EXPECT_EQ(Coins(), coins);
}

TEST_F(Wagons, TheLastDropShowsThePopupAfterOneSecondAndAsksForTheInterstitialAfterFourAndAHalf) {
    Visit("ActivitySorting");
    for (int s = 0; s < 2; ++s) PlayStage();
    WaitForItems();
    std::vector<WagonItem*> items = Items();
    // The third stage is played by hand so that the last drop stands alone and its arrival becomes
    // time zero for the delays below.
    for (size_t i = 0; i < 2; ++i) Drop(items[i]);
    log.Clear();
    engine::Audio::ClearJournal();
    Drop(items[2]);
    ASSERT_TRUE(items[2]->hasReachedDestination);
    // Cleared again after the arrival, so sounds made during the drop can't count towards the
    // cheer.
    engine::Audio::ClearJournal();
    Win* win = Game()->winPanel.Get();
    StepSeconds(0.95);
    EXPECT_EQ(TimesPlayed("cheer"), 0);
    StepSeconds(0.1);
    EXPECT_EQ(TimesPlayed("cheer"), 1);
    EXPECT_TRUE(win->showerObject->activeSelf()) << "the popup";
    // The steps add up from the last arrival: 0.95 and 1.05 s surround the popup, 4.45 and 4.55 s
    // surround the interstitial.
    StepSeconds(3.4);
    EXPECT_FALSE(log.Contains("NorvAdsHandler::ShowInterstitial-Called"));
    StepSeconds(0.1);
    EXPECT_TRUE(log.Contains("NorvAdsHandler::ShowInterstitial-Called"));
    StepSeconds(1.0);
    EXPECT_EQ(Game()->CURRENT_STAGE, 0) << "a new game";
    EXPECT_TRUE(Game()->gameon);
}

TEST_F(Wagons, ADropOnAnotherWagonReturnsWithTheWrongSoundOrTheVoiceLineAndAQuickTapIsSilent) {
    Visit("ActivitySorting");
    WaitForItems();
    WagonItem* item = Items().front();
    const Vector2 home = ScreenPointOf(item->gameObject());
    struct Case {
        // The scripted random value for the drop: 0.9 leads to the wrong sound, 0.1 to the voice
        // line.
        double draw;
        bool wrongSound;
    };
    for (const Case c : {Case{0.9, true}, Case{0.1, false}}) {
        SCOPED_TRACE(c.draw);
        engine::Audio::ClearJournal();
        engine::Random::SetScript({c.draw});
        Drag(item, OtherWagon(item));
        StepSeconds(0.1);
        // An empty script proves that the wrong drop really drew the value, so the outcome below
        // comes from the case and not from chance.
        EXPECT_EQ(engine::Random::ScriptRemaining(), 0u);
        EXPECT_FALSE(item->hasReachedDestination);
        EXPECT_LT(Vector2::Distance(ScreenPointOf(item->gameObject()), home), 1.0f) << "back in the tray";
        // The two checks together demand exactly one reaction: the source that isn't chosen must
        // stay silent.
        EXPECT_EQ(!Played("OtherAudioSources").empty(), c.wrongSound);
        EXPECT_EQ(!Played("Talker").empty(), !c.wrongSound);
    }
    engine::Audio::ClearJournal();
    // A tap presses and releases on the item without carrying it to a wagon, so it must count as
    // no drop at all: no sound, no voice, no move.
    TapObject(item->gameObject());
    StepSeconds(0.3);
    EXPECT_TRUE(Played("OtherAudioSources").empty());
    EXPECT_TRUE(Played("Talker").empty());
    EXPECT_LT(Vector2::Distance(ScreenPointOf(item->gameObject()), home), 1.0f);
    Drop(item);
    EXPECT_TRUE(item->hasReachedDestination) << "still draggable after the wrong drops";
}

// [SECTION] Egg sorting -----------------------------------------------------------------------------------

TEST_F(Wagons, EggsBringTheGamesThreeColoursToEveryStageAndMatchTheWagonsColours) {
    log.Clear();
    Visit("ActivityEggs");
    EXPECT_TRUE(log.Contains("screen_view<--->selected<--->drop_egg"));
    auto* m = dynamic_cast<EggTrainManager*>(Game());
    ASSERT_NE(m, nullptr);
    // Packs a colour into one integer so that colours can be kept in a set. Channels are cut to
    // whole steps of 255 and alpha is ignored: (1, 0.5, 0) gives 255 * 65536 + 127 * 256 + 0 =
    // 16744192.
    const auto key = [](engine::Color c) {
        return static_cast<int>(c.r * 255) * 65536 + static_cast<int>(c.g * 255) * 256 +
               static_cast<int>(c.b * 255);
    };
    std::set<int> game;
    for (const ColorObject& c : m->currentColors) game.insert(key(c.color));
    ASSERT_EQ(game.size(), 3u);
    std::set<int> wagons;
    for (const auto& w : m->boogies) wagons.insert(key(dynamic_cast<BoogieObject*>(w.Get())->currentColor));
    // Sets compare without order, so the wagons may carry the three colours in any arrangement.
    EXPECT_EQ(wagons, game);
    for (int stage = 0; stage < 3; ++stage) {
        SCOPED_TRACE(stage);
        WaitForItems();
        std::set<int> eggs;
        for (WagonItem* item : Items()) {
            auto* egg = dynamic_cast<EggObject*>(item);
            eggs.insert(key(egg->currentColor));
            EXPECT_EQ(egg->image->color, egg->currentColor) << "tinted";
            EXPECT_EQ(dynamic_cast<BoogieObject*>(egg->boogie.Get())->currentColor, egg->currentColor);
        }
        // Three eggs matching a set of three colours means each colour comes exactly once in the
        // stage.
        EXPECT_EQ(eggs, game);
        for (WagonItem* item : Items()) {
            Drop(item);
            EXPECT_FLOAT_EQ(item->transform()->localScale().x, 0.8f);
        }
    }
}

// [SECTION] Size sorting ----------------------------------------------------------------------------------

TEST_F(Wagons, SizesShowTheWagonsOneASecondThenGrowSmallMediumAndBigASecondApart) {
    log.Clear();
    Visit("ActivitySizes", 0.6);
    EXPECT_TRUE(log.Contains("screen_view<--->selected<--->sizesorting"));
    auto* m = dynamic_cast<SizeSortingManager*>(Game());
    ASSERT_NE(m, nullptr);
    const auto shown = [m] {
        int n = 0;
        for (const auto& w : m->boogies) n += w->gameObject()->activeSelf() ? 1 : 0;
        return n;
    };
    // The wagons one a second; the items 0.5 s after the last.
    for (int i = 0; i < 300 && shown() == 0; ++i) StepFrames(1);
    ASSERT_EQ(shown(), 1);
    StepSeconds(0.95);
    EXPECT_EQ(shown(), 1);
    StepSeconds(0.1);
    EXPECT_EQ(shown(), 2);
    // This brings the time to 2.05 s after the first wagon, just past the third and still before
    // the items.
    StepSeconds(1.0);
    EXPECT_EQ(shown(), 3);
    EXPECT_TRUE(Items().empty());
    for (int i = 0; i < 60 && Items().empty(); ++i) StepFrames(1);
    ASSERT_EQ(Items().size(), 3u) << "0.5 s after the last wagon";
    std::vector<sizeSortingCategoryObjects*> bySize(3);
    for (WagonItem* item : Items()) {
        auto* o = dynamic_cast<sizeSortingCategoryObjects*>(item);
        // The category's value serves as the index, from small at 0 to big at 2. With three items
        // a repeated size would leave another entry null, which the check after the loop catches.
        bySize[static_cast<size_t>(o->currentObjectCat)] = o;
        EXPECT_EQ(o->currentSprite, Items().front()->image->sprite) << "one picture in three sizes";
    }
    for (auto* o : bySize) ASSERT_NE(o, nullptr);
    for (int size = 0; size < 3; ++size) {
        SCOPED_TRACE(size);
        // The first wait is longer because later rounds already start 0.05 s past the previous
        // item. The checks fall at 0.95 and 1.05, 1.95 and 2.05, then 2.95 and 3.05 s.
        StepSeconds(size == 0 ? 0.95 : 0.9);
        EXPECT_FLOAT_EQ(bySize[static_cast<size_t>(size)]->transform()->localScale().x, 0.0f) << "not yet";
        StepSeconds(0.1);
        EXPECT_GT(bySize[static_cast<size_t>(size)]->transform()->localScale().x, 0.0f) << "growing";
    }
    StepSeconds(1.0);
    for (int size = 0; size < 3; ++size)
        EXPECT_FLOAT_EQ(bySize[static_cast<size_t>(size)]->transform()->localScale().x,
                        sizeSortingCategoryObjects::SIZE_SCALES[size]);
    EXPECT_TRUE(m->helper->gameObject()->activeSelf()) << "the hand on the first game";
    EXPECT_EQ(m->helper->currentTransform.Get(), bySize[0]->transform()) << "from the small item";
}

TEST_F(Wagons, TheFifthSizeGameShowsARewardAndAGameThatShowsNothingGoesStraightOn) {
    Visit("ActivitySizes");
    auto* m = dynamic_cast<SizeSortingManager*>(Game());
    ASSERT_NE(m, nullptr);
    auto* fake = m->gameObject()->AddComponent<KeepingReward>();
    // Replaces the scene's reward, so the test decides whether one can show and sees each request
    // and load.
    m->reward = fake;
    // Four games played already.
    for (int i = 0; i < 4; ++i) m->rewardCounter.IncrementCounter();
    struct Case {
        bool canShow;
        int rewards;
    };
    for (const Case c : {Case{true, 1}, Case{false, 1}}) {
        SCOPED_TRACE(c.canShow);
        fake->canShow = c.canShow;
        fake->rewards = 0;
        fake->loads = 0;
        // The first pass left the counter at zero, so it is raised to four again to make the next
        // game a fifth one too.
        if (!c.canShow)
            for (int i = 0; i < 4; ++i) m->rewardCounter.IncrementCounter();
        PlayGame();
        // Checked on the last arrival, about four seconds before the reward is asked for.
        EXPECT_EQ(fake->loads, 1) << "prepared at the fifth";
        log.Clear();
        StepSeconds(3.95);
        EXPECT_EQ(fake->rewards, 0);
        StepSeconds(0.1);
        // One request is expected in both cases: the game asks even when nothing can be shown.
        EXPECT_EQ(fake->rewards, c.rewards);
        EXPECT_EQ(m->rewardCounter.GetCurrentIndex(), 0) << "the sixth counts from zero";
        StepSeconds(0.2);
        // A shown reward leads on when it closes; one that showed nothing at once.
        EXPECT_EQ(log.Contains("NorvAdsHandler::ShowInterstitial-Called"), !c.canShow);
        if (c.canShow) {
            ASSERT_TRUE(fake->callback) << "WinSequence kept for the reward's close";
            fake->callback();
            StepSeconds(0.2);
            EXPECT_TRUE(log.Contains("NorvAdsHandler::ShowInterstitial-Called"));
        }
    }
    // The game after: no reward.
    fake->rewards = 0;
    // Showing is allowed again, so a count of zero can only mean that the game didn't ask.
    fake->canShow = true;
    StepSeconds(1);
    PlayGame();
    StepSeconds(4.2);
    EXPECT_EQ(fake->rewards, 0);
    EXPECT_EQ(m->rewardCounter.GetCurrentIndex(), 1);
}

TEST_F(Wagons, AGameWithTooFewRecordsLogsAndStartsNothing) {
    AdjustScene("ActivitySorting", [] {
        auto* records = engine::FindObjectOfType<ObjectCategories>();
        // Two records can't fill three wagons with different categories. The cut is registered
        // before the visit, so the manager starts with the short list.
        records->objectCategories.resize(2);
    });
    Visit("ActivitySorting");
    EXPECT_TRUE(log.Contains("Error::drop_object::"));
    EXPECT_FALSE(Game()->gameon);
    EXPECT_TRUE(Items().empty());
}

}  // namespace

// The town: its props' files, the list of props for sale, purchases by dragging a prop onto its place,
// and what a visit, a restart or a failed save leave behind. The real launch and town scenes run
// headless; the pointer is driven in screen pixels.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "content/content.h"
#include "engine/input/input.h"
#include "engine/scene/scene.h"
#include "engine/storage/storage.h"
#include "engine/ui/ui.h"
#include "framework/panels/generic_panel.h"
#include "framework/singletons/instance.h"
#include "framework/startup/game_scene_changer.h"
#include "framework/startup/scene_delegates.h"
#include "games/win.h"
#include "progress/profile/binary_utils.h"
#include "progress/profile/profile_manager.h"
#include "progress/profile/reward_records.h"
#include "progress/town/coin_manager.h"
#include "progress/town/scroll_bar_parent.h"
#include "progress/town/town_class.h"
#include "progress/town/town_object.h"
#include "progress/town/town_object_target.h"
#include "progress/town/town_object_ui.h"
#include "progress/town/town_ui.h"
#include "tests/support/activity_fixture.h"
#include "tests/support/files.h"
#include "tests/support/scoped_scene.h"

using engine::GameObject;
using engine::Vector2;
using Norv::Tessel::Profile::BinaryUtils;
using Norv::Tessel::Profile::ProfileClass;
using Norv::Tessel::Profile::ProfileManager;
using Tessel::Town::TownClass;
using Tessel::Town::TownObject;

namespace {

TownObject Prop(int id, std::string name, int price, bool owned = false) {
    TownObject o;
    o.id = id;
    o.name = std::move(name);
    o.filepath = "Town/Props/tree";
    o.price = price;
    o.owned = owned;
    return o;
}

TEST(TownObjectFile, ListRoundTripsUnderItsClassAndRefusesOtherLists) {
    // The list mixes an owned prop, an empty name and a negative price. The file must give all of
    // them back as they were; leaving out what cannot be sold is the town's job, not the reader's.
    const std::vector<TownObject> props{Prop(1, "Tree", 5), Prop(2, "Flowers", 10, true), Prop(3, "", -1)};
    const std::vector<std::uint8_t> bytes = BinaryUtils::ListToBytes(props);
    const std::string text(bytes.begin(), bytes.end());
    // The class and member names stand in the bytes as plain text, which makes them part of the
    // file format.
    for (const char* part : {"Tessel.Town.TownObject", "id", "name", "filepath", "price", "owned"})
        EXPECT_NE(text.find(part), std::string::npos) << part;

    std::vector<TownObject> back;
    std::string reason;
    ASSERT_TRUE(BinaryUtils::ListFromBytes(bytes, back, reason)) << reason;
    ASSERT_EQ(back.size(), 3u);
    for (size_t i = 0; i < props.size(); ++i) {
        EXPECT_EQ(back[i].id, props[i].id);
        EXPECT_EQ(back[i].name, props[i].name);
        EXPECT_EQ(back[i].filepath, props[i].filepath);
        EXPECT_EQ(back[i].price, props[i].price);
        EXPECT_EQ(back[i].owned, props[i].owned);
        EXPECT_EQ(back[i].sprite, nullptr) << "pictures are not stored";
    }

    // A gift list has other members under another class: it is no town.
    Norv::Tessel::Profile::SGift gift;
    gift.name = "ball";
    // The gift list is itself well formed, so what is tested is the refusal of a foreign class and
    // not of damaged bytes.
    const auto gifts = BinaryUtils::ListToBytes(std::vector{gift});
    EXPECT_FALSE(BinaryUtils::ListFromBytes(gifts, back, reason));
    EXPECT_EQ(back.size(), 3u) << "a refused read leaves the list as it was";
}

TEST(TownObjectFile, FirstRunEntriesReadByNameWithDefaults) {
    Norv::Tessel::Profile::JSONList<TownObject> list;
    std::string error;
    // Three kinds of entry: a full one, one whose id is text, and a bare number. A wrong type
    // spoils just that member, so the second entry still yields its price of 3, while the number
    // yields no entry at all.
    ASSERT_TRUE(Norv::Tessel::Profile::JSONUtils::ParseList<TownObject>(
        R"({"data":[{"id":4,"name":"Lamp","filepath":"Town/Props/lamp","price":10,"owned":true},
                    {"id":"five","name":"Odd","price":3}, 7]})",
        list, error))
        << error;
    ASSERT_EQ(list.data.size(), 2u) << "an entry that is no object is skipped";
    EXPECT_EQ(list.data[0].id, 4);
    EXPECT_EQ(list.data[0].filepath, "Town/Props/lamp");
    EXPECT_TRUE(list.data[0].owned);
    EXPECT_EQ(list.data[1].id, 0) << "an ill-typed id keeps the default";
    EXPECT_EQ(list.data[1].price, 3);
    EXPECT_FALSE(list.data[1].owned);
}

// Each test starts from a completed launch. It sets coins directly in the profile, opens the town
// with Visit, acts through the pointer helpers, and then compares three things: the live scene,
// the profile in memory and the files.
class TownTest : public tessel::test::ActivityTest {
  protected:
    /// Where a test's own first-run list goes (the shipped one otherwise).
    tessel::test::TempDir ownStreaming;

    void SetUp() override {
        ActivityTest::SetUp();
        Launch();
    }
    // The restart drops what was held in memory, so whatever is there after the new launch has
    // come from the files.
    void Relaunch() {
        Restart();
        Launch();
    }
    /// Replaces the first-run list for the visits that follow.
    void UseList(const std::string& json) {
        streaming = ownStreaming.path();
        tessel::test::WriteFileText(streaming + "/townobjects.json", json);
        engine::Paths::SetStreamingAssetsPath(streaming);
    }

    static ProfileClass& Profile() { return (*ProfileManager::instance)->profile; }
    static TownUI* Town() { return (*TownUI::instance).Get(); }

    /// Goes to the town through the scene changer (with `coins` in the profile when given).
    void Visit(std::optional<int> coins = {}) {
        // The coins have to be in the profile before the scene opens, because the entries are
        // already grey or coloured by the time Visit returns. Without an argument the balance
        // stays as it was, which the restart test relies on.
        if (coins) Profile().coins = *coins;
        ActivityTest::Visit("Town");
        ASSERT_NE(Town(), nullptr);
    }
    void GoHome() {
        Changer().Home();
        // Gives the scene change time to finish before the active scene is asked for.
        StepSeconds(1.5);
        ASSERT_EQ(Active(), "MainScene");
    }

    /// The entries still for sale, in list order.
    static std::vector<TownObjectUI*> Entries() {
        std::vector<TownObjectUI*> out;
        // Destruction is deferred, so a search can still find an entry on its way out; the three
        // conditions also leave out entries that were not set up or have left the list.
        for (TownObjectUI* e : engine::FindObjectsOfType<TownObjectUI>())
            if (e->initialized && e->inList && !e->IsPendingDestroy()) out.push_back(e);
        return out;
    }
    static TownObjectUI* Entry(int id) {
        for (TownObjectUI* e : Entries())
            if (e->id == id) return e;
        // Null means the prop is not for sale, whether bought, left out or unknown, so tests use
        // this to check that an entry has gone.
        return nullptr;
    }
    static engine::Transform* PlaceOf(int id) { return Town()->PlaceOf(id); }
    static Vector2 Screen(const engine::Transform* t) {
        // Turns a scene position into the pixels the pointer works in, through the town's own
        // camera.
        return engine::WorldToScreenPoint(Town()->cam.Get(), t->position());
    }
    static Vector2 PictureOf(int id) { return Screen(Entry(id)->image->transform()); }

    /// Presses on prop `id` in the list and carries it to `to` (still pressed).
    void Carry(int id, Vector2 to) {
        // The start is read once, before the press: the picture follows the pointer afterwards,
        // and a purchase in mid-carry removes the entry that PictureOf looks up.
        const Vector2 from = PictureOf(id);
        Press(from);
        // Twelve equal moves, the last of them exactly on the target since 12 / 12 is 1.
        for (int i = 1; i <= 12; ++i) Move(from + (to - from) * (static_cast<float>(i) / 12.0f));
    }
    /// Drags prop `id` onto its place and lets go.
    void Buy(int id) {
        const Vector2 to = Screen(PlaceOf(id));
        Carry(id, to);
        Release(to);
    }

    /// What the files hold.
    std::vector<TownObject> SavedTown() {
        std::vector<TownObject> props;
        // The result of the load is not checked, so with no file the list comes back empty and a
        // loop over it visits nothing. Tests that need entries assert the size first.
        BinaryUtils::LoadList(dataPath() + "/townobjects.dat", props);
        return props;
    }
    int SavedCoins() {
        ProfileClass p;
        // The -1 stands for no readable profile file, which keeps that case apart from a saved
        // balance of 0.
        return BinaryUtils::Load(dataPath() + "/profile.dat", p) ? p.coins : -1;
    }
    // An entry is greyed by giving its picture a material; with none set it shows its own colours.
    static bool IsGrey(const TownObjectUI* e) { return e->image->material != nullptr; }
    static engine::Image* PictureAtPlace(int id) {
        engine::Transform* place = PlaceOf(id);
        // Looks at direct children only, and gives null when no prop stands at the place.
        for (engine::Transform* c : place->children())
            if (c->gameObject()->name() == "Picture") return c->GetComponent<engine::Image>();
        return nullptr;
    }
    // Null until the panel is first created, since the cast of a null pointer is null; callers
    // have to check.
    static UI::Panel* NotEnoughCoinsPanel() {
        return dynamic_cast<UI::Panel*>(Town()->_notEnoughCoinsPanel.Get());
    }
};

TEST_F(TownTest, FirstVisitListsTheShippedPropsAndGreysWhatTheCoinsDoNotCover) {
    Visit(10);
    const std::vector<TownObjectUI*> entries = Entries();
    ASSERT_EQ(entries.size(), 12u);
    for (size_t i = 0; i < entries.size(); ++i) {
        const TownObjectUI* e = entries[i];
        EXPECT_EQ(e->id, static_cast<int>(i) + 1) << "in list order";
        EXPECT_EQ(e->priceText->text, std::to_string(e->price));
        EXPECT_NE(e->image->sprite, nullptr) << e->id;
        EXPECT_NE(e->targetInTown, nullptr) << "every shipped prop has its place";
        // The comparison is strict: with 10 coins a prop at exactly 10 stays coloured and can be
        // bought.
        EXPECT_EQ(IsGrey(e), e->price > 10) << e->id << " at " << e->price;
    }
    EXPECT_EQ(Town()->coinsText->text, "10");
    EXPECT_NE(Town()->townImage->sprite, nullptr);
    EXPECT_FALSE((*GameSceneChanger::Instance)->navButton->activeSelf());
    // The container keeps its five fixed children around the props: template first, hidden.
    engine::Transform* container = Town()->townObjectEntity->transform()->parent();
    EXPECT_EQ(container->childCount(), 12 + 5);
    EXPECT_EQ(container->GetChild(0), Town()->townObjectEntity->transform());
    EXPECT_FALSE(Town()->townObjectEntity->gameObject()->activeSelf());
    EXPECT_EQ(container->GetChild(container->childCount() - 1)->gameObject()->name(), "BottomSpacer2");
    EXPECT_FALSE(engine::File::Exists(dataPath() + "/townobjects.dat")) << "a visit alone writes nothing";
}

// Exactly the price buys: coins spent and saved, the prop owned and saved, the entry gone, and the
// other entries grey at once now that the coins are gone.
TEST_F(TownTest, ExactCoinsBuyAPropThatSettlesWithAGlowAndIsSaved) {
    Visit(10);
    // Entries listen for changes of the balance. The count is taken before the purchase to show
    // that the bought entry unsubscribes; otherwise the event would go on calling an entry that is
    // being destroyed.
    const size_t subscribed = Town()->coinUpdate.Count();
    Buy(3);  // the bench, 10 coins
    EXPECT_EQ(Profile().coins, 0);
    EXPECT_EQ(Town()->coins, 0);
    EXPECT_EQ(Town()->coinsText->text, "0");
    EXPECT_EQ(SavedCoins(), 0);
    const std::vector<TownObject> saved = SavedTown();
    ASSERT_EQ(saved.size(), 12u);
    // The file holds the whole list with one flag changed, not just the props that are owned.
    for (const TownObject& p : saved) EXPECT_EQ(p.owned, p.id == 3) << p.id;
    EXPECT_EQ(Entry(3), nullptr);
    EXPECT_EQ(Entries().size(), 11u);
    for (TownObjectUI* e : Entries()) EXPECT_TRUE(IsGrey(e)) << e->id;
    EXPECT_EQ(Town()->coinUpdate.Count(), subscribed - 1) << "the bought entry let go of the coins";

    engine::Image* picture = PictureAtPlace(3);
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->material, nullptr) << "a bought prop keeps its colours";
    auto* target = PlaceOf(3)->GetComponent<TownObjectTarget>();
    ASSERT_NE(target, nullptr);
    // After one second the picture has arrived at the centre of its place at full size and the
    // glow is on. The glow ends during the two seconds that follow.
    StepSeconds(1.0);
    EXPECT_TRUE(target->done);
    EXPECT_EQ(picture->transform()->localPosition(), engine::Vector3::zero());
    EXPECT_EQ(picture->transform()->localScale(), engine::Vector3::one());
    EXPECT_TRUE(target->glow->activeSelf());
    // The target component is removed in this time, so the pointer above must not be used any
    // more; the checks below ask the place for it again.
    StepSeconds(2.0);
    EXPECT_FALSE(PlaceOf(3)->GetChild(0)->gameObject()->activeSelf()) << "the glow goes";
    EXPECT_EQ(PlaceOf(3)->GetComponent<TownObjectTarget>(), nullptr) << "the place is done";
}

// One coin short: grey, cannot be picked up; a short press (more than 0.1 s, less than 1 s) says so
// with one panel per visit.
TEST_F(TownTest, OneCoinShortCannotBeCarriedAndAShortPressSaysNotEnoughCoins) {
    // The bench costs 10, so 9 is the largest balance that does not cover it.
    Visit(9);
    TownObjectUI* bench = Entry(3);
    ASSERT_TRUE(IsGrey(bench));
    // The same drag that buys with enough coins: here the picture does not leave its entry, and
    // holding stays false throughout.
    Carry(3, Screen(PlaceOf(3)));
    EXPECT_FALSE(bench->holding);
    EXPECT_EQ(bench->image->transform()->parent(), bench->transform());
    Release(Screen(PlaceOf(3)));
    EXPECT_EQ(Profile().coins, 9);
    EXPECT_NE(Entry(3), nullptr);
    ASSERT_NE(NotEnoughCoinsPanel(), nullptr) << "a short try at carrying it tells as well";

    struct Case {
        double heldSeconds;
        bool tells;
    };
    // One press under the lower limit, one over the upper, and two between them. The second 0.5 s
    // press is there to show that the panel is used again and not created anew.
    for (Case c : {Case{0.05, false}, Case{1.5, false}, Case{0.5, true}, Case{0.5, true}}) {
        // The panel left open by the press before would otherwise be taken for the answer to this
        // one.
        if (UI::Panel* p = NotEnoughCoinsPanel()) p->Hide();
        const Vector2 at = PictureOf(3);
        Press(at);
        // A sixtieth of a second is taken off each time, which leaves the cases on their own sides
        // of the limits: 0.05 becomes about 0.033, 0.5 about 0.483 and 1.5 about 1.483.
        StepSeconds(c.heldSeconds - 1.0 / 60);
        Release(at);
        UI::Panel* panel = NotEnoughCoinsPanel();
        EXPECT_EQ(panel && panel->panel->activeSelf(), c.tells) << "held " << c.heldSeconds << " s";
    }
    UI::Panel* panel = NotEnoughCoinsPanel();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->head->text, "Info");
    EXPECT_EQ(panel->body->text, "Not enough coins.");
    EXPECT_FALSE(panel->closeButton->activeSelf());
    EXPECT_EQ(panel->buttonContainer->GetChild(0)->gameObject()->name(), "OK");
    EXPECT_EQ(Town()->panelParent->childCount(), 1) << "created once per visit";
}

TEST_F(TownTest, ACarriedPropLetGoElsewhereGlidesBackToTheList) {
    Visit(50);
    TownObjectUI* tree = Entry(1);
    // Taken while the prop lies untouched in the list, as the reference for both returns below.
    const engine::Vector3 rest = tree->image->transform()->localPosition();
    Carry(1, {640, 360});  // over the town, far from the tree's place
    EXPECT_TRUE(tree->holding);
    // While carried, the picture is a child of the town, so its local position is measured from
    // another parent. It can be compared with rest only once it is back under its entry.
    EXPECT_EQ(tree->image->transform()->parent(), Town()->transform());
    EXPECT_NEAR(tree->image->transform()->localScale().x, TownObjectUI::HOLD_SCALE, 1e-4f);
    EXPECT_FALSE(tree->shadow->enabled());
    Release({640, 360});
    EXPECT_FALSE(tree->holding);
    EXPECT_EQ(tree->image->transform()->parent(), tree->transform());
    StepSeconds(1.0);
    EXPECT_TRUE(tree->atPlace);
    EXPECT_EQ(tree->image->transform()->localPosition(), rest);

    // Caught again on its way back: it still rests where it rested.
    const Vector2 near = PictureOf(1) + Vector2{-40, -50};
    // The second carry ends close by, and two frames later the picture is still gliding. If
    // picking it up recorded its position at that moment as the resting place, it would stay
    // wherever it was caught.
    Carry(1, near);
    Release(near);
    StepFrames(2);
    ASSERT_FALSE(tree->atPlace);
    Press(PictureOf(1));
    ASSERT_TRUE(tree->holding);
    Release(PictureOf(1));
    StepSeconds(1.0);
    EXPECT_TRUE(tree->atPlace);
    EXPECT_EQ(tree->image->transform()->localPosition(), rest);
    EXPECT_EQ(tree->image->transform()->localScale(), engine::Vector3::one());
    EXPECT_TRUE(tree->shadow->enabled());
    EXPECT_EQ(Profile().coins, 50);
    EXPECT_FALSE(engine::File::Exists(dataPath() + "/townobjects.dat"));
}

TEST_F(TownTest, BoughtPropsStandInTheirPlacesOnTheNextVisitAndAfterARestart) {
    // Props 1 and 2 cost 10 together, so 12 coins leave 2, an amount that differs from both zero
    // and the starting balance.
    Visit(12);
    Buy(1);
    Buy(2);
    ASSERT_EQ(Profile().coins, 2);
    // Lets both props settle and their glow end before the scene is left.
    StepSeconds(3);
    GoHome();

    // The same checks serve a plain revisit and a full restart. An ASSERT in here ends the lambda,
    // not the test.
    auto expectBought = [this] {
        EXPECT_EQ(Entry(1), nullptr);
        EXPECT_EQ(Entry(2), nullptr);
        EXPECT_EQ(Entries().size(), 10u);
        for (int id : {1, 2}) {
            engine::Image* picture = PictureAtPlace(id);
            ASSERT_NE(picture, nullptr) << id;
            EXPECT_NE(picture->sprite, nullptr);
            // Checked without stepping a frame: a prop owned from before stands at its place at
            // once, whereas a newly bought one glides there.
            EXPECT_EQ(picture->transform()->localPosition(), engine::Vector3::zero());
            EXPECT_EQ(picture->GetComponent<engine::Animator>(), nullptr) << "a settled prop does not shake";
        }
        // Prop 3 was not bought, which shows that the places are filled by ownership and not all
        // together.
        EXPECT_EQ(PictureAtPlace(3), nullptr);
        EXPECT_EQ(Town()->coinsText->text, "2");
    };
    Visit();
    expectBought();
    StepFrames(1);  // from the first frame on, nothing moves
    EXPECT_EQ(PictureAtPlace(1)->transform()->localPosition(), engine::Vector3::zero());

    // The first revisit could still have used what was in memory; from here on the coins and the
    // owned props must come from the files.
    Relaunch();
    EXPECT_EQ(Profile().coins, 2) << "the coins come back from the profile's file";
    Visit();
    expectBought();
}

// A purchase whose save fails is taken back: coins and ownership in memory, the prop back in the list,
// and no file left saying otherwise. The first write of a purchase is the town's, the second the
// profile's (after which the town is written again without the prop).
TEST_F(TownTest, AFailedSaveUndoesThePurchase) {
    struct Case {
        int failingWrite;
        const char* log;
    };
    for (Case c : {Case{1, "the town could not be saved"}, Case{2, "the profile could not be saved"}}) {
        SCOPED_TRACE(c.failingWrite);
        Visit(20);
        // Installed after the visit, so the count of created files starts with the purchase, and
        // failingWrite 1 means the purchase's own first write.
        auto faulty = std::make_shared<engine::FaultyFileSystem>();
        faulty->InjectAt(engine::FaultyFileSystem::Op::OpenNew, c.failingWrite);
        engine::FileSystem::SetCurrent(faulty);
        log.Clear();
        // Kept as Refs because the checks below ask whether this same entry and picture came
        // through the failed purchase, not whether some equal ones were made.
        const engine::Ref<TownObjectUI> bench = Entry(3);
        const engine::Ref<engine::Image> picture = bench->image;
        Carry(3, Screen(PlaceOf(3)));
        // The message is already there before the release: reaching the place is enough to start
        // the purchase, with the pointer still down.
        EXPECT_TRUE(log.Contains(c.log));
        // When the town's write fails, the profile is not tried, so the count is 1. When the
        // profile's fails, there are 3: the town with the prop, the failed profile, and the town
        // again without it.
        EXPECT_EQ(faulty->Count(engine::FaultyFileSystem::Op::OpenNew), c.failingWrite == 1 ? 1 : 3);
        ASSERT_NE(bench, nullptr);
        EXPECT_FALSE(bench->holding) << "the prop goes back at once, not bought again every frame";
        StepFrames(2);
        Release(Screen(PlaceOf(3)));
        engine::FileSystem::SetCurrent(nullptr);

        EXPECT_EQ(Profile().coins, 20);
        EXPECT_EQ(Town()->coins, 20);
        EXPECT_EQ(Town()->coinsText->text, "20");
        EXPECT_FALSE(TownClass::instance()->Find(3)->owned);
        ASSERT_EQ(Entry(3), bench.Get());
        EXPECT_EQ(PictureAtPlace(3), nullptr);
        EXPECT_EQ(picture->transform()->parent(), bench->transform());
        EXPECT_FALSE(IsGrey(bench.Get()));
        // After the first case there is no town file and the loop has nothing to visit. After the
        // second there is one, rewritten with the bench no longer owned.
        for (const TownObject& p : SavedTown()) EXPECT_FALSE(p.owned) << p.id;
        EXPECT_EQ(SavedCoins(), -1) << "no profile file was ever written";

        StepSeconds(1);
        Buy(3);  // and with the disk back it goes through
        EXPECT_EQ(Profile().coins, 10);
        EXPECT_EQ(SavedCoins(), 10);
        // The very picture from the list moves to the place; it is not a copy.
        EXPECT_EQ(PictureAtPlace(3), picture.Get());
        StepSeconds(3);
        GoHome();
        // Start the next case from a town where the bench is for sale again.
        engine::File::Delete(dataPath() + "/townobjects.dat");
        // Otherwise the second case would find the 10 coins saved by this purchase where it
        // expects -1.
        engine::File::Delete(dataPath() + "/profile.dat");
    }
}

// Props are found by id, wherever they stand in the list; a prop without a place, without an entry in
// the list or with a price below zero buys nothing and costs nothing.
TEST_F(TownTest, PurchasesFindPropsByIdAndRefuseWhatHasNoPlace) {
    // The ids deliberately do not match the positions: id 1 stands second, so taking id - 1 as an
    // index would buy the bench. Id 40 has no place in the scene, and id 1 appears twice.
    UseList(R"({"data":[
        {"id":3,"name":"Bench","filepath":"Town/Props/bench","price":10},
        {"id":1,"name":"Tree","filepath":"Town/Props/tree","price":5},
        {"id":40,"name":"Rocket","filepath":"Town/Props/balloon","price":5},
        {"id":1,"name":"Second tree","filepath":"Town/Props/tree","price":1},
        {"id":6,"name":"Gift","filepath":"Town/Props/car","price":-5}]})");
    Visit(30);
    std::vector<int> listed;
    for (TownObjectUI* e : Entries()) listed.push_back(e->id);
    EXPECT_EQ(listed, (std::vector<int>{3, 1, 40})) << "a second id 1 and a negative price are left out";

    Buy(1);
    // The first entry with id 1 counts, at 5 coins: 30 - 5 = 25. The second, at 1 coin, would have
    // left 29.
    EXPECT_EQ(Profile().coins, 25);
    const std::vector<TownObject> saved = SavedTown();
    ASSERT_EQ(saved.size(), 5u) << "what is left out of the list stays in the file";
    EXPECT_FALSE(saved[0].owned);
    EXPECT_TRUE(saved[1].owned) << "the tree, second in the list";
    EXPECT_FALSE(saved[3].owned);

    TownObjectUI* rocket = Entry(40);
    ASSERT_NE(rocket, nullptr);
    EXPECT_EQ(rocket->targetInTown, nullptr);
    Press(PictureOf(40));
    EXPECT_FALSE(rocket->holding) << "nowhere to put it";
    Release(PictureOf(40));

    struct Case {
        int price, id;
    };
    // Calls the purchase directly, past the checks a drag goes through. The refusals are, in turn:
    // no place, unknown id, negative price, already owned, and 31 coins asked with 25 at hand.
    // Taking away -5 would have raised the balance to 30.
    for (Case c : {Case{5, 40}, Case{5, 77}, Case{-5, 6}, Case{5, 1}, Case{31, 3}}) {
        EXPECT_FALSE(Town()->SpendCoins(c.price, c.id)) << c.id;
        EXPECT_EQ(Profile().coins, 25) << c.id;
    }
    EXPECT_FALSE(TownClass::instance()->Find(40)->owned);
    EXPECT_FALSE(TownClass::instance()->Find(6)->owned);
}

TEST_F(TownTest, TheWinPopupOpensAfterTheGlowOfTheLastProp) {
    // Two props at 5 each, so 10 coins are exactly enough to empty the list.
    UseList(R"({"data":[{"id":1,"name":"Tree","filepath":"Town/Props/tree","price":5},
                        {"id":2,"name":"Flowers","filepath":"Town/Props/flowers","price":5}]})");
    Visit(10);
    auto* win = dynamic_cast<Win*>(Town()->_win.Get());
    ASSERT_NE(win, nullptr);
    Buy(1);
    StepSeconds(3);
    EXPECT_FALSE(win->showerObject->activeSelf()) << "a prop is still for sale";
    Buy(2);
    // One second in, the prop has settled but still glows, so the popup must wait. The later
    // check, 2.5 seconds after the purchase, falls after the glow has ended.
    StepSeconds(1.0);
    EXPECT_FALSE(win->showerObject->activeSelf()) << "not before the glow goes";
    StepSeconds(1.5);
    EXPECT_TRUE(win->showerObject->activeSelf());
}

TEST_F(TownTest, TheBackKeyAndTheHomeButtonGoHome) {
    // The second round starts from the main scene that the first one returned to, so it also shows
    // that the town can be entered again.
    for (bool button : {false, true}) {
        Visit();
        if (button) {
            GameObject* home = GameObject::Find("HomeButton");
            ASSERT_NE(home, nullptr);
            Tap(engine::WorldToScreenPoint(Town()->cam.Get(), home->transform()->position()));
        } else {
            Back();
        }
        StepSeconds(1.5);
        EXPECT_EQ(Active(), "MainScene") << (button ? "home button" : "back key");
    }
}

TEST_F(TownTest, AnUnreadableSavedListFallsBackToTheShippedOneAndIsKeptAside) {
    tessel::test::WriteFileText(dataPath() + "/townobjects.dat", "not a town");
    Visit();
    EXPECT_EQ(Entries().size(), 12u);
    // The bad file is set aside under another name, with its content untouched, before the shipped
    // list takes its place.
    EXPECT_EQ(tessel::test::ReadFileText(dataPath() + "/townobjects.dat.bad"), "not a town");
    GoHome();

    // JSON cut off in the middle. The saved file was moved aside on the visit before, so this
    // visit has to read the first-run list; the failure leaves the town open but empty.
    UseList("{\"data\": ");
    log.Clear();
    Visit();
    EXPECT_TRUE(log.Contains("Failed to load list"));
    EXPECT_TRUE(Entries().empty());
    EXPECT_TRUE(TownClass::instance()->props.empty());
}

TEST_F(TownTest, OneTownClassLivesAcrossVisits) {
    Visit();
    TownClass* first = TownClass::instance();
    EXPECT_EQ(first->filename, dataPath() + "/townobjects.dat");
    GoHome();
    EXPECT_EQ(TownClass::instance(), first);
    // A second instance must give way to the first, which holds the list. One frame is stepped
    // because the extra component goes by deferred destruction.
    GameObject::Create("Town")->AddComponent<TownClass>();
    StepFrames(1);
    EXPECT_EQ(TownClass::instance(), first);
    EXPECT_EQ(engine::FindObjectsOfType<TownClass>().size(), 1u);
}

// CoinManager: shown when a game scene loads, hidden on any other, and gone from the scene hub once
// destroyed.
class CoinManagerTest : public TownTest {
  protected:
    tessel::test::ScopedScene game{"GameMemory", [] { GameObject::Create("MemoryStandIn"); }};
    tessel::test::ScopedScene other{"ActivityStandIn", [] { GameObject::Create("ActivityStandIn"); }};
};

TEST_F(CoinManagerTest, FollowsTheScenesCountsAndLetsGoWhenDestroyed) {
    SceneDelegates* hub = InstanceOf<SceneDelegates>();
    ASSERT_NE(hub, nullptr);
    // Both counts are taken before the manager exists, so the end of the test can check that it
    // removed exactly what it added.
    const size_t anyBefore = hub->AnyScene.Count();
    const size_t gameBefore = hub->GameScene.Count();

    GameObject* root = GameObject::Create("CoinDisplay");
    // The display has to outlive the scene loads below; otherwise it would be destroyed with the
    // scene and the pointers held here would dangle.
    engine::DontDestroyOnLoad(root);
    GameObject* display = engine::CreateUIObject("Display", root->transform());
    auto* text = engine::CreateUIObject("Count", display->transform())->AddComponent<engine::Text>();
    auto* coins = root->AddComponent<CoinManager>();
    // Both references are set before the first frame is stepped, so they are in place when the
    // manager starts up and subscribes to the hub.
    coins->ui = display;
    coins->coinText = text;
    StepFrames(1);
    EXPECT_EQ((*CoinManager::instance).Get(), coins);
    EXPECT_EQ(hub->AnyScene.Count(), anyBefore + 1);

    Profile().coins = 7;
    engine::SceneManager::LoadScene("GameMemory");
    StepFrames(2);
    EXPECT_TRUE(display->activeSelf());
    EXPECT_EQ(text->text, "7");
    engine::SceneManager::LoadScene("ActivityStandIn");
    StepFrames(2);
    EXPECT_FALSE(display->activeSelf());

    // With no argument the step is 5, so 7 becomes 12, and the new balance reaches the profile's
    // file at once.
    coins->IncrementCoins();
    EXPECT_EQ(Profile().coins, 12);
    EXPECT_EQ(SavedCoins(), 12);
    // Adding 100 here would pass the largest int by 93, so the balance stops at 2147483647. Taking
    // that same amount away then leaves 0, and the further -5 changes nothing.
    Profile().coins = 2147483640;
    coins->IncrementCoins(100);
    EXPECT_EQ(Profile().coins, 2147483647) << "no wrap round";
    coins->IncrementCoins(-2147483647);
    coins->IncrementCoins(-5);
    EXPECT_EQ(Profile().coins, 0) << "no debt";

    // Just the component is destroyed, and at the end of the frame, hence the step. Its display
    // lives on, so the last check can still see whether a leftover subscription would switch it on
    // at the next game scene.
    engine::Destroy(coins);
    StepFrames(1);
    EXPECT_EQ(hub->AnyScene.Count(), anyBefore);
    EXPECT_EQ(hub->GameScene.Count(), gameBefore);
    engine::SceneManager::LoadScene("GameMemory");
    StepFrames(2);  // a load after it is gone reaches nothing of it
    EXPECT_FALSE(display->activeSelf());
}

}  // namespace

// The classroom on the real launch and classroom scenes run headless: opening boards from the menu, the
// letter keys and their pictures, counting on the numbers board, the colours' 1 s lock, the interstitial
// requests and the wide-menu rule.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "activities/classroom/activity_classroom.h"
#include "activities/classroom/boards.h"
#include "activities/classroom/interactable_item.h"
#include "engine/ui/ui.h"
#include "tests/support/activity_fixture.h"

using engine::GameObject;
using namespace ClassroomActivity;

namespace {

// Drives the real classroom scene by taps and simulated time, then reads the outcome from the live
// objects, the log and the record of played sounds. Before each test the fixture launches the app
// and goes to the classroom, so a test starts at the menu and opens a board from its tile. The
// tests depend on elapsed time: the steps between taps place them inside or beyond the opening,
// the colour lock and the delay of the interstitial request. The last test instead builds small
// controllers of its own beside the scene's one.
constexpr const char* kScene = "ActivityClassRoom";

class ClassroomScene : public tessel::test::ActivityTest {
  protected:
    void SetUp() override {
        ActivityTest::SetUp();
        Launch();
        Visit(kScene);
        ASSERT_NE(Classroom(), nullptr);
    }
    static ActivityClassroom* Classroom() { return engine::FindObjectOfType<ActivityClassroom>(); }
    static bool Shows(const char* name) { return GameObject::Find(name) != nullptr; }
    // The 0.4 s lets the opening finish, so the board's keys can be tapped on return. A test that
    // needs a tap during the opening has to step the time itself.
    void Open(const std::string& tile) {
        TapObject("Tiles/" + tile);
        StepSeconds(0.4);
    }
    static SubActivityNumber* Numbers() { return engine::FindObjectOfType<SubActivityNumber>(true); }
    static SubActivityAlphabet* Letters() { return engine::FindObjectOfType<SubActivityAlphabet>(true); }
    // Reads the scene anew on each call, so the list follows the chosen number: 3 entries after
    // key 3, 5 after key 5. Entries come in cell order, and index 2 is the picture in Cell3.
    static std::vector<InteractableItemNumber*> ShownCells() {
        std::vector<InteractableItemNumber*> out;
        for (auto* p : Numbers()->imageContainer->GetComponentsInChildren<InteractableItemNumber>())
            out.push_back(p);
        return out;
    }
    // A hidden label counts as no badge whatever its text, so text left in it cannot pass for a
    // count.
    static std::string Badge(const InteractableItemNumber* p) {
        return p->lableImage->activeSelf() ? p->lableText->text : std::string();
    }
    static std::vector<std::string> Badges() {
        std::vector<std::string> out;
        for (auto* p : ShownCells()) out.push_back(Badge(p));
        return out;
    }
    static InteractableItemColor* Color(const char* name) {
        return GameObject::Find(std::string("Color_") + name)->GetComponent<InteractableItemColor>();
    }
};

TEST_F(ClassroomScene, ASecondTileWithinTheOpeningOpensOnlyTheFirstBoard) {
    log.Clear();
    TapObject("Tiles/Numbers");
    // After 0.1 s the first board is still opening. The second tile must log its tap and yet open
    // nothing.
    StepSeconds(0.1);
    TapObject("Tiles/Colors");
    StepSeconds(0.5);
    EXPECT_EQ(log.Count("Menu item clicked-----------------1"), 2) << "both tiles answer the tap";
    EXPECT_TRUE(Shows("NumbersBoard"));
    EXPECT_FALSE(Shows("ColorsBoard"));
    EXPECT_FALSE(Shows("MainMenu"));
}

TEST_F(ClassroomScene, ANumberShowsThatManyPicturesCountedInTapOrder) {
    Open("Numbers");
    TapObject("Keyboard/3");
    StepSeconds(0.3);
    ASSERT_EQ(ShownCells().size(), 3u);
    EXPECT_EQ(Badges(), (std::vector<std::string>{"", "", ""}));
    // The taps go Cell3, Cell1, Cell3 again, Cell2, so the badges must read 1, 2 and 3 in that
    // order of first taps. If the repeated tap counted, Cell2 would show 4.
    TapObject(ShownCells()[2]->gameObject());
    StepFrames(2);
    TapObject(GameObject::Find("Cell1")->transform()->Find("Picture")->gameObject());
    StepFrames(2);
    // A counted picture says its number again and keeps it.
    TapObject(GameObject::Find("Cell3")->transform()->Find("Picture")->gameObject());
    StepFrames(2);
    TapObject(GameObject::Find("Cell2")->transform()->Find("Picture")->gameObject());
    StepFrames(2);
    // Looks the picture up by its cell's name, so the checks do not depend on the order of the
    // list.
    auto badge = [](const char* cell) {
        return Badge(
            GameObject::Find(cell)->transform()->Find("Picture")->GetComponent<InteractableItemNumber>());
    };
    EXPECT_EQ(badge("Cell3"), "1");
    EXPECT_EQ(badge("Cell1"), "2");
    EXPECT_EQ(badge("Cell2"), "3");

    TapObject("Keyboard/3");
    StepSeconds(0.3);
    EXPECT_EQ(badge("Cell2"), "3") << "the same key changes nothing";
    TapObject("Keyboard/5");
    StepSeconds(0.3);
    ASSERT_EQ(ShownCells().size(), 5u);
    EXPECT_EQ(Badges(), (std::vector<std::string>(5, ""))) << "another key restarts the count";
    // The first tap after the change must give 1; a count carried over from the three pictures
    // would give 4.
    TapObject(GameObject::Find("Cell5")->transform()->Find("Picture")->gameObject());
    StepFrames(2);
    EXPECT_EQ(
        Badge(
            GameObject::Find("Cell5")->transform()->Find("Picture")->GetComponent<InteractableItemNumber>()),
        "1");
}

TEST_F(ClassroomScene, ALetterKeyShowsItsWordsAndGivesBackThePreviousKeysColours) {
    Open("Letters");
    EXPECT_TRUE(Letters()->helper->activeSelf());
    auto* a = GameObject::Find("A")->GetComponent<AlphabetItem>();
    auto* b = GameObject::Find("B")->GetComponent<AlphabetItem>();
    // Has to be read before the first tap, because choosing a key swaps its look: the image turns
    // white and the text takes this colour.
    const engine::Color designed = a->buttonImage->color;
    EXPECT_TRUE(a->assets.empty()) << "built on first use";
    TapObject(a->gameObject());
    StepSeconds(0.2);
    ASSERT_EQ(a->assets.size(), 2u);
    EXPECT_EQ(a->assets[0].Name, "word_apple");
    EXPECT_NE(a->assets[0].sprite, nullptr);
    EXPECT_NE(a->assets[0].Sound, nullptr);
    EXPECT_EQ(a->buttonImage->color, engine::Color::white());
    EXPECT_EQ(a->buttonText->color, designed);
    EXPECT_FALSE(Letters()->helper->activeSelf());
    // This pointer is kept across the next key, so the picture object must stay and only its
    // sprite and asset be replaced.
    auto* first = GameObject::Find("Picture1")->GetComponent<InteractableItem>();
    EXPECT_EQ(first->sprite, a->assets[0].sprite);

    TapObject(b->gameObject());
    StepSeconds(0.2);
    EXPECT_EQ(a->buttonImage->color, designed) << "the previous key is back to its own look";
    EXPECT_EQ(a->buttonText->color, engine::Color::white());
    EXPECT_EQ(first->sprite, b->assets[0].sprite);
    EXPECT_EQ(first->asset.Name, "word_ball");

    // The chosen key again: nothing new is asked for.
    Classroom()->CancelInvoke("ShowAd");
    // Key B's own request would still be waiting after 0.2 s. With that one cancelled, a pending
    // request could only come from this second tap.
    TapObject(b->gameObject());
    StepFrames(2);
    EXPECT_FALSE(Classroom()->IsInvoking("ShowAd"));
}

TEST_F(ClassroomScene, ColourTapsLockTheColoursAndTheBackForOneSecond) {
    Open("Colors");
    StepFrames(2);
    log.Clear();
    tessel::test::TimesPlayed("color_red");
    TapObject("Color_red");
    StepFrames(2);
    // The flag belongs to the class and not to one colour, which is how a tap on red can hold back
    // blue and the way out.
    EXPECT_TRUE(*InteractableItemColor::isclicked);
    TapObject("Color_blue");
    StepFrames(2);
    EXPECT_EQ(tessel::test::TimesPlayed("color_blue"), 0) << "a second colour waits for the first";
    // Neither the back button nor the back key leaves meanwhile.
    TapObject("GameBackButton");
    StepFrames(2);
    EXPECT_TRUE(Shows("ColorsBoard"));
    Back();
    StepFrames(2);
    EXPECT_TRUE(Shows("ColorsBoard"));
    // Together with the frames already stepped since the red tap, this passes the 1 s lock.
    StepSeconds(1.0);
    EXPECT_FALSE(*InteractableItemColor::isclicked);
    TapObject("Color_blue");
    StepFrames(2);
    EXPECT_EQ(tessel::test::TimesPlayed("color_blue"), 1);
    // The blue tap has locked the board again, so the back key works only after another full
    // second.
    StepSeconds(1.1);
    Back();
    StepFrames(2);
    EXPECT_TRUE(Shows("MainMenu"));
    EXPECT_FALSE(Shows("ColorsBoard"));
}

TEST_F(ClassroomScene, LeavingJustAfterAColourTapDoesNotLockTheNextVisit) {
    Open("Colors");
    StepFrames(2);
    TapObject("Color_green");
    // Leaves halfway through the 1 s lock. The flag is static and outlives the scene, so without a
    // reset the next visit would find it still set.
    StepSeconds(0.5);
    Changer().Home();
    StepSeconds(2);
    ASSERT_EQ(Active(), "MainScene");
    Visit(kScene);
    Open("Colors");
    StepFrames(2);
    EXPECT_FALSE(*InteractableItemColor::isclicked);
    // Green was also tapped on the first visit; clearing the journal makes the single play below
    // belong to this visit.
    engine::Audio::ClearJournal();
    TapObject("Color_green");
    StepFrames(2);
    EXPECT_EQ(tessel::test::TimesPlayed("color_green"), 1);
}

TEST_F(ClassroomScene, EveryKeyChangeAndColourTapAsksForAnInterstitialAfterOneAndAHalfSeconds) {
    Open("Numbers");
    TapObject("Keyboard/2");
    StepFrames(2);
    EXPECT_TRUE(Classroom()->IsInvoking("ShowAd"));
    // Just past the 1.5 s delay, so the request has gone out and the next pending one must come
    // from the next key.
    StepSeconds(1.6);
    EXPECT_FALSE(Classroom()->IsInvoking("ShowAd"));
    TapObject("Keyboard/4");
    StepFrames(2);
    EXPECT_TRUE(Classroom()->IsInvoking("ShowAd"));
    StepSeconds(1.6);
    // The tiles are on the menu, so the numbers board has to be left before the colours can be
    // opened.
    TapObject("GameBackButton");
    StepSeconds(0.2);
    Open("Colors");
    StepFrames(2);
    TapObject("Color_red");
    StepFrames(2);
    EXPECT_TRUE(Classroom()->IsInvoking("ShowAd"));
    // The controller going hides the banner.
    log.Clear();
    Changer().Home();
    StepSeconds(2);
    EXPECT_TRUE(log.Contains("calling SetBannerActive(false) --- ActivityClassroom-159"));
}

/// The wide-menu rule on a controller of a given width and a tile row of a given width.
TEST_F(ClassroomScene, AWideMenuIsScaledDownByOneOverRPlusATenth) {
    struct Case {
        float own, tiles;
        float scale;
    };
    // With r = tiles / own, the scale is 1 / (r + 0.1), but never above 1. Equal widths give 1 /
    // 1.1, about 0.91; 900 of 1000 gives exactly 1, the limit; 500 of 1000 would give about 1.67
    // and stays 1. A controller of zero width has no ratio and keeps scale 1.
    const Case cases[] = {{1000, 1000, 1 / 1.1f}, {1000, 900, 1}, {1000, 500, 1}, {0, 900, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.own) + " / " + std::to_string(c.tiles));
        GameObject* go = engine::CreateUIObject("Controller");
        auto* rt = dynamic_cast<engine::RectTransform*>(go->transform());
        rt->SetSizeDelta({c.own, 100});
        GameObject* tiles = engine::CreateUIObject("Row", go->transform());
        auto* row = dynamic_cast<engine::RectTransform*>(tiles->transform());
        row->SetSizeDelta({c.tiles, 100});
        // Inactive while it is put together, so panelsContainer is already set when activation
        // starts the component.
        go->SetActive(false);
        auto* classroom = go->AddComponent<ActivityClassroom>();
        classroom->panelsContainer = row;
        go->SetActive(true);
        StepFrames(1);
        EXPECT_NEAR(row->localScale().x, c.scale, 1e-4f);
        engine::Destroy(go);
        StepFrames(1);
    }
}

}  // namespace

// Word play on the app's real scene with word lists of the test's choosing: the slot row, the deal, placing
// letters, the idle shake, the spell-out on the fixed clock and the box's colours.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "engine/audio/audio.h"
#include "engine/scene/scene.h"
#include "engine/skeleton/skeleton.h"
#include "engine/tween/tween.h"
#include "games/wordplay/colored_object.h"
#include "games/wordplay/shadow_object.h"
#include "games/wordplay/update_box_view.h"
#include "games/wordplay/word_play_manager.h"
#include "progress/profile/profile_manager.h"
#include "tests/support/activity_fixture.h"

namespace {

using engine::Vector3;
using WordPlayGame::ColoredObject;
using WordPlayGame::WordPlayManager;

// Searching backwards from position 0 can match only at the very start, so this is a prefix test:
// "wrong1" passes, "notwrong" does not.
bool IsWrong(const std::string& clip) {
    return clip.rfind("wrong", 0) == 0;
}

// Fixture that replaces the scene's word list before play. A test sets `words` first and calls
// Open() afterwards; the tile and slot helpers then read the running game afresh at each call.
class WordPlay : public tessel::test::ActivityTest {
  protected:
    /// The words the scene deals from, in window order (one item a window of five).
    std::vector<std::string> words;

    void SetUp() override {
        ActivityTest::SetUp();
        // The lambda reads `words` when it runs, not when it is registered here. That is why a
        // test can fill the list after SetUp, and change it again between restarts.
        AdjustScene("GameWordplay", [this] {
            // A test that leaves `words` empty plays with the scene's own list.
            if (words.empty()) return;
            for (engine::GameObject* root : engine::SceneManager::GetActiveScene().GetRootGameObjects())
                if (auto* list = root->GetComponent<AssetBundleAssetList>()) {
                    list->allDataProperties.clear();
                    for (const std::string& w : words)
                        list->allDataProperties.push_back({w, "apple", "apple"});
                }
        });
    }
    static WordPlayManager* Game() { return engine::FindObjectOfType<WordPlayManager>(); }
    static int Coins() { return (*Norv::Tessel::Profile::ProfileManager::instance)->profile.coins; }

    /// Opens word play and steps to the frame its first word is dealt.
    void Open() {
        Launch();
        Changer().ChangeScene("GameWordplay", true);
        // Slots appear with the deal, so a non-empty row marks the first word. A list that deals
        // nothing would run through all 240 frames and fail the assertion, so such a test has to
        // step by itself.
        for (int i = 0; i < 240 && !(Game() && !Game()->Slots().empty()); ++i) StepFrames(1);
        ASSERT_TRUE(Game() && !Game()->Slots().empty());
    }
    static std::vector<ColoredObject*> Tiles() {
        return Game()->parentTransform->GetComponentsInChildren<ColoredObject>(false);
    }
    static std::vector<ColoredObject*> TilesOf(const std::string& letter) {
        std::vector<ColoredObject*> out;
        for (ColoredObject* t : Tiles())
            if (t->GetText() == letter) out.push_back(t);
        return out;
    }
    // Tiles and slots sit in world space while the drag takes screen points, so positions pass
    // through the main camera first.
    static engine::Vector2 Screen(Vector3 world) {
        const Vector3 s = engine::Camera::main()->WorldToScreenPoint(world);
        return {s.x, s.y};
    }
    /// Drags `tile` onto `slot` (the current one unless given) and lets go.
    void Place(engine::GameObject* tile, ShadowObject* slot = nullptr) {
        // The default is looked up at the time of the call, so consecutive calls follow the word
        // from slot to slot. With every letter placed there is no current slot, and the assertion
        // below stops the drag.
        if (!slot) slot = Game()->GetCurrentCorrectObject();
        ASSERT_NE(slot, nullptr);
        Drag(Screen(tile->transform()->position()), Screen(slot->transform()->position()), 8);
    }
    /// Places every letter in order.
    void SpellAll() {
        // Each placement has to move the game on to the next slot; the loop ends when no slot is
        // left to fill. The tiles are collected anew each time, because placing one changes its
        // parent.
        while (ShadowObject* slot = Game()->GetCurrentCorrectObject()) {
            std::vector<ColoredObject*> tiles = TilesOf(slot->GetText());
            ASSERT_FALSE(tiles.empty());
            Place(tiles.front()->gameObject());
        }
    }
};

TEST_F(WordPlay, SlotPositionsSpreadTheRowAndShrinkAWideOneForLaterRounds) {
    Open();
    WordPlayManager* g = Game();
    // Worked for CAT: three slots of 1 and two paddings of 0.4 make 3.8, so the row starts at -1.9
    // and the centres fall at -1.4, 0 and 1.4. For "A B" the row also starts at -1.9; A and its
    // padding end at -0.5, the blank at 0.5, and B is centred at 1.0.
    struct Case {
        const char* row;
        int objects;
        float size;
        std::vector<float> xs;
    } cases[] = {
        {"CAT", 3, 1, {-1.4f, 0, 1.4f}},
        {"AB", 2, 2, {-1.2f, 1.2f}},
        // A blank takes a slot's width and no padding, and has no slot of its own; the row still reckons
        // a padding for it, so it sits a little to the left.
        {"A B", 3, 1, {-1.4f, 1.0f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        const std::vector<float> xs = g->GetEqudistantPos(0.4f, c.objects, c.size, c.row);
        ASSERT_EQ(xs.size(), c.xs.size());
        for (size_t i = 0; i < xs.size(); ++i) EXPECT_NEAR(xs[i], c.xs[i], 1e-4f);
    }
    // Both prefab scales are read before the wide row is laid out, because that call changes the
    // prefabs themselves.
    const float slotScale = g->shadowPrefab->transform()->localScale().x;
    const float tileScale = g->coloredPrefab->transform()->localScale().x;
    // World x of screen column 1280, the right end the wide row is expected to reach; the left end
    // is its mirror image.
    const float R = engine::Camera::main()->ScreenToWorldPoint({1280, 0, 0}).x;
    // Twenty slots of 1 with 0.4 between are 27.6 wide: everything shrinks to 2R.
    const std::vector<float> wide = g->GetEqudistantPos(0.4f, 20, 1, std::string(20, 'A'));
    ASSERT_EQ(wide.size(), 20u);
    // Twenty slots and nineteen paddings of 0.4 give 20 + 7.6 = 27.6, and k is the factor that
    // brings this down to 2R. The outer centres then lie half a shrunk slot inside each edge.
    const float k = 2 * R / 27.6f;
    EXPECT_NEAR(wide.front(), -R + k / 2, 1e-3f);
    EXPECT_NEAR(wide.back(), R - k / 2, 1e-3f);
    EXPECT_NEAR(g->shadowPrefab->transform()->localScale().x, slotScale * k, 1e-4f);
    EXPECT_NEAR(g->coloredPrefab->transform()->localScale().x, tileScale * k, 1e-4f);
    // A fresh instance takes its scale from the prefab, so it shows what the slots of a later
    // round would start with.
    engine::GameObject* copy = engine::Instantiate(g->shadowPrefab->gameObject());
    EXPECT_NEAR(copy->transform()->localScale().x, slotScale * k, 1e-4f) << "later rounds start shrunk";
}

TEST_F(WordPlay, TheDealUpperCasesDropsBlanksAndShufflesTheTiles) {
    words = {"Ice cream"};
    Open();
    WordPlayManager* g = Game();
    std::string slots;
    std::vector<float> slotXs;
    for (const auto& s : g->Slots()) {
        slots += s->GetText();
        slotXs.push_back(s->transform()->position().x);
    }
    EXPECT_EQ(slots, "ICECREAM");
    EXPECT_EQ(g->CurrentAsset().objectName, "ICECREAM");
    EXPECT_EQ(g->skinName, "Ice cream") << "an inexact name is kept as dealt";
    EXPECT_TRUE(g->Slots().front()->Animating());
    EXPECT_EQ(g->GetCurrentCorrectObject(), g->Slots().front().Get());
    // The gap of the blank: one slot width and no padding between E and C.
    EXPECT_NEAR(slotXs[3] - slotXs[2], 1 + 1 + 0.4f, 1e-3f);
    // The tiles sit on the slots' x positions, each taken once.
    std::multiset<int> want, got;
    std::string letters;
    for (float x : slotXs) want.insert(static_cast<int>(std::lround(x * 100)));
    for (ColoredObject* t : Tiles()) {
        got.insert(static_cast<int>(std::lround(t->transform()->position().x * 100)));
        EXPECT_NEAR(t->transform()->position().y, WordPlayManager::TILE_Y, 1e-3f);
        letters += t->GetText();
    }
    EXPECT_EQ(got, want);
    // Sorting both sides removes the shuffle but keeps repeats: each must read ACCEEIMR, with both
    // Cs and both Es.
    std::sort(letters.begin(), letters.end());
    std::string sorted = slots;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(letters, sorted);
}

TEST_F(WordPlay, TheFourNamesTakeTheirFigureSkinsAndOnlyThoseExactNames) {
    struct Case {
        const char* name;
        const char* skin;
    } cases[] = {{"Chilly", "Chilli"}, {"Radish", "Raddish"}, {"Grape", "Grapes"},
                 {"Eggs", "Egg"},      {"eggs", "eggs"},      {"Grapes", "Grapes"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        words = {c.name};
        Open();
        EXPECT_EQ(Game()->skinName, c.skin);
        Restart();
    }
}

TEST_F(WordPlay, AWordWithoutLettersIsLoggedAndAnotherDrawn) {
    // With Cat in every other entry, the expected word is the same whichever one is drawn after
    // the blank.
    words = {" ", "Cat", "Cat", "Cat"};
    Open();
    EXPECT_EQ(Game()->CurrentAsset().objectName, "CAT");
    EXPECT_EQ(Game()->Slots().size(), 3u);
}

TEST_F(WordPlay, AListOfBlanksDealsNothingAndSaysSo) {
    words = {" ", "  "};
    Launch();
    Changer().ChangeScene("GameWordplay", true);
    // Steps a fixed time instead of calling Open(), which would fail here because no slot ever
    // appears.
    StepSeconds(2.5);
    ASSERT_NE(Game(), nullptr);
    // Two blank entries allow two tries, so the search for a word ends even when the list holds no
    // usable one.
    EXPECT_TRUE(Game()->Slots().empty());
    EXPECT_EQ(log.Count("Error::WordPlayManager::NewGame:: a word without letters"), 2)
        << "as many tries as the list is long";
}

TEST_F(WordPlay, LettersGoInOrderEitherTileOfARepeatedLetterAndWrongReleasesReturn) {
    words = {"Kiwi"};
    Open();
    WordPlayManager* g = Game();
    const int correct0 = log.Count("Correct  yayy sound");
    // A later letter is never placed early: it follows the finger over the slot and goes back.
    engine::GameObject* w = TilesOf("W").front()->gameObject();
    const Vector3 home = w->transform()->position();
    // Emptied just before the drag, so the last clip from this source belongs to this wrong drop.
    engine::Audio::ClearJournal();
    Place(w);
    EXPECT_EQ(g->GetCurrentCorrectObject(), g->Slots()[0].Get());
    EXPECT_EQ(w->transform()->position(), home);
    ASSERT_FALSE(tessel::test::Played("OtherAudioSources").empty());
    EXPECT_TRUE(IsWrong(tessel::test::Played("OtherAudioSources").back()));
    // The right letter let go away from its slot goes back too.
    engine::GameObject* k = TilesOf("K").front()->gameObject();
    // The release point is measured from the tile's own position, a little to the right and 1.5
    // units up, so the letter is the expected one and only the place is wrong.
    Drag(Screen(k->transform()->position()), Screen(k->transform()->position() + Vector3{0.3f, 1.5f, 0}), 6);
    EXPECT_EQ(g->GetCurrentCorrectObject(), g->Slots()[0].Get());
    EXPECT_EQ(log.Count("Correct  yayy sound"), correct0);

    Place(k);
    EXPECT_EQ(g->GetCurrentCorrectObject(), g->Slots()[1].Get());
    // A placed tile becomes a child of its slot, and the animation passes from the filled slot to
    // the next one.
    EXPECT_EQ(k->transform()->parent(), g->Slots()[0]->transform()) << "the tile stays in its slot";
    EXPECT_FALSE(g->Slots()[0]->Animating());
    EXPECT_TRUE(g->Slots()[1]->Animating());
    EXPECT_EQ(log.Count("Correct  yayy sound"), correct0 + 1) << "one Correct per placement";
    // Either I fills the first I slot; the other I fills the second.
    std::vector<ColoredObject*> is = TilesOf("I");
    ASSERT_EQ(is.size(), 2u);
    engine::GameObject* first = is.front()->gameObject();
    Place(is.back()->gameObject());
    Place(w);
    Place(first);
    EXPECT_EQ(g->GetCurrentCorrectObject(), nullptr);
    EXPECT_EQ(log.Count("Correct  yayy sound"), correct0 + 4);
}

TEST_F(WordPlay, TheIdleBoxShakesAfterThreeSecondsThenEveryFourAndAPressCancels) {
    Open();
    // The round was dealt some frames after the scene woke; count from a press.
    Press({5, 5});
    Release({5, 5});
    const int start = log.Count("Shake Box");
    // Counted from the press, the checks fall at 2.9, 3.1, 6.9 and 7.2 s, on either side of the
    // shakes due at 3 s and at 3 + 4 = 7 s.
    StepSeconds(2.9);
    EXPECT_EQ(log.Count("Shake Box"), start);
    StepSeconds(0.2);
    EXPECT_EQ(log.Count("Shake Box"), start + 1);
    StepSeconds(3.8);
    EXPECT_EQ(log.Count("Shake Box"), start + 1);
    StepSeconds(0.3);
    EXPECT_EQ(log.Count("Shake Box"), start + 2);
    StepSeconds(0.3);
    // This press comes about half a second after the second shake began. The box must be upright
    // and no longer animating at once, without another frame being stepped.
    Press({5, 5});
    Release({5, 5});
    EXPECT_EQ(Game()->boxView->transform()->localRotation(), engine::Quaternion::identity());
    EXPECT_FALSE(Game()->isAnimating);
    StepSeconds(2.8);
    EXPECT_EQ(log.Count("Shake Box"), start + 2) << "the count restarts at the press";
    // Now 3.1 s after the second press. Had the four-second rhythm simply gone on, the next shake
    // would come at 11 s, about 3.5 s after this press, and the count would still be two.
    StepSeconds(0.3);
    EXPECT_EQ(log.Count("Shake Box"), start + 3);
}

TEST_F(WordPlay, TheSpellOutVoicesEachLetterThenTheWordAndCompletesOnce) {
    words = {"Cat"};
    Open();
    const int coins = Coins();
    SpellAll();
    // Cleared after the last letter is placed, so whatever the talker plays from here on belongs
    // to the spell-out.
    engine::Audio::ClearJournal();
    EXPECT_FALSE(Game()->next->activeSelf());
    // 1 s punch, 1 s shake, 2 s with the box opening, then a letter per clip.
    StepSeconds(3.9);
    EXPECT_TRUE(tessel::test::Played("Talker").empty());
    EXPECT_TRUE(Game()->targetImageView->gameObject()->activeSelf()) << "the figure rises from the box";
    for (int i = 0; i < 600 && !log.Contains("Game Over------------------"); ++i) StepFrames(1);
    ASSERT_TRUE(log.Contains("Game Over------------------"));
    const std::vector<std::string> voice = tessel::test::Played("Talker");
    ASSERT_GE(voice.size(), 4u);
    // Only the first four clips are compared, because others may follow on the same source before
    // the round is over.
    EXPECT_EQ(std::vector<std::string>(voice.begin(), voice.begin() + 4),
              (std::vector<std::string>{"letter_c", "letter_a", "letter_t", "apple"}));
    EXPECT_EQ(Coins(), coins + 5);
    EXPECT_FALSE(Game()->IsInvoking("ShowAd")) << "no delayed interstitial in word play";
    // The popup's close runs both completions: the next word, and the interstitial with the figure's rest.
    for (int i = 0; i < 600 && Game()->GetCurrentCorrectObject() == nullptr; ++i) StepFrames(1);
    ASSERT_NE(Game()->GetCurrentCorrectObject(), nullptr);
    StepFrames(2);
    EXPECT_EQ(log.Count("Ads is here inside tryBLOCK"), 1) << "the interstitial asked for at the close";
    // The balance is checked a second time after the popup has closed, since its callbacks would
    // be another chance to pay out.
    EXPECT_EQ(Coins(), coins + 5) << "Complete once";
    EXPECT_EQ(Game()->parentPanel->localPosition(), Vector3(0, 0, 0)) << "the panel is back";
    EXPECT_EQ(log.Count("Game Over------------------"), 1);
}

TEST_F(WordPlay, TheBoxGoesDefaultGreenPurpleRedYellowGreen) {
    words = {"Ox"};
    Open();
    // Reads the box's colour from the sprite on the skeleton's first slot. With no skeleton or
    // attachment it gives an empty string, so the comparison of the whole list fails visibly
    // instead of the test crashing.
    auto skin = [] {
        engine::Skeleton* s = Game()->boxView->GetComponent<engine::SkeletonAnimation>()->skeleton();
        const engine::Attachment* a = s ? s->SlotAttachment(0) : nullptr;
        return a ? a->sprite : std::string();
    };
    std::vector<std::string> seen{skin()};
    // Five rounds are needed for four colours: the fifth returns to green, which shows that the
    // default box is used only at the start and is not part of the cycle.
    for (int round = 0; round < 5; ++round) {
        Game()->Next();
        StepFrames(2);
        seen.push_back(skin());
    }
    EXPECT_EQ(seen,
              (std::vector<std::string>{"Wordplay/box_default", "Wordplay/box_green", "Wordplay/box_purple",
                                        "Wordplay/box_red", "Wordplay/box_yellow", "Wordplay/box_green"}));
}

TEST_F(WordPlay, LetterClipsAnswerEitherCaseAndNothingOutsideTheAlphabet) {
    // The collection works on a bare object, so this test needs neither the app nor the word play
    // scene.
    auto* letters =
        engine::GameObject::Create("Letters")->AddComponent<WordPlayGame::AlphabetAudioCollection>();
    // Each clip is named after the letter of its index, so the name of a returned clip tells which
    // entry was picked.
    for (int i = 0; i < 26; ++i)
        letters->sounds[static_cast<size_t>(i)] =
            engine::AudioClip::Create(std::string(1, static_cast<char>('a' + i)), 10, 1, 22050);
    struct Case {
        const char* text;
        // "Zebra" shows that only the first character counts. "[" comes directly after "Z" in
        // ASCII and so tests the upper limit of the capitals. The last text is a two-byte UTF-8
        // letter whose first byte lies outside ASCII and is negative where char is signed.
        const char* clip;  ///< null: none
    } cases[] = {{"A", "a"},     {"z", "z"},     {"Zebra", "z"}, {"m", "m"},           {"", nullptr},
                 {" ", nullptr}, {"1", nullptr}, {"[", nullptr}, {"\xc3\xa9", nullptr}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const engine::AudioClipPtr clip = letters->GetAlphabetSound(c.text);
        if (!c.clip) {
            EXPECT_EQ(clip, nullptr);
        } else {
            ASSERT_NE(clip, nullptr);
            EXPECT_EQ(clip->name(), c.clip);
        }
    }
}

TEST_F(WordPlay, ColoursShorterThanTheWordRepeat) {
    words = {"Banana"};
    AdjustScene("GameWordplay", [this] {
        for (engine::GameObject* root : engine::SceneManager::GetActiveScene().GetRootGameObjects()) {
            if (auto* list = root->GetComponent<AssetBundleAssetList>())
                list->allDataProperties = {{"Banana", "apple", "apple"}};
            // Two colours for six tiles: the deal runs out of colours after the second tile and
            // has to begin again, which a list as long as the word would never show.
            if (auto* game = root->GetComponent<WordPlayManager>())
                game->colors = {engine::Color{1, 0, 0, 1}, engine::Color{0, 0, 1, 1}};
        }
    });
    Open();
    const engine::Color red{1, 0, 0, 1}, blue{0, 0, 1, 1};
    std::set<std::string> seen;
    for (ColoredObject* t : Tiles()) {
        const engine::Color c = t->GetComponent<engine::SpriteRenderer>()->color;
        EXPECT_TRUE(c == red || c == blue);
        seen.insert(c == red ? "red" : "blue");
    }
    EXPECT_EQ(Tiles().size(), 6u);
    // Together with the colour check in the loop, this rules out both a tile left in some other
    // colour and a deal that uses one colour throughout.
    EXPECT_EQ(seen.size(), 2u) << "both colours, in turn";
}

}  // namespace

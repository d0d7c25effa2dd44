// The stories scene on the real launch and scene, headless: the grid in catalogue order, opening a
// story on its cover, the page layout and controls page by page, word highlighting on the fixed clock
// and the headless audio timeline, pause, resume and mute, the pause control, the back key, and the
// loads that fail.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "activities/stories/story_manager.h"
#include "activities/stories/story_ui.h"
#include "activities/stories/story_ui_element.h"
#include "engine/audio/audio.h"
#include "engine/book/book.h"
#include "engine/scene/scene.h"
#include "engine/storage/storage.h"
#include "engine/ui/ui.h"
#include "tests/support/activity_fixture.h"

using engine::GameObject;

namespace {

constexpr const char* kScene = "ActivityStories";

// Counts opening tags, which equals the number of highlighted words because each word gets a tag
// of its own: "<color=red>One</color> two" gives 1.
int Reds(const std::string& text) {
    int n = 0;
    for (auto at = text.find("<color=red>"); at != std::string::npos; at = text.find("<color=red>", at + 1))
        ++n;
    return n;
}

class StoriesScene : public tessel::test::ActivityTest {
  protected:
    void SetUp() override {
        ActivityTest::SetUp();
        Launch();
        Visit(kScene);
        // The manager is checked first because Reader goes through it without a check of its own.
        ASSERT_NE(Manager(), nullptr);
        ASSERT_NE(Reader(), nullptr);
    }
    static StoryManager* Manager() { return engine::FindObjectOfType<StoryManager>(); }
    static StoryUI* Reader() { return Manager()->storyUI.Get(); }
    static engine::Book* Book() { return Reader()->storyBook.Get(); }
    static engine::AudioSource* Narration() { return Reader()->storyAudio.Get(); }
    static std::string Sentence() { return Reader()->pageTextContainer->text; }
    static std::string Counter() { return Reader()->pageNumberText->text; }
    static bool Shown(const engine::Ref<engine::Button>& b) { return b->gameObject()->activeSelf(); }
    // Tells whether a story is open. It hides the base fixture's Active, which gives the scene's
    // name and is called by its qualified name below.
    static bool Active() { return *StoryManager::storyActive; }

    static std::vector<StoryUIElement*> Tiles() {
        std::vector<StoryUIElement*> out;
        engine::Transform* content = Manager()->gridParent->gameObject()->transform()->Find("Content");
        // Without a "Content" child the result is empty, and children that are not story tiles are
        // passed over.
        for (int i = 0; content && i < content->childCount(); ++i)
            if (auto* e = content->GetChild(i)->gameObject()->GetComponent<StoryUIElement>())
                out.push_back(e);
        return out;
    }
    /// The oldest story with its first `pages` pages.
    static GameData::StoryData Oldest(size_t pages = 3) {
        // A copy, so cutting its pages leaves the manager's collection whole. The front is the
        // oldest story because the collection is kept in order of upload date.
        GameData::StoryData s = Manager()->StoryCollection.front();
        // The minimum matters: resizing past the end would add blank pages to a shorter story.
        s.PageList.resize(std::min(pages, s.PageList.size()));
        return s;
    }
    /// Opens `story` from the first tile, as its tap does.
    void Open(const GameData::StoryData& story) {
        // The tile keeps the story it is given here, so from then on the first tile may differ
        // from the first entry of the collection.
        StoryUIElement* tile = Tiles().front();
        tile->SetData(story, false);
        tile->OnClick();
        StepFrames(2);
    }
    /// A next or previous turn, its 1 s handle move and 0.15 s finish.
    void Turn(bool forward) {
        forward ? Reader()->SimulatedNextPage() : Reader()->SimulatedPrevPage();
        // 1.2 s covers the 1.15 s of the whole turn, so the new page is in place when this
        // returns.
        StepSeconds(1.2);
    }
    static engine::TexturePtr Picture(const std::string& path) {
        return engine::Resources::Load<engine::Texture2D>(path);
    }
};

TEST_F(StoriesScene, TheGridShowsEveryStoryOldestFirst) {
    const auto& stories = Manager()->StoryCollection;
    ASSERT_GE(stories.size(), 4u);
    // Stories with the same upload date may stand next to each other, hence "at most" and not
    // "less than".
    for (size_t i = 1; i < stories.size(); ++i)
        EXPECT_LE(StoryManager::UploadSeconds(stories[i - 1].UploadDate),
                  StoryManager::UploadSeconds(stories[i].UploadDate));
    const auto tiles = Tiles();
    ASSERT_EQ(tiles.size(), stories.size());
    for (size_t i = 0; i < tiles.size(); ++i) EXPECT_EQ(tiles[i]->storyData.StoryName, stories[i].StoryName);
    EXPECT_FALSE(Active());
    // The tiles' download furniture never shows, and a visible thumbnail comes in 1.5 s after the scene.
    EXPECT_FALSE(tiles[0]->Loader->gameObject()->activeSelf());
    StepSeconds(1.6);
    EXPECT_NE(tiles[0]->Thumbnail->downloadedTex, nullptr);
    EXPECT_TRUE(tiles[0]->Thumbnail->DynamicImage()->enabled());
}

TEST_F(StoriesScene, ATileTapOpensTheReaderOnTheCoverWithinTwoFrames) {
    const GameData::StoryData story = Manager()->StoryCollection.front();
    TapObject(Tiles().front()->gameObject());
    StepFrames(2);
    ASSERT_TRUE(Active());
    engine::Book* book = Book();
    const size_t pages = story.PageList.size();
    // Each story page takes two book pages. For three pages, index 0 is the cover, 1, 3 and 5 are
    // the pictures, and 2 and 4 are story backgrounds.
    ASSERT_EQ(book->bookPages.size(), 2 * pages);
    EXPECT_EQ(book->bookPages[0]->texture, Picture(story.BookCoverUrl)) << "the cover is picture 1";
    EXPECT_EQ(Reader()->testImage->sprite->texture, Picture(story.PageBackgroundUrl)) << "picture 0";
    for (size_t k = 0; k < pages; ++k) {
        EXPECT_EQ(book->bookPages[2 * k + 1]->texture, Picture(story.PageList[k].ImageUrl)) << k;
        // No background follows the last picture, so the index would run past the end there.
        if (2 * k + 2 < book->bookPages.size()) {
            EXPECT_EQ(book->bookPages[2 * k + 2]->texture, Picture(story.PageBackgroundUrl)) << k;
        }
    }
    EXPECT_EQ(book->background, Manager()->storyLeftPage);
    EXPECT_EQ(book->currentPage, 0);
    EXPECT_EQ(Counter(), "");
    EXPECT_FALSE(Shown(Reader()->audioOption));
    EXPECT_FALSE(Shown(Reader()->prevPageButton));
    EXPECT_TRUE(Shown(Reader()->nextPageButton));
    EXPECT_EQ(Sentence(), "");
    EXPECT_TRUE(log.Contains("story selected " + StoryUIElement::EventLabel(story.StoryName)) ||
                log.Contains(StoryUIElement::EventLabel(story.StoryName)));
}

TEST_F(StoriesScene, ThreePagesTurnWithTheirCounterControlsAndBackgrounds) {
    Open(Oldest(3));
    ASSERT_EQ(Book()->bookPages.size(), 6u);

    // The sentence's holder is compared with its place before the turn, because it must be back
    // under the book at the same spot once the page has settled.
    auto* holder = dynamic_cast<engine::RectTransform*>(Reader()->pageTextContainer->transform()->parent());
    const engine::Vector3 textAt = holder->position();
    Turn(true);
    EXPECT_EQ(Counter(), "1/3");
    EXPECT_EQ(holder->parent(), Book()->transform()) << "the sentence is back over the right page";
    EXPECT_LT(engine::Vector3::Distance(holder->position(), textAt), 0.01f)
        << holder->anchoredPosition().x << ", " << holder->anchoredPosition().y;
    EXPECT_TRUE(Shown(Reader()->audioOption));
    EXPECT_EQ(Sentence().find("<color"), std::string::npos)
        << "not read yet: the page-turn sound plays first";
    StepSeconds(0.3);
    EXPECT_TRUE(Shown(Reader()->nextPageButton));
    EXPECT_TRUE(Shown(Reader()->prevPageButton));

    // Leaving page 1 the book is told to show the story background on the last spread's right.
    Turn(true);
    EXPECT_EQ(Counter(), "2/3");
    EXPECT_EQ(Book()->background, Reader()->testImage->sprite);
    Turn(true);
    EXPECT_EQ(Counter(), "3/3");
    EXPECT_FALSE(Shown(Reader()->nextPageButton));
    EXPECT_TRUE(Shown(Reader()->prevPageButton));
    EXPECT_TRUE(Reader()->PreviousButton->interactable);
    Reader()->SimulatedNextPage();
    EXPECT_TRUE(log.Contains("SimulateNextPage"));

    Turn(false);
    EXPECT_EQ(Counter(), "2/3");
    EXPECT_FALSE(Shown(Reader()->nextPageButton));
    // Turn's own 1.2 s have already passed. The button is still hidden 0.25 s later and must be
    // back by 0.35 s, which brackets the delay.
    StepSeconds(0.25);
    EXPECT_FALSE(Shown(Reader()->nextPageButton));
    StepSeconds(0.1);
    EXPECT_TRUE(Shown(Reader()->nextPageButton)) << "back 0.3 s after leaving the last page";

    Turn(false);
    EXPECT_EQ(Counter(), "1/3");
    // The turn back to the cover puts the left cover half back before the page lifts.
    Reader()->SimulatedPrevPage();
    // Checked before a frame is stepped: both sprites must be set within the call, or the lifting
    // page would uncover the wrong picture.
    EXPECT_EQ(Book()->background, Reader()->BookCoverLeftSprite);
    EXPECT_EQ(Book()->LeftNext, Reader()->BookCoverLeftSprite);
    StepSeconds(1.2);
    EXPECT_EQ(Counter(), "");
    EXPECT_FALSE(Shown(Reader()->audioOption));
    EXPECT_FALSE(Shown(Reader()->prevPageButton));
    Reader()->SimulatedPrevPage();
    EXPECT_TRUE(log.Contains("SimulatePrevPage"));
}

/// A one-page story read from a long narration at the given stamps.
GameData::StoryData OnePage(const GameData::StoryData& base, const std::string& sentence,
                            std::vector<float> stamps) {
    // Only the page list changes. The copy keeps the base story's cover, background and narration,
    // so it opens like a real one.
    GameData::StoryData s = base;
    s.PageList.resize(1);
    s.PageList[0].PageStory = sentence;
    s.PageList[0].TimeStamp = std::move(stamps);
    return s;
}

// Puts word timing on known numbers: a chosen narration, stamps given by each test and a page-turn
// sound of fixed length. A word's time after the turn is 0.8 s plus its stamp less the page's
// first stamp.
class StoryTiming : public StoriesScene {
  protected:
    void SetUp() override {
        StoriesScene::SetUp();
        // The longest narration: its clip reaches past 12.9 s.
        for (const auto& s : Manager()->StoryCollection)
            if (!longest || s.PageList.size() > longest->PageList.size()) longest = &s;
        // Page count is only a guess at the length, so the clip itself is measured: stamps up to
        // 12.9 s have to lie inside it.
        ASSERT_GE(engine::Resources::Load<engine::AudioClip>(longest->VoiceOverUrl)->length(), 13.5f);
        // It must be replaced before a page is shown, because its length is the wait before the
        // first word.
        Reader()->pageTurnSound = engine::AudioClip::Create("turn", 800, 1, 1000);  // 0.8 s
    }
    /// Opens the one page and turns to it as the book's event does (with the page-turn sound).
    void ShowPage(const std::string& sentence, std::vector<float> stamps) {
        Open(OnePage(*longest, sentence, std::move(stamps)));
        // The spread is set by hand and no turn is animated, so the times in these tests count
        // from the OnFlipPage call and not from the start of a 1.2 s turn.
        Book()->currentPage = 2;
        Manager()->OnFlipPage(4, true, true);
    }
    const GameData::StoryData* longest = nullptr;
};

TEST_F(StoryTiming, WordsTurnRedAtTheirStampsAfterThePageTurnSoundAndTheNarrationStopsASecondLater) {
    ShowPage("One two three", {12.0f, 12.4f, 12.9f});
    struct Step {
        double at;  // seconds after the turn
        int red;
    };
    double now = 0;
    // The words are due at 0.8, 1.2 and 1.7 s, and each is checked 0.05 s before and after its
    // moment.
    for (const Step& s :
         std::vector<Step>{{0.75, 0}, {0.85, 1}, {1.15, 1}, {1.25, 2}, {1.65, 2}, {1.75, 3}}) {
        // The table holds times since the turn, so each step advances by the difference from the
        // last one.
        StepSeconds(s.at - now);
        now = s.at;
        EXPECT_EQ(Reds(Sentence()), s.red) << "at " << s.at << " s: " << Sentence();
    }
    EXPECT_EQ(Sentence(), "<color=red>One</color> <color=red>two</color> <color=red>three</color>");
    EXPECT_TRUE(Narration()->isPlaying());
    // At 1.75 s the narration has run for 0.95 s, as it started after the 0.8 s page-turn sound.
    EXPECT_NEAR(Narration()->time(), 12.0f + 0.95f, 0.05f) << "read from the page's first stamp";
    // The last word came at 1.7 s, so the pause is due at 2.7 s; the checks stand at 2.65 and 2.75
    // s.
    StepSeconds(2.65 - now);
    EXPECT_TRUE(Narration()->isPlaying());
    StepSeconds(0.1);
    EXPECT_FALSE(Narration()->isPlaying()) << "paused 1 s after the last word";
}

TEST_F(StoryTiming, WordsAndStampsOfDifferentCountsHighlightWhatBothHave) {
    struct Case {
        const char* sentence;
        std::vector<float> stamps;
        const char* shown;  // after the page is read
    };
    for (const Case& c : std::vector<Case>{
             {"a b c", {1.0f, 1.2f, 1.4f}, "<color=red>a</color> <color=red>b</color> <color=red>c</color>"},
             // Twice the stamps in delays: the third word takes the first stamp's again.
             {"a b c", {1.0f}, "<color=red>a</color> <color=red>b</color>"},
             {"a b c", {1.0f, 1.3f}, "<color=red>a</color> <color=red>b</color> <color=red>c</color>"},
             {"a b", {1.0f, 1.2f, 1.4f, 1.6f}, "<color=red>a</color> <color=red>b</color>"},
         }) {
        ShowPage(c.sentence, c.stamps);
        // The slowest case needs about 1.4 s, the 0.8 s sound and 0.6 s of stamps, so the sentence
        // is final by now.
        StepSeconds(3);
        EXPECT_EQ(Sentence(), c.shown) << c.sentence << " with " << c.stamps.size() << " stamps";
        // Each case has to leave the reader, as the next one opens its story from the grid again.
        Reader()->BackToStories();
        StepFrames(2);
    }
}

TEST_F(StoryTiming, APageWithoutStampsShowsItsPlainSentenceAndPausesTheNarration) {
    ShowPage("No stamps here", {});
    StepSeconds(2);
    EXPECT_EQ(Sentence(), "No stamps here");
    EXPECT_FALSE(Narration()->isPlaying());
}

TEST_F(StoryTiming, PauseHoldsTheWordsAndResumeGoesOnFromTheNextOne) {
    ShowPage("One two three", {12.0f, 12.4f, 12.9f});
    // Between the first word at 0.8 s and the second at 1.2 s, so exactly one word is red when the
    // pause comes.
    StepSeconds(0.9);
    ASSERT_EQ(Reds(Sentence()), 1);
    Reader()->PauseStory();
    EXPECT_TRUE(Reader()->isStoryPaused);
    EXPECT_TRUE(Shown(Reader()->playStoryButton));
    EXPECT_FALSE(Narration()->isPlaying());
    // Long enough for both other words to have turned red if the pause did not hold them.
    StepSeconds(2);
    EXPECT_EQ(Reds(Sentence()), 1);

    // The same call toggles: the first one paused, this one resumes and swaps the buttons back.
    Reader()->PauseStory();
    EXPECT_TRUE(Narration()->isPlaying());
    EXPECT_TRUE(Shown(Reader()->pauseStoryButton));
    StepFrames(2);
    EXPECT_EQ(Reds(Sentence()), 2) << "the next word at once";
    // The third word keeps its 0.5 s gap from the second, now counted from the resume.
    StepSeconds(0.55);
    EXPECT_EQ(Reds(Sentence()), 3);
}

TEST_F(StoryTiming, ResumeAfterTheLastWordReadsThePageAgainWithoutTheTurnSound) {
    ShowPage("One two three", {12.0f, 12.4f, 12.9f});
    StepSeconds(3);
    ASSERT_EQ(Reds(Sentence()), 3);
    // Pause and resume without a frame between them. All words are already red, so there is no
    // next one to go on from and the page starts over.
    Reader()->PauseStory();
    Reader()->PauseStory();
    StepFrames(2);
    EXPECT_EQ(Sentence(), "<color=red>One</color> two three")
        << "from the first word at once: no page-turn delay";
    // The second word follows its 0.4 s gap and the third is due only at 0.9 s, so two are red.
    StepSeconds(0.45);
    EXPECT_EQ(Reds(Sentence()), 2);
}

TEST_F(StoryTiming, ResumeNeverReadsPastTheWordsWhenTheStampsRepeat) {
    // The first two stamps are equal, so two words fall due at the same moment, and there are
    // fewer stamps than words.
    ShowPage("a b c d e", {1.0f, 1.0f, 1.2f});
    StepSeconds(0.85);
    Reader()->PauseStory();
    Reader()->PauseStory();
    StepSeconds(3);
    // Only an upper limit: the test requires that a resume never marks more words than the
    // sentence has, not how many it reaches.
    EXPECT_LE(Reds(Sentence()), 5);
}

TEST_F(StoriesScene, MuteShowsThePlainSentenceAndLastsAcrossPages) {
    Open(Oldest(3));
    Turn(true);
    StepSeconds(1.2);
    ASSERT_GT(Reds(Sentence()), 0);
    Reader()->AudioMute();
    EXPECT_TRUE(Narration()->mute);
    // The plain sentence must be back within the call, with no frame stepped, although words were
    // already red.
    EXPECT_EQ(Sentence(), Reader()->blackText);
    StepSeconds(2);
    EXPECT_EQ(Reds(Sentence()), 0);

    // The mute has to outlive the turn: the new page starts reading afresh and would otherwise
    // colour its words.
    Turn(true);
    StepSeconds(3);
    EXPECT_EQ(Sentence(), Oldest(3).PageList[1].PageStory) << "muted pages show their plain sentence";

    Reader()->AudioMute();
    EXPECT_FALSE(Narration()->mute);
    StepSeconds(0.05);
    EXPECT_GT(Reds(Sentence()), 0) << "unmuted, the page starts again without the page-turn delay";
}

TEST_F(StoriesScene, ThePauseControlShowsForTwoSecondsAndFadesInHalfASecond) {
    Open(Oldest(3));
    engine::CanvasGroup* control = Reader()->pausePlayCanvasGroup.Get();
    // On the cover there is nothing to pause, so the call must leave the control invisible.
    Reader()->ShowControls();
    StepSeconds(0.5);
    EXPECT_EQ(control->alpha, 0.0f) << "never on the cover";

    Turn(true);
    Reader()->ShowControls();
    // The control takes touches from the call on, before it has faded in.
    EXPECT_TRUE(control->blocksRaycasts);
    // Halfway through the 0.5 s fade, so alpha must lie strictly between its ends.
    StepSeconds(0.25);
    EXPECT_GT(control->alpha, 0.2f);
    EXPECT_LT(control->alpha, 1.0f);
    StepSeconds(0.3);
    EXPECT_FLOAT_EQ(control->alpha, 1.0f);
    StepSeconds(1.5);  // 2.05 s
    // The two seconds are just over: touches are cut off at once, while the fade out has barely
    // begun and alpha is still high.
    EXPECT_FALSE(control->blocksRaycasts);
    EXPECT_GT(control->alpha, 0.8f);
    StepSeconds(0.55);
    EXPECT_FLOAT_EQ(control->alpha, 0.0f);
}

TEST_F(StoriesScene, BackGoesFromTheReaderToTheGridAndFromTheGridHome) {
    Open(Oldest(3));
    ASSERT_TRUE(Active());
    // The first press only closes the reader: it clears the book's pages and the scene stays. The
    // second one, from the grid, leaves for the main scene.
    Back();
    EXPECT_FALSE(Active());
    EXPECT_FLOAT_EQ(Reader()->GetCanvasGroup()->alpha, 0.0f);
    EXPECT_TRUE(Book()->bookPages.empty());
    EXPECT_EQ(tessel::test::ActivityTest::Active(), kScene);
    Back();
    StepSeconds(1.5);
    EXPECT_EQ(tessel::test::ActivityTest::Active(), "MainScene");
}

TEST_F(StoriesScene, GoingBackDuringAnAnimatedTurnStartsNoNarrationBehindTheGrid) {
    Open(Oldest(3));
    Reader()->SimulatedNextPage();
    // Halfway through the 1 s handle move, so the turn has not reached the point where it shows a
    // page and starts its reading.
    StepSeconds(0.5);
    Reader()->BackToStories();
    // Well past the time the turn would have ended, so a leftover step of it would have started
    // the narration by now.
    StepSeconds(3);
    EXPECT_FALSE(Narration()->isPlaying());
    EXPECT_EQ(Book()->state(), engine::Book::State::Idle);
    EXPECT_EQ(Counter(), "") << "no page was shown";
    // The grid stays usable: the next story opens on its cover.
    Open(Oldest(3));
    EXPECT_TRUE(Active());
    EXPECT_EQ(Book()->currentPage, 0);
}

TEST_F(StoriesScene, AStoryLeftOpenDoesNotCountWhenTheSceneStartsAgain) {
    Open(Oldest(3));
    ASSERT_TRUE(Active());
    // The flag is static and outlives the scene's objects, so the scene has to reset it on
    // starting; otherwise it would still report an open story.
    Visit(kScene);
    EXPECT_FALSE(Active());
}

TEST_F(StoriesScene, AStoryWithAMissingPartDoesNotOpenAndTheGridStaysUsable) {
    struct Case {
        const char* what;
        void (*spoil)(GameData::StoryData&);
        const char* line;
    };
    for (const Case& c : std::vector<Case>{
             {"page picture", [](GameData::StoryData& s) { s.PageList[1].ImageUrl = "Stories/none/page"; },
              "Images Fetch Failed"},
             {"cover", [](GameData::StoryData& s) { s.BookCoverUrl = "Stories/none/cover"; },
              "Images Fetch Failed"},
             {"narration", [](GameData::StoryData& s) { s.VoiceOverUrl = "Stories/none/narration"; },
              "Audio Fetch Failed"},
             {"pages", [](GameData::StoryData& s) { s.PageList.clear(); }, "has no pages"},
         }) {
        // Two cases expect the same line, so the log must be emptied or the second would pass on
        // the first one's entry.
        log.Clear();
        GameData::StoryData story = Oldest(3);
        // Spoils a copy, so the collection stays intact for the next case and for the good story
        // opened at the end.
        c.spoil(story);
        Open(story);
        EXPECT_TRUE(log.Contains(c.line)) << c.what;
        EXPECT_FALSE(Active()) << c.what;
        // A tile still marked as opening after the failure would show that its routine never
        // finished.
        EXPECT_FALSE(Tiles().front()->IsOpening()) << c.what << ": the routine ended";
    }
    Open(Oldest(3));
    EXPECT_TRUE(Active());
}

TEST_F(StoriesScene, TheScrollArrowsMoveTheGridWhileHeldAndTheBusHonksAndShakes) {
    engine::ScrollRect* grid = Reader()->mainMenuScrollView.Get();
    ASSERT_NE(grid, nullptr);
    // Starts from the left end, so that the scroll to the right has room to move.
    grid->SetHorizontalNormalizedPosition(0);
    Reader()->ScrollMenuRight(true);
    StepSeconds(0.5);
    const float moved = grid->horizontalNormalizedPosition();
    EXPECT_GT(moved, 0.0f);
    Reader()->ScrollMenuRight(false);
    StepSeconds(0.5);
    // The small tolerance allows for a last bit of movement around the release.
    EXPECT_NEAR(grid->horizontalNormalizedPosition(), moved, 0.011f) << "let go, it stops";
    Reader()->ScrollMenuLeft(true);
    StepSeconds(2);
    // Two seconds are more than the way back needs, so this also shows that the position stops at
    // exactly 0 and does not go below it.
    EXPECT_FLOAT_EQ(grid->horizontalNormalizedPosition(), 0.0f);
    Reader()->ScrollMenuLeft(false);

    Reader()->BusHorn();
    // Both horns are locked by a press on either and stay so until the shaking ends, which is
    // checked 1.1 s after the press.
    EXPECT_FALSE(Reader()->busHornOne->interactable);
    EXPECT_FALSE(Reader()->busHornTwo->interactable);
    StepSeconds(0.5);
    EXPECT_NE(Reader()->bus->localRotation(), engine::Quaternion::identity()) << "shaking";
    StepSeconds(0.6);
    EXPECT_TRUE(Reader()->busHornOne->interactable);
    EXPECT_TRUE(Reader()->busHornTwo->interactable);

    engine::Graphic* light = Reader()->headlightButton->targetGraphic.Get();
    ASSERT_NE(light, nullptr);
    Reader()->HeadlightSwitch();
    // The light's alpha fades within 0.6 s, and each call switches it the other way: off first,
    // then on.
    StepSeconds(0.6);
    EXPECT_FLOAT_EQ(light->color.a, 0.0f);
    Reader()->HeadlightSwitch();
    StepSeconds(0.6);
    EXPECT_FLOAT_EQ(light->color.a, 1.0f);
}

}  // namespace

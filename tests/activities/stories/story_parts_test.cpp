// The stories' parts that stand alone: the catalogue's order, the words of a sentence, the event label,
// the input hub's swipes and clicks, and the thumbnail's load on visibility.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "activities/stories/hardware_input_manager.h"
#include "activities/stories/story_manager.h"
#include "activities/stories/story_ui_element.h"
#include "activities/stories/ui_remote_image.h"
#include "engine/input/input.h"
#include "engine/storage/storage.h"
#include "engine/ui/ui.h"
#include "tests/support/engine_fixture.h"

using engine::Vector2;

namespace {

// Only the name and the date vary between the tests. The date stays text, as the catalogue holds
// it, so fractions and malformed values can be passed in; the other fields keep their defaults.
GameData::StoryData Story(const std::string& name, const std::string& date) {
    GameData::StoryData s;
    s.StoryName = name;
    s.UploadDate = date;
    return s;
}

// Reduces the records to their names, so a whole order is checked with one comparison and a
// failure prints both lists.
std::vector<std::string> Names(const std::vector<GameData::StoryData>& stories) {
    std::vector<std::string> out;
    for (const auto& s : stories) out.push_back(s.StoryName);
    return out;
}

class StoryParts : public tessel::test::EngineTest {};

TEST_F(StoryParts, TheCatalogueListsTheOldestFirstAndKeepsFileOrderForEqualDates) {
    // "fraction" and "oldest" differ by half a second only, so comparing whole seconds would tie
    // them and leave "fraction" first. "same-c" differs from "same-a" as text but not as a number,
    // so the three keep their file order only if the sort compares numbers and is stable.
    const std::vector<GameData::StoryData> file{
        Story("late", "1717200000"),      Story("fraction", "1690000000.75"), Story("same-a", "1700000000"),
        Story("oldest", "1690000000.25"), Story("same-b", "1700000000"),      Story("same-c", "1700000000.0"),
    };
    EXPECT_EQ(Names(StoryManager::SortByUpload(file)),
              (std::vector<std::string>{"oldest", "fraction", "same-a", "same-b", "same-c", "late"}));
}

TEST_F(StoryParts, AnUploadDateThatIsNoNumberCountsAsTheEpochWithALogLine) {
    struct Case {
        const char* date;
        double seconds;
        bool logged;
    };
    // The whole text has to be a number: "12abc" is refused rather than read as 12. "nan" is
    // refused too, because NaN compares false with everything and would break the ordering a sort
    // relies on.
    for (const Case& c : std::vector<Case>{{"1700000000", 1700000000, false},
                                           {"1.5", 1.5, false},
                                           {"", 0, true},
                                           {"yesterday", 0, true},
                                           {"12abc", 0, true},
                                           {"nan", 0, true}}) {
        // Without this, the line logged for one bad date would still be there for the next and
        // hide a missing one.
        log.Clear();
        EXPECT_DOUBLE_EQ(StoryManager::UploadSeconds(c.date), c.seconds) << c.date;
        EXPECT_EQ(log.Contains("Error::StoryManager::UploadDate::"), c.logged) << c.date;
    }
    // A bad date sorts with the earliest.
    EXPECT_EQ(Names(StoryManager::SortByUpload({Story("dated", "10"), Story("bad", "soon")})),
              (std::vector<std::string>{"bad", "dated"}));
}

TEST_F(StoryParts, ASentenceSplitsAtEverySpaceKeepingEmptyPieces) {
    using W = std::vector<std::string>;
    EXPECT_EQ(StoryManager::GetIndividualWords("The cat sat."), (W{"The", "cat", "sat."}));
    // Each space ends a piece, so n spaces give n + 1 pieces: the two spaces here leave an empty
    // word between them.
    EXPECT_EQ(StoryManager::GetIndividualWords("two  spaces"), (W{"two", "", "spaces"}));
    EXPECT_EQ(StoryManager::GetIndividualWords(" lead"), (W{"", "lead"}));
    // An empty sentence still gives one empty word, not an empty list.
    EXPECT_EQ(StoryManager::GetIndividualWords(""), (W{""}));
}

TEST_F(StoryParts, TheEventLabelKeepsLettersDigitsAndUnderscoreInLowerCase) {
    struct Case {
        const char* name;
        const char* label;
    };
    // Other characters are dropped, not replaced, so "Über-Bär 3" closes up to "überbär3" and a
    // name of punctuation alone gives an empty label. Ç, É and Ü show that lower-casing must reach
    // beyond ASCII.
    for (const Case& c : std::vector<Case>{{"The Sleepy Cat", "thesleepycat"},
                                           {"Fish_Friends 2!", "fish_friends2"},
                                           {"Ça va, Élodie?", "çavaélodie"},
                                           {"Über-Bär 3", "überbär3"},
                                           {"!!!", ""}})
        EXPECT_EQ(StoryUIElement::EventLabel(c.name), c.label) << c.name;
}

TEST_F(StoryParts, ASwipeGoesAlongTheAxisItStaysCloseTo) {
    struct Case {
        Vector2 move;
        SwipeDirection want;
    };
    using S = SwipeDirection;
    // 0.3 of the normalised movement off the axis is already too much.
    const float off = 0.3f, inside = 0.29f;
    // The second component gives each vector length 1, so normalising leaves 0.29 and 0.3
    // practically as they are: (0.29, 0.957) lies just inside the limit and (0.3, 0.954) on it.
    const float along = std::sqrt(1 - inside * inside), alongAtEdge = std::sqrt(1 - off * off);
    // Positive y is up. Length does not matter, as 50 and 1 both swipe, but a movement too small
    // to have a direction gives NONE. (5, 5) normalises to about (0.71, 0.71), too far from both
    // axes.
    for (const Case& c : std::vector<Case>{{{0, 10}, S::UP},
                                           {{0, -3}, S::DOWN},
                                           {{50, 0}, S::RIGHT},
                                           {{-1, 0}, S::LEFT},
                                           {{inside, along}, S::UP},
                                           {{off, alongAtEdge}, S::NONE},
                                           {{-alongAtEdge, -off}, S::NONE},
                                           {{-along, -inside}, S::LEFT},
                                           {{5, 5}, S::NONE},
                                           {{-5, 5}, S::NONE},
                                           {{0, 0}, S::NONE},
                                           {{1e-6f, 0}, S::NONE}})
        EXPECT_EQ(HardwareInputManager::SwipeOf(c.move, 0.3f), c.want) << c.move.x << ", " << c.move.y;
}

TEST_F(StoryParts, TheHubRaisesUpBeforeClickAndADoubleClickForAQuickSecondRelease) {
    // The events belong to the class, not to this object, so the listeners below subscribe without
    // naming the hub.
    auto* hub = engine::GameObject::Create("Hub")->AddComponent<HardwareInputManager>();
    std::vector<std::string> seen;
    std::vector<SwipeDirection> swipes;
    HardwareInputManager::OnUp.Subscribe([&](Vector2) { seen.push_back("up"); });
    HardwareInputManager::OnClick.Subscribe([&](Vector2) { seen.push_back("click"); });
    HardwareInputManager::OnDoubleClick.Subscribe([&](Vector2) { seen.push_back("double"); });
    HardwareInputManager::OnDown.Subscribe([&](Vector2) { seen.push_back("down"); });
    // NONE is left out, so the list holds real directions only and the taps below add nothing to
    // it.
    HardwareInputManager::OnSwipe.Subscribe([&](SwipeDirection d) {
        if (d != SwipeDirection::NONE) swipes.push_back(d);
    });
    int backs = 0;
    HardwareInputManager::OnBack.Subscribe([&] { ++backs; });

    Tap({100, 100});
    StepFrames(6);  // 0.1 s later
    Tap({100, 100});
    // The second release raises "double" in place of "click", not in addition to it.
    EXPECT_EQ(seen, (std::vector<std::string>{"down", "up", "click", "down", "up", "double"}));
    seen.clear();
    // Half a second is too long for a double click, so the next tap counts as a single one again.
    StepSeconds(0.5);
    Tap({100, 100});
    EXPECT_EQ(seen, (std::vector<std::string>{"down", "up", "click"}));

    // The drag goes 200 right and 10 up, about 0.05 off the axis once normalised, so it is a clear
    // swipe to the right.
    Drag({100, 100}, {300, 110}, 4);
    EXPECT_EQ(swipes, (std::vector<SwipeDirection>{SwipeDirection::RIGHT}));
    Back();
    EXPECT_EQ(backs, 1);

    // Destroyed, the hub drops the pointer listeners but not back and cancel.
    engine::DestroyImmediate(hub->gameObject());
    EXPECT_TRUE(HardwareInputManager::OnClick.Empty());
    EXPECT_TRUE(HardwareInputManager::OnUp.Empty());
    EXPECT_FALSE(HardwareInputManager::OnBack.Empty());
}

TEST_F(StoryParts, TheArrowKeysSwipeOnceWhenTheyArePressed) {
    auto* hub = engine::GameObject::Create("Hub")->AddComponent<HardwareInputManager>();
    std::vector<SwipeDirection> swipes;
    HardwareInputManager::OnSwipe.Subscribe([&](SwipeDirection d) {
        if (d != SwipeDirection::NONE) swipes.push_back(d);
    });
    struct Case {
        engine::KeyCode key;
        SwipeDirection want;
    };
    for (const Case& c : std::vector<Case>{{engine::KeyCode::UpArrow, SwipeDirection::UP},
                                           {engine::KeyCode::DownArrow, SwipeDirection::DOWN},
                                           {engine::KeyCode::LeftArrow, SwipeDirection::LEFT},
                                           {engine::KeyCode::RightArrow, SwipeDirection::RIGHT}}) {
        // Each key starts from an empty list, so the comparison below also catches a swipe raised
        // on release.
        swipes.clear();
        engine::Input::QueueKeyDown(c.key);
        StepFrames(10);  // held: one swipe, not one a frame
        engine::Input::QueueKeyUp(c.key);
        StepFrames(2);
        EXPECT_EQ(swipes, std::vector<SwipeDirection>{c.want});
    }
    (void)hub;
}

class Thumbnail : public tessel::test::EngineTest {
  protected:
    UIRemoteImage* image = nullptr;
    int loaded = 0;
    // The picture is read from the project's real resources folder, whose path is set before the
    // image exists. The counter goes up on each OnPictureLoaded call.
    void SetUp() override {
        EngineTest::SetUp();
        engine::Paths::SetResourcesPath(std::string(TESSEL_CONTENT_DIR) + "/resources");
        engine::InstallUI();
        engine::GameObject* canvas = engine::CreateUIObject("Canvas");
        canvas->AddComponent<engine::Canvas>()->UpdateRootRect();
        engine::GameObject* go = engine::CreateUIObject("Thumb", canvas->transform());
        go->AddComponent<engine::RawImage>();
        image = go->AddComponent<UIRemoteImage>();
        image->OnPictureLoaded = [this] { ++loaded; };
    }
    static constexpr const char* kPicture = "Stories/b_sleepy_cat/thumbnail";
};

TEST_F(Thumbnail, ItLoadsOneAndAHalfSecondsAfterComingIntoViewAndNeverTwice) {
    image->SetUrl(kPicture, false);
    EXPECT_EQ(loaded, 0) << "not on receiving its path";
    image->OnVisible();
    // The two steps bracket the delay: nothing at 1.45 s, loaded by 1.55 s.
    StepSeconds(1.45);
    EXPECT_EQ(loaded, 0);
    StepSeconds(0.1);
    EXPECT_EQ(loaded, 1);
    ASSERT_NE(image->downloadedTex, nullptr);
    EXPECT_EQ(image->DynamicImage()->texture, image->downloadedTex);
    image->OnInvisible();
    image->OnVisible();
    // Longer than the delay, so a second wait started by coming back into view would have ended by
    // now. The direct LoadImage call below must not load again either.
    StepSeconds(2);
    image->LoadImage();
    EXPECT_EQ(loaded, 1);
}

TEST_F(Thumbnail, ItDoesNotLoadWhenItLeavesViewSooner) {
    image->SetUrl(kPicture, false);
    image->OnVisible();
    StepSeconds(1.0);
    image->OnInvisible();
    // Three seconds have passed since it came into view, twice the delay, so leaving must stop the
    // wait.
    StepSeconds(2.0);
    EXPECT_EQ(loaded, 0);
    EXPECT_EQ(image->downloadedTex, nullptr);
}

TEST_F(Thumbnail, WithLoadOnReceiveItLoadsAtOnce) {
    // Both flags are set before SetUrl, because the load happens inside that call: the count is 1
    // before any frame is stepped.
    image->isLoadOnRecieveUrl = true;
    image->isLoadOnVisible = false;
    image->SetUrl(kPicture, false);
    EXPECT_EQ(loaded, 1);
    image->OnVisible();
    StepSeconds(2);
    EXPECT_EQ(loaded, 1);
}

TEST_F(Thumbnail, AMissingPictureIsAFailureThatLeavesTheImageEmpty) {
    image->isLoadOnRecieveUrl = true;
    image->SetUrl("Stories/no_such_story/thumbnail", false);
    // OnPictureLoaded reports success only; a failure shows in the log, with the path as it was
    // given.
    EXPECT_EQ(loaded, 0);
    EXPECT_EQ(image->downloadedTex, nullptr);
    EXPECT_EQ(image->DynamicImage()->texture, nullptr);
    EXPECT_TRUE(log.Contains("Fail to download : Stories/no_such_story/thumbnail"));
}

}  // namespace

// The main menu's bubbles on the app's launch and menu scenes: which bubbles show, the bookkeeping of a tap,
// the one tap per visit, and the scroll nudge that runs until the first tap of a run.
#include "content/scenes/main_menu_bubbles.h"

#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/audio/audio.h"
#include "engine/core/text.h"
#include "engine/input/input.h"
#include "engine/storage/storage.h"
#include "engine/time/clock.h"
#include "engine/ui/ui.h"
#include "framework/hooks.h"
#include "framework/main_menu/bubble_manager.h"
#include "framework/startup/app_constants.h"
#include "framework/startup/game_scene_changer.h"
#include "tests/support/activity_fixture.h"
#include "tests/support/scoped_scene.h"

using engine::GameObject;
using engine::PlayerPrefs;
using tessel::test::ScreenPointOf;

namespace {

// 2026-03-01 12:00:00 UTC.
constexpr double kNowUnix = 1772366400.0;

/// Takes an app scene out of the registry for a test's life and puts it back after.
class HiddenScene {
  public:
    explicit HiddenScene(std::string name)
        : name_(std::move(name)), builder_(engine::SceneManager::GetBuilder(name_)) {
        engine::SceneManager::UnregisterScene(name_);
    }
    ~HiddenScene() { engine::SceneManager::RegisterScene(name_, builder_); }
    HiddenScene(const HiddenScene&) = delete;
    HiddenScene& operator=(const HiddenScene&) = delete;

  private:
    std::string name_;
    engine::SceneManager::Builder builder_;
};

class MenuBubbles : public tessel::test::ActivityTest {
  protected:
    std::optional<tessel::test::ScopedScene> puzzle, rainbow;
    /// Every other activity's scene, so that the two stand-ins' bubbles sit on screen however many
    /// activities the app has.
    std::vector<std::unique_ptr<HiddenScene>> hidden;
    bool launched = false;

    std::vector<std::vector<std::string>> events;
    std::vector<std::pair<std::string, std::string>> properties;

    void SetUp() override {
        ActivityTest::SetUp();
        // After the app's scenes, so that they stand in for the real puzzle and for a scene still to come.
        puzzle.emplace("GamePuzzle", [] { GameObject::Create("puzzle"); });
        rainbow.emplace("ActivityRainbow", [] { GameObject::Create("rainbow"); });
        for (const content::MenuBubble& b : content::kMenuBubbles) {
            const std::string scene = b.sceneName;
            if (scene != "GamePuzzle" && scene != "ActivityRainbow" && engine::SceneManager::HasScene(scene))
                hidden.push_back(std::make_unique<HiddenScene>(scene));
        }
        engine::Clock::SetFake(
            *engine::DateTime::FromFields(2026, 3, 1, 12, 0, 0, 0, engine::DateTimeKind::Utc), 60);
        AppHooks::LogEvent = [this](const std::string& c, const std::string& a, const std::string& l) {
            events.push_back({c, a, l});
        };
        AppHooks::UserProperty = [this](const std::string& n, const std::string& v) {
            properties.emplace_back(n, v);
        };
        AppHooks::GetCountForEvent = [](const std::string& name) {
            int n = PlayerPrefs::GetInt(name, 0) + 1;
            PlayerPrefs::SetInt(name, n);
            return n;
        };
        // A later run: the tutorial stays away and the strip takes taps.
        PlayerPrefs::SetInt(AppConstants::FIRST_TIME_KEY, 1);
        PlayerPrefs::SetInt("ScrollerSession", 0);
        PlayerPrefs::SetInt(AppConstants::PLAY_ACTIVITY_COUNT, 0);
    }
    void TearDown() override {
        ActivityTest::TearDown();
        engine::Clock::UseSystem();
    }

    /// Into the menu (the app's launch the first time, the changer's way home after), faded in and taking
    /// taps, with what the launch reported forgotten.
    void OpenMenu() {
        if (launched) {
            Changer().Home();
            StepSeconds(1.5);
            ASSERT_EQ(Active(), "MainScene");
        } else {
            launched = true;
            Launch();
            events.clear();
            properties.clear();
        }
        engine::Audio::ClearJournal();
    }
    /// The bubble `name`; when the strip holds more bubbles than the screen and this one lies outside, the
    /// strip is scrolled first until it is well inside.
    GameObject* Bubble(const char* name) {
        GameObject* bubble = GameObject::Find(name);
        GameObject* stripObject = GameObject::Find("BubbleStrip");
        auto* strip = stripObject ? stripObject->GetComponent<engine::ScrollRect>() : nullptr;
        for (int i = 0; bubble && strip && !WellInside(bubble) && i <= 40; ++i) {
            strip->StopMovement();
            strip->SetHorizontalNormalizedPosition(static_cast<float>(i) / 40.0f);
            StepFrames(1);
        }
        return bubble;
    }
    static bool WellInside(const GameObject* go) {
        const auto centre = engine::ScreenCenterOf(go);
        const float width = static_cast<float>(engine::Screen::width());
        return centre && centre->x > 0.15f * width && centre->x < 0.85f * width;
    }
    int Voices() { return engine::Audio::CountJournal(engine::AudioEvent::Play, "Talker"); }
    int Clicks() { return tessel::test::TimesPlayed("button_click", "OtherAudioSources"); }
};

TEST_F(MenuBubbles, OnlyRegisteredScenesGetABubbleWithItsPictureClipAndName) {
    OpenMenu();
    int shown = 0;
    for (const content::MenuBubble& b : content::kMenuBubbles) {
        GameObject* go = Bubble(b.name);
        const bool registered = engine::SceneManager::HasScene(b.sceneName);
        EXPECT_EQ(go != nullptr, registered) << b.sceneName;
        if (!go) continue;
        ++shown;
        auto* bubble = go->GetComponent<BubbleManager>();
        ASSERT_NE(bubble, nullptr);
        EXPECT_EQ(bubble->sceneName, b.sceneName);
        EXPECT_TRUE(bubble->clip) << "the spoken name of " << b.sceneName;
        EXPECT_TRUE(go->GetComponent<engine::Image>()->sprite) << "the picture of " << b.sceneName;
        EXPECT_TRUE(bubble->mainSceneAnimator);
    }
    EXPECT_GE(shown, 2);
    EXPECT_EQ(GameObject::Find("ComingSoon"), nullptr);
}

TEST_F(MenuBubbles, FirstAndSecondOpeningKeepTheirCounters) {
    OpenMenu();
    const int clicksBefore = Clicks();
    Tap(ScreenPointOf(Bubble("Puzzle")));

    // The tap itself: first opening ever, the category event, the click and the spoken name.
    EXPECT_EQ(PlayerPrefs::GetInt("GamePuzzle", -1), 1);
    EXPECT_EQ(PlayerPrefs::GetInt("play_activity_count"), 1);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0], (std::vector<std::string>{"main_category", "selected", "puzzle"}));
    EXPECT_TRUE(PlayerPrefs::HasKey("current_scroll_pos"));
    EXPECT_EQ(Clicks(), clicksBefore + 1);
    EXPECT_EQ(Voices(), 1);
    EXPECT_FALSE(PlayerPrefs::HasKey("main_activity_name_log"));

    // The change waits for the 0.3 s shrink.
    StepFrames(15);
    EXPECT_FALSE(Changer().IsChangePending());
    EXPECT_EQ(PlayerPrefs::GetInt("ScrollerSession"), 0);
    StepFrames(4);
    EXPECT_TRUE(Changer().IsChangePending());
    EXPECT_EQ(Changer().nextScene, "GamePuzzle");
    EXPECT_EQ(Bubble("Puzzle")->transform()->localScale().x, 0.0f);
    EXPECT_EQ(PlayerPrefs::GetInt("GamePuzzle"), 2);
    EXPECT_EQ(PlayerPrefs::GetInt("play_activity_count"), 1);
    EXPECT_EQ(PlayerPrefs::GetInt("ScrollerSession"), 1);
    EXPECT_EQ(PlayerPrefs::GetString("main_activity_name_log"), "GamePuzzle");
    EXPECT_EQ(PlayerPrefs::GetString("main_activity_start_time"), engine::ToString(kNowUnix));
    ASSERT_EQ(properties.size(), 1u);
    EXPECT_EQ(properties[0], (std::pair<std::string, std::string>{"gamepuzzle", "2"}));
    StepSeconds(1);
    EXPECT_EQ(Active(), "GamePuzzle");

    // Back in the menu: the second opening raises the scene's count only.
    OpenMenu();
    Tap(ScreenPointOf(Bubble("Puzzle")));
    StepSeconds(1.5);
    EXPECT_EQ(Active(), "GamePuzzle");
    EXPECT_EQ(PlayerPrefs::GetInt("GamePuzzle"), 3);
    EXPECT_EQ(PlayerPrefs::GetInt("play_activity_count"), 1);
    ASSERT_EQ(properties.size(), 2u);
    EXPECT_EQ(properties[1].second, "3");
}

TEST_F(MenuBubbles, CountsInThePreferenceStoreWithoutTheAnalyticsCounter) {
    AppHooks::GetCountForEvent = nullptr;
    AppHooks::UserProperty = nullptr;
    OpenMenu();
    BringToMiddle("BubbleStrip/Content/Rainbow");
    Tap(ScreenPointOf(Bubble("Rainbow")));
    StepSeconds(1.5);
    EXPECT_EQ(Active(), "ActivityRainbow");
    EXPECT_EQ(PlayerPrefs::GetInt("ActivityRainbow"), 2);
}

TEST_F(MenuBubbles, GamesStayBlackUntilTheyReportReadyOtherActivitiesFadeInAtOnce) {
    OpenMenu();
    BringToMiddle("BubbleStrip/Content/Rainbow");
    Tap(ScreenPointOf(Bubble("Rainbow")));
    StepSeconds(2.5);
    ASSERT_EQ(Active(), "ActivityRainbow");
    EXPECT_FALSE(Changer().IsOverlayOn()) << "an activity that does not report faded in by itself";

    OpenMenu();
    // The strip comes back where the last bubble was tapped.
    BringToMiddle("BubbleStrip/Content/Puzzle");
    Tap(ScreenPointOf(Bubble("Puzzle")));
    StepSeconds(2.5);
    ASSERT_EQ(Active(), "GamePuzzle");
    EXPECT_TRUE(Changer().IsOverlayOn()) << "held black until the game's content is ready";
    EXPECT_TRUE(Changer().IsBlockingInput());
    Changer().Loaded();
    StepSeconds(1);
    EXPECT_FALSE(Changer().IsOverlayOn());
}

// The menu's own counts (a scene's openings, activities played) hold at the int range's ends.
TEST_F(MenuBubbles, CountsHoldAtTheEndsOfTheIntRange) {
    constexpr int kMax = std::numeric_limits<int>::max();
    constexpr int kMin = std::numeric_limits<int>::min();
    AppHooks::GetCountForEvent = nullptr;
    for (const int stored : {kMax, kMin}) {
        SCOPED_TRACE(stored);
        PlayerPrefs::SetInt("ActivityRainbow", stored);
        PlayerPrefs::DeleteKey("GamePuzzle");
        PlayerPrefs::SetInt(AppConstants::PLAY_ACTIVITY_COUNT, stored);
        OpenMenu();
        BringToMiddle("BubbleStrip/Content/Rainbow");
        Tap(ScreenPointOf(Bubble("Rainbow")));
        StepSeconds(1.5);
        ASSERT_EQ(Active(), "ActivityRainbow");
        EXPECT_EQ(PlayerPrefs::GetInt("ActivityRainbow"), stored == kMax ? kMax : kMin + 1);
        OpenMenu();
        BringToMiddle("BubbleStrip/Content/Puzzle");
        Tap(ScreenPointOf(Bubble("Puzzle")));
        StepSeconds(1.5);
        ASSERT_EQ(Active(), "GamePuzzle");
        Changer().Loaded();  // the game reports ready, so the menu can be opened again
        EXPECT_EQ(PlayerPrefs::GetInt(AppConstants::PLAY_ACTIVITY_COUNT), stored == kMax ? kMax : kMin + 1);
    }
}

TEST_F(MenuBubbles, OneTapPerMenuVisit) {
    OpenMenu();
    Tap(ScreenPointOf(Bubble("Puzzle")));
    StepFrames(5);
    // During the shrink: the same bubble and another one (on screen) are both ignored.
    Tap(ScreenPointOf(Bubble("Puzzle")));
    Tap(ScreenPointOf(Bubble("Rainbow")));
    StepSeconds(1.5);
    EXPECT_EQ(Active(), "GamePuzzle");
    EXPECT_EQ(Voices(), 1);
    EXPECT_EQ(events.size(), 1u);
    EXPECT_EQ(properties.size(), 1u);
    EXPECT_FALSE(PlayerPrefs::HasKey("ActivityRainbow"));
    EXPECT_EQ(PlayerPrefs::GetInt("play_activity_count"), 1);
    EXPECT_EQ(PlayerPrefs::GetInt("GamePuzzle"), 2);

    // The next visit takes a tap again.
    OpenMenu();
    BringToMiddle("BubbleStrip/Content/Rainbow");
    Tap(ScreenPointOf(Bubble("Rainbow")));
    StepSeconds(1.5);
    EXPECT_EQ(Active(), "ActivityRainbow");
    EXPECT_EQ(PlayerPrefs::GetInt("play_activity_count"), 2);
}

TEST_F(MenuBubbles, BubblesWithoutAUsableSceneIgnoreTaps) {
    OpenMenu();
    auto* bubble = Bubble("Puzzle")->GetComponent<BubbleManager>();
    for (const char* scene : {"", "NoSuchScene"}) {
        bubble->sceneName = scene;
        bubble->OnInteract();
        StepSeconds(1);
        EXPECT_EQ(Active(), "MainScene") << scene;
        EXPECT_FALSE(BubbleManager::IsTapAccepted()) << scene;
        EXPECT_EQ(Bubble("Puzzle")->transform()->localScale().x, 1.0f) << scene;
    }
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(Voices(), 0);
    EXPECT_EQ(PlayerPrefs::GetInt("play_activity_count"), 0);
    EXPECT_FALSE(PlayerPrefs::HasKey(""));
    EXPECT_FALSE(PlayerPrefs::HasKey("main_activity_name_log"));
    EXPECT_EQ(PlayerPrefs::GetInt("ScrollerSession"), 0);
}

TEST_F(MenuBubbles, WithoutASceneChangerTheActivityStillOpens) {
    OpenMenu();
    engine::Destroy(Changer().gameObject());
    StepFrames(1);
    Tap(ScreenPointOf(Bubble("Puzzle")));
    StepSeconds(0.5);
    EXPECT_EQ(Active(), "GamePuzzle");
    EXPECT_EQ(PlayerPrefs::GetInt("GamePuzzle"), 2);
    EXPECT_TRUE(log.Contains("Error::BubbleManager::DelayLoad:: no GameSceneChanger"));
}

TEST_F(MenuBubbles, TheNudgeRunsOnEveryVisitUntilTheFirstTapOfTheRun) {
    OpenMenu();
    EXPECT_EQ(log.Count("Its working-----------"), 1) << "the tutorial's start step reached the nudge";
    engine::SceneManager::LoadScene("MainScene");
    StepSeconds(2);
    EXPECT_EQ(log.Count("Its working-----------"), 2);

    Tap(ScreenPointOf(Bubble("Puzzle")));
    StepSeconds(1.5);
    OpenMenu();
    StepSeconds(2);
    EXPECT_EQ(log.Count("Its working-----------"), 2) << "no nudge after a bubble tap in this run";
}

}  // namespace

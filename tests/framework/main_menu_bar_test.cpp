// The menu's bar and its start work on the app's own menu: the prompt chosen per load, the one-time
// milestones, the banner on later loads, the strip's position, the bar's buttons and the test-ad button.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "content/kit/kit.h"
#include "engine/anim/anim.h"
#include "engine/storage/storage.h"
#include "engine/ui/ui.h"
#include "framework/audio/user_settings.h"
#include "framework/hooks.h"
#include "framework/main_menu/main_button.h"
#include "framework/main_menu/main_scene_animator.h"
#include "framework/startup/startup.h"
#include "tests/support/activity_fixture.h"
#include "tests/support/engine_fixture.h"
#include "tests/support/scoped_hook.h"
#include "tests/support/scoped_scene.h"

using tessel::test::ScopedHook;

namespace {

// An interval that no elapsed time in a test can reach, so a prompt set to it is never due.
constexpr double kNever = 1e9;

// Runs the real app with fake hooks. The fields are both the answers the hooks give and the record
// of their calls, so a test sets some of them, reloads the menu and reads the others.
class MenuStart : public tessel::test::ActivityTest {
  protected:
    // What the hooks saw and answer.
    double rateInterval = kNever, crossInterval = kNever, activityCount = 10, adCount = 10;
    bool probeAnswers = true, panelExists = true;
    int probes = 0, panels = 0, crossPromos = 0, bannersHidden = 0;
    std::vector<std::string> events;

    // This launch is the first load of the menu and runs with the app's own hooks. Each Reload in
    // a test is therefore at least the second load, and nothing from the first one is counted.
    void SetUp() override {
        ActivityTest::SetUp();
        Launch();
        CloseTutorial();
    }
    /// Loads the menu again with the fakes installed (the app's own hooks are back afterwards).
    void Reload() {
        // Every hook lasts as long as its local object, so all of them must be installed before
        // the Visit at the end, and they are put back when the function returns.
        ScopedHook<double(const std::string&)> remote(AppHooks::RemoteNumber,
                                                      [this](const std::string& name) {
                                                          // Names not listed here get adCount, so a newly read
                                                          // remote number would silently receive that value
                                                          // until it has a branch of its own.
                                                          if (name == "RATE_US_DIALOG_INTERVAL")
                                                              return rateInterval;
                                                          if (name == "CROSS_PROMO_INTERVAL")
                                                              return crossInterval;
                                                          if (name == "REMOTE_ACTIVITY_COUNT")
                                                              return activityCount;
                                                          return adCount;
                                                      });
        ScopedHook<std::string()> url(AppHooks::InternetCheckUrl,
                                      [] { return std::string("https://probe.test"); });
        // The address is ignored; the test decides whether the device counts as online and how
        // often that was asked.
        ScopedHook<bool(const std::string&)> probe(AppHooks::ProbeAddress, [this](const std::string&) {
            ++probes;
            return probeAnswers;
        });
        ScopedHook<bool()> panel(AppHooks::OpenRateUsPanel, [this] {
            ++panels;
            // False plays the part of a scene without the panel: the attempt is still counted, but
            // opening fails.
            return panelExists;
        });
        ScopedHook<bool()> cross(AppHooks::StartCrossPromotion, [this] {
            ++crossPromos;
            return true;
        });
        ScopedHook<void()> banner(AppHooks::HideBanner, [this] { ++bannersHidden; });
        ScopedHook<void(const std::string&, const std::string&, const std::string&)> logEvent(
            AppHooks::LogEvent, [this](const std::string& c, const std::string& a, const std::string& l) {
                events.push_back(c + "/" + a + "/" + l);
            });
        Visit("MainScene");
    }
};

TEST_F(MenuStart, AtMostOnePromptPerLoad) {
    struct Row {
        const char* what;
        bool rateDue, crossDue, online, panel;
        int panels, probes, crossPromos;
        bool failureLogged;
    };
    // When both prompts are due, the rate-us panel wins and the network is not even probed. The
    // probe runs only when cross-promotion is due, and offline it ends there with no promotion. In
    // the last row the attempt to open the panel counts as 1, yet it fails and is logged.
    const Row rows[] = {
        {"rate us due: only its panel", true, true, true, true, 1, 0, 0, false},
        {"cross-promotion due and online", false, true, true, true, 0, 1, 1, false},
        {"cross-promotion due, offline", false, true, false, true, 0, 1, 0, false},
        {"neither: no probe", false, false, true, true, 0, 0, 0, false},
        {"a missing panel is caught", true, false, true, false, 1, 0, 0, true},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        // With an interval of 0 any elapsed time is enough, so the prompt is due at once.
        rateInterval = r.rateDue ? 0 : kNever;
        crossInterval = r.crossDue ? 0 : kNever;
        probeAnswers = r.online;
        panelExists = r.panel;
        panels = probes = crossPromos = 0;
        log.Clear();
        // The pointer is fetched before the load and used after it, so the launcher has to outlive
        // the scene change.
        MainSceneLauncher* launcher = MainSceneLauncher::instance();
        const double rateBefore = launcher->RateUsTimer.ElapsedSeconds();
        const double crossBefore = launcher->CrossPromoTimer.ElapsedSeconds();
        Reload();
        EXPECT_EQ(panels, r.panels);
        EXPECT_EQ(probes, r.probes);
        EXPECT_EQ(crossPromos, r.crossPromos);
        EXPECT_EQ(log.Contains("Error::MainSceneAnimator::PromptTiming:: no rate-us panel"), r.failureLogged);
        // Reaching this line shows that the menu finished starting in every row, including the one
        // where the panel is missing.
        EXPECT_EQ(log.Contains("MainButton Script start Called END"), true) << "the menu went on";
        // The prompt step restarts neither stopwatch.
        EXPECT_GE(launcher->RateUsTimer.ElapsedSeconds(), rateBefore);
        EXPECT_GE(launcher->CrossPromoTimer.ElapsedSeconds(), crossBefore);
    }
}

TEST_F(MenuStart, MilestonesAreSentOncePerInstallation) {
    // One short of the remote count of 10: no event is sent and the marker is not even created.
    engine::PlayerPrefs::SetInt("play_activity_count", 9);
    Reload();
    EXPECT_TRUE(events.empty());
    EXPECT_FALSE(engine::PlayerPrefs::HasKey("send_activity_event"));

    // Reaching the count sends the event and stores the marker 1. The next load sees the marker
    // and sends nothing, although the count still stands at 10.
    engine::PlayerPrefs::SetInt("play_activity_count", 10);
    Reload();
    EXPECT_EQ(events, std::vector<std::string>{"on_activity_event_success/selected/10_success"});
    EXPECT_EQ(engine::PlayerPrefs::GetInt("send_activity_event", 0), 1);
    Reload();
    EXPECT_EQ(events.size(), 1u);

    // The ad milestone is its own.
    adCount = 3;
    engine::PlayerPrefs::SetInt("show_ad_count", 3);
    Reload();
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[1], "on_ads_event_success/selected/3_success");
    EXPECT_EQ(engine::PlayerPrefs::GetInt("send_ads_event", 0), 1);
}

TEST_F(MenuStart, TheBannerIsHiddenOnEveryLoadAfterTheFirst) {
    // The launch in SetUp has already counted as load one, and its count lives on between scenes.
    EXPECT_EQ(*MainSceneAnimator::count, 1);
    Reload();
    EXPECT_EQ(bannersHidden, 1);
    Reload();
    EXPECT_EQ(bannersHidden, 2);
    EXPECT_EQ(*MainSceneAnimator::count, 3);
}

TEST_F(MenuStart, TheTestAdButtonShowsExactlyWhenLoggingIsOn) {
    EXPECT_FALSE(engine::GameObject::Find("TestAdButton"));
    // The setting is stored before the reload because the button is looked for after a new load;
    // the menu already open was built with logging off.
    engine::PlayerPrefs::SetInt("app_logevent", 1);
    Reload();
    engine::GameObject* button = engine::GameObject::Find("TestAdButton");
    ASSERT_NE(button, nullptr);
    EXPECT_TRUE(button->activeInHierarchy());
}

TEST_F(MenuStart, TheBarOpensTheTownAndTheRewardBook) {
    TapObject("MenuBar/TownButton");
    StepSeconds(1.5);
    EXPECT_EQ(Active(), "Town");
    // The first tap has left the menu, so it must be loaded again before its other button can be
    // tapped.
    Visit("MainScene");
    TapObject("MenuBar/RewardButton");
    StepSeconds(1.5);
    EXPECT_EQ(Active(), "RewardBook");
    // Without the rating flow the rate-us button stays hidden.
    Visit("MainScene");
    EXPECT_FALSE(engine::GameObject::Find("RateUsButton"));
}

TEST_F(MenuStart, IconsPopInOneAfterAnotherAndADisableStopsThemWhereTheyAre) {
    // Answers -1 for an icon that does not exist yet, which keeps it apart from an icon waiting at
    // scale 0.
    auto scale = [](const char* name) {
        engine::GameObject* go = engine::GameObject::Find(name);
        return go ? go->transform()->localScale().x : -1.0f;
    };
    // A fresh load: the frame its icons are new, all at scale 0 but the first, which starts growing.
    Visit("MainScene", 0);
    // Steps frame by frame until the plant icon exists and is at scale 0, for at most 120 frames.
    // The timings below count from that moment, so overshooting it would shift all of them.
    for (int i = 0; i < 120 && scale("Icon_plant") != 0; ++i) StepFrames(1);
    ASSERT_EQ(scale("Icon_plant"), 0);
    EXPECT_LT(scale("Icon_chick"), 0.2f);
    // After 0.35 s the first icon is at full size and the second has not begun. Another 0.3 s
    // carries the second into its growth, where its scale lies strictly between 0 and 1.
    StepSeconds(0.35);
    EXPECT_FLOAT_EQ(scale("Icon_chick"), 1);
    EXPECT_EQ(scale("Icon_plant"), 0) << "the next icon waits 0.2 s after the last one's tween";
    StepSeconds(0.3);
    const float midway = scale("Icon_plant");
    EXPECT_GT(midway, 0);
    EXPECT_LT(midway, 1);
    engine::GameObject* animator = engine::GameObject::Find("MainSceneAnimator");
    ASSERT_NE(animator, nullptr);
    // Disabling must both stop the running tween and end the sequence. The plant keeps its
    // half-grown scale through the second that passes, and the moon, whose turn comes later, never
    // starts.
    animator->SetActive(false);
    StepSeconds(1);
    animator->SetActive(true);
    EXPECT_FLOAT_EQ(scale("Icon_plant"), midway) << "killed where it was, not completed";
    EXPECT_EQ(scale("Icon_moon"), 0);
}

// [The bar's toggle and the strip's position, on a small scene] ------------------------------------------

class MenuPieces : public tessel::test::EngineTest {};

TEST_F(MenuPieces, ToggleButtonShowsWithEnterOrHides) {
    engine::GameObject* go = engine::GameObject::Create("button");
    auto* anim = go->AddComponent<engine::Animator>();
    auto c = std::make_shared<engine::AnimatorController>();
    c->AddEmptyState("Idle");
    c->AddEmptyState("Enter", 0.3f);
    anim->runtimeAnimatorController = c;
    // Gives the animator a frame with its controller before the button is toggled.
    StepFrames(1);

    MainButton::ToggleButton(nullptr, true);  // none: nothing
    MainButton::ToggleButton(anim, false);
    EXPECT_FALSE(go->activeSelf());
    // Showing does two things: the object becomes active and the Enter state is played, which the
    // animator reports a frame later.
    MainButton::ToggleButton(anim, true);
    StepFrames(1);
    EXPECT_TRUE(go->activeSelf());
    EXPECT_TRUE(anim->GetCurrentAnimatorStateInfo(0).IsName("Enter"));
}

TEST_F(MenuPieces, TheFirstLoadStartsAtTheLeftAndLaterLoadsWhereTheChildLeft) {
    // Builds the smallest scene the start work needs. The content is 4000 wide in a view of 1000,
    // which leaves 3000 to scroll, so a position of 0.6 is an offset of 1800.
    auto build = [] {
        content::kit::MakeMainCamera(engine::Color::black());
        engine::GameObject* canvas = content::kit::MakeCanvas({});
        engine::GameObject* view = content::kit::Child(canvas, "Strip", {.size = {1000, 300}});
        engine::GameObject* content = content::kit::Child(
            view, "Content", {.anchor = {0, 0.5f}, .pivot = {0, 0.5f}, .size = {4000, 300}});
        auto* scroll = view->AddComponent<engine::ScrollRect>();
        scroll->content = content::kit::RectOf(content);
        scroll->vertical = false;
        engine::GameObject* go = engine::GameObject::Create("MainSceneAnimator");
        // The object is inactive while the component is added, so scrollRect is already set when
        // activation runs the component's start work.
        go->SetActive(false);
        go->AddComponent<MainSceneAnimator>()->scrollRect = scroll;
        go->SetActive(true);
    };
    tessel::test::ScopedScene menu{"StripMenu", build};
    // Stored before the first load on purpose: that load must ignore it and begin at the left.
    engine::PlayerPrefs::SetFloat("current_scroll_pos", 0.6f);
    ASSERT_TRUE(engine().LoadFirstScene("StripMenu"));
    StepFrames(1);
    auto position = [] {
        return engine::GameObject::Find("Strip")
            ->GetComponent<engine::ScrollRect>()
            ->horizontalNormalizedPosition();
    };
    EXPECT_NEAR(position(), 0, 1e-3);
    EXPECT_TRUE(*UserSettings::openfirst);
    // The same stored 0.6 applies now, because the first load has set the flag checked above. That
    // flag is shared and outlasts the scene, which is how the second load knows it is not the
    // first.
    engine::SceneManager::LoadScene("StripMenu");
    StepFrames(2);
    EXPECT_NEAR(position(), 0.6f, 1e-3);
}

}  // namespace

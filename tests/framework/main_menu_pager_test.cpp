// The main menu's first-run tutorial pager, the scroll nudge and the options tray.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "content/kit/kit.h"
#include "content/scenes/main_scene.h"
#include "content/templates/gate_template.h"
#include "engine/anim/anim.h"
#include "engine/storage/storage.h"
#include "engine/ui/ui.h"
#include "framework/main_menu/newscrollfunctionality.h"
#include "framework/main_menu/option_panel.h"
#include "framework/main_menu/tutorial_script.h"
#include "framework/startup/app_constants.h"
#include "tests/support/activity_fixture.h"
#include "tests/support/engine_fixture.h"
#include "tests/support/scoped_scene.h"

using engine::GameObject;
using engine::PlayerPrefs;

namespace {

// [Tutorial on the real menu] ---------------------------------------------------------------------------

class MenuTutorial : public tessel::test::EngineTest {
  protected:
    tessel::test::ScopedScene menu{"MainScene", content::BuildMainScene};

    void SetUp() override {
        EngineTest::SetUp();
        content::RegisterGateTemplate();
        PlayerPrefs::SetInt("ScrollerSession", 0);
    }
    void Open(bool firstRun) {
        *AppConstants::IS_FIRST_TIME = firstRun;
        if (engine::SceneManager::GetActiveScene().IsValid())
            engine::SceneManager::LoadScene("MainScene");
        else
            engine().LoadFirstScene("MainScene");
        StepFrames(2);
    }
    TutorialScript& tutorial() { return *engine::FindObjectOfType<TutorialScript>(); }
    bool Showing() { return tutorial().tutorialPanel->activeSelf(); }
    bool PreviousShown() { return tutorial().previousButton->activeSelf(); }
    /// What the next button says on screen.
    std::string NextLabel() {
        return GameObject::Find("NextButton")->GetComponentInChildren<engine::Text>()->text;
    }
    /// A page change, run until its slide has stopped.
    void Next() {
        tutorial().ClickNext();
        StepFrames(40);
    }
    void Previous() {
        tutorial().ClickPrevious();
        StepFrames(40);
    }
};

TEST_F(MenuTutorial, FirstRunPagesThroughAndClosesOnTheLastPage) {
    Open(true);
    ASSERT_TRUE(Showing());
    EXPECT_EQ(tutorial().currentScreen, 1);
    EXPECT_FALSE(PreviousShown());
    EXPECT_EQ(NextLabel(), "Next");
    EXPECT_EQ(log.Count("Its working-----------"), 0) << "no nudge while the tutorial shows";
    const float pageWidth = tutorial().width / static_cast<float>(tutorial().totalScreens);
    ASSERT_GT(pageWidth, 0.0f);

    Next();
    EXPECT_EQ(tutorial().currentScreen, 2);
    EXPECT_TRUE(PreviousShown());
    EXPECT_NEAR(tutorial().parentPanel->anchoredPosition().x, -pageWidth, 0.5f);
    EXPECT_NEAR(tutorial().ring->anchoredPosition().x, tutorial().circlesPanelWidth / 2, 0.5f);

    Previous();
    EXPECT_EQ(tutorial().currentScreen, 1);
    EXPECT_FALSE(PreviousShown());
    EXPECT_NEAR(tutorial().parentPanel->anchoredPosition().x, 0.0f, 0.5f);
    Previous();  // nothing before the first page
    EXPECT_EQ(tutorial().currentScreen, 1);

    Next();
    EXPECT_EQ(NextLabel(), "Next");
    Next();
    EXPECT_EQ(tutorial().currentScreen, 3);
    EXPECT_NEAR(tutorial().ring->anchoredPosition().x, tutorial().circlesPanelWidth, 0.5f);
    EXPECT_EQ(NextLabel(), "Done") << "the last page's button closes the tutorial";
    Previous();
    EXPECT_EQ(NextLabel(), "Next");
    Next();
    Next();
    EXPECT_FALSE(Showing());
    EXPECT_EQ(log.Count("Its working-----------"), 1) << "closing starts the nudge";

    // Once per run.
    Open(true);
    EXPECT_FALSE(Showing());
}

TEST_F(MenuTutorial, ClicksDuringASlideAreIgnored) {
    Open(true);
    tutorial().ClickNext();
    tutorial().ClickNext();
    StepFrames(2);
    tutorial().ClickNext();
    StepFrames(40);
    EXPECT_EQ(tutorial().currentScreen, 2);
}

TEST_F(MenuTutorial, LaterRunsNeverShowIt) {
    Open(false);
    EXPECT_FALSE(Showing());
    EXPECT_EQ(log.Count("Its working-----------"), 1);
    Restart();
    Open(false);
    EXPECT_FALSE(Showing());
}

TEST_F(MenuTutorial, OptionsButtonSlidesTheTrayInAndOut) {
    Open(false);
    auto trayX = [] {
        return dynamic_cast<engine::RectTransform*>(GameObject::Find("OptionsTray")->transform())
            ->anchoredPosition()
            .x;
    };
    auto tapOptions = [this] {
        Tap(tessel::test::ScreenPointOf("OptionsButton"));
        StepFrames(30);
    };
    const float away = trayX();
    tapOptions();
    EXPECT_TRUE((*OptionPanel::Instance)->IsTrayOpen());
    EXPECT_LT(trayX(), away);
    tapOptions();
    EXPECT_FALSE((*OptionPanel::Instance)->IsTrayOpen());
    EXPECT_FLOAT_EQ(trayX(), away);
}

// [Tutorial on its own] ------------------------------------------------------------------------------

class LoneTutorial : public tessel::test::EngineTest {
  protected:
    TutorialScript* script = nullptr;
    void SetUp() override {
        EngineTest::SetUp();
        GameObject* canvas = content::kit::MakeCanvas({.name = "canvas"});
        auto rect = [&](const char* name, engine::Vector2 size) {
            GameObject* go = engine::CreateUIObject(name, canvas->transform());
            return content::kit::Place(go, {.anchor = {0, 0.5f}, .size = size});
        };
        GameObject* panel = rect("panel", {800, 400})->gameObject();
        GameObject* prev = rect("previous", {50, 50})->gameObject();
        GameObject* holder = GameObject::Create("tutorial");
        holder->SetActive(false);
        script = holder->AddComponent<TutorialScript>();
        script->tutorialPanel = panel;
        script->previousButton = prev;
        script->parentPanel = rect("pages", {800, 400});
        script->circlesPanel = rect("dots", {0, 20});
        script->ring = rect("ring", {20, 20});
        script->totalScreens = 1;
        *AppConstants::IS_FIRST_TIME = true;
        holder->SetActive(true);
        StepFrames(1);
    }
};

TEST_F(LoneTutorial, OnePageRingStaysFiniteAndNextCloses) {
    ASSERT_TRUE(script->tutorialPanel->activeSelf());
    // A scene that starts the pager past its only page.
    script->currentScreen = 2;
    script->ClickPrevious();
    StepFrames(40);
    EXPECT_EQ(script->currentScreen, 1);
    EXPECT_TRUE(std::isfinite(script->ringTarget.x));
    EXPECT_TRUE(std::isfinite(script->ring->anchoredPosition().x));
    EXPECT_EQ(script->ring->anchoredPosition().x, 0.0f);

    // No nudge in this scene: hiding skips it.
    script->ClickNext();
    EXPECT_FALSE(script->tutorialPanel->activeSelf());
    EXPECT_TRUE(log.Contains("Error::TutorialScript::HideTutorial:: no scroll nudge"));
}

// [Scroll nudge] ---------------------------------------------------------------------------------------

class ScrollNudge : public tessel::test::EngineTest {
  protected:
    newscrollfunctionality* nudge = nullptr;
    engine::ScrollRect* strip = nullptr;
    void SetUp() override {
        EngineTest::SetUp();
        GameObject* canvas = content::kit::MakeCanvas({.name = "canvas"});
        GameObject* view = engine::CreateUIObject("strip", canvas->transform());
        content::kit::Place(view, {.size = {1000, 300}});
        GameObject* content = engine::CreateUIObject("content", view->transform());
        auto* rt = content::kit::Place(content, {.anchor = {0, 0.5f}, .size = {4000, 300}});
        rt->SetPivot({0, 0.5f});
        strip = view->AddComponent<engine::ScrollRect>();
        strip->content = rt;
        strip->vertical = false;
        GameObject* go = GameObject::Create("nudge");
        nudge = go->AddComponent<newscrollfunctionality>();
        nudge->ui = strip;
        nudge->originalPosition = 0.0f;
        nudge->smoothSpeed = 1.0f;
        StepFrames(2);
        strip->SetHorizontalNormalizedPosition(0.4f);
        StepFrames(1);
    }
    float Pos() const { return strip->horizontalNormalizedPosition(); }
};

TEST_F(ScrollNudge, JumpsHoldsAndGlidesBackExactlyToItsTarget) {
    ASSERT_EQ(*newscrollfunctionality::instance, nudge);
    PlayerPrefs::SetInt("ScrollerSession", 0);
    nudge->ScrollerCalling();
    EXPECT_TRUE(nudge->isMoving);
    StepFrames(1);
    EXPECT_NEAR(Pos(), 0.17f, 1e-4f);
    EXPECT_FALSE(nudge->isMoving);
    StepFrames(25);
    EXPECT_NEAR(Pos(), 0.17f, 1e-4f) << "held for 0.5 s";
    StepFrames(15);
    EXPECT_TRUE(nudge->isMoving);
    const float midway = Pos();
    EXPECT_LT(midway, 0.17f);
    EXPECT_GT(midway, 0.0f);
    StepFrames(60);
    EXPECT_FALSE(nudge->isMoving);
    // The strip leaves shifts under 0.01 canvas units (of 3000 hidden) undone.
    constexpr float kStripTolerance = 0.01f / 3000.0f;
    EXPECT_NEAR(Pos(), 0.0f, kStripTolerance);
    StepFrames(10);
    EXPECT_NEAR(Pos(), 0.0f, kStripTolerance) << "and stays there";
}

TEST_F(ScrollNudge, NothingAfterTheFirstBubbleTapOfTheRun) {
    PlayerPrefs::SetInt("ScrollerSession", 1);
    nudge->ScrollerCalling();
    StepFrames(120);
    EXPECT_NEAR(Pos(), 0.4f, 1e-4f);
    EXPECT_FALSE(log.Contains("Its working-----------"));
}

// [Options tray] ---------------------------------------------------------------------------------------

class OptionsTray : public tessel::test::EngineTest {};

TEST_F(OptionsTray, PanelPosDrivesOpenClosedAndAway) {
    auto controller = std::make_shared<engine::AnimatorController>();
    controller->AddInt(OptionPanel::PANEL_POS, 1);
    controller->AddEmptyState("Idle");
    GameObject* go = GameObject::Create("tray");
    auto* anim = go->AddComponent<engine::Animator>();
    anim->runtimeAnimatorController = controller;
    auto* panel = go->AddComponent<OptionPanel>();
    panel->anim = anim;
    EXPECT_EQ(*OptionPanel::Instance, panel);
    EXPECT_FALSE(panel->IsTrayOpen());
    struct Step {
        const char* call;
        int pos;
        bool open;
    };
    for (const Step& s :
         {Step{"toggle", 0, true}, Step{"toggle", 1, false}, Step{"show", 3, false}, Step{"hide", 3, false},
          Step{"toggle", 0, true}, Step{"hide", 1, false}, Step{"hide", 1, false}}) {
        const std::string call = s.call;
        if (call == "toggle") panel->TogglePanel();
        if (call == "show") panel->ShowPanel();
        if (call == "hide") panel->HidePanel();
        EXPECT_EQ(anim->GetInteger(OptionPanel::PANEL_POS), s.pos) << call;
        EXPECT_EQ(panel->IsTrayOpen(), s.open) << call;
    }
}

}  // namespace

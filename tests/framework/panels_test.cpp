#include <gtest/gtest.h>

#include <any>
#include <cmath>
#include <string>
#include <vector>

#include "content/templates/panel_templates.h"
#include "engine/scene/scene.h"
#include "engine/tween/tween.h"
#include "engine/ui/ui.h"
#include "framework/panels/generic_panel.h"
#include "framework/panels/scroll_rect_snap.h"
#include "framework/panels/ui_panel.h"
#include "framework/panels/ui_scrollable.h"
#include "tests/support/engine_fixture.h"

using engine::GameObject;
using engine::RectTransform;
using engine::Vector2;

namespace {

RectTransform* Rect(GameObject* go) {
    return static_cast<RectTransform*>(go->transform());
}

GameObject* MakeCanvas() {
    GameObject* canvas = engine::CreateUIObject("Canvas");
    canvas->AddComponent<engine::Canvas>();
    return canvas;
}

// [SECTION] UIPanel -------------------------------------------------------------------------------------

/// Counts the visibility notices and back presses it gets.
class CountingPanel : public UIPanel {
  public:
    int visible = 0, invisible = 0, backs = 0;
    void OnVisible() override { ++visible; }
    void OnInvisible() override { ++invisible; }
    void PressBack() override { ++backs; }
};

class UIPanelTest : public tessel::test::EngineTest {
  protected:
    GameObject* canvas = nullptr;
    int deactivated = 0;

    void SetUp() override {
        EngineTest::SetUp();
        canvas = MakeCanvas();
    }
    /// A panel woken after its fields are set (fade times 0.5 s = 30 frames).
    template <class P = UIPanel>
    P* MakePanel(bool activeOnStart, GameObject* parent = nullptr) {
        GameObject* go = engine::CreateUIObject("Panel", (parent ? parent : canvas)->transform());
        go->SetActive(false);
        P* p = go->AddComponent<P>();
        p->isActiveOnStart = activeOnStart;
        p->FadeInTime = p->FadeOutTime = 0.5f;
        p->CallBackOnPanelDeactivate = [this] { ++deactivated; };
        go->SetActive(true);
        return p;
    }
    static std::string Id(const UIPanel* p, const char* what) {
        return std::to_string(p->GetInstanceID()) + what;
    }
};

TEST_F(UIPanelTest, ShowFadeTurnsControlsOnOnlyWhenItEnds) {
    UIPanel* p = MakePanel(true);
    p->GetCanvasGroup()->alpha = 0;
    EXPECT_TRUE(engine::Tweens::IsTweening(Id(p, "Activate")));
    StepFrames(20);
    EXPECT_FALSE(p->IsPanelActive);
    EXPECT_GT(p->GetCanvasGroup()->alpha, 0.0f);
    EXPECT_LT(p->GetCanvasGroup()->alpha, 1.0f);
    StepFrames(12);
    EXPECT_TRUE(p->IsPanelActive);
    EXPECT_TRUE(p->IsVisible);
    EXPECT_FLOAT_EQ(p->GetCanvasGroup()->alpha, 1.0f);
    EXPECT_TRUE(p->GetCanvasGroup()->interactable);
    EXPECT_TRUE(p->GetCanvasGroup()->blocksRaycasts);
}

TEST_F(UIPanelTest, InactiveOnStartWakesTransparentAndReportsDeactivationAfterFadeOut) {
    UIPanel* p = MakePanel(false);
    EXPECT_FLOAT_EQ(p->GetCanvasGroup()->alpha, 0.0f);
    EXPECT_FALSE(p->GetCanvasGroup()->interactable);
    EXPECT_FALSE(p->GetCanvasGroup()->blocksRaycasts);
    EXPECT_TRUE(engine::Tweens::IsTweening(Id(p, "Deactivate")));
    StepFrames(25);
    EXPECT_EQ(deactivated, 0);
    StepFrames(10);
    EXPECT_EQ(deactivated, 1);
    EXPECT_FALSE(p->IsVisible);
    EXPECT_TRUE(log.Contains("DeactivatePanel - quick is FAlSE"));
}

TEST_F(UIPanelTest, OverlappingShowAndHideCancelEachOthersCompletion) {
    struct Case {
        const char* name;
        bool showFirst;
        bool panelActive;
        float alpha;
        int callbacks;
    };
    for (const Case& c :
         {Case{"hide during show", true, false, 0.0f, 1}, Case{"show during hide", false, true, 1.0f, 0}}) {
        deactivated = 0;
        UIPanel* p = MakePanel(true);
        StepFrames(40);
        if (!c.showFirst) p->DeactivatePanel(false);
        StepFrames(5);
        p->GetCanvasGroup()->alpha = c.showFirst ? 0.0f : p->GetCanvasGroup()->alpha;
        if (c.showFirst) {
            p->ActivatePanel();
            StepFrames(5);
            p->DeactivatePanel(false);
        } else {
            p->ActivatePanel();
        }
        StepFrames(60);
        EXPECT_EQ(p->IsPanelActive, c.panelActive) << c.name;
        EXPECT_FLOAT_EQ(p->GetCanvasGroup()->alpha, c.alpha) << c.name;
        EXPECT_EQ(deactivated, c.callbacks) << c.name;
    }
}

TEST_F(UIPanelTest, QuickDeactivationIsImmediateAndCanDisableTheObject) {
    UIPanel* p = MakePanel(true);
    StepFrames(40);
    p->DisableObjectOnActivation = true;
    p->DeactivatePanel(true);
    EXPECT_EQ(deactivated, 1);
    EXPECT_FLOAT_EQ(p->GetCanvasGroup()->alpha, 0.0f);
    EXPECT_FALSE(p->IsPanelActive);
    EXPECT_FALSE(p->IsVisible);
    EXPECT_FALSE(p->gameObject()->activeSelf());
    EXPECT_TRUE(log.Contains("DeactivatePanel - quick is TRUE"));
}

TEST_F(UIPanelTest, ChildPanelsAreCachedOnlyThroughPanelsAndShareVisibility) {
    CountingPanel* top = MakePanel<CountingPanel>(true);
    Rect(top->gameObject())->SetSizeDelta({200, 200});
    CountingPanel* child = MakePanel<CountingPanel>(true, top->gameObject());
    CountingPanel* grandChild = MakePanel<CountingPanel>(true, child->gameObject());
    GameObject* plain = engine::CreateUIObject("Plain", top->transform());
    CountingPanel* hidden = MakePanel<CountingPanel>(true, plain);
    top->isDirty = true;
    top->CacheUIPanels();
    ASSERT_EQ(top->ChildUIPanelCache.size(), 2u);
    EXPECT_EQ(top->ChildUIPanelCache[0].Get(), child);
    EXPECT_EQ(top->ChildUIPanelCache[1].Get(), grandChild);

    StepFrames(40);
    top->IsVisible = false;
    top->CheckForVisiblity = true;
    StepFrames(2);
    EXPECT_EQ(top->visible, 1);
    EXPECT_EQ(child->visible, 1);
    EXPECT_EQ(grandChild->visible, 1);
    EXPECT_EQ(hidden->visible, 0);

    // Moved wholly past the canvas's right edge.
    Rect(top->gameObject())->SetAnchoredPosition({5000, 0});
    StepFrames(2);
    EXPECT_EQ(top->invisible, 1);
    EXPECT_EQ(child->invisible, 1);
    EXPECT_FALSE(child->IsVisible);
    EXPECT_EQ(hidden->invisible, 0);
    StepFrames(2);
    EXPECT_EQ(top->invisible, 1) << "notices only when the state flips";
}

TEST_F(UIPanelTest, BackButtonsLoseTheirHandlersAndCallPressBack) {
    GameObject* buttonGo = engine::CreateUIObject("Back", canvas->transform());
    auto* button = buttonGo->AddComponent<engine::Button>();
    int old = 0;
    button->onClick.AddListener([&old] { ++old; });
    GameObject* go = engine::CreateUIObject("Panel", canvas->transform());
    go->SetActive(false);
    auto* p = go->AddComponent<CountingPanel>();
    p->BackButtons.emplace_back(button);
    go->SetActive(true);
    button->onClick.Invoke();
    EXPECT_EQ(p->backs, 1);
    EXPECT_EQ(old, 0);
}

// [SECTION] List and grid builders -------------------------------------------------------------------------

class ScrollableTest : public tessel::test::EngineTest {
  protected:
    GameObject* canvas = nullptr;
    GameObject* view = nullptr;
    GameObject* content = nullptr;
    GameObject* item = nullptr;
    std::vector<int> filled;

    void SetUp() override {
        EngineTest::SetUp();
        Build();
    }
    /// A fresh canvas with an empty scroll view and an item template (the old canvas goes).
    void Build() {
        if (canvas) {
            engine::Destroy(canvas);
            StepFrames(1);
        }
        filled.clear();
        canvas = MakeCanvas();
        view = engine::CreateUIObject("Scroll", canvas->transform());
        Rect(view)->SetSizeDelta({400, 300});
        content = engine::CreateUIObject("Content", view->transform());
        item = engine::CreateUIObject("Item", canvas->transform());
        Rect(item)->SetSizeDelta({80, 50});
        item->SetActive(false);
    }
    template <class S>
    S* MakeList(bool vertical) {
        auto* scroll = view->AddComponent<engine::ScrollRect>();
        scroll->content = Rect(content);
        scroll->vertical = vertical;
        scroll->horizontal = !vertical;
        return view->AddComponent<S>();
    }
    UIScrollable::FillFunction Recorder() {
        return [this](const std::any& data, int index, GameObject* made) {
            filled.push_back(index);
            const auto& words = std::any_cast<const std::vector<std::string>&>(data);
            made->SetTag(words[static_cast<size_t>(index)]);
        };
    }
    std::vector<std::string> ChildNames() const {
        std::vector<std::string> names;
        for (auto* t : content->transform()->children())
            if (!t->gameObject()->IsPendingDestroy()) names.push_back(t->gameObject()->name());
        return names;
    }
};

TEST_F(ScrollableTest, ListBuildsOneFilledItemPerElementAndSizesTheScrollAxis) {
    struct Case {
        bool vertical;
        std::vector<std::string> data;
        Vector2 size;  // content size after the build
    };
    // Step = item size + spacing 10: (90, 60).
    const std::vector<Case> cases{
        {true, {"a", "b", "c"}, {400, 180}}, {false, {"a", "b", "c", "d"}, {360, 300}}, {true, {}, {400, 0}}};
    for (const Case& c : cases) {
        Build();
        engine::HorizontalOrVerticalLayoutGroup* layout =
            c.vertical ? static_cast<engine::HorizontalOrVerticalLayoutGroup*>(
                             content->AddComponent<engine::VerticalLayoutGroup>())
                       : content->AddComponent<engine::HorizontalLayoutGroup>();
        layout->spacing = 10;
        engine::CreateUIObject("Old", content->transform());
        auto* list = MakeList<UIScrollable>(c.vertical);
        ASSERT_TRUE(list->SetPrefab(item).SetData(c.data).SetFunction(Recorder()).Initialize());
        StepFrames(1);
        std::vector<std::string> names;
        std::vector<int> indices;
        for (int i = 0; i < static_cast<int>(c.data.size()); ++i)
            names.push_back(std::to_string(i)), indices.push_back(i);
        EXPECT_EQ(ChildNames(), names) << "old children go, items are named by index";
        EXPECT_EQ(filled, indices);
        ASSERT_EQ(list->GetContents().size(), c.data.size());
        for (size_t i = 0; i < c.data.size(); ++i)
            EXPECT_EQ(list->GetContents()[i]->gameObject()->tag(), c.data[i]);
        EXPECT_EQ(Rect(content)->rect().size(), c.size) << "vertical " << c.vertical;
        EXPECT_EQ(layout->childAlignment, engine::TextAnchor::MiddleCenter);
    }
}

TEST_F(ScrollableTest, RefreshFillsEveryItemAgain) {
    content->AddComponent<engine::VerticalLayoutGroup>();
    auto* list = MakeList<UIScrollable>(true);
    std::vector<std::string> data{"x", "y"};
    list->SetPrefab(item).SetData(data).SetFunction(Recorder()).Initialize();
    StepFrames(1);
    filled.clear();
    list->Refresh();
    EXPECT_EQ(filled, (std::vector<int>{0, 1}));
}

TEST_F(ScrollableTest, MissingPiecesAreLoggedAndNothingIsBuilt) {
    struct Case {
        const char* name;
        bool templ, contentSet, layout;
        const char* line;
    };
    for (const Case& c : {Case{"no template", false, true, true, "no item template"},
                          Case{"no content", true, false, true, "has no content"},
                          Case{"no layout", true, true, false, "no horizontal or vertical layout"}}) {
        Build();
        log.Clear();
        if (c.layout) content->AddComponent<engine::VerticalLayoutGroup>();
        auto* list = MakeList<UIScrollable>(true);
        if (!c.contentSet) view->GetComponent<engine::ScrollRect>()->content = nullptr;
        std::vector<std::string> data{"a", "b"};
        if (c.templ) list->SetPrefab(item);
        EXPECT_FALSE(list->SetData(data).SetFunction(Recorder()).Initialize()) << c.name;
        EXPECT_TRUE(log.Contains(c.line)) << c.name;
        EXPECT_TRUE(list->GetContents().empty()) << c.name;
        EXPECT_EQ(content->transform()->childCount(), 0) << c.name;
    }
}

TEST_F(ScrollableTest, GridRowsAreTheCeilingOfCountOverColumns) {
    struct Case {
        const char* name;
        int count;
        engine::GridLayoutGroup::Constraint constraint;
        Vector2 cell;
        float height;  // content height after the build
        int columns;
    };
    using C = engine::GridLayoutGroup::Constraint;
    const std::vector<Case> cases{
        {"7 in 3 fixed columns", 7, C::FixedColumnCount, {100, 100}, 3 * 110.0f, 3},
        {"flexible: 400 wide fits 3 cells", 7, C::Flexible, {120, 100}, 3 * 110.0f, 3},
        {"cell wider than the content", 5, C::Flexible, {500, 100}, 5 * 110.0f, 1},
        {"bad constraint count", 4, C::FixedColumnCount, {100, 100}, 4 * 110.0f, 1},
    };
    for (const Case& c : cases) {
        Build();
        auto* grid = content->AddComponent<engine::GridLayoutGroup>();
        grid->cellSize = c.cell;
        grid->spacing = {10, 10};
        grid->constraint = c.constraint;
        grid->constraintCount = c.name[0] == 'b' ? 0 : 3;
        Rect(content)->SetSizeDelta({400, 300});
        auto* list = MakeList<UIScrollableGridPuzzle>(true);
        std::vector<std::string> data;
        for (int i = 0; i < c.count; ++i) data.push_back("w" + std::to_string(i));
        ASSERT_TRUE(list->SetPrefab(item).SetData(data).SetFunction(Recorder()).Initialize()) << c.name;
        StepFrames(1);
        EXPECT_EQ(list->_numberOfColumns, c.columns) << c.name;
        EXPECT_FLOAT_EQ(Rect(content)->rect().height, c.height) << c.name;
        EXPECT_EQ(grid->startAxis, engine::GridLayoutGroup::Axis::Horizontal) << c.name;
        EXPECT_EQ(static_cast<int>(ChildNames().size()), c.count) << c.name;
        EXPECT_EQ(ChildNames().back(), std::to_string(c.count - 1)) << c.name;
    }
}

TEST_F(ScrollableTest, GridWithoutGridLayoutIsLogged) {
    content->AddComponent<engine::VerticalLayoutGroup>();
    auto* list = MakeList<UIScrollableGridPuzzle>(true);
    std::vector<int> data{1, 2};
    EXPECT_FALSE(list->SetPrefab(item).SetData(data).Initialize());
    EXPECT_TRUE(log.Contains("no grid layout"));
}

// [SECTION] Snapping scroll view ----------------------------------------------------------------------------

TEST(ScrollRectSnapTest, FindNearestPicksTheClosestAndTheLowerOnTies) {
    struct Case {
        float f;
        std::vector<float> array;
        int expected;
    };
    for (const Case& c :
         {Case{0.3f, {0, 0.5f, 1}, 1}, Case{0.25f, {0, 0.5f, 1}, 0}, Case{0.75f, {0, 0.5f, 1}, 1},
          Case{2.0f, {0, 0.5f, 1}, 2}, Case{0.4f, {}, 0}, Case{0.9f, {0.5f, 0.5f}, 0}})
        EXPECT_EQ(ScrollRectSnap::FindNearest(c.f, c.array), c.expected) << c.f;
}

class SnapTest : public tessel::test::EngineTest {
  protected:
    engine::ScrollRect* scroll = nullptr;
    engine::Button *next = nullptr, *prev = nullptr;

    ScrollRectSnap* MakeSnap(int screens) {
        GameObject* canvas = MakeCanvas();
        GameObject* view = engine::CreateUIObject("Scroll", canvas->transform());
        Rect(view)->SetSizeDelta({400, 300});
        GameObject* content = engine::CreateUIObject("Content", view->transform());
        Rect(content)->SetSizeDelta({400.0f * static_cast<float>(std::max(screens, 1)), 300});
        scroll = view->AddComponent<engine::ScrollRect>();
        scroll->content = Rect(content);
        scroll->vertical = false;
        scroll->inertia = false;
        next = engine::CreateUIObject("Next", canvas->transform())->AddComponent<engine::Button>();
        prev = engine::CreateUIObject("Prev", canvas->transform())->AddComponent<engine::Button>();
        auto* snap = view->AddComponent<ScrollRectSnap>();
        snap->screens = screens;
        snap->snapSpeed = 10;
        snap->inertiaCutoffMagnitude = 50;
        snap->nextBtn = next;
        snap->prevBtn = prev;
        StepFrames(2);
        return snap;
    }
};

TEST_F(SnapTest, PagesAreEvenlySpacedAndSnapToMovesThere) {
    ScrollRectSnap* snap = MakeSnap(3);
    EXPECT_EQ(snap->points, (std::vector<float>{0, 0.5f, 1}));
    EXPECT_TRUE(scroll->inertia);
    EXPECT_TRUE(next->interactable);
    EXPECT_FALSE(prev->interactable);
    snap->SnapTo(2);
    StepFrames(5);
    EXPECT_GT(scroll->horizontalNormalizedPosition(), 0.2f) << "moves gradually";
    EXPECT_LT(scroll->horizontalNormalizedPosition(), 0.9f);
    StepFrames(120);
    EXPECT_FALSE(snap->LerpH) << "the snap ends";
    EXPECT_NEAR(scroll->horizontalNormalizedPosition(), 1.0f, 1e-3f);
    EXPECT_FALSE(next->interactable);
    EXPECT_TRUE(prev->interactable);
    snap->SnapToPrevious();
    StepFrames(120);
    EXPECT_NEAR(scroll->horizontalNormalizedPosition(), 0.5f, 1e-3f);
}

TEST_F(SnapTest, DragEndSnapsToTheNearestPageOrFlipsOnAFastFling) {
    struct Case {
        const char* name;
        float startAt, releaseAt;
        Vector2 velocity;
        float target;
    };
    for (const Case& c : {Case{"slow drag snaps to nearest", 0.5f, 0.6f, {0, 0}, 0.5f},
                          Case{"slow drag past half way", 0.5f, 0.8f, {0, 0}, 1.0f},
                          Case{"fast fling left goes to the next page", 0.5f, 0.55f, {-200, 0}, 1.0f},
                          Case{"fast fling right goes back", 0.5f, 0.45f, {200, 0}, 0.0f}}) {
        ScrollRectSnap* snap = MakeSnap(3);
        scroll->SetHorizontalNormalizedPosition(c.startAt);
        snap->OnDrag();
        scroll->SetHorizontalNormalizedPosition(c.releaseAt);
        snap->OnDrag();
        scroll->velocity = c.velocity;
        snap->DragEnd();
        scroll->velocity = {};
        EXPECT_TRUE(snap->LerpH) << c.name;
        EXPECT_FLOAT_EQ(snap->targetH, c.target) << c.name;
        StepFrames(120);
        EXPECT_NEAR(scroll->horizontalNormalizedPosition(), c.target, 1e-3f) << c.name;
        EXPECT_FALSE(snap->LerpH) << c.name;
        EXPECT_TRUE(snap->dragInit) << c.name;
    }
}

TEST_F(SnapTest, OnePageHasNothingToSnapTo) {
    ScrollRectSnap* snap = MakeSnap(1);
    ASSERT_EQ(snap->points.size(), 1u);
    EXPECT_FALSE(std::isnan(snap->points[0]));
    EXPECT_FALSE(next->interactable);
    snap->OnDrag();
    snap->DragEnd();
    snap->SnapTo(0);
    snap->SnapToNext();
    EXPECT_FALSE(snap->LerpH);
    StepFrames(5);
    EXPECT_FALSE(std::isnan(scroll->horizontalNormalizedPosition()));
}

// [SECTION] Generic panel -------------------------------------------------------------------------------

class GenericPanelTest : public tessel::test::EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        content::RegisterPanelTemplates();
        canvas = MakeCanvas();
    }
    GameObject* canvas = nullptr;
};

TEST_F(GenericPanelTest, CloseButtonTextGivesTheOnlyWayOut) {
    UI::PanelCreator creator;
    creator.SetHead("Oops").SetBody("Not enough coins.").SetParent(canvas->transform()).SetCornerClose(false);
    creator.AddCloseButton("OK");
    auto* panel = dynamic_cast<UI::Panel*>(creator.Create());
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->gameObject()->name(), "Oops");
    EXPECT_EQ(panel->head->text, "Oops");
    EXPECT_EQ(panel->body->text, "Not enough coins.");
    EXPECT_FALSE(panel->closeButton->activeSelf());
    ASSERT_EQ(panel->buttonContainer->childCount(), 1);
    GameObject* ok = panel->buttonContainer->GetChild(0)->gameObject();
    EXPECT_EQ(ok->name(), "OK");
    EXPECT_EQ(ok->GetComponentInChildren<engine::Text>(true)->text, "OK");

    EXPECT_FALSE(panel->panel->activeSelf());
    panel->Show();
    EXPECT_TRUE(panel->panel->activeSelf());
    EXPECT_TRUE(panel->uiMask->enabled());
    ok->GetComponent<engine::Button>()->onClick.Invoke();
    EXPECT_FALSE(panel->panel->activeSelf());
    EXPECT_FALSE(panel->uiMask->enabled());
    panel->Show();
    EXPECT_TRUE(panel->panel->activeSelf()) << "a kept panel shows again";
}

TEST_F(GenericPanelTest, CornerCloseHidesAndDestroyOnCloseRemovesThePanel) {
    UI::PanelCreator creator;
    creator._parent = canvas->transform();
    creator._destroyOnClose = true;
    int extra = 0;
    creator._buttons.emplace_back("More", [&extra] { ++extra; });
    auto* panel = dynamic_cast<UI::Panel*>(creator.Create());
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->gameObject()->name(), "Panel");
    EXPECT_TRUE(panel->closeButton->activeSelf());
    ASSERT_EQ(panel->buttonContainer->childCount(), 1);
    panel->buttonContainer->GetChild(0)->GetComponent<engine::Button>()->onClick.Invoke();
    EXPECT_EQ(extra, 1);
    engine::Ref<GameObject> go(panel->gameObject());
    panel->Show();
    panel->closeButton->GetComponent<engine::Button>()->onClick.Invoke();
    StepFrames(1);
    EXPECT_EQ(go, nullptr);
}

}  // namespace

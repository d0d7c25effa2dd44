// Every scene keeps what a child taps (its buttons, the puzzle's pieces) on screen from 4:3 to 21:9,
// and the sums' hint hand points at a picture from below without covering it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <set>
#include <string>
#include <vector>

#include "activities/math/math_manager.h"
#include "engine/input/input.h"
#include "engine/render/render.h"
#include "engine/ui/ui.h"
#include "framework/popups/faq_panel.h"
#include "framework/settings/settings_popup.h"
#include "framework/singletons/instance.h"
#include "games/puzzle/answer_script.h"
#include "games/puzzle/puzzle_manager.h"
#include "services/promotion/local_promo.h"
#include "services/promotion/round_promo.h"
#include "services/rating/rate_us_panels.h"
#include "tests/support/activity_fixture.h"

namespace {

using engine::GameObject;
using engine::Rect;
using engine::Vector2;

struct ScreenSize {
    int width, height;
};
const ScreenSize kSizes[] = {{800, 600}, {1280, 720}, {2520, 1080}};

/// The on-screen pixels of a UI object, through its canvas's camera.
Rect ScreenRectOf(const GameObject* go) {
    auto* rt = dynamic_cast<engine::RectTransform*>(go->transform());
    if (!rt) return {};
    const engine::Canvas* canvas = engine::Canvas::FindRootCanvas(go);
    const engine::Camera* camera = canvas && canvas->renderMode != engine::RenderMode::ScreenSpaceOverlay
                                       ? canvas->worldCamera.Get()
                                       : nullptr;
    engine::Vector3 c[4];
    rt->GetWorldCorners(c);
    const Vector2 a = engine::WorldToScreenPoint(camera, c[0]), b = engine::WorldToScreenPoint(camera, c[2]);
    return Rect{std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y)};
}

bool Inside(const Rect& inner, const Rect& outer) {
    constexpr float kSlack = 0.5f;
    return inner.xMin() >= outer.xMin() - kSlack && inner.xMax() <= outer.xMax() + kSlack &&
           inner.yMin() >= outer.yMin() - kSlack && inner.yMax() <= outer.yMax() + kSlack;
}

std::string Describe(const Rect& r) {
    return "(" + std::to_string(r.xMin()) + ", " + std::to_string(r.yMin()) + ") to (" +
           std::to_string(r.xMax()) + ", " + std::to_string(r.yMax()) + ")";
}

class SceneLayout : public tessel::test::ActivityTest {
  protected:
    /// Starts the app on a screen of `size` and lets the menu come up.
    void Launch(ScreenSize size) {
        engine::Input::SetScreenSize(size.width, size.height);
        ActivityTest::Launch();
    }
    /// Every button that takes taps and shows on the screen lies whole on it (one wholly off it is parked
    /// there, as a menu that slides in is).
    static void ExpectButtonsOnScreen(const std::string& where) {
        const Rect screen{0, 0, static_cast<float>(engine::Screen::width()),
                          static_cast<float>(engine::Screen::height())};
        int seen = 0;
        for (engine::Selectable* s : engine::FindObjectsOfType<engine::Selectable>()) {
            if (!s->IsInteractable() || !s->isActiveAndEnabled()) continue;
            // What a scrolling strip holds may straddle the screen's edge: the child scrolls it in.
            if (s->GetComponentInParent<engine::ScrollRect>()) continue;
            const Rect r = ScreenRectOf(s->gameObject());
            if (!r.Overlaps(screen)) continue;
            // A strip that scrolls may show a bubble cut by the screen's edge.
            if (s->gameObject()->GetComponentInParent<engine::ScrollRect>()) continue;
            ++seen;
            EXPECT_TRUE(Inside(r, screen))
                << where << ": " << s->gameObject()->name() << " at " << Describe(r);
        }
        EXPECT_GT(seen, 0) << where;
    }
};

TEST_F(SceneLayout, EverySceneKeepsItsButtonsOnScreen) {
    for (const ScreenSize& size : kSizes) {
        const std::string at = std::to_string(size.width) + "x" + std::to_string(size.height);
        SCOPED_TRACE(at);
        Launch(size);
        ExpectButtonsOnScreen("MainScene");
        // The menu's grown-up popups, one at a time.
        for (SlidePopup* popup : std::initializer_list<SlidePopup*>{
                 InstanceOf<SettingsPopup>(), InstanceOf<FAQPanel>(), InstanceOf<RateUsPanel>(),
                 InstanceOf<MailUsPanel>(), InstanceOf<LovePanel>(), InstanceOf<MoreAppsPanel>()}) {
            ASSERT_NE(popup, nullptr);
            popup->Open(nullptr);
            StepSeconds(1.0);
            ExpectButtonsOnScreen(popup->gameObject()->name());
            popup->Close();
            StepSeconds(0.5);
        }
        LocalPromo* house = engine::FindObjectOfType<LocalPromo>();
        ASSERT_NE(house, nullptr);
        house->ClickIcon();
        StepFrames(2);
        ExpectButtonsOnScreen("the house poster");
        house->Hide();
        for (const char* scene : {"GamePuzzle", "GameTrivia", "GameBlocks", "GameWordplay", "ActivityMath",
                                  "ActivityColoring", "Town", "RewardBook", "PuzzleActivity", "LearningWheel",
                                  "ActivityMusic", "TracingMain", "ActivityBodyParts", "ActivityTapColoring",
                                  "ActivityScratch", "ActivityRainbow", "ActivitySparklingLines"}) {
            Visit(scene, 2.5);
            ExpectButtonsOnScreen(scene);
        }
        // The wagon games once their train has rolled in (or their wagons have shown).
        for (const char* scene : {"ActivitySorting", "ActivityEggs", "ActivitySizes"}) {
            Visit(scene, 6.0);
            ExpectButtonsOnScreen(scene);
        }
        Visit("ActivityMath");
        TapObject("Add");
        StepSeconds(1.0);
        ExpectButtonsOnScreen("the sums");
        Visit("ActivityColoring");
        TapObject("Book_Town");
        StepSeconds(2.0);
        ExpectButtonsOnScreen("the colouring page");
        Visit("ActivityTapColoring");
        TapObject("Category_Toys");
        StepSeconds(1.0);
        ExpectButtonsOnScreen("the tap colouring page");
        TearDown();
        SetUp();
    }
}

TEST_F(SceneLayout, ThePuzzlesPiecesWaitWholeOnScreen) {
    for (const ScreenSize& size : kSizes) {
        SCOPED_TRACE(std::to_string(size.width) + "x" + std::to_string(size.height));
        Launch(size);
        // Rounds until every template was dealt, so the widest pieces (the house's roof) are seen too.
        std::set<std::string> dealt;
        for (int round = 0; round < 30 && dealt.size() < 5; ++round) {
            if (round == 0)
                Visit("GamePuzzle", 4.0);
            else {
                engine::FindObjectOfType<PuzzleGame::PuzzleManager>()->Next();
                StepSeconds(3.0);
            }
            dealt.insert(engine::FindObjectOfType<PuzzleGame::PuzzleManager>()->currentAsset->name());
            const Rect view = engine::Camera::main()->VisibleWorldRect();
            int pieces = 0;
            for (PuzzleGame::AnswerScript* piece : engine::FindObjectsOfType<PuzzleGame::AnswerScript>()) {
                auto* sprite = piece->GetComponent<engine::SpriteRenderer>();
                if (!sprite) continue;
                ++pieces;
                EXPECT_TRUE(Inside(sprite->bounds(), view))
                    << piece->gameObject()->name() << " at " << Describe(sprite->bounds()) << " in "
                    << Describe(view);
            }
            EXPECT_GT(pieces, 0);
        }
        EXPECT_EQ(dealt.size(), 5u);
        TearDown();
        SetUp();
    }
}

TEST_F(SceneLayout, TheHintHandPointsFromBelowItsPicture) {
    for (const ScreenSize& size : kSizes) {
        SCOPED_TRACE(std::to_string(size.width) + "x" + std::to_string(size.height));
        Launch(size);
        Visit("ActivityMath");
        TapObject("Add");
        StepSeconds(1.0);
        GameObject* hand = engine::FindObjectOfType<MathManager>()->hand.Get();
        ASSERT_TRUE(hand && hand->activeInHierarchy());
        const Rect h = ScreenRectOf(hand), target = ScreenRectOf(hand->transform()->parent()->gameObject());
        EXPECT_FALSE(h.Overlaps(target)) << "hand " << Describe(h) << ", picture " << Describe(target);
        // The fingertip (the middle of the hand's top edge) touches the picture's bottom edge.
        EXPECT_NEAR(h.center().x, target.center().x, 1.0f);
        EXPECT_NEAR(h.yMax(), target.yMin(), 1.0f);
        TearDown();
        SetUp();
    }
}

}  // namespace

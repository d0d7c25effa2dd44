/*
 * Steps frames with a component that draws in OnGUI and checks the item list Gui keeps: an area
 * followed by its label, replaced in the next frame and empty once the object is inactive.
 */
#include <gtest/gtest.h>

#include "engine/debug/gui.h"
#include "tests/support/engine_fixture.h"

using namespace engine;

namespace {

class Overlay : public Component {
  public:
    void OnGUI() override {
        Gui::BeginArea(Rect{50, 50, 400, 300}, "Title", GuiStyle{14, Color::white(), "window"});
        Gui::Label(Rect{30, 30, 300, 200}, "line 1\nline 2", GuiStyle{20, Color::white(), {}});
        Gui::EndArea();
    }
};

class DebugGui : public tessel::test::EngineTest {};

TEST_F(DebugGui, OnGuiDrawsEachRenderPhaseWhileActive) {
    GameObject* go = GameObject::Create("overlay");
    go->AddComponent<Overlay>();
    StepFrames(1);
    ASSERT_EQ(Gui::Items().size(), 2u);
    EXPECT_EQ(Gui::Items()[0].kind, GuiItem::Area);
    EXPECT_EQ(Gui::Items()[0].text, "Title");
    EXPECT_EQ(Gui::Items()[1].style.fontSize, 20);
    // The label is recorded between BeginArea and EndArea, one level deep.
    EXPECT_EQ(Gui::Items()[1].depth, 1);
    StepFrames(1);
    EXPECT_EQ(Gui::Items().size(), 2u) << "redrawn, not accumulated";
    go->SetActive(false);
    StepFrames(1);
    EXPECT_TRUE(Gui::Items().empty());
}

}  // namespace

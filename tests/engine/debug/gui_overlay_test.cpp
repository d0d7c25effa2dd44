/*
 * Tests the GUI overlay in two stages. The layout tests record areas and labels with Gui calls,
 * hand the recorded items to LayOutGui and inspect the windows it returns, with no renderer
 * involved. The frame tests step whole frames with a component that draws in OnGUI, then read the
 * pixels back and measure the bounds of those that pass a colour test. These need the render
 * system pointed at a target before the frames are stepped, and shut down before a renderer it
 * uses is destroyed.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <functional>

#include "engine/debug/gui.h"
#include "engine/debug/imgui_overlay.h"
#include "engine/render/render.h"
#include "tests/support/engine_fixture.h"

using namespace engine;
using engine::detail::LayOutGui;
using engine::detail::OverlayWindow;

namespace {

constexpr float kBase = 10.0f;  // a round base font size keeps the expected scales exact

class GuiOverlayLayout : public tessel::test::EngineTest {
  protected:
    /// The windows for what `draw` records in one render phase.
    static std::vector<OverlayWindow> Lay(const std::function<void()>& draw) {
        // BeginFrame drops the items of an earlier call, so a test can lay out several frames in a
        // row and see only the latest.
        Gui::BeginFrame();
        draw();
        return LayOutGui(Gui::Items(), kBase);
    }
};

TEST_F(GuiOverlayLayout, AreaWithLabelBecomesOneTitledWindow) {
    const Color yellow{1, 1, 0, 1};
    auto windows = Lay([&] {
        Gui::BeginArea({50, 50, 400, 300}, "Interstitial && Banner IDS",
                       GuiStyle{14, Color::white(), "window"});
        Gui::Label({30, 30, 300, 200}, "line 1\nline 2", GuiStyle{20, yellow, {}});
        Gui::EndArea();
    });
    ASSERT_EQ(windows.size(), 1u);
    const OverlayWindow& w = windows[0];
    EXPECT_EQ(w.position, Vector2(50, 50));
    EXPECT_EQ(w.size, Vector2(400, 300));
    EXPECT_EQ(w.title, "Interstitial && Banner IDS");
    EXPECT_TRUE(w.windowStyle);
    EXPECT_FALSE(w.screen);
    // Font scale is the style's size over the base: 14 / 10 here for the area and 20 / 10 for its
    // label, which has a style of its own.
    EXPECT_FLOAT_EQ(w.fontScale, 1.4f);
    ASSERT_EQ(w.labels.size(), 1u);
    EXPECT_EQ(w.labels[0].position, Vector2(30, 30)) << "relative to the area";
    EXPECT_EQ(w.labels[0].size, Vector2(300, 200));
    EXPECT_EQ(w.labels[0].text, "line 1\nline 2");
    EXPECT_FLOAT_EQ(w.labels[0].fontScale, 2.0f);
    EXPECT_EQ(w.labels[0].color, yellow);
}

TEST_F(GuiOverlayLayout, StylesAndSizesTranslate) {
    struct Case {
        const char* what;
        GuiStyle style;
        Rect rect;
        bool windowStyle;
        float fontScale;
        Vector2 size;
    };
    // Of the style names tried, only "window" sets windowStyle. A font size of zero or less gives
    // scale 1, that of the base font, while the default GuiStyle gives 14 / 10 = 1.4. A negative
    // width is clamped to 0 and the height of 30 is kept.
    const Case cases[] = {
        {"plain area", GuiStyle{10, Color::white(), {}}, {0, 0, 80, 60}, false, 1.0f, {80, 60}},
        {"other style name", GuiStyle{10, Color::white(), "box"}, {0, 0, 80, 60}, false, 1.0f, {80, 60}},
        {"default font size", GuiStyle{0, Color::white(), "window"}, {0, 0, 80, 60}, true, 1.0f, {80, 60}},
        {"negative font size", GuiStyle{-3, Color::white(), "window"}, {0, 0, 80, 60}, true, 1.0f, {80, 60}},
        {"small font", GuiStyle{5, Color::white(), "window"}, {0, 0, 80, 60}, true, 0.5f, {80, 60}},
        {"negative size", GuiStyle{}, {10, 10, -20, 30}, false, 1.4f, {0, 30}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto windows = Lay([&] {
            Gui::BeginArea(c.rect, "t", c.style);
            Gui::Label({1, 2, 3, 4}, "x", c.style);
            Gui::EndArea();
        });
        ASSERT_EQ(windows.size(), 1u);
        EXPECT_EQ(windows[0].windowStyle, c.windowStyle);
        EXPECT_FLOAT_EQ(windows[0].fontScale, c.fontScale);
        EXPECT_EQ(windows[0].size, c.size);
        ASSERT_EQ(windows[0].labels.size(), 1u);
        EXPECT_FLOAT_EQ(windows[0].labels[0].fontScale, c.fontScale);
    }
}

// Later items cover earlier ones: labels after a nested area go into a window above it, and labels
// outside every area into bare screen windows in their place in the order.
TEST_F(GuiOverlayLayout, NestingAndOrderArePreserved) {
    auto windows = Lay([] {
        Gui::Label({5, 6, 100, 20}, "before");
        Gui::Label({5, 30, 100, 20}, "also before");
        Gui::BeginArea({100, 50, 400, 300}, "outer", GuiStyle{10, Color::white(), "window"});
        Gui::Label({10, 10, 100, 20}, "outer 1");
        Gui::BeginArea({20, 40, 200, 100}, "inner", GuiStyle{10, Color::white(), "window"});
        Gui::Label({1, 2, 50, 20}, "inner 1");
        Gui::EndArea();
        Gui::Label({10, 200, 100, 20}, "outer 2");
        Gui::EndArea();
        Gui::Label({7, 8, 100, 20}, "after");
    });
    // Six labels and two areas make five windows: the two leading screen labels share one, and
    // "outer 2" needs another because the inner area came between.
    ASSERT_EQ(windows.size(), 5u);

    EXPECT_TRUE(windows[0].screen);
    ASSERT_EQ(windows[0].labels.size(), 2u);
    EXPECT_EQ(windows[0].labels[0].position, Vector2(5, 6)) << "screen labels are absolute";
    EXPECT_EQ(windows[0].labels[1].text, "also before");

    EXPECT_EQ(windows[1].title, "outer");
    ASSERT_EQ(windows[1].labels.size(), 1u);
    EXPECT_EQ(windows[1].labels[0].text, "outer 1");

    EXPECT_EQ(windows[2].title, "inner");
    EXPECT_EQ(windows[2].position, Vector2(120, 90)) << "offset by the enclosing area";
    EXPECT_EQ(windows[2].size, Vector2(200, 100));
    ASSERT_EQ(windows[2].labels.size(), 1u);
    EXPECT_EQ(windows[2].labels[0].position, Vector2(1, 2));

    // The window that continues the outer area repeats its position and size, so "outer 2" keeps
    // its area-relative place at (10, 200).
    const OverlayWindow& rest = windows[3];
    EXPECT_FALSE(rest.screen);
    EXPECT_FALSE(rest.windowStyle) << "the outer area's frame is drawn once";
    EXPECT_TRUE(rest.title.empty());
    EXPECT_EQ(rest.position, Vector2(100, 50));
    EXPECT_EQ(rest.size, Vector2(400, 300));
    ASSERT_EQ(rest.labels.size(), 1u);
    EXPECT_EQ(rest.labels[0].text, "outer 2");
    EXPECT_EQ(rest.labels[0].position, Vector2(10, 200));

    EXPECT_TRUE(windows[4].screen);
    ASSERT_EQ(windows[4].labels.size(), 1u);
    EXPECT_EQ(windows[4].labels[0].text, "after");
}

TEST_F(GuiOverlayLayout, EmptyFramesAndEmptyAreas) {
    EXPECT_TRUE(Lay([] {}).empty());
    auto windows = Lay([] {
        Gui::BeginArea({0, 0, 10, 10});
        Gui::EndArea();
    });
    ASSERT_EQ(windows.size(), 1u) << "an empty area still shows its frame";
    EXPECT_TRUE(windows[0].labels.empty());
}

// The overlay as the frame loop draws it: a window-mode frame on a software renderer (the app's
// window path without a window), read back as the screenshot reads it.
class GuiOverlayFrame : public tessel::test::EngineTest {
  protected:
    // Large enough that the panel below, x 50 to 449 and y 40 to 339, has black on all sides, so
    // its measured edges are its own and not the frame's.
    static constexpr int kW = 640, kH = 400;
    // Owned by the fixture. Either may still be null when SetUp skips or fails, and TearDown runs
    // even then, hence its null checks.
    SDL_Surface* surface = nullptr;
    SDL_Renderer* renderer = nullptr;

    void SetUp() override {
        EngineTest::SetUp();
        if (!detail::GuiOverlayBuilt()) GTEST_SKIP() << "built without Dear ImGui";
        surface = SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 32, SDL_PIXELFORMAT_ARGB8888);
        ASSERT_NE(surface, nullptr);
        renderer = SDL_CreateSoftwareRenderer(surface);
        ASSERT_NE(renderer, nullptr);
    }
    void TearDown() override {
        RenderSystem::Shutdown();  // before the renderer goes
        // The software renderer draws into the surface, so it is destroyed first.
        if (renderer) SDL_DestroyRenderer(renderer);
        if (surface) SDL_FreeSurface(surface);
        EngineTest::TearDown();
    }

    struct Box {
        // The box starts inside out, so the first matching pixel sets all four edges; if none
        // matches, x1 stays -1, which is what empty() tests.
        int x0 = INT_MAX, y0 = INT_MAX, x1 = -1, y1 = -1;  // GUI pixels from the top left, inclusive
        bool empty() const { return x1 < 0; }
    };
    /// The bounds of the last frame's pixels that match `keep`.
    static Box Bounds(const std::function<bool(Color32)>& keep) {
        int w = 0, h = 0;
        std::vector<Color32> px;
        // EXPECT and not ASSERT, because ASSERT_* can only return from a void function.
        EXPECT_TRUE(RenderSystem::ReadFrame(w, h, px));
        Box b;
        for (int row = 0; row < h; ++row) {
            for (int x = 0; x < w; ++x) {
                if (!keep(px[static_cast<size_t>(row) * w + x])) continue;
                const int y = h - 1 - row;  // read-back rows start at the bottom
                b.x0 = std::min(b.x0, x), b.x1 = std::max(b.x1, x);
                b.y0 = std::min(b.y0, y), b.y1 = std::max(b.y1, y);
            }
        }
        return b;
    }
    static bool NotBlack(Color32 c) { return c.r > 0 || c.g > 0 || c.b > 0; }
    // Green must lead red and blue by more than 60, so white or grey pixels, whose channels are
    // equal, never count as label text.
    static bool Green(Color32 c) { return c.g > 100 && c.g > c.r + 60 && c.g > c.b + 60; }
};

class AdIdsPanel : public Component {
  public:
    // Read by OnGUI on each call, so a test can resize the label between frames; the area's own
    // font size stays 14.
    int fontSize = 20;
    void OnGUI() override {
        Gui::BeginArea({50, 40, 400, 300}, "Title", GuiStyle{14, Color::white(), "window"});
        Gui::Label({30, 60, 300, 200}, "line 1\nline 2", GuiStyle{fontSize, Color::green(), {}});
        Gui::EndArea();
    }
};

TEST_F(GuiOverlayFrame, WindowFrameShowsAreasAndLabelsWhereTheGuiPutThem) {
    RenderSystem::UseRenderer(renderer);
    auto* panel = GameObject::Create("panel")->AddComponent<AdIdsPanel>();
    int heightAt20 = 0;
    // 20 has to come first: its height is the baseline for the run at 40.
    for (int size : {20, 40}) {
        SCOPED_TRACE(size);
        panel->fontSize = size;
        StepFrames(2);
        const Box area = Bounds(NotBlack);
        ASSERT_FALSE(area.empty());
        EXPECT_EQ(area.x0, 50);
        EXPECT_EQ(area.y0, 40);
        // Bounds are inclusive: 50 + 400 - 1 = 449, and 40 + 300 - 1 = 339 below.
        EXPECT_EQ(area.x1, 449);
        EXPECT_EQ(area.y1, 339);

        const Box text = Bounds(Green);
        ASSERT_FALSE(text.empty()) << "the label is drawn in its colour";
        // The label starts at 50 + 30 = 80 and 40 + 60 = 100 on the screen. Glyphs may begin
        // slightly inside that corner, so at size 20 the text may start up to 5 pixels further
        // right and 10 further down.
        EXPECT_GE(text.x0, 80);
        EXPECT_LE(text.x0, 80 + size / 4);
        EXPECT_GE(text.y0, 100);
        EXPECT_LE(text.y0, 100 + size / 2);
        // Two lines of the scaled font.
        const int height = text.y1 - text.y0 + 1;
        EXPECT_GT(height, size);
        EXPECT_LE(height, 2 * size);
        if (size == 20)
            heightAt20 = height;
        else
            EXPECT_NEAR(height, 2 * heightAt20, 4) << "the font scales with the style's size";
    }

    // An inactive object gets no OnGUI call, so the next frame records no items.
    panel->gameObject()->SetActive(false);
    StepFrames(1);
    EXPECT_TRUE(Bounds(NotBlack).empty()) << "nothing is left once the GUI stops drawing";
}

TEST_F(GuiOverlayFrame, HeadlessFramesCarryNoOverlay) {
    ASSERT_TRUE(RenderSystem::UseOffscreen(kW, kH));
    GameObject::Create("panel")->AddComponent<AdIdsPanel>();
    StepFrames(2);
    EXPECT_EQ(Gui::Items().size(), 2u) << "the items are still recorded";
    EXPECT_TRUE(Bounds(NotBlack).empty());
}

TEST_F(GuiOverlayFrame, NewRendererStartsAFreshOverlay) {
    auto* panel = GameObject::Create("panel")->AddComponent<AdIdsPanel>();
    (void)panel;
    RenderSystem::UseRenderer(renderer);
    // Draws once on the first renderer, so that the overlay already exists when the second one
    // comes in.
    StepFrames(1);
    // The font texture belongs to the renderer: a second one gets its own.
    SDL_Surface* other = SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* second = SDL_CreateSoftwareRenderer(other);
    ASSERT_NE(second, nullptr);
    RenderSystem::UseRenderer(second);
    StepFrames(1);
    EXPECT_FALSE(Bounds(Green).empty());
    // The second renderer is local to this test, so rendering is shut down before it is destroyed;
    // TearDown calls Shutdown once more.
    RenderSystem::Shutdown();
    SDL_DestroyRenderer(second);
    SDL_FreeSurface(other);
}

}  // namespace

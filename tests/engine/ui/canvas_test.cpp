/*
 * Lays out canvases under several screen sizes, render modes and cameras, and checks positions,
 * sizes, draw order and pixel conversions against figures worked out by hand. A test builds
 * canvases and rects and changes their settings; where it reads positions or scale factors, it
 * first calls UpdateLayout or steps a frame, since these come from a layout pass. The screen is
 * 1280 x 720 where a test sets no other size. MakeCamera gives a view 10 units tall, so one world
 * unit is 72 pixels, and the camera figures below rest on that. A null camera in the conversion
 * calls stands for an overlay canvas.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/ui/ui.h"
#include "tests/engine/ui/ui_test_support.h"

using namespace engine;

namespace {

::testing::AssertionResult Near(Vector3 a, Vector3 b, float eps = 1e-2f) {
    // Measures the straight-line distance, not each axis, and a failure prints both points.
    if ((a - b).magnitude() < eps) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << a.x << ", " << a.y << ", " << a.z << ") != (" << b.x
                                         << ", " << b.y << ", " << b.z << ")";
}

RectTransform* RectOf(Component* c) {
    // Gives null when the object has a plain Transform, so use it on UI objects.
    return dynamic_cast<RectTransform*>(c->transform());
}

class Canvases : public tessel::test::UITest {
  protected:
    Camera* MakeCamera(Vector3 at, float depth = 0, const char* name = "Camera") {
        GameObject* go = GameObject::Create(name);
        go->transform()->SetPosition(at);
        auto* cam = go->AddComponent<Camera>();
        cam->orthographicSize = 5;
        cam->depth = depth;
        return cam;
    }
};

TEST_F(Canvases, ScalerFactorsAtTwoScreenSizes) {
    struct Case {
        CanvasScaler::ScaleMode mode;
        float match;
        int w, h;
        float factor;
        CanvasScaler::ScreenMatchMode fit = CanvasScaler::ScreenMatchMode::MatchWidthOrHeight;
    };
    using M = CanvasScaler::ScaleMode;
    constexpr auto kExpand = CanvasScaler::ScreenMatchMode::Expand;
    // The reference is 800 x 600. At 1280 x 720 the width ratio is 1.6 and the height ratio 1.2:
    // match 0 takes the first, match 1 the second, and 0.5 their geometric mean, about 1.386.
    // Expand takes the smaller ratio, so 800 x 1200 gives min(1, 2) = 1. At 1600 x 1200 both
    // ratios are 2 and match makes no difference.
    const Case cases[] = {
        {M::ScaleWithScreenSize, 0, 1600, 1200, 2},
        {M::ScaleWithScreenSize, 1, 1600, 1200, 2},
        {M::ScaleWithScreenSize, 0, 1280, 720, 1.6f},
        {M::ScaleWithScreenSize, 1, 1280, 720, 1.2f},
        {M::ScaleWithScreenSize, 0.5f, 1280, 720, std::sqrt(1.6f * 1.2f)},
        {M::ConstantPixelSize, 0, 1280, 720, 1.5f},
        {M::ConstantPixelSize, 0, 1600, 1200, 1.5f},
        // Expand keeps the whole 800 x 600 reference on a wide and on a tall screen.
        {M::ScaleWithScreenSize, 0.5f, 1280, 720, 1.2f, kExpand},
        {M::ScaleWithScreenSize, 0.5f, 800, 1200, 1, kExpand},
    };
    for (const Case& c : cases) {
        Input::SetScreenSize(c.w, c.h);
        Canvas* canvas = MakeCanvas();
        auto* scaler = canvas->gameObject()->AddComponent<CanvasScaler>();
        scaler->uiScaleMode = c.mode;
        scaler->referenceResolution = {800, 600};
        scaler->matchWidthOrHeight = c.match;
        scaler->screenMatchMode = c.fit;
        // Set in every row, so the screen-size rows also show that this field does not enter their
        // result.
        scaler->scaleFactor = 1.5f;
        RectTransform* stretched = MakeRect(canvas->transform(), {0, 0}, {}, {0, 0}, {1, 1});
        // A rect of no size pinned to the top right, so that its corners mark the canvas's own
        // corner.
        RectTransform* corner = MakeRect(canvas->transform(), {0, 0}, {}, {1, 1}, {1, 1}, {1, 1});
        UpdateLayout();
        const float w = static_cast<float>(c.w), h = static_cast<float>(c.h);
        const std::string what =
            std::to_string(c.w) + "x" + std::to_string(c.h) + " match " + std::to_string(c.match);
        EXPECT_NEAR(scaler->ComputeScaleFactor(c.w, c.h), c.factor, 1e-4f) << what;
        EXPECT_NEAR(canvas->scaleFactor, c.factor, 1e-4f) << what;
        EXPECT_TRUE(Near(RectOf(canvas)->rect().size(), {w / c.factor, h / c.factor})) << what;
        EXPECT_TRUE(Near(stretched->rect().size(), {w / c.factor, h / c.factor})) << what;
        // An overlay canvas is centred on the screen in pixels and scaled by the factor. At 1280 x
        // 720 and 1.6 it measures 800 x 450 units around (640, 360).
        EXPECT_TRUE(Near(canvas->transform()->position(), {w / 2, h / 2, 0})) << what;
        EXPECT_TRUE(Near(canvas->transform()->localScale(), {c.factor, c.factor, c.factor})) << what;
        Vector3 corners[4];
        corner->GetWorldCorners(corners);
        EXPECT_TRUE(Near(corners[2], {w, h, 0}))
            << what << ": canvas units times the scale are screen pixels";
        Destroy(canvas->gameObject());
        // Lets the deferred Destroy finish, so the next row starts without this canvas.
        StepFrames(1);
    }
}

TEST_F(Canvases, BadScalerSettingsFallBackToOneWithOneWarning) {
    Canvas* canvas = MakeCanvas();
    auto* scaler = canvas->gameObject()->AddComponent<CanvasScaler>();
    scaler->uiScaleMode = CanvasScaler::ScaleMode::ScaleWithScreenSize;
    scaler->referenceResolution = {0, 600};
    // A reference width of 0 leaves no usable ratio. Several frames run the scaler again and
    // again, so a count of one shows that the warning is not repeated.
    StepFrames(3);
    EXPECT_EQ(canvas->scaleFactor, 1.0f);
    EXPECT_EQ(log.Count("bad reference resolution"), 1);
}

TEST_F(Canvases, ScreenResizeKeepsChildrenAnchoredAndStretched) {
    Canvas* canvas = MakeCanvas();
    RectTransform* topRight = MakeRect(canvas->transform(), {50, 50}, {-30, -20}, {1, 1}, {1, 1});
    RectTransform* full = MakeRect(canvas->transform(), {-10, -10}, {}, {0, 0}, {1, 1});
    Input::SetScreenSize(800, 600);
    StepFrames(1);
    EXPECT_TRUE(Near(topRight->anchoredPosition(), {-30, -20}));
    // The offset stays while the anchor moves to (800, 600): 800 - 30 = 770 and 600 - 20 = 580.
    // The stretched rect stays 10 smaller than the canvas on each axis, hence 790 x 590.
    EXPECT_TRUE(Near(topRight->position(), {770, 580, 0}));
    EXPECT_TRUE(Near(full->rect().size(), {790, 590}));
}

TEST_F(Canvases, OverlayConversionsAtCornersAndCentre) {
    Canvas* canvas = MakeCanvas();
    canvas->scaleFactor = 2;  // 1280 x 720 pixels are 640 x 360 canvas units
    RectTransform* img = MakeRect(canvas->transform(), {100, 50});
    UpdateLayout();
    struct Case {
        Vector2 screen, local;
        bool inside;
    };
    // The image covers 200 x 100 pixels, x 540 to 740 and y 310 to 410. Its left and bottom edges
    // belong to it, its right and top edges do not, so (540, 310) is inside and (740, 410)
    // outside. The conversions succeed for points outside as well.
    for (Case c : {Case{{640, 360}, {0, 0}, true}, Case{{540, 310}, {-50, -25}, true},
                   Case{{740, 410}, {50, 25}, false}, Case{{739, 409}, {49.5f, 24.5f}, true},
                   Case{{539, 360}, {-50.5f, 0}, false}}) {
        Vector2 local;
        ASSERT_TRUE(ScreenPointToLocalPointInRectangle(img, c.screen, nullptr, local));
        EXPECT_TRUE(Near(local, c.local)) << c.screen.x << "," << c.screen.y;
        EXPECT_EQ(RectangleContainsScreenPoint(img, c.screen, nullptr), c.inside)
            << c.screen.x << "," << c.screen.y;
        Vector3 world;
        ASSERT_TRUE(ScreenPointToWorldPointInRectangle(img, c.screen, nullptr, world));
        EXPECT_TRUE(Near(world, {c.screen.x, c.screen.y, 0})) << "overlay world units are pixels";
        EXPECT_TRUE(Near(WorldToScreenPoint(nullptr, world), c.screen));
    }
}

TEST_F(Canvases, CameraCanvasCoversTheViewAndConvertsThroughTheCamera) {
    Camera* cam = MakeCamera({0, 0, -10});
    Canvas* canvas = MakeCanvas();
    canvas->renderMode = RenderMode::ScreenSpaceCamera;
    canvas->worldCamera = cam;
    // Ten units in front of a camera at z = -10 puts the canvas plane at z = 0.
    canvas->planeDistance = 10;
    RectTransform* full = MakeRect(canvas->transform(), {0, 0}, {}, {0, 0}, {1, 1});
    UpdateLayout();
    EXPECT_EQ(canvas->eventCamera(), cam);
    EXPECT_FALSE(canvas->isScreenSpaceOverlay());
    EXPECT_TRUE(Near(canvas->transform()->position(), {0, 0, 0}));
    EXPECT_NEAR(canvas->transform()->lossyScale().x, 10.0f / 720.0f, 1e-6f)
        << "720 pixels make the 10-unit view";
    struct Case {
        Vector2 screen, local;
        bool inside;
    };
    // Local points are measured from the canvas centre in canvas units, here one to a pixel: 960 -
    // 640 = 320. The screen's top right corner is outside, by the same edge rule as for overlays.
    for (Case c : {Case{{0, 0}, {-640, -360}, true}, Case{{1280, 720}, {640, 360}, false},
                   Case{{640, 360}, {0, 0}, true}, Case{{960, 540}, {320, 180}, true}}) {
        Vector2 local;
        ASSERT_TRUE(ScreenPointToLocalPointInRectangle(full, c.screen, cam, local));
        EXPECT_TRUE(Near(local, c.local, 0.05f)) << c.screen.x << "," << c.screen.y;
        EXPECT_EQ(RectangleContainsScreenPoint(full, c.screen, cam), c.inside)
            << c.screen.x << "," << c.screen.y;
    }
    Vector3 corners[4];
    full->GetWorldCorners(corners);
    EXPECT_TRUE(Near(WorldToScreenPoint(cam, corners[0]), {0, 0}, 0.05f));
    EXPECT_TRUE(Near(WorldToScreenPoint(cam, corners[2]), {1280, 720}, 0.05f));

    cam->transform()->SetPosition({3, 1, -10});  // the canvas follows its camera
    StepFrames(1);
    EXPECT_TRUE(Near(canvas->transform()->position(), {3, 1, 0}));
}

TEST_F(Canvases, CameraCanvasWithoutACameraActsAsOverlay) {
    Canvas* canvas = MakeCanvas();
    canvas->renderMode = RenderMode::ScreenSpaceCamera;
    UpdateLayout();
    EXPECT_TRUE(canvas->isScreenSpaceOverlay());
    EXPECT_EQ(canvas->eventCamera(), nullptr);
    // The screen centre in pixels, as for an overlay, not a point in front of a camera.
    EXPECT_TRUE(Near(canvas->transform()->position(), {640, 360, 0}));
}

TEST_F(Canvases, WorldCanvasStaysWhereTheSceneSetItAndConvertsThroughTheMainCamera) {
    Camera* cam = MakeCamera({0, 0, -10});
    Canvas* canvas = MakeCanvas();
    canvas->renderMode = RenderMode::WorldSpace;
    RectTransform* rt = RectOf(canvas);
    // Position, scale and size are set before the layout pass, which must leave them alone in this
    // mode; in the screen-space modes it places the canvas itself.
    rt->SetPosition({2, 1, 0});
    rt->SetLocalScale({0.01f, 0.01f, 0.01f});
    rt->SetSizeDelta({200, 100});
    UpdateLayout();
    // No worldCamera was set, so the canvas falls back to the camera in the scene.
    EXPECT_EQ(canvas->eventCamera(), cam);
    EXPECT_TRUE(Near(rt->position(), {2, 1, 0}));
    EXPECT_EQ(rt->rect().size(), (Vector2{200, 100}));
    // 72 pixels per world unit: the canvas centre (2, 1) is at (784, 432) on screen.
    Vector2 local;
    ASSERT_TRUE(ScreenPointToLocalPointInRectangle(rt, {784, 432}, cam, local));
    EXPECT_TRUE(Near(local, {0, 0}, 0.05f));
    // 200 x 100 units at 0.01 make 2 x 1 world units, or 144 x 72 pixels. The edges lie 72 and 36
    // pixels from the centre, so 71 and 35 are inside and 73 is outside.
    EXPECT_TRUE(RectangleContainsScreenPoint(rt, {784 + 71, 432 + 35}, cam));
    EXPECT_FALSE(RectangleContainsScreenPoint(rt, {784 + 73, 432}, cam));
}

TEST_F(Canvases, RootCanvasesInDrawOrder) {
    Camera* front = MakeCamera({0, 0, -10}, 0, "front");
    Camera* back = MakeCamera({0, 0, -10}, -1, "back");
    auto make = [&](const char* name, RenderMode mode, Camera* cam, int order) {
        Canvas* c = MakeCanvas(name);
        c->renderMode = mode;
        c->worldCamera = cam;
        c->sortingOrder = order;
        return c;
    };
    Canvas* a = make("A", RenderMode::ScreenSpaceOverlay, nullptr, 5);
    Canvas* b = make("B", RenderMode::ScreenSpaceOverlay, nullptr, 1);
    Canvas* c = make("C", RenderMode::ScreenSpaceCamera, front, 10);
    Canvas* d = make("D", RenderMode::WorldSpace, back, 20);
    Canvas* e = make("E", RenderMode::ScreenSpaceCamera, nullptr, 3);
    // By their low orders the hidden, switched-off and nested canvases would come before the other
    // overlays, so their absence from the list shows that they are left out, not sorted elsewhere.
    Canvas* hidden = make("hidden", RenderMode::ScreenSpaceOverlay, nullptr, -5);
    hidden->gameObject()->SetActive(false);
    Canvas* off = make("off", RenderMode::ScreenSpaceOverlay, nullptr, -6);
    off->SetEnabled(false);
    GameObject* nestedGo = CreateUIObject("nested", a->transform());
    Canvas* nested = nestedGo->AddComponent<Canvas>();
    nested->sortingOrder = -10;

    // Canvases drawn by a camera come first, and camera depth counts before sorting order: D at
    // depth -1 precedes C at depth 0 despite 20 against 10. Overlays follow in the order 1, 3, 5;
    // E has no camera and counts as one of them.
    std::vector<Canvas*> want{d, c, b, e, a};
    EXPECT_EQ(Canvas::RootCanvases(), want);
    EXPECT_FALSE(nested->isRootCanvas());
    EXPECT_EQ(nested->rootCanvas(), a);
    EXPECT_TRUE(nested->isScreenSpaceOverlay());
}

TEST_F(Canvases, FindRootCanvasFromAnyObject) {
    GameObject* holder = GameObject::Create("holder");
    Canvas* root = MakeCanvas("root");
    // The root canvas hangs under a plain object, so being a root means having no canvas above,
    // not having no parent.
    root->transform()->SetParent(holder->transform(), false);
    GameObject* inner = CreateUIObject("inner", root->transform());
    inner->AddComponent<Canvas>();
    GameObject* deep = CreateUIObject("deep", inner->transform());
    auto* img = deep->AddComponent<Image>();

    EXPECT_EQ(Canvas::FindRootCanvas(deep), root) << "the canvas nearest the root";
    EXPECT_EQ(Canvas::FindRootCanvas(holder), root) << "else the first canvas below the root";
    EXPECT_EQ(Canvas::FindRootCanvas(GameObject::Create("alone")), nullptr);
    EXPECT_EQ(img->canvas(), inner->GetComponent<Canvas>()) << "a graphic's canvas is the nearest one";
    // Asked again after the switch, because the graphic must not hold on to the canvas it found
    // before.
    inner->GetComponent<Canvas>()->SetEnabled(false);
    EXPECT_EQ(img->canvas(), root);
}

}  // namespace

TEST_F(Canvases, ScreenCenterOfObjectByPath) {
    Camera* cam = MakeCamera({0, 0, -10});
    Canvas* canvas = MakeCanvas("Menu");
    RectTransform* strip = MakeRect(canvas->transform(), {400, 100}, {100, 50});
    strip->gameObject()->SetName("Strip");
    RectTransform* bubble = MakeRect(strip, {50, 50}, {20, 0});
    bubble->gameObject()->SetName("Bubble");
    RectTransform* away = MakeRect(canvas->transform(), {50, 50}, {2000, 0});
    away->gameObject()->SetName("Away");
    GameObject* sprite = GameObject::Create("Sprite");
    sprite->transform()->SetPosition({2, 1, 0});
    (void)cam;
    UpdateLayout();

    struct Case {
        const char* path;
        bool found;
        Vector2 at;
    };
    // The strip's centre is (640 + 100, 360 + 50) and the bubble's is 20 further right. The sprite
    // goes through the camera: 640 + 2 * 72 = 784. A path may start below the root. Away is
    // centred at x = 2640, off the screen, and so yields no point although the object exists.
    const Case cases[] = {
        {"Menu/Strip/Bubble", true, {760, 410}},
        {"Strip/Bubble", true, {760, 410}},
        {"Strip", true, {740, 410}},
        {"Sprite", true, {784, 432}},
        {"Strip/Missing", false, {}},
        {"Nobody", false, {}},
        {"Away", false, {}},
    };
    for (const Case& c : cases) {
        // New for each row, so a reason cannot carry over from an earlier one; a path without a
        // result must fill it in.
        std::string why;
        auto at = ScreenCenterOfObject(c.path, &why);
        ASSERT_EQ(at.has_value(), c.found) << c.path << ": " << why;
        if (at) {
            EXPECT_TRUE(Near(*at, c.at, 0.05f)) << c.path;
        } else {
            EXPECT_FALSE(why.empty()) << c.path;
        }
    }
    // The path still matches, but an inactive object yields no point.
    bubble->gameObject()->SetActive(false);
    EXPECT_FALSE(ScreenCenterOfObject("Strip/Bubble").has_value());
}

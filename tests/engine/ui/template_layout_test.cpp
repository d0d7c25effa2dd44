// Copies of templates: their rects must be laid out against the copy's own canvas, as fresh ones are.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "engine/scene/scene.h"
#include "engine/ui/ui.h"
#include "tests/engine/ui/ui_test_support.h"

using namespace engine;

namespace {

// Bottom-left and top-right corners in screen pixels (overlay canvases at scale 1: world units are pixels).
struct ScreenRect {
    float x0, y0, x1, y1;
};

ScreenRect ScreenRectOf(const GameObject* root, const std::string& path) {
    Transform* t = root->transform()->Find(path);
    auto* rt = t ? dynamic_cast<RectTransform*>(t) : nullptr;
    if (!rt) {
        ADD_FAILURE() << "no rect at " << path;
        return {};
    }
    Vector3 c[4];
    rt->GetWorldCorners(c);
    return {c[0].x, c[0].y, c[2].x, c[2].y};
}

::testing::AssertionResult Near(const ScreenRect& a, const ScreenRect& b) {
    auto near = [](float x, float y) { return std::fabs(x - y) < 1e-2f; };
    if (near(a.x0, b.x0) && near(a.y0, b.y0) && near(a.x1, b.x1) && near(a.y1, b.y1))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "(" << a.x0 << ", " << a.y0 << ")-(" << a.x1 << ", " << a.y1 << ") != (" << b.x0 << ", " << b.y0
           << ")-(" << b.x1 << ", " << b.y1 << ")";
}

RectTransform* MakeRectAt(const std::string& name, Transform* parent, Vector2 anchorMin, Vector2 anchorMax,
                          Vector2 pivot, Vector2 sizeDelta, Vector2 anchored) {
    auto* rt = dynamic_cast<RectTransform*>(CreateUIObject(name, parent)->transform());
    rt->SetAnchorMin(anchorMin);
    rt->SetAnchorMax(anchorMax);
    rt->SetPivot(pivot);
    rt->SetSizeDelta(sizeDelta);
    rt->SetAnchoredPosition(anchored);
    return rt;
}

// An overlay canvas scaled to a 1280 x 720 reference (scale 1 on the test screen) with rects anchored
// every way that depends on the canvas's size. Built as a template's prototype its canvas is never
// sized, so everything below is placed against the rect's default 100 x 100.
GameObject* BuildCanvas(Transform* parent) {
    GameObject* canvas = CreateUIObject("Canvas", parent);
    canvas->AddComponent<Canvas>();
    auto* scaler = canvas->AddComponent<CanvasScaler>();
    scaler->uiScaleMode = CanvasScaler::ScaleMode::ScaleWithScreenSize;
    scaler->referenceResolution = {1280, 720};
    scaler->matchWidthOrHeight = 0.5f;
    Transform* c = canvas->transform();
    MakeRectAt("TopRight", c, {1, 1}, {1, 1}, {1, 1}, {200, 80}, {-20, -10});
    MakeRectAt("BottomLeft", c, {0, 0}, {0, 0}, {0, 0}, {100, 50}, {10, 10});
    MakeRectAt("Centre", c, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {100, 100}, {30, 0});
    MakeRectAt("Band", c, {0, 0.5f}, {1, 0.5f}, {0.5f, 0.5f}, {-100, 60}, {0, 0});
    RectTransform* stretched = MakeRectAt("Stretched", c, {0, 0}, {1, 1}, {0.5f, 0.5f}, {-40, -20}, {0, 0});
    MakeRectAt("Corner", stretched, {0, 1}, {0, 1}, {0, 1}, {50, 50}, {5, -5});
    return canvas;
}

GameObject* BuildCanvasAtRoot() {
    return BuildCanvas(nullptr);
}

// The shape the game rewards have: a plain holder with the canvas one level down.
GameObject* BuildHeldCanvas() {
    GameObject* holder = GameObject::Create("Holder");
    BuildCanvas(holder->transform());
    return holder;
}

struct Expected {
    const char* path;  // below the canvas
    ScreenRect rect;   // on the 1280 x 720 screen
};
const Expected kExpected[] = {
    {"TopRight", {1060, 630, 1260, 710}}, {"BottomLeft", {10, 10, 110, 60}},
    {"Centre", {620, 310, 720, 410}},     {"Band", {50, 330, 1230, 390}},
    {"Stretched", {20, 10, 1260, 710}},   {"Stretched/Corner", {25, 655, 75, 705}},
};

class TemplateLayout : public tessel::test::UITest {};

TEST_F(TemplateLayout, CopiesFollowTheirOwnCanvasAsFreshBuildsDo) {
    struct Shape {
        const char* what;
        const char* templatePath;
        std::function<GameObject*()> build;
        const char* canvasPath;  // from the root to the canvas; empty when the root is the canvas
    };
    const Shape shapes[] = {
        {"canvas at the root", "UI/test_layout_canvas", &BuildCanvasAtRoot, ""},
        {"canvas under a holder", "UI/test_layout_held", &BuildHeldCanvas, "Canvas/"},
    };
    for (const Shape& s : shapes) {
        Templates::Register(s.templatePath, s.build);
        GameObject* proto = Templates::Get(s.templatePath);
        ASSERT_NE(proto, nullptr) << s.what;
        ASSERT_TRUE(proto->isPrototype()) << s.what;

        GameObject* fresh = s.build();
        GameObject* copy = Instantiate(proto);
        ASSERT_NE(copy, nullptr) << s.what;
        StepFrames(1);  // one layout pass sizes both canvases to the screen

        for (const Expected& e : kExpected) {
            std::string path = std::string(s.canvasPath) + e.path;
            EXPECT_TRUE(Near(ScreenRectOf(fresh, path), e.rect)) << s.what << ", fresh: " << path;
            EXPECT_TRUE(Near(ScreenRectOf(copy, path), e.rect)) << s.what << ", copy: " << path;
        }
        // A copy of the live copy (its canvas already sized) lands in the same place.
        GameObject* again = Instantiate(copy);
        StepFrames(1);
        for (const Expected& e : kExpected) {
            std::string path = std::string(s.canvasPath) + e.path;
            EXPECT_TRUE(Near(ScreenRectOf(again, path), e.rect)) << s.what << ", copy of a copy: " << path;
        }
        // The prototype is left as it was built.
        auto* protoCorner =
            dynamic_cast<RectTransform*>(proto->transform()->Find(std::string(s.canvasPath) + "TopRight"));
        ASSERT_NE(protoCorner, nullptr) << s.what;
        EXPECT_EQ(protoCorner->anchoredPosition(), (Vector2{-20, -10})) << s.what;
        Destroy(fresh);
        Destroy(copy);
        Destroy(again);
        StepFrames(1);
    }
}

TEST_F(TemplateLayout, ARectWhoseRememberedParentIsGoneTakesItsNewPlaceAsItIs) {
    // Tracked against a parent that is then destroyed while the rect moved to the scene root: the
    // next layout must not measure the move against "no parent" as if nothing had changed.
    RectTransform* parent =
        MakeRectAt("Parent", nullptr, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {200, 100}, {});
    RectTransform* r = MakeRectAt("r", parent, {0, 0}, {0, 0}, {0.5f, 0.5f}, {20, 10}, {5, 5});
    Vector3 before = r->localPosition();
    r->SetParent(nullptr, false);
    Destroy(parent->gameObject());
    StepFrames(1);
    r->ApplyLayout();
    EXPECT_EQ(r->localPosition(), before);
}

}  // namespace

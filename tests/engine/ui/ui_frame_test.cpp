// Headless frames: UI graphics read back from the frame where they should be.
#include <gtest/gtest.h>

#include "engine/render/render.h"
#include "engine/ui/ui.h"
#include "tests/engine/ui/ui_test_support.h"

using namespace engine;

namespace {

// Renders a 320 x 240 frame over a blue background and reads its pixels back. Box offsets count
// from the parent's centre, which for the canvas is pixel (160, 120), while At counts from the
// bottom left.
class UIFrames : public tessel::test::UITest {
  protected:
    Canvas* canvas = nullptr;
    int width = 0, height = 0;
    std::vector<Color32> pixels;
    void SetUp() override {
        UITest::SetUp();
        // The offscreen size has to be in place before MakeCanvas, which lays the canvas out for
        // the current screen.
        ASSERT_TRUE(RenderSystem::UseOffscreen(320, 240));
        GameObject* camGo = GameObject::Create("Main Camera");
        camGo->SetTag("MainCamera");
        camGo->transform()->SetPosition({0, 0, -10});
        auto* cam = camGo->AddComponent<Camera>();
        cam->backgroundColor = Color::blue();
        canvas = MakeCanvas();
    }
    // Steps the engine first so that layout is up to date, then draws and copies the pixels. At
    // reads that copy, so a change made afterwards shows only after another Frame.
    void Frame() {
        StepFrames(1);
        RenderSystem::RenderFrame();
        ASSERT_TRUE(RenderSystem::ReadFrame(width, height, pixels));
        ASSERT_EQ(width, 320);
        ASSERT_EQ(height, 240);
    }
    // Rows are stored one after another from the bottom: (160, 180) is index 180 * 320 + 160 =
    // 57760. This hides the base fixture's At, which builds pointer data.
    Color32 At(int x, int y) const { return pixels[static_cast<size_t>(y * width + x)]; }
    // Boxes under the same parent are drawn in the order they are made, later ones on top.
    Image* Box(Transform* parent, Vector2 size, Vector2 at, Color c) {
        RectTransform* rt = MakeRect(parent, size, at);
        auto* img = rt->gameObject()->AddComponent<Image>();
        img->color = c;
        return img;
    }
    // Compares red, green and blue with some slack for rounding and blending; alpha is ignored.
    static bool Close(Color32 a, Color32 b, int tolerance = 3) {
        return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance &&
               std::abs(a.b - b.b) <= tolerance;
    }
};

// Blue matches the camera's background, so a blue pixel means that nothing was drawn there.
const Color32 kBlue{0, 0, 255, 255}, kRed{255, 0, 0, 255}, kGreen{0, 255, 0, 255};

TEST_F(UIFrames, AnImageIsWhereItsRectSaysFromTheBottomLeft) {
    Box(canvas->transform(), {100, 50}, {0, 60}, Color::red());  // x 110..210, y 155..205
    Frame();
    struct Case {
        int x, y;
        Color32 want;
    };
    // Two red points lie just inside opposite corners. The point (160, 50) would fall inside the
    // box if the frame were upside down, as the box would then cover y 35..85.
    for (Case c : {Case{160, 180, kRed}, Case{112, 157, kRed}, Case{207, 202, kRed}, Case{160, 50, kBlue},
                   Case{100, 180, kBlue}, Case{160, 215, kBlue}, Case{5, 5, kBlue}}) {
        Color32 p = At(c.x, c.y);
        EXPECT_TRUE(Close(p, c.want))
            << c.x << "," << c.y << " is " << int(p.r) << "," << int(p.g) << "," << int(p.b);
    }
}

TEST_F(UIFrames, MasksClipChildrenAndGroupsFade) {
    Image* mask = Box(canvas->transform(), {100, 100}, {0, 0}, Color::white());  // x 110..210, y 70..170
    mask->gameObject()->AddComponent<Mask>()->showMaskGraphic = false;
    // The child spans x 10..310 and y 110..130, well past the mask on both sides, so (250, 120) is
    // green unless the mask cuts it.
    Box(mask->transform(), {300, 20}, {0, 0}, Color::green());
    Image* faded = Box(canvas->transform(), {20, 20}, {-140, -100}, Color::red());  // x 10..30, y 10..30
    faded->gameObject()->AddComponent<CanvasGroup>()->alpha = 0.5f;
    Frame();
    EXPECT_TRUE(Close(At(150, 120), kGreen));
    EXPECT_TRUE(Close(At(250, 120), kBlue)) << "clipped by the mask";
    EXPECT_TRUE(Close(At(160, 160), kBlue)) << "the mask's own graphic is hidden";
    // Red at half alpha over blue leaves about half of each, hence 128 and 128.
    EXPECT_TRUE(Close(At(20, 20), Color32{128, 0, 128, 255}, 4));
}

TEST_F(UIFrames, ParticlesOnAUIObjectDrawInTheCanvasOrderSizedInItsUnits) {
    auto* scaler = canvas->gameObject()->AddComponent<CanvasScaler>();
    scaler->scaleFactor = 0.5f;  // a canvas unit is half a pixel
    // MakeCanvas laid the canvas out before the scaler existed, so it is laid out again: at scale
    // 0.5 the 320 x 240 screen is 640 x 480 units.
    canvas->UpdateRootRect();
    Box(canvas->transform(), {200, 200}, {0, 0}, Color::red());  // below the burst
    RectTransform* holder = MakeRect(canvas->transform(), {10, 10}, {0, 0});
    auto* ps = holder->gameObject()->AddComponent<ParticleSystem>();
    ps->playOnAwake = false;
    // With no speed, a long life and one emitted particle, the burst is a single still square at
    // the holder's centre.
    ps->startSpeed = 0;
    ps->startLifetime = 10;
    ps->startSize = 20;
    ps->startColor = Color::green();
    holder->SetLocalScale({2, 2, 2});  // 20 x 2 = 40 canvas units: 20 pixels, x 150..170, y 110..130
    ps->Emit(1);
    Box(canvas->transform(), {40, 200}, {20, 0}, Color::white());  // over the burst's right half: x 160..180
    // A plain object's system keeps drawing through the camera, in world units.
    GameObject* world = GameObject::Create("World");
    // Placed left of the camera's centre so that its particle does not mix with the canvas burst.
    world->transform()->SetPosition({-4, 0, 0});
    auto* plain = world->AddComponent<ParticleSystem>();
    plain->playOnAwake = false;
    plain->startSpeed = 0;
    plain->startLifetime = 10;
    plain->startColor = Color::green();
    plain->Emit(1);
    Frame();
    EXPECT_TRUE(Close(At(153, 120), kGreen)) << "drawn over the box before it";
    EXPECT_TRUE(Close(At(165, 120), Color32{255, 255, 255, 255})) << "under the box after it";
    // Were the 40 units taken as pixels, the burst would cover x 140..180 and y 100..140, turning
    // this point and the next one green.
    EXPECT_TRUE(Close(At(146, 120), kRed)) << "sized in canvas units, not pixels";
    EXPECT_TRUE(Close(At(153, 133), kRed));
    const Vector3 at = Camera::main()->WorldToScreenPoint({-4, 0, 0});
    EXPECT_TRUE(Close(At(static_cast<int>(at.x), static_cast<int>(at.y)), kGreen))
        << "the plain system is drawn at its world point";
    EXPECT_TRUE(Close(At(5, 5), kBlue));
}

TEST_F(UIFrames, TextLeavesGlyphsInsideItsRectOnly) {
    if (!Font::Default()) GTEST_SKIP() << "no default font";
    RectTransform* rt = MakeRect(canvas->transform(), {200, 60});  // x 60..260, y 90..150
    auto* t = rt->gameObject()->AddComponent<Text>();
    t->text = "HHHH";
    t->fontSize = 40;
    t->alignment = TextAnchor::MiddleCenter;
    Frame();
    // Counts pixels that differ clearly from the background. The rect's upper bounds are
    // exclusive, so x 259 is inside and x 260 outside; the wider tolerance keeps near-blue pixels
    // out of both counts.
    int inside = 0, outside = 0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            if (Close(At(x, y), kBlue, 10)) continue;
            (x >= 60 && x < 260 && y >= 90 && y < 150 ? inside : outside)++;
        }
    EXPECT_GT(inside, 200);
    EXPECT_EQ(outside, 0);
}

}  // namespace

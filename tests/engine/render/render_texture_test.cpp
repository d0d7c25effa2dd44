/*
 * Checks off-screen drawing by painting small targets and comparing single pixels or whole
 * pictures. The fixture owns an 8 x 8 target and a one-pixel texture; its simpler tests draw solid
 * or two-texel textures and read pixels back through the active target, which a helper sets and
 * then resets. Cameras and materials use the same target, once with no screen and once shown on an
 * offscreen one. The last two tests draw the same quad along two engine paths into two fresh
 * targets and bound the difference, so one path can't drift from the other unnoticed.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <string>

#include "engine/render/render.h"
#include "tests/support/engine_fixture.h"

using namespace engine;

namespace {

constexpr Color32 kClear{0, 0, 0, 0}, kRed{255, 0, 0, 255}, kBlue{0, 0, 255, 255};

class RenderTarget : public tessel::test::EngineTest {
  protected:
    std::shared_ptr<RenderTexture> rt = std::make_shared<RenderTexture>(8, 8, 0, "page");
    Texture2D reader{1, 1, "reader"};

    // Four equal texels give the same colour wherever and with whatever filter they are sampled,
    // so a test can expect the exact colour back.
    TexturePtr Solid(Color32 c) {
        auto t = std::make_shared<Texture2D>(2, 2);
        t->SetPixels32(std::vector<Color32>(4, c));
        return t;
    }
    /// One pixel through the kept 1x1 readable texture, as the app reads a colour under the finger.
    Color32 Read(int x, int y) {
        // ReadPixels takes its source from the active target, so rt has to be set first. It is set
        // back to null below, so a later read can't pick up rt by accident.
        RenderTexture::SetActive(rt);
        reader.ReadPixels(Rect(static_cast<float>(x), static_cast<float>(y), 1, 1), 0, 0);
        reader.Apply();
        RenderTexture::SetActive(nullptr);
        return reader.GetPixel32(0, 0);
    }
};

// A created target reads as transparent black before its first Clear, and Clear without an
// argument gives that same colour.
TEST_F(RenderTarget, CreateClearAndRelease) {
    EXPECT_FALSE(rt->IsCreated());
    EXPECT_EQ(rt->width(), 8);
    EXPECT_TRUE(rt->Create());
    EXPECT_TRUE(rt->IsCreated());
    EXPECT_EQ(Read(3, 3), kClear);
    rt->Clear(Color::red());
    EXPECT_EQ(Read(7, 7), kRed);
    rt->Clear();
    EXPECT_EQ(Read(7, 7), kClear);
    rt->Release();
    EXPECT_FALSE(rt->IsCreated());
    rt->DrawTexture(Rect(0, 0, 1, 1), Solid(kBlue));
    EXPECT_TRUE(rt->IsCreated()) << "a draw creates it again";
    EXPECT_EQ(Read(0, 0), kBlue);
}

TEST_F(RenderTarget, QuadsLandInZeroToOneSpaceFromTheBottomLeft) {
    rt->Clear();
    rt->DrawTexture(Rect(0, 0, 0.5f, 0.25f), Solid(kRed));  // pixels x 0..4, y 0..2
    // The probes sit on both sides of the edges. 0.5 * 8 = 4, so x 3 is painted and x 4 is not;
    // 0.25 * 8 = 2, so y 1 is painted and y 2 is not. With the origin at the top, (0, 0) would
    // stay clear.
    const struct {
        int x, y;
        Color32 expected;
    } probes[] = {{0, 0, kRed}, {3, 1, kRed}, {4, 1, kClear}, {3, 2, kClear}, {7, 7, kClear}};
    for (const auto& p : probes) {
        SCOPED_TRACE(std::to_string(p.x) + "," + std::to_string(p.y));
        EXPECT_EQ(Read(p.x, p.y), p.expected);
    }
    const uint64_t version = rt->version();
    rt->DrawTexture(Rect(0.5f, 0.5f, 0.5f, 0.5f), Solid(kBlue));
    EXPECT_GT(rt->version(), version) << "a draw marks the pixels for upload";
}

TEST_F(RenderTarget, UvsColourAndMaterialApply) {
    auto tex = std::make_shared<Texture2D>(2, 1);
    tex->SetPixels32({kRed, kBlue});
    // Point filtering keeps the two texels from mixing, so a probe sees pure red or pure blue
    // before blending.
    tex->filterMode = FilterMode::Point;
    auto mat = std::make_shared<Material>();
    mat->SetMainTexture(tex);
    mat->color = {1, 1, 1, 0.5f};
    rt->Clear(Color::black());
    // Whole target, UVs mirrored in u, tinted green-free: red stays red, blue stays blue.
    rt->DrawQuad({Vector2{0, 0}, Vector2{1, 0}, Vector2{1, 1}, Vector2{0, 1}},
                 {Vector2{1, 0}, Vector2{0, 0}, Vector2{0, 1}, Vector2{1, 1}}, Color::white(), mat);
    // Pixel 1 has its centre at 1.5 / 8 = 0.1875, which the mirrored UVs turn into u = 0.8125, the
    // blue texel; pixel 6 gets u = 0.1875, the red one. Half of 255 is 127.5, rounded to 128, and
    // the opaque black below keeps the alpha at 255.
    const Color32 left = Read(1, 4), right = Read(6, 4);
    EXPECT_EQ(left, (Color32{0, 0, 128, 255})) << "blue at half alpha over black";
    EXPECT_EQ(right, (Color32{128, 0, 0, 255}));
}

TEST_F(RenderTarget, RegisteredShaderRunsPerPixelWithItsSlots) {
    // Paints only where the mask slot is opaque, as a colouring page keeps strokes inside the lines.
    Shaders::Register("Test/Masked", {BlendMode::Alpha, [](const Material& m, const FragmentInput& in) {
                                          // The incoming colour already holds the texture sample
                                          // and the tint. The mask is looked up by the pixel's
                                          // place on the target, not by the quad's UVs, so it
                                          // stays put wherever the quad is drawn. Without a mask
                                          // the colour passes unchanged.
                                          TexturePtr mask = m.GetTexture("_MaskTex");
                                          Color c = in.color;
                                          if (mask)
                                              c.a *= mask->GetPixelBilinear(in.targetUv.x, in.targetUv.y).a;
                                          return c;
                                      }});
    auto mask = std::make_shared<Texture2D>(2, 1);
    // Both texels are black and differ in alpha alone. Pixel x 0 has its centre at 0.5 / 8 =
    // 0.0625, in the opaque left half; x 7 has it at 0.9375, in the clear right half.
    mask->SetPixels32({{0, 0, 0, 255}, {0, 0, 0, 0}});
    mask->filterMode = FilterMode::Point;
    auto mat = std::make_shared<Material>("Test/Masked");
    mat->SetTexture("_MaskTex", mask);
    rt->Clear();
    rt->DrawTexture(Rect(0, 0, 1, 1), Solid(kRed), mat);
    EXPECT_EQ(Read(0, 4), kRed);
    EXPECT_EQ(Read(7, 4), kClear);
}

// The same material is drawn twice, so a count of one shows that the message isn't repeated with
// each draw.
TEST_F(RenderTarget, UnknownShaderDrawsAsDefaultAndIsLoggedOnce) {
    auto mat = std::make_shared<Material>("No/Such");
    rt->DrawTexture(Rect(0, 0, 1, 1), Solid(kRed), mat);
    rt->DrawTexture(Rect(0, 0, 1, 1), Solid(kRed), mat);
    EXPECT_EQ(Read(4, 4), kRed);
    EXPECT_EQ(log.Count("No/Such"), 1);
}

TEST_F(RenderTarget, ACameraDrawsIntoItsTargetWithoutAScreen) {
    // With no screen open, RenderFrame has the camera's own target as its place to draw.
    ASSERT_FALSE(RenderSystem::Active());
    GameObject* camGo = GameObject::Create("paint camera");
    camGo->transform()->SetPosition({0, 0, -10});
    auto* cam = camGo->AddComponent<Camera>();
    cam->orthographicSize = 1;  // 2 x 2 units over 8 x 8 pixels
    cam->backgroundColor = Color::white();
    cam->targetTexture = rt;
    int posts = 0;
    cam->onPostRender = [&](Camera& c) {
        EXPECT_EQ(&c, cam);
        ++posts;
    };
    GameObject* go = GameObject::Create("dot");
    go->transform()->SetPosition({0.5f, 0.5f, 0});
    auto* sr = go->AddComponent<SpriteRenderer>();
    // Centred at (0.5, 0.5), the sprite spans 0..1 in both axes. The view is 8 / 2 = 4 pixels per
    // unit with the origin in the middle, so it covers pixels 4..7 each way: (6, 6) is inside, (1,
    // 1) and (1, 6) show the background.
    sr->sprite = Sprite::Create(Solid(kBlue), Rect(0, 0, 2, 2), {0.5f, 0.5f}, 2);  // 1 x 1 unit

    RenderSystem::RenderFrame();
    EXPECT_EQ(posts, 1);
    EXPECT_EQ(Read(6, 6), kBlue);
    EXPECT_EQ(Read(1, 1), (Color32{255, 255, 255, 255}));
    EXPECT_EQ(Read(1, 6), (Color32{255, 255, 255, 255}));
}

TEST_F(RenderTarget, ReadPixelsSkipsWhatLiesOutside) {
    rt->Clear(Color::red());
    Texture2D dst(2, 2);
    RenderTexture::SetActive(rt);
    // Of the four source pixels only (7, 7) exists, and it lands at (0, 0). The places for x 8 or
    // y 8 keep what the new texture held, transparent black, and the rest of the copy isn't
    // shifted or stretched.
    dst.ReadPixels(Rect(7, 7, 2, 2), 0, 0);
    RenderTexture::SetActive(nullptr);
    EXPECT_EQ(dst.GetPixel32(0, 0), kRed);
    EXPECT_EQ(dst.GetPixel32(1, 1), kClear);
    EXPECT_EQ(dst.GetPixel32(1, 0), kClear);
}

TEST_F(RenderTarget, ItFitsAMaterialSlotAndShowsOnScreen) {
    ASSERT_TRUE(RenderSystem::UseOffscreen(20, 20));
    GameObject* camGo = GameObject::Create("cam");
    camGo->transform()->SetPosition({0, 0, -10});
    camGo->AddComponent<Camera>()->orthographicSize = 1;
    auto* quad = GameObject::Create("page")->AddComponent<MeshRenderer>();
    quad->transform()->SetLocalScale({2, 2, 1});
    quad->material = std::make_shared<Material>();
    quad->material->SetMainTexture(rt);
    rt->Clear(Color::red());
    RenderSystem::RenderFrame();
    int w = 0, h = 0;
    std::vector<Color32> px;
    ASSERT_TRUE(RenderSystem::ReadFrame(w, h, px));
    // The view is 2 units high on a square screen, so a quad scaled to 2 x 2 fills it. Index 10 *
    // 20 + 10 = 210 is a pixel in its middle.
    EXPECT_EQ(px[10 * w + 10], kRed);
    rt->Clear(Color::blue());  // a change shows at the next frame
    // The red pixels have already been shown once, so a screen copy kept from the first frame
    // would still read red here.
    RenderSystem::RenderFrame();
    ASSERT_TRUE(RenderSystem::ReadFrame(w, h, px));
    EXPECT_EQ(px[10 * w + 10], kBlue);
}

}  // namespace

namespace {

// An upright rectangle is drawn without its triangles' sums; the same quad with its corners listed from
// another one is not upright to the rasteriser and goes through the triangles.
TEST_F(RenderTarget, AnUprightRectDrawsThePixelsItsTrianglesDraw) {
    // Colour and alpha change from texel to texel, so a UV slip between the two paths shows as a
    // colour difference. The largest values, 4 * 60 and 2 * 120, are both 240 and fit a byte.
    auto gradient = std::make_shared<Texture2D>(5, 3);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x)
            gradient->SetPixel32(x, y,
                                 Color32(static_cast<uint8_t>(x * 60), static_cast<uint8_t>(y * 120), 90,
                                         static_cast<uint8_t>(255 - x * 40)));
    auto material = std::make_shared<Material>();
    // The rectangles include one that is cut off at the left and top and one that fills the
    // target. The small one spans x 7.59..8.74 and y 0.17..1.36 on 23 x 17, so it holds a single
    // pixel centre, (8.5, 0.5).
    const Rect rects[] = {{0.1f, 0.2f, 0.5f, 0.3f},
                          {0.125f, 0.25f, 0.5f, 0.5f},
                          {-0.2f, 0.6f, 0.7f, 0.9f},
                          {0.33f, 0.01f, 0.05f, 0.07f},
                          {0, 0, 1, 1}};
    for (const Rect& r : rects) {
        SCOPED_TRACE(testing::Message() << r.x << "," << r.y << " " << r.width << "x" << r.height);
        const std::array<Vector2, 4> corners{Vector2{r.xMin(), r.yMin()}, Vector2{r.xMax(), r.yMin()},
                                             Vector2{r.xMax(), r.yMax()}, Vector2{r.xMin(), r.yMax()}};
        const std::array<Vector2, 4> uvs{Vector2{0, 0}, Vector2{1, 0}, Vector2{1, 1}, Vector2{0, 1}};
        RenderTexture upright(23, 17), triangles(23, 17);
        upright.Clear(Color::blue());
        triangles.Clear(Color::blue());
        upright.DrawQuad(corners, uvs, Color(1, 1, 1, 0.8f), material, gradient);
        // Corners and UVs are rotated by the same step, so each corner keeps its UV and the
        // picture is unchanged; only the starting corner differs.
        triangles.DrawQuad({corners[1], corners[2], corners[3], corners[0]}, {uvs[1], uvs[2], uvs[3], uvs[0]},
                           Color(1, 1, 1, 0.8f), material, gradient);
        int covered = 0;
        for (size_t i = 0; i < upright.GetPixels32().size(); ++i) {
            const Color32 a = upright.GetPixels32()[i], b = triangles.GetPixels32()[i];
            // A drawn pixel can't be mistaken for the ground: the lowest alpha is 95 / 255 * 0.8,
            // about 0.3, which pulls blue from 255 towards 90 by some 49 steps.
            covered += a != Color32(0, 0, 255, 255);
            // The limit is on the sum over the four channels, so two channels may be off by one,
            // or one by two.
            EXPECT_LE(std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b) + std::abs(a.a - b.a),
                      2)
                << "pixel " << i % 23 << "," << i / 23;
            EXPECT_EQ(a == Color32(0, 0, 255, 255), b == Color32(0, 0, 255, 255)) << "same coverage at " << i;
        }
        EXPECT_GT(covered, 0);
    }
}

}  // namespace

namespace {

// Passes the sampled colour through, as a pixel function and as a row kernel, so that the two paths
// differ only in the engine's sampling and blending.
void RegisterPassThrough(BlendMode mode, const std::string& pixel, const std::string& row) {
    // The row kernel below is empty and leaves its span as it came. That equals returning in.color
    // as long as the span arrives already sampled and tinted.
    const auto fragment = [](const Material&, const FragmentInput& in) { return in.color; };
    Shaders::Register(pixel, {mode, fragment});
    Shaders::Register(row, {mode, fragment, [](const Material&, const FragmentSpan&) {}});
}

}  // namespace

TEST_F(RenderTarget, ARowKernelDrawsWhatThePixelFunctionDraws) {
    // The channels follow different patterns, so swapped rows, columns or channels would show. The
    // product is wrapped to a byte: 6 * 4 * 37 = 888 becomes 120.
    auto picture = std::make_shared<Texture2D>(7, 5);
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 7; ++x)
            picture->SetPixel32(
                x, y,
                Color32(static_cast<uint8_t>(x * 41), static_cast<uint8_t>(250 - y * 60),
                        static_cast<uint8_t>((x * y * 37) % 256), static_cast<uint8_t>(255 - x * 30)));
    // The rect places the quad on the target, while uvs is the part of the picture it shows and
    // may reach beyond 0..1 to bring the wrap mode into play.
    struct Case {
        const char* what;
        Rect rect;
        Rect uvs;
        Color color;
        FilterMode filter;
        TextureWrapMode wrap;
    };
    const Color white = Color::white(), tint{0.9f, 0.4f, 0.7f, 0.8f};
    // The target is 28 x 20: a quarter of it holds the picture's texels one to one.
    using F = FilterMode;
    using W = TextureWrapMode;
    // On 28 x 20 the minified case squeezes 7 x 5 texels into about 3.1 x 2.6 pixels. The repeated
    // one runs u from -0.6 to 1.9. The last one also starts left of the target and ends above it,
    // so clipping has to move the UVs along.
    const Case cases[] = {
        {"texels one to one", {0.25f, 0.5f, 0.25f, 0.25f}, {0, 0, 1, 1}, white, F::Bilinear, W::Clamp},
        {"magnified", {0.1f, 0.05f, 0.8f, 0.9f}, {0, 0, 1, 1}, white, F::Bilinear, W::Clamp},
        {"minified and tinted", {0.3f, 0.3f, 0.11f, 0.13f}, {0, 0, 1, 1}, tint, F::Bilinear, W::Clamp},
        {"point filtered", {0.02f, 0.1f, 0.9f, 0.7f}, {0, 0, 1, 1}, tint, F::Point, W::Clamp},
        {"repeated", {0, 0, 1, 1}, {-0.6f, -0.3f, 2.5f, 1.9f}, white, F::Bilinear, W::Repeat},
        {"clamped outside", {-0.1f, 0.2f, 0.9f, 0.9f}, {-0.5f, -0.5f, 2, 2}, tint, F::Bilinear, W::Clamp},
    };
    const BlendMode modes[] = {BlendMode::Alpha, BlendMode::Additive, BlendMode::Multiply, BlendMode::Opaque};
    for (BlendMode mode : modes) {
        // The mode is part of both names, so the four modes don't share a registration.
        const std::string pixel = "Test/Pixel/" + std::to_string(static_cast<int>(mode)),
                          row = "Test/Row/" + std::to_string(static_cast<int>(mode));
        RegisterPassThrough(mode, pixel, row);
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << c.what << ", blend " << static_cast<int>(mode));
            // Filter and wrap belong to the shared texture, not to the draw, so they have to be
            // set before either target is drawn.
            picture->filterMode = c.filter;
            picture->wrapMode = c.wrap;
            const Rect& r = c.rect;
            const std::array<Vector2, 4> corners{Vector2{r.xMin(), r.yMin()}, Vector2{r.xMax(), r.yMin()},
                                                 Vector2{r.xMax(), r.yMax()}, Vector2{r.xMin(), r.yMax()}};
            const Rect& t = c.uvs;
            const std::array<Vector2, 4> uvs{Vector2{t.xMin(), t.yMin()}, Vector2{t.xMax(), t.yMin()},
                                             Vector2{t.xMax(), t.yMax()}, Vector2{t.xMin(), t.yMax()}};
            RenderTexture byPixel(28, 20), byRow(28, 20);
            for (RenderTexture* target : {&byPixel, &byRow}) {
                target->Clear(Color(0.2f, 0.6f, 0.4f, 0.7f));
                target->DrawQuad(corners, uvs, c.color,
                                 std::make_shared<Material>(target == &byPixel ? pixel : row), picture);
            }
            // The clear colour in bytes, to tell drawn pixels from untouched ones. Its alpha of
            // 0.7 lets a difference in blending the target's alpha show too.
            const Color32 ground(Color(0.2f, 0.6f, 0.4f, 0.7f));
            int worst = 0, drawn = 0;
            for (size_t i = 0; i < byPixel.GetPixels32().size(); ++i) {
                const Color32 a = byPixel.GetPixels32()[i], b = byRow.GetPixels32()[i];
                // This is the largest difference in a single channel, not the sum used for the
                // upright rectangles.
                worst = std::max({worst, std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b),
                                  std::abs(a.a - b.a)});
                drawn += a != ground;
            }
            EXPECT_LE(worst, 1);
            // Without this, two targets that both stayed blank would count as a match.
            EXPECT_GT(drawn, 0);
        }
    }
}

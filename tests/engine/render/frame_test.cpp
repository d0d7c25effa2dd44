/*
 * Renders small scenes and reads the pixels back, covering sprites, meshes, lines, text, overlays,
 * materials with custom shaders, screenshots and the renderer's life cycle. SetUp prepares an
 * offscreen target and a main camera; tests then add objects, call RenderFrame and probe the
 * result, and reading fails until a frame has been drawn. Pixel coordinates run from the bottom
 * left, as world coordinates do, so a world point converts by multiplying by 10 and adding (80,
 * 60). RenderSystem is shared static state, which is why restarts and shutdowns are tested too.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/input/input.h"
#include "engine/render/render.h"
#include "engine/storage/storage.h"
#include "tests/support/engine_fixture.h"

using namespace engine;

namespace {

constexpr Color32 kBackground{0, 0, 0, 255};
constexpr Color kRed{1, 0, 0, 1}, kBlue{0, 0, 1, 1}, kGreen{0, 1, 0, 1};

// Compares red, green and blue only; alpha is ignored. The tolerance absorbs rounding in blending,
// and the byte channels are promoted to int before the subtraction, so a negative difference
// doesn't wrap.
bool Near(Color32 a, Color32 b, int tolerance = 3) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance &&
           std::abs(a.b - b.b) <= tolerance;
}

std::string Show(Color32 c) {
    return "(" + std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b) + "," +
           std::to_string(c.a) + ")";
}

// A 160 x 120 headless frame seen by a camera 12 units high: 10 pixels a unit, world (0, 0) at pixel
// (80, 60).
class Frame : public tessel::test::EngineTest {
  protected:
    static constexpr int kW = 160, kH = 120;
    Camera* camera = nullptr;

    void SetUp() override {
        EngineTest::SetUp();
        ASSERT_TRUE(RenderSystem::UseOffscreen(kW, kH));
        GameObject* go = GameObject::Create("Main Camera");
        go->SetTag("MainCamera");
        go->transform()->SetPosition({0, 0, -10});
        camera = go->AddComponent<Camera>();
        // This is half the height: 120 pixels over 12 units gives the 10 pixels a unit that the
        // probes rely on.
        camera->orthographicSize = 6;
        camera->backgroundColor = Color32(kBackground);
    }

    // With all texels equal, filtering can't change the colour, so a sprite keeps its full colour
    // up to its edges.
    static TexturePtr Solid(Color c, int w = 4, int h = 4) {
        auto t = std::make_shared<Texture2D>(w, h, "solid");
        t->SetPixels32(std::vector<Color32>(static_cast<size_t>(w) * h, Color32(c)));
        t->Apply();
        return t;
    }

    /// A square sprite `size` units wide centred at `at`.
    SpriteRenderer* AddSprite(const char* name, Vector2 at, float size, Color c, int order = 0) {
        GameObject* go = GameObject::Create(name);
        go->transform()->SetPosition({at.x, at.y, 0});
        go->transform()->SetLocalScale({size, size, 1});
        auto* r = go->AddComponent<SpriteRenderer>();
        // Four texels at 4 pixels a unit make a sprite one unit wide, which is why the object's
        // scale can serve directly as its size in units.
        r->sprite = Sprite::Create(Solid(c), Rect(0, 0, 4, 4), {0.5f, 0.5f}, 4);
        r->sortingOrder = order;
        return r;
    }

    // Reads the whole frame back for a single pixel, so it sees what the last RenderFrame drew. A
    // failed read is reported and leaves the buffer empty; the zero colour returned then avoids
    // indexing into nothing.
    Color32 Pixel(int x, int y) {
        int w = 0, h = 0;
        std::vector<Color32> px;
        EXPECT_TRUE(RenderSystem::ReadFrame(w, h, px));
        EXPECT_EQ(w, kW);
        EXPECT_EQ(h, kH);
        return px.empty() ? Color32{} : px[static_cast<size_t>(y) * w + x];
    }

    struct Probe {
        int x, y;
        Color32 expected;
        const char* what;
    };
    void ExpectPixels(std::initializer_list<Probe> probes) {
        for (const Probe& p : probes) {
            const Color32 got = Pixel(p.x, p.y);
            EXPECT_TRUE(Near(got, p.expected)) << p.what << " at (" << p.x << ", " << p.y << "): got "
                                               << Show(got) << ", want " << Show(p.expected);
        }
    }
};

TEST_F(Frame, SpritesDrawWhereTheyAreWithTheHigherSortingOrderOnTop) {
    // Red is created first but has the higher order, so the overlap at x 60..80 shows that the
    // order outranks creation.
    AddSprite("red", {-2, 0}, 4, kRed, 1);   // pixels x 40..80, y 40..80
    AddSprite("blue", {0, 0}, 4, kBlue, 0);  // pixels x 60..100
    AddSprite("green", {5, 4}, 2, kGreen);   // pixels x 120..140, y 90..110: near the top
    RenderSystem::RenderFrame();
    ExpectPixels({
        {50, 60, Color32(kRed), "red alone"},
        {90, 60, Color32(kBlue), "blue alone"},
        {70, 60, Color32(kRed), "overlap: higher order"},
        {130, 100, Color32(kGreen), "green near the top"},
        {130, 20, kBackground, "below green"},
        {10, 10, kBackground, "bottom left corner"},
        {150, 115, kBackground, "top right corner"},
        {80, 85, kBackground, "above the pair"},
    });
}

TEST_F(Frame, EqualOrdersDrawInCreationOrderAndLayersOutsideTheMaskAreSkipped) {
    AddSprite("first", {0, 0}, 4, kRed);
    AddSprite("second", {0, 0}, 4, kBlue);
    SpriteRenderer* hidden = AddSprite("hidden", {-5, 0}, 2, kGreen);
    hidden->gameObject()->SetLayer(5);
    // The mask holds one bit a layer. Clearing bit 5 alone hides that layer and leaves the other
    // sprites visible.
    camera->cullingMask = ~(1u << 5);
    RenderSystem::RenderFrame();
    ExpectPixels({{80, 60, Color32(kBlue), "later on top"}, {30, 60, kBackground, "culled layer"}});
}

TEST_F(Frame, InactiveObjectsAndDisabledRenderersAreNotDrawn) {
    AddSprite("off", {-4, 0}, 2, kRed)->gameObject()->SetActive(false);
    AddSprite("disabled", {4, 0}, 2, kRed)->SetEnabled(false);
    RenderSystem::RenderFrame();
    ExpectPixels({{40, 60, kBackground, "inactive"}, {120, 60, kBackground, "disabled"}});
}

TEST_F(Frame, SpriteColourModulatesAndAlphaBlends) {
    SpriteRenderer* r = AddSprite("tinted", {0, 0}, 4, Color::white());
    r->color = {0, 1, 0, 0.5f};
    camera->backgroundColor = {1, 0, 0, 1};
    RenderSystem::RenderFrame();
    // Green at alpha 0.5 over red gives half of both, 0.5 * 255 or about 128. The corner pixel
    // shows that the background outside the sprite isn't touched.
    ExpectPixels(
        {{80, 60, {128, 128, 0, 255}, "half green over red"}, {10, 10, {255, 0, 0, 255}, "background"}});
}

TEST_F(Frame, FlipXMirrorsTheTexture) {
    auto t = std::make_shared<Texture2D>(2, 1);
    t->SetPixels32({Color32(kRed), Color32(kBlue)});
    // Point filtering keeps a hard edge between the two texels; smoothing would mix red and blue
    // across the middle and blur what the probes look for.
    t->filterMode = FilterMode::Point;
    GameObject* go = GameObject::Create("flip");
    go->transform()->SetLocalScale({2, 4, 1});
    auto* r = go->AddComponent<SpriteRenderer>();
    r->sprite = Sprite::Create(t, Rect(0, 0, 2, 1), {0.5f, 0.5f}, 1);  // 4 x 4 units
    RenderSystem::RenderFrame();
    // The sprite covers x 60..100, so pixels 65 and 95 lie well inside the left and right texels.
    // Only the flag changes before the second frame, so the swap can come from nothing else.
    ExpectPixels({{65, 60, Color32(kRed), "left before"}, {95, 60, Color32(kBlue), "right before"}});
    r->flipX = true;
    RenderSystem::RenderFrame();
    ExpectPixels({{65, 60, Color32(kBlue), "left flipped"}, {95, 60, Color32(kRed), "right flipped"}});
}

TEST_F(Frame, NoCameraClearsToBlack) {
    // The object is removed at once, so no camera is left when the frame is drawn. The sprite
    // added next would cover the centre if it were still rendered.
    DestroyImmediate(camera->gameObject());
    AddSprite("unseen", {0, 0}, 4, kRed);
    RenderSystem::RenderFrame();
    ExpectPixels({{80, 60, {0, 0, 0, 255}, "centre"}});
}

TEST_F(Frame, OverlayPassesDrawOnTopWithClipRectsHonoured) {
    // Twelve units cover x 20..140 and the full height, so red lies under the clip area while
    // pixel 15 stays background.
    AddSprite("world", {0, 0}, 12, kRed);
    RenderSystem::AddOverlayPass([](DrawList& list) {
        Quad q;
        // Overlay quads are given in screen pixels, not world units, so these corners cover the
        // whole frame and the clip alone limits what shows.
        q.corners[0] = {0, 0}, q.corners[1] = {kW, 0}, q.corners[2] = {kW, kH}, q.corners[3] = {0, kH};
        q.color = kBlue;
        // The rectangle is x, y, width, height: it covers x 20..60 and y 20..50. Pixel (21, 49) is
        // therefore just inside its top left corner and (30, 55) just above it.
        q.clip = Rect(20, 20, 40, 30);
        list.Add(q);
    });
    RenderSystem::RenderFrame();
    ExpectPixels({
        {30, 30, Color32(kBlue), "inside the clip"},
        {21, 49, Color32(kBlue), "clip corner"},
        {30, 55, Color32(kRed), "above the clip"},
        {65, 30, Color32(kRed), "right of the clip"},
        {15, 30, kBackground, "left of the clip, outside the sprite"},
    });
}

TEST_F(Frame, AdditiveMaterialAddsToWhatIsThere) {
    camera->backgroundColor = {0.5f, 0, 0, 1};
    SpriteRenderer* r = AddSprite("glow", {0, 0}, 4, {0, 0, 0.5f, 1});
    r->material = std::make_shared<Material>("Additive");
    RenderSystem::RenderFrame();
    // The sum keeps the red of the background beside the blue of the sprite. Ordinary blending of
    // this opaque sprite would have given (0, 0, 128).
    ExpectPixels({{80, 60, {128, 0, 128, 255}, "added"}});
}

TEST_F(Frame, AShadersPixelFunctionShowsOnScreenAndFollowsTextureChanges) {
    // The shader is registered under a name before a material asks for it by that name. Its
    // function receives the colour with the texture already applied, so red (1, 0, 0) comes out as
    // cyan (0, 1, 1).
    Shaders::Register("Test/Invert",
                      {BlendMode::Alpha, [](const Material&, const FragmentInput& in) {
                           return Color{1 - in.color.r, 1 - in.color.g, 1 - in.color.b, in.color.a};
                       }});
    SpriteRenderer* r = AddSprite("inverted", {0, 0}, 4, kRed);
    r->material = std::make_shared<Material>("Test/Invert");
    RenderSystem::RenderFrame();
    ExpectPixels({{80, 60, {0, 255, 255, 255}, "red inverted"}});
    // Edits the texture in place, with the sprite and material unchanged. The next frame must run
    // the shader again on the new pixels rather than reuse its earlier result, and Apply marks the
    // point where the edit is complete.
    auto& px = r->sprite->texture->MutablePixels();
    std::fill(px.begin(), px.end(), Color32(kBlue));
    r->sprite->texture->Apply();
    RenderSystem::RenderFrame();
    ExpectPixels({{80, 60, {255, 255, 0, 255}, "blue inverted after Apply"}});
}

TEST_F(Frame, MeshAndSpriteRenderersRunTheirShaderWithItsMaskSlot) {
    // Cuts holes where the mask's red is up, as a scratch card's surface does.
    Shaders::Register("Test/Cut", {BlendMode::Alpha, [](const Material& m, const FragmentInput& in) {
                                       Color c = in.color;
                                       // Without a mask the colour passes through whole. With one,
                                       // a red of 1 takes alpha to 0 and a red of 0 leaves it
                                       // alone; uv.x below 0.5 reads the left texel, anything else
                                       // the right.
                                       if (TexturePtr mask = m.GetTexture("_MaskTex"))
                                           c.a *= 1 - mask->GetPixel(in.uv.x < 0.5f ? 0 : 1, 0).r;
                                       return c;
                                   }});
    auto mask = std::make_shared<Texture2D>(2, 1);
    mask->SetPixels32({{255, 255, 255, 255}, {0, 0, 0, 0}});  // the left half cut away
    // Both kinds of renderer share the shader and mask but get their picture differently: the mesh
    // from the material's main texture, the sprite from its own sprite. The material is new in
    // each round, so the main texture set for the mesh doesn't carry over.
    for (const bool mesh : {true, false}) {
        SCOPED_TRACE(mesh ? "mesh" : "sprite");
        auto material = std::make_shared<Material>("Test/Cut");
        material->SetTexture("_MaskTex", mask);
        Renderer* r = nullptr;
        if (mesh) {
            GameObject* go = GameObject::Create("quad");
            go->transform()->SetLocalScale({4, 4, 1});
            r = go->AddComponent<MeshRenderer>();
            material->SetMainTexture(Solid(kRed));
        } else {
            r = AddSprite("sprite", {0, 0}, 4, kRed);
        }
        r->material = material;
        RenderSystem::RenderFrame();
        ExpectPixels({{70, 60, kBackground, "cut away"}, {90, 60, Color32(kRed), "kept"}});
        Destroy(r->gameObject());
        // Destroy is deferred, so a frame has to pass before the object is gone; otherwise the
        // mesh would still be drawn under the sprite and could fill the hole.
        StepFrames(1);
    }
}

TEST_F(Frame, MeshRendererDrawsAUnitQuadWithItsMaterial) {
    GameObject* go = GameObject::Create("quad");
    go->transform()->SetPosition({3, 0, 0});
    // Two units centred on x = 3 cover pixels 100..120, so 110 is the centre and 122 is just
    // outside. The white texture times the material's green gives green.
    go->transform()->SetLocalScale({2, 2, 1});
    auto* mesh = go->AddComponent<MeshRenderer>();
    mesh->material = std::make_shared<Material>();
    mesh->material->SetMainTexture(Solid(Color::white()));
    mesh->material->color = kGreen;
    RenderSystem::RenderFrame();
    ExpectPixels({{110, 60, Color32(kGreen), "centre"}, {122, 60, kBackground, "past the right edge"}});
}

TEST_F(Frame, LineRendererDrawsAJoinedStripWithItsColours) {
    GameObject* go = GameObject::Create("line");
    auto* line = go->AddComponent<LineRenderer>();
    line->SetPositions({{-6, -3, 0}, {4, -3, 0}, {4, 3, 0}});  // an L: along y = -3, then up x = 4
    // One unit is 10 pixels, so the first leg fills y 25..35 and the second x 115..125. The line
    // is 16 units long, 10 along the first leg and 6 up the second.
    line->startWidth = line->endWidth = 1;
    line->startColor = kRed;
    line->endColor = kBlue;
    RenderSystem::RenderFrame();
    // The corner probe lies in the outer corner of the bend, beyond the centre line of both legs,
    // where two unjoined strips would leave a gap.
    const Color32 start = Pixel(22, 30), corner = Pixel(124, 26), end = Pixel(120, 88);
    EXPECT_GT(start.r, 200) << Show(start);
    EXPECT_GT(end.b, 200) << Show(end);
    // The colour has run 10 of 16 units towards blue here, so neither channel alone is strong. Red
    // falls as blue rises, so their sum stays near 255 wherever the strip is drawn.
    EXPECT_GT(corner.r + corner.b, 200) << "the corner is filled: " << Show(corner);
    ExpectPixels({{80, 40, kBackground, "above the first leg"},
                  {80, 20, kBackground, "below the first leg"},
                  {130, 60, kBackground, "right of the second leg"}});
}

TEST_F(Frame, LinePositionsResizeAndRefuseIndicesOutOfRange) {
    auto* line = GameObject::Create("line")->AddComponent<LineRenderer>();
    // Growing the list fills it with zero positions, so index 0 reads as zero though it was never
    // set.
    line->SetPositionCount(3);
    line->SetPosition(2, {1, 2, 3});
    EXPECT_EQ(line->GetPosition(2), Vector3(1, 2, 3));
    EXPECT_EQ(line->GetPosition(0), Vector3::zero());
    // Index 3 is one past the end of three points. A write there is logged and dropped, and a bad
    // read is logged and gives zero, so neither touches memory outside the list.
    line->SetPosition(3, {9, 9, 9});
    EXPECT_TRUE(log.Contains("SetPosition: index 3"));
    EXPECT_EQ(line->GetPosition(-1), Vector3::zero());
    EXPECT_TRUE(log.Contains("GetPosition: index -1"));
    line->SetPositionCount(1);
    EXPECT_EQ(line->positionCount(), 1);
    // A negative count is logged and treated as zero, which leaves the line without points for the
    // frame drawn below.
    line->SetPositionCount(-2);
    EXPECT_EQ(line->positionCount(), 0);
    EXPECT_TRUE(log.Contains("negative count"));
    RenderSystem::RenderFrame();  // nothing to draw, nothing to fail
}

TEST_F(Frame, LineTextureStretchesOrTilesPerWorldUnit) {
    auto tex = std::make_shared<Texture2D>(2, 1);
    tex->SetPixels32({Color32(255, 255, 255, 255), Color32(0, 0, 0, 0)});  // left half opaque
    tex->filterMode = FilterMode::Point;
    camera->backgroundColor = {0, 0, 0, 1};
    auto* line = GameObject::Create("line")->AddComponent<LineRenderer>();
    line->SetPositions({{-2, 0, 0}, {2, 0, 0}});  // 4 units: pixels x 60..100
    line->material = std::make_shared<Material>();
    line->material->SetMainTexture(tex);
    // Stretch lays the texture once over the 4 units, so the left 2 are lit. Tile repeats it each
    // unit from the start at x = -2: -1.75 is 0.25 into a tile and lit, -1.25 is 0.75 in and dark,
    // and 1.75 is 3.75 units along, so dark again.
    const struct {
        LineTextureMode mode;
        float worldX;
        bool lit;
    } cases[] = {
        {LineTextureMode::Stretch, -1.5f, true}, {LineTextureMode::Stretch, -0.5f, true},
        {LineTextureMode::Stretch, 0.5f, false}, {LineTextureMode::Stretch, 1.5f, false},
        {LineTextureMode::Tile, -1.75f, true},   {LineTextureMode::Tile, -1.25f, false},
        {LineTextureMode::Tile, 0.25f, true},    {LineTextureMode::Tile, 1.75f, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(static_cast<int>(c.mode)) + " at " + std::to_string(c.worldX));
        line->textureMode = c.mode;
        RenderSystem::RenderFrame();
        // World x becomes a column by the frame's scale: -1.75 gives 62.5, cut to 62, which is
        // still inside the lit half of the first tile.
        const Color32 p = Pixel(static_cast<int>(80 + c.worldX * 10), 60);
        EXPECT_EQ(p.r > 128, c.lit) << Show(p);
    }
}

TEST_F(Frame, TextMeshDrawsGlyphsAtItsTransform) {
    auto* text = GameObject::Create("label")->AddComponent<TextMesh>();
    text->text = "MMMM";
    text->fontSize = 40;
    text->characterSize = 0.25f;                // 0.025 units a glyph pixel: about 3.5 x 1.2 units
    text->anchor = static_cast<TextAnchor>(4);  // middle centre
    text->color = kGreen;
    const Rect b = text->bounds();
    EXPECT_NEAR(b.center().x, 0, 0.01f);
    EXPECT_NEAR(b.center().y, 0, 0.01f);
    // Four wide letters on one line must come out much wider than tall, which would fail if the
    // text were wrapped or turned.
    EXPECT_GT(b.width, 2 * b.height);
    const Rect edge(b.x - 0.15f, b.y - 0.15f, b.width + 0.3f, b.height + 0.3f);  // a pixel and a half
    RenderSystem::RenderFrame();
    int w = 0, h = 0, lit = 0, outside = 0;
    std::vector<Color32> px;
    ASSERT_TRUE(RenderSystem::ReadFrame(w, h, px));
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            if (px[static_cast<size_t>(y) * w + x].g < 128) continue;
            // Tests the centre of the pixel, hence the 0.5, after turning it back into world
            // units: column 80 has its centre at 0.05.
            const bool inside = edge.Contains({(x + 0.5f - 80) / 10, (y + 0.5f - 60) / 10});
            (inside ? lit : outside)++;
        }
    }
    // The two counts work together: the first fails if nothing is drawn, the second if glyphs land
    // away from the reported bounds.
    EXPECT_GT(lit, 50);
    EXPECT_EQ(outside, 0);
}

TEST_F(Frame, ScreenshotIsTheFrameAsPng) {
    AddSprite("red", {-4, 2}, 2, kRed);
    RenderSystem::RenderFrame();
    const std::string path = dataPath() + "/shot.png";
    ASSERT_TRUE(RenderSystem::SaveScreenshot(path));
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(File::ReadAllBytes(path, bytes));
    int w = 0, h = 0;
    std::vector<Color32> fromFile, frame;
    ASSERT_TRUE(DecodePng(bytes, w, h, fromFile));
    ASSERT_TRUE(RenderSystem::ReadFrame(w, h, frame));
    // Equality also covers the row order: saving and decoding must bring the rows back bottom
    // first, as ReadFrame gives them.
    EXPECT_EQ(fromFile, frame);
    // World (-4, 2) is column 40, row 80, and the row-by-row layout puts it at 80 * 160 + 40 =
    // 12840.
    EXPECT_TRUE(Near(fromFile[80 * kW + 40], Color32(kRed)));

    // Saving doesn't create missing folders; it reports failure instead.
    EXPECT_FALSE(RenderSystem::SaveScreenshot(dataPath() + "/missing/dir/shot.png"));
}

TEST_F(Frame, ReadingBeforeTheFirstFrameFailsAndANewRunForgetsTheRenderer) {
    int w = 0, h = 0;
    std::vector<Color32> px;
    // SetUp has prepared the target but drawn nothing, so there is no frame to read yet.
    EXPECT_FALSE(RenderSystem::ReadFrame(w, h, px));
    EXPECT_TRUE(log.Contains("no frame"));
    int passes = 0;
    // The pass holds a reference to the local counter, which outlives the restart, so a pass that
    // survived into the new run would raise it to 2.
    RenderSystem::AddOverlayPass([&](DrawList&) { ++passes; });
    RenderSystem::RenderFrame();
    EXPECT_EQ(passes, 1);
    EXPECT_EQ(RenderSystem::FrameCount(), 1);

    Restart();
    EXPECT_FALSE(RenderSystem::Active());
    EXPECT_EQ(RenderSystem::FrameCount(), 0);
    ASSERT_TRUE(RenderSystem::UseOffscreen(8, 8));
    RenderSystem::RenderFrame();
    EXPECT_EQ(passes, 1) << "the pass belonged to the last run";
}

TEST_F(Frame, OffscreenSetsTheScreenSizeAndRefusesBadSizes) {
    EXPECT_EQ(Screen::width(), kW);
    EXPECT_EQ(Screen::height(), kH);
    // A refused size also switches rendering off; the target from SetUp isn't kept as a fallback.
    EXPECT_FALSE(RenderSystem::UseOffscreen(0, 10));
    EXPECT_TRUE(log.Contains("bad size"));
    EXPECT_FALSE(RenderSystem::Active());
}

TEST_F(Frame, AThrowingRendererIsLoggedAndTheOthersStillDraw) {
    struct Throws : Renderer {
        // The exception has to be caught inside RenderFrame, around the single renderer: if it
        // escaped, the test would end here, and the sprite must still reach the frame.
        void Draw(DrawList&, const Camera&) override { throw std::runtime_error("broken renderer"); }
    };
    GameObject::Create("bad")->AddComponent<Throws>();
    AddSprite("good", {0, 0}, 4, kRed, 1);
    RenderSystem::RenderFrame();
    EXPECT_TRUE(log.Contains("broken renderer"));
    ExpectPixels({{80, 60, Color32(kRed), "still drawn"}});
}

TEST_F(Frame, AWindowRendererDrawsTheSameAndKeepsTheFrameAfterPresent) {
    // The dummy video driver gives a window without a display; its renderer is SDL's software one.
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    SDL_Window* window = SDL_CreateWindow("test", 0, 0, kW, kH, SDL_WINDOW_HIDDEN);
    ASSERT_NE(window, nullptr) << SDL_GetError();
    SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    ASSERT_NE(renderer, nullptr) << SDL_GetError();
    // Replaces the offscreen target from SetUp, so the frame below goes through the window's
    // renderer and the read has to find it after it was presented.
    RenderSystem::UseRenderer(renderer);
    EXPECT_TRUE(RenderSystem::Active());
    AddSprite("red", {-2, 0}, 4, kRed, 1);
    RenderSystem::RenderFrame();
    ExpectPixels({{50, 60, Color32(kRed), "sprite"}, {130, 100, kBackground, "background"}});
    RenderSystem::Shutdown();  // before the renderer goes, as the app does
    EXPECT_FALSE(RenderSystem::Active());
    // SDL destroys a renderer's textures along with it, so RenderSystem must have let go of its
    // own by now. The renderer then goes before the window it draws to, and the video subsystem
    // last.
    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

}  // namespace

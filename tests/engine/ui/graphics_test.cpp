/*
 * Drives UI graphics and compares what lands in a draw list: quad corners, UVs, colours, clips and
 * textures. Some tests draw a single graphic with a default context, so its rect coordinates come
 * straight out; those about scale, groups, masks and shadows draw through the canvases. The
 * geometry helpers reduce a set of quads to an area and a centre, so fills can be checked without
 * fixing how they are split. Text tests build on the same fixture and need a default font. Fade
 * and tween tests step time by hand, starting with a zero-length update so that start values are
 * taken before time moves.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/tween/tween.h"
#include "engine/ui/ui.h"
#include "tests/engine/ui/ui_test_support.h"

using namespace engine;

namespace {

// Sums the cross products of neighbouring corners (the shoelace formula). A triangle stored with
// its last corner repeated also works, since the repeated pair adds x * y - x * y = 0.
float QuadArea(const Quad& q) {
    float a = 0;
    for (int i = 0; i < 4; ++i) {
        Vector2 p = q.corners[i], n = q.corners[(i + 1) % 4];
        a += p.x * n.y - n.x * p.y;
    }
    // The sum's sign depends on the winding, so fills swept in either direction need the absolute
    // value.
    return std::fabs(a) / 2;
}

// Weights each quad's centre by its area, so a thin slice of a fan counts for less than a wide
// one.
Vector2 Centroid(const std::vector<Quad>& quads) {
    Vector2 sum;
    float total = 0;
    for (const Quad& q : quads) {
        float a = QuadArea(q);
        // A triangle repeats corner 2 as corner 3, and averaging four corners would count that one
        // twice: (0,0), (3,0), (0,3) has its centre at (1, 1), not (0.75, 1.5).
        Vector2 c = (q.corners[0] + q.corners[1] + q.corners[2]) / 3;  // the fan's triangles
        if (!(q.corners[2] == q.corners[3]))
            c = (q.corners[0] + q.corners[1] + q.corners[2] + q.corners[3]) / 4;
        sum += c * a;
        total += a;
    }
    // With no area there is nothing to divide by, so a default vector is returned.
    return total > 0 ? sum / total : Vector2{};
}

class Graphics : public tessel::test::UITest {
  protected:
    // A 100 x 100 root rect centred on the origin, drawn with no conversion (world units are pixels).
    Image* SquareImage() {
        GameObject* go = CreateUIObject("img");
        auto* rt = dynamic_cast<RectTransform*>(go->transform());
        rt->SetSizeDelta({100, 100});
        return go->AddComponent<Image>();
    }
    // The context gets only a list; everything else keeps its defaults, so no canvas state takes
    // part. The quads are returned by value because the list dies with this call.
    std::vector<Quad> Draw(Graphic* g) {
        DrawList list;
        UIDrawContext ctx;
        ctx.list = &list;
        g->Draw(ctx);
        return list.quads();
    }
    // Takes the canvas path, which applies scale, groups, masks and effects. The result holds the
    // quads of all that is drawn, so tests index it in drawing order.
    std::vector<Quad> DrawAll() {
        DrawList list;
        DrawCanvases(list);
        return list.quads();
    }
};

TEST_F(Graphics, FilledImagesCutTheQuadOrFanOut) {
    using F = Image::FillMethod;
    struct Case {
        const char* what;
        F method;
        int origin;
        bool clockwise;
        float amount;
        size_t quads;      // 0 = any number
        float area;        // of 10000
        Vector2 centroid;  // sign of the filled part's centre (0 = on the axis)
    };
    // Radial areas follow from triangles around the pivot. An eighth clockwise from the bottom is
    // centre, bottom middle, bottom-left corner: 50 * 50 / 2 = 1250, lying left and below. A full
    // turn gives 5 quads because the start splits the bottom edge in two, leaving three whole
    // sides and two halves. Radial 90 pivots on a corner instead, so half of it is a triangle of
    // 5000.
    const Case cases[] = {
        {"horizontal from the left", F::Horizontal, 0, true, 0.25f, 1, 2500, {-1, 0}},
        {"horizontal from the right", F::Horizontal, 1, true, 0.25f, 1, 2500, {1, 0}},
        {"vertical from the bottom", F::Vertical, 0, true, 0.5f, 1, 5000, {0, -1}},
        {"vertical from the top", F::Vertical, 1, true, 0.5f, 1, 5000, {0, 1}},
        {"nothing filled", F::Radial360, 0, true, 0, 0, 0, {0, 0}},
        {"radial 360 full", F::Radial360, 0, true, 1, 5, 10000, {0, 0}},
        {"radial 360 eighth, clockwise from the bottom", F::Radial360, 0, true, 0.125f, 1, 1250, {-1, -1}},
        {"radial 360 quarter, counter-clockwise from the bottom",
         F::Radial360,
         0,
         false,
         0.25f,
         2,
         2500,
         {1, -1}},
        {"radial 360 half from the top", F::Radial360, 2, true, 0.5f, 0, 5000, {1, 0}},
        {"radial 180 half from the bottom, clockwise", F::Radial180, 0, true, 0.5f, 0, 5000, {-1, 0}},
        {"radial 180 half from the bottom, counter-clockwise", F::Radial180, 0, false, 0.5f, 0, 5000, {1, 0}},
        {"radial 90 half from the bottom-left", F::Radial90, 0, true, 0.5f, 0, 5000, {-1, 1}},
        {"radial 90 full from the top-right", F::Radial90, 2, true, 1, 0, 10000, {0, 0}},
    };
    for (const Case& c : cases) {
        Image* img = SquareImage();
        img->type = Image::Type::Filled;
        img->fillMethod = c.method;
        img->fillOrigin = c.origin;
        img->fillClockwise = c.clockwise;
        img->fillAmount = c.amount;
        std::vector<Quad> quads = Draw(img);
        // Zero skips the count, so the "nothing filled" case is held by its expected area of 0
        // further down.
        if (c.quads) {
            EXPECT_EQ(quads.size(), c.quads) << c.what;
        }
        float area = 0;
        for (const Quad& q : quads) {
            area += QuadArea(q);
            for (int i = 0; i < 4; ++i) {
                Vector2 p = q.corners[i];
                EXPECT_TRUE(p.x >= -50.01f && p.x <= 50.01f && p.y >= -50.01f && p.y <= 50.01f) << c.what;
                // UVs follow positions over the full texture.
                EXPECT_NEAR(q.uvs[i].x, (p.x + 50) / 100, 1e-4f) << c.what;
                // A cut corner must take the texture point under it (x = 0 gives u = 0.5), so that
                // filling reveals the image and does not squeeze it.
                EXPECT_NEAR(q.uvs[i].y, (p.y + 50) / 100, 1e-4f) << c.what;
            }
        }
        EXPECT_NEAR(area, c.area, 0.5f) << c.what;
        if (!quads.empty()) {
            Vector2 centre = Centroid(quads);
            // Rounding can leave a centre slightly off the axis, so anything within half a unit
            // counts as 0. A quarter from the left has its centre at (-37.5, 0), which becomes
            // (-1, 0).
            auto sign = [](float v) { return std::fabs(v) < 0.5f ? 0.0f : (v > 0 ? 1.0f : -1.0f); };
            EXPECT_EQ(sign(centre.x), c.centroid.x) << c.what;
            EXPECT_EQ(sign(centre.y), c.centroid.y) << c.what;
        }
    }
}

TEST_F(Graphics, SpriteUvsAndPreserveAspect) {
    auto tex = std::make_shared<Texture2D>(64, 32);
    Image* img = SquareImage();
    // In the 64 x 32 texture this spans u from 32/64 = 0.5 to 1 and v from 0 to 16/32 = 0.5.
    img->sprite = Sprite::Create(tex, {32, 0, 32, 16});  // the bottom-right quarter, 2:1
    std::vector<Quad> q = Draw(img);
    ASSERT_EQ(q.size(), 1u);
    EXPECT_EQ(q[0].uvs[0], (Vector2{0.5f, 0}));
    EXPECT_EQ(q[0].uvs[2], (Vector2{1, 0.5f}));
    EXPECT_EQ(q[0].corners[0], (Vector2{-50, -50}));
    // A 2:1 sprite in a 100 x 100 rect is limited by the width: 100 / 2 = 50 high, so y runs from
    // -25 to 25.
    img->preserveAspect = true;
    q = Draw(img);
    EXPECT_EQ(q[0].corners[0], (Vector2{-50, -25})) << "fitted into the square, centred by the pivot";
    EXPECT_EQ(q[0].corners[2], (Vector2{50, 25}));
    img->overrideSprite = Sprite::Create(tex);
    EXPECT_EQ(Draw(img)[0].uvs[0], (Vector2{0, 0})) << "the override sprite draws instead";
}

TEST_F(Graphics, SetNativeSizeUsesPixelsPerUnitAgainstTheCanvas) {
    Canvas* canvas = MakeCanvas();
    // The same texture at twice the pixels per unit comes out half as large: 64 * 100 / 200 = 32
    // wide.
    for (auto [ppu, size] : {std::pair{100.0f, Vector2{64, 32}}, std::pair{200.0f, Vector2{32, 16}}}) {
        // The anchors start stretched over the parent, where the size would depend on the canvas;
        // the call has to bring them together for the rect to equal the native size.
        RectTransform* rt = MakeRect(canvas->transform(), {10, 10}, {}, {0, 0}, {1, 1});
        auto* img = rt->gameObject()->AddComponent<Image>();
        img->sprite = SolidSprite(64, 32, {255, 255, 255, 255}, ppu);
        img->SetNativeSize();
        EXPECT_EQ(rt->anchorMax(), rt->anchorMin());
        EXPECT_EQ(rt->rect().size(), size) << ppu;
    }
}

TEST_F(Graphics, RawImageUvRectAndPolylineQuads) {
    GameObject* go = CreateUIObject("raw");
    dynamic_cast<RectTransform*>(go->transform())->SetSizeDelta({10, 10});
    auto* raw = go->AddComponent<RawImage>();
    // Position then size, so the far corner is (0.25 + 0.5, 0.5 + 0.25) = (0.75, 0.75).
    raw->uvRect = {0.25f, 0.5f, 0.5f, 0.25f};
    std::vector<Quad> q = Draw(raw);
    ASSERT_EQ(q.size(), 1u);
    EXPECT_EQ(q[0].uvs[0], (Vector2{0.25f, 0.5f}));
    EXPECT_EQ(q[0].uvs[2], (Vector2{0.75f, 0.75f}));

    GameObject* lineGo = CreateUIObject("line");
    auto* line = lineGo->AddComponent<UIPolyline>();
    // The repeated point makes a segment without a direction. The other two are widened by half
    // the thickness on each side: the first spans y from -2 to 2, the second covers 20 * 4 = 80.
    line->points = {{0, 0}, {10, 0}, {10, 0}, {10, 20}};
    line->lineThickness = 4;
    q = Draw(line);
    ASSERT_EQ(q.size(), 2u) << "a zero-length segment draws nothing";
    EXPECT_EQ(q[0].corners[0], (Vector2{0, -2}));
    EXPECT_EQ(q[0].corners[2], (Vector2{10, 2}));
    EXPECT_NEAR(QuadArea(q[1]), 80, 1e-3f);
    // A single point forms no segment.
    line->points = {{1, 1}};
    EXPECT_TRUE(Draw(line).empty());
}

TEST_F(Graphics, RichTextRuns) {
    const Color base{0.1f, 0.2f, 0.3f, 1};
    struct Case {
        const char* text;
        std::vector<std::pair<std::string, Color>> runs;
    };
    // Closing a colour returns to the enclosing one, and an unclosed colour lasts to the end of
    // the text. Bold, italic and size tags vanish without splitting a run, while an unknown colour
    // or a stray closing tag stays as literal text. Empty text gives no runs at all.
    const Case cases[] = {
        {"plain", {{"plain", base}}},
        {"a<color=red>b</color>c", {{"a", base}, {"b", Color::red()}, {"c", base}}},
        {"<color=#00FF00>x</color>", {{"x", Color::green()}}},
        {"<color=#0000ff80>x</color>", {{"x", Color(Color32(0, 0, 255, 128))}}},
        {"<color=red>a<color=blue>b</color>c</color>",
         {{"a", Color::red()}, {"b", Color::blue()}, {"c", Color::red()}}},
        {"<b>bold</b> <i>it</i> <size=20>big</size>", {{"bold it big", base}}},
        {"<color=nope>x</color>", {{"<color=nope>x</color>", base}}},
        {"a < b > c", {{"a < b > c", base}}},
        {"<color=red>open\nline", {{"open\nline", Color::red()}}},
        {"</color>x", {{"</color>x", base}}},
        {"", {}},
    };
    for (const Case& c : cases) {
        std::vector<TextRun> runs = ParseRichText(c.text, base);
        // Stops the test on a mismatch, since the loop below indexes both lists by the same count.
        ASSERT_EQ(runs.size(), c.runs.size()) << c.text;
        for (size_t i = 0; i < runs.size(); ++i) {
            EXPECT_EQ(runs[i].text, c.runs[i].first) << c.text;
            EXPECT_EQ(runs[i].color, c.runs[i].second) << c.text;
        }
    }
    // Logged while parsing the "nope" case above.
    EXPECT_TRUE(log.Contains("unknown colour 'nope'"));
}

class Texts : public Graphics {
  protected:
    Text* MakeText(const std::string& s, TextAnchor a, Vector2 size = {300, 100}) {
        GameObject* go = CreateUIObject("text");
        dynamic_cast<RectTransform*>(go->transform())->SetSizeDelta(size);
        auto* t = go->AddComponent<Text>();
        t->text = s;
        t->fontSize = 20;
        t->alignment = a;
        return t;
    }
    // Starts from reversed extremes that the first corner replaces. An empty list would leave them
    // reversed and give a negative size, so pass at least one quad.
    static Rect Bounds(const std::vector<Quad>& qs) {
        float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
        for (const Quad& q : qs)
            for (Vector2 p : q.corners)
                x0 = std::min(x0, p.x), y0 = std::min(y0, p.y), x1 = std::max(x1, p.x),
                y1 = std::max(y1, p.y);
        return {x0, y0, x1 - x0, y1 - y0};
    }
    // Skipping here keeps the test bodies from running, so they can rely on a default font.
    void SetUp() override {
        Graphics::SetUp();
        if (!Font::Default()) GTEST_SKIP() << "no default font";
    }
};

TEST_F(Texts, ColourRunsDrawInTheirColourAndTheStringStays) {
    Text* t = MakeText("<color=red>R</color>G", TextAnchor::UpperLeft);
    t->color = Color::white();
    // Each colour run on a line is one quad, hence two here and one once the tags are plain text.
    std::vector<Quad> q = Draw(t);
    ASSERT_EQ(q.size(), 2u);
    EXPECT_EQ(q[0].color, Color::red());
    EXPECT_EQ(q[1].color, Color::white());
    EXPECT_GT(q[1].corners[0].x, q[0].corners[0].x) << "the second run follows the first";
    EXPECT_EQ(t->text, "<color=red>R</color>G");
    t->supportRichText = false;
    EXPECT_EQ(Draw(t).size(), 1u) << "without rich text the tags are text";
}

TEST_F(Texts, AlignmentPlacesTheBlockInTheRect) {
    // The rect is (-150, -50, 300, 100).
    struct Case {
        TextAnchor anchor;
        int column, row;  // 0 start, 1 centre, 2 end
    };
    // Column and row are checked apart. Y points up, so an upper anchor is checked against yMax =
    // 50 and a lower one against yMin = -50.
    for (Case c : {Case{TextAnchor::UpperLeft, 0, 0}, Case{TextAnchor::MiddleCenter, 1, 1},
                   Case{TextAnchor::LowerRight, 2, 2}, Case{TextAnchor::UpperRight, 2, 0},
                   Case{TextAnchor::MiddleLeft, 0, 1}}) {
        Rect b = Bounds(Draw(MakeText("Hello", c.anchor)));
        int a = static_cast<int>(c.anchor);
        if (c.column == 0) {
            EXPECT_NEAR(b.xMin(), -150, 0.5f) << a;
        }
        if (c.column == 1) {
            EXPECT_NEAR(b.center().x, 0, 1.0f) << a;
        }
        if (c.column == 2) {
            EXPECT_NEAR(b.xMax(), 150, 0.5f) << a;
        }
        if (c.row == 0) {
            EXPECT_NEAR(b.yMax(), 50, 0.5f) << a;
        }
        if (c.row == 1) {
            EXPECT_NEAR(b.center().y, 0, 2.0f) << a;
        }
        if (c.row == 2) {
            EXPECT_NEAR(b.yMin(), -50, 3.0f) << a;
        }
    }
}

TEST_F(Texts, LinesBreakAtNewlinesAndWrapToTheWidth) {
    Text* two = MakeText("ab\ncd", TextAnchor::UpperLeft);
    std::vector<Quad> q = Draw(two);
    ASSERT_EQ(q.size(), 2u);
    EXPECT_NEAR(q[0].corners[0].x, q[1].corners[0].x, 1e-3f) << "both lines start at the left";
    EXPECT_LT(q[1].corners[3].y, q[0].corners[3].y - 10) << "the second line is lower";

    // The rect is centred on the origin, so 80 units of width end at x = 40; the check below
    // allows half a unit more.
    Text* wrapped = MakeText("one two three four five six", TextAnchor::UpperLeft, {80, 100});
    std::vector<Quad> lines = Draw(wrapped);
    EXPECT_GE(lines.size(), 3u);
    for (const Quad& l : lines) EXPECT_LE(l.corners[1].x, 40.5f) << "every line fits the 80-unit width";
    Vector2 pref = wrapped->preferredSize();
    Vector2 flat =
        MakeText("one two three four five six", TextAnchor::UpperLeft, {1000, 100})->preferredSize();
    // Three or more lines against one; 2.5 leaves room for spacing that is not an exact multiple.
    EXPECT_GT(pref.y, flat.y * 2.5f) << "wrapped lines add height";
    EXPECT_NEAR(pref.x, flat.x, 1e-3f) << "preferred width is the unwrapped line";
    wrapped->horizontalOverflow = Text::HorizontalWrapMode::Overflow;
    EXPECT_EQ(Draw(wrapped).size(), 1u);
    EXPECT_GT(MakeText("a longer text", TextAnchor::UpperLeft)->preferredSize().x,
              MakeText("a", TextAnchor::UpperLeft)->preferredSize().x);
}

TEST_F(Texts, CanvasScaleRendersSharperTextOfTheSameCanvasSize) {
    Canvas* canvas = MakeCanvas();
    canvas->scaleFactor = 2;
    RectTransform* rt = MakeRect(canvas->transform(), {300, 100});
    auto* t = rt->gameObject()->AddComponent<Text>();
    t->text = "Hi";
    t->fontSize = 20;
    std::vector<Quad> q = DrawAll();
    ASSERT_EQ(q.size(), 1u);
    ASSERT_TRUE(q[0].texture);
    // Canvas quads are in pixels, so a texture as tall as its quad was rendered at the scaled size
    // of 20 * 2 = 40 and not stretched up from 20.
    float drawnHeight = q[0].corners[3].y - q[0].corners[0].y;
    EXPECT_NEAR(static_cast<float>(q[0].texture->height()), drawnHeight, 0.5f) << "one texel per pixel";
    EXPECT_GT(drawnHeight, 30) << "20 units at scale 2";
}

TEST_F(Graphics, CanvasDrawsInHierarchyOrderWithGroupsMasksAndSkips) {
    Canvas* canvas = MakeCanvas();
    auto img = [&](Transform* parent, const char* name, Vector2 size, Vector2 at = {}) {
        RectTransform* rt = MakeRect(parent, size, at, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, name);
        return rt->gameObject()->AddComponent<Image>();
    };
    Image* a = img(canvas->transform(), "a", {100, 100});
    Image* a1 = img(a->transform(), "a1", {10, 10});
    Image* b = img(canvas->transform(), "b", {200, 100}, {300, 0});
    // Wider than its masking parent (400 against 200), so the clip has something to cut.
    img(b->transform(), "b1", {400, 50});
    Image* hidden = img(canvas->transform(), "hidden", {10, 10});
    hidden->gameObject()->SetActive(false);
    Image* off = img(canvas->transform(), "off", {10, 10});
    off->SetEnabled(false);
    auto* groupA = a->gameObject()->AddComponent<CanvasGroup>();
    groupA->alpha = 0.5f;
    auto* groupA1 = a1->gameObject()->AddComponent<CanvasGroup>();
    groupA1->alpha = 0.5f;
    b->gameObject()->AddComponent<Mask>()->showMaskGraphic = false;
    a1->color = {1, 0, 0, 1};

    std::vector<Quad> q = DrawAll();
    ASSERT_EQ(q.size(), 3u) << "a, a1, b1: the mask's own graphic, inactive and disabled ones are not drawn";
    EXPECT_NEAR(q[0].color.a, 0.5f, 1e-5f);
    EXPECT_NEAR(q[1].color.a, 0.25f, 1e-5f) << "nested groups multiply";
    EXPECT_EQ(q[1].color.r, 1.0f);
    EXPECT_NEAR(a1->EffectiveAlpha(), 0.25f, 1e-5f);
    ASSERT_TRUE(q[2].clip.has_value()) << "b1 is clipped by b's mask";
    // The screen centre is at x = 640; b sits 300 to the right and reaches 100 to each side, so
    // its clip starts at 840.
    EXPECT_NEAR(q[2].clip->x, 640 + 300 - 100, 1e-3f);
    EXPECT_NEAR(q[2].clip->width, 200, 1e-3f);
    EXPECT_FALSE(q[0].clip.has_value());

    // Only a1's own 0.5 should remain, without the 0.5 of the group above it.
    groupA1->ignoreParentGroups = true;
    q = DrawAll();
    EXPECT_NEAR(q[1].color.a, 0.5f, 1e-5f) << "a group that ignores its parents starts afresh";
    EXPECT_NEAR(a1->EffectiveAlpha(), 0.5f, 1e-5f);
}

TEST_F(Graphics, ShadowAndOutlineDrawOffsetCopiesBehind) {
    Canvas* canvas = MakeCanvas();
    canvas->scaleFactor = 2;
    RectTransform* rt = MakeRect(canvas->transform(), {10, 10});
    rt->gameObject()->AddComponent<Image>()->color = {1, 1, 1, 0.5f};
    auto* shadow = rt->gameObject()->AddComponent<Shadow>();
    shadow->effectDistance = {2, -3};
    std::vector<Quad> q = DrawAll();
    ASSERT_EQ(q.size(), 2u);
    // The shadow comes first in the list so that the graphic covers it. Scale 2 turns the distance
    // (2, -3) into (4, -6) pixels.
    EXPECT_EQ(q[0].corners[0] - q[1].corners[0], (Vector2{4, -6})) << "the offset is in canvas units";
    EXPECT_NEAR(q[0].color.a, 0.25f, 1e-5f) << "the shadow's alpha times the graphic's";
    EXPECT_EQ(q[0].color.r, 0.0f);
    // Left on, the shadow would add quads of its own to the outline's count: four copies and the
    // graphic make 5.
    shadow->SetEnabled(false);
    rt->gameObject()->AddComponent<Outline>();
    EXPECT_EQ(DrawAll().size(), 5u);
}

TEST_F(Graphics, AlphaHitThresholdReadsTheSprite) {
    Canvas* canvas = MakeCanvas();
    RectTransform* rt = MakeRect(canvas->transform(), {100, 50});  // (590, 335) to (690, 385) on screen
    auto* img = rt->gameObject()->AddComponent<Image>();
    auto tex = std::make_shared<Texture2D>(2, 1);
    tex->SetPixels32({{255, 255, 255, 0}, {255, 255, 255, 255}});  // transparent left, opaque right
    tex->Apply();
    img->sprite = Sprite::Create(tex);
    struct Case {
        float threshold;
        Vector2 at;
        bool valid;
    };
    // x = 600 is a tenth of the way across, in the transparent texel, and 680 is in the opaque
    // one. Threshold 0 accepts even the transparent side, 700 lies past the right edge at 690, and
    // 1.5 is more than any alpha can reach.
    for (Case c : {Case{0, {600, 360}, true}, Case{0.5f, {600, 360}, false}, Case{0.5f, {680, 360}, true},
                   Case{0.5f, {700, 360}, false}, Case{1.5f, {680, 360}, false}}) {
        img->alphaHitTestMinimumThreshold = c.threshold;
        EXPECT_EQ(img->IsRaycastLocationValid(c.at, nullptr), c.valid) << c.threshold << " at " << c.at.x;
    }
}

TEST_F(Graphics, CrossFadeAlphaTweensTheColourAndANewFadeReplacesTheOld) {
    Image* img = SquareImage();
    // Tweens are advanced by hand here, free of how the frame loop is wired.
    img->CrossFadeAlpha(0, 1, false);
    Tweens::Update(0, 0);  // starts: takes the start value
    Tweens::Update(0.5f, 0.5f);
    EXPECT_NEAR(img->color.a, 0.5f, 1e-4f) << "linear";
    // Starts from the current 0.5. The next step passes 0.125 of 0.25 unscaled seconds, so alpha
    // is halfway to 1 at 0.75; on scaled time the fade would already have ended at 1.
    img->CrossFadeAlpha(1, 0.25f, true);
    Tweens::Update(0, 0);
    Tweens::Update(1, 0.125f);
    EXPECT_NEAR(img->color.a, 0.75f, 1e-4f) << "the new fade alone, on unscaled time";
    img->CrossFadeAlpha(0.2f, 0, false);
    EXPECT_EQ(img->color.a, 0.2f) << "no duration sets it now";
    Tweens::Update(1, 1);
    EXPECT_EQ(img->color.a, 0.2f) << "and stops the running fade";
}

TEST_F(Graphics, UITweensDriveTheirValues) {
    Canvas* canvas = MakeCanvas();
    RectTransform* rt = MakeRect(canvas->transform(), {10, 10});
    auto* img = rt->gameObject()->AddComponent<Image>();
    auto* group = rt->gameObject()->AddComponent<CanvasGroup>();
    // Linear easing is set on each tween because the checks expect exact halfway values after half
    // a second.
    UITweens::Fade(group, 0, 1)->SetEase(Ease::Linear);
    UITweens::AnchorPos(rt, {100, 50}, 1)->SetEase(Ease::Linear);
    UITweens::FillAmount(img, 0, 1)->SetEase(Ease::Linear);
    UITweens::ColorTo(img, Color::black(), 1)->SetEase(Ease::Linear);
    Tweens::Update(0, 0);
    Tweens::Update(0.5f, 0.5f);
    EXPECT_NEAR(group->alpha, 0.5f, 1e-4f);
    EXPECT_EQ(rt->anchoredPosition(), (Vector2{50, 25}));
    EXPECT_NEAR(img->fillAmount, 0.5f, 1e-4f);
    EXPECT_NEAR(img->color.r, 0.5f, 1e-4f);
    // The cast picks the overload for graphics, as a bare nullptr would not say which is meant. A
    // null target still returns something that can be queried, but it is not active.
    EXPECT_FALSE(UITweens::Fade(static_cast<Graphic*>(nullptr), 0, 1)->IsActive());
    EXPECT_TRUE(log.Contains("UITweens::Fade: no component"));
}

}  // namespace

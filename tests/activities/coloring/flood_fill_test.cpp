/*
 * Checks how a tap on a colouring page becomes a filled area, from the screen position to the
 * changed pixels. Most rules are tables of small pages drawn as text: MakePage turns the drawing
 * into a texture, a working copy of its pixels and an outline mask, DoFloodFill changes the copy
 * and the texture, and Art turns the result back into text. The mask is built once when the page
 * opens and handed unchanged to every later fill, so colour laid down by a crayon never becomes a
 * wall. Bad input, the limits of the mask and the mapping of taps have tables of their own. At the
 * end, random pages compare the fill with a simple queue-based one that follows the same rules.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <deque>
#include <limits>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "activities/coloring/texture2d_utilities.h"
#include "engine/render/render.h"
#include "engine/ui/ui.h"
#include "tests/engine/ui/ui_test_support.h"
#include "tests/support/engine_fixture.h"

using namespace engine;
using Fill = Texture2dUtilities::FillResult;

namespace {

// Pages drawn as text, top row first as one reads them; the page's row 0 is the last line.
//   '#' outline black        '.' white            'r' red        'b' blue        'k' crayon black
//   't' transparent          'a' dark, alpha 200  'd' dark, r + g + b = 20
//   'h' red at alpha 20 (survives whitening, stays non-opaque)
Color32 FromChar(char c) {
    switch (c) {
        case '#':
            return {0, 0, 0, 255};
        case '.':
            return {255, 255, 255, 255};
        case 'r':
            return {255, 0, 0, 255};
        case 'b':
            return {0, 0, 255, 255};
        case 'k':
            // Opaque with a sum of 3, so a mask built after such a fill would take it for outline;
            // it still differs from '#', which lets ToChar tell the two apart.
            return {1, 1, 1, 255};
        case 't':
            return {0, 0, 0, 0};
        case 'a':
            return {0, 0, 0, 200};
        case 'd':
            return {10, 5, 5, 255};
        case 'h':
            return {255, 0, 0, 20};
        default:
            // ADD_FAILURE only marks the test as failed and carries on, so a pixel still has to be
            // returned.
            ADD_FAILURE() << "no pixel for '" << c << "'";
            return {};
    }
}

// Compares all four channels exactly. A colour outside the legend becomes '?', which shows up in
// the compared drawing. A new letter must be added both to this list and to FromChar, or it will
// print as '?'.
char ToChar(Color32 p) {
    for (char c : std::string("#.rbktadh"))
        if (FromChar(c) == p) return c;
    return '?';
}

// `pixels` is the working copy that fills read and change, `outline` holds one byte per pixel,
// nonzero for outline, and both start with the bottom row.
struct Page {
    int width = 0, height = 0;
    std::vector<Color32> pixels;
    std::vector<uint8_t> outline;
    std::shared_ptr<Texture2D> texture;
};

// The drawing needs at least one row, and every row must be as long as the first, which alone sets
// the width.
Page MakePage(const std::vector<std::string>& art) {
    Page page;
    page.height = static_cast<int>(art.size());
    page.width = static_cast<int>(art.front().size());
    std::vector<Color32> pixels(static_cast<size_t>(page.width * page.height));
    // Turns the drawing upside down: with four rows, text row 0 goes to page row 4 - 1 - 0 = 3 and
    // the last text row to page row 0.
    for (int row = 0; row < page.height; ++row)
        for (int x = 0; x < page.width; ++x)
            pixels[static_cast<size_t>((page.height - 1 - row) * page.width + x)] = FromChar(art[row][x]);
    page.texture = std::make_shared<Texture2D>(page.width, page.height, "page");
    page.texture->SetPixels32(pixels);
    page.texture->Apply();
    // Whitening is off, so 't' and the other non-opaque letters reach the fill with their alpha
    // intact.
    Texture2dUtilities::ReadPageForDrawing(*page.texture, page.pixels, page.outline, false);
    return page;
}

// Applies the same flip as MakePage, so a page that was not filled comes back as the drawing it
// was made from.
std::vector<std::string> Art(const std::vector<Color32>& pixels, int width, int height) {
    std::vector<std::string> art;
    for (int row = 0; row < height; ++row) {
        std::string line;
        for (int x = 0; x < width; ++x)
            line += ToChar(pixels[static_cast<size_t>((height - 1 - row) * width + x)]);
        art.push_back(line);
    }
    return art;
}

class FloodFillTest : public tessel::test::EngineTest {};

// [SECTION] The fill's rules as a table -----------------------------------------------------------------

struct TapStep {
    int x, y;  // page pixel, row 0 at the bottom
    char crayon;
    Fill result;
};

// The taps run in order on the same page, and `after` is compared once, after the last of them.
struct FillCase {
    const char* name;
    std::vector<std::string> before;
    std::vector<TapStep> taps;
    std::vector<std::string> after;
};

TEST_F(FloodFillTest, FillsTheTappedAreaByTheOutlineAndColourRules) {
    // Two rules explain most results: opaque pixels join only when they match the tapped colour,
    // while non-opaque ones join whatever their colour. In "#.d.#" the red tap on white stops at
    // 'd', which is opaque and different; the blue tap on 'd' then finds red on one side and white
    // on the other and fills only itself, giving "#rb.#". In "..hrt" the blue tap takes both
    // whites and the non-opaque 'h', stops at the opaque 'r' and never reaches 't'.
    const FillCase cases[] = {
        {"a tap on outline is refused and changes nothing",
         {"#####", "#...#", "#####"},
         {{0, 1, 'r', Fill::OutlineTapped}, {2, 0, 'r', Fill::OutlineTapped}},
         {"#####", "#...#", "#####"}},
        {"the area inside an outline fills, up to the outline",
         {".....", ".###.", ".#..#", ".###."},
         {{2, 1, 'r', Fill::Filled}},
         {".....", ".###.", ".#rr#", ".###."}},
        {"areas that touch only at a corner fill apart",
         {"##..", "##..", "..##", "..##"},
         {{0, 0, 'r', Fill::Filled}},
         {"##..", "##..", "rr##", "rr##"}},
        {"dark pixels at alpha 200 are no outline and join the fill",
         {"#####", "#.a.#", "#####"},
         {{1, 1, 'r', Fill::Filled}, {2, 1, 'b', Fill::Filled}},
         {"#####", "#bbb#", "#####"}},
        {"r + g + b of 20 is no outline: it bounds a white fill but can be filled itself",
         {"#####", "#.d.#", "#####"},
         {{1, 1, 'r', Fill::Filled}, {2, 1, 'b', Fill::Filled}},
         {"#####", "#rb.#", "#####"}},
        {"an area already of the crayon's colour is found and filled again",
         {"#####", "#rrr#", "#####"},
         {{3, 1, 'r', Fill::Filled}},
         {"#####", "#rrr#", "#####"}},
        {"a second fill spreads over the first colour exactly",
         {"........", ".######.", ".#t..r#.", ".######."},
         {{3, 1, 'r', Fill::Filled}, {2, 1, 'b', Fill::Filled}},
         {"........", ".######.", ".#bbbb#.", ".######."}},
        {"a fill on a non-opaque pixel spreads over non-opaque pixels only",
         {"tt..", "t.tt", "tttt"},
         {{0, 0, 'r', Fill::Filled}},
         {"rr..", "r.rr", "rrrr"}},
        {"a fill on white takes the non-opaque pixels it touches, not those past another colour",
         {"..hrt", "#####"},
         {{0, 1, 'b', Fill::Filled}},
         {"bbbrt", "#####"}},
        {"a U bent back under itself and a pocket reached from below fill whole",
         {".#......", ".#.####.", ".#.#..#.", ".#.#.##.", "...#...."},
         {{0, 4, 'r', Fill::Filled}},
         {"r#rrrrrr", "r#r####r", "r#r#rr#r", "r#r#r##r", "rrr#rrrr"}},
        {"an area filled with near-black crayon is no outline: the mask stays as the page opened",
         {"#####", "#...#", "#####"},
         {{1, 1, 'k', Fill::Filled}, {2, 1, 'r', Fill::Filled}},
         {"#####", "#rrr#", "#####"}},
        {"a page open to every edge fills whole from its far corner",
         {"...", "...", "..."},
         {{2, 2, 'b', Fill::Filled}},
         {"bbb", "bbb", "bbb"}},
        {"a one-pixel page", {"."}, {{0, 0, 'r', Fill::Filled}}, {"r"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        log.Clear();
        Page page = MakePage(c.before);
        // Kept to show that filling leaves the mask alone. The near-black case relies on it: with
        // a mask rebuilt after the 'k' fill, the following red tap would be refused as outline.
        const std::vector<uint8_t> maskAtOpening = page.outline;
        int refused = 0;
        for (const TapStep& tap : c.taps) {
            // The version reveals an applied fill even where the pixels cannot, as when red is
            // laid over red.
            const uint64_t version = page.texture->version();
            const Fill got = Texture2dUtilities::DoFloodFill(
                *page.texture, page.pixels, {static_cast<float>(tap.x), static_cast<float>(tap.y)},
                page.outline, FromChar(tap.crayon));
            EXPECT_EQ(got, tap.result) << "tap " << tap.x << "," << tap.y;
            if (tap.result == Fill::Filled) {
                EXPECT_GT(page.texture->version(), version) << "a fill applies the texture";
            } else {
                EXPECT_EQ(page.texture->version(), version) << "a refused tap leaves the texture alone";
                // Each tap on outline logs one line, so this count must equal the number of "Black
                // Region" entries at the end.
                ++refused;
            }
        }
        EXPECT_EQ(Art(page.pixels, page.width, page.height), c.after);
        EXPECT_EQ(page.texture->GetPixels32(), page.pixels) << "the texture holds the working copy";
        EXPECT_EQ(page.outline, maskAtOpening);
        EXPECT_EQ(log.Count("Black Region"), refused);
    }
}

TEST_F(FloodFillTest, AppliedColourIsAlwaysOpaque) {
    // The tap is on white and the transparent pixel joins it, so all six pixels change; the
    // crayon's alpha of 0 must still come out as 255.
    Page page = MakePage({"...", ".t."});
    ASSERT_EQ(Texture2dUtilities::DoFloodFill(*page.texture, page.pixels, {0, 0}, page.outline,
                                              Color32{10, 20, 30, 0}),
              Fill::Filled);
    for (const Color32& p : page.pixels) EXPECT_EQ(p, (Color32{10, 20, 30, 255}));
}

TEST_F(FloodFillTest, BadInputIsLoggedAndChangesNothing) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // The page is 3 wide and 2 high, so x = 3 and y = 2 are the first positions outside it.
    // Dropping one entry leaves 5 where 6 are needed, as if the array belonged to another page.
    struct Case {
        const char* name;
        Vector2 position;
        int dropPixels;  // the working copy is this much shorter than the page
        int dropMask;
    } cases[] = {
        {"left of the page", {-1, 0}, 0, 0},      {"right of the page", {3, 0}, 0, 0},
        {"above the page", {0, 2}, 0, 0},         {"not a number", {nan, 0}, 0, 0},
        {"pixels of another page", {0, 0}, 1, 0}, {"an outline of another page", {0, 0}, 0, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        log.Clear();
        Page page = MakePage({"...", "..."});
        page.pixels.resize(page.pixels.size() - static_cast<size_t>(c.dropPixels));
        page.outline.resize(page.outline.size() - static_cast<size_t>(c.dropMask));
        // Taken after the shortening, so the comparison covers the array just as the fill receives
        // it.
        const auto before = page.pixels;
        const uint64_t version = page.texture->version();
        EXPECT_EQ(Texture2dUtilities::DoFloodFill(*page.texture, page.pixels, c.position, page.outline,
                                                  FromChar('r')),
                  Fill::Refused);
        EXPECT_EQ(page.pixels, before);
        EXPECT_EQ(page.texture->version(), version);
        EXPECT_TRUE(log.Contains("Error::Texture2dUtilities::DoFloodFill::"));
        // Bad input has its own result and its own log line, distinct from a tap on outline.
        EXPECT_FALSE(log.Contains("Black Region"));
    }
    // Here the empty arrays do match the 0 x 0 page, so comparing sizes is not enough to refuse
    // the tap; there is simply no pixel at (0, 0).
    Texture2D empty(0, 0);
    std::vector<Color32> none;
    EXPECT_EQ(Texture2dUtilities::DoFloodFill(empty, none, {0, 0}, {}, FromChar('r')), Fill::Refused);
}

TEST_F(FloodFillTest, SpanTextForLogs) {
    EXPECT_EQ((Texture2dUtilities::PointsRegion{-1, 3, 9, 4}.ToString()), "(direction=-1,x[3->9] y=4)");
}

// [SECTION] Outline mask and the tap-to-fill whitening ---------------------------------------------------

TEST_F(FloodFillTest, OutlineMaskAndWhiteningAtTheirBounds) {
    // `prepared` is the pixel expected after reading, and `outline` is judged on that, not on the
    // input. The rows sit on both sides of each limit: outline needs alpha above 200 and r + g + b
    // below 20, so alpha 201 counts and 200 does not, a sum of 19 counts and 20 does not.
    // Whitening takes alpha below 20: 19 turns opaque white, 20 stays as it is.
    struct Case {
        Color32 pixel;
        bool whiten;
        Color32 prepared;
        bool outline;
    } cases[] = {
        {{0, 0, 0, 201}, false, {0, 0, 0, 201}, true},
        {{0, 0, 0, 200}, false, {0, 0, 0, 200}, false},  // alpha exactly 200
        {{19, 0, 0, 255}, false, {19, 0, 0, 255}, true},
        {{10, 5, 5, 255}, false, {10, 5, 5, 255}, false},  // r + g + b exactly 20
        {{6, 7, 6, 255}, false, {6, 7, 6, 255}, true},
        {{255, 255, 255, 255}, false, {255, 255, 255, 255}, false},
        {{0, 0, 0, 19}, false, {0, 0, 0, 19}, false},  // the colouring book keeps transparency
        {{0, 0, 0, 19}, true, {255, 255, 255, 255}, false},
        {{40, 80, 0, 0}, true, {255, 255, 255, 255}, false},
        {{0, 0, 0, 20}, true, {0, 0, 0, 20}, false},  // stays non-opaque
        {{0, 0, 0, 255}, true, {0, 0, 0, 255}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.pixel.r) << "," << int(c.pixel.g) << "," << int(c.pixel.b)
                                        << "," << int(c.pixel.a) << (c.whiten ? " whitened" : ""));
        // The colour test is checked by itself here and through the mask further down; both must
        // agree.
        EXPECT_EQ(Texture2dUtilities::IsBlack(c.prepared), c.outline);
        Texture2D page(2, 1);
        page.SetPixels32({c.pixel, {255, 255, 255, 255}});
        page.Apply();
        const uint64_t version = page.version();
        std::vector<Color32> colors;
        std::vector<uint8_t> outline;
        Texture2dUtilities::ReadPageForDrawing(page, colors, outline, c.whiten);
        ASSERT_EQ(colors.size(), 2u);
        ASSERT_EQ(outline.size(), 2u);
        EXPECT_EQ(colors[0], c.prepared);
        EXPECT_EQ(outline[0] != 0, c.outline);
        EXPECT_EQ(page.GetPixels32(), colors) << "the prepared pixels are the page's";
        // The version has to rise whenever whitening is asked for, even in the rows with alpha 20
        // and 255, where no pixel changes.
        if (c.whiten) {
            EXPECT_GT(page.version(), version) << "whitened pages are applied";
        }
    }
}

// [SECTION] Tap to pixel --------------------------------------------------------------------------------

TEST_F(FloodFillTest, TapMapsToAPagePixelClampedAtTheEdges) {
    // Infinity is not clamped to the near edge: even positive infinity ends at 0 and not at 1023,
    // because it counts as the smallest integer before the clamp.
    const float inf = std::numeric_limits<float>::infinity();
    // The rectangle's minimum is subtracted and the rest scaled by page size over rectangle size,
    // 2 on both axes here. For x = -254.6 that is 1.4 * 2 = 2.8, cut to 2. The right edge gives
    // 512 * 2 = 1024, one past the last column, and is clamped to 1023.
    const Rect centred{-256, -192, 512, 384};  // a 1024 x 768 page shown at half size, pivot in the middle
    const struct Case {
        const char* name;
        Vector2 local;
        Rect rect;
        Texture2dUtilities::PixelPosition pixel;
    } cases[] = {
        {"bottom left corner is row 0", {-256, -192}, centred, {0, 0}},
        {"top right edge", {256, 192}, centred, {1023, 767}},
        {"just inside the top right", {255.9f, 191.9f}, centred, {1023, 767}},
        {"left of and below the image", {-300, -250}, centred, {0, 0}},
        {"right of and above the image", {900, 400}, centred, {1023, 767}},
        {"truncated toward zero", {-254.6f, -190.6f}, centred, {2, 2}},
        {"a hair left of the image", {-256.2f, 0}, centred, {0, 384}},
        {"centre", {0, 0}, centred, {512, 384}},
        {"rect with its minimum at the origin", {10, 20}, Rect{0, 0, 1024, 768}, {10, 20}},
        {"an infinite value counts as the smallest integer", {inf, -inf}, centred, {0, 0}},
        {"an empty rect", {10, 10}, Rect{0, 0, 0, 0}, {0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Texture2dUtilities::TapToPixel(c.local.x, c.local.y, c.rect.xMin(), c.rect.yMin(),
                                                 c.rect.width, c.rect.height, 1024, 768),
                  c.pixel);
        // The vector overload must give the same pixel as whole-number floats, with no fraction
        // left over.
        const Vector2 p = Texture2dUtilities::TapToPixel(c.local, c.rect, 1024, 768);
        EXPECT_EQ(p.x, static_cast<float>(c.pixel.x));
        EXPECT_EQ(p.y, static_cast<float>(c.pixel.y));
    }
}

class FloodFillScreenTest : public tessel::test::UITest {};

TEST_F(FloodFillScreenTest, ScreenTapOnTheShownPageFindsItsPixel) {
    Input::SetScreenSize(1280, 720);
    Canvas* canvas = MakeCanvas();
    RectTransform* shown = MakeRect(canvas->transform(), {512, 384});  // centred: 384..896 x 168..552
    // The layout has to run before the taps are mapped, so that the image has its place on the
    // screen.
    UpdateLayout();
    const struct Case {
        Vector2 screen;
        Vector2 pixel;
    } cases[] = {
        {{384, 168}, {0, 0}},      {{895.5f, 551.5f}, {1023, 767}},
        {{896, 552}, {1023, 767}}, {{1200, 700}, {1023, 767}},
        {{10, 10}, {0, 0}},        {{640, 169}, {512, 2}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.screen.x << "," << c.screen.y);
        // The page is shown at half size from (384, 168). Screen (640, 169) is 256 right of that
        // corner and 1 above it, so it gives pixel (512, 2). All these offsets are whole or half
        // numbers, so exact comparison of floats works.
        const Vector2 p = Texture2dUtilities::ScreenToPixel(shown, c.screen, nullptr, 1024, 768);
        EXPECT_EQ(p.x, c.pixel.x);
        EXPECT_EQ(p.y, c.pixel.y);
    }
}

// [SECTION] Against a plain flood fill ------------------------------------------------------------------

// One pixel at a time from a queue, four neighbours: the result the span fill must reach.
std::vector<uint8_t> ReferenceRegion(const std::vector<Color32>& px, const std::vector<uint8_t>& outline,
                                     int w, int h, int sx, int sy) {
    // The start pixel is marked without being tested, so callers must not pass one that lies on
    // outline.
    std::vector<uint8_t> in(px.size(), 0);
    const Color32 seed = px[static_cast<size_t>(sy * w + sx)];
    // An opaque start accepts its own colour plus any non-opaque pixel; a non-opaque start accepts
    // non-opaque pixels only. Every neighbour is judged against the start pixel, not against the
    // one it was reached from.
    auto open = [&](int x, int y) {
        const size_t i = static_cast<size_t>(y * w + x);
        if (outline[i] || in[i]) return false;
        const Color32 p = px[i];
        return p.a != 255 || (seed.a == 255 && p.r == seed.r && p.g == seed.g && p.b == seed.b);
    };
    std::deque<std::pair<int, int>> todo{{sx, sy}};
    in[static_cast<size_t>(sy * w + sx)] = 1;
    while (!todo.empty()) {
        auto [x, y] = todo.front();
        todo.pop_front();
        const int dx[] = {1, -1, 0, 0}, dy[] = {0, 0, 1, -1};
        for (int k = 0; k < 4; ++k) {
            const int nx = x + dx[k], ny = y + dy[k];
            // The bounds come before open(), which indexes the arrays without checking.
            if (nx < 0 || ny < 0 || nx >= w || ny >= h || !open(nx, ny)) continue;
            // Marked when queued, not when taken out, so no pixel can enter the queue twice.
            in[static_cast<size_t>(ny * w + nx)] = 1;
            todo.push_back({nx, ny});
        }
    }
    return in;
}

// Random pages: outline strokes and blobs, opaque patches of a few colours, non-opaque patches, and
// sometimes dense noise; then several taps in a row on the same page, as a child colours it.
TEST_F(FloodFillTest, MatchesAPlainFloodFillOnRandomPages) {
    // The fixed seed repeats the same pages on every run with one standard library; the
    // distribution's algorithm is left to the implementation, so another library may draw
    // different ones.
    std::mt19937 rng(20240611);
    // All draws share one generator, so adding or removing a single call changes every page and
    // tap after it.
    auto uniform = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    // Positions matter: entry 0 is the background and entry 3 the outline black. Entries 4 to 6
    // are non-opaque, and the last has a sum of exactly 20, so it is dark but no outline.
    const Color32 palette[] = {{255, 255, 255, 255}, {255, 0, 0, 255},  {0, 160, 0, 255}, {0, 0, 0, 255},
                               {0, 0, 0, 0},         {30, 30, 30, 120}, {0, 0, 0, 200},   {9, 6, 5, 255}};
    // Counts fills, not pages: one page can add up to six, one for each tap.
    int pagesWithBigAreas = 0;
    for (int round = 0; round < 160; ++round) {
        // Every twentieth round, eight in all, gets a large page of at least 150 x 100. The others
        // hold at most 48 x 40 = 1920 pixels, so only the large ones can pass the 2000-pixel mark
        // below.
        const int w = round % 20 == 0 ? uniform(150, 260) : uniform(1, 48);
        const int h = round % 20 == 0 ? uniform(100, 200) : uniform(1, 40);
        SCOPED_TRACE(testing::Message() << "round " << round << ", " << w << " x " << h);
        std::vector<Color32> px(static_cast<size_t>(w * h), palette[0]);
        // Drops whatever falls off the page, so patches and strokes may run past the edges.
        auto put = [&](int x, int y, Color32 c) {
            if (x >= 0 && y >= 0 && x < w && y < h) px[static_cast<size_t>(y * w + x)] = c;
        };
        const int patches = uniform(0, 6);
        for (int i = 0; i < patches; ++i) {
            const Color32 c = palette[uniform(1, 7)];
            const int x0 = uniform(0, w - 1), y0 = uniform(0, h - 1), pw = uniform(1, w), ph = uniform(1, h);
            for (int y = y0; y < y0 + ph; ++y)
                for (int x = x0; x < x0 + pw; ++x) put(x, y, c);
        }
        const int strokes = uniform(0, 12);
        for (int i = 0; i < strokes; ++i) {  // random walks, sometimes diagonal: corner-only contacts
            int x = uniform(0, w - 1), y = uniform(0, h - 1);
            const int len = uniform(1, 3 * (w + h));
            for (int s = 0; s < len; ++s) {
                put(x, y, palette[3]);
                x += uniform(-1, 1);
                y += uniform(-1, 1);
            }
        }
        if (round % 7 == 3) {
            // A percentage: each pixel turns to outline with this chance, which leaves many tiny
            // areas and narrow passages.
            const int density = uniform(20, 55);
            for (auto& p : px)
                if (uniform(0, 99) < density) p = palette[3];
        }
        std::vector<uint8_t> outline;
        // Built before the first tap and used for all six. The crayon may be the outline black
        // itself, and an area filled with it must stay fillable.
        Texture2dUtilities::BuildOutlineMask(px, outline);

        // Painted by the reference alone, while `px` is painted by the fill under test; both carry
        // their colours on from tap to tap.
        auto expected = px;
        for (int tap = 0; tap < 6; ++tap) {
            const int x = uniform(0, w - 1), y = uniform(0, h - 1);
            const Color32 crayon = palette[uniform(0, 7)];
            const size_t i = static_cast<size_t>(y * w + x);
            const Fill got = Texture2dUtilities::DoFloodFill(px, w, h, x, y, outline, crayon);
            if (outline[i]) {
                EXPECT_EQ(got, Fill::OutlineTapped);
            } else {
                ASSERT_EQ(got, Fill::Filled);
                const auto want = ReferenceRegion(expected, outline, w, h, x, y);
                // Works on `expected`, which still shows the page before this tap; `px` has
                // already been painted by now.
                const auto& region =
                    Texture2dUtilities::floodFillLineGetRegion(x, y, expected, outline, w, h);
                ASSERT_EQ(region, want) << "tap " << tap << " at " << x << "," << y;
                size_t filled = 0;
                for (size_t k = 0; k < want.size(); ++k) {
                    if (!want[k]) continue;
                    // The alpha is forced to 255 because the palette also offers non-opaque
                    // crayons, and the fill lays every colour down opaque.
                    expected[k] = {crayon.r, crayon.g, crayon.b, 255};
                    ++filled;
                }
                if (filled > 2000) ++pagesWithBigAreas;
            }
            // Runs after refused taps too, where it shows that nothing changed. It stops the test
            // at the first difference, since later taps would start from pages that no longer
            // match.
            ASSERT_EQ(px, expected) << "tap " << tap << " at " << x << "," << y;
        }
    }
    // Guards the test itself: if the random pages changed so that large fills became rare, the
    // comparison would pass while covering little but small areas.
    EXPECT_GT(pagesWithBigAreas, 5) << "the pages should also hold large areas";
}

}  // namespace

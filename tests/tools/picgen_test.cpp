/*
 * Follows a picture recipe from text to file: Parse turns the text into commands and diagnostics,
 * Render paints the commands into an Image, and EncodePng makes bytes that DecodePng reads back.
 * Recipes meant to be clean mostly go through Draw, which records a failure for a message from
 * either stage; tests of refusals call the stages themselves and inspect the diagnostics. Small
 * helpers then judge the pixels by colour, connection or bounding box. The last tests convert a
 * directory tree and read the project's own recipes, so they depend on the content folder of the
 * source tree.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <queue>
#include <sstream>

#include "tests/support/files.h"
#include "tools/picgen/picgen_lib.h"

using picgen::Color;
using picgen::Image;

namespace {

constexpr Color kRed{255, 0, 0, 255};
constexpr Color kWhite{255, 255, 255, 255};
constexpr Color kBlack{0, 0, 0, 255};

std::string Describe(const std::vector<picgen::Diagnostic>& diagnostics) {
    std::string out;
    for (const auto& d : diagnostics) out += d.Format("recipe") + "\n";
    return out;
}

// Parses and paints a recipe that must be free of messages.
Image Draw(const std::string& recipe) {
    picgen::ParseResult parsed = picgen::Parse(recipe);
    // EXPECT and not ASSERT, because gtest's fatal assertions need a function that returns void. A
    // recipe with messages is therefore still painted, and the caller goes on with whatever image
    // comes out.
    EXPECT_TRUE(parsed.diagnostics.empty()) << Describe(parsed.diagnostics);
    std::vector<picgen::Diagnostic> diagnostics;
    Image image = picgen::Render(parsed.recipe, diagnostics);
    EXPECT_TRUE(diagnostics.empty()) << Describe(diagnostics);
    return image;
}

// The tolerance is inclusive and applies to each channel by itself, alpha too. A difference of 3
// in one channel fails at tolerance 2 even when the other three match exactly.
bool Near(Color a, Color b, int tolerance) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance &&
           std::abs(a.b - b.b) <= tolerance && std::abs(a.a - b.a) <= tolerance;
}

// The casts make the channels print as numbers; an 8-bit channel put straight into the stream
// would come out as a character.
std::string Show(Color c) {
    std::ostringstream s;
    s << "(" << int(c.r) << "," << int(c.g) << "," << int(c.b) << "," << int(c.a) << ")";
    return s.str();
}

// Pixels 4-connected to `from` through pixels of the same colour.
std::vector<bool> FloodFrom(const Image& image, int x, int y) {
    // One flag a pixel, row after row, at index y * width + x. The cast comes before the
    // multiplication so that the product is worked out in size_t and not in int.
    std::vector<bool> seen(static_cast<size_t>(image.width) * image.height);
    const Color colour = image.At(x, y);
    std::queue<std::pair<int, int>> todo;
    todo.push({x, y});
    // A pixel is marked when it is queued, not when it is taken out. Otherwise two neighbours
    // could both queue it before its turn came, and the queue would fill with repeats.
    seen[static_cast<size_t>(y) * image.width + x] = true;
    while (!todo.empty()) {
        auto [cx, cy] = todo.front();
        todo.pop();
        // Side neighbours only, no diagonals. A slanted line whose pixels touch just at their
        // corners therefore still holds the flood back.
        for (auto [dx, dy] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}}) {
            int nx = cx + dx, ny = cy + dy;
            if (nx < 0 || ny < 0 || nx >= image.width || ny >= image.height) continue;
            size_t i = static_cast<size_t>(ny) * image.width + nx;
            // The colour must match exactly, so a pixel one level away from the starting colour
            // stops the flood as firmly as a black one.
            if (seen[i] || image.At(nx, ny) != colour) continue;
            seen[i] = true;
            todo.push({nx, ny});
        }
    }
    return seen;
}

// Stops at the first pixel that is neither opaque black nor opaque white, scanning rows from the
// top, and writes its colour and place to `firstOther`. The string is left untouched when the
// image passes. Alpha is part of the comparison, so a transparent pixel fails too.
bool OnlyBlackAndWhite(const Image& image, std::string& firstOther) {
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            Color c = image.At(x, y);
            if (c != kBlack && c != kWhite) {
                firstOther = Show(c) + " at " + std::to_string(x) + "," + std::to_string(y);
                return false;
            }
        }
    }
    return true;
}

// ---------------------------------------------------------------------------------------------

TEST(PicgenParse, ErrorsNameTheirLine) {
    // `line` counts from 1; 0 stands for a message about the recipe as a whole, which has no line
    // to name. `fragment` need only occur somewhere in the first message, so the rest of the
    // wording is free to change.
    struct Case {
        std::string recipe;
        int line;
        std::string fragment;
    };
    // Only the first diagnostic is compared, so the fault under test has to be the first one
    // reported. In the first row the rect lacks its fourth number, so the parser meets the word
    // "fill" where h belongs and says so. The size row allows 1 to 8192, and 0 falls just below
    // it.
    const Case cases[] = {
        {"size 10 10\nrect 1 2 3 fill red\n", 2, "h is 'fill'"},
        {"size 10 10\nrect 1 2 3\n", 2, "missing h"},
        {"size 10 10\n\n# note\nblob 1 2\n", 4, "unknown command"},
        {"size 10 10\ncircle 5 5 2 fill #12345\n", 2, "not a colour"},
        {"size 10 10\ncircle 5 5 2 fill #GG0000\n", 2, "not a colour"},
        {"circle 5 5 2 fill red\nsize 10 10\n", 1, "before the size"},
        {"size 10 10\nsize 5 5\n", 2, "twice"},
        {"size 0 10\n", 1, "1..8192"},
        {"size 10.5 10\n", 1, "whole"},
        {"size 10 10\ntext 1 1 12 black \"open\n", 2, "closing quote"},
        {"size 10 10\ntext 1 1 12 black label\n", 2, "quoted"},
        {"size 10 10\ntext 1 1 12 black \"\"\n", 2, "empty"},
        {"size 10 10\ntext 1 1 12 black \"a\" middle\n", 2, "'middle'"},
        {"size 10 10\nrect 0 0 5 5\n", 2, "needs fill"},
        {"size 10 10\nrect 0 0 5 5 fill red stroke blue\n", 2, "missing width"},
        {"size 10 10\nrect 0 0 5 5 fill red fill blue\n", 2, "twice"},
        {"size 10 10\nrect 0 0 5 5 fill red extra\n", 2, "'extra'"},
        {"size 10 10\nrect 0 0 -5 5 fill red\n", 2, "positive"},
        {"size 10 10\nline 0 0 5 5 black\n", 2, "width COLOR"},
        {"size 10 10\nline 0 0 5 5 0 black\n", 2, "positive"},
        {"size 10 10\npolygon 0 0 5 5 fill red\n", 2, "3 points"},
        {"size 10 10\npolygon 0 0 5 5 9 fill red\n", 2, "pairs"},
        {"size 10 10\nstar 5 5 4 2 2.5 fill red\n", 2, "points"},
        {"size 10 10\ncircle 5 5 nan fill red\n", 2, "'nan'"},
        {"size 10 10\noutline 2\n", 2, "at least 3"},
        {"size 10 10\n\"rect\" 0 0 1 1 fill red\n", 2, "start with a command"},
        {"size 10 10\nemoji 0 0 8\n", 2, "expected a code point"},
        {"size 10 10\nemoji 0 0 8 1F34E\n", 2, "'1F34E' is not a code point"},
        {"size 10 10\nemoji 0 0 8 U+D800\n", 2, "not a code point"},
        {"size 10 10\nemoji 0 0 8 U+110000\n", 2, "not a code point"},
        {"size 10 10\nemoji 0 0 0 U+1F34E\n", 2, "1..4096"},
        {"size 10 10\nemoji 0 0 8 U+1F34E bold\n", 2, "bold"},
        {"size 10 10\noutline\nemoji 0 0 8 U+1F34E\n", 3, "outline page"},
        {"", 0, "no size"},
    };
    for (const Case& c : cases) {
        picgen::ParseResult parsed = picgen::Parse(c.recipe);
        // Fatal, because front() on an empty list would be undefined behaviour.
        ASSERT_FALSE(parsed.ok()) << c.recipe;
        const picgen::Diagnostic& first = parsed.diagnostics.front();
        EXPECT_TRUE(first.error) << c.recipe;
        EXPECT_EQ(first.line, c.line) << c.recipe << Describe(parsed.diagnostics);
        EXPECT_NE(first.message.find(c.fragment), std::string::npos)
            << c.recipe << Describe(parsed.diagnostics);
        const std::string where = c.line ? "a.txt:" + std::to_string(c.line) + ": error: " : "a.txt: error: ";
        // rfind with position 0 can match at the very start alone, which makes this a test for a
        // prefix: 0 when the message begins with `where`, npos otherwise.
        EXPECT_EQ(first.Format("a.txt").rfind(where, 0), 0u) << first.Format("a.txt");
    }
}

TEST(PicgenParse, GoesOnPastBadLinesAndKeepsTheGoodOnes) {
    picgen::ParseResult parsed = picgen::Parse(
        "size 10 10\nblob\nrect 0 0 1 1 fill red # a comment\nrect 0 0 fill red\ncircle 1 1 1 fill blue\n");
    ASSERT_EQ(parsed.diagnostics.size(), 2u) << Describe(parsed.diagnostics);
    EXPECT_EQ(parsed.diagnostics[0].line, 2);
    EXPECT_EQ(parsed.diagnostics[1].line, 4);
    ASSERT_EQ(parsed.recipe.commands.size(), 2u);
    EXPECT_EQ(parsed.recipe.commands[0].line, 3);
    EXPECT_EQ(parsed.recipe.commands[1].shape, picgen::Shape::Circle);
}

TEST(PicgenParse, ReadsColoursCommentsAndStrings) {
    struct Case {
        std::string word;
        std::optional<Color> colour;
    };
    // Six digits give an opaque colour, and eight carry alpha in the last pair. The refused words
    // cover a wrong length, a letter past F, and a minus sign that brings the word to the right
    // length and that a lenient number reader might accept.
    const Case colours[] = {
        {"#FF8000", Color{255, 128, 0, 255}},
        {"#11223344", Color{0x11, 0x22, 0x33, 0x44}},
        {"White", kWhite},
        {"transparent", Color{0, 0, 0, 0}},
        {"#1234", std::nullopt},
        {"#12345G", std::nullopt},
        {"#-12345", std::nullopt},
        {"chartreuse", std::nullopt},
    };
    for (const Case& c : colours) EXPECT_EQ(picgen::ParseColor(c.word), c.colour) << c.word;

    picgen::ParseResult parsed = picgen::Parse(
        "  # an indented comment\nsize 8 4\nrect 0 0 4 4 fill #00FF00 # green\n"
        "text 0 0 12 #000000 \"say \\\"hi\\\" \\\\ # not a comment\" bold center\n");
    ASSERT_TRUE(parsed.diagnostics.empty()) << Describe(parsed.diagnostics);
    ASSERT_EQ(parsed.recipe.commands.size(), 2u);
    // The extra parentheses keep the commas of the braced colour from being read by the
    // preprocessor as further macro arguments.
    EXPECT_EQ(parsed.recipe.commands[0].fill, (Color{0, 255, 0, 255}));
    const picgen::Command& text = parsed.recipe.commands[1];
    EXPECT_EQ(text.text, "say \"hi\" \\ # not a comment");
    EXPECT_TRUE(text.bold);
    EXPECT_TRUE(text.center);
}

TEST(PicgenParse, BackgroundOnAnOutlinePageIsAWarning) {
    picgen::ParseResult parsed = picgen::Parse("size 10 10\noutline\nbackground red\ncircle 5 5 3\n");
    // ok() stays true although there is a diagnostic: it is about errors, and a warning does not
    // count as one. A caller that wants no messages at all has to look at the list, as Draw does.
    EXPECT_TRUE(parsed.ok());
    ASSERT_EQ(parsed.diagnostics.size(), 1u);
    EXPECT_FALSE(parsed.diagnostics[0].error);
    EXPECT_EQ(parsed.diagnostics[0].line, 3);
}

// ---------------------------------------------------------------------------------------------

TEST(PicgenRaster, ShapesLandOnTheirPixels) {
    struct Probe {
        int x, y;
        Color expected;
    };
    struct Case {
        std::string command;
        std::vector<Probe> probes;
    };
    constexpr Color kBlue{0, 0, 255, 255};
    // The probes sit on both sides of an edge. A rect at 10 5 of 20 by 10 covers columns 10..29
    // and rows 5..14, so 29,14 is red and 30,10 white. A stroke is centred on its edge: width 4 on
    // radius 10 paints from 8 to 12, so the ring holds 20,10 but neither 20,15 nor 20,5.
    const Case cases[] = {
        // y is down: a flipped picture puts the rect at rows 25..34 instead.
        {"rect 10 5 20 10 fill red",
         {{10, 5, kRed},
          {29, 14, kRed},
          {20, 10, kRed},
          {9, 10, kWhite},
          {30, 10, kWhite},
          {20, 4, kWhite},
          {20, 15, kWhite},
          {20, 30, kWhite},
          {39, 39, kWhite}}},
        {"circle 20 20 10 fill red",
         {{20, 20, kRed},
          {20, 12, kRed},
          {27, 20, kRed},
          {20, 31, kWhite},
          {11, 11, kWhite},
          {0, 0, kWhite},
          {39, 39, kWhite}}},
        {"ellipse 20 20 15 5 fill red", {{20, 20, kRed}, {8, 20, kRed}, {20, 10, kWhite}, {20, 26, kWhite}}},
        {"roundrect 5 5 30 30 10 fill red",
         {{20, 20, kRed}, {5, 20, kRed}, {5, 5, kWhite}, {34, 34, kWhite}}},
        {"polygon 0 0 39 0 0 39 fill red", {{5, 5, kRed}, {30, 30, kWhite}, {39, 39, kWhite}}},
        {"star 20 20 18 8 5 fill red", {{20, 20, kRed}, {20, 6, kRed}, {20, 1, kWhite}, {39, 39, kWhite}}},
        {"circle 20 20 10 stroke blue 4",
         {{20, 20, kWhite}, {20, 10, kBlue}, {10, 20, kBlue}, {20, 15, kWhite}, {20, 5, kWhite}}},
        {"rect 10 10 20 20 fill red stroke blue 4",
         {{20, 20, kRed}, {10, 20, kBlue}, {8, 8, kBlue}, {6, 6, kWhite}}},
        {"line 5 30 35 30 4 blue",
         {{20, 30, kBlue}, {20, 29, kBlue}, {20, 27, kWhite}, {20, 33, kWhite}, {2, 30, kWhite}}},
    };
    for (const Case& c : cases) {
        // White is painted first so that a pixel outside the shape has a definite opaque colour to
        // compare with.
        Image image = Draw("size 40 40\nbackground white\n" + c.command + "\n");
        ASSERT_EQ(image.width, 40);
        for (const Probe& p : c.probes) {
            Color got = image.At(p.x, p.y);
            // Two levels a channel leave room for rounding while staying far from the gap between
            // the colours used here.
            EXPECT_TRUE(Near(got, p.expected, 2)) << c.command << " at " << p.x << "," << p.y << ": "
                                                  << Show(got) << " not " << Show(p.expected);
        }
    }
}

TEST(PicgenRaster, EdgesAreAntiAliasedAndAlphaBlends) {
    struct Case {
        std::string recipe;
        int x, y;
        Color expected;
        int tolerance;
    };
    // Half of column 10 lies under the rect that starts at 10.5, so green is about 255 / 2. Alpha
    // 0x80 is 128 / 255 = 0.502. Laid over itself it gives 0.502 + 0.502 * 0.498 = 0.752, or 192.
    // Red's share of that is 0.502 / 0.752, or 170 of 255, and the blue beneath keeps the other
    // 85.
    const Case cases[] = {
        {"background white\nrect 10.5 0 10 40 fill red",
         10,
         20,
         {255, 128, 128, 255},
         3},  // half-covered pixel
        {"background white\nrect 0 0 40 40 fill #FF000080", 5, 5, {255, 127, 127, 255}, 2},
        {"rect 0 0 40 40 fill #FF000080",
         5,
         5,
         {255, 0, 0, 128},
         1},  // over transparent keeps straight colour
        {"rect 0 0 40 40 fill #0000FF80\nrect 0 0 40 40 fill #FF000080", 5, 5, {170, 0, 85, 192}, 2},
        {"rect 0 0 5 5 fill red", 20, 20, {0, 0, 0, 0}, 0},  // the default canvas is transparent
    };
    for (const Case& c : cases) {
        // No background line is added here: the rows that need one bring it along, and the others
        // test painting on a clear canvas.
        Image image = Draw("size 40 40\n" + c.recipe + "\n");
        Color got = image.At(c.x, c.y);
        EXPECT_TRUE(Near(got, c.expected, c.tolerance)) << c.recipe << ": " << Show(got);
    }
}

TEST(PicgenRaster, TextIsDrawnAndCentred) {
    Image image = Draw("size 64 64\nbackground white\ntext 32 32 40 black \"H\" center bold\n");
    // The limits start outside the picture and the wrong way round, so the first ink pixel sets
    // all four. With no ink maxX stays at -1, which the check after the loops looks for.
    int minX = 64, maxX = -1, minY = 64, maxY = -1;
    for (int y = 0; y < 64; ++y) {
        for (int x = 0; x < 64; ++x) {
            // Black text on white passes through greys at its edges, so one channel is enough to
            // tell them apart: a pixel darker than the middle counts as ink.
            if (image.At(x, y).r < 128)
                minX = std::min(minX, x), maxX = std::max(maxX, x), minY = std::min(minY, y),
                maxY = std::max(maxY, y);
        }
    }
    ASSERT_GE(maxX, 0) << "no ink";
    EXPECT_NEAR((minX + maxX) / 2.0, 32, 3);
    EXPECT_NEAR((minY + maxY) / 2.0, 32, 6);  // the line box holds a descender below the glyph
    // A minimum height at size 40, so that a stray dot in the right place cannot pass for the
    // letter.
    EXPECT_GT(maxY - minY, 20);
}

TEST(PicgenRaster, MissingFontIsAnErrorOnItsLine) {
    picgen::ParseResult parsed = picgen::Parse("size 8 8\nrect 0 0 8 8 fill red\ntext 0 0 8 black \"a\"\n");
    // Parsing succeeds because the recipe itself is sound; the font is first missed when Render
    // has to draw the text.
    ASSERT_TRUE(parsed.ok());
    std::vector<picgen::Diagnostic> diagnostics;
    // The designated initialiser changes the font folder and leaves the other options at their
    // defaults.
    Image image = picgen::Render(parsed.recipe, diagnostics, {.fontDir = "/nonexistent"});
    ASSERT_EQ(diagnostics.size(), 1u);
    EXPECT_EQ(diagnostics[0].line, 3);
    EXPECT_NE(diagnostics[0].message.find("font"), std::string::npos);
    EXPECT_EQ(image.At(4, 4), kRed);  // the rest is still painted
}

// ---------------------------------------------------------------------------------------------

// Opaque pixels of `image`: how many, and their bounding box.
struct Ink {
    // The starting values describe an empty box, with the minimum above the maximum. Check `count`
    // before using the box of an image that may hold no opaque pixel.
    int count = 0, minX = INT32_MAX, minY = INT32_MAX, maxX = -1, maxY = -1;
    long r = 0, g = 0, b = 0;  ///< summed over the opaque pixels
};
Ink OpaqueInk(const Image& image) {
    Ink ink;
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            const Color c = image.At(x, y);
            // Partly covered edge pixels are left out, so the box can be slightly smaller than the
            // picture as the eye sees it.
            if (c.a != 255) continue;
            ++ink.count, ink.r += c.r, ink.g += c.g, ink.b += c.b;
            ink.minX = std::min(ink.minX, x), ink.maxX = std::max(ink.maxX, x);
            ink.minY = std::min(ink.minY, y), ink.maxY = std::max(ink.maxY, y);
        }
    }
    return ink;
}

TEST(PicgenEmoji, DrawsTheColourPictureFittedInItsBox) {
    const Image apple = Draw("size 100 100\nemoji 10 20 64 U+1F34E\n");
    const Ink ink = OpaqueInk(apple);
    // A third of the 64 by 64 box is 1365 pixels, a floor that a few specks would not reach.
    ASSERT_GT(ink.count, 64 * 64 / 3) << "hardly any picture";
    // The box starts at 10,20 and is 64 wide and high, so its last column is 73 and its last row
    // 83.
    EXPECT_GE(ink.minX, 10);
    EXPECT_GE(ink.minY, 20);
    EXPECT_LT(ink.maxX, 74);
    EXPECT_LT(ink.maxY, 84);
    // An exact fit would give 63 between the first and last opaque pixel. 60 leaves room for soft
    // edges, which OpaqueInk does not count.
    EXPECT_GE(std::max(ink.maxX - ink.minX, ink.maxY - ink.minY), 60) << "the longer side fills the box";
    EXPECT_GT(ink.r, ink.g + ink.b) << "a red apple, in colour";
    EXPECT_EQ(apple.At(2, 2).a, 0) << "the ground stays clear";

    // With center the point is the middle of the box: 42 - 32 = 10 and 52 - 32 = 20. It is the
    // same box as before, so the two images must agree byte for byte.
    const Image centred = Draw("size 100 100\nemoji 42 52 64 U+1F34E center\n");
    EXPECT_EQ(centred.rgba, apple.rgba);
}

TEST(PicgenEmoji, ScalesSmoothlyBothWays) {
    // Up from the font's 136-pixel strike and down from it: soft edges, not the strike's pixels as blocks.
    for (int size : {300, 24}) {
        SCOPED_TRACE(size);
        const Image ball = Draw("size " + std::to_string(size) + " " + std::to_string(size) + "\nemoji 0 0 " +
                                std::to_string(size) + " U+26BD\n");
        int soft = 0, jumps = 0;
        for (int y = 0; y < size; ++y) {
            for (int x = 0; x + 1 < size; ++x) {
                const int a = ball.At(x, y).a, b = ball.At(x + 1, y).a;
                // The comparison yields 0 or 1, so the sum counts partly covered pixels. The last
                // column is left out because the loop needs a right-hand neighbour.
                soft += a > 0 && a < 255;
                // A change of more than 200 in alpha from one pixel to the next is a hard step.
                jumps += std::abs(a - b) > 200;
            }
        }
        EXPECT_GT(soft, size) << "an edge of partly covered pixels all round";
        // Checked for the enlarged ball alone. At 300 a strike pixel spreads over about 2.2
        // pixels, so blending has room to show; at 24 a true edge can pass from clear to solid
        // within one pixel.
        if (size > 136) {
            EXPECT_EQ(jumps, 0) << "no hard step from clear to solid: blocks of the strike's pixels";
        }
    }
}

TEST(PicgenEmoji, SequencesDrawOnePictureAndBadOnesAreErrors) {
    // A woman firefighter (joined), a flag and a keycap.
    const Image joined = Draw(
        "size 96 32\nemoji 0 0 32 U+1F469 U+200D U+1F692\nemoji 32 0 32 U+1F1EB U+1F1F7\n"
        "emoji 64 0 32 U+31 U+FE0F U+20E3\n");
    // The three pictures stand side by side in boxes 32 wide, and each box is counted separately
    // so that a full neighbour cannot hide an empty one.
    for (int left : {0, 32, 64}) {
        int opaque = 0;
        for (int y = 0; y < 32; ++y)
            for (int x = left; x < left + 32; ++x) opaque += joined.At(x, y).a == 255;
        EXPECT_GT(opaque, 100) << "at x " << left;
    }

    struct Case {
        std::string line;
        std::string fragment;
    };
    // Both lines parse, because they are well-formed lists of code points. What is wrong appears
    // when Render asks the font for one picture: U+41 has none, and two apples do not join into
    // one. The message pads the code to four digits, U+0041.
    const Case cases[] = {
        {"emoji 0 0 16 U+41", "no picture for U+0041"},
        {"emoji 0 0 16 U+1F34E U+1F34E", "not one picture"},
    };
    for (const Case& c : cases) {
        picgen::ParseResult parsed = picgen::Parse("size 16 16\nrect 0 0 16 16 fill red\n" + c.line + "\n");
        ASSERT_TRUE(parsed.ok()) << c.line;
        std::vector<picgen::Diagnostic> diagnostics;
        const Image image = picgen::Render(parsed.recipe, diagnostics);
        ASSERT_EQ(diagnostics.size(), 1u) << c.line << Describe(diagnostics);
        EXPECT_EQ(diagnostics[0].line, 3);
        EXPECT_NE(diagnostics[0].message.find(c.fragment), std::string::npos) << diagnostics[0].message;
        EXPECT_EQ(image.At(8, 8), kRed) << "nothing drawn over the rest";
    }
}

TEST(PicgenEmoji, MissingFontIsAnErrorNamingThePackage) {
    picgen::ParseResult parsed =
        picgen::Parse("size 8 8\nrect 0 0 8 8 fill red\nemoji 0 0 8 U+1F34E\nemoji 0 0 8 U+1F34F\n");
    ASSERT_TRUE(parsed.ok());
    std::vector<picgen::Diagnostic> diagnostics;
    const Image image = picgen::Render(parsed.recipe, diagnostics, {.emojiFont = "/nonexistent/Emoji.ttf"});
    // Both emoji lines report the missing font, so the message is not held back after its first
    // use.
    ASSERT_EQ(diagnostics.size(), 2u) << Describe(diagnostics);
    EXPECT_EQ(diagnostics[0].line, 3);
    EXPECT_NE(diagnostics[0].message.find("fonts-noto-color-emoji"), std::string::npos)
        << diagnostics[0].message;
    EXPECT_EQ(image.At(4, 4), kRed);
}

TEST(PicgenOutline, HasOnlyBlackAndWhitePixels) {
    // Fractional positions, slanted sides, a half-clear fill, curves and small text are what would
    // leave greys behind if edges were smoothed. The circle, ellipse, polygon and star name
    // neither fill nor stroke, which an outline page accepts.
    Image image = Draw(
        "size 200 160\noutline 3\n"
        "rect 10.3 10.7 50 40 fill red stroke blue 1\n"
        "roundrect 70 10 60 40 12 fill #00FF0080\n"
        "circle 160 30 22.5\n"
        "ellipse 40 100 30 17\n"
        "polygon 80 70 130 150 75 140\n"
        "star 160 110 40 12 7\n"
        "line 0 155 200 140 1 red\n"
        "text 100 80 20 red \"Ab\" center\n");
    std::string other;
    EXPECT_TRUE(OnlyBlackAndWhite(image, other)) << other;
    EXPECT_EQ(image.At(35, 30), kWhite);  // fills and colours are ignored
    EXPECT_EQ(image.At(0, 0), kWhite);
}

TEST(PicgenOutline, ClosedShapesAreSealedFromTheBackground) {
    struct Case {
        std::string command;
        int x, y;
        bool sealed;
    };
    // The round rect has a radius of half its side, so its straight sides shrink to nothing. The
    // open cup is the counter-example: it shows that the flood does get in when there is a gap,
    // without which the other rows would prove little.
    const Case cases[] = {
        {"circle 40 40 25", 40, 40, true},
        {"circle 40 40 4", 40, 40, true},
        {"rect 10.5 12.25 50.3 40.6", 35, 30, true},
        {"roundrect 10 10 60 60 30", 40, 40, true},
        {"ellipse 40 40 35 6", 40, 40, true},
        {"polygon 5 5 75 40 10 25", 30, 23, true},  // long diagonal sides
        {"star 40 40 36 10 9", 40, 40, true},       // sharp tips
        {"line 10 10 70 12 70 70 10 70 10 10 1 black", 40, 40, true},
        {"line 10 10 10 70 70 70 70 10 3 black", 40, 40, false},  // an open cup leaks
    };
    for (const Case& c : cases) {
        Image image = Draw("size 80 80\noutline 3\n" + c.command + "\n");
        // A black probe would never be reached by a white flood and would pass as sealed, so it
        // has to be white first.
        ASSERT_EQ(image.At(c.x, c.y), kWhite) << c.command;
        // The bottom left corner lies outside the shapes in the table, so the flood from there is
        // the background.
        std::vector<bool> outside = FloodFrom(image, 0, 79);
        EXPECT_EQ(!outside[static_cast<size_t>(c.y) * 80 + c.x], c.sealed) << c.command;
    }
}

TEST(PicgenOutline, StrokesAreAtLeastThePageWidth) {
    struct Case {
        std::string page;
        std::string line;
        int thickness;
    };
    // The expected thickness is the larger of the page width and the line's own: 3 against 8 gives
    // 8, 6 against 2 gives 6. A bare "outline" means 4. The line of width 3 lies at y 20.5 so that
    // it covers rows 19 to 21 whole.
    const Case cases[] = {
        {"outline", "line 0 20 40 20 1 black", 4},           {"outline 3", "line 0 20.5 40 20.5 1 black", 3},
        {"outline 6", "line 0 20 40 20 2 black", 6},         {"outline 3", "line 0 20 40 20 8 black", 8},
        {"outline 6", "rect 10 10 20 20 stroke black 1", 6},
    };
    for (const Case& c : cases) {
        Image image = Draw("size 40 40\n" + c.page + "\n" + c.line + "\n");
        int black = 0;
        for (int y = 0; y < 40; ++y) black += image.At(20, y) == kBlack;
        if (c.line.starts_with("rect")) black /= 2;  // two sides cross the column
        EXPECT_EQ(black, c.thickness) << c.page << " / " << c.line;
    }
}

// ---------------------------------------------------------------------------------------------

const char* const kMixedRecipe =
    "size 96 64\nbackground #102030\nrect 0 0 96 8 fill red\ncircle 48 32 20.5 fill #FFFFFF80 stroke gold 3\n"
    "star 20 40 15 6 5 fill green\ntext 60 40 14 white \"Hi\"\n";

// Messages are dropped here. The same recipe goes through Draw in the round trip test, where they
// would count as failures.
std::vector<std::uint8_t> Encode(const std::string& recipe) {
    picgen::ParseResult parsed = picgen::Parse(recipe);
    std::vector<picgen::Diagnostic> diagnostics;
    return picgen::EncodePng(picgen::Render(parsed.recipe, diagnostics));
}

TEST(PicgenPng, SameRecipeGivesSameBytes) {
    std::vector<std::uint8_t> first = Encode(kMixedRecipe);
    ASSERT_FALSE(first.empty());
    EXPECT_EQ(Encode(kMixedRecipe), first);
    const std::string bytes(first.begin(), first.end());
    // tIME is the PNG chunk for the time of last change. Two encodings within one second could
    // carry the same stamp and still compare equal, so its absence is checked directly.
    EXPECT_EQ(bytes.find("tIME"), std::string::npos);  // no time stamp
}

TEST(PicgenPng, RoundTripsTopRowFirst) {
    Image image = Draw(kMixedRecipe);
    std::vector<std::uint8_t> png = picgen::EncodePng(image);
    Image back;
    std::string error;
    ASSERT_TRUE(picgen::DecodePng(png, back, error)) << error;
    EXPECT_EQ(back.width, 96);
    EXPECT_EQ(back.height, 64);
    EXPECT_EQ(back.rgba, image.rgba);
    // The recipe paints rows 0 to 7 red over a dark ground. If rows were stored from the bottom
    // up, the first four bytes would be that ground, 16,32,48.
    EXPECT_EQ((Color{back.rgba[0], back.rgba[1], back.rgba[2], back.rgba[3]}),
              kRed);  // first row stored is the top
}

TEST(PicgenPng, RefusesWhatIsNotAPicture) {
    Image out;
    std::string error;
    const std::vector<std::uint8_t> junk{'n', 'o', 't', ' ', 'p', 'n', 'g'};
    EXPECT_FALSE(picgen::DecodePng(junk, out, error));
    EXPECT_FALSE(error.empty());
    // A default Image gives no bytes at all, so an empty result is how a caller sees that nothing
    // was encoded.
    EXPECT_TRUE(picgen::EncodePng(Image{}).empty());
}

// ---------------------------------------------------------------------------------------------

TEST(PicgenDirectory, MirrorsTheTreeAndReportsBadRecipes) {
    namespace fs = std::filesystem;
    tessel::test::TempDir dir;
    const fs::path in = fs::path(dir.path()) / "in", out = fs::path(dir.path()) / "out";
    fs::create_directories(in / "UI" / "deep");
    // One good recipe two folders down, one with an unknown command and one file that is not .txt.
    // The last counts neither as written nor as failed.
    tessel::test::WriteFileText((in / "UI" / "deep" / "dot.txt").string(), "size 2 2\nbackground red\n");
    tessel::test::WriteFileText((in / "bad.txt").string(), "size 2 2\nsquare 0 0 1\n");
    tessel::test::WriteFileText((in / "notes.md").string(), "not a recipe");

    std::ostringstream log;
    picgen::Summary s = picgen::GenerateDirectory(in, out, log);
    EXPECT_EQ(s.written, 1);
    EXPECT_EQ(s.failed, 1);
    EXPECT_NE(log.str().find("bad.txt:2: error: square: unknown command"), std::string::npos) << log.str();
    // A refused recipe leaves no picture behind.
    EXPECT_FALSE(fs::exists(out / "bad.png"));
    EXPECT_FALSE(fs::exists(out / "notes.png"));

    // The PNG comes back as a string of raw bytes, which the cast below shows to the decoder
    // without copying. `bytes` must outlive that call.
    const std::string bytes = tessel::test::ReadFileText((out / "UI" / "deep" / "dot.png").string());
    Image dot;
    std::string error;
    ASSERT_TRUE(
        picgen::DecodePng({reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()}, dot, error))
        << error;
    EXPECT_EQ(dot.At(1, 1), kRed);

    // The second run meets a picture that is already up to date and counts it as unchanged, not
    // written.
    s = picgen::GenerateDirectory(in, out, log);
    EXPECT_EQ(s.written, 0);
    EXPECT_EQ(s.unchanged, 1);

    // A missing input folder is reported as one failure in the summary.
    s = picgen::GenerateDirectory(in / "missing", out, log);
    EXPECT_EQ(s.failed, 1);
}

// The project's own recipes: the pictures the app asks for exist and draw without a message.
TEST(PicgenRecipes, ProjectPicturesDrawCleanly) {
    namespace fs = std::filesystem;
    const fs::path root = fs::path(TESSEL_SOURCE_DIR) / "content" / "pictures";
    // Paths below the pictures folder, without the .txt that is added in the loop.
    const char* const required[] = {"UI/panel_hd",    "UI/button_primary", "UI/button_secondary",
                                    "UI/nav_back",    "UI/white",          "Bubbles/puzzle",
                                    "Bubbles/sums",   "Bubbles/coloring",  "Bubbles/town",
                                    "Coloring/house", "Coloring/fish"};
    for (const char* name : required) {
        const fs::path file = root / (std::string(name) + ".txt");
        SCOPED_TRACE(name);
        picgen::ParseResult parsed = picgen::Parse(tessel::test::ReadFileText(file.string()));
        // Not fatal, so one run lists the faults of every picture in the table.
        EXPECT_TRUE(parsed.diagnostics.empty()) << Describe(parsed.diagnostics);
        std::vector<picgen::Diagnostic> diagnostics;
        Image image = picgen::Render(parsed.recipe, diagnostics);
        EXPECT_TRUE(diagnostics.empty()) << Describe(diagnostics);
        std::string other;
        // The pixel check runs for outline pages alone; for others the left side is already true
        // and `other` stays empty.
        EXPECT_TRUE(!parsed.recipe.outline || OnlyBlackAndWhite(image, other)) << other;
    }
}

// Every picture of the colour emoji font that a project recipe draws shows something: the code point is
// the font's and its box holds opaque pixels.
TEST(PicgenRecipes, EveryEmojiPictureHasInk) {
    namespace fs = std::filesystem;
    const fs::path root = fs::path(TESSEL_SOURCE_DIR) / "content" / "pictures";
    int pictures = 0;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        if (entry.path().extension() != ".txt") continue;
        picgen::ParseResult parsed = picgen::Parse(tessel::test::ReadFileText(entry.path().string()));
        for (const picgen::Command& command : parsed.recipe.commands) {
            if (command.shape != picgen::Shape::Emoji) continue;
            SCOPED_TRACE(entry.path().lexically_relative(root).string() + ":" + std::to_string(command.line));
            ++pictures;
            // The emoji is painted by itself on a clear canvas of the recipe's size. Drawn with
            // the rest of the recipe, an opaque background would count as ink and hide an empty
            // picture.
            picgen::Recipe alone;
            alone.width = parsed.recipe.width;
            alone.height = parsed.recipe.height;
            alone.commands = {command};
            std::vector<picgen::Diagnostic> diagnostics;
            const Image image = picgen::Render(alone, diagnostics);
            EXPECT_TRUE(diagnostics.empty()) << Describe(diagnostics);
            EXPECT_GT(OpaqueInk(image).count, 0) << "no opaque pixel";
        }
    }
    // Without this the test would pass when the folder holds no emoji at all.
    EXPECT_GT(pictures, 0) << "no recipe draws an emoji";
}

}  // namespace

// picgen's pieces: a picture cut into named pieces, each painted alone and cropped to what it shows, with
// the layout that says where each one belongs; and the recipes it refuses.
#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/files.h"
#include "tools/picgen/picgen_lib.h"

using picgen::Color;
using picgen::Image;

namespace {

constexpr Color kRed{255, 0, 0, 255};
constexpr Color kBlue{0, 0, 255, 255};
constexpr Color kClear{0, 0, 0, 0};

// Two pieces over a background: a red square, and a blue square partly over it; a green dot belongs to
// the picture only.
constexpr const char* kRecipe = R"(size 40 30
background white
circle 35 25 2 fill green
piece red
rect 4 6 10 8 fill red
piece blue
rect 10 10 12 12 fill blue
)";

std::string Messages(const std::vector<picgen::Diagnostic>& diagnostics) {
    std::string out;
    for (const auto& d : diagnostics) out += d.Format("recipe") + "\n";
    return out;
}

// The two squares share the 4 by 4 pixels from (10, 10) to (13, 13), where the whole picture shows
// blue. Painted alone, red must keep those pixels, so its crop is a full 10 by 8 block with no
// hole.
TEST(PicgenPieces, EachPieceIsPaintedAloneAndCroppedToWhatItShows) {
    picgen::ParseResult parsed = picgen::Parse(kRecipe);
    ASSERT_TRUE(parsed.diagnostics.empty()) << Messages(parsed.diagnostics);
    ASSERT_EQ(parsed.recipe.pieces.size(), 2u);
    // A command stores the index of its piece, and -1 marks those that belong to no piece.
    EXPECT_EQ(parsed.recipe.commands[0].piece, -1) << "before the first piece: the picture's own";

    std::vector<picgen::Diagnostic> diagnostics;
    const std::vector<picgen::PieceImage> pieces = picgen::RenderPieces(parsed.recipe, diagnostics);
    ASSERT_TRUE(diagnostics.empty()) << Messages(diagnostics);
    ASSERT_EQ(pieces.size(), 2u);
    // Both squares lie wholly inside the 40 by 30 canvas, so each crop equals the rect in the
    // recipe: position first, then size.
    const struct {
        const char* name;
        int x, y, w, h;
        Color inside;
    } expected[] = {{"red", 4, 6, 10, 8, kRed}, {"blue", 10, 10, 12, 12, kBlue}};
    for (size_t i = 0; i < 2; ++i) {
        SCOPED_TRACE(expected[i].name);
        const picgen::PieceImage& p = pieces[i];
        EXPECT_EQ(p.name, expected[i].name);
        EXPECT_EQ(p.x, expected[i].x);
        EXPECT_EQ(p.y, expected[i].y);
        // The size checks are fatal because the loops below take their bounds from the image; an
        // empty one would pass without a single pixel compared.
        ASSERT_EQ(p.image.width, expected[i].w);
        ASSERT_EQ(p.image.height, expected[i].h);
        // Every pixel is the piece's own: the other piece, the picture's dot and the background are left out.
        for (int y = 0; y < p.image.height; ++y)
            for (int x = 0; x < p.image.width; ++x)
                ASSERT_EQ(p.image.At(x, y), expected[i].inside) << x << "," << y;
    }

    // Comparing parsed JSON keeps key order and white space out of the test, while an extra or
    // missing key in a piece still fails it. Index 1 being blue also shows that the layout follows
    // the recipe's order.
    const nlohmann::json layout = nlohmann::json::parse(picgen::PieceLayout(parsed.recipe, pieces));
    EXPECT_EQ(layout["width"], 40);
    EXPECT_EQ(layout["height"], 30);
    ASSERT_EQ(layout["pieces"].size(), 2u);
    EXPECT_EQ(layout["pieces"][1],
              nlohmann::json::parse(R"({"name": "blue", "x": 10, "y": 10, "width": 12, "height": 12})"));
}

TEST(PicgenPieces, BadPieceLinesAreRefused) {
    const struct {
        const char* recipe;
        const char* message;
    } cases[] = {
        {"size 9 9\npiece\nrect 0 0 2 2 fill red\n", "recipe:2: error: piece: needs a NAME"},
        {"size 9 9\npiece a/b\nrect 0 0 2 2 fill red\n", "recipe:2: error: piece: NAME may hold only"},
        {"size 9 9\npiece \"a\"\nrect 0 0 2 2 fill red\n", "recipe:2: error: piece: NAME may hold only"},
        {"size 9 9\npiece a b\nrect 0 0 2 2 fill red\n", "recipe:2: error: piece: unexpected 'b' at the end"},
        {"size 9 9\npiece a\nrect 0 0 2 2 fill red\npiece a\nrect 4 4 2 2 fill red\n",
         "recipe:4: error: piece: \"a\" given twice (first on line 2)"},
        {"size 9 9\npiece a\npiece b\nrect 0 0 2 2 fill red\n",
         "recipe:2: error: piece: \"a\" draws nothing"},
        {"size 9 9\noutline\npiece a\nrect 0 0 2 2\n",
         "recipe:2: error: outline: an outline page cannot have pieces"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.recipe);
        const picgen::ParseResult parsed = picgen::Parse(c.recipe);
        EXPECT_FALSE(parsed.ok());
        // A substring search, so an expected message may be just the start of the real one, as
        // with "NAME may hold only".
        EXPECT_NE(Messages(parsed.diagnostics).find(c.message), std::string::npos)
            << Messages(parsed.diagnostics);
    }
    // Drawn outside the canvas: parsed, but nothing to cut.
    const picgen::ParseResult off = picgen::Parse("size 9 9\npiece gone\nrect 20 20 2 2 fill red\n");
    // A rect at 20, 20 misses the 9 by 9 canvas, but that shows only when the piece is rendered,
    // so parsing has to succeed first.
    ASSERT_TRUE(off.ok());
    std::vector<picgen::Diagnostic> diagnostics;
    EXPECT_TRUE(picgen::RenderPieces(off.recipe, diagnostics).empty());
    // The line number is still that of the piece line, although the error comes from rendering and
    // not from parsing.
    EXPECT_NE(Messages(diagnostics).find("recipe:2: error: piece: \"gone\" leaves no visible pixel"),
              std::string::npos);
}

// Runs the generator twice over one good and one bad recipe. The bad one parses and fails only in
// rendering, so it shows that a late failure leaves neither picture nor folder behind and does not
// stop the good recipe.
TEST(PicgenPieces, GenerateWritesThePiecesFolderBesideThePicture) {
    namespace fs = std::filesystem;
    tessel::test::TempDir in, out;
    const fs::path src(in.path()), dst(out.path());
    fs::create_directories(src / "Puzzle");
    tessel::test::WriteFileText((src / "Puzzle" / "toy.txt").string(), kRecipe);
    tessel::test::WriteFileText((src / "Puzzle" / "broken.txt").string(),
                                "size 9 9\npiece a\nrect 20 20 2 2 fill red\n");
    std::ostringstream log;

    picgen::Summary s = picgen::GenerateDirectory(src, dst, log);
    EXPECT_EQ(s.written, 4) << log.str();  // the picture, two pieces, the layout
    EXPECT_EQ(s.failed, 1);
    for (const char* file :
         {"Puzzle/toy.png", "Puzzle/toy/red.png", "Puzzle/toy/blue.png", "Puzzle/toy/pieces.json"})
        EXPECT_TRUE(fs::exists(dst / file)) << file;
    EXPECT_FALSE(fs::exists(dst / "Puzzle" / "broken.png")) << "a recipe with a bad piece writes nothing";
    EXPECT_FALSE(fs::exists(dst / "Puzzle" / "broken"));

    const std::string bytes = tessel::test::ReadFileText((dst / "Puzzle" / "toy" / "blue.png").string());
    Image blue;
    std::string error;
    ASSERT_TRUE(
        picgen::DecodePng({reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()}, blue, error));
    EXPECT_EQ(blue.width, 12);
    EXPECT_EQ(blue.At(0, 0), kBlue);
    // The image is 12 wide, so x runs from 0 to 11 and 12 is one past the edge, where At gives
    // clear instead of a pixel.
    EXPECT_EQ(blue.At(12, 0), kClear);

    // Same input and output folders again: the four files are counted as unchanged and none is
    // written a second time.
    s = picgen::GenerateDirectory(src, dst, log);
    EXPECT_EQ(s.written, 0);
    EXPECT_EQ(s.unchanged, 4);
}

}  // namespace

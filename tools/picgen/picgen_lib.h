#pragma once
// picgen: pictures drawn at build time from small text recipes, written as PNG.
//
// [SECTION] Recipe language
//
// One statement a line; words are separated by blanks. A line whose first word starts with '#', or a
// '#' followed by a blank or the line's end, begins a comment ("#" followed by a hex digit is a colour).
// Coordinates are pixels with (0,0) at the top-left corner and y growing down; numbers may be decimal
// ("12.5", "-3") up to 1e6 in size. The PNG is written top row first.
//
//   size W H                       canvas in pixels (1..8192), required, once, before any drawing
//   background COLOR               canvas colour (default transparent)
//   outline [WIDTH]                colouring page: black strokes on white (WIDTH >= 3, default 4)
//
// Drawing commands, painted in order, anti-aliased, each followed by PAINT:
//   rect X Y W H PAINT
//   roundrect X Y W H RADIUS PAINT
//   circle CX CY R PAINT
//   ellipse CX CY RX RY PAINT
//   polygon X1 Y1 X2 Y2 X3 Y3 ... PAINT            (3 points or more)
//   star CX CY ROUTER RINNER POINTS PAINT          (first tip straight up; 3..64 points)
// PAINT is `fill COLOR`, `stroke COLOR WIDTH`, or both in either order; the fill is painted first and
// the stroke is centred on the edge (half inside, half outside), with mitred corners (round when sharp).
// On an outline page PAINT may be left out.
//
//   line X1 Y1 X2 Y2 [X3 Y3 ...] WIDTH COLOR       open polyline, round caps and joins
//   text X Y SIZE COLOR "string" [center] [bold]   DejaVu Sans, SIZE in pixels; (X,Y) is the top-left of
//                                                  the line's box, or its centre with `center`
// In a string, \" is a quote and \\ a backslash.
//   emoji X Y SIZE U+CODE [U+CODE ...] [center]
//                                  one picture of the colour emoji font (Noto Color Emoji) by its code
//                                  point, or by the sequence that names it (U+1F469 U+200D U+1F692, a
//                                  flag's two letters, a keycap), scaled smoothly from the font's bitmap
//                                  so that its longer side is SIZE pixels (1..4096), centred in the
//                                  SIZE x SIZE box whose top-left is (X,Y), or whose centre with `center`.
//                                  A code point the font lacks, or a sequence that is not one picture of
//                                  the font, is an error; so is an emoji on an outline page.
//
//   piece NAME                     the drawing commands after it, up to the next piece line, make one
//                                  piece of the picture (NAME: letters, digits, '_' or '-'; once each).
//                                  Commands before the first piece line belong to the picture only.
// A recipe with pieces (not allowed on an outline page) also gets, in a folder named after the picture,
// each piece painted alone on a transparent canvas and cropped to its visible pixels (NAME.png), and
// "pieces.json" with each piece's box in the picture's pixels, in recipe order:
//   {"width": W, "height": H, "pieces": [{"name": "roof", "x": X, "y": Y, "width": W, "height": H}]}
// so that a game can cut the picture into movable pieces and knows where each one belongs.
//
// COLOR is #RRGGBB, #RRGGBBAA or one of these names (any case, CSS values): transparent white black
// gray grey lightgray lightgrey darkgray red darkred orange darkorange yellow gold green darkgreen lime
// blue darkblue lightblue skyblue navy cyan teal purple violet pink magenta brown beige.
//
// On an outline page every pixel is pure black or pure white (no anti-aliasing): the canvas is white,
// a fill paints white (it hides what lies behind), every shape gets a black outline, colours are
// ignored, and every stroke, line and the shape outlines are at least the page's WIDTH thick, so that
// each outline closes its area for a 4-connected flood fill. Text there is black and unsmoothed too.
//
// [SECTION] API
#include <cstdint>
#include <filesystem>
#include <iosfwd>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace picgen {

/// Straight (not premultiplied) 8-bit RGBA.
struct Color {
    std::uint8_t r = 0, g = 0, b = 0, a = 0;
    bool operator==(const Color&) const = default;
};

/// One message about a recipe; line 0 speaks of the whole recipe.
struct Diagnostic {
    int line = 0;
    bool error = true;  ///< false for a warning (the picture is still written)
    std::string message;
    /// "file:line: error: message" (the line left out when 0).
    [[nodiscard]] std::string Format(std::string_view file) const;
};

enum class Shape { Rect, RoundRect, Circle, Ellipse, Polygon, Star, Line, Text, Emoji };

/// One drawing command as parsed.
struct Command {
    int line = 0;  ///< 1-based line in the recipe
    Shape shape = Shape::Rect;
    /// Geometry in the recipe's order: rect x y w h; roundrect x y w h r; circle cx cy r; ellipse cx cy
    /// rx ry; polygon and line x1 y1 x2 y2 ...; star cx cy rOuter rInner points; text and emoji x y size.
    std::vector<double> args;
    std::optional<Color> fill;
    std::optional<Color> stroke;  ///< also the colour of a line and of a text
    double strokeWidth = 0;       ///< pixels; also the width of a line
    std::string text;
    std::vector<char32_t> codePoints;  ///< an emoji's, as written
    bool center = false;
    bool bold = false;
    int piece = -1;  ///< index into Recipe::pieces; -1 belongs to the picture only
};

/// A named part of the picture (see `piece` above).
struct Piece {
    int line = 0;
    std::string name;
};

struct Recipe {
    int width = 0, height = 0;  ///< pixels
    Color background{};
    bool outline = false;
    double outlineWidth = 4;  ///< pixels; the thinnest stroke on an outline page
    std::vector<Command> commands;
    std::vector<Piece> pieces;  ///< in recipe order
};

struct ParseResult {
    Recipe recipe;
    std::vector<Diagnostic> diagnostics;  ///< in line order
    [[nodiscard]] bool ok() const;        ///< no errors (warnings allowed)
};

/// Reads a recipe; every bad line gives an error naming it, and parsing goes on with the next line.
[[nodiscard]] ParseResult Parse(std::string_view text);
/// "#RRGGBB", "#RRGGBBAA" or a name (case-insensitive); none when not a colour.
[[nodiscard]] std::optional<Color> ParseColor(std::string_view word);

/// RGBA pixels, top row first, 4 bytes a pixel.
struct Image {
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgba;
    /// Pixel at (x, y) from the top-left; transparent black outside the image.
    [[nodiscard]] Color At(int x, int y) const;
};

struct RenderOptions {
    std::string fontDir = "/usr/share/fonts/truetype/dejavu";  ///< holds DejaVuSans(-Bold).ttf
    /// The colour emoji font (Debian package fonts-noto-color-emoji).
    std::string emojiFont = "/usr/share/fonts/truetype/noto/NotoColorEmoji.ttf";
};

/// Paints a parsed recipe; a command that cannot be drawn (font missing, no such emoji) adds an error
/// and is skipped.
/// Same recipe and options, same pixels.
[[nodiscard]] Image Render(const Recipe& recipe, std::vector<Diagnostic>& diagnostics,
                           const RenderOptions& options = {});

/// One piece painted alone, cropped to its visible pixels; (x, y) is its top-left in the picture.
struct PieceImage {
    std::string name;
    int x = 0, y = 0;
    Image image;
};

/// Every piece of the recipe, in recipe order; a piece that leaves no visible pixel adds an error.
[[nodiscard]] std::vector<PieceImage> RenderPieces(const Recipe& recipe, std::vector<Diagnostic>& diagnostics,
                                                   const RenderOptions& options = {});
/// The "pieces.json" text for the pieces of `recipe`.
[[nodiscard]] std::string PieceLayout(const Recipe& recipe, const std::vector<PieceImage>& pieces);

/// PNG bytes (8-bit RGBA, no time stamp: same image, same bytes); empty on failure.
[[nodiscard]] std::vector<std::uint8_t> EncodePng(const Image& image);
/// Reads PNG bytes into RGBA; false with a reason on failure.
[[nodiscard]] bool DecodePng(std::span<const std::uint8_t> bytes, Image& out, std::string& error);

struct Summary {
    int written = 0;    ///< files new or changed (pictures, pieces and piece layouts)
    int unchanged = 0;  ///< files whose bytes were already there
    int failed = 0;     ///< recipes with errors (nothing written for them)
};

/// Turns every RECIPES/**/*.txt into OUT/<same relative path>.png (and, for a recipe with pieces, the
/// folder OUT/<same relative path>/ of its pieces), in path order; messages go to `log` as
/// "path:line: error: ...". A recipe with an error writes nothing; a file whose bytes are unchanged is not
/// rewritten.
Summary GenerateDirectory(const std::filesystem::path& recipes, const std::filesystem::path& out,
                          std::ostream& log, const RenderOptions& options = {});

}  // namespace picgen

#pragma once
// tracegen: the tracing letters drawn at build time from the committed stroke table.
//
// The table (content/tracing/strokes.txt) holds one stroke a line, in tracing order, in ems from the
// character's origin (x right, y up, baseline 0):
//   CHAR line X1 Y1 X2 Y2
//   CHAR arc CX CY R FROM SWEEP DIR      FROM: bottom right top left; SWEEP: 1..360 degrees; DIR: cw ccw
//   CHAR dot X Y
// Blank lines and lines starting with '#' are skipped.
//
// For each character it writes, in OUT/Tracing/<folder>/ (FolderFor):
//   glyph.png          the whole character as a grey track
//   stroke_<N>.png     the fill picture of stroke N (from 1), white so that a tint colours it; a line's
//                      has round ends as the track has
//   layout.json        per stroke what the tracing scene needs to build it (StrokeLayout below), in
//                      canvas pixels, y up, from the glyph picture's centre; a stroke's own points
//                      (start, markers, colliders) are in its object's unrotated local frame.
#include <filesystem>
#include <iosfwd>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "tools/picgen/picgen_lib.h"

namespace tracegen {

enum class Kind { Line, Arc, Dot };
/// Where an arc starts on its circle; the values are the radial fill's origins.
enum class From { Bottom = 0, Right = 1, Top = 2, Left = 3 };

struct Stroke {
    int line = 0;  ///< of the table, for messages
    Kind kind = Kind::Line;
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;  ///< line ends; a dot's point is (x1, y1)
    double cx = 0, cy = 0, r = 0;           ///< arc circle
    From from = From::Bottom;
    double sweep = 0;  ///< degrees
    bool clockwise = false;
};

struct Table {
    std::vector<char> order;  ///< characters in order of first appearance
    std::map<char, std::vector<Stroke>> strokes;
};

/// Reads the table; false with "line N: reason" at the first bad line.
[[nodiscard]] bool ParseTable(std::string_view text, Table& out, std::string& error);

/// "lower_a", "upper_A", "number_0"; empty for a character outside a-z, A-Z and 0-9.
std::string FolderFor(char c);

struct Options {
    double pixelsPerEm = 400;
    double strokeWidth = 56;  ///< pixels
    double finger = 60;       ///< pixels the colliders reach beyond the stroke, half on each side
    double margin = 12;       ///< pixels round the glyph picture
};

struct Vec {
    double x = 0, y = 0;
};

/// One stroke as the scene builds it.
struct StrokeLayout {
    std::string name;    ///< "Path1", "Path2", ...
    int fillMethod = 0;  ///< 0 radial, 1 linear, 2 point
    int type = 1;        ///< linear: 0 horizontal, 1 vertical
    Vec position;        ///< the stroke object's centre
    Vec size;            ///< its rectangle
    /// The fill picture's size, centred on the rectangle: a line's reaches half a stroke past both ends
    /// for its round ends; the others' is the rectangle.
    Vec fillSize;
    double rotation = 0;  ///< degrees about z
    double offset = 90;
    bool flip = false;
    int fillOrigin = 0;
    bool clockwise = false;
    double completeOffset = 0.85;
    double radialAngleOffset = 0;
    Vec start;                                ///< local
    std::vector<Vec> markers;                 ///< local
    std::vector<std::vector<Vec>> colliders;  ///< local convex outlines
    std::vector<Vec> points;                  ///< the stroke's path from start to end, glyph frame
};

struct Glyph {
    char character = 0;
    int width = 0, height = 0;  ///< glyph picture, pixels
    std::vector<StrokeLayout> strokes;
};

/// The layout of a character's strokes.
Glyph LayOut(char c, const std::vector<Stroke>& strokes, const Options& options = {});
/// The layout document of a glyph.
std::string LayoutJson(const Glyph& glyph);
/// The recipes of the glyph picture and of each stroke's fill picture.
std::string GlyphRecipe(const Glyph& glyph, const Options& options = {});
std::string StrokeRecipe(const Glyph& glyph, size_t index, const Options& options = {});

/// Writes every character of the table under OUT/Tracing; files whose bytes are unchanged are left
/// alone. Messages go to `log`; false when the table or a picture failed.
bool GenerateAll(const std::filesystem::path& table, const std::filesystem::path& out, std::ostream& log);

}  // namespace tracegen

/*
 * Turns text recipes into RGBA images and PNG files. Parse cuts the text into lines, LineParser
 * and ParseDrawing make a Command of each drawing line, and problems gather as Diagnostic entries
 * instead of ending the run at the first one. Render paints the commands in recipe order: shapes
 * and strokes become contours, Rasterize turns those into coverage, and Blend lays the colour on,
 * while text and emoji come from SDL_ttf surfaces. RenderPieces repeats this for each piece and
 * crops the result. GenerateDirectory runs it all over a folder and writes a recipe's outputs only
 * after every one has been encoded without an error.
 */
#include "tools/picgen/picgen_lib.h"

#include <SDL.h>
#include <SDL_ttf.h>
#include <png.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <map>
#include <numbers>
#include <ostream>
#include <sstream>
#include <utility>

namespace picgen {

namespace {

// ---------------------------------------------------------------------------------------------
// Words

struct Token {
    std::string text;
    // Keeps a string apart from a bare word with the same letters, so that "fill" in quotes is
    // never taken for the keyword fill, nor "12" in quotes for a number.
    bool quoted = false;
};

// Carriage return counts as blank because Parse splits on '\n' alone; a line ending in "\r\n"
// would otherwise carry '\r' into its last word.
bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r';
}

// Splits a line into words and quoted strings; false with a reason on a malformed string.
bool Tokenize(std::string_view line, std::vector<Token>& out, std::string& error) {
    // The vector is cleared rather than replaced because Parse passes the same one for each line.
    out.clear();
    size_t i = 0;
    while (i < line.size()) {
        if (IsBlank(line[i])) {
            ++i;
            continue;
        }
        // '#' starts a comment as the first thing on a line, or later when a blank or the line's
        // end follows it. So "fill #FF0000" keeps its colour word, while "fill red # note" ends
        // after red. A '#' inside a word never gets here, because the word loop below swallows it.
        if (line[i] == '#' && (out.empty() || i + 1 == line.size() || IsBlank(line[i + 1]))) return true;
        Token token;
        if (line[i] == '"') {
            token.quoted = true;
            ++i;
            bool closed = false;
            while (i < line.size()) {
                char c = line[i++];
                if (c == '"') {
                    closed = true;
                    break;
                }
                if (c == '\\') {
                    // The size test comes first, so a backslash that ends the line is reported
                    // rather than read past. After the check the escaped character replaces the
                    // backslash: \" yields a quote that does not close the string.
                    if (i == line.size() || (line[i] != '"' && line[i] != '\\')) {
                        error = "only \\\" and \\\\ may follow a backslash in a string";
                        return false;
                    }
                    c = line[i++];
                }
                token.text.push_back(c);
            }
            if (!closed) {
                error = "string has no closing quote";
                return false;
            }
            // Without this check "abc"def would silently become two tokens, a string and a word.
            if (i < line.size() && !IsBlank(line[i])) {
                error = "a blank must follow the closing quote";
                return false;
            }
        } else {
            while (i < line.size() && !IsBlank(line[i])) token.text.push_back(line[i++]);
        }
        out.push_back(std::move(token));
    }
    return true;
}

// Bounds each number a recipe can give. Even sums such as x + w plus half a stroke width then stay
// far inside the range of int, which the conversions in Rasterize and DrawText depend on.
constexpr double kMaxCoordinate = 1e6;

// The whole word must be a finite number within ±kMaxCoordinate; "12px" fails because from_chars
// stops before its end. The result does not depend on the locale.
std::optional<double> ParseNumber(std::string_view word) {
    if (word.empty()) return std::nullopt;
    // from_chars does not accept a leading plus sign, so it is dropped here. A lone "+" leaves an
    // empty word, which from_chars then rejects.
    if (word.front() == '+') word.remove_prefix(1);
    double value = 0;
    auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), value);
    if (ec != std::errc{} || end != word.data() + word.size() || !std::isfinite(value) ||
        std::fabs(value) > kMaxCoordinate) {
        return std::nullopt;
    }
    return value;
}

// The value is packed as 0xRRGGBBAA, the layout FromRgba unpacks. Names must be in lower case,
// because ParseColor lowers the word it was given and then compares exactly.
struct NamedColor {
    std::string_view name;
    std::uint32_t rgba;
};

constexpr std::array<NamedColor, 30> kNamedColors{{
    {"transparent", 0x00000000}, {"white", 0xFFFFFFFF},      {"black", 0x000000FF},
    {"gray", 0x808080FF},        {"grey", 0x808080FF},       {"lightgray", 0xD3D3D3FF},
    {"darkgray", 0xA9A9A9FF},    {"red", 0xFF0000FF},        {"darkred", 0x8B0000FF},
    {"orange", 0xFFA500FF},      {"darkorange", 0xFF8C00FF}, {"yellow", 0xFFFF00FF},
    {"gold", 0xFFD700FF},        {"green", 0x008000FF},      {"darkgreen", 0x006400FF},
    {"lime", 0x00FF00FF},        {"blue", 0x0000FFFF},       {"darkblue", 0x00008BFF},
    {"lightblue", 0xADD8E6FF},   {"skyblue", 0x87CEEBFF},    {"navy", 0x000080FF},
    {"cyan", 0x00FFFFFF},        {"teal", 0x008080FF},       {"purple", 0x800080FF},
    {"violet", 0xEE82EEFF},      {"pink", 0xFFC0CBFF},       {"magenta", 0xFF00FFFF},
    {"brown", 0xA52A2AFF},       {"beige", 0xF5F5DCFF},      {"lightgrey", 0xD3D3D3FF},
}};

Color FromRgba(std::uint32_t v) {
    return {static_cast<std::uint8_t>(v >> 24), static_cast<std::uint8_t>(v >> 16),
            static_cast<std::uint8_t>(v >> 8), static_cast<std::uint8_t>(v)};
}

// ---------------------------------------------------------------------------------------------
// Parsing one line

constexpr std::array<const char*, 9> kShapeNames{"rect", "roundrect", "circle", "ellipse", "polygon",
                                                 "star", "line",      "text",   "emoji"};

// "U+1F34E": one code point, not a surrogate.
std::optional<char32_t> ParseCodePoint(std::string_view word) {
    // The length test guards the two index reads after it and also rejects a bare "U+".
    if (word.size() < 3 || (word[0] != 'U' && word[0] != 'u') || word[1] != '+') return std::nullopt;
    word.remove_prefix(2);
    std::uint32_t v = 0;
    auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), v, 16);
    // At most six digits are taken, so zero padding beyond that is refused even when the value is
    // small. Surrogates are excluded because they are halves of UTF-16 pairs and have no UTF-8
    // form.
    if (ec != std::errc{} || end != word.data() + word.size() || word.size() > 6 || v > 0x10FFFF ||
        (v >= 0xD800 && v <= 0xDFFF)) {
        return std::nullopt;
    }
    return static_cast<char32_t>(v);
}

// A cursor over the tokens of one line. It holds references to the token vector and the
// diagnostics list, so both must outlive it, and Parse makes a new one per line. Token 0 must
// exist and be the command word. The reading methods return false after recording exactly one
// error through Fail, which lets a caller simply pass the false on.
class LineParser {
  public:
    LineParser(const std::vector<Token>& tokens, int line, std::vector<Diagnostic>& diagnostics)
        : tokens_(tokens), line_(line), diagnostics_(diagnostics) {}

    const std::string& Name() const { return tokens_[0].text; }
    int line() const { return line_; }
    bool AtEnd() const { return pos_ >= tokens_.size(); }
    // Neither Peek nor Next checks the end of the line, so AtEnd must be tested before calling
    // them.
    const Token& Peek() const { return tokens_[pos_]; }
    const Token& Next() { return tokens_[pos_++]; }
    bool PeekIsNumber() const { return !AtEnd() && !Peek().quoted && ParseNumber(Peek().text).has_value(); }

    // The constant false result lets callers write "return p.Fail(...)". The entry is always an
    // error, never a warning, and is prefixed with the command's name.
    bool Fail(const std::string& message) {
        diagnostics_.push_back({line_, true, Name() + ": " + message});
        return false;
    }

    // Reads `names.size()` numbers, naming the missing or bad one.
    bool Numbers(std::initializer_list<std::string_view> names, std::vector<double>& out) {
        // The full list of names goes into the message, so "rect 1 2 3" reports "rect: expected x
        // y w h, missing h".
        std::string all;
        for (auto n : names) all += (all.empty() ? "" : " ") + std::string(n);
        for (auto n : names) {
            if (AtEnd()) return Fail("expected " + all + ", missing " + std::string(n));
            auto v = Peek().quoted ? std::nullopt : ParseNumber(Peek().text);
            if (!v) return Fail("expected " + all + ", but " + std::string(n) + " is '" + Peek().text + "'");
            // Values are appended, so `out` keeps what was read before a failure. ParseDrawing
            // passes cmd.args here and counts on it being empty at the start, since it then reads
            // the arguments by fixed index.
            out.push_back(*v);
            ++pos_;
        }
        return true;
    }

    // Reads numbers up to the first word that is not one.
    void NumberRun(std::vector<double>& out) {
        while (PeekIsNumber()) out.push_back(*ParseNumber(tokens_[pos_++].text));
    }

    bool ReadColor(std::string_view what, Color& out) {
        if (AtEnd()) return Fail("missing " + std::string(what) + " colour");
        auto c = Peek().quoted ? std::nullopt : ParseColor(Peek().text);
        if (!c) return Fail("'" + Peek().text + "' is not a colour (#RRGGBB, #RRGGBBAA or a name)");
        out = *c;
        ++pos_;
        return true;
    }

    // `fill COLOR` and/or `stroke COLOR WIDTH`, then the line's end.
    bool Paint(Command& cmd) {
        while (!AtEnd()) {
            // A quoted token is turned into an empty word, which matches neither keyword, so it
            // falls through to the error below.
            const std::string word = Peek().quoted ? std::string() : Peek().text;
            // The cursor moves past the keyword before its arguments are read; that is why the
            // error at the end looks at pos_ - 1.
            ++pos_;
            Color c;
            if (word == "fill") {
                if (cmd.fill) return Fail("fill given twice");
                if (!ReadColor("fill", c)) return false;
                cmd.fill = c;
            } else if (word == "stroke") {
                if (cmd.stroke) return Fail("stroke given twice");
                if (!ReadColor("stroke", c)) return false;
                // The width has its own vector because cmd.args holds only the shape's geometry,
                // and extra numbers there would shift what ShapeContour reads.
                std::vector<double> w;
                if (!Numbers({"width"}, w)) return false;
                if (w[0] <= 0) return Fail("stroke width must be positive");
                cmd.stroke = c;
                cmd.strokeWidth = w[0];
            } else {
                return Fail("unexpected '" + tokens_[pos_ - 1].text + "' (expected fill or stroke)");
            }
        }
        // The outline command may come anywhere in the recipe, even after this line, so only the
        // end of Parse knows whether a shape without fill and stroke is acceptable.
        return true;  // an empty paint is checked once the page's mode is known
    }

    // Accepts the flags in any order, and repeating one has no further effect. Reads to the end of
    // the line, so no ExpectEnd is needed after it.
    bool Flags(Command& cmd) {
        while (!AtEnd()) {
            const Token& t = tokens_[pos_++];
            if (!t.quoted && t.text == "center") {
                cmd.center = true;
            } else if (!t.quoted && t.text == "bold") {
                cmd.bold = true;
            } else {
                return Fail("unexpected '" + t.text + "' (expected center or bold)");
            }
        }
        return true;
    }

    bool ExpectEnd() {
        if (AtEnd()) return true;
        return Fail("unexpected '" + Peek().text + "' at the end");
    }

  private:
    const std::vector<Token>& tokens_;
    size_t pos_ = 1;
    int line_;
    std::vector<Diagnostic>& diagnostics_;
};

// Picks the shape from the command word, reads its numbers into cmd.args in the order the drawing
// code indexes them, and checks their ranges. On false an error has been recorded and the
// half-filled command must be dropped, as Parse does.
bool ParseDrawing(LineParser& p, Command& cmd) {
    const std::string& name = p.Name();
    auto& a = cmd.args;
    if (name == "rect" || name == "roundrect") {
        cmd.shape = name == "rect" ? Shape::Rect : Shape::RoundRect;
        bool ok = name == "rect" ? p.Numbers({"x", "y", "w", "h"}, a)
                                 : p.Numbers({"x", "y", "w", "h", "radius"}, a);
        if (!ok) return false;
        // Positive sizes are required here so that the geometry code does not have to deal with
        // empty or mirrored boxes.
        if (a[2] <= 0 || a[3] <= 0) return p.Fail("w and h must be positive");
        // Only roundrect has a fifth number. There is no upper limit because RoundRect cuts the
        // radius down to half the shorter side.
        if (a.size() == 5 && a[4] < 0) return p.Fail("radius must not be negative");
        return p.Paint(cmd);
    }
    if (name == "circle") {
        cmd.shape = Shape::Circle;
        if (!p.Numbers({"cx", "cy", "r"}, a)) return false;
        if (a[2] <= 0) return p.Fail("r must be positive");
        return p.Paint(cmd);
    }
    if (name == "ellipse") {
        cmd.shape = Shape::Ellipse;
        if (!p.Numbers({"cx", "cy", "rx", "ry"}, a)) return false;
        if (a[2] <= 0 || a[3] <= 0) return p.Fail("rx and ry must be positive");
        return p.Paint(cmd);
    }
    if (name == "star") {
        cmd.shape = Shape::Star;
        if (!p.Numbers({"cx", "cy", "rOuter", "rInner", "points"}, a)) return false;
        if (a[2] <= 0 || a[3] <= 0) return p.Fail("rOuter and rInner must be positive");
        // The value is a double, so comparing it with its floor rejects fractions such as 5.5;
        // ShapeContour can then convert it to int without changing it.
        if (a[4] != std::floor(a[4]) || a[4] < 3 || a[4] > 64)
            return p.Fail("points must be a whole number 3..64");
        return p.Paint(cmd);
    }
    if (name == "polygon") {
        cmd.shape = Shape::Polygon;
        p.NumberRun(a);
        // NumberRun stops at the first word that is not a number, so a mistyped coordinate ends
        // the list early. It shows up as an odd count here, or as an unexpected word in Paint.
        if (a.size() % 2 != 0)
            return p.Fail("coordinates come in x y pairs (got " + std::to_string(a.size()) + ")");
        if (a.size() < 6) return p.Fail("needs at least 3 points");
        return p.Paint(cmd);
    }
    if (name == "line") {
        cmd.shape = Shape::Line;
        p.NumberRun(a);
        if (a.size() < 5 || a.size() % 2 == 0) {
            return p.Fail("expected x1 y1 x2 y2 [x y ...] width COLOR (got " + std::to_string(a.size()) +
                          " numbers)");
        }
        cmd.strokeWidth = a.back();
        a.pop_back();
        if (cmd.strokeWidth <= 0) return p.Fail("width must be positive");
        Color c;
        if (!p.ReadColor("line", c)) return false;
        // The line's colour is stored as its stroke. That is where Render looks for it, and it
        // also makes the line pass the fill-or-stroke check at the end of Parse.
        cmd.stroke = c;
        return p.ExpectEnd();
    }
    if (name == "text") {
        cmd.shape = Shape::Text;
        if (!p.Numbers({"x", "y", "size"}, a)) return false;
        if (a[2] < 1 || a[2] > 1000) return p.Fail("size must be 1..1000 pixels");
        Color c;
        if (!p.ReadColor("text", c)) return false;
        // Text keeps its colour in the stroke field too, so Render picks the ink for lines, text
        // and strokes in one place.
        cmd.stroke = c;
        if (p.AtEnd() || !p.Peek().quoted) return p.Fail("expected a quoted \"string\" after the colour");
        cmd.text = p.Next().text;
        // Rejected here so that SDL_ttf is never asked to render an empty string.
        if (cmd.text.empty()) return p.Fail("the string is empty");
        return p.Flags(cmd);
    }
    if (name == "emoji") {
        cmd.shape = Shape::Emoji;
        if (!p.Numbers({"x", "y", "size"}, a)) return false;
        if (a[2] < 1 || a[2] > 4096) return p.Fail("size must be 1..4096 pixels");
        // Each bare word up to center must be a code point, and together they form one sequence,
        // such as several pictures linked by a joiner. The first quoted token also ends the loop
        // and is then rejected by Flags.
        while (!p.AtEnd() && !p.Peek().quoted && p.Peek().text != "center") {
            const std::string& word = p.Next().text;
            auto code = ParseCodePoint(word);
            if (!code) return p.Fail("'" + word + "' is not a code point (U+ and 1 to 6 hex digits)");
            cmd.codePoints.push_back(*code);
        }
        if (cmd.codePoints.empty()) return p.Fail("expected a code point (U+1F34E) after the size");
        if (!p.Flags(cmd)) return false;
        // Flags is shared with text and accepts bold. The word gets this far only after center;
        // directly after the code points it fails above as a bad code point.
        if (cmd.bold) return p.Fail("bold does not apply to a picture");
        return true;
    }
    return p.Fail("unknown command");
}

// ---------------------------------------------------------------------------------------------
// Geometry: every shape becomes closed contours filled with the non-zero rule. A stroke is the union
// of one quad per edge and one join piece per corner, all wound the same way, so overlaps add up.

struct Pt {
    double x = 0, y = 0;
};
Pt operator+(Pt a, Pt b) {
    return {a.x + b.x, a.y + b.y};
}
Pt operator-(Pt a, Pt b) {
    return {a.x - b.x, a.y - b.y};
}
Pt operator*(Pt a, double s) {
    return {a.x * s, a.y * s};
}
double Dot(Pt a, Pt b) {
    return a.x * b.x + a.y * b.y;
}
// The z part of the cross product. For unit vectors it is the sine of the turn from a to b,
// positive when the turn is clockwise on screen, because y points down.
double Cross(Pt a, Pt b) {
    return a.x * b.y - a.y * b.x;
}
double Length(Pt a) {
    return std::sqrt(Dot(a, a));
}

using Contour = std::vector<Pt>;
using Path = std::vector<Contour>;

constexpr double kPi = std::numbers::pi;
constexpr double kFlatness = 0.05;  // pixels between a curve and its chords

// Number of chords for an arc of `sweep` radians. A chord spanning the angle s strays r * (1 -
// cos(s / 2)) from the arc; setting that to kFlatness gives the step. For r = 10 the step is 2 *
// acos(0.995), about 0.2, so a full circle takes 32 chords.
int ArcSegments(double radius, double sweep, int least) {
    // For tiny radii the argument of acos would drop below -1 and give NaN, whose conversion to
    // int is undefined, so these return early.
    if (radius <= kFlatness) return least;
    double step = 2 * std::acos(1 - kFlatness / radius);
    return std::clamp(static_cast<int>(std::ceil(sweep / step)), least, 4096);
}

Contour Ellipse(Pt c, double rx, double ry) {
    // The larger radius sets the count, as its curve needs the finest steps. The points are evenly
    // spaced in the parameter t, not in distance along the curve.
    int n = ArcSegments(std::max(rx, ry), 2 * kPi, 12);
    Contour out;
    out.reserve(n);
    for (int k = 0; k < n; ++k) {
        double t = 2 * kPi * k / n;
        out.push_back({c.x + rx * std::cos(t), c.y + ry * std::sin(t)});
    }
    return out;
}

Contour RoundRect(double x, double y, double w, double h, double r) {
    // Cutting the radius to half the shorter side keeps the corner arcs from overlapping. A 40 x
    // 20 box with radius 30 gets radius 10, so its short ends become half circles.
    r = std::min({r, w / 2, h / 2});
    // The plain rectangle ends here, since ShapeContour passes radius 0 for it.
    if (r <= 0) return {{x, y}, {x + w, y}, {x + w, y + h}, {x, y + h}};
    const std::array<Pt, 4> centres{
        {{x + w - r, y + r}, {x + w - r, y + h - r}, {x + r, y + h - r}, {x + r, y + r}}};
    // The segment count is per quarter circle. Each corner adds n + 1 points, both ends included,
    // and the straight sides arise by joining the end of one arc to the start of the next. When
    // the radius is half a side those two points coincide; Dedupe removes the repeat before
    // stroking.
    int n = ArcSegments(r, kPi / 2, 2);
    Contour out;
    for (int corner = 0; corner < 4; ++corner) {
        double start = -kPi / 2 + corner * kPi / 2;  // y is down: -90 degrees is up
        for (int k = 0; k <= n; ++k) {
            double t = start + (kPi / 2) * k / n;
            out.push_back({centres[corner].x + r * std::cos(t), centres[corner].y + r * std::sin(t)});
        }
    }
    return out;
}

Contour Star(Pt c, double outer, double inner, int points) {
    Contour out;
    for (int k = 0; k < 2 * points; ++k) {
        // Vertices alternate between the outer and the inner radius, half a star step apart. The
        // angle is measured from straight up, hence sine for x and minus cosine for y, so the
        // first tip points upwards.
        double t = k * kPi / points;
        double r = k % 2 == 0 ? outer : inner;
        out.push_back({c.x + r * std::sin(t), c.y - r * std::cos(t)});
    }
    return out;
}

Contour Points(const std::vector<double>& xy) {
    Contour out;
    // A trailing single number would be ignored, but ParseDrawing lets only complete pairs
    // through.
    for (size_t i = 0; i + 1 < xy.size(); i += 2) out.push_back({xy[i], xy[i + 1]});
    return out;
}

// Shoelace formula, with the last point joined back to the first. The sign gives the winding
// direction, which AddPositive uses; an empty contour gives 0.
double SignedArea(const Contour& c) {
    double a = 0;
    for (size_t i = 0; i < c.size(); ++i) a += Cross(c[i], c[(i + 1) % c.size()]);
    return a / 2;
}

// Gives each piece of a stroke the same winding before adding it. Under the non-zero rule two
// overlapping pieces with opposite winding would cancel to 0 and leave a hole where an edge meets
// a join. Pieces of practically no area are dropped.
void AddPositive(Path& path, Contour c) {
    double area = SignedArea(c);
    if (std::fabs(area) < 1e-12) return;
    if (area < 0) std::reverse(c.begin(), c.end());
    path.push_back(std::move(c));
}

// Removes repeated neighbouring points, and for a closed contour also a last point equal to the
// first. AddSegment and AddJoin divide by the distance between neighbours, so this must run before
// them.
void Dedupe(Contour& c, bool closed) {
    Contour out;
    for (const Pt& p : c) {
        if (out.empty() || Length(p - out.back()) > 1e-9) out.push_back(p);
    }
    if (closed && out.size() > 1 && Length(out.front() - out.back()) <= 1e-9) out.pop_back();
    c = std::move(out);
}

// One edge as a rectangle reaching `h` to each side of the line from a to b. The points must
// differ, because the direction is found by dividing by their distance.
void AddSegment(Path& path, Pt a, Pt b, double h) {
    Pt d = (b - a) * (1 / Length(b - a));
    Pt n{-d.y, d.x};
    AddPositive(path, {a + n * h, b + n * h, b - n * h, a - n * h});
}

// Fills the gap on the outer side of the corner at p: a mitre, or a disk where the mitre would be
// longer than four half-widths.
void AddJoin(Path& path, Pt prev, Pt p, Pt next, double h) {
    Pt d0 = (p - prev) * (1 / Length(p - prev));
    Pt d1 = (next - p) * (1 / Length(next - p));
    double cross = Cross(d0, d1), dot = Dot(d0, d1);
    // The directions are unit vectors, so cross and dot are the sine and cosine of the turn. With
    // no turn the two edge rectangles already meet and there is no gap to fill.
    if (std::fabs(cross) < 1e-12 && dot > 0) return;
    // The mitre tip lies h * sqrt(2 / (1 + dot)) from the corner. At 1 + dot = 0.125 that is h *
    // sqrt(16), the limit of 4 h. A full reversal gives 1 + dot = 0, which this branch also keeps
    // away from the division below.
    if (1 + dot < 0.125) {
        AddPositive(path, Ellipse(p, h, h));
        return;
    }
    Pt n0{-d0.y, d0.x}, n1{-d1.y, d1.x};
    // The gap is on the side away from the turn. Going right and then down gives cross = 1 and
    // normals (0, 1) and (-1, 0); side -1 flips them to up and right, the outer corner. There dot
    // is 0, so the mitre lands at (h, -h) from p.
    double side = cross > 0 ? -1 : 1;
    Pt a = p + n0 * (side * h), b = p + n1 * (side * h);
    Pt mitre = p + (n0 + n1) * (side * h / (1 + dot));
    AddPositive(path, {p, a, mitre, b});
}

Path StrokeClosed(Contour c, double width) {
    Dedupe(c, true);
    Path path;
    const double h = width / 2;
    const size_t n = c.size();
    // Fewer than two distinct points leave no direction to stroke along, so nothing is drawn. With
    // exactly two points the outline runs there and back, and both joins become disks.
    if (n < 2) return path;
    for (size_t i = 0; i < n; ++i) AddSegment(path, c[i], c[(i + 1) % n], h);
    for (size_t i = 0; i < n; ++i) AddJoin(path, c[(i + n - 1) % n], c[i], c[(i + 1) % n], h);
    return path;
}

Path StrokeOpen(Contour c, double width) {
    Dedupe(c, false);
    Path path;
    const double h = width / 2;
    for (size_t i = 0; i + 1 < c.size(); ++i) AddSegment(path, c[i], c[i + 1], h);
    // A disk at each vertex serves as cap and join alike. When all points coincide Dedupe leaves
    // one, and the line becomes a single dot.
    for (const Pt& p : c) AddPositive(path, Ellipse(p, h, h));  // round caps and joins
    return path;
}

// ---------------------------------------------------------------------------------------------
// Coverage: per pixel row, kSubRows sample rows; along each the covered spans are exact in x.

constexpr int kSubRows = 16;

// Coverage values for a rectangle of the page: (x0, y0) is its top-left pixel and row j starts at
// j * w. A mask from Rasterize is already clipped to the canvas; one from DrawText may hang over
// its borders.
struct Mask {
    int x0 = 0, y0 = 0, w = 0, h = 0;
    std::vector<float> coverage;  ///< 0..1, row by row
};

// A non-horizontal contour edge, stored from its upper end (x0, y0) down to y1, with x growing by
// dxdy per unit of y. `dir` remembers the original direction, 1 for down and -1 for up, since the
// ends may have been swapped.
struct Edge {
    double x0, y0, y1, dxdy;
    int dir;
};

// Scanline fill under the non-zero rule. Edges sorted by their top enter the active list as the
// sample row reaches them and leave once it passes their end. At each sample row the crossings are
// sorted by x, and the stretches with a winding other than 0 are added to the pixel row. Returns
// an empty mask when nothing falls on the canvas.
Mask Rasterize(const Path& path, int width, int height) {
    double minX = INFINITY, minY = INFINITY, maxX = -INFINITY, maxY = -INFINITY;
    std::vector<Edge> edges;
    for (const Contour& c : path) {
        for (size_t i = 0; i < c.size(); ++i) {
            Pt a = c[i], b = c[(i + 1) % c.size()];
            minX = std::min(minX, a.x), maxX = std::max(maxX, a.x);
            minY = std::min(minY, a.y), maxY = std::max(maxY, a.y);
            // A horizontal edge never crosses a sample row, and its slope would divide by zero.
            // Its points still count towards the bounds, which are updated just before.
            if (a.y == b.y) continue;
            int dir = a.y < b.y ? 1 : -1;
            if (dir < 0) std::swap(a, b);
            edges.push_back({a.x, a.y, b.y, (b.x - a.x) / (b.y - a.y), dir});
        }
    }
    Mask m;
    if (edges.empty()) return m;
    // The box is clipped to the canvas, so shapes far outside cost no memory. Parts cut off at the
    // left still count correctly, because the winding is followed over all crossings and only the
    // spans are clamped.
    int bx0 = std::max(0, static_cast<int>(std::floor(minX)));
    int bx1 = std::min(width, static_cast<int>(std::ceil(maxX)));
    int by0 = std::max(0, static_cast<int>(std::floor(minY)));
    int by1 = std::min(height, static_cast<int>(std::ceil(maxY)));
    if (bx0 >= bx1 || by0 >= by1) return m;
    m = {bx0, by0, bx1 - bx0, by1 - by0, std::vector<float>(static_cast<size_t>(bx1 - bx0) * (by1 - by0))};
    std::sort(edges.begin(), edges.end(), [](const Edge& a, const Edge& b) { return a.y0 < b.y0; });

    // Two cells more than the width, because a span clamped to the right border ends at index m.w
    // and still writes there.
    std::vector<double> partial(m.w + 2), run(m.w + 2);
    std::vector<size_t> active;
    std::vector<std::pair<double, int>> crossings;
    size_t next = 0;
    // Adds the stretch from a to b of one sample row. For 1.25 to 4.5 it puts 0.75 into pixel 1
    // and 0.5 into pixel 4, and marks pixels 2 and 3 as whole with +1 at index 2 and -1 at index
    // 4. However long the span is, only four cells change.
    auto span = [&](double a, double b) {
        a = std::clamp(a - bx0, 0.0, static_cast<double>(m.w));
        b = std::clamp(b - bx0, 0.0, static_cast<double>(m.w));
        if (b <= a) return;
        int ia = static_cast<int>(a), ib = static_cast<int>(b);
        if (ia == ib) {
            partial[ia] += b - a;
            return;
        }
        partial[ia] += ia + 1 - a;
        run[ia + 1] += 1;  // whole pixels ia+1 .. ib-1, summed per row below
        run[ib] -= 1;
        partial[ib] += b - ib;
    };
    for (int y = by0; y < by1; ++y) {
        std::fill(partial.begin(), partial.end(), 0.0);
        std::fill(run.begin(), run.end(), 0.0);
        for (int s = 0; s < kSubRows; ++s) {
            // Samples lie in the middle of each sixteenth of a pixel row, at y + 1/32, y + 3/32
            // and so on.
            double sy = y + (s + 0.5) / kSubRows;
            while (next < edges.size() && edges[next].y0 <= sy) active.push_back(next++);
            // Together with the test that adds edges, this makes an edge count while y0 <= sy <
            // y1. A vertex lying exactly on a sample row is then counted for only one of two edges
            // that continue through it, so the winding stays right. Edges wholly above the clipped
            // box are added and removed in the same step.
            std::erase_if(active, [&](size_t e) { return edges[e].y1 <= sy; });
            crossings.clear();
            for (size_t e : active)
                crossings.push_back({edges[e].x0 + (sy - edges[e].y0) * edges[e].dxdy, edges[e].dir});
            std::sort(crossings.begin(), crossings.end());
            int winding = 0;
            double start = 0;
            for (auto [x, dir] : crossings) {
                int before = winding;
                winding += dir;
                // A span opens when the winding leaves 0 and closes when it returns to 0.
                // Crossings in between, where stroke pieces overlap, only change the depth, so the
                // overlap is counted once.
                if (before == 0 && winding != 0) start = x;
                if (before != 0 && winding == 0) span(start, x);
            }
        }
        float* row = &m.coverage[static_cast<size_t>(y - by0) * m.w];
        double whole = 0;
        for (int i = 0; i < m.w; ++i) {
            // The running sum of the +1 and -1 marks tells how many sample rows cover pixel i
            // wholly. Adding the partial amounts and dividing by kSubRows gives 0..1; the clamp
            // takes off rounding excess.
            whole += run[i];
            row[i] = static_cast<float>(std::clamp((partial[i] + whole) / kSubRows, 0.0, 1.0));
        }
    }
    return m;
}

std::uint8_t ToByte(double v) {
    return static_cast<std::uint8_t>(std::clamp(std::lround(v), 0L, 255L));
}

// Source-over of one straight-alpha colour (channels 0..255, alpha `sa` 0..1) onto the pixel at `d`.
void Over(std::uint8_t* d, double r, double g, double b, double sa) {
    if (sa <= 0) return;
    // The old alpha is read before d[3] is overwritten. `sa` is above 0 here, so `oa` is too and
    // the division in mix is defined. White at sa = 0.5 over opaque black gives oa = 1 and
    // channels of 127.5, stored as 128.
    double da = d[3] / 255.0;
    double oa = sa + da * (1 - sa);
    auto mix = [&](double s, double t) { return (s * sa + t * da * (1 - sa)) / oa; };
    d[0] = ToByte(mix(r, d[0]));
    d[1] = ToByte(mix(g, d[1]));
    d[2] = ToByte(mix(b, d[2]));
    d[3] = ToByte(oa * 255);
}

// Source-over on straight alpha; `binary` paints the colour wholly where coverage reaches one half.
void Blend(Image& image, const Mask& m, Color c, bool binary) {
    for (int j = 0; j < m.h; ++j) {
        int y = m.y0 + j;
        // Needed for text masks, which are placed without clipping.
        if (y < 0 || y >= image.height) continue;
        for (int i = 0; i < m.w; ++i) {
            int x = m.x0 + i;
            if (x < 0 || x >= image.width) continue;
            float cov = m.coverage[static_cast<size_t>(j) * m.w + i];
            std::uint8_t* d = &image.rgba[(static_cast<size_t>(y) * image.width + x) * 4];
            if (binary) {
                // The pixel is replaced, not mixed, so no grey edge pixels appear on an outline
                // page, where Render passes binary as true.
                if (cov >= 0.5f) d[0] = c.r, d[1] = c.g, d[2] = c.b, d[3] = c.a;
                continue;
            }
            Over(d, c.r, c.g, c.b, c.a / 255.0 * cov);
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Text

class Fonts {
  public:
    explicit Fonts(std::string dir) : dir_(std::move(dir)) {}
    ~Fonts() {
        // Fonts must be closed while SDL_ttf is still running, so TTF_Quit comes last, and only if
        // Start succeeded.
        for (auto& [key, font] : fonts_) TTF_CloseFont(font);
        if (emoji_) TTF_CloseFont(emoji_);
        if (started_) TTF_Quit();
    }
    Fonts(const Fonts&) = delete;
    Fonts& operator=(const Fonts&) = delete;

    TTF_Font* Get(bool bold, int size, std::string& error) {
        auto key = std::make_pair(bold, size);
        // Each pair of weight and pixel size is opened once. A failed open is not stored, so a
        // later command tries again and reports its own error.
        if (auto it = fonts_.find(key); it != fonts_.end()) return it->second;
        if (!Start(error)) return nullptr;
        std::string file = dir_ + (bold ? "/DejaVuSans-Bold.ttf" : "/DejaVuSans.ttf");
        TTF_Font* font = TTF_OpenFont(file.c_str(), size);
        if (!font) {
            error = "cannot open font " + file + ": " + TTF_GetError();
            return nullptr;
        }
        fonts_[key] = font;
        return font;
    }

    // The colour font has one bitmap strike; every size opens it at that strike.
    TTF_Font* Emoji(const std::string& file, std::string& error) {
        // Only the first file is ever opened; later calls get that font whatever `file` says.
        // Render passes the same path throughout.
        if (emoji_) return emoji_;
        if (!Start(error)) return nullptr;
        emoji_ = TTF_OpenFont(file.c_str(), kEmojiStrike);
        if (!emoji_) {
            error = "cannot open the colour emoji font " + file + ": " + TTF_GetError() +
                    " (Debian package fonts-noto-color-emoji; scripts/setup-deps installs it)";
        }
        return emoji_;
    }

    static constexpr int kEmojiStrike = 109;  ///< the pixel size of Noto Color Emoji's strike

  private:
    bool Start(std::string& error) {
        if (started_) return true;
        if (TTF_Init() != 0) {
            error = std::string("cannot start SDL_ttf: ") + TTF_GetError();
            return false;
        }
        started_ = true;
        return true;
    }

    std::string dir_;
    bool started_ = false;
    std::map<std::pair<bool, int>, TTF_Font*> fonts_;
    TTF_Font* emoji_ = nullptr;
};

bool DrawText(Image& image, const Command& cmd, Color color, bool binary, Fonts& fonts, std::string& error) {
    // The font size is a whole number of pixels, so a recipe size of 12.4 renders at 12.
    TTF_Font* font = fonts.Get(cmd.bold, static_cast<int>(std::lround(cmd.args[2])), error);
    if (!font) return false;
    // Rendered in white because only the alpha channel is used, as coverage; the real colour is
    // applied by Blend. That way text follows the same binary rule as shapes on outline pages.
    SDL_Surface* surface = TTF_RenderUTF8_Blended(font, cmd.text.c_str(), SDL_Color{255, 255, 255, 255});
    if (!surface) {
        error = std::string("cannot render the string: ") + TTF_GetError();
        return false;
    }
    double x = cmd.args[0], y = cmd.args[1];
    // Centres the whole rendered surface, including any empty space around the letters. Without
    // center, (x, y) is the surface's top-left corner.
    if (cmd.center) x -= surface->w / 2.0, y -= surface->h / 2.0;
    Mask m{static_cast<int>(std::lround(x)), static_cast<int>(std::lround(y)), surface->w, surface->h, {}};
    m.coverage.resize(static_cast<size_t>(m.w) * m.h);
    SDL_LockSurface(surface);
    const SDL_PixelFormat* f = surface->format;
    for (int j = 0; j < m.h; ++j) {
        // Rows are found through pitch, since a surface row may be longer than its visible pixels.
        const auto* row = reinterpret_cast<const std::uint32_t*>(
            static_cast<const std::uint8_t*>(surface->pixels) + static_cast<size_t>(j) * surface->pitch);
        for (int i = 0; i < m.w; ++i) {
            m.coverage[static_cast<size_t>(j) * m.w + i] = ((row[i] & f->Amask) >> f->Ashift) / 255.0f;
        }
    }
    SDL_UnlockSurface(surface);
    SDL_FreeSurface(surface);
    Blend(image, m, color, binary);
    return true;
}

// ---------------------------------------------------------------------------------------------
// Emoji

// Code points that shape a sequence rather than draw: the joiner, the variation selectors, the keycap
// mark and the tag letters of subdivision flags.
bool IsSequenceMark(char32_t c) {
    // EmojiGlyph skips its per-character font check for these, because they act only within a
    // sequence and the font need not have a picture for them.
    return c == 0x200D || c == 0xFE0E || c == 0xFE0F || c == 0x20E3 || (c >= 0xE0020 && c <= 0xE007F);
}

std::string Utf8(const std::vector<char32_t>& codes) {
    std::vector<char> le;  // UTF-32LE, whatever the machine's order
    for (char32_t c : codes)
        for (int shift = 0; shift < 32; shift += 8) le.push_back(static_cast<char>((c >> shift) & 0xFF));
    le.insert(le.end(), 4, '\0');  // the converted text ends with a NUL only when the input does
    // SDL allocates the result, so it is copied into a std::string and released. A failed
    // conversion gives a null pointer, which becomes an empty string.
    char* text = SDL_iconv_string("UTF-8", "UTF-32LE", le.data(), le.size());
    std::string out = text ? text : "";
    SDL_free(text);
    return out;
}

std::string Spell(const std::vector<char32_t>& codes) {
    std::string out;
    for (char32_t c : codes) {
        char hex[16];
        std::snprintf(hex, sizeof hex, "%sU+%04X", out.empty() ? "" : " ", static_cast<unsigned>(c));
        out += hex;
    }
    return out;
}

// Source pixels feeding each of `dst` output pixels along one axis of `src` pixels: an area average
// when shrinking, linear between the two nearest when growing.
std::vector<std::vector<std::pair<int, float>>> Taps(int src, int dst) {
    // Each output pixel gets a list of (source index, weight) pairs whose weights add up to 1, so
    // Resize keeps the overall brightness. Both sizes must be at least 1.
    std::vector<std::vector<std::pair<int, float>>> taps(dst);
    const double step = static_cast<double>(src) / dst;
    for (int i = 0; i < dst; ++i) {
        if (step >= 1) {
            // Output pixel i covers the source from a to b, and each source pixel counts by its
            // overlap. Shrinking 5 to 2 gives a step of 2.5: the first output takes pixels 0, 1
            // and 2 with weights 0.4, 0.4 and 0.2.
            const double a = i * step, b = (i + 1) * step;
            for (int j = static_cast<int>(a); j < src && j < b; ++j) {
                const double w = std::min<double>(b, j + 1) - std::max<double>(a, j);
                if (w > 0) taps[i].push_back({j, static_cast<float>(w / step)});
            }
        } else {
            // Maps the centre of the output pixel to source centres. Growing 2 to 4, output 1
            // lands at 0.25 and mixes pixels 0 and 1 as 0.75 to 0.25. The clamp makes outputs
            // beyond the outermost centres repeat the border pixel.
            const double c = std::clamp((i + 0.5) * step - 0.5, 0.0, src - 1.0);
            const int j = static_cast<int>(c);
            const float t = static_cast<float>(c - j);
            taps[i].push_back({j, 1 - t});
            if (j + 1 < src) taps[i].push_back({j + 1, t});
        }
    }
    return taps;
}

// `src` resized to w x h, filtered with premultiplied alpha so that clear pixels lend no colour.
Image Resize(const Image& src, int w, int h) {
    const auto across = Taps(src.width, w), down = Taps(src.height, h);
    // The resize runs in two passes, first across and then down, so this buffer has the new width
    // but still the source height. The float sums start at zero and are rounded only at the very
    // end.
    std::vector<float> rows(static_cast<size_t>(src.height) * w * 4);  // premultiplied, w wide
    for (int y = 0; y < src.height; ++y) {
        for (int x = 0; x < w; ++x) {
            float* o = &rows[(static_cast<size_t>(y) * w + x) * 4];
            for (auto [j, weight] : across[x]) {
                const Color c = src.At(j, y);
                const float a = c.a / 255.0f * weight;
                o[0] += c.r * a, o[1] += c.g * a, o[2] += c.b * a, o[3] += a;
            }
        }
    }
    Image out{w, h, std::vector<std::uint8_t>(static_cast<size_t>(w) * h * 4)};
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            float sum[4] = {0, 0, 0, 0};
            for (auto [j, weight] : down[y]) {
                const float* v = &rows[(static_cast<size_t>(j) * w + x) * 4];
                for (int k = 0; k < 4; ++k) sum[k] += v[k] * weight;
            }
            std::uint8_t* d = &out.rgba[(static_cast<size_t>(y) * w + x) * 4];
            // A pixel without alpha stays at the zeros it was created with; dividing by its alpha
            // sum would be undefined.
            if (sum[3] <= 0) continue;
            // Dividing by the summed alpha undoes the premultiplication and brings the channels
            // back to 0..255.
            for (int k = 0; k < 3; ++k) d[k] = ToByte(sum[k] / sum[3]);
            d[3] = ToByte(sum[3] * 255);
        }
    }
    return out;
}

// The part of `image` that holds visible pixels, with its top-left in `image`; 0 x 0 when there is none.
Image CropToInk(const Image& image, int& left, int& top) {
    // Starting beyond the far corner lets the first visible pixel set every bound. If none is
    // found, left and top keep these values, so callers must check the returned width before using
    // them.
    left = image.width, top = image.height;
    int right = -1, bottom = -1;
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            if (image.At(x, y).a == 0) continue;
            left = std::min(left, x), right = std::max(right, x);
            top = std::min(top, y), bottom = std::max(bottom, y);
        }
    }
    Image out;
    if (right < 0) return out;
    out.width = right - left + 1;
    out.height = bottom - top + 1;
    out.rgba.reserve(static_cast<size_t>(out.width) * out.height * 4);
    for (int y = top; y <= bottom; ++y) {
        const auto row = image.rgba.begin() + (static_cast<std::ptrdiff_t>(y) * image.width + left) * 4;
        out.rgba.insert(out.rgba.end(), row, row + out.width * 4);
    }
    return out;
}

// The glyph of `codes` as straight RGBA, cropped to its visible pixels; false with a reason.
bool EmojiGlyph(TTF_Font* font, const std::vector<char32_t>& codes, Image& out, std::string& error) {
    for (char32_t c : codes) {
        if (!IsSequenceMark(c) && !TTF_GlyphIsProvided32(font, c)) {
            error = "the emoji font has no picture for " + Spell({c});
            return false;
        }
    }
    SDL_Surface* drawn = TTF_RenderUTF8_Blended(font, Utf8(codes).c_str(), SDL_Color{255, 255, 255, 255});
    // RGBA32 fixes the byte order in memory as R, G, B, A on every machine, the order Image uses,
    // so rows can be copied as they are.
    SDL_Surface* surface = drawn ? SDL_ConvertSurfaceFormat(drawn, SDL_PIXELFORMAT_RGBA32, 0) : nullptr;
    SDL_FreeSurface(drawn);
    if (!surface) {
        error = "cannot render " + Spell(codes) + ": " + TTF_GetError();
        return false;
    }
    // A sequence the font does not join comes out as several pictures side by side.
    const bool several = surface->w > TTF_FontHeight(font) * 3 / 2;
    Image cell{surface->w, surface->h, {}};
    cell.rgba.resize(static_cast<size_t>(cell.width) * cell.height * 4);
    SDL_LockSurface(surface);
    for (int y = 0; y < cell.height; ++y) {
        const auto* row =
            static_cast<const std::uint8_t*>(surface->pixels) + static_cast<size_t>(y) * surface->pitch;
        std::copy(row, row + cell.width * 4,
                  cell.rgba.begin() + static_cast<std::ptrdiff_t>(y) * cell.width * 4);
    }
    SDL_UnlockSurface(surface);
    SDL_FreeSurface(surface);
    if (several) {
        error = Spell(codes) + " is not one picture of the emoji font (it draws several)";
        return false;
    }
    int left = 0, top = 0;
    out = CropToInk(cell, left, top);
    if (out.width == 0) {
        error = Spell(codes) + " draws nothing";
        return false;
    }
    return true;
}

bool DrawEmoji(Image& image, const Command& cmd, Fonts& fonts, const RenderOptions& options,
               std::string& error) {
    TTF_Font* font = fonts.Emoji(options.emojiFont, error);
    if (!font) return false;
    Image glyph;
    if (!EmojiGlyph(font, cmd.codePoints, glyph, error)) return false;
    const double size = cmd.args[2];
    // The longer side of the cropped glyph is scaled to the requested size. A 100 x 80 glyph at
    // size 50 becomes 50 x 40. EmojiGlyph guarantees at least one visible pixel, so the division
    // is defined.
    const double scale = size / std::max(glyph.width, glyph.height);
    // A very thin glyph could round to 0, which Taps cannot handle, so each side is at least one
    // pixel.
    const int w = std::max(1, static_cast<int>(std::lround(glyph.width * scale)));
    const int h = std::max(1, static_cast<int>(std::lround(glyph.height * scale)));
    const Image picture = Resize(glyph, w, h);
    double x = cmd.args[0], y = cmd.args[1];
    // Positions refer to the size x size square, not to the picture inside it. The offsets below
    // then centre the shorter side; the 50 x 40 picture above sits 5 pixels lower in its square.
    if (cmd.center) x -= size / 2, y -= size / 2;
    const int x0 = static_cast<int>(std::lround(x + (size - w) / 2));
    const int y0 = static_cast<int>(std::lround(y + (size - h) / 2));
    for (int j = 0; j < h; ++j) {
        for (int i = 0; i < w; ++i) {
            const int px = x0 + i, py = y0 + j;
            if (px < 0 || py < 0 || px >= image.width || py >= image.height) continue;
            const Color c = picture.At(i, j);
            Over(&image.rgba[(static_cast<size_t>(py) * image.width + px) * 4], c.r, c.g, c.b, c.a / 255.0);
        }
    }
    return true;
}

constexpr Color kBlack{0, 0, 0, 255};
constexpr Color kWhite{255, 255, 255, 255};

// The closed outline of a shape command (none for lines and text).
Contour ShapeContour(const Command& cmd) {
    // The fixed indexes rely on the argument order and counts that ParseDrawing has already
    // checked.
    const auto& a = cmd.args;
    switch (cmd.shape) {
        case Shape::Rect:
            return RoundRect(a[0], a[1], a[2], a[3], 0);
        case Shape::RoundRect:
            return RoundRect(a[0], a[1], a[2], a[3], a[4]);
        case Shape::Circle:
            return Ellipse({a[0], a[1]}, a[2], a[2]);
        case Shape::Ellipse:
            return Ellipse({a[0], a[1]}, a[2], a[3]);
        case Shape::Polygon:
            return Points(a);
        case Shape::Star:
            return Star({a[0], a[1]}, a[2], a[3], static_cast<int>(a[4]));
        case Shape::Line:
        case Shape::Text:
        case Shape::Emoji:
            break;
    }
    return {};
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Public

namespace {

// The name ends up in a file name and, unescaped, in the JSON of PieceLayout. Excluding dots,
// slashes and quotes keeps it a single plain path component and a valid JSON string.
bool IsPieceName(std::string_view name) {
    return !name.empty() && std::all_of(name.begin(), name.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
               c == '-';
    });
}

// A piece line opens a new piece; a bad one is reported and its drawings go to the piece before it.
void ParsePiece(LineParser& p, Recipe& r) {
    if (p.AtEnd()) {
        p.Fail("needs a NAME");
        return;
    }
    const Token& token = p.Next();
    if (token.quoted || !IsPieceName(token.text)) {
        p.Fail("NAME may hold only letters, digits, '_' and '-'");
        return;
    }
    // Names must be unique because each piece is written to its own file named after it.
    for (const Piece& other : r.pieces) {
        if (other.name == token.text) {
            p.Fail("\"" + token.text + "\" given twice (first on line " + std::to_string(other.line) + ")");
            return;
        }
    }
    if (!p.ExpectEnd()) return;
    r.pieces.push_back({p.line(), token.text});
}

void CheckPieces(const Recipe& r, int outlineLine, std::vector<Diagnostic>& diags) {
    if (r.pieces.empty()) return;
    if (r.outline) {
        diags.push_back({outlineLine, true, "outline: an outline page cannot have pieces"});
        return;
    }
    // Parse calls this after it has removed rejected commands, so a piece whose drawings were all
    // refused is reported here as well. Commands before the first piece line carry index -1 and
    // belong to no piece.
    for (size_t i = 0; i < r.pieces.size(); ++i) {
        const bool drawn = std::any_of(r.commands.begin(), r.commands.end(),
                                       [&](const Command& c) { return c.piece == static_cast<int>(i); });
        if (!drawn)
            diags.push_back({r.pieces[i].line, true, "piece: \"" + r.pieces[i].name + "\" draws nothing"});
    }
}

}  // namespace

std::string Diagnostic::Format(std::string_view file) const {
    std::string out(file);
    if (line > 0) out += ":" + std::to_string(line);
    out += error ? ": error: " : ": warning: ";
    return out + message;
}

bool ParseResult::ok() const {
    // Warnings do not count, so a recipe with only warnings is still rendered and written.
    return std::none_of(diagnostics.begin(), diagnostics.end(), [](const Diagnostic& d) { return d.error; });
}

std::optional<Color> ParseColor(std::string_view word) {
    if (!word.empty() && word[0] == '#') {
        std::string_view hex = word.substr(1);
        if (hex.size() != 6 && hex.size() != 8) return std::nullopt;
        std::uint32_t v = 0;
        auto [end, ec] = std::from_chars(hex.data(), hex.data() + hex.size(), v, 16);
        if (ec != std::errc{} || end != hex.data() + hex.size()) return std::nullopt;
        // Six digits get an opaque alpha appended: FF8000 becomes 0xFF8000FF. Eight digits already
        // include it.
        return FromRgba(hex.size() == 6 ? (v << 8) | 0xFF : v);
    }
    std::string lower(word);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return std::tolower(c); });
    for (const NamedColor& n : kNamedColors) {
        if (n.name == lower) return FromRgba(n.rgba);
    }
    return std::nullopt;
}

// Reads every line even after errors, so that one run reports them all. Checks that depend on the
// whole recipe, such as the page mode and empty pieces, follow after the loop. The recipe is
// always returned, and callers must test ok() before using it.
ParseResult Parse(std::string_view text) {
    ParseResult result;
    Recipe& r = result.recipe;
    auto& diags = result.diagnostics;
    // Each number records where a valid line of its kind was seen and doubles as a flag, with 0
    // meaning not seen yet.
    int sizeLine = 0, outlineLine = 0, backgroundLine = 0;
    int lineNo = 0;
    std::vector<Token> tokens;
    // Line counting starts at 1, and the second condition lets even an empty text pass through
    // once. A final newline adds no extra line.
    while (!text.empty() || lineNo == 0) {
        size_t eol = text.find('\n');
        std::string_view line = text.substr(0, eol);
        text = eol == std::string_view::npos ? std::string_view() : text.substr(eol + 1);
        ++lineNo;
        std::string error;
        if (!Tokenize(line, tokens, error)) {
            diags.push_back({lineNo, true, error});
            continue;
        }
        if (tokens.empty()) continue;
        if (tokens[0].quoted) {
            diags.push_back({lineNo, true, "a line must start with a command, not a string"});
            continue;
        }
        LineParser p(tokens, lineNo, diags);
        const std::string& name = p.Name();
        if (name == "size") {
            std::vector<double> a;
            if (sizeLine) {
                p.Fail("given twice (first on line " + std::to_string(sizeLine) + ")");
            } else if (p.Numbers({"W", "H"}, a) && p.ExpectEnd()) {
                if (a[0] != std::floor(a[0]) || a[1] != std::floor(a[1]) || a[0] < 1 || a[1] < 1 ||
                    a[0] > 8192 || a[1] > 8192) {
                    p.Fail("W and H must be whole numbers 1..8192");
                } else {
                    r.width = static_cast<int>(a[0]);
                    r.height = static_cast<int>(a[1]);
                    sizeLine = lineNo;
                }
            }
        } else if (name == "background") {
            Color c;
            if (p.ReadColor("background", c) && p.ExpectEnd()) {
                // There is no check for repeats here; the last valid background line wins.
                r.background = c;
                backgroundLine = lineNo;
            }
        } else if (name == "outline") {
            std::vector<double> a;
            if (outlineLine) {
                p.Fail("given twice (first on line " + std::to_string(outlineLine) + ")");
            } else if (p.AtEnd()) {
                r.outline = true;
                outlineLine = lineNo;
            } else if (p.Numbers({"width"}, a) && p.ExpectEnd()) {
                if (a[0] < 3) {
                    p.Fail("width must be at least 3 so that outlines close their areas");
                } else {
                    r.outline = true;
                    r.outlineWidth = a[0];
                    outlineLine = lineNo;
                }
            }
        } else if (name == "piece") {
            ParsePiece(p, r);
        } else {
            Command cmd;
            cmd.line = lineNo;
            // The drawing joins the piece opened last, or gets -1 when no piece line has come yet.
            cmd.piece = static_cast<int>(r.pieces.size()) - 1;
            if (ParseDrawing(p, cmd)) {
                // Tested after the line has been parsed, so a malformed drawing reports its own
                // mistake and not the missing size.
                if (!sizeLine) {
                    p.Fail("drawing before the size line");
                } else {
                    r.commands.push_back(std::move(cmd));
                }
            }
        }
    }
    if (!sizeLine) diags.push_back({0, true, "no size line (size W H)"});
    if (r.outline) {
        // These checks wait until now because the outline command may stand below the drawings it
        // affects. The predicate both reports and removes, so the remaining commands fit the
        // page's mode.
        std::erase_if(r.commands, [&](const Command& c) {
            if (c.shape != Shape::Emoji) return false;
            diags.push_back({c.line, true, "emoji: a colour picture cannot go on an outline page"});
            return true;
        });
    } else {
        std::erase_if(r.commands, [&](const Command& c) {
            // Lines and text always have a stroke, set by ParseDrawing, so in practice this
            // catches only closed shapes.
            if (c.fill || c.stroke || c.shape == Shape::Emoji) return false;
            // The name is looked up by enumerator value, so kShapeNames must keep the same order
            // as Shape.
            diags.push_back({c.line, true,
                             kShapeNames[static_cast<int>(c.shape)] +
                                 std::string(": needs fill COLOR and/or stroke COLOR WIDTH")});
            return true;
        });
    }
    CheckPieces(r, outlineLine, diags);
    if (r.outline && backgroundLine) {
        diags.push_back({backgroundLine, false, "background is ignored on an outline page (always white)"});
    }
    // Checks after the loop add entries out of order, so the list is sorted by line. Entries
    // without a line go last, and the stable sort keeps the order of those on the same line.
    std::stable_sort(diags.begin(), diags.end(), [](const Diagnostic& a, const Diagnostic& b) {
        return (a.line == 0 ? INT32_MAX : a.line) < (b.line == 0 ? INT32_MAX : b.line);
    });
    return result;
}

Color Image::At(int x, int y) const {
    // A position outside the image yields a default Color rather than reading beyond the pixel
    // data.
    if (x < 0 || y < 0 || x >= width || y >= height) return {};
    const std::uint8_t* p = &rgba[(static_cast<size_t>(y) * width + x) * 4];
    return {p[0], p[1], p[2], p[3]};
}

Image Render(const Recipe& recipe, std::vector<Diagnostic>& diagnostics, const RenderOptions& options) {
    Image image;
    if (recipe.width < 1 || recipe.height < 1) {
        diagnostics.push_back({0, true, "no canvas (size W H)"});
        return image;
    }
    image.width = recipe.width;
    image.height = recipe.height;
    const bool outline = recipe.outline;
    // An outline page starts white whatever background the recipe names; Parse warns about that.
    const Color base = outline ? kWhite : recipe.background;
    image.rgba.resize(static_cast<size_t>(image.width) * image.height * 4);
    for (size_t i = 0; i < image.rgba.size(); i += 4) {
        image.rgba[i] = base.r, image.rgba[i + 1] = base.g, image.rgba[i + 2] = base.b,
        image.rgba[i + 3] = base.a;
    }
    Fonts fonts(options.fontDir);
    // On an outline page this passes binary as true, so shapes come out in flat black and white.
    auto paint = [&](const Path& path, Color c) {
        Blend(image, Rasterize(path, image.width, image.height), c, outline);
    };
    for (const Command& cmd : recipe.commands) {
        // The page's outline width is a minimum: with 5 set, a stroke of 2 is widened to 5 while
        // one of 8 stays 8.
        const double width = outline ? std::max(cmd.strokeWidth, recipe.outlineWidth) : cmd.strokeWidth;
        const Color ink = outline ? kBlack : cmd.stroke.value_or(Color{});
        if (cmd.shape == Shape::Text) {
            std::string error;
            // A failed text or emoji is reported and skipped and the rest of the page is still
            // painted, so callers have to look at the diagnostics, not only at the image.
            if (!DrawText(image, cmd, ink, outline, fonts, error))
                diagnostics.push_back({cmd.line, true, error});
            continue;
        }
        if (cmd.shape == Shape::Emoji) {
            std::string error;
            if (!DrawEmoji(image, cmd, fonts, options, error))
                diagnostics.push_back({cmd.line, true, "emoji: " + error});
            continue;
        }
        if (cmd.shape == Shape::Line) {
            paint(StrokeOpen(Points(cmd.args), width), ink);
            continue;
        }
        Contour contour = ShapeContour(cmd);
        // The fill goes down before the stroke, which would otherwise lose its inner half. On an
        // outline page the fill is white, so a filled shape hides the outlines painted before it,
        // while one without fill lets them show through.
        if (cmd.fill) paint({contour}, outline ? kWhite : *cmd.fill);
        if (cmd.stroke || outline) paint(StrokeClosed(contour, width), ink);
    }
    return image;
}

// Returns an empty vector on any failure, including a pixel buffer that does not match the
// dimensions; GenerateDirectory takes an empty result as "cannot encode".
std::vector<std::uint8_t> EncodePng(const Image& image) {
    if (image.width < 1 || image.height < 1 ||
        image.rgba.size() != static_cast<size_t>(image.width) * image.height * 4) {
        return {};
    }
    png_image info{};
    info.version = PNG_IMAGE_VERSION;
    info.width = static_cast<png_uint_32>(image.width);
    info.height = static_cast<png_uint_32>(image.height);
    info.format = PNG_FORMAT_RGBA;
    png_alloc_size_t size = 0;
    // Without a buffer the call only reports how many bytes are needed; the second call writes
    // them. A row stride of 0 means tightly packed rows, as Image stores them.
    if (!png_image_write_to_memory(&info, nullptr, &size, 0, image.rgba.data(), 0, nullptr)) return {};
    std::vector<std::uint8_t> out(size);
    if (!png_image_write_to_memory(&info, out.data(), &size, 0, image.rgba.data(), 0, nullptr)) return {};
    out.resize(size);
    return out;
}

// `out` is replaced only after a complete read, so it keeps its old contents on failure.
bool DecodePng(std::span<const std::uint8_t> bytes, Image& out, std::string& error) {
    png_image info{};
    info.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&info, bytes.data(), bytes.size())) {
        error = info.message;
        png_image_free(&info);
        return false;
    }
    // Asks libpng to convert whatever the PNG holds to 8-bit RGBA. This must come before
    // PNG_IMAGE_SIZE, which works out the buffer size from the format.
    info.format = PNG_FORMAT_RGBA;
    Image image;
    image.width = static_cast<int>(info.width);
    image.height = static_cast<int>(info.height);
    image.rgba.resize(PNG_IMAGE_SIZE(info));
    if (!png_image_finish_read(&info, nullptr, image.rgba.data(), 0, nullptr)) {
        error = info.message;
        png_image_free(&info);
        return false;
    }
    out = std::move(image);
    return true;
}

std::vector<PieceImage> RenderPieces(const Recipe& recipe, std::vector<Diagnostic>& diagnostics,
                                     const RenderOptions& options) {
    std::vector<PieceImage> out;
    for (size_t k = 0; k < recipe.pieces.size(); ++k) {
        // The piece is drawn by itself on a canvas of full page size, so its coordinates stay
        // valid and the crop's corner is its position on the page. The page's background is not
        // passed on and cannot end up in a piece.
        Recipe alone;
        alone.width = recipe.width;
        alone.height = recipe.height;
        for (const Command& c : recipe.commands)
            if (c.piece == static_cast<int>(k)) alone.commands.push_back(c);
        const Image canvas = Render(alone, diagnostics, options);
        PieceImage piece{recipe.pieces[k].name, 0, 0, {}};
        piece.image = CropToInk(canvas, piece.x, piece.y);
        // Happens for instance when everything in the piece lies off the page. The error makes
        // ok() false, so GenerateDirectory writes nothing for this recipe.
        if (piece.image.width == 0) {
            diagnostics.push_back({recipe.pieces[k].line, true,
                                   "piece: \"" + recipe.pieces[k].name + "\" leaves no visible pixel"});
            continue;
        }
        out.push_back(std::move(piece));
    }
    return out;
}

std::string PieceLayout(const Recipe& recipe, const std::vector<PieceImage>& pieces) {
    // Names are letters, digits, '_' and '-': nothing to escape.
    std::ostringstream o;
    // Gives the page size and, for each piece, its position and cropped size in page pixels,
    // enough to put the pieces back in place. An empty list is closed on the same line.
    o << "{\"width\": " << recipe.width << ", \"height\": " << recipe.height << ", \"pieces\": [";
    for (size_t i = 0; i < pieces.size(); ++i) {
        const PieceImage& p = pieces[i];
        o << (i ? ",\n  " : "\n  ") << "{\"name\": \"" << p.name << "\", \"x\": " << p.x << ", \"y\": " << p.y
          << ", \"width\": " << p.image.width << ", \"height\": " << p.image.height << "}";
    }
    o << (pieces.empty() ? "]}\n" : "\n]}\n");
    return o.str();
}

namespace {

/// Replaces `target` with `bytes` through a temporary file unless it holds them already.
enum class WriteResult { Written, Unchanged, Failed };
// Compares first, so an unchanged file keeps its time stamp. New bytes go to a ".tmp" neighbour,
// and the target itself is touched only by the rename. Errors go to the log and are returned as
// Failed, not thrown.
WriteResult WriteIfChanged(const std::filesystem::path& target, const std::vector<std::uint8_t>& bytes,
                           std::ostream& log) {
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::create_directories(target.parent_path(), ec);
    if (ec) {
        log << target.parent_path().string() << ": error: cannot make: " << ec.message() << "\n";
        return WriteResult::Failed;
    }
    {
        std::ifstream old(target, std::ios::binary);
        std::vector<std::uint8_t> before((std::istreambuf_iterator<char>(old)),
                                         std::istreambuf_iterator<char>());
        // Testing the stream matters when the file does not exist: `before` is empty then, and
        // must not pass for a match.
        if (old && before == bytes) return WriteResult::Unchanged;
    }
    fs::path temp = target;
    temp += ".tmp";
    {
        // The block closes the stream, which flushes its buffer, before the file is renamed.
        std::ofstream o(temp, std::ios::binary | std::ios::trunc);
        o.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        if (!o) {
            log << target.string() << ": error: cannot write\n";
            return WriteResult::Failed;
        }
    }
    fs::rename(temp, target, ec);
    if (ec) {
        log << target.string() << ": error: cannot write: " << ec.message() << "\n";
        return WriteResult::Failed;
    }
    return WriteResult::Written;
}

}  // namespace

// Handles each recipe on its own, so a bad one is logged and counted without stopping the others.
// Written and unchanged count output files, while failed counts recipes, or the folder itself when
// it cannot be read.
Summary GenerateDirectory(const std::filesystem::path& recipes, const std::filesystem::path& out,
                          std::ostream& log, const RenderOptions& options) {
    namespace fs = std::filesystem;
    Summary summary;
    std::error_code ec;
    if (!fs::is_directory(recipes, ec)) {
        log << recipes.string() << ": error: not a folder\n";
        ++summary.failed;
        return summary;
    }
    std::vector<fs::path> files;
    for (fs::recursive_directory_iterator it(recipes, ec), end; !ec && it != end; it.increment(ec)) {
        if (it->is_regular_file(ec) && it->path().extension() == ".txt") files.push_back(it->path());
    }
    if (ec) {
        log << recipes.string() << ": error: cannot list: " << ec.message() << "\n";
        ++summary.failed;
        return summary;
    }
    // The order of directory iteration is unspecified; sorting keeps the log and the processing
    // order the same from run to run.
    std::sort(files.begin(), files.end());
    for (const fs::path& file : files) {
        const fs::path rel = file.lexically_relative(recipes);
        const std::string shown = (recipes / rel).generic_string();
        std::ifstream in(file, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        // Catches a file that could not be opened. An empty one passes and is then rejected by
        // Parse for having no size line.
        if (!in) {
            log << shown << ": error: cannot read\n";
            ++summary.failed;
            continue;
        }
        ParseResult parsed = Parse(text.str());
        // The folder structure is mirrored: farm/cow.txt gives farm/cow.png, and its pieces go to
        // farm/cow/NAME.png beside farm/cow/pieces.json.
        fs::path target = out / rel;
        target.replace_extension(".png");
        // Everything the recipe makes, encoded before anything is written.
        std::vector<std::pair<fs::path, std::vector<std::uint8_t>>> outputs;
        if (parsed.ok()) {
            outputs.emplace_back(target, EncodePng(Render(parsed.recipe, parsed.diagnostics, options)));
            if (!parsed.recipe.pieces.empty()) {
                const fs::path folder = out / rel.parent_path() / rel.stem();
                const std::vector<PieceImage> pieces =
                    RenderPieces(parsed.recipe, parsed.diagnostics, options);
                for (const PieceImage& p : pieces)
                    outputs.emplace_back(folder / (p.name + ".png"), EncodePng(p.image));
                const std::string layout = PieceLayout(parsed.recipe, pieces);
                outputs.emplace_back(folder / "pieces.json",
                                     std::vector<std::uint8_t>(layout.begin(), layout.end()));
            }
        }
        for (const Diagnostic& d : parsed.diagnostics) log << d.Format(shown) << "\n";
        // ok() is asked a second time because Render and RenderPieces add errors of their own, for
        // example a font that cannot be opened.
        if (!parsed.ok()) {
            ++summary.failed;
            continue;
        }
        const bool encoded =
            std::all_of(outputs.begin(), outputs.end(), [](const auto& o) { return !o.second.empty(); });
        if (!encoded) {
            log << shown << ": error: cannot encode\n";
            ++summary.failed;
            continue;
        }
        bool failed = false;
        // A failed write does not stop the remaining outputs, but the recipe counts as failed only
        // once.
        for (const auto& [path, bytes] : outputs) {
            switch (WriteIfChanged(path, bytes, log)) {
                case WriteResult::Written:
                    ++summary.written;
                    break;
                case WriteResult::Unchanged:
                    ++summary.unchanged;
                    break;
                case WriteResult::Failed:
                    failed = true;
                    break;
            }
        }
        if (failed) ++summary.failed;
    }
    return summary;
}

}  // namespace picgen

/*
 * Turns a text table of pen strokes for letters and digits into a track picture, one fill picture
 * per stroke and a JSON layout for each character. GenerateAll drives the work: ParseTable groups
 * the strokes by character, LayOut scales them from ems to pixels, and the recipe and JSON
 * functions read only the resulting Glyph, so pictures and layout share one geometry. Positions
 * and points are measured from the glyph's centre with y up, while starts, markers and colliders
 * are in the frame of their own stroke. Picture recipes count from the top left corner with y
 * down, so points are flipped on the way there.
 */
#include "tools/tracegen/tracegen_lib.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <ostream>
#include <sstream>

namespace tracegen {
namespace {

constexpr double kPi = 3.14159265358979323846;
// Also the widest angle that one collider piece of an arc covers.
constexpr double kArcStep = 15;  // degrees between the points of an arc

double Rad(double deg) {
    return deg * kPi / 180;
}
double Deg(double rad) {
    return rad * 180 / kPi;
}

/// Degrees in (-180, 180].
double Wrap(double deg) {
    // fmod keeps the sign and leaves a value between -360 and 360, so one correction is enough:
    // 270 becomes -90, and -180 becomes 180.
    deg = std::fmod(deg, 360);
    if (deg <= -180) deg += 360;
    if (deg > 180) deg -= 360;
    return deg;
}

// Angles run counter-clockwise from the right with y up, which puts the bottom at -90.
double FromAngle(From f) {
    switch (f) {
        case From::Bottom:
            return -90;
        case From::Right:
            return 0;
        case From::Top:
            return 90;
        case From::Left:
            return 180;
    }
    return 0;
}

/// Points of a stroke from start to end, in ems.
std::vector<Vec> EmPoints(const Stroke& s) {
    switch (s.kind) {
        case Kind::Line:
            return {{s.x1, s.y1}, {s.x2, s.y2}};
        case Kind::Dot:
            return {{s.x1, s.y1}};
        case Kind::Arc: {
            std::vector<Vec> pts;
            // One point more than there are steps, so that both ends are included: 90 degrees give
            // 6 steps and 7 points, 100 degrees give 7 steps of about 14.3. At least two points
            // keep n - 1 from being zero below.
            const int n = std::max(2, static_cast<int>(std::ceil(s.sweep / kArcStep)) + 1);
            const double sign = s.clockwise ? -1 : 1;
            for (int i = 0; i < n; ++i) {
                const double a = Rad(FromAngle(s.from) + sign * s.sweep * i / (n - 1));
                pts.push_back({s.cx + s.r * std::cos(a), s.cy + s.r * std::sin(a)});
            }
            return pts;
        }
    }
    return {};
}

/// `p` in the local frame of an object at `pos` turned by `deg`.
Vec ToLocal(Vec p, Vec pos, double deg) {
    // Moves the origin to pos first and then turns back by deg; the other order would give a
    // different point. With pos at the origin and deg 90, (0, 1) becomes (1, 0).
    const double c = std::cos(Rad(-deg)), s = std::sin(Rad(-deg));
    const double x = p.x - pos.x, y = p.y - pos.y;
    return {x * c - y * s, x * s + y * c};
}

// Corners run counter-clockwise from the bottom left around the origin, so the box is in the local
// frame of its stroke.
std::vector<Vec> Box(double halfW, double halfH) {
    return {{-halfW, -halfH}, {halfW, -halfH}, {halfW, halfH}, {-halfW, halfH}};
}

// Infinite and not-a-number values are refused as well, since they would spread through all the
// bounds in LayOut.
bool ReadNumber(std::istringstream& in, double& out) {
    return static_cast<bool>(in >> out) && std::isfinite(out);
}

// Writes up to six significant digits. Rounding leftovers such as -1e-17 become a plain 0 instead
// of an exponent or a negative zero in the recipe.
std::string Num(double v) {
    std::ostringstream o;
    o.precision(6);
    o << (std::abs(v) < 1e-9 ? 0.0 : v);
    return o.str();
}

// Rounds to hundredths, so 12.3456 is written as 12.35.
nlohmann::json Json(Vec v) {
    return nlohmann::json::array({std::round(v.x * 100) / 100, std::round(v.y * 100) / 100});
}

// Compares whole files in binary and treats a file that cannot be opened as changed. A folder that
// cannot be created raises an exception from create_directories, whereas a failed write returns
// false.
bool WriteIfChanged(const std::filesystem::path& path, const std::string& bytes) {
    std::ifstream in(path, std::ios::binary);
    if (in) {
        const std::string old((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (old == bytes) return true;
    }
    std::filesystem::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

// Logs every diagnostic under the target path, but only errors stop the picture from being
// written.
bool WritePicture(const std::filesystem::path& path, const std::string& recipe, std::ostream& log) {
    picgen::ParseResult parsed = picgen::Parse(recipe);
    std::vector<picgen::Diagnostic> diagnostics = parsed.diagnostics;
    picgen::Image image;
    if (parsed.ok()) image = picgen::Render(parsed.recipe, diagnostics);
    bool ok = parsed.ok();
    for (const picgen::Diagnostic& d : diagnostics) {
        log << d.Format(path.string()) << "\n";
        ok = ok && !d.error;
    }
    if (!ok) return false;
    const std::vector<std::uint8_t> png = picgen::EncodePng(image);
    return !png.empty() && WriteIfChanged(path, std::string(png.begin(), png.end()));
}

}  // namespace

bool ParseTable(std::string_view text, Table& out, std::string& error) {
    out = {};
    std::istringstream lines{std::string(text)};
    std::string line;
    int number = 0;
    while (std::getline(lines, line)) {
        ++number;
        std::istringstream in(line);
        std::string ch, kind;
        // Skips blank lines and lines whose first word starts with #. A carriage return counts as
        // white space, so tables with Windows line ends read the same.
        if (!(in >> ch) || ch[0] == '#') continue;
        auto fail = [&](const std::string& why) {
            error = "line " + std::to_string(number) + ": " + why;
            return false;
        };
        // FolderFor doubles as the test for allowed characters, so whatever passes here has an
        // output folder later.
        if (ch.size() != 1 || FolderFor(ch[0]).empty()) return fail("not a letter or digit: " + ch);
        Stroke s;
        s.line = number;
        in >> kind;
        if (kind == "line") {
            s.kind = Kind::Line;
            if (!ReadNumber(in, s.x1) || !ReadNumber(in, s.y1) || !ReadNumber(in, s.x2) ||
                !ReadNumber(in, s.y2))
                return fail("a line needs X1 Y1 X2 Y2");
            // Such a line has no direction, and LayOut needs one to turn its rectangle.
            if (s.x1 == s.x2 && s.y1 == s.y2) return fail("a line of no length");
        } else if (kind == "dot") {
            s.kind = Kind::Dot;
            if (!ReadNumber(in, s.x1) || !ReadNumber(in, s.y1)) return fail("a dot needs X Y");
        } else if (kind == "arc") {
            s.kind = Kind::Arc;
            std::string from, dir;
            if (!ReadNumber(in, s.cx) || !ReadNumber(in, s.cy) || !ReadNumber(in, s.r) || !(in >> from) ||
                !ReadNumber(in, s.sweep) || !(in >> dir))
                return fail("an arc needs CX CY R FROM SWEEP DIR");
            static const std::map<std::string, From> kFrom{
                {"bottom", From::Bottom}, {"right", From::Right}, {"top", From::Top}, {"left", From::Left}};
            // Checked first because at would throw on an unknown word instead of giving a message
            // with the line number.
            if (!kFrom.contains(from))
                return fail("an arc starts at bottom, right, top or left, not " + from);
            s.from = kFrom.at(from);
            // LayOut divides by the radius to find how far the colliders reach past the ends.
            if (s.r <= 0) return fail("an arc needs a radius above 0");
            if (s.sweep <= 0 || s.sweep > 360) return fail("an arc sweeps 1 to 360 degrees");
            if (dir != "cw" && dir != "ccw") return fail("an arc turns cw or ccw, not " + dir);
            s.clockwise = dir == "cw";
        } else {
            return fail("unknown stroke '" + kind + "'");
        }
        // Anything left on the line is an error, including a # remark after a stroke.
        std::string extra;
        if (in >> extra) return fail("unexpected '" + extra + "'");
        const char c = ch[0];
        // Must come before the next line, whose operator[] creates the entry. A character may
        // return later in the table: its strokes are added to the earlier ones and it keeps its
        // first place in the order.
        if (!out.strokes.contains(c)) out.order.push_back(c);
        out.strokes[c].push_back(s);
    }
    return true;
}

// The prefix keeps a and A apart on file systems that ignore case: lower_a and upper_A. Other
// characters give an empty string, which ParseTable relies on.
std::string FolderFor(char c) {
    if (c >= 'a' && c <= 'z') return std::string("lower_") + c;
    if (c >= 'A' && c <= 'Z') return std::string("upper_") + c;
    if (c >= '0' && c <= '9') return std::string("number_") + c;
    return {};
}

// Needs at least one stroke to find the bounds; ParseTable adds a character only together with a
// stroke. Stroke order is kept, because names and picture numbers come from it.
Glyph LayOut(char c, const std::vector<Stroke>& strokes, const Options& o) {
    Glyph g;
    g.character = c;
    // Distance from the middle of a stroke at which a finger still touches it: width 40 and finger
    // 20 give 30.
    const double ppe = o.pixelsPerEm, w = o.strokeWidth, reach = (o.strokeWidth + o.finger) / 2;
    // Bounds of every point in ems, widened by half a stroke and the margin.
    double minX = 1e9, minY = 1e9, maxX = -1e9, maxY = -1e9;
    for (const Stroke& s : strokes)
        for (Vec p : EmPoints(s)) {
            minX = std::min(minX, p.x), maxX = std::max(maxX, p.x);
            minY = std::min(minY, p.y), maxY = std::max(maxY, p.y);
        }
    // Pixels are divided by the scale because the bounds are still in ems. At 256 pixels per em,
    // width 40 and margin 10, strokes 0.5 em wide give 128 + 2 * 30 = 188 pixels.
    const double pad = (w / 2 + o.margin) / ppe;
    minX -= pad, minY -= pad, maxX += pad, maxY += pad;
    g.width = static_cast<int>(std::ceil((maxX - minX) * ppe));
    g.height = static_cast<int>(std::ceil((maxY - minY) * ppe));
    const Vec centre{(minX + maxX) / 2, (minY + maxY) / 2};
    auto px = [&](Vec em) { return Vec{(em.x - centre.x) * ppe, (em.y - centre.y) * ppe}; };

    for (size_t i = 0; i < strokes.size(); ++i) {
        const Stroke& s = strokes[i];
        StrokeLayout l;
        // Counts from 1 like the stroke_N.png files, so Path1 belongs to stroke_1.png.
        l.name = "Path" + std::to_string(i + 1);
        for (Vec p : EmPoints(s)) l.points.push_back(px(p));
        const Vec first = l.points.front();
        switch (s.kind) {
            case Kind::Line: {
                const Vec a = l.points[0], b = l.points[1];
                const double dx = b.x - a.x, dy = b.y - a.y, length = std::hypot(dx, dy);
                const double heading = Deg(std::atan2(dy, dx));
                l.fillMethod = 1;
                l.position = {(a.x + b.x) / 2, (a.y + b.y) / 2};
                // Steep lines, and those at exactly 45 degrees, take the upright form.
                if (std::abs(dy) >= std::abs(dx)) {
                    // Upright rectangle turned so that its top is the start; filled from the top.
                    l.type = 1;
                    // Adding 90 puts the start at the local top: a stroke drawn straight down has
                    // heading -90 and rotation 0, one drawn straight up has heading 90 and
                    // rotation 180.
                    l.rotation = Wrap(heading + 90);
                    l.offset = 90;
                    l.size = {w, length};
                    // One stroke width longer than the line, which leaves half a width at each end
                    // for the round caps.
                    l.fillSize = {w, length + w};
                    l.fillOrigin = 1;
                    l.colliders.push_back(Box(reach, length / 2 + reach));
                } else {
                    // Lying rectangle along the stroke; one drawn right to left is flipped.
                    l.type = 0;
                    l.flip = dx < 0;
                    // Taking off the half turn keeps the rectangle within 45 degrees of level. A
                    // stroke drawn straight to the left has heading 180 and gets rotation 0, and
                    // its start is then at the local right, hence the other fill origin below.
                    l.rotation = Wrap(l.flip ? heading - 180 : heading);
                    // A level stroke gets -90, one turned by 10 degrees gets -70.
                    l.offset = Wrap(2 * l.rotation - 90);
                    l.size = {length, w};
                    l.fillSize = {length + w, w};
                    l.fillOrigin = l.flip ? 1 : 0;
                    l.colliders.push_back(Box(length / 2 + reach, reach));
                }
                break;
            }
            case Kind::Arc: {
                const double r = s.r * ppe;
                l.fillMethod = 0;
                // The circle's centre, which is not on the stroke itself; the colliders below are
                // measured from it.
                l.position = px({s.cx, s.cy});
                // Outer diameter with one spare pixel on each side: radius 100 and width 40 give
                // 242.
                l.size = {2 * (r + w / 2) + 2, 2 * (r + w / 2) + 2};
                // The enum's numeric values end up in layout.json, so reordering From would change
                // the output.
                l.fillOrigin = static_cast<int>(s.from);
                l.clockwise = s.clockwise;
                // 85 percent of the sweep as a share of a full circle: 180 degrees give 0.425.
                l.completeOffset = 0.85 * s.sweep / 360;
                // Ring pieces over the sweep and a finger's width beyond both ends.
                // A ring too thin inside becomes a fan from the centre (slivers make no colliders).
                const double inner = r - reach > 8 ? r - reach : 0, outer = r + reach;
                // The angle whose arc is as long as reach. Radius 100 and reach 30 give about 17.2
                // degrees, so a sweep of 180 grows to about 214.4 and is cut into 15 pieces.
                const double extra = Deg(reach / r), sign = s.clockwise ? -1 : 1;
                const double from = FromAngle(s.from) - sign * extra;
                // Capped at one full turn so that the pieces do not overlap on a closed or nearly
                // closed ring.
                const double total = std::min(360.0, s.sweep + 2 * extra);
                const int n = std::max(1, static_cast<int>(std::ceil(total / kArcStep)));
                for (int k = 0; k < n; ++k) {
                    const double a0 = Rad(from + sign * total * k / n),
                                 a1 = Rad(from + sign * total * (k + 1) / n);
                    std::vector<Vec> quad{{outer * std::cos(a0), outer * std::sin(a0)},
                                          {outer * std::cos(a1), outer * std::sin(a1)}};
                    if (inner > 0) {
                        // The inner corners go in reverse order, so the outline runs round the
                        // piece without crossing itself.
                        quad.push_back({inner * std::cos(a1), inner * std::sin(a1)});
                        quad.push_back({inner * std::cos(a0), inner * std::sin(a0)});
                    } else {
                        quad.push_back({0, 0});
                    }
                    l.colliders.push_back(std::move(quad));
                }
                break;
            }
            case Kind::Dot: {
                l.fillMethod = 2;
                l.position = first;
                l.size = {w * 1.3, w * 1.3};
                // Its corners lie half a finger outside the dot: width 40 and finger 20 give 26 +
                // 10 = 36.
                std::vector<Vec> octagon;
                for (int k = 0; k < 8; ++k)
                    octagon.push_back({(w * 0.65 + o.finger / 2) * std::cos(Rad(45.0 * k)),
                                       (w * 0.65 + o.finger / 2) * std::sin(Rad(45.0 * k))});
                l.colliders.push_back(std::move(octagon));
                break;
            }
        }
        if (s.kind != Kind::Line) l.fillSize = l.size;
        // Uses the position and rotation set in the switch, so it has to come after it. A dot's
        // start is (0, 0), as its position is its only point.
        l.start = ToLocal(first, l.position, l.rotation);
        l.markers.push_back(l.start);
        g.strokes.push_back(std::move(l));
    }
    return g;
}

std::string LayoutJson(const Glyph& g) {
    nlohmann::json doc;
    // Made into a string because a bare char would be stored as a number.
    doc["character"] = std::string(1, g.character);
    doc["width"] = g.width;
    doc["height"] = g.height;
    doc["strokes"] = nlohmann::json::array();
    for (const StrokeLayout& l : g.strokes) {
        nlohmann::json s;
        s["name"] = l.name;
        s["fillMethod"] = l.fillMethod;
        s["type"] = l.type;
        s["position"] = Json(l.position);
        s["size"] = Json(l.size);
        s["fillSize"] = Json(l.fillSize);
        // Rounding to fixed places keeps tiny floating-point differences from altering the bytes
        // that WriteIfChanged compares.
        s["rotation"] = std::round(l.rotation * 1000) / 1000;
        s["offset"] = std::round(l.offset * 1000) / 1000;
        s["flip"] = l.flip;
        s["fillOrigin"] = l.fillOrigin;
        s["clockwise"] = l.clockwise;
        s["completeOffset"] = std::round(l.completeOffset * 10000) / 10000;
        s["radialAngleOffset"] = l.radialAngleOffset;
        s["start"] = Json(l.start);
        // Set to an array explicitly, since an empty list would otherwise be written as null.
        s["markers"] = nlohmann::json::array();
        for (Vec m : l.markers) s["markers"].push_back(Json(m));
        s["colliders"] = nlohmann::json::array();
        for (const auto& outline : l.colliders) {
            nlohmann::json o = nlohmann::json::array();
            for (Vec p : outline) o.push_back(Json(p));
            s["colliders"].push_back(std::move(o));
        }
        s["points"] = nlohmann::json::array();
        for (Vec p : l.points) s["points"].push_back(Json(p));
        doc["strokes"].push_back(std::move(s));
    }
    return doc.dump() + "\n";
}

std::string GlyphRecipe(const Glyph& g, const Options& o) {
    std::ostringstream r;
    r << "size " << g.width << " " << g.height << "\n";
    // Moves the origin from the centre to the top left and flips y: in a 200 by 300 picture (10,
    // 50) lands at (110, 100).
    auto pic = [&](Vec p) { return Num(p.x + g.width / 2.0) + " " + Num(g.height / 2.0 - p.y); };
    // A darker rim under a light track, so the letter reads on any background.
    for (const char* paint : {"#AEB8C6", "#E4E9F0"}) {
        // The first digit of the colour tells the rim from the track, so changing a colour may
        // need a change here. The track is 10 narrower, which leaves 5 pixels of rim on each side.
        // All rims are drawn before any track, so no rim cuts across where strokes meet.
        const double width = paint[1] == 'A' ? o.strokeWidth : o.strokeWidth - 10;
        for (const StrokeLayout& l : g.strokes) {
            // Only a dot has a single point; its radius is 0.65 of the width, matching the 1.3
            // widths in LayOut.
            if (l.points.size() == 1) {
                r << "circle " << pic(l.points[0]) << " " << Num(width * 0.65) << " fill " << paint << "\n";
                continue;
            }
            r << "line";
            for (Vec p : l.points) r << " " << pic(p);
            r << " " << Num(width) << " " << paint << "\n";
        }
    }
    return r.str();
}

// Draws the stroke in white in its own unturned frame; for a line, the turn is given by the
// rotation in the layout. An index out of range throws.
std::string StrokeRecipe(const Glyph& g, size_t index, const Options& o) {
    const StrokeLayout& l = g.strokes.at(index);
    const int w = static_cast<int>(std::ceil(l.fillSize.x)), h = static_cast<int>(std::ceil(l.fillSize.y));
    std::ostringstream r;
    r << "size " << w << " " << h << "\n";
    if (l.fillMethod == 1) {
        // A bar with round ends along the picture's long side, as wide as the track's light part.
        const double cap = std::min(w, h) / 2.0;
        // Agrees with LayOut's choice, as an upright fill is at least as high as wide. A 200 pixel
        // line of width 40 has a 40 by 240 picture, and its bar runs from (20, 20) to (20, 220).
        const bool upright = h >= w;
        r << "line " << Num(upright ? w / 2.0 : cap) << " " << Num(upright ? cap : h / 2.0) << " "
          << Num(upright ? w / 2.0 : w - cap) << " " << Num(upright ? h - cap : h / 2.0) << " "
          << Num(o.strokeWidth - 10) << " white\n";
    } else if (l.fillMethod == 2) {
        // Leaves one pixel free around the disc: a picture 52 wide gets radius 25.
        r << "circle " << Num(w / 2.0) << " " << Num(h / 2.0) << " " << Num(w / 2.0 - 1) << " fill white\n";
    } else {
        r << "line";
        for (Vec p : l.points) {
            // An arc is not turned, so only its centre is taken off, which puts that centre in the
            // middle of the picture.
            const Vec local = ToLocal(p, l.position, 0);
            r << " " << Num(local.x + w / 2.0) << " " << Num(h / 2.0 - local.y);
        }
        r << " " << Num(o.strokeWidth - 10) << " white\n";
    }
    return r.str();
}

// A table that cannot be read or parsed ends the run before anything is written. After that, a
// failed file only makes the result false and the remaining files are still attempted.
bool GenerateAll(const std::filesystem::path& tablePath, const std::filesystem::path& out,
                 std::ostream& log) {
    std::ifstream in(tablePath, std::ios::binary);
    if (!in) {
        log << tablePath.string() << ": error: cannot read the stroke table\n";
        return false;
    }
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    Table table;
    std::string error;
    if (!ParseTable(text, table, error)) {
        log << tablePath.string() << ": error: " << error << "\n";
        return false;
    }
    bool ok = true;
    for (char c : table.order) {
        // The layout and both recipes use the default Options; they must share the same values, or
        // the drawn widths would not fit the computed sizes.
        const Glyph g = LayOut(c, table.strokes.at(c));
        const std::filesystem::path dir = out / "Tracing" / FolderFor(c);
        // The call stands before && ok so that it runs even after an earlier failure.
        ok = WritePicture(dir / "glyph.png", GlyphRecipe(g), log) && ok;
        for (size_t i = 0; i < g.strokes.size(); ++i)
            ok = WritePicture(dir / ("stroke_" + std::to_string(i + 1) + ".png"), StrokeRecipe(g, i), log) &&
                 ok;
        ok = WriteIfChanged(dir / "layout.json", LayoutJson(g)) && ok;
    }
    return ok;
}

}  // namespace tracegen

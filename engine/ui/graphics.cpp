// Graphics: images (simple and filled), raw images, rich text and polylines, as quads in target pixels.
#include <algorithm>
#include <cmath>

#include "engine/debug/debug.h"
#include "engine/ui/ui.h"
#include "engine/ui/ui_detail.h"

namespace engine {

using ui_detail::RectOf;

// Graphic ---------------------------------------------------------------------------------------------

void Graphic::Awake() {
    ui_detail::EnsureRect(this);
}

// Covers only the colour's own alpha and the groups' alpha; the canvas tint and canvas fade that
// DrawColor multiplies in are left out.
float Graphic::EffectiveAlpha() const {
    return color.a * ui_detail::GroupAlpha(transform());
}

// Returns the nearest enabled canvas, starting at this object itself. Disabled canvases are passed
// over, so an outer one can be found. The hierarchy is walked on each call, and null means no
// enabled canvas, which callers must check.
Canvas* Graphic::canvas() const {
    for (Transform* t = transform(); t; t = t->parent())
        if (Canvas* c = t->gameObject()->GetComponent<Canvas>(); c && c->enabled()) return c;
    return nullptr;
}

RectTransform* Graphic::rectTransform() const {
    return RectOf(this);
}

// The factors multiply, so fades stack: alpha 0.8 with a canvas alpha of 0.5 and a context alpha
// of 0.5 draws at 0.2, given an opaque tint.
Color Graphic::DrawColor(const UIDrawContext& ctx) const {
    return {color.r * canvasColor_.r, color.g * canvasColor_.g, color.b * canvasColor_.b,
            color.a * canvasColor_.a * canvasAlpha_ * ctx.alpha};
}

namespace {

// Divides the sprite's pixel rect by the texture size: x 64 and width 64 in a 256-wide texture
// give u 0.25 and width 0.25. With no usable texture it returns the full 0 to 1 range, which also
// avoids dividing by zero.
Rect UvRectOf(const Sprite* sp) {
    if (!sp || !sp->texture || sp->texture->width() <= 0 || sp->texture->height() <= 0) return {0, 0, 1, 1};
    float tw = static_cast<float>(sp->texture->width()), th = static_cast<float>(sp->texture->height());
    return {sp->rect.x / tw, sp->rect.y / th, sp->rect.width / tw, sp->rect.height / th};
}

// Maps a point of the drawing rect to the sprite's UVs.
Vector2 UvAt(const Rect& r, const Rect& uv, Vector2 p) {
    // A rect with no width or height maps to the start of the UV range instead of dividing by
    // zero.
    float u = r.width != 0 ? (p.x - r.x) / r.width : 0, v = r.height != 0 ? (p.y - r.y) / r.height : 0;
    return {uv.x + u * uv.width, uv.y + v * uv.height};
}

void AddRectQuad(UIDrawContext& ctx, const Matrix4x4& m, const Rect& r, const Rect& uv, TexturePtr tex,
                 Color c, MaterialPtr mat) {
    // Corners run bottom left, bottom right, top right, top left. The UVs below must keep the same
    // order or the picture comes out flipped or twisted.
    Vector2 local[4] = {
        {r.xMin(), r.yMin()}, {r.xMax(), r.yMin()}, {r.xMax(), r.yMax()}, {r.xMin(), r.yMax()}};
    Vector2 uvs[4] = {
        {uv.xMin(), uv.yMin()}, {uv.xMax(), uv.yMin()}, {uv.xMax(), uv.yMax()}, {uv.xMin(), uv.yMax()}};
    ctx.AddQuad(m, local, uvs, std::move(tex), c, std::move(mat));
}

// A radial fill: the region of `box` (in a normalised space whose corners lie at 45 degrees from the
// centre) swept from `start` by `sweep` degrees, mapped into the rect by `map`, as a fan of triangles.
struct Radial {
    // A 0 means the box stops at the centre on that side: a quarter fill hinges on a rect corner,
    // a half fill on the middle of an edge, a full one on the rect's middle.
    float x0, x1, y0, y1;  // the box around the centre, each -1, 0 or 1
    Vector2 centre;        // in the rect's local space
    // The rect's full size along an axis where the box has one unit, half the size where it runs
    // from -1 to 1.
    Vector2 scale;         // local units per normalised unit
    // Measured counter-clockwise from the +x axis, with lo below hi, so hi - lo is the sweep of a
    // complete fill: 90, 180 or 360.
    float lo, hi;          // the sector's angles, degrees
};

// Casts a ray from the centre and stops at the first box side it meets. In a box from -1 to 1, 30
// degrees gives direction (0.866, 0.5), so t = min(1.155, 2) = 1.155 and the normalised point is
// (1, 0.577), on the right side.
Vector2 RadialPoint(const Radial& rd, float degrees) {
    float a = degrees * Mathf::Deg2Rad;
    float dx = std::cos(a), dy = std::sin(a);
    // The cosine of 90 degrees is not exactly 0 in floats. Where the box side lies at 0, a tiny
    // remainder pointing that way would make t 0 and pull the point back to the centre.
    if (std::fabs(dx) < 1e-6f) dx = 0;
    if (std::fabs(dy) < 1e-6f) dy = 0;
    float t = 1e30f;
    if (dx > 0) t = std::min(t, rd.x1 / dx);
    if (dx < 0) t = std::min(t, rd.x0 / dx);
    if (dy > 0) t = std::min(t, rd.y1 / dy);
    if (dy < 0) t = std::min(t, rd.y0 / dy);
    if (t > 1e29f) t = 0;
    return {rd.centre.x + dx * t * rd.scale.x, rd.centre.y + dy * t * rd.scale.y};
}

// Expects an origin from 0 to 3, since the default case indexes a table with it. Angles may pass
// 180 or go below 0, which keeps lo below hi without wrapping.
Radial RadialFor(Image::FillMethod method, int origin, const Rect& r) {
    Vector2 c = r.center();
    Vector2 half{r.width / 2, r.height / 2}, full{r.width, r.height};
    switch (method) {
        case Image::FillMethod::Radial90:
            switch (origin) {
                case 1:
                    return {0, 1, -1, 0, {r.xMin(), r.yMax()}, full, -90, 0};  // top left
                case 2:
                    return {-1, 0, -1, 0, {r.xMax(), r.yMax()}, full, 180, 270};  // top right
                case 3:
                    return {-1, 0, 0, 1, {r.xMax(), r.yMin()}, full, 90, 180};  // bottom right
                default:
                    return {0, 1, 0, 1, {r.xMin(), r.yMin()}, full, 0, 90};  // bottom left
            }
        case Image::FillMethod::Radial180:
            switch (origin) {
                case 1:
                    return {0, 1, -1, 1, {r.xMin(), c.y}, {full.x, half.y}, -90, 90};  // left
                case 2:
                    return {-1, 1, -1, 0, {c.x, r.yMax()}, {half.x, full.y}, -180, 0};  // top
                case 3:
                    return {-1, 0, -1, 1, {r.xMax(), c.y}, {full.x, half.y}, 90, 270};  // right
                default:
                    return {-1, 1, 0, 1, {c.x, r.yMin()}, {half.x, full.y}, 0, 180};  // bottom
            }
        default: {
            static const float starts[4] = {-90, 0, 90, 180};  // bottom, right, top, left
            float s = starts[origin];
            // lo and hi are the same direction a full turn apart, so clockwise and
            // counter-clockwise fills both begin at the chosen side. In the quarter and half cases
            // they are opposite edges of the sector, so the direction also changes the starting
            // edge.
            return {-1, 1, -1, 1, c, half, s - 360, s};
        }
    }
}

void AddRadial(UIDrawContext& ctx, const Matrix4x4& m, const Rect& r, const Rect& uv, const Image& img,
               Color c, float fill) {
    // Out-of-range origins wrap here, -1 to 3 and 5 to 1, while quarter and half fills clamp
    // below, -1 to 0 and 5 to 3.
    int origin = ((img.fillOrigin % 4) + 4) % 4;
    if (img.fillMethod == Image::FillMethod::Radial180 || img.fillMethod == Image::FillMethod::Radial90)
        origin = std::clamp(img.fillOrigin, 0, 3);
    Radial rd = RadialFor(img.fillMethod, origin, r);
    // The fill is a share of the angle, not of the area: 0.25 sweeps 90 degrees of a full circle
    // but 45 of a half one.
    float sweep = (rd.hi - rd.lo) * fill;
    float start = img.fillClockwise ? rd.hi : rd.lo;
    float dir = img.fillClockwise ? -1.0f : 1.0f;
    // The boundary points: the start, every box corner inside the sweep (in sweep order), the end.
    std::vector<std::pair<float, Vector2>> points{{0.0f, RadialPoint(rd, start)}};
    // The four box corners in normalised space, going round from (x0, y0).
    const float cx[4] = {rd.x0, rd.x1, rd.x1, rd.x0}, cy[4] = {rd.y0, rd.y0, rd.y1, rd.y1};
    for (int i = 0; i < 4; ++i) {
        // In a quarter fill one corner is the centre itself. It has no direction and is already
        // the hub of the fan.
        if (cx[i] == 0 && cy[i] == 0) continue;
        float angle = std::atan2(cy[i], cx[i]) * Mathf::Rad2Deg;
        // Degrees travelled from the start to this corner in the fill direction, folded into 0 to
        // 360. Clockwise from the bottom (-90), the bottom-left corner at -135 gives 45 and the
        // bottom-right one at -45 gives 315.
        float delta = Mathf::Repeat(dir * (angle - start), 360.0f);
        // Corners that coincide with the start or end are dropped, as those points are added
        // anyway and would only make empty triangles.
        if (delta > 1e-3f && delta < sweep - 1e-3f)
            points.push_back({delta, {rd.centre.x + cx[i] * rd.scale.x, rd.centre.y + cy[i] * rd.scale.y}});
    }
    // Corners were found in box order, not sweep order. The start point stays first, outside the
    // sorted range.
    std::sort(points.begin() + 1, points.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    // For a clockwise quarter of a full circle from the bottom, the points are now bottom middle,
    // bottom-left corner and left middle: two triangles covering the bottom-left quarter.
    points.push_back({sweep, RadialPoint(rd, start + dir * sweep)});
    for (size_t i = 0; i + 1 < points.size(); ++i) {
        Vector2 a = points[i].second, b = points[i + 1].second;
        // AddQuad takes four corners, so a triangle is passed with its last corner repeated. The
        // UVs repeat it too.
        Vector2 local[4] = {rd.centre, a, b, b};
        Vector2 uvs[4] = {UvAt(r, uv, rd.centre), UvAt(r, uv, a), UvAt(r, uv, b), UvAt(r, uv, b)};
        ctx.AddQuad(m, local, uvs, img.activeSprite() ? img.activeSprite()->texture : nullptr, c,
                    img.material);
    }
}

}  // namespace

// Image -----------------------------------------------------------------------------------------------

Rect Image::DrawingRect() const {
    // Both Draw and the alpha hit test use this rect, so clicks are tested against the picture as
    // drawn.
    RectTransform* rt = rectTransform();
    if (!rt) return {};
    Rect r = rt->rect();
    SpritePtr sp = activeSprite();
    // With any size at zero or below there is no ratio to keep, so the plain rect is returned.
    if (!preserveAspect || !sp || sp->rect.width <= 0 || sp->rect.height <= 0 || r.width <= 0 ||
        r.height <= 0)
        return r;
    float spriteRatio = sp->rect.width / sp->rect.height;
    Vector2 pivot = rt->pivot();
    // The rect is too wide: keep its height and cut the width. A square sprite in a 200 by 100
    // rect becomes 100 wide, and the spare 100 is split by the pivot: 0 keeps it at the left, 0.5
    // centres it, 1 puts it at the right.
    if (r.width / r.height > spriteRatio) {
        float w = r.height * spriteRatio;
        r.x += (r.width - w) * pivot.x;
        r.width = w;
    } else {
        // The rect is too tall or matches exactly: keep its width. A 2:1 sprite in a 100 by 200
        // rect gets height 50, and pivot.y shares out the other 150.
        float h = r.width / spriteRatio;
        r.y += (r.height - h) * pivot.y;
        r.height = h;
    }
    return r;
}

void Image::Draw(UIDrawContext& ctx) {
    RectTransform* rt = rectTransform();
    if (!rt) return;
    SpritePtr sp = activeSprite();
    TexturePtr tex = sp ? sp->texture : nullptr;
    Rect uv = UvRectOf(sp.get());
    Rect r = DrawingRect();
    Color c = DrawColor(ctx);
    Matrix4x4 m = rt->localToWorldMatrix();
    // Every type other than Filled is one quad stretched over the drawing rect.
    if (type != Type::Filled) {
        AddRectQuad(ctx, m, r, uv, tex, c, material);
        return;
    }
    float fill = Mathf::Clamp01(fillAmount);
    if (fill <= 0) return;
    switch (fillMethod) {
        case FillMethod::Horizontal: {
            Rect part = r, partUv = uv;
            // Rect and UVs shrink by the same share, so the sprite is cropped rather than
            // squeezed. At 0.3 a 100-wide image draws its left 30 units, or, from the right, its
            // right 30 starting at x + 70.
            part.width = r.width * fill;
            partUv.width = uv.width * fill;
            if (fillOrigin == 1) {  // from the right
                part.x = r.xMax() - part.width;
                partUv.x = uv.xMax() - partUv.width;
            }
            AddRectQuad(ctx, m, part, partUv, tex, c, material);
            break;
        }
        case FillMethod::Vertical: {
            Rect part = r, partUv = uv;
            part.height = r.height * fill;
            partUv.height = uv.height * fill;
            // Any origin other than 1 fills from the bottom.
            if (fillOrigin == 1) {  // from the top
                part.y = r.yMax() - part.height;
                partUv.y = uv.yMax() - partUv.height;
            }
            AddRectQuad(ctx, m, part, partUv, tex, c, material);
            break;
        }
        default:
            AddRadial(ctx, m, r, uv, *this, c, fill);
            break;
    }
}

bool Image::IsRaycastLocationValid(Vector2 screen, const Camera* camera) const {
    // A threshold of 0 or less turns the alpha test off, so the whole rect takes hits. One above 1
    // asks for more than full opacity and rejects every point.
    if (alphaHitTestMinimumThreshold <= 0) return true;
    if (alphaHitTestMinimumThreshold > 1) return false;
    SpritePtr sp = activeSprite();
    // With no texture there is no alpha to read, so the point counts as a hit.
    if (!sp || !sp->texture) return true;
    RectTransform* rt = rectTransform();
    Vector2 local;
    if (!rt || !ui_detail::ScreenToLocal(*rt, screen, camera, local)) return false;
    Rect r = DrawingRect();
    if (r.width <= 0 || r.height <= 0) return false;
    Vector2 n{(local.x - r.x) / r.width, (local.y - r.y) / r.height};
    // Also rejects the empty margins that preserveAspect leaves inside the full rect.
    if (n.x < 0 || n.x > 1 || n.y < 0 || n.y > 1) return false;
    return sp->AlphaAt(n) >= alphaHitTestMinimumThreshold;
}

void Image::SetNativeSize() {
    SpritePtr sp = activeSprite();
    RectTransform* rt = rectTransform();
    if (!sp || !rt) return;
    Canvas* c = canvas();
    // Without a canvas, 100 reference pixels per unit are assumed.
    float ref = c ? c->rootCanvas()->referencePixelsPerUnit : 100.0f;
    // A sprite with 200 pixels per unit against a reference of 100 gives 2, so 64 pixels become 32
    // units. If either value is not positive, one pixel is one unit.
    float ppu = sp->pixelsPerUnit > 0 && ref > 0 ? sp->pixelsPerUnit / ref : 1.0f;
    rt->SetAnchorMax(rt->anchorMin());
    rt->SetSizeDelta({sp->rect.width / ppu, sp->rect.height / ppu});
}

// RawImage --------------------------------------------------------------------------------------------

void RawImage::Draw(UIDrawContext& ctx) {
    RectTransform* rt = rectTransform();
    if (!rt) return;
    // uvRect goes through unchanged, and the quad covers the whole rect with no aspect correction.
    AddRectQuad(ctx, rt->localToWorldMatrix(), rt->rect(), uvRect, texture, DrawColor(ctx), material);
}

// UIPolyline ------------------------------------------------------------------------------------------

void UIPolyline::Draw(UIDrawContext& ctx) {
    RectTransform* rt = rectTransform();
    if (!rt || points.size() < 2) return;
    Matrix4x4 m = rt->localToWorldMatrix();
    Color c = DrawColor(ctx);
    float half = lineThickness / 2;
    static const Vector2 uvs[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    // Each pair of neighbouring points becomes its own quad; no geometry is added at the joints.
    for (size_t i = 0; i + 1 < points.size(); ++i) {
        Vector2 a = points[i], b = points[i + 1];
        Vector2 d = (b - a).normalized();
        // Two equal points in a row have no direction, so they draw nothing and the line goes on
        // from the next pair.
        if (d.sqrMagnitude() == 0) continue;
        // The direction turned 90 degrees and scaled to half the thickness. From (0, 0) to (10, 0)
        // with thickness 4, n is (0, 2) and the quad spans y from -2 to 2.
        Vector2 n{-d.y * half, d.x * half};
        Vector2 local[4] = {a - n, b - n, b + n, a + n};
        ctx.AddQuad(m, local, uvs, nullptr, c, material);
    }
}

// Rich text -------------------------------------------------------------------------------------------

namespace {

struct RawRun {
    std::string text;
    // Empty means the text's own colour. It is resolved only when drawing, so cached layouts stay
    // valid when that colour changes.
    std::optional<Color> color;
};

// Joins text to the previous run when the colours match, so "a<b>b</b>c" ends up as the single run
// "abc" and not three.
void Append(std::vector<RawRun>& runs, std::string_view s, const std::optional<Color>& c) {
    if (s.empty()) return;
    auto same = [](const std::optional<Color>& a, const std::optional<Color>& b) {
        return a.has_value() == b.has_value() && (!a || *a == *b);
    };
    if (!runs.empty() && same(runs.back().color, c))
        runs.back().text += s;
    else
        runs.push_back({std::string(s), c});
}

// Splits the text at colour tags, with a stack so that a closing tag returns to the enclosing
// colour. Tags that are not recognised stay in the text, brackets included, and a colour left open
// lasts to the end.
std::vector<RawRun> ParseRuns(std::string_view text) {
    std::vector<RawRun> runs;
    std::vector<Color> stack;
    auto current = [&]() -> std::optional<Color> {
        if (stack.empty()) return std::nullopt;
        return stack.back();
    };
    size_t i = 0;
    while (i < text.size()) {
        size_t lt = text.find('<', i);
        if (lt == std::string_view::npos) {
            Append(runs, text.substr(i), current());
            break;
        }
        Append(runs, text.substr(i, lt - i), current());
        size_t gt = text.find('>', lt);
        // A '<' with no '>' after it is ordinary text, as is everything that follows.
        if (gt == std::string_view::npos) {
            Append(runs, text.substr(lt), current());
            break;
        }
        std::string_view tag = text.substr(lt + 1, gt - lt - 1);
        bool known = false;
        if (tag.substr(0, 6) == "color=") {
            std::string_view value = tag.substr(6);
            // The size check stops a lone quote character from counting as both the opening and
            // the closing one.
            if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
                value.back() == value.front())
                value = value.substr(1, value.size() - 2);
            Color c;
            // A colour that does not parse pushes nothing, so its closing tag ends the enclosing
            // colour or, with none open, is shown as text.
            if (TryParseHtmlColor(value, c)) {
                stack.push_back(c);
                known = true;
            } else {
                Debug::LogWarning("Text: unknown colour '" + std::string(value) +
                                  "' in rich text; kept as text");
            }
        } else if (tag == "/color") {
            if (!stack.empty()) {
                stack.pop_back();
                known = true;
            }
        } else if (tag == "b" || tag == "/b" || tag == "i" || tag == "/i" || tag == "/size" ||
                   (tag.substr(0, 5) == "size=" && tag.size() > 5)) {
            // Bold, italic and size tags are removed from the text but change nothing in how it is
            // drawn.
            known = true;
        }
        if (!known) Append(runs, text.substr(lt, gt - lt + 1), current());
        i = gt + 1;
    }
    return runs;
}

FontPtr DefaultFont() {
    static RunValue<bool> warned{false};
    FontPtr f = Font::Default();
    // The flag keeps a missing font from logging an error on every layout and draw. The font
    // itself is asked for again on each call.
    if (!f && !*warned) {
        warned = true;
        Debug::LogError("Text: the default font is missing; text is not drawn");
    }
    return f;
}

}  // namespace

std::vector<TextRun> ParseRichText(std::string_view text, Color base) {
    std::vector<TextRun> out;
    for (RawRun& r : ParseRuns(text)) {
        Color c = r.color.value_or(base);
        // Merges once more, because a run tagged with exactly the base colour only now turns out
        // to match its untagged neighbours.
        if (!out.empty() && out.back().color == c)
            out.back().text += r.text;
        else
            out.push_back({std::move(r.text), c});
    }
    return out;
}

// Text ------------------------------------------------------------------------------------------------

const Text::Layout& Text::LayOut(Font& f, int pixelSize, float wrapWidth) const {
    // Works in pixels at pixelSize, so callers scale the width going in and the results coming
    // out. The returned reference lasts only until the next call, which may reorder or replace the
    // cached layouts.
    bool wrap = horizontalOverflow == HorizontalWrapMode::Wrap && wrapWidth > 0;
    // Unwrapped text ignores the width, so zeroing it lets every such request share one cache
    // entry.
    if (!wrap) wrapWidth = 0;
    for (size_t i = 0; i < layouts_.size(); ++i) {
        const Layout& l = layouts_[i];
        if (l.font == &f && l.pixelSize == pixelSize && l.wrapWidth == wrapWidth &&
            l.rich == supportRichText && l.wrap == wrap && l.text == text) {
            if (i != 0) std::swap(layouts_[0], layouts_[i]);  // most recent first
            return layouts_[0];
        }
    }
    Layout l;
    l.text = text;
    l.pixelSize = pixelSize;
    l.wrapWidth = wrapWidth;
    l.rich = supportRichText;
    l.wrap = wrap;
    l.font = &f;
    l.lineHeight = f.Measure("A", pixelSize).y * lineSpacing;
    // Falls back to the pixel size when the font reports no height, so lines do not land on top of
    // each other.
    if (l.lineHeight <= 0) l.lineHeight = static_cast<float>(pixelSize) * lineSpacing;

    std::vector<RawRun> runs = supportRichText ? ParseRuns(text) : std::vector<RawRun>{{text, std::nullopt}};
    int line = 0;
    float x = 0;
    // One width per line, so the size of this vector is the line count: none for empty text,
    // otherwise one to begin with.
    l.lineWidths.assign(text.empty() ? 0 : 1, 0.0f);
    auto measure = [&](std::string_view s) { return s.empty() ? 0.0f : f.Measure(s, pixelSize).x; };
    // Closes the current line for both wraps and '\n'. Trimming matters for centred and
    // right-aligned text, which is placed by line width. The last line does not pass through here
    // and keeps its trailing spaces.
    auto newLine = [&] {
        // Trailing spaces before a wrap take no room.
        if (!l.pieces.empty() && l.pieces.back().line == line) {
            Piece& p = l.pieces.back();
            while (!p.text.empty() && p.text.back() == ' ') p.text.pop_back();
            p.width = measure(p.text);
            l.lineWidths[static_cast<size_t>(line)] = p.x + p.width;
        }
        ++line;
        x = 0;
        l.lineWidths.push_back(0);
    };
    // Adds a token to the current line. Tokens of one run share a piece, which is measured again
    // as a whole because joined text need not be as wide as the sum of its parts. A new run or
    // line starts a new piece at x.
    auto place = [&](std::string_view token, const std::optional<Color>& color, bool sameRun) {
        if (token.empty()) return;
        if (!l.pieces.empty() && sameRun && l.pieces.back().line == line) {
            Piece& p = l.pieces.back();
            p.text += token;
            p.width = measure(p.text);
            x = p.x + p.width;
        } else {
            float w = measure(token);
            l.pieces.push_back({std::string(token), color, x, w, line});
            x += w;
        }
        l.lineWidths[static_cast<size_t>(line)] = x;
    };
    for (const RawRun& run : runs) {
        bool sameRun = false;  // a run's first piece starts a new piece
        std::string_view rest = run.text;
        while (!rest.empty()) {
            size_t nl = rest.find('\n');
            std::string_view seg = rest.substr(0, nl);
            // Words with their trailing spaces.
            size_t i = 0;
            while (i < seg.size()) {
                // Each token takes its following spaces along: "hi  there" splits into "hi  " and
                // "there". Leading spaces form a token of their own.
                size_t end = seg.find(' ', i);
                end = end == std::string_view::npos ? seg.size() : seg.find_first_not_of(' ', end);
                if (end == std::string_view::npos) end = seg.size();
                std::string_view token = seg.substr(i, end - i);
                // The first token of a line is placed without a check, so a word wider than the
                // line sticks out instead of being split or leaving an empty line before it.
                if (wrap && x > 0) {
                    size_t last = token.find_last_not_of(' ');
                    std::string_view word =
                        last == std::string_view::npos ? token : token.substr(0, last + 1);
                    // Tested without the trailing spaces, which newLine would trim anyway. The
                    // margin absorbs float rounding: at x 60, a word of 40 still fits a width of
                    // 100.
                    if (x + measure(word) > wrapWidth + 0.01f) {
                        newLine();
                        sameRun = false;
                    }
                }
                place(token, run.color, sameRun);
                sameRun = true;
                i = end;
            }
            if (nl == std::string_view::npos) break;
            // Runs even when nothing follows, so "a\n" has two lines, the second of width 0.
            newLine();
            sameRun = false;
            rest = rest.substr(nl + 1);
        }
    }
    layouts_.insert(layouts_.begin(), std::move(l));
    // Three entries hold the unwrapped and wrapped layouts of preferredSize along with the one at
    // Draw's pixel size, so alternating between them need not lay out again.
    if (layouts_.size() > 3) layouts_.pop_back();
    return layouts_[0];
}

Vector2 Text::preferredSize() const {
    FontPtr f = font ? font : DefaultFont();
    if (!f || fontSize <= 0) return {};
    // Laid out at fontSize itself, so one pixel counts as one local unit. Width and height are
    // read from it before the second LayOut call, which can overwrite what this reference points
    // to.
    const Layout& flat = LayOut(*f, fontSize, 0);
    float width = 0;
    for (float w : flat.lineWidths) width = std::max(width, w);
    float height = static_cast<float>(flat.lineWidths.size()) * flat.lineHeight;
    RectTransform* rt = rectTransform();
    if (rt && horizontalOverflow == HorizontalWrapMode::Wrap && rt->rect().width > 0) {
        // Wrapping changes only the height, taken at the rect's present width. The width stays
        // that of the longest unwrapped line.
        const Layout& wrapped = LayOut(*f, fontSize, rt->rect().width);
        height = static_cast<float>(wrapped.lineWidths.size()) * wrapped.lineHeight;
    }
    return {width, height};
}

void Text::Draw(UIDrawContext& ctx) {
    RectTransform* rt = rectTransform();
    if (!rt || text.empty() || fontSize <= 0) return;
    FontPtr f = font ? font : DefaultFont();
    if (!f) return;
    Matrix4x4 m = rt->localToWorldMatrix();
    float ppu = ctx.PixelsPerUnit(m);
    // A scale this close to zero would show nothing, and the code below divides by it.
    if (ppu < 1e-4f) return;
    // Glyphs are rendered at their size on the target rather than stretched: font size 14 at 1.5
    // pixels per unit renders at 21.
    int px = std::max(1, static_cast<int>(std::lround(static_cast<float>(fontSize) * ppu)));
    Rect r = rt->rect();
    const Layout& lay = LayOut(*f, px, r.width * ppu);
    float lineH = lay.lineHeight / ppu;
    float blockH = static_cast<float>(lay.lineWidths.size()) * lineH;
    int a = static_cast<int>(alignment);
    // Alignment counts row by row from the top left, three columns to a row: 5 gives column 2, row
    // 1, the right side of the middle row.
    int column = a % 3, row = a / 3;
    // The top edge of the whole block, with y pointing up. A block 40 high centred in a rect from
    // 0 to 100 starts at 70, and later lines step down from there.
    float top = row == 0 ? r.yMax() : row == 1 ? r.center().y + blockH / 2 : r.yMin() + blockH;
    Color base = DrawColor(ctx);
    static const Vector2 uvs[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    for (const Piece& p : lay.pieces) {
        // Pieces of spaces alone need no quad; their width is already in the x of the pieces after
        // them.
        if (p.text.find_first_not_of(' ') == std::string::npos) continue;
        TexturePtr tex = f->Render(p.text, px);
        if (!tex) continue;
        float lineW = lay.lineWidths[static_cast<size_t>(p.line)] / ppu;
        float left = column == 0 ? r.xMin() : column == 1 ? r.center().x - lineW / 2 : r.xMax() - lineW;
        float x0 = left + p.x / ppu;
        float y1 = top - static_cast<float>(p.line) * lineH;
        // Sized from the texture, not the measured width, so one texel covers one target pixel.
        float w = static_cast<float>(tex->width()) / ppu, h = static_cast<float>(tex->height()) / ppu;
        Vector2 local[4] = {{x0, y1 - h}, {x0 + w, y1 - h}, {x0 + w, y1}, {x0, y1}};
        Color c = base;
        if (p.color) {
            // A rich-text colour replaces the text's colour; tint and fades still apply.
            Color tint = canvasColor();
            // base.a already holds the text's alpha, the tint's alpha and the fades, so the tint's
            // alpha is not multiplied in again.
            c = {p.color->r * tint.r, p.color->g * tint.g, p.color->b * tint.b, p.color->a * base.a};
        }
        ctx.AddQuad(m, local, uvs, tex, c, material);
    }
}

}  // namespace engine

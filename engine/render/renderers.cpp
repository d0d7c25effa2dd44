// World renderers: sprites, text meshes, mesh quads and lines; collecting and sorting them for a camera.
#include <algorithm>
#include <cmath>
#include <exception>
#include <tuple>

#include "engine/debug/debug.h"
#include "engine/render/render.h"
#include "engine/render/render_internal.h"

namespace engine {

namespace detail {

// Writes the corners in the order (x0,y0), (x1,y0), (x1,y1), (x0,y1), taken to world space. The
// Draw methods copy out[i] to a quad's corner i and pair it with uvs[i], so changing this order
// would turn or mirror every picture. With a rotated transform the result is a tilted rectangle,
// which is why callers wanting a Rect pass it on to BoundsOf.
void LocalRectCorners(const Transform& t, float x0, float y0, float x1, float y1, Vector3 out[4]) {
    const Matrix4x4 m = t.localToWorldMatrix();
    out[0] = m.MultiplyPoint3x4({x0, y0, 0});
    out[1] = m.MultiplyPoint3x4({x1, y0, 0});
    out[2] = m.MultiplyPoint3x4({x1, y1, 0});
    out[3] = m.MultiplyPoint3x4({x0, y1, 0});
}

// Gives the smallest upright rectangle around the points, ignoring z. Points (2,1) and (-1,3) give
// x -1, y 1, width 3, height 2. With no points it returns a default Rect, which covers a line too
// short to draw.
Rect BoundsOf(const Vector3* points, size_t count) {
    if (count == 0) return {};
    float x0 = points[0].x, x1 = points[0].x, y0 = points[0].y, y1 = points[0].y;
    for (size_t i = 1; i < count; ++i) {
        x0 = std::min(x0, points[i].x), x1 = std::max(x1, points[i].x);
        y0 = std::min(y0, points[i].y), y1 = std::max(y1, points[i].y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

std::vector<Renderer*> CollectRenderers(const Camera& camera) {
    std::vector<Renderer*> out;
    for (Renderer* r : Tracked<Renderer>::All()) {
        if (!Renderer::IsLive(r)) continue;
        // A particle system that a canvas draws is left out here, so it does not appear a second
        // time among the world renderers.
        if (auto* ps = dynamic_cast<const ParticleSystem*>(r); ps && ps->DrawnByCanvas()) continue;
        const int layer = r->gameObject()->layer();
        // The range test must come before the shift, because shifting by a negative count or by
        // the full width of the type is undefined in C++. A renderer on layer 3 passes when bit 3
        // of cullingMask is set.
        if (layer < 0 || layer > 31 || !((camera.cullingMask >> layer) & 1u)) continue;
        out.push_back(r);
    }
    // The layer outweighs the order: layer 0 with order 5 comes before layer 1 with order -3.
    // std::sort does not keep equal elements in place, so the instance id settles ties and keeps
    // overlapping renderers from swapping depth between calls.
    std::sort(out.begin(), out.end(), [](const Renderer* a, const Renderer* b) {
        if (a->sortingLayer != b->sortingLayer) return a->sortingLayer < b->sortingLayer;
        if (a->sortingOrder != b->sortingOrder) return a->sortingOrder < b->sortingOrder;
        return a->GetInstanceID() < b->GetInstanceID();
    });
    return out;
}

void DrawRenderers(const std::vector<Renderer*>& renderers, DrawList& list, const Camera& camera) {
    for (Renderer* r : renderers) {
        // Each renderer gets its own try block, so one that throws is logged and the rest of the
        // list is still drawn. Quads it added before throwing stay in the draw list.
        try {
            r->Draw(list, camera);
        } catch (const std::exception& e) {
            Debug::LogError("Render: drawing " + r->name() + " failed: " + e.what());
        } catch (...) {
            Debug::LogError("Render: drawing " + r->name() + " failed");
        }
    }
}

}  // namespace detail

namespace {

// Without a worldToPixels function in the list, the world x and y are used as they are and z is
// dropped.
void ToPixels(const DrawList& list, const Vector3 world[4], Quad& q) {
    for (int i = 0; i < 4; ++i)
        q.corners[i] = list.worldToPixels ? list.worldToPixels(world[i]) : Vector2(world[i]);
}

}  // namespace

// SpriteRenderer ----------------------------------------------------------------------------------------

namespace {
// Local rectangle of a sprite around its pivot, mirrored about the pivot when flipped.
void SpriteLocalRect(const Sprite& s, bool flipX, bool flipY, float& x0, float& y0, float& x1, float& y1) {
    const Vector2 size = s.worldSize();
    // The pivot is a fraction of the size and lands on the local origin. A size of 2 by 4 with
    // pivot (0.25, 0.5) gives x from -0.5 to 1.5 and y from -2 to 2.
    x0 = -s.pivot.x * size.x, x1 = x0 + size.x;
    y0 = -s.pivot.y * size.y, y1 = y0 + size.y;
    // Negating and swapping the ends keeps x0 below x1: -0.5..1.5 becomes -1.5..0.5. The pair
    // holds both new values before either variable is assigned, so neither is overwritten too
    // early.
    if (flipX) std::tie(x0, x1) = std::pair(-x1, -x0);
    if (flipY) std::tie(y0, y1) = std::pair(-y1, -y0);
}
}  // namespace

Rect SpriteRenderer::bounds() const {
    if (!sprite || !transform()) return {};
    float x0, y0, x1, y1;
    SpriteLocalRect(*sprite, flipX, flipY, x0, y0, x1, y1);
    Vector3 c[4];
    detail::LocalRectCorners(*transform(), x0, y0, x1, y1, c);
    return detail::BoundsOf(c, 4);
}

void SpriteRenderer::Draw(DrawList& list, const Camera&) {
    // The size test also protects the divisions by width and height further down.
    if (!sprite || !sprite->texture || sprite->texture->width() == 0 || sprite->texture->height() == 0)
        return;
    float x0, y0, x1, y1;
    SpriteLocalRect(*sprite, flipX, flipY, x0, y0, x1, y1);
    Vector3 c[4];
    detail::LocalRectCorners(*transform(), x0, y0, x1, y1, c);
    Quad q;
    q.texture = sprite->texture;
    ToPixels(list, c, q);
    const float tw = static_cast<float>(sprite->texture->width()),
                th = static_cast<float>(sprite->texture->height());
    // The sprite's rect is in texture pixels, so dividing by the texture size gives UVs. A rect
    // from x 16 to 32 in a texture 64 wide gives u from 0.25 to 0.5.
    float u0 = sprite->rect.xMin() / tw, u1 = sprite->rect.xMax() / tw;
    float v0 = sprite->rect.yMin() / th, v1 = sprite->rect.yMax() / th;
    // SpriteLocalRect has only moved the rectangle to the other side of the pivot. Swapping the UV
    // ends is what mirrors the picture inside it, so both steps are needed for a flip.
    if (flipX) std::swap(u0, u1);
    if (flipY) std::swap(v0, v1);
    q.uvs[0] = {u0, v0}, q.uvs[1] = {u1, v0}, q.uvs[2] = {u1, v1}, q.uvs[3] = {u0, v1};
    q.color = color;
    q.material = material;
    list.Add(std::move(q));
}

// TextMesh ----------------------------------------------------------------------------------------------

namespace {
constexpr int kDefaultFontSize = 13;
constexpr float kTextPixelsPerUnit = 10.0f;  // at characterSize 1

// The text's local rectangle placed by its anchor (values row by row from the upper left).
bool TextLocalRect(const TextMesh& t, TexturePtr* texture, float& x0, float& y0, float& x1, float& y1) {
    // The text's own font wins, then the default one. With neither, or with empty text, the
    // function returns false and leaves the four coordinates unset, so callers must test the
    // result first.
    FontPtr font = t.font ? t.font : Font::Default();
    if (!font || t.text.empty()) return false;
    const int size = t.fontSize > 0 ? t.fontSize : kDefaultFontSize;
    Vector2 px;
    // Draw passes a texture pointer and gets the rendered text, sized from the picture itself. The
    // bounds method passes null, so the text is just measured and no picture is made.
    if (texture) {
        *texture = font->Render(t.text, size);
        px = {static_cast<float>((*texture)->width()), static_cast<float>((*texture)->height())};
    } else {
        px = font->Measure(t.text, size);
    }
    const float w = px.x * t.characterSize / kTextPixelsPerUnit,
                h = px.y * t.characterSize / kTextPixelsPerUnit;
    // Clamping keeps an out-of-range anchor value within the three by three grid that the next
    // line splits it into.
    const int a = std::clamp(static_cast<int>(t.anchor), 0, 8);
    const int col = a % 3, row = a / 3;
    // Column 0 starts at the anchor, column 1 is centred on it and column 2 ends there. Row 0 puts
    // the text below the anchor, since y points up. Anchor 5 is column 2, row 1, giving x from -w
    // to 0 and y from -h/2 to h/2.
    x0 = -w * static_cast<float>(col) / 2, x1 = x0 + w;
    y0 = -h * static_cast<float>(2 - row) / 2, y1 = y0 + h;
    return true;
}
}  // namespace

Rect TextMesh::bounds() const {
    float x0, y0, x1, y1;
    if (!transform() || !TextLocalRect(*this, nullptr, x0, y0, x1, y1)) return {};
    Vector3 c[4];
    detail::LocalRectCorners(*transform(), x0, y0, x1, y1, c);
    return detail::BoundsOf(c, 4);
}

void TextMesh::Draw(DrawList& list, const Camera&) {
    TexturePtr texture;
    float x0, y0, x1, y1;
    if (!TextLocalRect(*this, &texture, x0, y0, x1, y1)) return;
    Vector3 c[4];
    detail::LocalRectCorners(*transform(), x0, y0, x1, y1, c);
    // The quad keeps its default UVs, since the texture was rendered for this text alone and no
    // part has to be cut out of it.
    Quad q;
    q.texture = std::move(texture);
    ToPixels(list, c, q);
    q.color = color;
    q.material = material;
    list.Add(std::move(q));
}

// MeshRenderer ------------------------------------------------------------------------------------------

Rect MeshRenderer::bounds() const {
    if (!transform()) return {};
    Vector3 c[4];
    // The mesh is a unit square centred on the local origin, so the transform alone sets its size.
    // Draw uses the same four numbers, and both must change together.
    detail::LocalRectCorners(*transform(), -0.5f, -0.5f, 0.5f, 0.5f, c);
    return detail::BoundsOf(c, 4);
}

void MeshRenderer::Draw(DrawList& list, const Camera&) {
    if (!material) return;
    Vector3 c[4];
    detail::LocalRectCorners(*transform(), -0.5f, -0.5f, 0.5f, 0.5f, c);
    Quad q;
    q.texture = material->mainTexture();
    ToPixels(list, c, q);
    const Vector2 s = material->mainTextureScale, o = material->mainTextureOffset;
    const Vector2 base[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    // The base corners follow the order of LocalRectCorners. With scale 2 and offset 0.5, u runs
    // from 0.5 to 2.5, so UVs may leave 0..1 here.
    for (int i = 0; i < 4; ++i) q.uvs[i] = {base[i].x * s.x + o.x, base[i].y * s.y + o.y};
    q.material = material;
    list.Add(std::move(q));
}

// LineRenderer ------------------------------------------------------------------------------------------

void LineRenderer::SetPositionCount(int count) {
    if (count < 0) {
        Debug::LogError("LineRenderer.positionCount: negative count " + std::to_string(count) +
                        " taken as 0");
        count = 0;
    }
    // Points below the new count keep their values, and added ones are value-initialised.
    // SetPosition never grows the list, so the count has to be set first.
    positions.resize(static_cast<size_t>(count));
}

void LineRenderer::SetPosition(int index, Vector3 position) {
    if (index < 0 || index >= positionCount()) {
        Debug::LogError("LineRenderer.SetPosition: index " + std::to_string(index) + " out of 0.." +
                        std::to_string(positionCount() - 1));
        return;
    }
    positions[static_cast<size_t>(index)] = position;
}

Vector3 LineRenderer::GetPosition(int index) const {
    if (index < 0 || index >= positionCount()) {
        Debug::LogError("LineRenderer.GetPosition: index " + std::to_string(index) + " out of 0.." +
                        std::to_string(positionCount() - 1));
        return {};
    }
    return positions[static_cast<size_t>(index)];
}

namespace {

struct LineVertex {
    Vector3 left, right;  // the strip's two edges at this point
    float distance = 0;   // world units from the start
    float t = 0;          // 0..1 along the line
};

// Points in world space with repeats dropped (they have no direction); the loop's first point closes it.
std::vector<Vector3> WorldPoints(const LineRenderer& line) {
    std::vector<Vector3> pts;
    // Positions already in world space go through the identity matrix, as do those of a line
    // without a transform.
    const Matrix4x4 m = line.useWorldSpace || !line.transform() ? Matrix4x4::identity()
                                                                : line.transform()->localToWorldMatrix();
    for (const Vector3& p : line.positions) {
        const Vector3 w = m.MultiplyPoint3x4(p);
        // The comparison uses x and y alone, so a point that differs from the last kept one just
        // in z is dropped as well. The limit is on the squared distance, which makes it about
        // 0.000001 units.
        if (pts.empty() || (Vector2(w) - Vector2(pts.back())).sqrMagnitude() > 1e-12f) pts.push_back(w);
    }
    if (line.loop && pts.size() > 2) pts.push_back(pts.front());
    return pts;
}

// Turns the points into a strip with two edge positions per point, shared by bounds and Draw so
// that both see the same outline. Fewer than two distinct points give an empty strip.
std::vector<LineVertex> BuildStrip(const LineRenderer& line) {
    const std::vector<Vector3> pts = WorldPoints(line);
    const size_t n = pts.size();
    std::vector<LineVertex> out;
    if (n < 2) return out;
    // WorldPoints adds the closing point when at least three remain, so a closed line has four or
    // more entries and its last entry repeats the first.
    const bool closed = line.loop && n > 3;
    auto segNormal = [&](size_t i) {  // normal of the segment from point i to i + 1
        const Vector2 d = (Vector2(pts[i + 1]) - Vector2(pts[i])).normalized();
        return Vector2{-d.y, d.x};
    };
    std::vector<float> dist(n, 0.0f);
    for (size_t i = 1; i < n; ++i) dist[i] = dist[i - 1] + Vector3::Distance(pts[i - 1], pts[i]);
    const float total = dist[n - 1];
    out.resize(n);
    for (size_t i = 0; i < n; ++i) {
        Vector2 normal;
        const bool hasPrev = i > 0 || closed, hasNext = i + 1 < n || closed;
        // On a closed line the first point takes the segment ending at the closing point as its
        // previous one, and the last point takes segment 0 as its next. Both ends then get the
        // same normal and the seam meets without a notch.
        const Vector2 prev = hasPrev ? segNormal(i > 0 ? i - 1 : n - 2) : Vector2{};
        const Vector2 next = hasNext ? segNormal(i + 1 < n ? i : 0) : Vector2{};
        float scale = 1.0f;
        if (hasPrev && hasNext) {
            normal = (prev + next).normalized();
            // A normalized vector has length 1 or, when the two normals cancel out, 0. The limit
            // of 0.5 tells these apart, and falling back to next makes the scale below 1.
            if (normal.sqrMagnitude() < 0.5f) normal = next;  // a full turn back: no miter
            // Miter: keep the strip's width across the corner, capped at sharp angles.
            const float cosHalf = Vector2::Dot(normal, next);
            // For a right-angled corner cosHalf is about 0.707, so the offset grows by about 1.414
            // and the edges stay parallel to both segments. At 0.25 the quotient reaches 4, so the
            // cap joins on without a jump.
            scale = cosHalf > 0.25f ? 1.0f / cosHalf : 4.0f;
        } else {
            normal = hasPrev ? prev : next;
        }
        const float t = total > 0 ? dist[i] / total : static_cast<float>(i) / static_cast<float>(n - 1);
        // The width is blended by distance, not by point index. Widths 1 and 3 with multiplier 1
        // give a half width of 1 halfway along.
        const float half =
            (line.startWidth + (line.endWidth - line.startWidth) * t) * line.widthMultiplier * 0.5f;
        const Vector3 off(normal.x * half * scale, normal.y * half * scale, 0);
        out[i] = {pts[i] - off, pts[i] + off, dist[i], t};
    }
    return out;
}

Color LineColor(const LineRenderer& line, float t) {
    const Color a = line.startColor, b = line.endColor;
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

}  // namespace

Rect LineRenderer::bounds() const {
    std::vector<Vector3> edges;
    for (const LineVertex& v : BuildStrip(*this)) edges.push_back(v.left), edges.push_back(v.right);
    return detail::BoundsOf(edges.data(), edges.size());
}

void LineRenderer::Draw(DrawList& list, const Camera&) {
    const std::vector<LineVertex> strip = BuildStrip(*this);
    if (strip.size() < 2) return;
    TexturePtr texture = material ? material->mainTexture() : nullptr;
    const Vector2 scale = material ? material->mainTextureScale : Vector2{1, 1};
    const Vector2 offset = material ? material->mainTextureOffset : Vector2{};
    const float v0 = offset.y, v1 = scale.y + offset.y;

    // Emits the part of segment a to b between the fractions fa and fb. The corners run forward
    // along right and back along left, and the UVs and corner colours must follow that same order.
    // Colours are taken at the cut points, so a segment cut into tiles keeps a continuous blend.
    auto emit = [&](const LineVertex& a, const LineVertex& b, float fa, float fb, float ua, float ub) {
        auto lerp3 = [](Vector3 p, Vector3 q, float f) { return p + (q - p) * f; };
        const Vector3 world[4] = {lerp3(a.right, b.right, fa), lerp3(a.right, b.right, fb),
                                  lerp3(a.left, b.left, fb), lerp3(a.left, b.left, fa)};
        Quad q;
        q.texture = texture;
        ToPixels(list, world, q);
        q.uvs[0] = {ua, v0}, q.uvs[1] = {ub, v0}, q.uvs[2] = {ub, v1}, q.uvs[3] = {ua, v1};
        const Color ca = LineColor(*this, a.t + (b.t - a.t) * fa),
                    cb = LineColor(*this, a.t + (b.t - a.t) * fb);
        q.cornerColors = std::array<Color, 4>{ca, cb, cb, ca};
        q.material = material;
        list.Add(std::move(q));
    };

    for (size_t i = 0; i + 1 < strip.size(); ++i) {
        const LineVertex &a = strip[i], &b = strip[i + 1];
        // A line without a texture has no repeat to cut at, so it takes this branch in any texture
        // mode and gives one quad per segment.
        if (textureMode == LineTextureMode::Stretch || !texture) {
            emit(a, b, 0, 1, a.t * scale.x + offset.x, b.t * scale.x + offset.x);
            continue;
        }
        // Tile: cut the segment where the repeat starts over, so each piece's UVs stay within 0..1.
        const float ua = a.distance * scale.x + offset.x, ub = b.distance * scale.x + offset.x;
        // Past this test ub - ua is positive, so the divisions below cannot divide by zero.
        if (ub <= ua) continue;
        // With ua 0.5 and ub 2.25 the pieces are 0.5..1, 1..2 and 2..2.25. Their u ranges become
        // 0.5..1, 0..1 and 0..0.25, and the first covers the fraction 0 to about 0.286 of the
        // segment.
        for (float k = std::floor(ua); k < ub; k += 1.0f) {
            const float s = std::max(ua, k), e = std::min(ub, k + 1.0f);
            if (e <= s) continue;
            emit(a, b, (s - ua) / (ub - ua), (e - ua) / (ub - ua), s - k, e - k);
        }
    }
}

}  // namespace engine

// The software rasteriser behind render targets, and RenderTexture.
#include <algorithm>
#include <cmath>
#include <tuple>
#include <vector>

#include "engine/debug/debug.h"
#include "engine/render/render.h"
#include "engine/render/render_internal.h"

namespace engine {

namespace detail {

namespace {

// Repeat keeps the fraction, so -0.25 becomes 0.75; other modes clamp to the edges.
float Wrap(float t, TextureWrapMode mode) {
    return mode == TextureWrapMode::Repeat ? t - std::floor(t) : Mathf::Clamp01(t);
}

int WrapIndex(int i, int n, TextureWrapMode mode) {
    // C++ remainders keep the sign, hence the second step: -1 of 4 gives -1, then 3. n must be
    // above zero.
    if (mode == TextureWrapMode::Repeat) return ((i % n) + n) % n;
    return std::clamp(i, 0, n - 1);
}

// Indices are wrapped here, so bilinear neighbours may lie one past either edge.
Color At(const Texture2D& t, int x, int y) {
    return t.GetPixels32()[static_cast<size_t>(WrapIndex(y, t.height(), t.wrapMode)) * t.width() +
                           WrapIndex(x, t.width(), t.wrapMode)];
}

}  // namespace

// The float path, used a pixel at a time by triangles and by rectangles that do not take the row
// path. SampleSpan is its 8-bit counterpart for rows.
Color Sample(const Texture2D& t, float u, float v) {
    if (t.GetPixels32().empty() || t.width() <= 0 || t.height() <= 0) return Color::clear();
    const bool repeat = t.wrapMode == TextureWrapMode::Repeat;
    // 1 is the far edge, not the start of the next repeat.
    u = repeat && u == 1.0f ? 1.0f : Wrap(u, t.wrapMode);
    v = repeat && v == 1.0f ? 1.0f : Wrap(v, t.wrapMode);
    if (t.filterMode == FilterMode::Point) {
        // The minimum handles u = 1, where 1 * 4 would give index 4 in a row of 4.
        const int x = std::min(static_cast<int>(u * t.width()), t.width() - 1);
        const int y = std::min(static_cast<int>(v * t.height()), t.height() - 1);
        return At(t, x, y);
    }
    // Texel centres lie at half steps. With width 4 and u = 0.5, fx is 1.5: an even mix of texels
    // 1 and 2.
    const float fx = u * t.width() - 0.5f, fy = v * t.height() - 0.5f;
    // Floor, not a cast: at u = 0 fx is -0.5, which must give -1 so that the weight stays between
    // 0 and 1.
    const int x0 = static_cast<int>(std::floor(fx)), y0 = static_cast<int>(std::floor(fy));
    const float tx = fx - x0, ty = fy - y0;
    const Color a = At(t, x0, y0), b = At(t, x0 + 1, y0), c = At(t, x0, y0 + 1), d = At(t, x0 + 1, y0 + 1);
    auto lerp = [](Color p, Color q, float f) {
        return Color{p.r + (q.r - p.r) * f, p.g + (q.g - p.g) * f, p.b + (q.b - p.b) * f,
                     p.a + (q.a - p.a) * f};
    };
    return lerp(lerp(a, b, tx), lerp(c, d, tx), ty);
}

// The source colour is not premultiplied. Additive and Multiply keep the target's alpha, so they
// tint what is there without changing its coverage.
Color32 Blend(BlendMode mode, Color src, Color32 dst32) {
    const Color dst = dst32;
    const float a = Mathf::Clamp01(src.a);
    Color out;
    switch (mode) {
        case BlendMode::Alpha:
            out = {src.r * a + dst.r * (1 - a), src.g * a + dst.g * (1 - a), src.b * a + dst.b * (1 - a),
                   a + dst.a * (1 - a)};
            break;
        case BlendMode::Additive:
            out = {src.r * a + dst.r, src.g * a + dst.g, src.b * a + dst.b, dst.a};
            break;
        case BlendMode::Multiply:
            // This is dst * (src + 1 - a). Source alpha does not scale source colour, so black at
            // alpha 0 and white at alpha 1 both leave the target as it was.
            out = {src.r * dst.r + dst.r * (1 - a), src.g * dst.g + dst.g * (1 - a),
                   src.b * dst.b + dst.b * (1 - a), dst.a};
            break;
        case BlendMode::Opaque:
            out = src;
            break;
    }
    return Color32(out);
}

// Guards the 8-bit row path, whose fixed-point tint cannot hold negative factors or ones above 1.
// NaN fails the comparisons and is refused too.
bool InUnitRange(Color c) {
    auto unit = [](float x) { return x >= 0.0f && x <= 1.0f; };
    return unit(c.r) && unit(c.g) && unit(c.b) && unit(c.a);
}

namespace {

// The texel index a point sample reads, as Sample's point filter finds it.
int PointIndex(float t, int n, TextureWrapMode mode) {
    t = mode == TextureWrapMode::Repeat && t == 1.0f ? 1.0f : Wrap(t, mode);
    return std::min(static_cast<int>(t * static_cast<float>(n)), n - 1);
}

// Where a bilinear sample starts (the lower texel, unwrapped) and its weight toward the next, of 4096.
struct BilinearTap {
    // Can be -1 at the near edge; WrapIndex brings it and its neighbour into range.
    int i;
    // From 0 to 4096 inclusive, since rounding can reach the top; 4096 - w therefore never goes
    // below zero.
    uint32_t w;
};
BilinearTap BilinearAt(float t, int n, TextureWrapMode mode) {
    t = mode == TextureWrapMode::Repeat && t == 1.0f ? 1.0f : Wrap(t, mode);
    // With t = 0.5 and n = 4, f is 1.5, giving texel 1 and weight 2048.
    const float f = t * static_cast<float>(n) - 0.5f;
    const float i = std::floor(f);
    return {static_cast<int>(i), static_cast<uint32_t>((f - i) * 4096.0f + 0.5f)};
}

// True when t lies on a texel's centre (that texel in `texel`): bilinear reads that texel alone there.
bool OnCentre(float t, int n, int& texel) {
    // t is not wrapped, so texel may lie outside the texture. With n = 4, t = 0.375 gives f = 1:
    // the centre of texel 1.
    const float f = t * static_cast<float>(n) - 0.5f;
    texel = static_cast<int>(std::lround(f));
    return std::fabs(f - static_cast<float>(texel)) < 1e-3f;
}

// Channels times a tint of 65536ths (65536 is 1).
void Tint(Color32* px, int count, Color tint) {
    // White changes nothing, so untinted spans skip the loop.
    if (tint == Color::white()) return;
    const uint32_t r = static_cast<uint32_t>(std::lround(tint.r * 65536.0f)),
                   g = static_cast<uint32_t>(std::lround(tint.g * 65536.0f)),
                   b = static_cast<uint32_t>(std::lround(tint.b * 65536.0f)),
                   a = static_cast<uint32_t>(std::lround(tint.a * 65536.0f));
    for (int i = 0; i < count; ++i) {
        Color32& c = px[i];
        // Adding 32768 rounds to nearest: 255 at a factor of 0.25 is 63.75 and becomes 64. A
        // factor above 1 could overflow the byte, so callers must keep the tint within 0 to 1.
        c = {static_cast<uint8_t>((c.r * r + 32768) >> 16), static_cast<uint8_t>((c.g * g + 32768) >> 16),
             static_cast<uint8_t>((c.b * b + 32768) >> 16), static_cast<uint8_t>((c.a * a + 32768) >> 16)};
    }
}

}  // namespace

// Fills out with count tinted samples of one row, u advancing by du from the first pixel's centre
// and v fixed. It picks a straight copy, a point filter or a bilinear filter, from cheapest to
// dearest.
void SampleSpan(const Texture2D* t, float u, float du, float v, int count, Color tint, Color32* out) {
    if (count <= 0) return;
    if (!t || t->GetPixels32().empty() || t->width() <= 0 || t->height() <= 0) {
        // No texture means plain tint, while a texture without pixels gives transparent black.
        std::fill(out, out + count, t ? Color32(0, 0, 0, 0) : Color32(tint));
        return;
    }
    const int w = t->width(), h = t->height();
    const TextureWrapMode mode = t->wrapMode;
    const Color32* texels = t->GetPixels32().data();
    int x0 = 0, y0 = 0;
    // One texel a pixel, on their centres up to the span's last pixel: the texels themselves, whatever
    // the filter.
    if (std::fabs(du * static_cast<float>(w) - 1.0f) * static_cast<float>(count) < 1e-3f &&
        OnCentre(u, w, x0) && OnCentre(v, h, y0)) {
        const Color32* row = texels + static_cast<size_t>(WrapIndex(y0, h, mode)) * w;
        // A run inside the row is copied whole. With w = 64 and x0 = 10, 54 pixels fit; a 55th
        // would read index 64, so each index is wrapped instead.
        if (x0 >= 0 && x0 + count <= w) {
            std::copy(row + x0, row + x0 + count, out);
        } else {
            for (int i = 0; i < count; ++i) out[i] = row[WrapIndex(x0 + i, w, mode)];
        }
    } else if (t->filterMode == FilterMode::Point) {
        // v is the same along the span, so the row is looked up once.
        const Color32* row = texels + static_cast<size_t>(PointIndex(v, h, mode)) * w;
        for (int i = 0; i < count; ++i) out[i] = row[PointIndex(u + du * static_cast<float>(i), w, mode)];
    } else {
        const BilinearTap ty = BilinearAt(v, h, mode);
        const Color32* r0 = texels + static_cast<size_t>(WrapIndex(ty.i, h, mode)) * w;
        // The row above goes through WrapIndex by itself, as it may cross the edge when the first
        // does not.
        const Color32* r1 = texels + static_cast<size_t>(WrapIndex(ty.i + 1, h, mode)) * w;
        const uint32_t wy = ty.w, iy = 4096 - wy;
        // The columns' taps are the same on every row of a quad: worked out once for its rows.
        struct Column {
            int x0, x1;
            uint32_t w;
        };
        // Static, so that the table survives between calls; calls share it and must not overlap on
        // different threads.
        static std::vector<Column> columns;
        // Holds everything the columns depend on. v is left out because it changes per row, and
        // the texture because the table stores indices, not texels: another texture of equal width
        // can reuse it.
        static std::tuple<float, float, int, int, TextureWrapMode> key;
        if (const auto k = std::tuple(u, du, count, w, mode);
            k != key || columns.size() != static_cast<size_t>(count)) {
            key = k;
            columns.resize(static_cast<size_t>(count));
            for (int i = 0; i < count; ++i) {
                const BilinearTap tx = BilinearAt(u + du * static_cast<float>(i), w, mode);
                columns[static_cast<size_t>(i)] = {WrapIndex(tx.i, w, mode), WrapIndex(tx.i + 1, w, mode),
                                                   tx.w};
            }
        }
        for (int i = 0; i < count; ++i) {
            const Column& col = columns[static_cast<size_t>(i)];
            const int x0 = col.x0, x1 = col.x1;
            const uint32_t wx = col.w, ix = 4096 - wx;
            const Color32 a = r0[x0], b = r0[x1], c = r1[x0], d = r1[x1];
            // At most 255 * 4096 * 4096 plus the rounding: fits 32 bits.
            auto mix = [&](uint8_t p, uint8_t q, uint8_t s, uint8_t z) {
                // Mixes along x in both rows first, keeping the full precision until the single
                // shift below.
                const uint32_t lo = p * ix + q * wx, hi = s * ix + z * wx;
                // The two weights multiply to 1 << 24, and 1 << 23 is half of that. Halfway
                // between 0 and 255 gives 127.5, which rounds to 128.
                return static_cast<uint8_t>((lo * iy + hi * wy + (1u << 23)) >> 24);
            };
            out[i] = {mix(a.r, b.r, c.r, d.r), mix(a.g, b.g, c.g, d.g), mix(a.b, b.b, c.b, d.b),
                      mix(a.a, b.a, c.a, d.a)};
        }
    }
    // Tinting follows filtering in all three branches, so the cached columns do not depend on the
    // colour.
    Tint(out, count, tint);
}

// Blend's formulas in integers for a whole row. src is the finished colour with its alpha not yet
// applied, and dst is read and then overwritten.
void BlendSpan(BlendMode mode, const Color32* src, Color32* dst, int count) {
    // Rounded and saturated, as Color32 takes a float colour.
    auto div255 = [](uint32_t x) { return static_cast<uint8_t>(std::min<uint32_t>((x + 127) / 255, 255)); };
    auto sat = [](uint32_t x) { return static_cast<uint8_t>(std::min<uint32_t>(x, 255)); };
    switch (mode) {
        case BlendMode::Opaque:
            std::copy(src, src + count, dst);
            return;
        case BlendMode::Alpha:
            for (int i = 0; i < count; ++i) {
                const Color32 s = src[i], d = dst[i];
                // Source 200 at alpha 128 over 100 gives 200 * 128 + 100 * 127 = 38300, which
                // divides to 150.
                const uint32_t a = s.a, ia = 255 - a;
                dst[i] = {div255(s.r * a + d.r * ia), div255(s.g * a + d.g * ia), div255(s.b * a + d.b * ia),
                          div255(a * 255 + d.a * ia)};
            }
            return;
        case BlendMode::Additive:
            for (int i = 0; i < count; ++i) {
                const Color32 s = src[i], d = dst[i];
                // The scaled source is rounded before the sum, and the sum saturates: 200 at full
                // alpha over 100 stops at 255 instead of wrapping.
                dst[i] = {sat(div255(s.r * s.a) + d.r), sat(div255(s.g * s.a) + d.g),
                          sat(div255(s.b * s.a) + d.b), d.a};
            }
            return;
        case BlendMode::Multiply:
            for (int i = 0; i < count; ++i) {
                const Color32 s = src[i], d = dst[i];
                const uint32_t ia = 255 - s.a;
                // A bright source with low alpha can bring the sum to nearly twice 255 * 255;
                // div255 caps it.
                dst[i] = {div255(s.r * d.r + d.r * ia), div255(s.g * d.g + d.g * ia),
                          div255(s.b * d.b + d.b * ia), d.a};
            }
            return;
    }
}

namespace {

struct Vertex {
    Vector2 p, uv;
    Color color;
};

// Edge function: positive when c is to the left of a→b.
float Edge(Vector2 a, Vector2 b, Vector2 c) {
    // Twice the signed area of the triangle a, b, c: (0,0), (4,0), (0,3) gives 12. Swapping two
    // points flips the sign.
    return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
}

// On an edge exactly, a pixel belongs to one of the two triangles sharing it: the one for which the
// edge runs up, or runs left when flat.
bool OwnsEdge(Vector2 a, Vector2 b) {
    // Neighbouring triangles of the same winding walk their shared edge in opposite directions, so
    // exactly one of them gets true. Otherwise translucent quads would show a seam along the
    // diagonal, blended twice or not at all.
    return b.y > a.y || (b.y == a.y && b.x < a.x);
}

struct Target {
    // A reference to the caller's pixels, so a Target must not outlive the raster call.
    std::vector<Color32>& pixels;
    int width, height;
    int x0, y0, x1, y1;  // drawable pixels, half-open
};

// The vertices come by value because the winding may be swapped below.
void RasterTriangle(const Target& t, Vertex v0, Vertex v1, Vertex v2, const Texture2D* texture,
                    const ShaderProgram& program, const Material* material, Color tint) {
    float area = Edge(v0.p, v1.p, v2.p);
    // A flat triangle covers nothing and would divide by zero later; infinite or NaN corners are
    // refused before their bounds are turned into integers.
    if (area == 0 || !std::isfinite(area)) return;
    // Made counter-clockwise, so that inside means three non-negative weights and OwnsEdge sees
    // edges in one winding.
    if (area < 0) {
        std::swap(v1, v2);
        area = -area;
    }
    const float minX = std::min({v0.p.x, v1.p.x, v2.p.x}), maxX = std::max({v0.p.x, v1.p.x, v2.p.x});
    const float minY = std::min({v0.p.y, v1.p.y, v2.p.y}), maxY = std::max({v0.p.y, v1.p.y, v2.p.y});
    // The box is rounded outward and cut to the drawable area; the edge tests below decide exactly
    // which pixels are in.
    const int px0 = std::max(t.x0, static_cast<int>(std::floor(minX - 0.5f)));
    const int px1 = std::min(t.x1, static_cast<int>(std::ceil(maxX + 0.5f)));
    const int py0 = std::max(t.y0, static_cast<int>(std::floor(minY - 0.5f)));
    const int py1 = std::min(t.y1, static_cast<int>(std::ceil(maxY + 0.5f)));
    // own0 belongs to the edge opposite v0, the same edge that w0 measures, and so on for the
    // others.
    const bool own0 = OwnsEdge(v1.p, v2.p), own1 = OwnsEdge(v2.p, v0.p), own2 = OwnsEdge(v0.p, v1.p);
    for (int y = py0; y < py1; ++y) {
        for (int x = px0; x < px1; ++x) {
            const Vector2 c{static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f};
            // Each weight comes from the opposite edge and the three add up to area: at v0 itself,
            // w0 equals area and b0 is 1.
            const float w0 = Edge(v1.p, v2.p, c), w1 = Edge(v2.p, v0.p, c), w2 = Edge(v0.p, v1.p, c);
            if (w0 < 0 || w1 < 0 || w2 < 0) continue;
            if ((w0 == 0 && !own0) || (w1 == 0 && !own1) || (w2 == 0 && !own2)) continue;
            const float b0 = w0 / area, b1 = w1 / area, b2 = w2 / area;
            const Vector2 uv = v0.uv * b0 + v1.uv * b1 + v2.uv * b2;
            Color col{v0.color.r * b0 + v1.color.r * b1 + v2.color.r * b2,
                      v0.color.g * b0 + v1.color.g * b1 + v2.color.g * b2,
                      v0.color.b * b0 + v1.color.b * b1 + v2.color.b * b2,
                      v0.color.a * b0 + v1.color.a * b1 + v2.color.a * b2};
            col = Mul(col, tint);
            if (texture) col = Mul(col, Sample(*texture, uv.x, uv.y));
            Color32& dst = t.pixels[static_cast<size_t>(y) * t.width + x];
            if (program.fragment && material) {
                // The shader sees the tinted, textured colour and the target pixel before
                // blending; its result is what gets blended.
                const FragmentInput in{col, uv, {c.x / t.width, c.y / t.height}, dst};
                col = program.fragment(*material, in);
            }
            dst = Blend(program.blend, col, dst);
        }
    }
}

// An upright rectangle whose texture coordinates run along its sides (what immediate draws, brushes and
// sprites make): the same pixels as its two triangles, without their edge and barycentric sums. Owns the
// right and top edges, as the triangles do.
bool RasterUprightRect(const Target& t, const Quad& q, const Texture2D* texture, const ShaderProgram& program,
                       const Material* material, Color tint) {
    const Vector2* c = q.corners;
    const Vector2* uv = q.uvs;
    // False means the shape does not qualify and the caller must draw triangles: rotated, mirrored
    // or empty quads and those with corner colours. Comparisons are exact, so a slight slant fails
    // too. Texture coordinates may run backwards.
    if (q.cornerColors || c[0].y != c[1].y || c[2].y != c[3].y || c[0].x != c[3].x || c[1].x != c[2].x ||
        c[1].x <= c[0].x || c[3].y <= c[0].y || uv[0].y != uv[1].y || uv[2].y != uv[3].y ||
        uv[0].x != uv[3].x || uv[1].x != uv[2].x)
        return false;
    const float x0 = c[0].x, x1 = c[1].x, y0 = c[0].y, y1 = c[3].y;
    // Reports the quad as done with nothing drawn, since the triangles would refuse such corners
    // as well.
    if (!std::isfinite(x0) || !std::isfinite(x1) || !std::isfinite(y0) || !std::isfinite(y1)) return true;
    // Finds the first centre strictly past x0. From 2.5 to 5.5 this gives pixels 3, 4 and 5: a
    // centre on the left edge is left out and one on the right edge is kept.
    const int px0 = std::max(t.x0, static_cast<int>(std::floor(x0 - 0.5f)) + 1);
    const int px1 = std::min(t.x1, static_cast<int>(std::floor(x1 - 0.5f)) + 1);
    const int py0 = std::max(t.y0, static_cast<int>(std::floor(y0 - 0.5f)) + 1);
    const int py1 = std::min(t.y1, static_cast<int>(std::floor(y1 - 0.5f)) + 1);
    // Neither divisor can be zero, because the shape test has refused empty widths and heights.
    const float du = (uv[1].x - uv[0].x) / (x1 - x0), dv = (uv[3].y - uv[0].y) / (y1 - y0);
    // A tint outside 0 to 1 takes the float path below instead, where Mul and Blend work on
    // floats.
    if (program.row && material && px1 > px0 && InUnitRange(tint)) {
        // The shader's kernel over whole rows, on 8-bit samples.
        static std::vector<Color32> span;
        // One buffer serves all rows and later quads, so it seldom needs to allocate.
        span.resize(static_cast<size_t>(px1 - px0));
        // Taken at the first drawn pixel's centre, so a clipped left side starts further into the
        // texture instead of shifting the image.
        const float cx0 = static_cast<float>(px0) + 0.5f, u0 = uv[0].x + (cx0 - x0) * du;
        for (int y = py0; y < py1; ++y) {
            const float cy = static_cast<float>(y) + 0.5f;
            const float v = uv[0].y + (cy - y0) * dv;
            Color32* dst = &t.pixels[static_cast<size_t>(y) * t.width + px0];
            // The order matters: samples go into span, the kernel gets them beside the still
            // unblended target, and then the result is blended in.
            SampleSpan(texture, u0, du, v, px1 - px0, tint, span.data());
            program.row(*material, {span.data(), dst, px1 - px0, u0, du, v, cx0 / t.width,
                                    1.0f / static_cast<float>(t.width), cy / t.height});
            BlendSpan(program.blend, span.data(), dst, px1 - px0);
        }
        return true;
    }
    const bool shade = program.fragment && material;
    for (int y = py0; y < py1; ++y) {
        const float cy = static_cast<float>(y) + 0.5f;
        const float v = uv[0].y + (cy - y0) * dv;
        Color32* row = &t.pixels[static_cast<size_t>(y) * t.width];
        for (int x = px0; x < px1; ++x) {
            const float cx = static_cast<float>(x) + 0.5f;
            const float u = uv[0].x + (cx - x0) * du;
            // Same product as in RasterTriangle when its corner colours are white.
            Color col = texture ? Mul(tint, Sample(*texture, u, v)) : tint;
            Color32& dst = row[x];
            if (shade) col = program.fragment(*material, {col, {u, v}, {cx / t.width, cy / t.height}, dst});
            dst = Blend(program.blend, col, dst);
        }
    }
    return true;
}

}  // namespace

// Draws one quad in pixel coordinates, trying the rectangle path before the two triangles. Later
// code indexes pixels without checks, so a buffer that does not match width times height is
// refused here.
void RasterQuad(std::vector<Color32>& pixels, int width, int height, const Quad& q) {
    if (width <= 0 || height <= 0 || pixels.size() != static_cast<size_t>(width) * height) return;
    // The quad's own texture decides; the material's main texture is not looked up here, so
    // whoever builds the quad must set it.
    const Texture2D* texture = q.texture && !q.texture->GetPixels32().empty() ? q.texture.get() : nullptr;
    if (q.texture && !texture) return;  // an empty texture draws nothing
    Target t{pixels, width, height, 0, 0, width, height};
    if (q.clip) {
        // Keeps pixels whose centre is at or past the minimum and before the maximum: a clip from
        // 2.5 to 5.5 keeps 2, 3 and 4. Clips that touch therefore share no pixel.
        t.x0 = std::max(0, static_cast<int>(std::ceil(q.clip->xMin() - 0.5f)));
        t.y0 = std::max(0, static_cast<int>(std::ceil(q.clip->yMin() - 0.5f)));
        t.x1 = std::min(width, static_cast<int>(std::ceil(q.clip->xMax() - 0.5f)));
        t.y1 = std::min(height, static_cast<int>(std::ceil(q.clip->yMax() - 0.5f)));
        if (t.x0 >= t.x1 || t.y0 >= t.y1) return;
    }
    const Material* material = q.material.get();
    const ShaderProgram& program = ProgramFor(material);
    const Color tint = material ? Mul(q.color, material->color) : q.color;
    if (RasterUprightRect(t, q, texture, program, material, tint)) return;
    Vertex v[4];
    for (int i = 0; i < 4; ++i)
        v[i] = {q.corners[i], q.uvs[i], q.cornerColors ? (*q.cornerColors)[i] : Color::white()};
    // The triangles meet on the diagonal from corner 0 to corner 2, where OwnsEdge gives each
    // pixel to one of them.
    RasterTriangle(t, v[0], v[1], v[2], texture, program, material, tint);
    RasterTriangle(t, v[0], v[2], v[3], texture, program, material, tint);
}

}  // namespace detail

// RenderTexture -------------------------------------------------------------------------------------------

namespace {
RunValue<std::shared_ptr<RenderTexture>> g_active;
}  // namespace

// The base starts at 0 by 0 so that no pixels are made yet; the size is set here and Create
// allocates on first use. depth has no effect.
RenderTexture::RenderTexture(int width, int height, int depth, std::string name_)
    : Texture2D(0, 0, std::move(name_)) {
    if (width < 0 || height < 0) {
        Debug::LogError("RenderTexture: negative size " + std::to_string(width) + "x" +
                        std::to_string(height) + " taken as 0");
    }
    width_ = std::max(width, 0);
    height_ = std::max(height, 0);
    (void)depth;
}

// Does nothing when pixels exist, so the drawing calls can run it each time without losing the
// picture. New pixels are transparent black.
bool RenderTexture::Create() {
    if (!pixels_.empty() || width_ * height_ == 0) return true;
    pixels_.assign(static_cast<size_t>(width_) * height_, Color32(0, 0, 0, 0));
    Apply();
    return true;
}

void RenderTexture::Release() {
    // Swapping with an empty vector gives the memory back, which clear() would not. The size
    // stays, so a later Create or draw starts again from a blank target.
    std::vector<Color32>().swap(pixels_);
    Apply();
}

std::shared_ptr<RenderTexture> RenderTexture::active() {
    return *g_active;
}
// Shares ownership, so the active target stays alive until another or null replaces it.
void RenderTexture::SetActive(std::shared_ptr<RenderTexture> target) {
    g_active = std::move(target);
}

// Makes a new texture on each call, without a pool; it goes when its last holder lets go.
std::shared_ptr<RenderTexture> RenderTexture::GetTemporary(int width, int height, int depth) {
    return std::make_shared<RenderTexture>(width, height, depth, "temporary");
}

void RenderTexture::Clear(Color color) {
    Create();
    std::fill(pixels_.begin(), pixels_.end(), Color32(color));
    Apply();
}

// Corners are fractions of the target: 0.5 on a width of 256 is pixel 128. Without a texture the
// material's main texture is used, and without either the colour alone.
void RenderTexture::DrawQuad(const std::array<Vector2, 4>& corners, const std::array<Vector2, 4>& uvs,
                             Color color, const MaterialPtr& material, TexturePtr texture) {
    Create();
    Quad q;
    q.texture = texture ? std::move(texture) : (material ? material->mainTexture() : nullptr);
    for (int i = 0; i < 4; ++i) {
        q.corners[i] = {corners[i].x * width_, corners[i].y * height_};
        q.uvs[i] = uvs[i];
    }
    q.color = color;
    q.material = material;
    detail::RasterQuad(pixels_, width_, height_, q);
    Apply();
}

// rect is in the same fractions as DrawQuad's corners. Corners and texture coordinates both run
// round from the minimum corner, so a rect of positive size meets the upright test in
// RasterUprightRect.
void RenderTexture::DrawTexture(Rect rect, TexturePtr texture, const MaterialPtr& material, Color color) {
    const std::array<Vector2, 4> corners = {
        Vector2{rect.xMin(), rect.yMin()}, Vector2{rect.xMax(), rect.yMin()},
        Vector2{rect.xMax(), rect.yMax()}, Vector2{rect.xMin(), rect.yMax()}};
    const std::array<Vector2, 4> uvs = {Vector2{0, 0}, Vector2{1, 0}, Vector2{1, 1}, Vector2{0, 1}};
    if (!texture && !(material && material->mainTexture())) {
        Debug::LogWarning("RenderTexture::DrawTexture: no texture; drawing the colour alone");
    }
    DrawQuad(corners, uvs, color, material, std::move(texture));
}

// The quads are already in pixels and are drawn in list order, later ones over earlier ones. Apply
// runs once at the end instead of once a quad.
void RenderTexture::DrawQuads(const DrawList& list) {
    Create();
    for (const Quad& q : list.quads()) detail::RasterQuad(pixels_, width_, height_, q);
    Apply();
}

}  // namespace engine

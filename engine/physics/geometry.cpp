// Outline decomposition for polygon colliders: Box2D takes convex pieces of at most 8 corners.
#include <algorithm>
#include <cmath>

#include "engine/physics/physics.h"

namespace engine::detail {

namespace {
// Fan's piece length and the corner limit that ToBox2DPolygon checks in physics.cpp have to agree,
// or larger convex outlines would be cut into pieces that are then rejected.
constexpr size_t kMaxCorners = 8;  // b2_maxPolygonVertices

// Twice the signed area of triangle o, a, b: positive when b lies left of the line from o to a,
// zero when the three are in line.
float Cross(Vector2 o, Vector2 a, Vector2 b) {
    return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
}

// Shoelace sum, positive for counter-clockwise order. The unit square (0,0), (1,0), (1,1), (0,1)
// adds 0 + 1 + 1 + 0 = 2, halved to 1.
float SignedArea(const std::vector<Vector2>& p) {
    float a = 0;
    for (size_t i = 0, n = p.size(); i < n; ++i) {
        const Vector2 &u = p[i], &v = p[(i + 1) % n];
        a += u.x * v.y - v.x * u.y;
    }
    return a * 0.5f;
}

// Tolerance relative to the outline's size, so tiny and huge outlines clean up alike.
float Tolerance(const std::vector<Vector2>& p) {
    float extent = 0;
    for (Vector2 v : p) extent = std::max({extent, std::fabs(v.x), std::fabs(v.y)});
    // An extent of 100 gives 1e-4. The floor of 1e-3 keeps the tolerance above zero for an outline
    // collapsed onto the origin.
    return std::max(extent, 1e-3f) * 1e-6f;
}

std::vector<Vector2> Clean(const std::vector<Vector2>& in) {
    const float tol = Tolerance(in);
    std::vector<Vector2> p;
    for (Vector2 v : in)
        if (std::isfinite(v.x) && std::isfinite(v.y) && (p.empty() || (v - p.back()).magnitude() > tol))
            p.push_back(v);
    while (p.size() > 1 && (p.front() - p.back()).magnitude() <= tol) p.pop_back();
    // Drop corners on the line between their neighbours until none is left.
    for (bool changed = true; changed && p.size() >= 3;) {
        changed = false;
        for (size_t i = 0; i < p.size() && p.size() >= 3; ++i) {
            Vector2 a = p[(i + p.size() - 1) % p.size()], b = p[i], c = p[(i + 1) % p.size()];
            float len = (c - a).magnitude();
            // Cross is the distance of b from the line a-c times len, so this compares that
            // distance with tol. The floor on len keeps the test usable when a and c coincide.
            if (std::fabs(Cross(a, b, c)) <= tol * std::max(len, 1e-6f)) {
                // The next corner slides into slot i and the loop steps past it; the changed flag
                // brings another pass that looks at it.
                p.erase(p.begin() + static_cast<long>(i));
                changed = true;
            }
        }
    }
    return p;
}

// Expects counter-clockwise order. A straight corner gives 0 and passes; a right turn fails.
bool IsConvex(const std::vector<Vector2>& p) {
    for (size_t i = 0, n = p.size(); i < n; ++i)
        if (Cross(p[i], p[(i + 1) % n], p[(i + 2) % n]) < 0) return false;
    return true;
}

// Fan from the first corner, in pieces of at most kMaxCorners that share an edge.
void Fan(const std::vector<Vector2>& p, std::vector<std::vector<Vector2>>& out) {
    size_t start = 1;
    while (start + 1 < p.size()) {
        std::vector<Vector2> piece{p[0]};
        // With 10 corners the first piece takes p[0] and p[1] to p[7], 8 in total. The next starts
        // at p[7] again and holds p[0], p[7], p[8], p[9], so the two share the edge p[0]-p[7].
        size_t end = std::min(p.size() - 1, start + kMaxCorners - 2);
        for (size_t i = start; i <= end; ++i) piece.push_back(p[i]);
        out.push_back(std::move(piece));
        start = end;
    }
}

// True when two edges that share no corner cross or touch.
bool CrossesItself(const std::vector<Vector2>& p) {
    const size_t n = p.size();
    auto orient = [](Vector2 a, Vector2 b, Vector2 c) {
        float v = Cross(a, b, c);
        return (v > 0) - (v < 0);
    };
    for (size_t i = 0; i < n; ++i) {
        Vector2 a = p[i], b = p[(i + 1) % n];
        // Starting at i + 2 leaves out the following edge, which shares corner b. For a quad that
        // leaves the pairs 0-2 and 1-3.
        for (size_t j = i + 2; j < n; ++j) {
            if (i == 0 && j == n - 1) continue;  // neighbours through the closing edge
            Vector2 c = p[j], d = p[(j + 1) % n];
            int o1 = orient(a, b, c), o2 = orient(a, b, d), o3 = orient(c, d, a), o4 = orient(c, d, b);
            if (o1 != o2 && o3 != o4) return true;
        }
    }
    return false;
}

// For a counter-clockwise triangle. Points on the border count as inside, so a corner touching an
// ear's edge blocks that ear.
bool InTriangle(Vector2 p, Vector2 a, Vector2 b, Vector2 c) {
    return Cross(a, b, p) >= 0 && Cross(b, c, p) >= 0 && Cross(c, a, p) >= 0;
}

// Ear clipping of a counter-clockwise outline. False when no ear was left (the outline crosses itself);
// what remains is then fanned.
bool EarClip(std::vector<Vector2> p, std::vector<std::vector<Vector2>>& out) {
    while (p.size() > 3) {
        const size_t n = p.size();
        bool clipped = false;
        for (size_t i = 0; i < n; ++i) {
            Vector2 a = p[(i + n - 1) % n], b = p[i], c = p[(i + 1) % n];
            // A right turn or straight corner can't be an ear, since its triangle would lie
            // outside the outline or have no area.
            if (Cross(a, b, c) <= 0) continue;
            bool blocked = false;
            for (size_t j = 0; j < n && !blocked; ++j) {
                Vector2 q = p[j];
                // Compared by position and not by index, so another corner sitting on the same
                // spot as a, b or c doesn't block the ear.
                if (q == a || q == b || q == c) continue;
                blocked = InTriangle(q, a, b, c);
            }
            if (blocked) continue;
            out.push_back({a, b, c});
            p.erase(p.begin() + static_cast<long>(i));
            clipped = true;
            break;
        }
        if (!clipped) {
            // Triangles that turn clockwise or are flat are left out of the fan, which keeps the
            // emitted pieces counter-clockwise.
            for (size_t i = 1; i + 1 < p.size(); ++i)
                if (Cross(p[0], p[i], p[i + 1]) > 0) out.push_back({p[0], p[i], p[i + 1]});
            return false;
        }
    }
    if (p.size() == 3 && Cross(p[0], p[1], p[2]) > 0) out.push_back(p);
    return true;
}
}  // namespace

// Monotone chain: sort by x then y, build the lower chain left to right, then the upper one back.
// The result is counter-clockwise without corners on a straight edge, and empty when fewer than 3
// distinct points remain or they lie on one line.
std::vector<Vector2> ConvexHull(std::vector<Vector2> pts) {
    std::sort(pts.begin(), pts.end(),
              [](Vector2 a, Vector2 b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
    pts.erase(
        std::unique(pts.begin(), pts.end(), [](Vector2 a, Vector2 b) { return a.x == b.x && a.y == b.y; }),
        pts.end());
    if (pts.size() < 3) return {};
    std::vector<Vector2> hull(2 * pts.size());
    size_t k = 0;
    for (size_t i = 0; i < pts.size(); ++i) {
        while (k >= 2 && Cross(hull[k - 2], hull[k - 1], pts[i]) <= 0) --k;
        hull[k++] = pts[i];
    }
    // The rightmost point already ends the lower chain, so the way back begins one before it. The
    // bound t stops the upper chain from popping corners of the lower one.
    for (size_t i = pts.size() - 1, t = k + 1; i > 0; --i) {
        while (k >= t && Cross(hull[k - 2], hull[k - 1], pts[i - 1]) <= 0) --k;
        hull[k++] = pts[i - 1];
    }
    // The way back ends on the first point again; dropping it leaves each corner once.
    hull.resize(k - 1);
    if (hull.size() < 3) return {};
    return hull;
}

std::vector<std::vector<Vector2>> ConvexPieces(const std::vector<Vector2>& outline, bool* selfCrossing) {
    if (selfCrossing) *selfCrossing = false;
    std::vector<Vector2> p = Clean(outline);
    std::vector<std::vector<Vector2>> out;
    if (p.size() < 3) return out;
    // The convexity test, the fan and the ear test all read a left turn as positive, so a
    // clockwise outline is turned round first.
    if (SignedArea(p) < 0) std::reverse(p.begin(), p.end());
    if (IsConvex(p)) {
        Fan(p, out);
        return out;
    }
    // Checked apart from EarClip, which can run out of corners normally even on a crossing
    // outline. The result affects the report to the caller, not the pieces.
    bool crossing = CrossesItself(p);
    bool clipped = EarClip(p, out);
    if (selfCrossing) *selfCrossing = crossing || !clipped;
    return out;
}

}  // namespace engine::detail

#pragma once
// Render internals shared by the module's files. Not for app code.
#include <string>
#include <vector>

#include "engine/render/render.h"

namespace engine::detail {

inline Color Mul(Color a, Color b) {
    return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a};
}

/// Software rasteriser: draws one quad into `pixels` (w x h, row 0 the bottom row) with the quad's
/// material pass, texture, colours and clip. Pixel centres are sampled; shared edges draw once.
void RasterQuad(std::vector<Color32>& pixels, int width, int height, const Quad& quad);

/// Blends one straight-alpha colour onto a pixel.
Color32 Blend(BlendMode mode, Color src, Color32 dst);

/// Texture sample honouring the texture's filter and wrap modes.
Color Sample(const Texture2D& texture, float u, float v);

/// `count` samples along a row, at (u + i * du, v), times `tint` (each channel 0..1), in 8 bits: nearest
/// when the texture asks for point filtering or the span maps its texels one to one, else bilinear in
/// fixed point. Without a texture the tint alone. Within 1/255 of Sample times the tint.
void SampleSpan(const Texture2D* texture, float u, float du, float v, int count, Color tint, Color32* out);

/// Blends `count` shaded colours onto the target's pixels in 8 bits (Blend within 1/255).
void BlendSpan(BlendMode mode, const Color32* src, Color32* dst, int count);

/// True when every channel lies in 0..1 (what the 8-bit paths can carry).
bool InUnitRange(Color c);

/// Logs once per run for an unknown shader name; the program drawn for the material.
const ShaderProgram& ProgramFor(const Material* material);

/// World corners of a rectangle placed by a transform: (x0, y0) to (x1, y1) in its local space.
void LocalRectCorners(const Transform& t, float x0, float y0, float x1, float y1, Vector3 out[4]);

/// World-space bounds of points.
Rect BoundsOf(const Vector3* points, size_t count);

/// The pixels the current camera draw covers, for cameras drawing into a target texture.
std::function<Vector2(Vector3)> WorldToPixelsFor(const Camera& camera, int width, int height);

/// Renderers a camera draws this frame, sorted by sorting layer, order, then creation.
std::vector<Renderer*> CollectRenderers(const Camera& camera);

/// Runs the renderers' Draw into `list`, catching and logging what they throw.
void DrawRenderers(const std::vector<Renderer*>& renderers, DrawList& list, const Camera& camera);

}  // namespace engine::detail

/*
 * Registers the three programs behind scratching: the brush writes erased amounts into the mask,
 * the surface turns them into transparency, and the progress program averages them. All three use
 * the red channel as the erased amount. The surface and brush programs each have a version for one
 * fragment and one for a row; a change to one must be made in the other too, or the results will
 * differ.
 */
#include "activities/scratch/scratch_shaders.h"

#include <algorithm>
#include <cstdint>
#include <utility>

#include "engine/render/render.h"

namespace scratch {

using engine::Color;
using engine::FragmentInput;
using engine::Material;

namespace {

// The pointer is borrowed from the material's texture and must not be kept. Null covers both a
// missing mask and one without pixels, and the surface is then drawn unchanged.
const engine::Texture2D* MaskOf(const Material& m) {
    for (const auto& [slot, mask] : m.textures())
        if (slot == "_MaskTex" && mask && !mask->GetPixels32().empty()) return mask.get();
    return nullptr;
}

}  // namespace

void RegisterShaders() {
    // Runs once per surface texel whenever the mask changed: the mask is read by its pixels directly.
    engine::ShaderProgram surface{
        engine::BlendMode::Alpha, [](const Material& m, const FragmentInput& in) {
            Color c = in.color;
            if (const engine::Texture2D* mask = MaskOf(m)) {
                const int w = mask->width(), h = mask->height();
                // At u = 1 the product equals w, one past the last texel, so the clamp brings it
                // back to w - 1.
                const int x = std::clamp(static_cast<int>(in.uv.x * w), 0, w - 1);
                const int y = std::clamp(static_cast<int>(in.uv.y * h), 0, h - 1);
                // Red 255 leaves no alpha, and red 51 leaves 1 - 51 / 255 = 0.8 of it.
                c.a *= 1.0f - mask->GetPixels32()[static_cast<size_t>(y) * w + x].r / 255.0f;
            }
            return c;
        }};
    surface.row = [](const Material& m, const engine::FragmentSpan& s) {
        const engine::Texture2D* mask = MaskOf(m);
        if (!mask) return;
        const int w = mask->width(), h = mask->height();
        // A span has a single v, so the mask row is found once for all its texels.
        const int y = std::clamp(static_cast<int>(s.v * h), 0, h - 1);
        const engine::Color32* row = &mask->GetPixels32()[static_cast<size_t>(y) * w];
        for (int i = 0; i < s.count; ++i) {
            const int x = std::clamp(static_cast<int>((s.u + s.du * static_cast<float>(i)) * w), 0, w - 1);
            uint8_t& a = s.colors[i].a;
            // Adding 127 rounds to the nearest value: alpha 100 under red 100 gives (100 * 155 +
            // 127) / 255 = 61, where plain division would give 60.
            a = static_cast<uint8_t>((a * (255u - row[x].r) + 127) / 255);
        }
    };
    engine::Shaders::Register(kSurfaceShader, std::move(surface));

    engine::ShaderProgram brush{engine::BlendMode::Opaque, [](const Material&, const FragmentInput& in) {
                                    // Taking the larger value means a stamp's soft edge never
                                    // covers what is already erased: 200 in the mask under a stamp
                                    // of 100 stays 200. Passing again with the same brush does not
                                    // add up either.
                                    const float erased = std::max(in.destination.r, in.color.a);
                                    return Color{erased, erased, erased, erased};
                                }};
    brush.row = [](const Material&, const engine::FragmentSpan& s) {
        for (int i = 0; i < s.count; ++i) {
            const uint8_t erased = std::max(s.destination[i].r, s.colors[i].a);
            s.colors[i] = {erased, erased, erased, erased};
        }
    };
    engine::Shaders::Register(kBrushShader, std::move(brush));

    // Averages the whole mask for each fragment drawn, which suits a target of one pixel. Partly
    // erased texels count in part: reds of 255, 255, 0 and 0 give 510 / (255 * 4) = 0.5.
    engine::Shaders::Register(
        kProgressShader, {engine::BlendMode::Opaque, [](const Material& m, const FragmentInput&) {
                              const engine::TexturePtr mask = m.mainTexture();
                              // Without mask pixels the result is zero progress, which also avoids
                              // dividing by a size of zero.
                              if (!mask || mask->GetPixels32().empty()) return Color{0, 0, 0, 1};
                              uint64_t sum = 0;
                              for (const engine::Color32& p : mask->GetPixels32()) sum += p.r;
                              const double mean = static_cast<double>(sum) /
                                                  (255.0 * static_cast<double>(mask->GetPixels32().size()));
                              return Color{static_cast<float>(mean), 0, 0, 1};
                          }});
}

}  // namespace scratch

#include "activities/scratch/scratch_shaders.h"

#include <algorithm>
#include <cstdint>

#include "engine/render/render.h"

namespace scratch {

using engine::Color;
using engine::FragmentInput;
using engine::Material;

void RegisterShaders() {
    // Runs once per surface texel whenever the mask changed: the mask is read by its pixels directly.
    engine::Shaders::Register(
        kSurfaceShader, {engine::BlendMode::Alpha, [](const Material& m, const FragmentInput& in) {
                             Color c = in.color;
                             for (const auto& [slot, mask] : m.textures()) {
                                 if (slot != "_MaskTex" || !mask || mask->GetPixels32().empty()) continue;
                                 const int w = mask->width(), h = mask->height();
                                 const int x = std::clamp(static_cast<int>(in.uv.x * w), 0, w - 1);
                                 const int y = std::clamp(static_cast<int>(in.uv.y * h), 0, h - 1);
                                 c.a *= 1.0f - mask->GetPixels32()[static_cast<size_t>(y) * w + x].r / 255.0f;
                             }
                             return c;
                         }});
    engine::Shaders::Register(kBrushShader,
                              {engine::BlendMode::Opaque, [](const Material&, const FragmentInput& in) {
                                   const float erased = std::max(in.destination.r, in.color.a);
                                   return Color{erased, erased, erased, erased};
                               }});
    engine::Shaders::Register(
        kProgressShader, {engine::BlendMode::Opaque, [](const Material& m, const FragmentInput&) {
                              const engine::TexturePtr mask = m.mainTexture();
                              if (!mask || mask->GetPixels32().empty()) return Color{0, 0, 0, 1};
                              uint64_t sum = 0;
                              for (const engine::Color32& p : mask->GetPixels32()) sum += p.r;
                              const double mean = static_cast<double>(sum) /
                                                  (255.0 * static_cast<double>(mask->GetPixels32().size()));
                              return Color{static_cast<float>(mean), 0, 0, 1};
                          }});
}

}  // namespace scratch

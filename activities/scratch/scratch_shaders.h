#pragma once
// The scratch card's three shaders, as CPU pixel functions registered by name.
//   "Scratch/Surface": the surface picture with its alpha times 1 - "_MaskTex" (red, 0..1).
//   "Scratch/Brush": erased = max(erased, the brush's alpha), written to every channel of the mask.
//   "Scratch/MaskProgress": drawn over a 1 x 1 target, the mean erased fraction of "_MainTex" in red.
namespace scratch {

inline constexpr const char* kSurfaceShader = "Scratch/Surface";
inline constexpr const char* kBrushShader = "Scratch/Brush";
inline constexpr const char* kProgressShader = "Scratch/MaskProgress";

/// Registers the three (again: the same programs).
void RegisterShaders();

}  // namespace scratch

#pragma once
// Sets up a scratch card when it wakes: its materials from the three shaders, and the one surface
// object of the chosen kind of renderer.
#include <string>

#include "activities/scratch/erase_progress.h"
#include "activities/scratch/scratch_card.h"
#include "engine/core/core.h"
#include "engine/render/render.h"

class ScratchCardManager : public engine::Component {
  public:
    enum class ScratchCardRenderType { MeshRenderer = 0, SpriteRenderer = 1, CanvasRenderer = 2 };

    engine::Ref<engine::Camera> MainCamera;
    ScratchCardRenderType RenderType = ScratchCardRenderType::MeshRenderer;
    engine::SpritePtr ScratchSurfaceSprite;
    /// The brush picture.
    engine::TexturePtr EraseTexture;
    engine::Ref<ScratchCard> Card;
    engine::Ref<EraseProgress> Progress;
    /// One surface object per render type; only RenderType's is switched on.
    engine::Ref<engine::GameObject> MeshCard, SpriteCard, ImageCard;
    /// Shader names.
    std::string MaskShader, BrushShader, MaskProgressShader;
    engine::MaterialPtr scratchSurfaceMaterial, eraserMaterial, progressMaterial;

    void Awake() override;
    /// A new brush picture.
    void SetEraseTexture(engine::TexturePtr texture);
};

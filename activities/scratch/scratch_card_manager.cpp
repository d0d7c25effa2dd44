/*
 * Prepares a ScratchCard by filling in the camera and materials it lacks, then switching on one
 * surface object and handing it over. This has to happen before ScratchCard::Reset, which measures
 * that surface and binds the mask to these materials. Reset is not called from here.
 */
#include "activities/scratch/scratch_card_manager.h"

#include "activities/scratch/erase_progress.h"
#include "activities/scratch/scratch_card.h"
#include "engine/input/input.h"
#include "engine/ui/ui.h"

void ScratchCardManager::Awake() {
    *engine::Input::multiTouchEnabled = false;
    ScratchCard* card = Card.Get();
    if (!card) return;
    if (!card->MainCamera.Get()) card->MainCamera = MainCamera;

    // A material already set on the card is kept, and scratchSurfaceMaterial then stays null.
    if (!card->ScratchSurface) {
        scratchSurfaceMaterial = std::make_shared<engine::Material>(MaskShader);
        // For a renderer, Reset takes the image size from this texture, so it also sets the mask's
        // resolution.
        if (ScratchSurfaceSprite) scratchSurfaceMaterial->SetMainTexture(ScratchSurfaceSprite->texture);
        card->ScratchSurface = scratchSurfaceMaterial;
    }
    if (!card->Eraser) {
        eraserMaterial = std::make_shared<engine::Material>(BrushShader);
        eraserMaterial->SetMainTexture(EraseTexture);
        card->Eraser = eraserMaterial;
    }
    if (!card->Progress) {
        // It gets no texture here, because Reset binds the mask as its main texture.
        progressMaterial = std::make_shared<engine::Material>(MaskProgressShader);
        card->Progress = progressMaterial;
    }

    // All three go off first, so whichever was left on in the scene, only the chosen one shows.
    for (engine::GameObject* go : {MeshCard.Get(), SpriteCard.Get(), ImageCard.Get()})
        if (go) go->SetActive(false);
    engine::GameObject* surface = nullptr;
    switch (RenderType) {
        case ScratchCardRenderType::MeshRenderer:
            surface = MeshCard.Get();
            // The mesh gets no sprite: its picture comes from the material's main texture.
            if (surface)
                if (auto* r = surface->GetComponent<engine::MeshRenderer>())
                    r->material = card->ScratchSurface;
            break;
        case ScratchCardRenderType::SpriteRenderer:
            surface = SpriteCard.Get();
            if (surface) {
                if (auto* r = surface->GetComponent<engine::SpriteRenderer>()) {
                    r->sprite = ScratchSurfaceSprite;
                    r->material = card->ScratchSurface;
                }
            }
            break;
        case ScratchCardRenderType::CanvasRenderer:
            surface = ImageCard.Get();
            if (surface) {
                if (auto* image = surface->GetComponent<engine::Image>()) {
                    image->sprite = ScratchSurfaceSprite;
                    image->material = card->ScratchSurface;
                }
            }
            break;
    }
    // Without an object for the chosen type, the card keeps the Surface it already had.
    if (surface) {
        surface->SetActive(true);
        card->Surface = surface->transform();
    }
}

void ScratchCardManager::SetEraseTexture(engine::TexturePtr texture) {
    // The field is assigned before the parameter is moved from. It also keeps the picture for
    // Awake when no eraser exists yet.
    EraseTexture = texture;
    if (ScratchCard* card = Card.Get(); card && card->Eraser)
        card->Eraser->SetMainTexture(std::move(texture));
}

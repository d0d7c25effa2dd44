/*
 * Measures the erased share of the card's mask after its camera renders, while the card is
 * scratching. Each measure goes to OnProgress, and growth since the last one switches the card's
 * scratch sound on. After completion the pixel is still drawn, but nothing is read back or
 * reported until Reset(false).
 */
#include "activities/scratch/erase_progress.h"

#include "activities/scratch/scratch_card.h"
#include "engine/debug/debug.h"

void EraseProgress::Start() {
    thisCamera = GetComponent<engine::Camera>();
    engine::Camera* cam = thisCamera.Get();
    if (!cam) {
        engine::Debug::LogError("Camera not found!");
        return;
    }
    renderPercent = std::make_shared<engine::RenderTexture>(1, 1, 0, "ScratchProgress");
    renderPercent->Create();
    cam->targetTexture = renderPercent;
    engine::Ref<EraseProgress> self(this);
    cam->onPostRender = [self](engine::Camera&) {
        EraseProgress* p = self.Get();
        if (!p || !p->isActiveAndEnabled()) return;
        ScratchCard* card = p->Card.Get();
        if (card && card->IsScratching()) p->Measure();
    };
}

// Both values move together, so the next measure is compared with the new baseline and not with
// the last card's progress.
void EraseProgress::Reset(bool completed) {
    isCompleted = completed;
    currentProgress = lastProgress = completed ? 1.0f : 0.0f;
}

void EraseProgress::Measure() {
    ScratchCard* card = Card.Get();
    if (!card || !card->Progress || !renderPercent) return;
    renderPercent->DrawQuad(
        {engine::Vector2{0, 0}, engine::Vector2{1, 0}, engine::Vector2{1, 1}, engine::Vector2{0, 1}},
        {engine::Vector2{0, 0}, engine::Vector2{1, 0}, engine::Vector2{1, 1}, engine::Vector2{0, 1}},
        engine::Color::white(), card->Progress);
    if (isCompleted) return;

    if (!readback_) readback_ = std::make_shared<engine::Texture2D>(1, 1, "ScratchProgressRead");
    // ReadPixels takes from the active target, so the one in use is remembered and put back.
    const engine::RenderTexturePtr previous = engine::RenderTexture::active();
    engine::RenderTexture::SetActive(renderPercent);
    readback_->ReadPixels({0, 0, 1, 1}, 0, 0);
    readback_->Apply();
    engine::RenderTexture::SetActive(previous);
    const float red = readback_->GetPixel(0, 0).r;
    currentProgress = red;
    OnProgress.Invoke(currentProgress);
    // One step of the pixel is 1/255, about 0.0039, so the smallest growth already passes this
    // threshold.
    if (currentProgress - lastProgress >= 0.001f) card->SetEffectsStatus(true, true);
    lastProgress = currentProgress;
    if (red == 1.0f) {
        OnCompleted.Invoke(1.0f);
        isCompleted = true;
    }
}

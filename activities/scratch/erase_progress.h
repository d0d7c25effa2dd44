#pragma once
// How much of the scratch card's mask is erased: the mask drawn into one pixel with the progress
// material, and that pixel read back, only in frames in which the card is scratching.
#include <functional>

#include "activities/scratch/scratch_card.h"
#include "engine/core/core.h"
#include "engine/core/events.h"
#include "engine/render/render.h"

/// Lives on a second camera, drawn after the card's.
class EraseProgress : public engine::Component {
  public:
    using ProgressHandler = std::function<void(float)>;

    engine::Ref<ScratchCard> Card;
    /// Every measure: the erased fraction, 0..1 in steps of 1/255.
    engine::Event<float> OnProgress;
    /// Once the whole mask is erased (the fraction reads exactly 1).
    engine::Event<float> OnCompleted;
    engine::Ref<engine::Camera> thisCamera;
    /// The 1 x 1 target the measure is drawn into.
    engine::RenderTexturePtr renderPercent;
    engine::Vector3 RightUp{1, 1, 0};
    float currentProgress = 0;
    float lastProgress = 0;
    bool isCompleted = false;

    void Start() override;
    /// Progress 1 and completed, or 0 and not.
    void Reset(bool completed);

  private:
    void Measure();
    /// The readable copy of the one pixel, made once.
    engine::TexturePtr readback_;
};

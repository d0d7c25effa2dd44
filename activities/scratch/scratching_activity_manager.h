#pragma once
// Scratch to reveal: a picture lies under a surface the child rubs away. Past 60 % erased and 1 s
// without the finger (or at 100 %), the picture shows whole, is praised, the win popup shows, an
// interstitial is asked for and the next picture follows. Arrows step through the pictures; reset
// covers the current one again.
#include <string>
#include <vector>

#include "activities/scratch/erase_progress.h"
#include "activities/scratch/scratch_card.h"
#include "engine/core/core.h"
#include "engine/core/events.h"
#include "engine/core/run.h"
#include "engine/render/render.h"
#include "engine/time/routine.h"
#include "engine/ui/ui.h"
#include "framework/helpers/counter.h"
#include "framework/panels/ui_panel.h"
#include "games/win.h"

class ScratchingActivityManager : public engine::Component {
  public:
    std::vector<engine::TexturePtr> ScratchingImages;
    /// Shows the picture; it carries a fading panel and an aspect-ratio fitter.
    engine::Ref<engine::RawImage> Buffer1;
    /// The card's fitter; its object carries the RandomBackground of the surface.
    engine::Ref<engine::AspectRatioFitter> ScratchCardAspect;
    engine::Ref<UIPanel> LockPanel;  ///< not used
    engine::Ref<engine::Button> ArrowNext, ArrowPrev, ResetButton, backButton;
    std::vector<engine::Ref<engine::GameObject>> Arrows;
    engine::Ref<engine::Image> appreciationImage;
    engine::Ref<engine::GameObject> appreciationParticleSystem;
    Counter _interstitialCounter{2};  ///< not used
    /// The picture shown; kept for the whole run.
    static inline engine::RunValue<int> ImageIndex{0};
    engine::Ref<ScratchCard> scratchCard;
    engine::Ref<EraseProgress> eraseProgress;
    static constexpr const char* ScratchSuffix = "_Scratched";
    static constexpr float completedThreshold = 0.6f;
    static constexpr float delayTime = 1.0f;
    bool hasReachedThreshold = false;
    engine::Ref<Win> winPanel;  ///< the scene's Win, found at Start
    /// A sparkle that follows the finger.
    engine::Ref<engine::GameObject> particleSprinkleSystem;

    /// The preference key of a picture: its name followed by "_Scratched".
    static std::string KeyOf(const engine::TexturePtr& picture);

    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    /// The completion check, at each physics step.
    void FixedUpdate() override;

    void LoadNextImage();
    void LoadPrevImage();
    /// The reset button (clean) and every new picture (not clean).
    void Reset(bool clean);
    void OnThresholdReached(float progress);
    void OnComplete(float value);
    void ToggleParticleSystem(bool show);
    void MoveParticleSystem(engine::Vector3 point);
    void ToggleAppreciationImage();

  private:
    void LoadNewImage();
    void AdjustAspect();
    /// The shown picture's key is 1.
    bool Revealed() const;
    /// Every picture's key deleted.
    void DeleteKeys();
    engine::Routine Praise();
    engine::Routine AfterComplete();

    engine::EventToken progressToken_ = 0;
    engine::EventToken completedToken_ = 0;
};

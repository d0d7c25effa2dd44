#pragma once
// The sparkling-lines tutorial, once per visit: a line fills in with the hand gliding along it, shows,
// then burns back under a spark and ends in a blast.
#include "engine/audio/audio.h"
#include "engine/core/core.h"
#include "engine/ui/ui.h"

class CanvasHelper;

class TutorialLineMove : public engine::Component {
  public:
    /// A filled image drawn as a line.
    engine::Ref<engine::Image> fillImage;
    /// Fill a second.
    float fillSpeed = 1.0f;
    /// Seconds the full line shows before it burns.
    float displayDuration = 0.5f;
    float fillAmount = 0.0f;
    bool isFilling = false;
    engine::Vector3 originalStartPosition{};
    engine::Ref<engine::GameObject> Bright;
    engine::Ref<engine::GameObject> BlastEffect;
    engine::AudioClipPtr drawAudio;
    engine::AudioClipPtr blastAudio;
    engine::Ref<engine::AudioSource> aSource;
    engine::Ref<engine::GameObject> TutHand;
    engine::Ref<CanvasHelper> TutHandler;

    /// The z rotation (degrees) that turns the line end for end for the burn.
    static constexpr float kBurnRotation = 116.185f;

    void Start() override;
    void Update() override;
    void StartReset();
    void ResetFillAmount();

  private:
    void Show(float amount);
};

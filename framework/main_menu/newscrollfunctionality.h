#pragma once
// The scroll nudge: on a main-menu visit before the first bubble tap of the run, the strip jumps a
// little to the right and then glides back, to show the child that it scrolls.
#include <string_view>

#include "engine/audio/audio.h"
#include "engine/core/core.h"
#include "engine/ui/ui.h"

class newscrollfunctionality : public engine::Component {
  public:
    /// Set in Start; the tutorial reaches the nudge through it. Null once that nudge is gone.
    static inline engine::RunValue<engine::Ref<newscrollfunctionality>> instance{};
    /// Seconds between the jump and the glide back.
    static constexpr float HOLD_SECONDS = 0.5f;

    /// Set by the scene: the bubble strip.
    engine::Ref<engine::ScrollRect> ui;
    /// Horizontal normalised position the strip jumps to.
    float targetPosition2 = 0.17f;
    /// Set by the scene: horizontal normalised position the strip glides back to.
    float originalPosition = 0;
    /// Seconds of the glide back.
    float smoothSpeed = 1.0f;
    /// True while the strip is being moved.
    bool isMoving = false;
    float ResetDelayTimer = 0;  ///< not used
    /// Set by the scene: played as the glide starts; may be unset.
    engine::Ref<engine::AudioSource> scrollAudio;

    void Start() override;
    /// ChangePage while the preference "ScrollerSession" is 0 (no bubble tapped yet in this run).
    void ScrollerCalling();
    /// Runs the nudge (restarting one that runs).
    void ChangePage();

    bool HandleMessage(std::string_view name, const engine::MessageArg& arg) override;

  private:
    engine::Routine Nudge();
    void SetPosition(float p);
};

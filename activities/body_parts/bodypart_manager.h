#pragma once
// The body-part activity: the child drags each part from the option panel onto its place on the body.
// When every place is filled the complete character appears and pulses, the win voice line plays, and
// the win popup follows; the popup's close asks for an interstitial, whose end empties the body for
// another go.
#include <vector>

#include "engine/audio/audio.h"
#include "engine/core/core.h"
#include "engine/render/render.h"
#include "engine/ui/ui.h"
#include "framework/helpers/canvas_helper.h"
#include "framework/helpers/roles.h"

class Objectrevils;

class BodypartManager : public engine::Component {
  public:
    /// Scale added by the punches (each axis).
    static constexpr float PUNCH = 0.5f;
    /// Seconds of the opening punch and of the completion punch.
    static constexpr float START_PUNCH_SECONDS = 1.0f;
    static constexpr float WIN_PUNCH_SECONDS = 1.5f;
    /// Seconds from the win voice line to the cheer and the popup.
    static constexpr float WIN_POPUP_DELAY = 1.0f;
    /// What the left arrow passes to S_move; any other step counts upwards.
    static constexpr float LEFT_STEP = -0.1f;

    /// The body picture; its audio source plays at the start and at each new go.
    engine::Ref<engine::GameObject> bodystructure;
    /// Set when the last place is filled; handled in the next frame.
    bool isbodycomplete = false;
    /// The empty body outline.
    engine::Ref<engine::GameObject> whitebody;
    /// The complete character; its image is enabled when the body is complete.
    engine::Ref<engine::GameObject> charecter;
    /// The places on the body.
    std::vector<engine::Ref<Objectrevils>> parts;
    /// The options in the panel, shown again for each new go.
    std::vector<engine::Ref<engine::GameObject>> partlist;
    /// The option panel's scrollbar.
    engine::Ref<engine::Scrollbar> sc;
    /// The win popup and the coin reward on this object, taken at the start (the coins are not used).
    engine::Ref<IWin> _winPanel;
    engine::Ref<ICoin> coin;
    /// Played at each new go.
    engine::Ref<engine::GameObject> confettiOne, confettiTwo;
    engine::Ref<engine::GameObject> optionPanel;
    /// Plays ButtonClick for the panel's arrows.
    engine::Ref<engine::AudioSource> asource;
    engine::AudioClipPtr ButtonClick;
    /// The tutorial hand: from the first option to its place, until the first place is filled.
    engine::Ref<CanvasHelper> TutHand;
    /// A particle effect that follows the finger (world units).
    engine::Ref<engine::Transform> dragEffect;

    void Start() override;
    /// The finger effect; then the completion, a frame after the last place was filled.
    void Update() override;

    /// Hides the tutorial hand; sets isbodycomplete when every place is completed, and says so.
    bool BodypartComplete();
    /// The cheer and the win popup, whose close asks for an interstitial before a new go.
    void WinUIPanel();
    /// An arrow of the panel: LEFT_STEP moves the scrollbar down by 0.1 (not below 0), any other step
    /// moves it up by the step (not above 1).
    void S_move(float x);
    /// Empties the body for another go (the tutorial hand stays hidden).
    void NewGo();

    /// The pointer's point in the scene at `camera`'s distance, depth 0.
    engine::Vector3 GetCurrentPlatformClickPosition(engine::Camera* camera) const;
    /// Moves the finger effect to `position`.
    void DrawBrightEffect(engine::Vector3 position);

  private:
    void PlayBody();
};

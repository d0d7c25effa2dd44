#pragma once
// The train of the object and egg sorting games: waits beside the screen, rolls in to the middle with its
// wheels turning and rolls out at the end of a game. Only the train's x changes, in its parent's space
// (0 is the middle of the screen).
#include <functional>
#include <vector>

#include "engine/audio/audio.h"
#include "engine/core/core.h"
#include "engine/tween/tween.h"

enum class TRAINPOS {
    OUTOFSCREEN = 0,  ///< beyond the edge where the train leaves
    INSCREEN = 1,     ///< the middle of the screen
    DEFAULT = 2,      ///< the waiting place where each game starts
};

class VehicleMoveManager : public engine::Component {
  public:
    static constexpr float IN_SECONDS = 4.0f;
    static constexpr float OUT_SECONDS = 2.0f;
    /// One wheel turn (-360 degrees), repeated while the train moves.
    static constexpr float TURN_SECONDS = 1.0f;

    std::vector<engine::Ref<engine::Transform>> wheelTransforms;
    engine::Ref<engine::Transform> vehicleTransform;
    /// [0] where the train leaves to, [1] where each game starts.
    std::vector<engine::Ref<engine::Transform>> vehiclePositions;
    engine::Ref<engine::AudioSource> audioSource;
    engine::AudioClipPtr audioClip;

    /// Moves the train to `position`, then runs `onComplete` (when given).
    void ToggleTrainMovement(TRAINPOS position, std::function<void()> onComplete);

  private:
    void TurnWheels();
    void StopWheels();
    float MarkX(size_t index) const;
};

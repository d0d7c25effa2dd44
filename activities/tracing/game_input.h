#pragma once
// The back key of the tracing scenes: from the album home, from the tracing scene back, from anywhere
// else to the album.
#include "engine/core/core.h"
#include "engine/core/events.h"
#include "framework/startup/user_input.h"

namespace Tessel::Tracing {

class GameInput : public ::UserInput {
  public:
    /// Records every later scene's name but "Game" in `sceneName`.
    void Start() override;
    void OnDestroy() override;
    void OnEscapePress() override;

  private:
    engine::EventToken token_ = 0;
};

}  // namespace Tessel::Tracing

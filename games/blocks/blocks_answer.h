#pragma once
// A blocks picture the child drags onto its silhouette; it can be taken only once it was placed for the
// round, and a release away from its silhouette puts it straight back with the wrong-answer sound.
#include "engine/core/core.h"
#include "framework/helpers/drag.h"

namespace BlocksGame {

class BlocksAnswer : public Drag {
  public:
    /// The picture's place in the round (scene units).
    engine::Vector3 optionPos;

    /// The drag's start step with the picture as its own dragged transform, moved under its current parent.
    void Start() override;
    /// Placed for a round at `pos`: idle, home at `pos`, and draggable.
    void ResetAnswer(engine::Vector3 pos);
    /// Not draggable any more (the picture gathers before a round).
    void Disable() { _canDrag = false; }
    bool CanDrag() override { return _canDrag; }
    /// Back home at once, with the wrong-answer sound.
    void Drop() override;

  private:
    bool _canDrag = false;
};

}  // namespace BlocksGame

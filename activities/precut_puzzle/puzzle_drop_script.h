#pragma once
// A place on the pre-cut puzzle's board: it takes the dragged piece of its own name, which snaps in and
// can no longer be picked up, and raises OnDropSuccess with itself.
#include "engine/core/core.h"
#include "engine/core/events.h"
#include "engine/core/run.h"
#include "engine/ui/ui.h"

class PuzzleDropScript : public engine::Component, public engine::IDropHandler {
  public:
    /// Seconds an accepted piece takes to reach its place.
    static constexpr float kSnapTime = 0.2f;

    /// Raised with the place that accepted a piece.
    static inline engine::RunValue<engine::Event<engine::GameObject*>> OnDropSuccess{};

    void OnDrop(engine::PointerEventData& e) override;
};

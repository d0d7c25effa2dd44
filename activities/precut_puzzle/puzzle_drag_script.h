#pragma once
// A loose piece of the pre-cut puzzle: it follows the finger, and when no place took it at the end of the
// drag it glides back to where it started and says so through OnDropFailure.
#include "engine/core/core.h"
#include "engine/core/events.h"
#include "engine/core/run.h"
#include "engine/ui/ui.h"

class PuzzleDragScript : public engine::Component,
                         public engine::IBeginDragHandler,
                         public engine::IDragHandler,
                         public engine::IEndDragHandler {
  public:
    /// Seconds a rejected piece takes to glide back.
    static constexpr float kReturnTime = 0.2f;

    engine::Vector3 startPosition{};
    engine::Ref<engine::Transform> startParent;
    /// Found on first use: the root's canvas, else the first canvas below the root.
    engine::Ref<engine::Canvas> _Canvas;
    /// From the pointer to the piece, world units.
    engine::Vector3 offset{};

    /// Raised when a drag ends without a place accepting the piece.
    static inline engine::RunValue<engine::Event<>> OnDropFailure{};

    engine::Canvas* GetCanvas();

    void OnBeginDrag(engine::PointerEventData& e) override;
    void OnDrag(engine::PointerEventData& e) override;
    void OnEndDrag(engine::PointerEventData& e) override;

  private:
    /// The pointer's point on the canvas, in world units; false when it is not on the canvas plane.
    bool PointerWorld(const engine::PointerEventData& e, engine::Vector3& world);
    void SetBlocking(bool on);
};

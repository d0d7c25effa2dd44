#pragma once
// Base of every piece the child picks up and moves. While held the piece follows the pointer (keeping
// the offset at which it was taken) and checks its target every frame; let go, it jumps back to where it
// was taken, under the parent it started under and with the scale it had. Subclasses decide whether a
// piece may be taken (CanDrag), what a drop does (Drop) and what reaching the target does
// (TargetReached); a subclass that does not set backToSource on a drop leaves the piece where it is.
//
// Pressed through the UI event system (pointer down/up) or through a 2D collider (mouse down/up); a
// press that arrives both ways takes the piece once.
#include "engine/core/core.h"
#include "engine/render/render.h"
#include "engine/ui/ui.h"

class Drag : public engine::Component, public engine::IPointerDownHandler, public engine::IPointerUpHandler {
  public:
    /// Takes the piece when CanDrag() and it is not held already.
    void OnPointerDown(engine::PointerEventData& e) override;
    /// Drops a held piece.
    void OnPointerUp(engine::PointerEventData& e) override;
    /// Records the start parent, position and scale; takes the main camera when none is set.
    void Start() override;
    virtual void ExecuteWhileDragging();
    /// Jumps to sourcePosition and, once there, goes back under sourceParent with sourceScale.
    virtual void MoveBackToSource();
    /// Back to idle without moving.
    virtual void Reset();
    virtual bool CanDrag();
    virtual void Grab();
    virtual void Drop();
    /// True when a target is set and is nearer than `range` (3D distance).
    virtual bool IsNearTarget();
    virtual void TargetReached();

    void OnMouseDown() override;
    void OnMouseUp() override;
    /// Follows the pointer while held, then returns when asked to.
    void Update() override;

    engine::Ref<engine::Transform> dragParent;  ///< parent while held; the current one when not set
    engine::Ref<engine::Camera> viewingCamera;  ///< pointer-to-world camera; the main camera when not set
    float speed = 15;                           ///< for subclasses
    engine::Ref<engine::Transform> target;      ///< where the piece belongs
    float range = 0;                            ///< scene units within which the target counts as reached
    bool grabbed = false;
    bool backToSource = false;
    bool isScreenSpaceOverlay = false;            ///< pointer pixels are used as positions as they are
    engine::Vector3 sourcePosition;               ///< world position when taken
    engine::Vector3 sourceScale{1, 1, 1};         ///< local scale when taken
    engine::Ref<engine::Transform> sourceParent;  ///< parent at start
    engine::Ref<engine::Transform> dragable;      ///< the piece's own transform
    engine::Vector2 offset;                       ///< pointer minus piece position when taken

  protected:
    /// The pointer as a position: screen pixels on an overlay, else a world point through the camera.
    engine::Vector2 PointerPoint();
};

#pragma once
// The tutorial hand of the drag and tap activities: points at an object, or moves from it to its target
// over and over. The caller sets the transforms first and hides the hand by deactivating its object.
#include "engine/core/core.h"
#include "engine/tween/tween.h"

class CanvasHelper : public engine::Component {
  public:
    /// Seconds of one move from the object to the target.
    static constexpr float MOVE_SECONDS = 2.5f;

    /// Where the hand moves to.
    engine::Ref<engine::Transform> targetTransform;
    /// Where the hand starts: the object to drag or tap.
    engine::Ref<engine::Transform> currentTransform;
    /// Added to the positions when `shouldApplyOffset` (world units); always added to the logged point.
    engine::Vector3 offset{};
    bool shouldApplyOffset = false;

    /// Nothing without `currentTransform`. With `shouldMove` the hand starts on the object and moves to
    /// the target in 2.5 s, again from the object at every arrival, until the next call; without it the
    /// hand goes to the object at once. A call ends the hand's earlier move first.
    void ShowHelper(bool shouldMove);

    /// The running move, for tests; null when there is none.
    const engine::TweenRef& Move() const { return move_; }

  private:
    engine::TweenRef move_;
};

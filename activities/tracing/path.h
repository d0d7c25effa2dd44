#pragma once
// One stroke of a tracing letter. Its children: one tagged "Fill" with the fill image, one named
// "Start" with the start collider (tagged "Start"), and "Numbers", whose children tagged "Number" are the
// numbered markers (an animator and an image each).
#include <vector>

#include "activities/tracing/fills.h"
#include "engine/core/core.h"
#include "engine/time/routine.h"
#include "engine/ui/ui.h"

namespace Tessel::Tracing::EnglishTracingBook {

class Path : public engine::Component {
  public:
    using FillMethod = Tessel::Tracing::EnglishTracingBook::FillMethod;
    using ShapeType = Tessel::Tracing::EnglishTracingBook::ShapeType;

    bool flip = false;  ///< linear strokes: the ends swapped
    bool completed = false;
    FillMethod fillMethod = FillMethod::Radial;
    ShapeType type = ShapeType::Vertical;
    float offset = 90;             ///< linear strokes: degrees subtracted from the z rotation
    float completeOffset = 0.85f;  ///< progress at which the stroke is done
    engine::Ref<engine::Transform> firstNumber, secondNumber;  ///< not used
    bool autoFill = false;                                     ///< not used
    bool quarterRestriction = true;  ///< radial strokes: progress grows a quarter turn at a time
    float radialAngleOffset = 0;     ///< radial strokes: degrees subtracted from the measured angle

    /// The markers on: start collider enabled, flag "Select", opaque; off: disabled, unflagged, faint.
    void SetNumbersStatus(bool on);
    void SetNumbersVisibility(bool visible);
    /// Numbers shown, not completed, the fill drained by 0.02 every 0.005 s.
    void Reset();
    /// Fills to 1 by 0.02 every 0.001 s.
    void AutoFill();
    /// Stops a running drain or fill.
    void StopFillRoutines();
    void EnableStartCollider();
    void DisableStartCollider();

    /// The fill image (child tagged "Fill"); null when there is none.
    engine::Image* FillImage() const;
    /// The start collider; null when there is none.
    engine::Collider2D* StartCollider() const;
    /// The numbered markers.
    std::vector<engine::GameObject*> Numbers() const;

  private:
    engine::Routine Drain();
    engine::Routine Fill();
};

}  // namespace Tessel::Tracing::EnglishTracingBook

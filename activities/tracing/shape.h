#pragma once
// A tracing letter: its strokes in order, its voice, and its animator (the trigger named like the shape
// starts its hint; one trigger per stroke, "<title><N>", runs the hint hand along stroke N; "Completed"
// plays the letter's cheer). A compound letter is several shapes traced one after another.
#include <string>
#include <vector>

#include "activities/tracing/path.h"
#include "engine/anim/anim.h"
#include "engine/audio/audio.h"
#include "engine/core/core.h"

namespace Tessel::Tracing {

class Shape : public engine::Component {
  public:
    std::vector<engine::Ref<EnglishTracingBook::Path>> paths;  ///< in tracing order
    engine::AudioClipPtr clip;
    float threeStarsTimePeriod = 10, twoStarsTimePeriod = 20;  ///< not used
    bool completed = false;
    engine::Ref<engine::Animator> animator;

    /// Without a compound on screen: the hint after 0.2 s and the first stroke's numbers.
    void Start() override;
    void EnableTracingHand();
    void DisableTracingHand();
    /// False for null; true for the first stroke, a stroke whose every predecessor is done, or a stroke
    /// not in the list.
    bool IsCurrentPath(const EnglishTracingBook::Path* path) const;
    /// The first stroke not completed; -1 when all are.
    int GetCurrentPathIndex() const;
    /// Stroke i shows its numbers; every other hides them.
    void ShowPathNumbers(int index);
    void Spell();
    /// The part of the name before the first "-".
    std::string GetTitle() const;

  private:
    /// "Path2" of the shape "a-..." gives "a2".
    std::string HandTrigger(int index) const;
};

class CompoundShape : public engine::Component {
  public:
    std::vector<engine::Ref<Shape>> shapes;

    /// The first shape not completed; -1 when all are.
    int GetCurrentShapeIndex() const;
    /// -1 when absent.
    int GetShapeIndexByInstanceID(int instanceId) const;
    bool IsCompleted() const;
    std::string GetTitle() const;
};

}  // namespace Tessel::Tracing

#pragma once
// A place on the body. An overlapping dragged part of the same tag completes it once per go: it shows
// its part in colour with a sparkle and tells the manager. Its first child is the highlight shown while
// a matching part is dragged.
#include "engine/core/core.h"
#include "engine/time/routine.h"

namespace engine {
class Image;
}

class Objectrevils : public engine::Component {
  public:
    /// Seconds from the end of the completing drag to the option leaving the panel.
    static constexpr float OPTION_HIDE_DELAY = 0.3f;

    /// False when the scene starts and at each new go.
    bool iscompleted = false;
    /// The panel option that belongs here.
    engine::Ref<engine::GameObject> optionPrefab;

    /// A matching part over the place: completes it (the dragged icon's image goes off at once).
    void OnTriggerStay2D(engine::Collider2D* other) override;
    /// After OPTION_HIDE_DELAY, the option and the highlight hide.
    engine::Routine disableOptionPrefabs();
    /// As a correct drop, without the sound and without touching any dragged icon.
    void manuallyComplete();

    /// The first child, or null.
    engine::GameObject* Highlight() const;

  private:
    void Complete();
};

#pragma once
// Pops a page's objects in one after another each time the page shows, and folds them away when it
// hides, ready for the next showing.
#include <vector>

#include "engine/core/core.h"
#include "engine/time/routine.h"

class AnimateOnStart : public engine::Component {
  public:
    std::vector<engine::Ref<engine::GameObject>> animatingObjects;

    /// In order: activate, scale to 1 over 0.5 s, wait 0.1 s, the next.
    void OnEnable() override;
    /// Every object at scale 0 and inactive at once.
    void OnDisable() override;

  private:
    engine::Routine PopIn();
};

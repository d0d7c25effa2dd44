#pragma once
// Shrinks a UI rectangle once, in the first frame outside the main menu, to leave room for the banner.
#include "engine/core/core.h"

namespace Assets::NorvAds {

class screenmaxmin : public engine::Component {
  public:
    /// Set once it has acted; it never acts again.
    bool ischecked = false;
    /// Added to the world position's y (scene units).
    float screenminsize = 0.8f;

    void Update() override;
};

}  // namespace Assets::NorvAds

#pragma once
// Small pieces of scene furniture: an image rebuilt shortly after the scene starts, and the empty markers
// scenes carry.
#include "engine/core/core.h"
#include "engine/render/render.h"
#include "engine/ui/ui.h"

class ResetSprites : public engine::Component {
  public:
    /// Seconds between removing the image and adding it back.
    static constexpr float RESET_DELAY = 0.2f;

    /// The image removed, its picture, and the object's transform; remembered when the component starts.
    engine::Ref<engine::Image> image;
    engine::SpritePtr sprite;
    engine::Ref<engine::Transform> trans;

    /// Removes the object's image and adds a new one with its aspect kept, showing the same picture, 0.2 s
    /// later. Without an image nothing happens.
    void Start() override;
};

/// Marker of particle effects that scenes place; it does nothing.
class PEDestoryTimed : public engine::Component {};

namespace Utils {
/// Marker of the scene's camera; it does nothing.
class SafeCamera : public engine::Component {};
}  // namespace Utils

#pragma once
// Screen and viewport points to canvas points, relative to the canvas centre.
#include "engine/core/math.h"

namespace engine {
class Canvas;
}

namespace CanvasPositioningExtensions {

/// Screen pixels from the bottom left to canvas units from the canvas centre (z 0). A null canvas is
/// logged and answers (0, 0, 0).
engine::Vector3 ScreenToCanvasPosition(const engine::Canvas* canvas, engine::Vector3 screenPosition);
/// Viewport point ((0, 0) bottom left, (1, 1) top right) to canvas units from the canvas centre (z 0).
engine::Vector3 ViewportToCanvasPosition(const engine::Canvas* canvas, engine::Vector3 viewportPosition);

}  // namespace CanvasPositioningExtensions

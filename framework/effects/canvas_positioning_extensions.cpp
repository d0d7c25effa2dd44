/*
 * Converts points in two stages: screen pixels are divided by the screen size to give a viewport
 * point, which is then shifted by half and multiplied by the size of the canvas rectangle.
 */
#include "framework/effects/canvas_positioning_extensions.h"

#include "engine/debug/debug.h"
#include "engine/input/input.h"
#include "engine/ui/ui.h"

namespace CanvasPositioningExtensions {

engine::Vector3 ScreenToCanvasPosition(const engine::Canvas* canvas, engine::Vector3 screenPosition) {
    const engine::Vector3 viewport{screenPosition.x / static_cast<float>(engine::Screen::width()),
                                   screenPosition.y / static_cast<float>(engine::Screen::height()), 0.0f};
    return ViewportToCanvasPosition(canvas, viewport);
}

engine::Vector3 ViewportToCanvasPosition(const engine::Canvas* canvas, engine::Vector3 viewportPosition) {
    const auto* rect = canvas ? dynamic_cast<const engine::RectTransform*>(canvas->transform()) : nullptr;
    if (!rect) {
        engine::Debug::LogError("Error::CanvasPositioningExtensions::ViewportToCanvasPosition:: no canvas");
        return {};
    }
    const engine::Rect r = rect->rect();
    // Subtracting 0.5 moves the origin from the corner to the centre: on an 800 by 600 canvas,
    // viewport (0.75, 0.5) becomes (200, 0).
    return {(viewportPosition.x - 0.5f) * r.width, (viewportPosition.y - 0.5f) * r.height, 0.0f};
}

}  // namespace CanvasPositioningExtensions

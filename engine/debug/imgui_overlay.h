#pragma once
// Internal to the engine: the debug GUI's items drawn over a window's frame with Dear ImGui.
//
// Builds without Dear ImGui (no libimgui-dev) keep the same calls; drawing then does nothing and
// StartGuiOverlay says once that the overlay is off. The layout is plain data so it can be checked
// without a renderer.
#include <string>
#include <vector>

#include "engine/debug/gui.h"

struct SDL_Renderer;

namespace engine::detail {

/// A label ready to draw.
struct OverlayLabel {
    Vector2 position;  ///< top left, pixels from the top left of its window
    Vector2 size;      ///< pixels; text outside it is clipped
    std::string text;
    float fontScale = 1;  ///< of the overlay's base font
    Color color = Color::white();
};

/// One ImGui window: an area, the rest of an area's labels after a nested area, or the bare screen.
struct OverlayWindow {
    Vector2 position;  ///< top left, pixels from the top left of the screen
    Vector2 size;      ///< pixels; for the screen, filled in when drawn
    std::string title;
    bool windowStyle = false;  ///< title bar, background and frame; otherwise nothing but the labels
    bool screen = false;       ///< labels outside every area
    float fontScale = 1;       ///< of the title
    std::vector<OverlayLabel> labels;
};

/// The windows in drawing order (each above the ones before it), so that later items cover earlier
/// ones as they do in the immediate-mode GUI.
std::vector<OverlayWindow> LayOutGui(const std::vector<GuiItem>& items, float baseFontSize);

/// The size in pixels of ImGui's default font, which the overlay scales.
inline constexpr float kOverlayBaseFontSize = 13.0f;

/// Whether this build draws the overlay.
bool GuiOverlayBuilt();
/// Called when a window's renderer is taken on.
void StartGuiOverlay();
/// Draws the last render phase's Gui items on the renderer's current target (width x height pixels).
/// Window mode only; the off-screen frame of a headless run is left as the cameras drew it.
void DrawGuiOverlay(SDL_Renderer* renderer, int width, int height);
/// Releases ImGui and its font texture; call before the renderer goes.
void ShutdownGuiOverlay();

}  // namespace engine::detail

#pragma once
// The frame loops that drive a run: headless (a fixed frame time, an off-screen frame) and in an SDL2
// window (the measured frame time, frames paced by the display, a frame that shows nothing new not
// drawn again), and the translation of the window's events into Input and the run's pause notices.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "engine/core/math.h"
#include "engine/input/input.h"

union SDL_Event;

namespace engine {

class Engine;

/// What the app's flags say about a run's frames.
struct FrameLoopOptions {
    std::optional<long> frames;             ///< stop after this many frames
    std::optional<double> fixedDt;          ///< seconds per frame; else 1/60 headless, measured in a window
    std::string screenshot;                 ///< the last frame is written here as PNG when not empty
    int width = 1280, height = 720;         ///< pixels of the off-screen frame or the window
    InputScript* script = nullptr;          ///< played into the frames when set; owned by the caller
    std::function<void()> startFirstScene;  ///< called once the renderer is in place
};

/// Runs frames until the app quits or the frame count is reached; returns the exit code. An error that
/// ends the run (no window, a script line that cannot be played, a screenshot that cannot be written)
/// is printed to stderr whatever the log's switch says, and the run exits 1.
int RunHeadless(Engine& engine, const FrameLoopOptions& options);
int RunWindow(Engine& engine, const FrameLoopOptions& options);

/// The engine's key for an SDL key code (SDL_Keycode); KeyCode::None for keys the app does not read.
/// The Android back key is Escape.
KeyCode KeyFromSdl(int32_t sdlKey);

/// A window point (SDL's window units from the top left) in drawing pixels from the bottom left, for a
/// window of windowW x windowH units drawn at pixelW x pixelH (they differ on high-density screens).
Vector2 WindowPointToScreen(int x, int y, int windowW, int windowH, int pixelW, int pixelH);

/// Seconds to sleep after a frame that took `spent` seconds, to keep to `frameRate` frames per second
/// (60 when it is not above 0); 0 when less than a millisecond is left.
double FrameWait(int frameRate, double spent);

/// Window events into Input and the run's notices: the mouse is one finger (drags, no hover), keys go
/// through KeyFromSdl, and leaving the window (minimised or focus lost) is the app going to the
/// background: one pause notice each way, however many window events say so.
class WindowEvents {
  public:
    /// What the window itself must do after an event.
    enum class Action { None, ToggleFullscreen, Resized };

    explicit WindowEvents(Engine& engine) : engine_(engine) {}
    /// The window's size in window units and in drawing pixels, for the pointer's position.
    void SetSizes(int windowW, int windowH, int pixelW, int pixelH);
    /// Queues the event's input, delivers pause and quit, asks for a redraw where the window needs one.
    Action Handle(const SDL_Event& event);
    [[nodiscard]] bool paused() const { return paused_; }

  private:
    void SetPaused(bool paused);
    Vector2 Pointer(int x, int y) const;

    Engine& engine_;
    int windowW_ = 1, windowH_ = 1, pixelW_ = 1, pixelH_ = 1;
    bool mouseDown_ = false;
    bool paused_ = false;
};

}  // namespace engine

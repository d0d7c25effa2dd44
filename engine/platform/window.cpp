/*
 * Drives the engine frame by frame, either without a window or in an SDL window, and turns SDL
 * events into engine input. Both loops feed the input script up to the coming frame's time, call
 * Step once, and stop on a quit request, the frame limit or a script error. In the window loop,
 * WindowEvents queues input and pause changes first and returns the actions that need the window
 * itself, which the loop carries out. A screenshot is taken after the last frame, before the
 * renderer is shut down.
 */
#include "engine/platform/window.h"

#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <string>

#include "engine/audio/audio.h"
#include "engine/debug/debug.h"
#include "engine/platform/platform.h"
#include "engine/render/render.h"
#include "engine/time/time.h"

namespace engine {
namespace {

double SecondsBetween(Uint64 from, Uint64 to) {
    return static_cast<double>(to - from) / static_cast<double>(SDL_GetPerformanceFrequency());
}

// Printed whatever the log's switch says: the run is ending because of it.
int EndWithError(const std::string& text) {
    std::fprintf(stderr, "tessel-world: %s\n", text.c_str());
    return 1;
}

// Feeds the script for the coming frame; false when it stopped on a line it cannot play.
bool FeedScript(InputScript* script, double dt) {
    // Having no script counts as success. The error is checked after feeding, so a bad line ends
    // the run before the frame it was meant for is stepped.
    if (!script) return true;
    // Events due by the time of the coming frame land in it.
    script->Feed(Time::realtimeSinceStartupAsDouble() + dt);
    return script->error().empty();
}

}  // namespace

KeyCode KeyFromSdl(int32_t k) {
    // Letters, digits and function keys are mapped by offset: SDLK_c is 2 past SDLK_a and so
    // becomes KeyCode::A + 2. This needs the KeyCode values of each group to stay consecutive and
    // in the same order.
    if (k >= SDLK_a && k <= SDLK_z) return static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (k - SDLK_a));
    if (k >= SDLK_0 && k <= SDLK_9)
        return static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha0) + (k - SDLK_0));
    if (k >= SDLK_F1 && k <= SDLK_F12)
        return static_cast<KeyCode>(static_cast<int>(KeyCode::F1) + (k - SDLK_F1));
    switch (k) {
        case SDLK_ESCAPE:
        case SDLK_AC_BACK:
            return KeyCode::Escape;
        case SDLK_SPACE:
            return KeyCode::Space;
        case SDLK_RETURN:
            return KeyCode::Return;
        case SDLK_BACKSPACE:
            return KeyCode::Backspace;
        case SDLK_TAB:
            return KeyCode::Tab;
        case SDLK_DELETE:
            return KeyCode::Delete;
        case SDLK_UP:
            return KeyCode::UpArrow;
        case SDLK_DOWN:
            return KeyCode::DownArrow;
        case SDLK_LEFT:
            return KeyCode::LeftArrow;
        case SDLK_RIGHT:
            return KeyCode::RightArrow;
        case SDLK_LSHIFT:
            return KeyCode::LeftShift;
        case SDLK_RSHIFT:
            return KeyCode::RightShift;
        case SDLK_LCTRL:
            return KeyCode::LeftControl;
        case SDLK_RCTRL:
            return KeyCode::RightControl;
        case SDLK_LALT:
            return KeyCode::LeftAlt;
        case SDLK_RALT:
            return KeyCode::RightAlt;
        default:
            return KeyCode::None;
    }
}

Vector2 WindowPointToScreen(int x, int y, int windowW, int windowH, int pixelW, int pixelH) {
    // The divisor is at least 1, so a window reported with zero size does not divide by zero.
    const float sx = static_cast<float>(pixelW) / static_cast<float>(std::max(windowW, 1));
    const float sy = static_cast<float>(pixelH) / static_cast<float>(std::max(windowH, 1));
    // SDL counts y downwards, so it is scaled and then flipped. In a 1280x720 window drawn at
    // 2560x1440, the point (100, 50) becomes (200, 1339), and y = 0 lands on the top pixel row,
    // 1439.
    return {static_cast<float>(x) * sx, static_cast<float>(pixelH) - 1 - static_cast<float>(y) * sy};
}

double FrameWait(int frameRate, double spent) {
    // At 60 frames per second a frame that took 0.010 s leaves about 0.0067 s to wait; one that
    // took 0.016 s leaves under a millisecond and gets 0. A late frame makes the difference
    // negative, which also gives 0.
    const double wait = 1.0 / (frameRate > 0 ? frameRate : 60) - spent;
    return wait >= 0.001 ? wait : 0.0;
}

void WindowEvents::SetSizes(int windowW, int windowH, int pixelW, int pixelH) {
    windowW_ = windowW, windowH_ = windowH, pixelW_ = pixelW, pixelH_ = pixelH;
}

Vector2 WindowEvents::Pointer(int x, int y) const {
    return WindowPointToScreen(x, y, windowW_, windowH_, pixelW_, pixelH_);
}

void WindowEvents::SetPaused(bool paused) {
    // Minimising often brings a focus loss as well; the second event finds the state already set
    // and sends nothing.
    if (paused == paused_) return;
    paused_ = paused;
    engine_.SetFocused(!paused);
    engine_.SetPaused(paused);
    Application::SetPaused(paused);
}

WindowEvents::Action WindowEvents::Handle(const SDL_Event& ev) {
    // Input is drawn for even when nothing it does shows, so a press is never a frame late.
    if (ev.type == SDL_KEYDOWN || ev.type == SDL_KEYUP || ev.type == SDL_MOUSEBUTTONDOWN ||
        ev.type == SDL_MOUSEBUTTONUP || (ev.type == SDL_MOUSEMOTION && mouseDown_))
        RenderSystem::RequestRedraw();
    switch (ev.type) {
        case SDL_QUIT:
            Application::Quit();
            return Action::None;
        case SDL_KEYDOWN: {
            // SDL repeats key-down events while a key is held; only the first one is queued, so
            // holding a key counts as one press.
            if (ev.key.repeat) return Action::None;
            if (auto k = KeyFromSdl(ev.key.keysym.sym); k != KeyCode::None) Input::QueueKeyDown(k);
            // F11 is also in the range KeyFromSdl maps, so the game receives the key as well as
            // the window switching mode.
            return ev.key.keysym.sym == SDLK_F11 ? Action::ToggleFullscreen : Action::None;
        }
        case SDL_KEYUP:
            if (auto k = KeyFromSdl(ev.key.keysym.sym); k != KeyCode::None) Input::QueueKeyUp(k);
            return Action::None;
        case SDL_MOUSEBUTTONDOWN:
            if (ev.button.button == SDL_BUTTON_LEFT) {
                mouseDown_ = true;
                Input::QueuePointerDown(Pointer(ev.button.x, ev.button.y));
            }
            return Action::None;
        case SDL_MOUSEMOTION:
            // Movement without the left button held is dropped, since a finger that is not
            // touching has no position.
            if (mouseDown_) Input::QueuePointerMove(Pointer(ev.motion.x, ev.motion.y));
            return Action::None;
        case SDL_MOUSEBUTTONUP:
            // A release counts only after a press seen here, so each queued pointer-up has its
            // pointer-down.
            if (ev.button.button == SDL_BUTTON_LEFT && mouseDown_) {
                mouseDown_ = false;
                Input::QueuePointerUp(Pointer(ev.button.x, ev.button.y));
            }
            return Action::None;
        case SDL_WINDOWEVENT:
            switch (ev.window.event) {
                case SDL_WINDOWEVENT_SIZE_CHANGED:
                    RenderSystem::RequestRedraw();
                    // This class does not hold the window, so the caller must read the new sizes
                    // and pass them to SetSizes; until then pointer positions use the old scale.
                    return Action::Resized;
                case SDL_WINDOWEVENT_EXPOSED:
                    // The system may have lost what the window showed.
                    RenderSystem::RequestRedraw();
                    return Action::None;
                case SDL_WINDOWEVENT_MINIMIZED:
                case SDL_WINDOWEVENT_FOCUS_LOST:
                    SetPaused(true);
                    return Action::None;
                case SDL_WINDOWEVENT_RESTORED:
                case SDL_WINDOWEVENT_FOCUS_GAINED:
                    SetPaused(false);
                    RenderSystem::RequestRedraw();
                    return Action::None;
                default:
                    return Action::None;
            }
        default:
            return Action::None;
    }
}

int RunHeadless(Engine& e, const FrameLoopOptions& o) {
    // Frame time is a constant and the loop never sleeps, so a run goes as fast as it can and its
    // time steps do not depend on the machine's speed.
    const double dt = o.fixedDt.value_or(1.0 / 60.0);
    if (!RenderSystem::UseOffscreen(o.width, o.height))
        Debug::LogError("Headless: no off-screen surface; frames are not drawn");
    if (o.startFirstScene) o.startFirstScene();
    int code = 0;
    long frame = 0;
    while (!Application::IsQuitRequested()) {
        // Checked before the step, so a limit of 0 runs no frame and a limit of 3 runs exactly
        // three unless a quit or script error comes first.
        if (o.frames && frame >= *o.frames) break;
        if (!FeedScript(o.script, dt)) {
            code = EndWithError(o.script->error());
            break;
        }
        e.Step(dt);
        ++frame;
    }
    std::string why;
    // Skipped after a script error, so the first error's exit code stands. It must come before
    // Shutdown, while the drawn frame still exists.
    if (code == 0 && !o.screenshot.empty() && !RenderSystem::SaveScreenshot(o.screenshot, &why))
        code = EndWithError(why);
    RenderSystem::Shutdown();
    // An error of the loop's own wins over the exit code the app passed to Quit.
    return code != 0 ? code : Application::QuitExitCode();
}

int RunWindow(Engine& e, const FrameLoopOptions& o) {
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0)
        return EndWithError(std::string("cannot start SDL: ") + SDL_GetError());
    SDL_Window* window = SDL_CreateWindow("Tessel World", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                          o.width, o.height, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!window) {
        const int code = EndWithError(std::string("cannot open a window: ") + SDL_GetError());
        SDL_Quit();
        return code;
    }
    SDL_Renderer* renderer = SDL_CreateRenderer(
        window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC | SDL_RENDERER_TARGETTEXTURE);
    // Falls back to software drawing when no accelerated renderer is available. If that fails too,
    // the run goes on without a renderer.
    if (!renderer)
        renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE | SDL_RENDERER_TARGETTEXTURE);
    Audio::UseMixer();
    WindowEvents events(e);
    // Window units and drawing pixels differ on high-density screens. Both go to the events
    // object, which converts pointer positions, while Input gets the pixel size those positions
    // are in.
    auto sizes = [&] {
        int w = 1, h = 1, pw = 1, ph = 1;
        SDL_GetWindowSize(window, &w, &h);
        if (renderer)
            SDL_GetRendererOutputSize(renderer, &pw, &ph);
        else
            pw = w, ph = h;
        events.SetSizes(w, h, pw, ph);
        Input::SetScreenSize(pw, ph);
    };
    if (renderer) {
        RenderSystem::UseRenderer(renderer);
        RenderSystem::SetRedrawOnlyOnChange(true);
        sizes();
    }
    if (o.startFirstScene) o.startFirstScene();
    // The handler only minimises; the pause follows when SDL reports the minimised window to
    // WindowEvents.
    Application::SetMoveToBackHandler([window] {
        SDL_MinimizeWindow(window);
        return true;
    });

    int code = 0;
    // Taken after the first scene has started, so its loading time does not count as part of the
    // first frame's measured time.
    Uint64 last = SDL_GetPerformanceCounter();
    long frame = 0;
    while (!Application::IsQuitRequested()) {
        if (o.frames && frame >= *o.frames) break;
        SDL_Event ev;
        // The queue is emptied before the step, so input that has already arrived takes part in
        // this frame.
        while (SDL_PollEvent(&ev)) {
            switch (events.Handle(ev)) {
                case WindowEvents::Action::ToggleFullscreen: {
                    const bool full = SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN_DESKTOP;
                    SDL_SetWindowFullscreen(window, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
                    break;
                }
                case WindowEvents::Action::Resized:
                    sizes();
                    break;
                case WindowEvents::Action::None:
                    break;
            }
        }
        const Uint64 now = SDL_GetPerformanceCounter();
        // Measured from the previous frame's start to this one's, so waiting and drawing are
        // included and game time keeps up with real time.
        const double dt = o.fixedDt.value_or(SecondsBetween(last, now));
        last = now;
        if (!FeedScript(o.script, dt)) {
            code = EndWithError(o.script->error());
            break;
        }
        e.Step(dt);
        ++frame;
        // A drawn frame on a vsync renderer has waited for the display already; an undrawn one sleeps.
        const int fps = Application::targetFrameRate > 0 ? *Application::targetFrameRate : 60;
        // The time spent counts from `now`, after event handling. With a target of 30, a frame
        // that took 0.0167 s leaves about 0.0166 s, which the cast cuts to a 16 ms delay.
        if (double wait = FrameWait(fps, SecondsBetween(now, SDL_GetPerformanceCounter())); wait > 0)
            SDL_Delay(static_cast<Uint32>(wait * 1000.0));
    }
    std::string why;
    if (code == 0 && !o.screenshot.empty() && !RenderSystem::SaveScreenshot(o.screenshot, &why))
        code = EndWithError(why);
    // Teardown runs opposite to setup: the engine lets go of the renderer before it is destroyed,
    // the renderer goes before its window, and SDL_Quit comes last.
    RenderSystem::Shutdown();
    Audio::Shutdown();
    if (renderer) SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return code != 0 ? code : Application::QuitExitCode();
}

}  // namespace engine

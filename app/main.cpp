// tessel-world: the app in a window (SDL2), or headless for tests and scripted runs.
#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "content/content.h"
#include "engine/audio/audio.h"
#include "engine/core/text.h"
#include "engine/debug/debug.h"
#include "engine/input/input.h"
#include "engine/net/net.h"
#include "engine/platform/platform.h"
#include "engine/render/render.h"
#include "engine/scene/scene.h"
#include "engine/storage/storage.h"
#include "engine/time/time.h"

namespace {

struct Options {
    bool headless = false;
    bool offline = false;
    std::optional<long> frames;
    std::optional<double> fixedDt;
    std::string dataDir;
    std::string scriptFile;
    std::string logFile;
    std::string screenshot;
    uint32_t seed = 0;
    int width = 1280;
    int height = 720;
};

void Usage(FILE* to) {
    std::fputs(
        "usage: tessel-world [--headless] [--offline] [--frames N] [--fixed-dt S] [--data DIR] [--script "
        "FILE]\n"
        "                    [--log FILE] [--seed N] [--size WxH] [--screenshot FILE]\n",
        to);
}

/// Parses the command line; false (with a message) on anything it does not know.
bool ParseOptions(int argc, char** argv, Options& o) {
    for (int i = 1; i < argc; ++i) {
        std::string_view flag = argv[i];
        if (flag == "--headless") {
            o.headless = true;
            continue;
        }
        if (flag == "--offline") {
            o.offline = true;
            continue;
        }
        if (flag == "--help" || flag == "-h") {
            Usage(stdout);
            std::exit(0);
        }
        static constexpr std::string_view kValued[] = {"--frames", "--fixed-dt", "--data", "--script",
                                                       "--log",    "--seed",     "--size", "--screenshot"};
        if (std::find(std::begin(kValued), std::end(kValued), flag) == std::end(kValued)) {
            std::fprintf(stderr, "tessel-world: unknown option %s\n", argv[i]);
            return false;
        }
        if (i + 1 >= argc) {
            std::fprintf(stderr, "tessel-world: %s needs a value\n", argv[i]);
            return false;
        }
        std::string_view v = argv[++i];
        bool ok = true;
        if (flag == "--frames") {
            auto n = engine::ParseInt64(v);
            ok = n && *n >= 0;
            if (ok) o.frames = *n;
        } else if (flag == "--fixed-dt") {
            auto d = engine::ParseDouble(v);
            ok = d && *d > 0 && *d <= 1;
            if (ok) o.fixedDt = *d;
        } else if (flag == "--seed") {
            auto n = engine::ParseInt64(v);
            ok = n && *n >= 0 && *n <= 0xFFFFFFFFll;
            if (ok) o.seed = static_cast<uint32_t>(*n);
        } else if (flag == "--size") {
            size_t x = v.find('x');
            auto w = x == std::string_view::npos ? std::nullopt : engine::ParseInt(v.substr(0, x));
            auto h = x == std::string_view::npos ? std::nullopt : engine::ParseInt(v.substr(x + 1));
            ok = w && h && *w >= 16 && *h >= 16 && *w <= 16384 && *h <= 16384;
            if (ok) o.width = *w, o.height = *h;
        } else if (flag == "--data") {
            o.dataDir = v;
        } else if (flag == "--script") {
            o.scriptFile = v;
        } else if (flag == "--screenshot") {
            o.screenshot = v;
        } else {
            o.logFile = v;
        }
        if (!ok) {
            std::fprintf(stderr, "tessel-world: bad value for %s: %s\n", argv[i - 1], argv[i]);
            return false;
        }
    }
    return true;
}

std::string DefaultDataDir() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg)
        return std::string(xdg) + "/tessel-world";
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::string(home) + "/.local/share/tessel-world";
    return "tessel-world-data";
}

/// The content folder: beside the executable when installed, else the source tree it was built from.
std::string ContentDir(const char* argv0) {
    std::error_code ec;
    auto exe = std::filesystem::canonical("/proc/self/exe", ec);
    if (!ec) {
        auto beside = exe.parent_path() / "content";
        if (std::filesystem::is_directory(beside, ec)) return beside.string();
    }
    (void)argv0;
    return TESSEL_CONTENT_DIR;
}

bool LoadScript(const std::string& path, engine::InputScript& out) {
    std::string text;
    if (!engine::File::ReadAllText(path, text)) {
        std::fprintf(stderr, "tessel-world: cannot read script %s\n", path.c_str());
        return false;
    }
    std::vector<engine::ScriptEvent> events;
    std::string error;
    if (!engine::ParseInputScript(text, events, error)) {
        std::fprintf(stderr, "tessel-world: %s: %s\n", path.c_str(), error.c_str());
        return false;
    }
    out = engine::InputScript(std::move(events));
    return true;
}

void StartFirstScene(engine::Engine& e) {
    if (engine::SceneManager::RegisteredScenes().empty()) {
        engine::Debug::LogWarning("No scene is registered; running empty frames");
        return;
    }
    if (!engine::SceneManager::HasScene(content::kLaunchScene)) {
        engine::Debug::LogWarning(std::string("The launch scene \"") + content::kLaunchScene +
                                  "\" is not registered; running empty frames");
        return;
    }
    e.LoadFirstScene(content::kLaunchScene);
}

engine::KeyCode MapKey(SDL_Keycode k) {
    using engine::KeyCode;
    if (k >= SDLK_a && k <= SDLK_z) return static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (k - SDLK_a));
    if (k >= SDLK_0 && k <= SDLK_9)
        return static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha0) + (k - SDLK_0));
    if (k >= SDLK_F1 && k <= SDLK_F12)
        return static_cast<KeyCode>(static_cast<int>(KeyCode::F1) + (k - SDLK_F1));
    switch (k) {
        case SDLK_ESCAPE:
            return KeyCode::Escape;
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

int RunHeadless(engine::Engine& e, const Options& o, engine::InputScript* script) {
    const double dt = o.fixedDt.value_or(1.0 / 60.0);
    if (!engine::RenderSystem::UseOffscreen(o.width, o.height))
        engine::Debug::LogError("Headless: no off-screen surface; frames are not drawn");
    StartFirstScene(e);
    long frame = 0;
    while (!engine::Application::IsQuitRequested()) {
        if (o.frames && frame >= *o.frames) break;
        // Events due by the time of the coming frame land in it.
        if (script) script->Feed(engine::Time::realtimeSinceStartupAsDouble() + dt);
        e.Step(dt);
        ++frame;
    }
    if (!o.screenshot.empty() && !engine::RenderSystem::SaveScreenshot(o.screenshot)) return 1;
    engine::RenderSystem::Shutdown();
    return engine::Application::QuitExitCode();
}

int RunWindow(engine::Engine& e, const Options& o, engine::InputScript* script) {
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        std::fprintf(stderr, "tessel-world: cannot start SDL: %s\n", SDL_GetError());
        return 1;
    }
    SDL_Window* window = SDL_CreateWindow("Tessel World", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                          o.width, o.height, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!window) {
        std::fprintf(stderr, "tessel-world: cannot open a window: %s\n", SDL_GetError());
        SDL_Quit();
        return 1;
    }
    SDL_Renderer* renderer = SDL_CreateRenderer(
        window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC | SDL_RENDERER_TARGETTEXTURE);
    if (!renderer)
        renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE | SDL_RENDERER_TARGETTEXTURE);
    engine::Audio::UseMixer();
    if (renderer) {
        engine::RenderSystem::UseRenderer(renderer);
        int w = 0, h = 0;
        SDL_GetRendererOutputSize(renderer, &w, &h);
        engine::Input::SetScreenSize(w, h);
    }
    StartFirstScene(e);
    engine::Application::SetMoveToBackHandler([window] {
        SDL_MinimizeWindow(window);
        return true;
    });

    // Window points to drawing pixels (they differ on high-density screens), with y from the bottom.
    auto pointer = [&](int x, int y) {
        int w = 1, h = 1, pw = 1, ph = 1;
        SDL_GetWindowSize(window, &w, &h);
        if (renderer)
            SDL_GetRendererOutputSize(renderer, &pw, &ph);
        else
            pw = w, ph = h;
        float sx = static_cast<float>(pw) / static_cast<float>(std::max(w, 1));
        float sy = static_cast<float>(ph) / static_cast<float>(std::max(h, 1));
        return engine::Vector2{static_cast<float>(x) * sx,
                               static_cast<float>(ph) - 1 - static_cast<float>(y) * sy};
    };
    bool mouseDown = false;
    // Leaving the window (minimised or focus lost) is the app going to the background: one pause
    // notice each way, however many window events say so.
    bool paused = false;
    auto setPaused = [&](bool p) {
        if (p == paused) return;
        paused = p;
        e.SetFocused(!p);
        e.SetPaused(p);
        engine::Application::SetPaused(p);
    };
    Uint64 last = SDL_GetPerformanceCounter();
    long frame = 0;
    while (!engine::Application::IsQuitRequested()) {
        if (o.frames && frame >= *o.frames) break;
        SDL_Event ev;
        while (SDL_PollEvent(&ev)) {
            switch (ev.type) {
                case SDL_QUIT:
                    engine::Application::Quit();
                    break;
                case SDL_KEYDOWN:
                    if (ev.key.repeat) break;
                    if (ev.key.keysym.sym == SDLK_F11) {
                        bool full = SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN_DESKTOP;
                        SDL_SetWindowFullscreen(window, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
                    }
                    if (auto k = MapKey(ev.key.keysym.sym); k != engine::KeyCode::None)
                        engine::Input::QueueKeyDown(k);
                    break;
                case SDL_KEYUP:
                    if (auto k = MapKey(ev.key.keysym.sym); k != engine::KeyCode::None)
                        engine::Input::QueueKeyUp(k);
                    break;
                case SDL_MOUSEBUTTONDOWN:
                    if (ev.button.button == SDL_BUTTON_LEFT) {
                        mouseDown = true;
                        engine::Input::QueuePointerDown(pointer(ev.button.x, ev.button.y));
                    }
                    break;
                case SDL_MOUSEMOTION:
                    // The mouse is one finger: no hover, only drags.
                    if (mouseDown) engine::Input::QueuePointerMove(pointer(ev.motion.x, ev.motion.y));
                    break;
                case SDL_MOUSEBUTTONUP:
                    if (ev.button.button == SDL_BUTTON_LEFT && mouseDown) {
                        mouseDown = false;
                        engine::Input::QueuePointerUp(pointer(ev.button.x, ev.button.y));
                    }
                    break;
                case SDL_WINDOWEVENT:
                    if (ev.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
                        int w = 0, h = 0;
                        SDL_GetRendererOutputSize(renderer, &w, &h);
                        engine::Input::SetScreenSize(w, h);
                    } else if (ev.window.event == SDL_WINDOWEVENT_MINIMIZED ||
                               ev.window.event == SDL_WINDOWEVENT_FOCUS_LOST)
                        setPaused(true);
                    else if (ev.window.event == SDL_WINDOWEVENT_RESTORED ||
                             ev.window.event == SDL_WINDOWEVENT_FOCUS_GAINED)
                        setPaused(false);
                    break;
                default:
                    break;
            }
        }
        Uint64 now = SDL_GetPerformanceCounter();
        double measured =
            static_cast<double>(now - last) / static_cast<double>(SDL_GetPerformanceFrequency());
        last = now;
        double dt = o.fixedDt.value_or(measured);
        if (script) script->Feed(engine::Time::realtimeSinceStartupAsDouble() + dt);
        e.Step(dt);
        ++frame;

        int fps = engine::Application::targetFrameRate > 0 ? *engine::Application::targetFrameRate : 60;
        double spent = static_cast<double>(SDL_GetPerformanceCounter() - now) /
                       static_cast<double>(SDL_GetPerformanceFrequency());
        double wait = 1.0 / fps - spent;
        if (wait > 0.001) SDL_Delay(static_cast<Uint32>(wait * 1000.0));
    }
    if (!o.screenshot.empty()) engine::RenderSystem::SaveScreenshot(o.screenshot);
    engine::RenderSystem::Shutdown();
    engine::Audio::Shutdown();
    if (renderer) SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return engine::Application::QuitExitCode();
}

}  // namespace

int main(int argc, char** argv) {
    Options o;
    if (!ParseOptions(argc, argv, o)) {
        Usage(stderr);
        return 2;
    }
    if (!o.logFile.empty() && !engine::Debug::SetFile(o.logFile)) {
        std::fprintf(stderr, "tessel-world: cannot write the log to %s\n", o.logFile.c_str());
        return 2;
    }
    if (o.dataDir.empty()) o.dataDir = DefaultDataDir();
    if (!engine::Directory::CreateDirectory(o.dataDir)) {
        std::fprintf(stderr, "tessel-world: cannot use the data folder %s\n", o.dataDir.c_str());
        return 2;
    }
    engine::InputScript script;
    bool hasScript = !o.scriptFile.empty();
    if (hasScript && !LoadScript(o.scriptFile, script)) return 2;

    std::string content = ContentDir(argv[0]);
    engine::EngineConfig config;
    config.dataPath = o.dataDir;
    config.streamingAssetsPath = content + "/streaming";
    config.resourcesPath = content + "/resources";
    config.fixedFrameTime = o.fixedDt.value_or(1.0 / 60.0);
    config.seed = o.seed;
    config.screenWidth = o.width;
    config.screenHeight = o.height;

    int code = 0;
    {
        engine::Engine e(config);
        // After the engine: the hooks it installs belong to the run the engine starts.
        content::RegisterContent();
        if (o.offline) {
            // As a machine without a connection: web requests and the probe fail, files still load.
            engine::Net::UseFake(true);
            engine::FakeWeb::SetReachable(false);
        }
        code = o.headless ? RunHeadless(e, o, hasScript ? &script : nullptr)
                          : RunWindow(e, o, hasScript ? &script : nullptr);
        e.Quit();
    }
    engine::Debug::SetFile("");
    return code;
}

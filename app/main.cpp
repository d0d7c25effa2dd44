// tessel-world: the app in a window (SDL2), or headless for tests and scripted runs.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "content/content.h"
#include "engine/core/text.h"
#include "engine/debug/debug.h"
#include "engine/input/input.h"
#include "engine/net/net.h"
#include "engine/platform/platform.h"
#include "engine/platform/window.h"
#include "engine/scene/scene.h"
#include "engine/storage/storage.h"
#include "engine/time/time.h"

namespace {

// Holds the defaults for flags that were not given. An empty string marks an absent path, while
// frames and fixedDt are optional: zero frames is a valid request and must stay distinct from no
// limit given.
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
        // Help ends the process here with status 0, so flags after it are never looked at. A bad
        // flag before it has already made the parse fail.
        if (flag == "--help" || flag == "-h") {
            Usage(stdout);
            std::exit(0);
        }
        // Checking this list first lets an unknown flag be reported as unknown rather than as
        // lacking a value. A new valued flag needs an entry here and its own branch below, because
        // the last else takes whatever remains as the log file.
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
        // Steps onto the value, so the loop's own increment then passes it. The value is taken as
        // it stands, even if it starts with dashes: "--log --offline" names a log file "--offline"
        // and leaves the network on. From here on argv[i - 1] is the flag, as the error message
        // below expects.
        std::string_view v = argv[++i];
        bool ok = true;
        if (flag == "--frames") {
            auto n = engine::ParseInt64(v);
            ok = n && *n >= 0;
            if (ok) o.frames = *n;
        } else if (flag == "--fixed-dt") {
            auto d = engine::ParseDouble(v);
            // A step must be above 0 and at most 1; a NaN fails both comparisons and is refused
            // too.
            ok = d && *d > 0 && *d <= 1;
            if (ok) o.fixedDt = *d;
        } else if (flag == "--seed") {
            auto n = engine::ParseInt64(v);
            // The range is checked in 64 bits first, so the cast to 32 bits loses nothing.
            ok = n && *n >= 0 && *n <= 0xFFFFFFFFll;
            if (ok) o.seed = static_cast<uint32_t>(*n);
        } else if (flag == "--size") {
            // "800x600" splits at index 3 into 800 and 600. Without an x both halves stay empty
            // and the value is refused, as is a side outside 16 to 16384.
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
    // A variable that is set but empty counts as unset and falls through to the next choice. The
    // last fallback is relative to the working directory; main makes it absolute.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg)
        return std::string(xdg) + "/tessel-world";
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::string(home) + "/.local/share/tessel-world";
    return "tessel-world-data";
}

/// The content folder: beside the executable when installed, else the source tree it was built from.
std::string ContentDir(const char* argv0) {
    // The error code overloads report failure through ec instead of throwing, so a system without
    // /proc just falls through to the built-in path.
    std::error_code ec;
    auto exe = std::filesystem::canonical("/proc/self/exe", ec);
    if (!ec) {
        auto beside = exe.parent_path() / "content";
        if (std::filesystem::is_directory(beside, ec)) return beside.string();
    }
    (void)argv0;
    return TESSEL_CONTENT_DIR;
}

// Writes to out only after both the read and the parse succeed; on failure the caller's script is
// unchanged and the reason is on stderr.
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

// A missing scene is only a warning: the frame loop still runs, and the exit code is still the
// loop's.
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

}  // namespace

// Everything that can fail on bad arguments or folders is done before the engine is built and
// returns 2; after that the exit code is whatever the frame loop returns.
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
    // Addresses built from the folder (file:// reads of the caches) need it whole.
    std::error_code absoluteError;
    // For example "./save/../data" started from /home/me becomes /home/me/data. If the path cannot
    // be resolved, the folder stays as it was given.
    if (auto whole = std::filesystem::absolute(o.dataDir, absoluteError); !absoluteError)
        o.dataDir = whole.lexically_normal().string();
    // Declared outside the engine's block because the loop options keep a pointer to it, so it
    // must outlive the run.
    engine::InputScript script;
    bool hasScript = !o.scriptFile.empty();
    if (hasScript && !LoadScript(o.scriptFile, script)) return 2;

    std::string content = ContentDir(argv[0]);
    engine::EngineConfig config;
    config.dataPath = o.dataDir;
    config.streamingAssetsPath = content + "/streaming";
    config.resourcesPath = content + "/resources";
    // The config needs a definite step and gets 1/60 second by default, while the loop below
    // receives the optional itself and can tell a requested step from none.
    config.fixedFrameTime = o.fixedDt.value_or(1.0 / 60.0);
    config.seed = o.seed;
    config.screenWidth = o.width;
    config.screenHeight = o.height;

    // Declared outside the block so that it survives the engine, which is destroyed at the closing
    // brace.
    int code = 0;
    {
        engine::Engine e(config);
        // After the engine: the hooks it installs belong to the run the engine starts.
        content::RegisterContent();
        // Store pages, web pages and mail reach the system's opener only from a window.
        if (!o.headless) engine::Application::SetUseSystemOpener(true);
        if (o.offline) {
            // As a machine without a connection: web requests and the probe fail, files still load.
            engine::Net::UseFake(true);
            engine::FakeWeb::SetReachable(false);
        }
        engine::FrameLoopOptions loop;
        loop.frames = o.frames;
        loop.fixedDt = o.fixedDt;
        loop.screenshot = o.screenshot;
        loop.width = o.width;
        loop.height = o.height;
        loop.script = hasScript ? &script : nullptr;
        // Captures the engine by reference, which holds because loop is declared after e and
        // destroyed before it.
        loop.startFirstScene = [&e] { StartFirstScene(e); };
        code = o.headless ? engine::RunHeadless(e, loop) : engine::RunWindow(e, loop);
        e.Quit();
    }
    // Comes after the block, so anything the engine logs while it is being destroyed precedes the
    // change of log file.
    engine::Debug::SetFile("");
    return code;
}

/*
 * Holds the application-wide settings and flags and hands web, store and mail addresses to the
 * desktop's opener. Nearly everything lives in one state object reached through St(), which a new
 * run puts back to its defaults. OpenURL checks an address, records it and, only when the system
 * opener is switched on, starts a child process for it. Child process ids are kept apart from that
 * state and are collected on the next spawn or on Quit.
 */
#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <utility>

#include "engine/core/text.h"
#include "engine/debug/debug.h"
#include "engine/platform/platform.h"

extern char** environ;

namespace engine {
namespace {

struct AppState {
    std::string version = "51.0";
    std::string identifier = "com.tessel.world";
    int sleepTimeout = SleepTimeout::SystemSetting;
    std::vector<std::string> openedUrls;
    bool useSystemOpener = false;
    bool quitRequested = false;
    int exitCode = 0;
    std::function<bool()> moveToBack;
    bool focused = true;
    bool paused = false;
};

AppState& St() {
    static AppState state;
    // The comma expression registers the reset callback once, on the first St() call. The reset
    // assigns into the same object, so references to it stay valid across runs.
    static const bool registered = (OnNewRun([] { state = AppState{}; }), true);
    (void)registered;
    return state;
}

// Openers started earlier; reaped without waiting so none lingers as a zombie. Not run state: a child
// outlives the run that started it.
std::vector<pid_t>& Children() {
    static std::vector<pid_t> pids;
    return pids;
}

void ReapChildren() {
    auto& pids = Children();
    std::erase_if(pids, [](pid_t pid) {
        int status = 0;
        // With WNOHANG, 0 means the child is still running and is kept. Its pid (exited) or -1
        // (nothing to wait for) drops the entry.
        return waitpid(pid, &status, WNOHANG) != 0;
    });
}

// Takes an unsigned char so that UTF-8 bytes from 0x80 up pass; as negative signed values they
// would count as below 0x20.
bool IsControl(unsigned char c) {
    return c < 0x20 || c == 0x7f;
}

// The text before the first ':', lower-cased; empty when there is no ':'.
std::string Scheme(const std::string& url) {
    const size_t colon = url.find(':');
    if (colon == std::string::npos) return {};
    std::string scheme = url.substr(0, colon);
    for (char& c : scheme)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return scheme;
}

void SpawnOpener(const std::string& url) {
    ReapChildren();
    std::string program = "xdg-open";
    std::string arg = url;
    // argv needs writable strings, hence the local copies. No shell is involved, so spaces or
    // quotes in the address stay inside one argument.
    char* argv[] = {program.data(), arg.data(), nullptr};
    pid_t pid = 0;
    const int rc = posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv, environ);
    // posix_spawnp returns the error number itself, so rc is what gets described, not errno.
    if (rc != 0) {
        Debug::LogError("OpenURL: could not start xdg-open: " + std::string(std::strerror(rc)));
        return;
    }
    Children().push_back(pid);
}

}  // namespace

std::string Application::version() {
    return St().version;
}
void Application::SetVersion(std::string version) {
    St().version = std::move(version);
}
std::string Application::productName() {
    return "Tessel World";
}
std::string Application::identifier() {
    return St().identifier;
}
void Application::SetIdentifier(std::string identifier) {
    St().identifier = std::move(identifier);
}
RuntimePlatform Application::platform() {
    return RuntimePlatform::LinuxPlayer;
}

void Application::SetSleepTimeout(int value) {
    St().sleepTimeout = value;
}
int Application::sleepTimeout() {
    return St().sleepTimeout;
}

bool Application::OpenURL(const std::string& url) {
    // Runs before the scheme test because the later log lines print the address as it is, without
    // Printable.
    for (unsigned char c : url) {
        if (IsControl(c)) {
            Debug::LogWarning("OpenURL: refused an address with control characters: " + Printable(url));
            return false;
        }
    }
    const std::string scheme = Scheme(url);
    if (scheme != "http" && scheme != "https" && scheme != "market" && scheme != "mailto") {
        Debug::LogWarning("OpenURL: refused scheme '" + scheme + "': " + url);
        return false;
    }
    Debug::Log("OpenURL: " + url);
    St().openedUrls.push_back(url);
    if (St().useSystemOpener) SpawnOpener(url);
    // True means the address was accepted and recorded, even when the opener is off or could not
    // be started.
    return true;
}

const std::vector<std::string>& Application::OpenedUrls() {
    return St().openedUrls;
}
void Application::SetUseSystemOpener(bool on) {
    St().useSystemOpener = on;
}

// Only records the request and returns; a later call replaces the exit code. Openers still running
// are not waited for.
void Application::Quit(int exitCode) {
    St().quitRequested = true;
    St().exitCode = exitCode;
    ReapChildren();
}
bool Application::IsQuitRequested() {
    return St().quitRequested;
}
int Application::QuitExitCode() {
    return St().exitCode;
}

bool Application::MoveTaskToBack() {
    // Copied so a handler that replaces itself does not destroy the function while it runs.
    auto handler = St().moveToBack;
    // Without a handler the answer is false.
    return handler ? handler() : false;
}
void Application::SetMoveToBackHandler(std::function<bool()> handler) {
    St().moveToBack = std::move(handler);
}

void Application::SetFocus(bool focused) {
    St().focused = focused;
}
bool Application::isFocused() {
    return St().focused;
}
void Application::SetPaused(bool paused) {
    St().paused = paused;
}
bool Application::IsPaused() {
    return St().paused;
}

}  // namespace engine

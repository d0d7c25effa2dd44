#pragma once
// Application services, runtime permissions, intents and the photo gallery, as a desktop stand-in for
// the phone services the app calls. Everything here answers on the calling thread, inside the call.
// All state returns to its start-of-run value when a new run starts.
//
// [SECTION] Application
// [SECTION] Permissions
// [SECTION] Intents
// [SECTION] Gallery
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/run.h"

namespace engine {

// ---------------------------------------------------------------------------------------------------
// [SECTION] Application
// ---------------------------------------------------------------------------------------------------

enum class RuntimePlatform {
    LinuxPlayer,
    LinuxEditor,
    WindowsPlayer,
    WindowsEditor,
    OSXPlayer,
    OSXEditor,
    Android,
    IPhonePlayer,
    WebGLPlayer,
};

/// Values for Application::SetSleepTimeout besides a number of seconds.
namespace SleepTimeout {
inline constexpr int NeverSleep = -1;
inline constexpr int SystemSetting = -2;
}  // namespace SleepTimeout

class Application {
  public:
    /// "51.0" at the start of a run.
    static std::string version();
    static void SetVersion(std::string version);
    /// "Tessel World".
    static std::string productName();
    /// "com.tessel.world" at the start of a run.
    static std::string identifier();
    static void SetIdentifier(std::string identifier);
    /// LinuxPlayer.
    static RuntimePlatform platform();
    static bool isMobilePlatform() { return false; }
    static bool isEditor() { return false; }
    static bool IsWindows() { return false; }

    /// Frames per second the frame loop aims at; -1 (the default) lets the backend choose.
    static inline RunValue<int> targetFrameRate{-1};
    /// Seconds before the screen may dim, or SleepTimeout::NeverSleep / SystemSetting (the default).
    /// The window backend reads it; nothing else happens here.
    static void SetSleepTimeout(int value);
    static int sleepTimeout();

    /// Opens an address. Only http, https, market and mailto (any case) are accepted; other schemes and
    /// addresses with control characters are refused with a log line and return false. An accepted
    /// address is logged as "OpenURL: <url>" and recorded in OpenedUrls(); it reaches the system opener
    /// (xdg-open, started without a shell) only after SetUseSystemOpener(true).
    static bool OpenURL(const std::string& url);
    /// Accepted addresses in this run, oldest first.
    static const std::vector<std::string>& OpenedUrls();
    /// Off at the start of a run.
    static void SetUseSystemOpener(bool on);

    /// Asks the frame loop to end the run; it reads IsQuitRequested().
    static void Quit(int exitCode = 0);
    [[nodiscard]] static bool IsQuitRequested();
    [[nodiscard]] static int QuitExitCode();

    /// Sends the app to the background through the window backend's handler. False when no handler is
    /// set or the handler refuses, so callers quit instead.
    [[nodiscard]] static bool MoveTaskToBack();
    /// Installed by the window backend; empty removes it. Cleared when a new run starts.
    static void SetMoveToBackHandler(std::function<bool()> handler);

    /// Focus and pause state, set by the frame loop when it delivers the notices (focused, not paused at
    /// the start of a run).
    static void SetFocus(bool focused);
    static bool isFocused();
    static void SetPaused(bool paused);
    static bool IsPaused();
};

// ---------------------------------------------------------------------------------------------------
// [SECTION] Permissions
// ---------------------------------------------------------------------------------------------------

enum class PermissionAnswer { Granted, Denied, DeniedAndDontAskAgain };

/// What RequestUserPermission calls; each gets the permission's name. Empty members are skipped.
struct PermissionCallbacks {
    std::function<void(const std::string&)> granted;
    std::function<void(const std::string&)> denied;
    std::function<void(const std::string&)> deniedAndDontAskAgain;
};

class Permission {
  public:
    static constexpr const char* Camera = "android.permission.CAMERA";
    static constexpr const char* Microphone = "android.permission.RECORD_AUDIO";
    static constexpr const char* FineLocation = "android.permission.ACCESS_FINE_LOCATION";
    static constexpr const char* CoarseLocation = "android.permission.ACCESS_COARSE_LOCATION";
    static constexpr const char* ExternalStorageRead = "android.permission.READ_EXTERNAL_STORAGE";
    static constexpr const char* ExternalStorageWrite = "android.permission.WRITE_EXTERNAL_STORAGE";

    /// True for a permission with no scripted answer (the desktop grants everything). With a scripted
    /// answer: false until a request has been answered Granted.
    [[nodiscard]] static bool HasUserAuthorizedPermission(const std::string& name);
    /// Answers at once, inside this call: the scripted answer for `name`, else Granted. Once answered
    /// DeniedAndDontAskAgain, later requests for the name get that answer again. A callback that throws
    /// is logged and the exception stops here.
    static void RequestUserPermission(const std::string& name, const PermissionCallbacks& callbacks = {});
    /// Scripts the answer later requests for `name` get (tests); makes the permission not yet granted.
    static void SetFakeAnswer(const std::string& name, PermissionAnswer answer);
    /// Names requested in this run, oldest first.
    static const std::vector<std::string>& RequestedPermissions();
};

// ---------------------------------------------------------------------------------------------------
// [SECTION] Intents
// ---------------------------------------------------------------------------------------------------

/// A broadcast as it was sent.
struct IntentBroadcast {
    std::string action;
    std::string uri;
};

class Intent {
  public:
    /// The media scanner's action; its address is "file://" + the saved picture's path.
    static constexpr const char* ActionMediaScannerScanFile = "android.intent.action.MEDIA_SCANNER_SCAN_FILE";

    /// Logs "SendBroadcast: <action> <uri>" and records it; no system receives it on the desktop.
    static void SendBroadcast(const std::string& action, const std::string& uri);
    /// Broadcasts in this run, oldest first.
    static const std::vector<IntentBroadcast>& Broadcasts();
};

// ---------------------------------------------------------------------------------------------------
// [SECTION] Gallery
// ---------------------------------------------------------------------------------------------------

class Gallery {
  public:
    /// Writes `pngBytes` to <root>/<album>/<fileName>, replacing a file of that name atomically (a
    /// temporary file in the same folder, then a rename; a failed save leaves the old file as it was).
    /// `album` is one folder name with an optional leading '/' ("/Tessel_World"; empty means the root);
    /// names containing "..", '\\', control characters or any other '/' are refused, as is empty data.
    /// Folders are created as needed. `done(true, fullPath)` or `done(false, reason)` runs inside this
    /// call; the reason is also logged. Returns what `done` got.
    static bool SaveImageToGallery(const std::vector<uint8_t>& pngBytes, std::string album,
                                   std::string fileName,
                                   std::function<void(bool ok, std::string pathOrError)> done = {});
    /// The pictures folder in use: the one given to SetRoot; else, without a window (headless runs,
    /// tests), "Pictures" in the data folder (empty without one); else XDG_PICTURES_DIR from
    /// $XDG_CONFIG_HOME/user-dirs.dirs (~/.config when unset), else $HOME/Pictures.
    static std::string Root();
    /// Overrides the pictures folder for this run (tests); empty returns to the default.
    static void SetRoot(std::string dir);
};

}  // namespace engine

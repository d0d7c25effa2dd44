#pragma once
// Input: keys, the primary pointer and touches for this frame, fed by the window backend, a test or a
// script.
//
// Events are queued at any time between frames; Input::BeginFrame (the frame loop's first phase) turns
// them into this frame's snapshot, which every read sees until the next BeginFrame. Positions are
// screen pixels from the BOTTOM LEFT (the backend flips SDL's y before queueing).
//
// Within one frame a key or finger can go down and up: both "down" and "up" read true that frame, and
// "held" reads true that frame too. A key or finger that is released and then pressed again before a
// frame sees the release in that frame and the new press in the next one, so no press is lost.
//
// Finger 0 is the primary pointer: it drives mouse button 0 (KeyCode::Mouse0) and mousePosition, and it
// shows in the touch list while SetMouseAsTouch(true) (the default: the desktop acts as one finger).
// Other fingers show only in the touch list, and only while multiTouchEnabled.
//
// Main thread only, like the rest of the frame.
//
// [SECTION] Keys
// [SECTION] Screen
// [SECTION] Input
// [SECTION] Scripted input
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/run.h"

namespace engine {

// ---------------------------------------------------------------------------------------------------
// [SECTION] Keys
// ---------------------------------------------------------------------------------------------------

/// Keys and mouse buttons. Escape is the back key. A-Z, Alpha0-Alpha9 and F1-F12 are each contiguous and
/// in order, so a backend may map ranges by offset.
enum class KeyCode {
    None,
    Backspace,
    Tab,
    Return,
    Escape,
    Space,
    Delete,
    Alpha0,
    Alpha1,
    Alpha2,
    Alpha3,
    Alpha4,
    Alpha5,
    Alpha6,
    Alpha7,
    Alpha8,
    Alpha9,
    A,
    B,
    C,
    D,
    E,
    F,
    G,
    H,
    I,
    J,
    K,
    L,
    M,
    N,
    O,
    P,
    Q,
    R,
    S,
    T,
    U,
    V,
    W,
    X,
    Y,
    Z,
    UpArrow,
    DownArrow,
    RightArrow,
    LeftArrow,
    F1,
    F2,
    F3,
    F4,
    F5,
    F6,
    F7,
    F8,
    F9,
    F10,
    F11,
    F12,
    LeftShift,
    RightShift,
    LeftControl,
    RightControl,
    LeftAlt,
    RightAlt,
    Mouse0,  ///< primary pointer (finger 0)
    Mouse1,
    Mouse2,
    Count,  ///< number of key codes; not a key
};

/// The key's name as written in the enum ("Escape", "Alpha3", "Mouse0"); "None" when out of range.
const char* KeyCodeName(KeyCode key);

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

/// One finger in this frame's snapshot.
struct Touch {
    int fingerId = 0;
    Vector2 position;       ///< pixels from the bottom left
    Vector2 deltaPosition;  ///< pixels moved since the last frame; zero in the frame the finger began
    TouchPhase phase = TouchPhase::Began;
    int tapCount = 0;  ///< 1 for a first tap; +1 for each quick tap again near the same place
    /// True in the frame the finger went down. A finger that went down and up within one frame has
    /// phase Ended (or Canceled) with began true: code that waits for Began should also check this.
    bool began = false;
};

// ---------------------------------------------------------------------------------------------------
// [SECTION] Screen
// ---------------------------------------------------------------------------------------------------

/// The screen (window or headless frame) size, set by the backend through Input::SetScreenSize.
class Screen {
  public:
    /// Pixels; 1280 at the start of a run.
    static int width();
    /// Pixels; 720 at the start of a run.
    static int height();
    /// Dots per inch; 96 at the start of a run.
    static float dpi();
};

// ---------------------------------------------------------------------------------------------------
// [SECTION] Input
// ---------------------------------------------------------------------------------------------------

class Input {
  public:
    // --- Frame ---

    /// Turns the events queued since the last call into this frame's snapshot. Called once per frame
    /// by the frame loop. `realTimeSinceStart` in seconds (used for tap counts).
    static void BeginFrame(double realTimeSinceStart);
    /// Number of BeginFrame calls in this run.
    static long FrameSerial();

    // --- Injection (backend, tests, scripts) ---

    /// Finger goes down at `screenPos` (pixels from the bottom left). Finger 0 is the mouse.
    static void QueuePointerDown(Vector2 screenPos, int finger = 0);
    /// Finger moves; for finger 0 this also moves the mouse while no button is held.
    static void QueuePointerMove(Vector2 screenPos, int finger = 0);
    static void QueuePointerUp(Vector2 screenPos, int finger = 0);
    /// The system took the finger away (focus lost): phase Canceled; mouse button 0 reads as up.
    static void QueuePointerCancel(int finger = 0);
    /// Key goes down. Mouse0 means finger 0 at the current mouse position.
    static void QueueKeyDown(KeyCode key);
    static void QueueKeyUp(KeyCode key);
    /// Screen size in pixels; sizes below 1 are refused with a warning.
    static void SetScreenSize(int w, int h);
    /// Dots per inch; values <= 0 are refused with a warning.
    static void SetScreenDpi(float dpi);
    /// Whether finger 0 also shows as a touch (true at the start of a run).
    static void SetMouseAsTouch(bool on);
    static bool mouseAsTouch();

    // --- Keys ---

    /// Went down this frame.
    [[nodiscard]] static bool GetKeyDown(KeyCode key);
    /// Held this frame (true in the frame it went down, also when it went up again that frame).
    [[nodiscard]] static bool GetKey(KeyCode key);
    /// Went up this frame.
    [[nodiscard]] static bool GetKeyUp(KeyCode key);
    /// Some key or mouse button is held this frame.
    [[nodiscard]] static bool anyKey();
    /// Some key or mouse button went down this frame.
    [[nodiscard]] static bool anyKeyDown();

    // --- Mouse (the primary pointer) ---

    /// Button 0, 1 or 2 went down this frame; other buttons read false.
    [[nodiscard]] static bool GetMouseButtonDown(int button);
    /// Button held this frame (true in the press frame too).
    [[nodiscard]] static bool GetMouseButton(int button);
    [[nodiscard]] static bool GetMouseButtonUp(int button);
    /// Pixels from the bottom left, z = 0; keeps the last position after release.
    [[nodiscard]] static Vector3 mousePosition();
    /// True: a mouse is always present on the desktop.
    [[nodiscard]] static bool mousePresent() { return true; }

    // --- Touches ---

    /// Fingers in this frame's snapshot, in the order they went down.
    [[nodiscard]] static int touchCount();
    /// Finger `i` of this frame's snapshot; out of range logs an error and returns a default Touch.
    [[nodiscard]] static Touch GetTouch(int i);
    /// This frame's snapshot (valid until the next BeginFrame).
    [[nodiscard]] static const std::vector<Touch>& touches();
    /// False on desktop.
    [[nodiscard]] static bool touchSupported() { return false; }
    /// When false only finger 0 counts; other fingers' events are dropped. True at the start of a run.
    static inline RunValue<bool> multiTouchEnabled{true};

    // --- Virtual buttons and axes ---

    /// "Fire1" (Mouse0 or LeftControl), "Cancel" (Escape). Unknown names read false, logged once.
    [[nodiscard]] static bool GetButtonDown(std::string_view name);
    [[nodiscard]] static bool GetButton(std::string_view name);
    [[nodiscard]] static bool GetButtonUp(std::string_view name);
    /// "Horizontal" (Left/Right arrows, A/D), "Vertical" (Down/Up arrows, S/W): -1, 0 or 1 (digital).
    /// Unknown names read 0, logged once.
    [[nodiscard]] static float GetAxis(std::string_view name);
    [[nodiscard]] static float GetAxisRaw(std::string_view name);

    // --- Reset ---

    /// Everything reads as released from now on: held keys, buttons and fingers are dropped without an
    /// up; they count again after their next press. Queued events stay; the mouse keeps its position.
    static void ResetInputAxes();
    /// Back to the start-of-run state: snapshot, queue, mouse position and tap history cleared.
    static void Clear();
};

// ---------------------------------------------------------------------------------------------------
// [SECTION] Scripted input
// ---------------------------------------------------------------------------------------------------

/// One line of an input script.
struct ScriptEvent {
    double at = 0;  ///< seconds on the clock given to InputScript::Feed
    enum Kind { Tap, Press, Move, Release, Back, TapObject, DragToObject, Key };
    Kind kind = Tap;
    Vector2 pos;         ///< pixels from the bottom left; unused for Back, TapObject and DragToObject
    std::string object;  ///< TapObject, DragToObject: the object's path ("BubbleStrip/Content/Puzzle")
    KeyCode key = KeyCode::None;  ///< Key: the key typed
    bool shift = false;           ///< Key: with shift held (a capital letter)
    int line = 0;                 ///< 1-based line in the script text
};

/// Parses a script: one event per line,
///   at SECONDS tap X Y | at SECONDS press X Y | at SECONDS move X Y | at SECONDS release X Y |
///   at SECONDS key back | at SECONDS key K | at SECONDS tap-object PATH | at SECONDS drag-to-object PATH
/// K is a letter (a capital one typed with shift held), a digit, space, backspace, return or shift;
/// PATH is the rest of the line, blanks inside it kept as one blank ("Dropdown List/Item 1").
/// SECONDS >= 0 and never less than the line before; X Y in pixels from the bottom left; '.' decimals
/// whatever the locale. PATH names an object as ScreenCenterOfObject takes it. Blank lines and lines starting
/// with '#' are comments. On the first bad line returns false, sets `error` to a message naming the line
/// number, logs it, and leaves `out` as it was.
[[nodiscard]] bool ParseInputScript(std::string_view text, std::vector<ScriptEvent>& out, std::string& error);

/// Plays parsed events into Input on finger 0.
///
/// A tap is a press queued before one frame and a release queued before the next frame, so the press
/// frame and the release frame each see it; back is Escape down then up the same way, and so is a key. The
/// event after a tap or back comes no sooner than the frame after the release, never with it. Press, move and
/// release are queued as they come due, so a press and release written at the same time land in one frame. A
/// tap-object is a tap at the object's on-screen centre, looked up when it comes due; when the lookup fails
/// the script stops there with error() set (and logged). A drag-to-object brings an object that may lie off
/// screen (a bubble far along a strip) to the middle: when due it presses at the screen's centre on the
/// object's row, moves horizontally by the object's distance from the centre in kDragSteps moves over
/// kDragMoveSeconds, holds still (so a strip does not glide on) and releases kDragReleaseSeconds after the
/// press. Later lines wait for the release.
class InputScript {
  public:
    static constexpr int kDragSteps = 12;
    static constexpr double kDragMoveSeconds = 0.4;
    static constexpr double kDragReleaseSeconds = 0.9;

    /// The centre (pixels from the bottom left) of the object at a path, or empty with the reason in the
    /// string; with `onScreenOnly` false a centre off screen is answered too. Input sits below the UI, so
    /// the composition root installs the lookup.
    using ObjectLocator =
        std::function<std::optional<Vector2>(std::string_view path, std::string* why, bool onScreenOnly)>;
    static void SetObjectLocator(ObjectLocator locator);

    InputScript() = default;
    explicit InputScript(std::vector<ScriptEvent> events);

    /// Call once per frame before Input::BeginFrame: queues, in file order, every event with at <= now
    /// (seconds).
    void Feed(double now);
    /// Every event and every pending release has been queued.
    [[nodiscard]] bool Done() const;
    /// Why the script stopped early ("input script line 3: ..."); empty while it plays.
    [[nodiscard]] const std::string& error() const { return error_; }
    [[nodiscard]] const std::vector<ScriptEvent>& events() const { return events_; }

  private:
    std::vector<ScriptEvent> events_;
    size_t next_ = 0;
    std::string error_;
    // A tap or back waiting for its second half, and the frame serial its first half went in.
    enum class Pending { None, TapRelease, KeyUp, Gap };
    Pending pending_ = Pending::None;
    Vector2 pendingPos_;
    KeyCode pendingKey_ = KeyCode::None;
    bool pendingShift_ = false;
    long pendingSerial_ = 0;
};

}  // namespace engine

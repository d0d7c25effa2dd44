/*
 * Turns queued key and pointer events into a picture of the input that holds steady for a frame.
 * The Queue functions only store events; BeginFrame applies them in order, updates keys and
 * fingers, and rebuilds the touch list that the query functions read. Finger 0 and the left mouse
 * button are one thing, kept in step by PressMouse0. An event that would hide a release is carried
 * over to the next frame. Everything lives in one unlocked State, so queueing, BeginFrame and
 * queries must not overlap across threads.
 */
#include "engine/input/input.h"

#include <array>
#include <map>
#include <set>
#include <string>
#include <utility>

#include "engine/debug/debug.h"

namespace engine {
namespace {

constexpr size_t kKeyCount = static_cast<size_t>(KeyCode::Count);
// A second press within this time and distance of the last release counts as another tap.
constexpr double kMultiTapSeconds = 0.5;
// Scaled by the screen's dpi: at 96 dpi this is 24 pixels.
constexpr float kMultiTapInches = 0.25f;

// Indexed by the KeyCode value, so the order must follow the enum.
constexpr std::array<const char*, kKeyCount> kKeyNames = {
    "None",    "Backspace", "Tab",       "Return",     "Escape",     "Space",       "Delete",
    "Alpha0",  "Alpha1",    "Alpha2",    "Alpha3",     "Alpha4",     "Alpha5",      "Alpha6",
    "Alpha7",  "Alpha8",    "Alpha9",    "A",          "B",          "C",           "D",
    "E",       "F",         "G",         "H",          "I",          "J",           "K",
    "L",       "M",         "N",         "O",          "P",          "Q",           "R",
    "S",       "T",         "U",         "V",          "W",          "X",           "Y",
    "Z",       "UpArrow",   "DownArrow", "RightArrow", "LeftArrow",  "F1",          "F2",
    "F3",      "F4",        "F5",        "F6",         "F7",         "F8",          "F9",
    "F10",     "F11",       "F12",       "LeftShift",  "RightShift", "LeftControl", "RightControl",
    "LeftAlt", "RightAlt",  "Mouse0",    "Mouse1",     "Mouse2",
};
static_assert(kKeyNames.size() == kKeyCount);

// The down and up edges last one frame and are kept apart from held. A key pressed and released
// within one frame ends with down and up both true and held false.
struct KeyState {
    bool wasHeld = false;  // held at the end of the last frame
    bool held = false;     // held at the end of this frame
    bool down = false;
    bool up = false;
};

// A finger that ended or was canceled stays in the list until the next BeginFrame, so its last
// phase can be read for one frame. Until then a new press of the same id waits, which keeps ids
// unique in the list.
struct Finger {
    int id = 0;
    bool held = false;
    bool began = false;
    bool ended = false;
    bool canceled = false;
    Vector2 pos;
    Vector2 framePos;  // position at the end of the last frame
    int tapCount = 1;
};

// The last completed tap of a finger id, kept after the finger itself is gone so that the next
// press can continue the count.
struct TapHistory {
    double endTime = 0;
    Vector2 endPos;
    int count = 0;
};

enum class EventType { PointerDown, PointerMove, PointerUp, PointerCancel, KeyDown, KeyUp };

struct Event {
    EventType type = EventType::KeyDown;
    int finger = 0;
    KeyCode key = KeyCode::None;
    Vector2 pos;
    // False for presses that come from a key call and for cancels, which carry no position.
    bool hasPos = false;
};

struct State {
    std::vector<Event> queue;
    std::array<KeyState, kKeyCount> keys{};
    std::vector<Finger> fingers;  // in the order they went down
    std::map<int, TapHistory> taps;
    std::vector<Touch> touches;
    Vector2 mousePos;
    int width = 1280;
    int height = 720;
    float dpi = 96;
    bool mouseAsTouch = true;
    long serial = 0;
    double now = 0;
    std::set<std::string, std::less<>> unknownNamesLogged;
};

// The reset is registered on first use. A new run returns everything here to its defaults, screen
// size and dpi included, and forgets queued events.
State& St() {
    static State state;
    static const bool registered = (OnNewRun([] { state = State{}; }), true);
    (void)registered;
    return state;
}

// Excludes None and Count, so a key that passes is a valid index into the key table.
bool ValidKey(KeyCode key) {
    return key > KeyCode::None && key < KeyCode::Count;
}

// Does no range check; callers pass a known key or test it with ValidKey first.
KeyState& Key(KeyCode key) {
    return St().keys[static_cast<size_t>(key)];
}

Finger* FindFinger(int id) {
    for (auto& f : St().fingers)
        if (f.id == id) return &f;
    return nullptr;
}

// Per-frame bookkeeping for the rule "released then pressed again: the new press waits a frame".
struct FrameGate {
    // "Released" marks a key or finger let go this frame; "blocked" marks one whose new press is
    // waiting. With A held, the events up, down, up apply only the first now; the other two apply
    // next frame.
    std::array<bool, kKeyCount> keyReleased{};
    std::array<bool, kKeyCount> keyBlocked{};
    std::set<int> fingerReleased;
    std::set<int> fingerBlocked;
};

// Applies one event; returns false when it must wait for the next frame.
bool ApplyKey(const Event& e, FrameGate& gate) {
    const size_t i = static_cast<size_t>(e.key);
    // Once one event of a key waits, its later ones wait too, or they would be applied out of
    // order.
    if (gate.keyBlocked[i]) return false;
    KeyState& k = St().keys[i];
    if (e.type == EventType::KeyDown) {
        if (k.held) return true;  // auto-repeat
        if (gate.keyReleased[i]) {
            gate.keyBlocked[i] = true;
            return false;
        }
        k.down = k.held = true;
    } else {
        // A release without a press is ignored, for example when ResetInputAxes cleared the key in
        // between.
        if (!k.held) return true;
        k.up = true;
        k.held = false;
        gate.keyReleased[i] = true;
    }
    return true;
}

// The one place that presses or releases Mouse0, since QueueKeyDown and QueueKeyUp turn that key
// into pointer events. Callers have already checked that finger 0 really changes state.
void PressMouse0(bool down) {
    KeyState& k = Key(KeyCode::Mouse0);
    if (down) {
        k.down = k.held = true;
    } else {
        k.up = true;
        k.held = false;
    }
}

bool ApplyPointer(const Event& e, FrameGate& gate) {
    State& s = St();
    // Moves wait as well, so the mouse position does not run ahead of a press that is still
    // queued.
    if (gate.fingerBlocked.count(e.finger)) return false;
    Finger* f = FindFinger(e.finger);
    // Without a position of its own, the event happens where the finger is, or at the mouse if
    // there is no such finger.
    const Vector2 pos = e.hasPos ? e.pos : (f ? f->pos : s.mousePos);
    switch (e.type) {
        case EventType::PointerDown: {
            if (e.finger == 0) s.mousePos = pos;
            if (f && f->held) {
                f->pos = pos;  // a second down without an up reads as a move
                return true;
            }
            // Applying this press now would put the release and the new press into one frame and
            // lose the Ended or Canceled phase.
            if (gate.fingerReleased.count(e.finger)) {
                gate.fingerBlocked.insert(e.finger);
                return false;
            }
            Finger nf;
            nf.id = e.finger;
            nf.held = nf.began = true;
            nf.pos = nf.framePos = pos;
            auto h = s.taps.find(e.finger);
            const float radius = kMultiTapInches * s.dpi;
            // Both limits must hold. A second press 0.3 s after the release and 10 pixels away at
            // 96 dpi gets tapCount 2, and a third in time gets 3. Otherwise the count stays at 1.
            if (h != s.taps.end() && s.now - h->second.endTime <= kMultiTapSeconds &&
                Vector2::Distance(h->second.endPos, pos) <= radius)
                nf.tapCount = h->second.count + 1;
            s.fingers.push_back(nf);
            if (e.finger == 0) PressMouse0(true);
            return true;
        }
        case EventType::PointerMove:
            if (e.finger == 0) s.mousePos = pos;
            if (f && f->held) f->pos = pos;
            return true;
        case EventType::PointerUp:
            if (e.finger == 0) s.mousePos = pos;
            // The mouse has already moved to the release point, even if there is no press to end.
            if (!f || !f->held) return true;
            f->pos = pos;
            f->held = false;
            f->ended = true;
            // Times are those of the frame that applies the event, not of the moment it was
            // queued.
            s.taps[e.finger] = TapHistory{s.now, pos, f->tapCount};
            gate.fingerReleased.insert(e.finger);
            if (e.finger == 0) PressMouse0(false);
            return true;
        case EventType::PointerCancel:
            if (!f || !f->held) return true;
            f->held = false;
            f->canceled = true;
            // A canceled press is no tap, so the next press starts again at 1.
            s.taps.erase(e.finger);
            gate.fingerReleased.insert(e.finger);
            if (e.finger == 0) PressMouse0(false);
            return true;
        default:
            return true;
    }
}

void BuildTouches() {
    State& s = St();
    s.touches.clear();
    for (const auto& f : s.fingers) {
        // Hidden fingers are still tracked. With mouse-as-touch off, finger 0 goes on driving the
        // mouse position and Mouse0.
        const bool shown = f.id == 0 ? s.mouseAsTouch : static_cast<bool>(Input::multiTouchEnabled);
        if (!shown) continue;
        Touch t;
        t.fingerId = f.id;
        t.position = f.pos;
        t.began = f.began;
        // A new finger has no earlier position to compare with, so its delta is zero even if it
        // moved in the frame it went down.
        t.deltaPosition = f.began ? Vector2{} : f.pos - f.framePos;
        t.tapCount = f.tapCount;
        // The order decides when several flags are set: a tap that starts and ends in one frame
        // reports Ended, with began still true.
        if (f.canceled)
            t.phase = TouchPhase::Canceled;
        else if (f.ended)
            t.phase = TouchPhase::Ended;
        else if (f.began)
            t.phase = TouchPhase::Began;
        else if (f.pos.x != f.framePos.x || f.pos.y != f.framePos.y)
            t.phase = TouchPhase::Moved;
        else
            t.phase = TouchPhase::Stationary;
        s.touches.push_back(t);
    }
}

void Queue(Event e) {
    St().queue.push_back(e);
}

struct ButtonDef {
    std::string_view name;
    std::array<KeyCode, 2> keys;
};
// The array needs two keys, so a button with one key repeats it. ReadButton combines keys with
// "or", so the repeat changes nothing.
constexpr std::array<ButtonDef, 2> kButtons = {{
    {"Fire1", {KeyCode::Mouse0, KeyCode::LeftControl}},
    {"Cancel", {KeyCode::Escape, KeyCode::Escape}},
}};

struct AxisDef {
    std::string_view name;
    std::array<KeyCode, 2> negative;
    std::array<KeyCode, 2> positive;
};
constexpr std::array<AxisDef, 2> kAxes = {{
    {"Horizontal", {KeyCode::LeftArrow, KeyCode::A}, {KeyCode::RightArrow, KeyCode::D}},
    {"Vertical", {KeyCode::DownArrow, KeyCode::S}, {KeyCode::UpArrow, KeyCode::W}},
}};

// The kind is part of the remembered key, so a button and an axis of the same unknown name are
// each logged once per run.
void LogUnknownOnce(std::string_view what, std::string_view name) {
    auto& logged = St().unknownNamesLogged;
    std::string key = std::string(what) + ":" + std::string(name);
    if (!logged.insert(key).second) return;
    Debug::LogError("Input: " + std::string(what) + " '" + std::string(name) + "' is not set up");
}

const ButtonDef* FindButton(std::string_view name) {
    for (const auto& b : kButtons)
        if (b.name == name) return &b;
    LogUnknownOnce("button", name);
    return nullptr;
}

struct ButtonRead {
    bool was = false, now = false, anyDown = false, anyUp = false;
};
// Merges a button's keys into one reading, so that the callers can treat a change from one key to
// the other as a single press.
ButtonRead ReadButton(const ButtonDef& b) {
    ButtonRead r;
    for (KeyCode k : b.keys) {
        const KeyState& ks = Key(k);
        r.was |= ks.wasHeld;
        r.now |= ks.held;
        r.anyDown |= ks.down;
        r.anyUp |= ks.up;
    }
    return r;
}

float ReadAxis(std::string_view name) {
    for (const auto& a : kAxes) {
        if (a.name != name) continue;
        bool neg = false, pos = false;
        for (KeyCode k : a.negative) neg |= Input::GetKey(k);
        for (KeyCode k : a.positive) pos |= Input::GetKey(k);
        // Opposite directions cancel out: A and D together give 1 - 1 = 0. Two keys for the same
        // direction still give 1.
        return (pos ? 1.0f : 0.0f) - (neg ? 1.0f : 0.0f);
    }
    LogUnknownOnce("axis", name);
    return 0.0f;
}

}  // namespace

const char* KeyCodeName(KeyCode key) {
    const auto i = static_cast<size_t>(key);
    return i < kKeyCount ? kKeyNames[i] : "None";
}

int Screen::width() {
    return St().width;
}
int Screen::height() {
    return St().height;
}
float Screen::dpi() {
    return St().dpi;
}

// Call once per frame before anything reads the input. The steps depend on their order: last
// frame's edges are cleared, then events are applied, then touches are built from the result.
void Input::BeginFrame(double realTimeSinceStart) {
    State& s = St();
    s.now = realTimeSinceStart;
    ++s.serial;
    for (auto& k : s.keys) {
        k.wasHeld = k.held;
        k.down = k.up = false;
    }
    // Fingers that were let go last frame have been shown once and leave now, which frees their
    // ids for presses that waited.
    std::erase_if(s.fingers, [](const Finger& f) { return !f.held; });
    for (auto& f : s.fingers) {
        // The position becomes the base for this frame's delta, so it must be saved before any
        // move is applied.
        f.began = f.ended = f.canceled = false;
        f.framePos = f.pos;
    }

    std::vector<Event> events = std::move(s.queue);
    s.queue.clear();
    std::vector<Event> carried;
    FrameGate gate;
    for (const Event& e : events) {
        bool applied = true;
        if (e.type == EventType::KeyDown || e.type == EventType::KeyUp) {
            applied = ApplyKey(e, gate);
        } else {
            // Events of extra fingers are dropped here, not carried over to a later frame.
            if (e.finger != 0 && !multiTouchEnabled) continue;
            applied = ApplyPointer(e, gate);
        }
        if (!applied) carried.push_back(e);
    }
    // Waiting events go to the front of the next frame's queue, ahead of whatever is queued from
    // now on.
    s.queue = std::move(carried);
    BuildTouches();
}

long Input::FrameSerial() {
    return St().serial;
}

void Input::QueuePointerDown(Vector2 screenPos, int finger) {
    Queue({EventType::PointerDown, finger, KeyCode::None, screenPos, true});
}
void Input::QueuePointerMove(Vector2 screenPos, int finger) {
    Queue({EventType::PointerMove, finger, KeyCode::None, screenPos, true});
}
void Input::QueuePointerUp(Vector2 screenPos, int finger) {
    Queue({EventType::PointerUp, finger, KeyCode::None, screenPos, true});
}
void Input::QueuePointerCancel(int finger) {
    Queue({EventType::PointerCancel, finger, KeyCode::None, {}, false});
}

void Input::QueueKeyDown(KeyCode key) {
    // Sent as finger 0 without a position, so a simulated click also produces a touch at the
    // current mouse position.
    if (key == KeyCode::Mouse0) {
        Queue({EventType::PointerDown, 0, KeyCode::None, {}, false});
    } else if (ValidKey(key)) {
        Queue({EventType::KeyDown, 0, key, {}, false});
    }
}
void Input::QueueKeyUp(KeyCode key) {
    if (key == KeyCode::Mouse0) {
        Queue({EventType::PointerUp, 0, KeyCode::None, {}, false});
    } else if (ValidKey(key)) {
        Queue({EventType::KeyUp, 0, key, {}, false});
    }
}

void Input::SetScreenSize(int w, int h) {
    if (w < 1 || h < 1) {
        Debug::LogWarning("Input::SetScreenSize: refused " + std::to_string(w) + " x " + std::to_string(h));
        return;
    }
    St().width = w;
    St().height = h;
}

void Input::SetScreenDpi(float dpi) {
    // Written as a negation so that NaN is refused along with zero and negative values. A refused
    // value leaves the old one in place.
    if (!(dpi > 0)) {
        Debug::LogWarning("Input::SetScreenDpi: refused " + std::to_string(dpi));
        return;
    }
    St().dpi = dpi;
}

void Input::SetMouseAsTouch(bool on) {
    St().mouseAsTouch = on;
    // Rebuilt at once, so the current frame's touches already follow the new setting.
    BuildTouches();
}
bool Input::mouseAsTouch() {
    return St().mouseAsTouch;
}

bool Input::GetKeyDown(KeyCode key) {
    return ValidKey(key) && Key(key).down;
}
bool Input::GetKey(KeyCode key) {
    // The down test covers a key that was pressed and released within the frame: it counts as held
    // for that one frame.
    return ValidKey(key) && (Key(key).held || Key(key).down);
}
bool Input::GetKeyUp(KeyCode key) {
    return ValidKey(key) && Key(key).up;
}

bool Input::anyKey() {
    for (const auto& k : St().keys)
        if (k.held || k.down) return true;
    return false;
}
bool Input::anyKeyDown() {
    for (const auto& k : St().keys)
        if (k.down) return true;
    return false;
}

namespace {
KeyCode MouseKey(int button) {
    switch (button) {
        case 0:
            return KeyCode::Mouse0;
        case 1:
            return KeyCode::Mouse1;
        case 2:
            return KeyCode::Mouse2;
        default:
            // None fails ValidKey, so any other button number reads as not pressed.
            return KeyCode::None;
    }
}
}  // namespace

bool Input::GetMouseButtonDown(int button) {
    return GetKeyDown(MouseKey(button));
}
bool Input::GetMouseButton(int button) {
    return GetKey(MouseKey(button));
}
bool Input::GetMouseButtonUp(int button) {
    return GetKeyUp(MouseKey(button));
}
Vector3 Input::mousePosition() {
    return Vector3(St().mousePos);
}

int Input::touchCount() {
    return static_cast<int>(St().touches.size());
}

Touch Input::GetTouch(int i) {
    const auto& t = St().touches;
    if (i < 0 || i >= static_cast<int>(t.size())) {
        // Also reached for index 0 when there are no touches. The caller gets a default Touch.
        Debug::LogError("Input::GetTouch: index " + std::to_string(i) + " out of range (touchCount " +
                        std::to_string(t.size()) + ")");
        return Touch{};
    }
    return t[static_cast<size_t>(i)];
}

// A reference to the live list: BeginFrame, SetMouseAsTouch and the two resets change it.
const std::vector<Touch>& Input::touches() {
    return St().touches;
}

bool Input::GetButtonDown(std::string_view name) {
    const ButtonDef* b = FindButton(name);
    if (!b) return false;
    ButtonRead r = ReadButton(*b);
    // With LeftControl already held, clicking Mouse0 is not a new Fire1 press, because the button
    // was held at the end of the last frame.
    return r.anyDown && !r.was;
}
bool Input::GetButton(std::string_view name) {
    const ButtonDef* b = FindButton(name);
    if (!b) return false;
    ButtonRead r = ReadButton(*b);
    // The second part makes a press shorter than a frame count as held once, as GetKey does for
    // keys.
    return r.now || (r.anyDown && !r.was);
}
bool Input::GetButtonUp(std::string_view name) {
    const ButtonDef* b = FindButton(name);
    if (!b) return false;
    ButtonRead r = ReadButton(*b);
    // Letting go of one key while the other is still held does not release the button.
    return r.anyUp && !r.now;
}

float Input::GetAxis(std::string_view name) {
    return ReadAxis(name);
}
float Input::GetAxisRaw(std::string_view name) {
    return ReadAxis(name);
}

// Makes everything read as released right now, with no up edges or Ended touches. Queued events,
// tap history and the mouse position stay, so events already waiting still apply next frame.
void Input::ResetInputAxes() {
    State& s = St();
    s.keys.fill(KeyState{});
    s.fingers.clear();
    s.touches.clear();
}

// Goes further than ResetInputAxes by dropping queued events, tap history and the mouse position
// too. Screen size, dpi, the mouse-as-touch setting and the frame serial are kept.
void Input::Clear() {
    State& s = St();
    s.queue.clear();
    s.keys.fill(KeyState{});
    s.fingers.clear();
    s.touches.clear();
    s.taps.clear();
    s.mousePos = Vector2{};
}

}  // namespace engine

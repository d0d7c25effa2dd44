/*
 * Turns script text into timed events and plays them into Input's queue, one Feed per frame.
 * ParseInputScript cuts the text into lines and tokens, builds one ScriptEvent per event line and
 * hands the list over only once the whole text has parsed. Feed walks that list with next_, while
 * pending_ and pendingSerial_ hold back the second half of a tap or key until Input::FrameSerial
 * changes, so Input::BeginFrame has to run between Feed calls. Object events first ask the shared
 * locator for a position, and a drag is then expanded into press, move and release events inserted
 * into the list. A failed lookup sets error_, which ends playback for that InputScript.
 */
#include <charconv>
#include <cmath>
#include <limits>
#include <string>

#include "engine/debug/debug.h"
#include "engine/input/input.h"

namespace engine {
namespace {

// Splits a line at runs of blanks. The tokens are views into the caller's text, so they are valid
// only while that text lives. Counting '\r' as a blank lets scripts with CRLF line ends parse.
std::vector<std::string_view> Tokens(std::string_view line) {
    std::vector<std::string_view> out;
    size_t i = 0;
    auto space = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; };
    while (i < line.size()) {
        while (i < line.size() && space(line[i])) ++i;
        size_t start = i;
        while (i < line.size() && !space(line[i])) ++i;
        // Trailing blanks leave start == i; skipping that case means a token is never empty, which
        // lets the caller use front() unchecked.
        if (i > start) out.push_back(line.substr(start, i - start));
    }
    return out;
}

// from_chars ignores the locale, so '.' is the decimal point everywhere.
bool ParseNumber(std::string_view token, double& value) {
    double v = 0;
    auto [ptr, ec] = std::from_chars(token.data(), token.data() + token.size(), v);
    // The whole token must be used, so "1.5s" fails. from_chars also accepts "inf" and "nan",
    // which isfinite turns away. `value` is written only on success.
    if (ec != std::errc{} || ptr != token.data() + token.size() || !std::isfinite(v)) return false;
    value = v;
    return true;
}

std::string Quote(std::string_view s) {
    return "'" + std::string(s) + "'";
}

// "back" is Escape; a capital letter is its key with shift.
bool ParseKey(std::string_view name, ScriptEvent& e) {
    e.kind = ScriptEvent::Key;
    e.shift = false;
    if (name == "back") {
        e.kind = ScriptEvent::Back;
        e.key = KeyCode::Escape;
    } else if (name == "space") {
        e.key = KeyCode::Space;
    } else if (name == "backspace") {
        e.key = KeyCode::Backspace;
    } else if (name == "return") {
        e.key = KeyCode::Return;
    } else if (name == "shift") {
        e.key = KeyCode::LeftShift;
    } else if (name.size() == 1 && name[0] >= 'a' && name[0] <= 'z') {
        // Works by offset from A, so it relies on the letters being contiguous in KeyCode: 'd' is
        // 3 past 'a' and gives KeyCode::D.
        e.key = static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (name[0] - 'a'));
    } else if (name.size() == 1 && name[0] >= 'A' && name[0] <= 'Z') {
        e.key = static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (name[0] - 'A'));
        e.shift = true;
    } else if (name.size() == 1 && name[0] >= '0' && name[0] <= '9') {
        e.key = static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha0) + (name[0] - '0'));
    } else {
        return false;
    }
    return true;
}

// One locator shared by every InputScript. The static `registered` makes the OnNewRun hook
// register once, on the first call; the hook empties the locator, so it has to be installed again
// after that.
InputScript::ObjectLocator& Locator() {
    static InputScript::ObjectLocator locator;
    static const bool registered = (OnNewRun([] { locator = nullptr; }), true);
    (void)registered;
    return locator;
}

}  // namespace

bool ParseInputScript(std::string_view text, std::vector<ScriptEvent>& out, std::string& error) {
    std::vector<ScriptEvent> events;
    double lastAt = 0;
    int lineNo = 0;
    size_t pos = 0;
    // Reads lineNo by reference, so the message names the line being parsed. Returning false lets
    // callers write `return fail(...)`.
    auto fail = [&](const std::string& why) {
        error = "input script line " + std::to_string(lineNo) + ": " + why;
        Debug::LogError(error);
        return false;
    };
    // `<=` with pos = end + 1 ends the loop after the last line, with or without a final newline.
    // Empty text gives one blank line, so it parses to an empty list.
    while (pos <= text.size()) {
        size_t end = text.find('\n', pos);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(pos, end - pos);
        pos = end + 1;
        ++lineNo;

        const auto tokens = Tokens(line);
        // '#' counts only at the start of a line: after "tap 5 5" it makes too many tokens and the
        // line is refused, and after an object path it becomes part of the path.
        if (tokens.empty() || tokens[0].front() == '#') continue;
        if (tokens[0] != "at" || tokens.size() < 3)
            return fail(
                "expected 'at SECONDS tap|press|move|release X Y', 'at SECONDS tap-object|drag-to-object "
                "PATH' "
                "or 'at SECONDS key back'");

        ScriptEvent e;
        e.line = lineNo;
        if (!ParseNumber(tokens[1], e.at) || e.at < 0) return fail("bad time " + Quote(tokens[1]));
        // Equal times pass, and Feed then plays those lines in file order.
        if (e.at < lastAt)
            return fail("time " + std::string(tokens[1]) + " is before the line above (" +
                        std::to_string(lastAt) + ")");

        const std::string_view kind = tokens[2];
        if (kind == "key") {
            if (tokens.size() != 4 || !ParseKey(tokens[3], e))
                return fail(
                    "expected 'key back' or 'key K' with K a letter, a digit, space, backspace, return or "
                    "shift");
        } else if (kind == "tap-object" || kind == "drag-to-object") {
            if (tokens.size() < 4) return fail("expected an object path after " + Quote(kind));
            e.kind = kind == "tap-object" ? ScriptEvent::TapObject : ScriptEvent::DragToObject;
            std::string path(tokens[3]);
            for (size_t i = 4; i < tokens.size(); ++i) path += " " + std::string(tokens[i]);
            e.object = std::move(path);
        } else {
            if (kind == "tap")
                e.kind = ScriptEvent::Tap;
            else if (kind == "press")
                e.kind = ScriptEvent::Press;
            else if (kind == "move")
                e.kind = ScriptEvent::Move;
            else if (kind == "release")
                e.kind = ScriptEvent::Release;
            else
                return fail("unknown event " + Quote(kind));
            if (tokens.size() != 5) return fail("expected X Y after " + Quote(kind));
            double x = 0, y = 0;
            constexpr double kMax = std::numeric_limits<float>::max();
            // The range is checked while the value is still a double, because converting one
            // beyond float's range is undefined. Negative coordinates are accepted.
            if (!ParseNumber(tokens[3], x) || std::fabs(x) > kMax) return fail("bad X " + Quote(tokens[3]));
            if (!ParseNumber(tokens[4], y) || std::fabs(y) > kMax) return fail("bad Y " + Quote(tokens[4]));
            e.pos = Vector2{static_cast<float>(x), static_cast<float>(y)};
        }
        lastAt = e.at;
        events.push_back(e);
    }
    // Replaces what `out` held instead of appending to it.
    out = std::move(events);
    return true;
}

// Events play in the order given and are not sorted, so one with a late time holds back those
// behind it.
InputScript::InputScript(std::vector<ScriptEvent> events) : events_(std::move(events)) {}

void InputScript::SetObjectLocator(ObjectLocator locator) {
    Locator() = std::move(locator);
}

void InputScript::Feed(double now) {
    for (;;) {
        const long serial = Input::FrameSerial();
        // Example: a tap queued at serial 5 loops back here and returns. At serial 6 the release
        // is queued and the state becomes Gap; at serial 7 the gap closes and the next due event
        // can play in that same call.
        switch (pending_) {
            case Pending::TapRelease:
            case Pending::KeyUp:
                // `!=` rather than `>`: a new run restarts the serial.
                if (serial == pendingSerial_) return;
                if (pending_ == Pending::TapRelease) {
                    Input::QueuePointerUp(pendingPos_, 0);
                } else {
                    Input::QueueKeyUp(pendingKey_);
                    if (pendingShift_) Input::QueueKeyUp(KeyCode::LeftShift);
                }
                pending_ = Pending::Gap;
                pendingSerial_ = serial;
                return;
            case Pending::Gap:
                if (serial == pendingSerial_) return;
                pending_ = Pending::None;
                break;
            case Pending::None:
                break;
        }
        // Only the front event's time is tested, which is what makes later lines wait for a drag's
        // inserted steps even when their own time has passed.
        if (!error_.empty() || next_ >= events_.size() || events_[next_].at > now) return;
        const ScriptEvent e = events_[next_++];
        Vector2 tapAt = e.pos;
        if (e.kind == ScriptEvent::TapObject || e.kind == ScriptEvent::DragToObject) {
            // A tap needs its target on screen; a drag exists to fetch one that may not be, so the
            // flag is passed as onScreenOnly.
            const bool tap = e.kind == ScriptEvent::TapObject;
            std::string why = "no object lookup is installed";
            std::optional<Vector2> centre = Locator() ? Locator()(e.object, &why, tap) : std::nullopt;
            if (!centre) {
                error_ = "input script line " + std::to_string(e.line) + ": cannot " +
                         (tap ? "tap " : "drag to ") + Quote(e.object) + ": " + why;
                Debug::LogError(error_);
                return;
            }
            tapAt = *centre;
        }
        if (e.kind == ScriptEvent::DragToObject) {
            // Timed from now, not from the line's time, so a late start still holds before the release.
            const float fromX = Screen::width() * 0.5f;
            // Moves the pointer as far as the object has to travel. On a 1280 wide screen with the
            // object at x = 1000, fromX is 640 and dx is -360: twelve moves of -30 end at x = 280,
            // the last 0.4 s after the start, leaving 0.5 s of holding before the release.
            const float dx = fromX - tapAt.x;
            std::vector<ScriptEvent> drag;
            auto add = [&](ScriptEvent::Kind kind, double at, float x) {
                // Copying the drag event keeps its object path and line number on each step; the
                // Release case tells a drag's release from a written one by that path.
                ScriptEvent step = e;
                step.kind = kind;
                step.at = at;
                step.pos = {x, tapAt.y};
                drag.push_back(step);
            };
            add(ScriptEvent::Press, now, fromX);
            for (int i = 1; i <= kDragSteps; ++i)
                add(ScriptEvent::Move, now + kDragMoveSeconds * i / kDragSteps, fromX + dx * i / kDragSteps);
            add(ScriptEvent::Release, now + kDragReleaseSeconds, fromX + dx);
            // next_ is already past the drag event, so the steps land directly behind it and play
            // before later lines. events() grows by them too.
            events_.insert(events_.begin() + static_cast<std::ptrdiff_t>(next_), drag.begin(), drag.end());
            continue;
        }
        switch (e.kind) {
            case ScriptEvent::Tap:
            case ScriptEvent::TapObject:
                Input::QueuePointerDown(tapAt, 0);
                pending_ = Pending::TapRelease;
                pendingPos_ = tapAt;
                pendingSerial_ = serial;
                break;
            case ScriptEvent::Press:
                Input::QueuePointerDown(e.pos, 0);
                break;
            case ScriptEvent::Move:
                Input::QueuePointerMove(e.pos, 0);
                break;
            case ScriptEvent::Release:
                Input::QueuePointerUp(e.pos, 0);
                // A drag's own release (its steps keep the object path) is a frame apart from what follows.
                if (!e.object.empty()) {
                    pending_ = Pending::Gap;
                    pendingSerial_ = serial;
                    return;
                }
                break;
            case ScriptEvent::Back:
            case ScriptEvent::Key:
                // Shift goes down before the key and comes up after it, so the key's press and
                // release are both queued inside the shift hold.
                if (e.shift) Input::QueueKeyDown(KeyCode::LeftShift);
                Input::QueueKeyDown(e.key);
                pending_ = Pending::KeyUp;
                pendingKey_ = e.key;
                pendingShift_ = e.shift;
                pendingSerial_ = serial;
                break;
            case ScriptEvent::DragToObject:
                break;
        }
    }
}

// A Gap counts as done because nothing is left to queue. After a failed lookup this stays false,
// so a loop waiting for the end must check error() as well.
bool InputScript::Done() const {
    return error_.empty() && next_ >= events_.size() &&
           (pending_ == Pending::None || pending_ == Pending::Gap);
}

}  // namespace engine

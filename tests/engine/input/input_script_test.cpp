/*
 * Tests the text script that plays input over simulated time. ParseInputScript turns lines into
 * ScriptEvents or refuses the whole text, InputScript::Feed queues the events that are due, and
 * Input::BeginFrame makes them visible to the Input getters, so Feed has to come before BeginFrame
 * in a frame. Events that name an object ask the locator set by SetObjectLocator for its position,
 * and a failed lookup stops the script with an error. Input and the locator are static state
 * shared by the tests, which is why the fixture resets the run before each one.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/core/run.h"
#include "engine/debug/debug.h"
#include "engine/input/input.h"

namespace engine {
namespace {

class InputScriptTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Debug::SetStderr(false);
        // Must also drop the object locator: those set below capture locals of their test by
        // reference, and one test needs that none is installed.
        ResetRun();
    }
};

// --- Parsing -------------------------------------------------------------------------------------------

TEST_F(InputScriptTest, ParsesEveryEventKind) {
    const std::string text =
        "# warm-up\n"
        "\n"
        "at 0 tap 10 20\n"
        "   # indented comment\n"
        "at 0.5 press 1.5 -2\r\n"
        "\tat   0.75\tmove 3 4  \n"
        "at 0.75 release 1e2 0.25\n"
        "at 12 key back\n"
        "at 12 tap-object Strip/Content/Puzzle\n"
        "at 13 tap-object Dropdown List/Item   1\n"
        "at 14 drag-to-object Strip/Content/Far";
    std::vector<ScriptEvent> events;
    std::string error;
    ASSERT_TRUE(ParseInputScript(text, events, error)) << error;
    struct Want {
        double at;
        ScriptEvent::Kind kind;
        Vector2 pos;
        int line;
        std::string object = {};
    };
    const std::vector<Want> want = {
        {0, ScriptEvent::Tap, {10, 20}, 3},
        {0.5, ScriptEvent::Press, {1.5f, -2}, 5},
        {0.75, ScriptEvent::Move, {3, 4}, 6},
        {0.75, ScriptEvent::Release, {100, 0.25f}, 7},
        {12, ScriptEvent::Back, {0, 0}, 8},
        {12, ScriptEvent::TapObject, {0, 0}, 9, "Strip/Content/Puzzle"},
        {13, ScriptEvent::TapObject, {0, 0}, 10, "Dropdown List/Item 1"},
        {14, ScriptEvent::DragToObject, {0, 0}, 11, "Strip/Content/Far"},
    };
    ASSERT_EQ(events.size(), want.size());
    for (size_t i = 0; i < want.size(); ++i) {
        EXPECT_EQ(events[i].at, want[i].at) << i;
        EXPECT_EQ(events[i].kind, want[i].kind) << i;
        EXPECT_EQ(events[i].pos, want[i].pos) << i;
        EXPECT_EQ(events[i].line, want[i].line) << i;
        EXPECT_EQ(events[i].object, want[i].object) << i;
    }
}

TEST_F(InputScriptTest, EmptyAndCommentOnlyScriptsHaveNoEvents) {
    for (const char* text : {"", "\n\n", "# nothing\n   \n#at 1 tap 1 1\n"}) {
        // Starts with three events to show that a successful parse replaces the old content, even
        // with nothing.
        std::vector<ScriptEvent> events(3);
        std::string error;
        EXPECT_TRUE(ParseInputScript(text, events, error)) << text;
        EXPECT_TRUE(events.empty()) << text;
    }
}

TEST_F(InputScriptTest, RefusesMalformedLinesNamingTheLine) {
    struct Row {
        std::string text;
        int line;
        const char* why;
    };
    const std::vector<Row> rows = {
        {"tap 1 2", 1, "expected 'at SECONDS"},
        {"AT 1 tap 1 2", 1, "expected 'at SECONDS"},
        {"at 1", 1, "expected 'at SECONDS"},
        {"# ok\nat x tap 1 2", 2, "bad time 'x'"},
        {"at -1 tap 1 2", 1, "bad time '-1'"},
        {"at 1,5 tap 1 2", 1, "bad time '1,5'"},
        {"at nan tap 1 2", 1, "bad time 'nan'"},
        {"at inf tap 1 2", 1, "bad time 'inf'"},
        {"at 1 jump 1 2", 1, "unknown event 'jump'"},
        {"at 1 tap 1", 1, "expected X Y after 'tap'"},
        {"at 1 move 1 2 3", 1, "expected X Y after 'move'"},
        {"at 1 press 1 2 # trailing", 1, "expected X Y after 'press'"},
        {"at 1 release 1.0.0 2", 1, "bad X '1.0.0'"},
        {"at 1 tap 1 y", 1, "bad Y 'y'"},
        {"at 1 tap 1 1e39", 1, "bad Y '1e39'"},
        {"at 1 key", 1, "expected 'key back'"},
        {"at 1 key enter", 1, "expected 'key back'"},
        {"at 1 key back now", 1, "expected 'key back'"},
        {"at 1 key ab", 1, "expected 'key back'"},
        {"at 1 key %", 1, "expected 'key back'"},
        {"at 1 tap-object", 1, "expected an object path after 'tap-object'"},
        {"at 1 drag-to-object", 1, "expected an object path after 'drag-to-object'"},
        {"at 2 tap 1 1\n\nat 1 tap 1 1", 3, "before the line above"},
    };
    for (const Row& r : rows) {
        LogCapture log;
        std::vector<ScriptEvent> events(1);
        // A marker value: if it survives, the refused parse did not touch the caller's events.
        events[0].at = 42;
        std::string error;
        EXPECT_FALSE(ParseInputScript(r.text, events, error)) << r.text;
        EXPECT_NE(error.find("line " + std::to_string(r.line) + ":"), std::string::npos)
            << r.text << " -> " << error;
        EXPECT_NE(error.find(r.why), std::string::npos) << r.text << " -> " << error;
        EXPECT_TRUE(log.Contains(error)) << r.text;
        ASSERT_EQ(events.size(), 1u) << "refused script must leave the output alone: " << r.text;
        EXPECT_EQ(events[0].at, 42);
    }
}

// --- Feeding over simulated time -------------------------------------------------------------------------

struct FrameSeen {
    double t;
    // The back fields read Escape, the key that "key back" presses.
    bool mouseDown, mouseHeld, mouseUp, backDown, backUp;
    Vector2 mouse;
    int touches;
};

// Frames at 60 per second from t = 0, each fed by the script first as the frame loop does.
std::vector<FrameSeen> Play(InputScript& script, int frames) {
    std::vector<FrameSeen> seen;
    for (int n = 0; n < frames; ++n) {
        // Computed from n and not summed up, so that no rounding error builds up: frame 30 is at
        // exactly 0.5 and is the one where an event at 0.5 is due.
        const double t = n / 60.0;
        script.Feed(t);
        Input::BeginFrame(t);
        seen.push_back({t, Input::GetMouseButtonDown(0), Input::GetMouseButton(0), Input::GetMouseButtonUp(0),
                        Input::GetKeyDown(KeyCode::Escape), Input::GetKeyUp(KeyCode::Escape),
                        Vector2(Input::mousePosition()), Input::touchCount()});
    }
    return seen;
}

InputScript Parsed(const std::string& text) {
    std::vector<ScriptEvent> events;
    std::string error;
    EXPECT_TRUE(ParseInputScript(text, events, error)) << error;
    return InputScript(std::move(events));
}

// Index of the frame in which an event at t is first due, such as 75 for 1.25. Callers use it as
// an index at once, so the played frames have to reach t, or it gives -1.
int FirstFrameAt(const std::vector<FrameSeen>& seen, double t) {
    for (size_t i = 0; i < seen.size(); ++i)
        if (seen[i].t >= t) return static_cast<int>(i);
    return -1;
}

TEST_F(InputScriptTest, PlaysTapBackAndDragOverTime) {
    InputScript script = Parsed(
        "at 0.5 tap 10 20\n"
        "at 0.5 key back\n"
        "at 1.0 press 5 5\n"
        "at 1.0 move 6 7\n"
        "at 1.25 release 8 9\n");
    // 100 frames end at 99 / 60 = 1.65 s, past the last event.
    const auto seen = Play(script, 100);
    ASSERT_TRUE(script.Done());

    const int tap = FirstFrameAt(seen, 0.5);
    for (int i = 0; i < tap; ++i) ASSERT_FALSE(seen[i].mouseHeld || seen[i].backDown) << "frame " << i;
    // The tap starts in frame 30 and needs two frames, press then release; the back key due at the
    // same time takes frames 32 and 33.
    EXPECT_TRUE(seen[tap].mouseDown);
    EXPECT_FALSE(seen[tap].mouseUp);
    EXPECT_EQ(seen[tap].mouse, Vector2(10, 20));
    EXPECT_TRUE(seen[tap + 1].mouseUp);
    EXPECT_FALSE(seen[tap + 1].mouseDown);
    EXPECT_FALSE(seen[tap + 1].backDown);  // the back waits for a frame of its own
    EXPECT_TRUE(seen[tap + 2].backDown);
    EXPECT_FALSE(seen[tap + 2].backUp);
    EXPECT_TRUE(seen[tap + 3].backUp);

    const int press = FirstFrameAt(seen, 1.0);
    EXPECT_TRUE(seen[press].mouseDown);
    EXPECT_EQ(seen[press].mouse, Vector2(6, 7));  // the move due with it lands in the same frame
    const int release = FirstFrameAt(seen, 1.25);
    for (int i = press + 1; i < release; ++i) EXPECT_TRUE(seen[i].mouseHeld && !seen[i].mouseUp) << i;
    EXPECT_TRUE(seen[release].mouseUp);
    EXPECT_EQ(seen[release].mouse, Vector2(8, 9));
    EXPECT_EQ(seen[release + 1].touches, 0);
}

TEST_F(InputScriptTest, TapsAnObjectAtItsCentreAndStopsAtOneItCannotFind) {
    std::vector<std::string> asked;
    InputScript::SetObjectLocator(
        [&](std::string_view path, std::string* why, bool) -> std::optional<Vector2> {
            asked.emplace_back(path);
            if (path == "Menu/Play") return Vector2{300, 200};
            *why = "'" + std::string(path) + "' is off screen";
            return std::nullopt;
        });
    InputScript script = Parsed(
        "at 0.5 tap-object Menu/Play\n"
        "at 1.0 tap-object Menu/Far\n"
        "at 1.5 tap 1 1\n");
    LogCapture log;
    // 120 frames run to about 1.98 s, so the tap at 1.5 would have shown up had the script gone on
    // after the failure.
    const auto seen = Play(script, 120);
    const int tap = FirstFrameAt(seen, 0.5);
    EXPECT_TRUE(seen[tap].mouseDown);
    EXPECT_EQ(seen[tap].mouse, Vector2(300, 200));
    EXPECT_TRUE(seen[tap + 1].mouseUp);
    // Looked up when due, once each; nothing after the failed line plays.
    EXPECT_EQ(asked, (std::vector<std::string>{"Menu/Play", "Menu/Far"}));
    for (int i = tap + 2; i < static_cast<int>(seen.size()); ++i) EXPECT_FALSE(seen[i].mouseHeld) << i;
    // A stopped script is not Done; error() is what tells it from one that still waits.
    EXPECT_FALSE(script.Done());
    EXPECT_EQ(script.error(), "input script line 2: cannot tap 'Menu/Far': 'Menu/Far' is off screen");
    EXPECT_TRUE(log.Contains(script.error()));
}

TEST_F(InputScriptTest, DragsAnObjectFromOffScreenToTheMiddleAndHoldsBeforeTheRelease) {
    std::vector<bool> onScreenOnly;
    InputScript::SetObjectLocator(
        [&](std::string_view path, std::string* why, bool onScreen) -> std::optional<Vector2> {
            // A drag asks with onScreen false, since its object may lie outside the screen, as at
            // x = 2000 here.
            onScreenOnly.push_back(onScreen);
            if (path == "Strip/Far") return Vector2{2000, 150};
            *why = "no active object";
            return std::nullopt;
        });
    // The tap written before the release is due waits for it, and comes a frame after it.
    InputScript script = Parsed(
        "at 0.5 drag-to-object Strip/Far\n"
        "at 1.0 tap 5 5\n"
        "at 2.0 drag-to-object Strip/Gone\n");
    LogCapture log;
    const auto seen = Play(script, 180);
    EXPECT_EQ(onScreenOnly, (std::vector<bool>{false, false}));
    const int press = FirstFrameAt(seen, 0.5);
    EXPECT_TRUE(seen[press].mouseDown);
    EXPECT_EQ(seen[press].mouse, Vector2(640, 150));  // the screen's centre on the object's row
    int release = press + 1;
    while (release < static_cast<int>(seen.size()) && !seen[release].mouseUp) ++release;
    ASSERT_LT(release, static_cast<int>(seen.size()));
    // Frames come every 1/60 s, so the release can be up to one frame late; 1e-9 allows for
    // rounding.
    EXPECT_NEAR(seen[release].t - seen[press].t, InputScript::kDragReleaseSeconds, 1 / 60.0 + 1e-9);
    // One frame beyond the move's duration, by which the pointer must have reached its end point.
    const int moved = FirstFrameAt(seen, seen[press].t + InputScript::kDragMoveSeconds + 1 / 60.0);
    for (int i = press + 1; i < release; ++i) {
        EXPECT_TRUE(seen[i].mouseHeld) << i;
        EXPECT_LE(seen[i].mouse.x, seen[i - 1].mouse.x) << "moves one way only, frame " << i;
    }
    // The object has to travel 2000 - 640 = 1360 to the left to reach the middle, and the pointer
    // covers the same distance from 640, ending at -720, outside the screen.
    for (int i = moved; i <= release; ++i)
        EXPECT_EQ(seen[i].mouse, Vector2(640 - 1360, 150)) << "still at the end, frame " << i;
    EXPECT_TRUE(seen[release + 1].mouseDown);
    EXPECT_EQ(seen[release + 1].mouse, Vector2(5, 5));
    EXPECT_EQ(script.error(), "input script line 3: cannot drag to 'Strip/Gone': no active object");
    EXPECT_TRUE(log.Contains(script.error()));
}

TEST_F(InputScriptTest, TypesKeysOneFrameEachWithShiftForCapitals) {
    InputScript script = Parsed(
        "at 0 key a\n"
        "at 0 key B\n"
        "at 0 key 7\n"
        "at 0 key space\n"
        "at 0 key backspace\n"
        "at 0 key return\n");
    struct Seen {
        std::vector<KeyCode> down;
        bool shift;
    };
    std::vector<Seen> frames;
    const std::vector<KeyCode> keys = {KeyCode::A,     KeyCode::B,         KeyCode::Alpha7,
                                       KeyCode::Space, KeyCode::Backspace, KeyCode::Return};
    for (int n = 0; n < 14; ++n) {
        // The clock stands still and all six events are due at once, so the spacing comes from the
        // script. A key takes two frames, down and up, which makes 12 of the 14.
        script.Feed(1);
        Input::BeginFrame(1 + n / 60.0);
        Seen s{{}, Input::GetKey(KeyCode::LeftShift)};
        for (KeyCode k : keys)
            if (Input::GetKeyDown(k)) s.down.push_back(k);
        // Frames with neither are skipped. Shift held on too long would add an entry and break the
        // size check below.
        if (!s.down.empty() || s.shift) frames.push_back(s);
    }
    // Each key is down in a frame of its own (up in the next), and shift is held only with the capital.
    ASSERT_EQ(frames.size(), keys.size());
    for (size_t i = 0; i < keys.size(); ++i) {
        EXPECT_EQ(frames[i].down, std::vector<KeyCode>{keys[i]}) << i;
        EXPECT_EQ(frames[i].shift, keys[i] == KeyCode::B) << i;
    }
    EXPECT_TRUE(script.Done());
}

TEST_F(InputScriptTest, TapObjectWithoutALookupIsAnError) {
    InputScript script = Parsed("at 0 tap-object Menu/Play\n");
    LogCapture log;
    Play(script, 2);
    EXPECT_NE(script.error().find("no object lookup is installed"), std::string::npos) << script.error();
}

TEST_F(InputScriptTest, TapNeverCollapsesIntoOneFrame) {
    InputScript script = Parsed("at 0 tap 1 1\nat 0 tap 2 2\n");
    // Fed several times between frames: the release still waits for the next frame.
    script.Feed(5);
    script.Feed(5);
    Input::BeginFrame(5);
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    EXPECT_FALSE(Input::GetMouseButtonUp(0));
    EXPECT_FALSE(script.Done());

    std::vector<bool> downs, ups;
    // The time fed stays the same throughout: both taps are overdue, and only BeginFrame lets the
    // next step through.
    for (int n = 1; n <= 4; ++n) {
        script.Feed(5);
        script.Feed(5);
        Input::BeginFrame(5 + n / 60.0);
        downs.push_back(Input::GetMouseButtonDown(0));
        ups.push_back(Input::GetMouseButtonUp(0));
    }
    // Release, then the second tap in the frame after it (never together), then its release.
    EXPECT_EQ(downs, (std::vector<bool>{false, true, false, false}));
    EXPECT_EQ(ups, (std::vector<bool>{true, false, true, false}));
    EXPECT_TRUE(script.Done());
}

TEST_F(InputScriptTest, WaitsUntilEachEventIsDue) {
    InputScript script = Parsed("at 2 press 1 1\nat 3 release 1 1\n");
    // An event is due from its exact time on: 1.999 is too early for 2, and 2.0 is enough.
    script.Feed(1.999);
    Input::BeginFrame(1.999);
    EXPECT_FALSE(Input::GetMouseButton(0));
    script.Feed(2.0);
    Input::BeginFrame(2.0);
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    EXPECT_FALSE(script.Done());
    // Late feeding plays an overdue event and does not drop it.
    script.Feed(10);
    Input::BeginFrame(10);
    EXPECT_TRUE(Input::GetMouseButtonUp(0));
    EXPECT_TRUE(script.Done());
}

// Unlike a tap, a press and a release written as separate lines are not spread over frames. Input
// then reports down and up together, so a script that needs the button held across frames gives
// the release a later time or uses a tap.
TEST_F(InputScriptTest, PressAndReleaseWrittenTogetherShareAFrame) {
    InputScript script = Parsed("at 1 press 4 4\nat 1 release 4 4\n");
    script.Feed(1);
    Input::BeginFrame(1);
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    EXPECT_TRUE(Input::GetMouseButtonUp(0));
    EXPECT_TRUE(script.Done());
}

TEST_F(InputScriptTest, EmptyScriptIsDone) {
    InputScript script;
    // With no events there is nothing to wait for, so a default script is done before the first
    // feed.
    EXPECT_TRUE(script.Done());
    script.Feed(100);
    EXPECT_TRUE(script.Done());
}

}  // namespace
}  // namespace engine

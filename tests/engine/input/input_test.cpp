/*
 * Tests how queued input becomes per-frame state. The Queue calls only collect events;
 * Input::BeginFrame applies them and sets the down, held and up values and the touches that the
 * getters then report until the next frame. Tests therefore queue, advance a simulated 60 Hz clock
 * and read. The same clock drives tap counting, so its timing is exact and needs no waiting. Input
 * is static state, and ResetRun returns it to its defaults before each test of the fixture and
 * between table rows that must not affect each other.
 */
#include "engine/input/input.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/run.h"
#include "engine/debug/debug.h"

namespace engine {
namespace {

// A fresh run and a simulated clock at 60 frames per second.
class InputFrames : public ::testing::Test {
  protected:
    void SetUp() override {
        Debug::SetStderr(false);
        ResetRun();
    }
    void Frame() {
        // The clock belongs to the fixture, so a ResetRun inside a test does not set it back.
        now_ += 1.0 / 60.0;
        Input::BeginFrame(now_);
    }
    void FrameAt(double t) {
        now_ = t;
        Input::BeginFrame(now_);
    }
    double now_ = 0;
};

// --- Press table, run against every way a button can be pressed -------------------------------------

struct Device {
    const char* name;
    // down and up queue an event; the three readers are to be called after the next BeginFrame.
    // This lets one table drive keys, the pointer and mouse buttons alike.
    std::function<void()> down, up;
    std::function<bool()> isDown, isHeld, isUp;
};
// GoogleTest finds this by argument-dependent lookup, so it has to stay in Device's namespace;
// without it a failing parameter is printed as raw bytes.
void PrintTo(const Device& d, std::ostream* os) {
    *os << d.name;
}

std::vector<Device> Devices() {
    const Vector2 p{10, 20};
    // The pointer is expected to act as mouse button 0. Mouse0 queued as a key is read through
    // both the key and the button getters, so a true result needs the two to agree. The names also
    // become test names, which may hold only letters, digits and underscores.
    return {
        {"Key", [] { Input::QueueKeyDown(KeyCode::Space); }, [] { Input::QueueKeyUp(KeyCode::Space); },
         [] { return Input::GetKeyDown(KeyCode::Space); }, [] { return Input::GetKey(KeyCode::Space); },
         [] { return Input::GetKeyUp(KeyCode::Space); }},
        {"Pointer", [p] { Input::QueuePointerDown(p); }, [p] { Input::QueuePointerUp(p); },
         [] { return Input::GetMouseButtonDown(0); }, [] { return Input::GetMouseButton(0); },
         [] { return Input::GetMouseButtonUp(0); }},
        {"Mouse0Key", [] { Input::QueueKeyDown(KeyCode::Mouse0); },
         [] { Input::QueueKeyUp(KeyCode::Mouse0); },
         [] { return Input::GetKeyDown(KeyCode::Mouse0) && Input::GetMouseButtonDown(0); },
         [] { return Input::GetKey(KeyCode::Mouse0) && Input::GetMouseButton(0); },
         [] { return Input::GetKeyUp(KeyCode::Mouse0) && Input::GetMouseButtonUp(0); }},
        {"SecondMouseButton", [] { Input::QueueKeyDown(KeyCode::Mouse1); },
         [] { Input::QueueKeyUp(KeyCode::Mouse1); }, [] { return Input::GetMouseButtonDown(1); },
         [] { return Input::GetMouseButton(1); }, [] { return Input::GetMouseButtonUp(1); }},
    };
}

// The names give the order of queueing within one frame: UpDown releases a held button and presses
// it again before the next BeginFrame.
enum class Act { None, Down, Up, DownUp, UpDown, UpUp };
struct Step {
    Act act;
    bool down, held, up;
};

class InputPressTable : public InputFrames, public ::testing::WithParamInterface<Device> {};

TEST_P(InputPressTable, FollowsEveryStep) {
    const Device& d = GetParam();
    // The rows run in sequence on one device and build on each other: the repeated Down needs the
    // Down before it. After DownUp in one frame all three readers are true, so code that polls
    // only the held state still sees the short press. UpDown reports just the up, and the press
    // follows in the next frame, so the two presses stay separate.
    const std::vector<Step> steps = {
        {Act::Down, true, true, false},    {Act::None, false, true, false},  // held across frames
        {Act::Up, false, false, true},     {Act::None, false, false, false},
        {Act::DownUp, true, true, true},  // press and release in one frame
        {Act::None, false, false, false},  {Act::Down, true, true, false},
        {Act::Down, false, true, false},                                     // repeat while held
        {Act::UpDown, false, false, true},                                   // the new press waits
        {Act::None, true, true, false},    {Act::UpUp, false, false, true},  // second up ignored
        {Act::Up, false, false, false},                                      // up with nothing held
    };
    for (size_t i = 0; i < steps.size(); ++i) {
        const Step& s = steps[i];
        // The four checks run in the order down, up, down, up, which gives both DownUp and UpDown
        // their order from one pass.
        if (s.act == Act::Down || s.act == Act::DownUp) d.down();
        if (s.act == Act::Up || s.act == Act::DownUp || s.act == Act::UpDown || s.act == Act::UpUp) d.up();
        if (s.act == Act::UpDown) d.down();
        if (s.act == Act::UpUp) d.up();
        Frame();
        EXPECT_EQ(d.isDown(), s.down) << "step " << i;
        EXPECT_EQ(d.isHeld(), s.held) << "step " << i;
        EXPECT_EQ(d.isUp(), s.up) << "step " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(Devices, InputPressTable, ::testing::ValuesIn(Devices()),
                         [](const auto& info) { return std::string(info.param.name); });

// --- Keys and mouse -------------------------------------------------------------------------------------

TEST_F(InputFrames, KeysAreIndependent) {
    Input::QueueKeyDown(KeyCode::A);
    Input::QueueKeyDown(KeyCode::Escape);
    Frame();
    Input::QueueKeyUp(KeyCode::A);
    Frame();
    EXPECT_TRUE(Input::GetKeyUp(KeyCode::A));
    EXPECT_FALSE(Input::GetKeyUp(KeyCode::Escape));
    EXPECT_TRUE(Input::GetKey(KeyCode::Escape));
    EXPECT_FALSE(Input::GetKey(KeyCode::B));
    EXPECT_TRUE(Input::anyKey());
    EXPECT_FALSE(Input::anyKeyDown());
    EXPECT_FALSE(Input::GetKey(KeyCode::None));
    EXPECT_FALSE(Input::GetKey(KeyCode::Count));
    EXPECT_FALSE(Input::GetMouseButton(3));
}

TEST_F(InputFrames, NothingIsSeenBeforeTheNextFrame) {
    Input::QueueKeyDown(KeyCode::Return);
    Input::QueuePointerDown({5, 5});
    // The getters show the last frame's snapshot, so code in one frame sees the same state however
    // late events arrive.
    EXPECT_FALSE(Input::GetKeyDown(KeyCode::Return));
    EXPECT_FALSE(Input::GetMouseButtonDown(0));
    EXPECT_EQ(Input::touchCount(), 0);
    Frame();
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::Return));
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
}

TEST_F(InputFrames, MousePositionFollowsFingerZeroAndStays) {
    Input::QueuePointerMove({30, 40});  // hover: moves the mouse, no touch
    Frame();
    EXPECT_EQ(Vector2(Input::mousePosition()), Vector2(30, 40));
    EXPECT_EQ(Input::touchCount(), 0);

    Input::QueuePointerDown({50, 60});
    Input::QueuePointerMove({70, 80}, 1);  // another finger never moves the mouse
    Frame();
    EXPECT_EQ(Vector2(Input::mousePosition()), Vector2(50, 60));

    // The up event brings its own position, (55, 65), and the second frame shows that it outlasts
    // the touch.
    Input::QueuePointerUp({55, 65});
    Frame();
    Frame();
    EXPECT_EQ(Vector2(Input::mousePosition()), Vector2(55, 65));
    EXPECT_EQ(Input::mousePosition().z, 0.0f);
}

TEST_F(InputFrames, CancelEndsThePressWithoutATap) {
    Input::QueuePointerDown({5, 5});
    Frame();
    Input::QueuePointerCancel();
    Frame();
    // The mouse button reports an ordinary up; only the touch phase tells a cancel from a real
    // release.
    EXPECT_TRUE(Input::GetMouseButtonUp(0));
    EXPECT_FALSE(Input::GetMouseButton(0));
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Canceled);
}

// --- Touches ---------------------------------------------------------------------------------------------

TEST_F(InputFrames, TouchGoesThroughItsPhases) {
    struct Row {
        std::function<void()> queue;
        TouchPhase phase;
        Vector2 pos, delta;
    };
    // Position is that at the end of the frame, and delta is measured from the previous frame: two
    // moves from (10, 10) by way of (12, 10) to (15, 14) give (5, 4). A move in the frame of the
    // down shifts the position but leaves delta zero, and a move to the same point stays
    // Stationary. The up event can carry a last movement, here (1, 0).
    const std::vector<Row> rows = {
        {[] {
             Input::QueuePointerDown({8, 10});
             Input::QueuePointerMove({10, 10});
         },
         TouchPhase::Began,
         {10, 10},
         {0, 0}},
        {[] {}, TouchPhase::Stationary, {10, 10}, {0, 0}},
        {[] {
             Input::QueuePointerMove({12, 10});
             Input::QueuePointerMove({15, 14});
         },
         TouchPhase::Moved,
         {15, 14},
         {5, 4}},
        {[] {
             Input::QueuePointerMove({15, 14});
         },
         TouchPhase::Stationary,
         {15, 14},
         {0, 0}},
        {[] {
             Input::QueuePointerUp({16, 14});
         },
         TouchPhase::Ended,
         {16, 14},
         {1, 0}},
    };
    for (size_t i = 0; i < rows.size(); ++i) {
        rows[i].queue();
        Frame();
        ASSERT_EQ(Input::touchCount(), 1) << "row " << i;
        const Touch t = Input::GetTouch(0);
        EXPECT_EQ(t.fingerId, 0);
        EXPECT_EQ(t.phase, rows[i].phase) << "row " << i;
        EXPECT_EQ(t.position, rows[i].pos) << "row " << i;
        EXPECT_EQ(t.deltaPosition, rows[i].delta) << "row " << i;
        EXPECT_EQ(t.began, i == 0) << "row " << i;
    }
    Frame();
    EXPECT_EQ(Input::touchCount(), 0);
}

TEST_F(InputFrames, OneFrameTouchIsEndedAndMarkedBegan) {
    Input::QueuePointerDown({10, 10}, 2);
    Input::QueuePointerUp({10, 10}, 2);
    Frame();
    ASSERT_EQ(Input::touchCount(), 1);
    // A touch has a single phase and Ended wins, so the began flag is what keeps the start
    // visible.
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
    EXPECT_TRUE(Input::GetTouch(0).began);
    Frame();
    EXPECT_EQ(Input::touchCount(), 0);
}

TEST_F(InputFrames, TouchesKeepTheOrderFingersWentDown) {
    Input::QueuePointerDown({1, 1}, 3);
    Frame();
    Input::QueuePointerDown({2, 2}, 0);
    Input::QueuePointerDown({3, 3}, 1);
    Frame();
    ASSERT_EQ(Input::touchCount(), 3);
    // The index follows the order of the downs and not the finger id, so code that tracks a finger
    // has to compare fingerId.
    EXPECT_EQ(Input::GetTouch(0).fingerId, 3);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Stationary);
    EXPECT_EQ(Input::GetTouch(1).fingerId, 0);
    EXPECT_EQ(Input::GetTouch(2).fingerId, 1);
    EXPECT_EQ(Input::GetTouch(2).phase, TouchPhase::Began);
    EXPECT_TRUE(Input::GetMouseButtonDown(0));  // finger 0 is the mouse
}

TEST_F(InputFrames, MultiTouchSwitchKeepsOnlyFingerZero) {
    Input::multiTouchEnabled = false;
    // Finger 1 goes down first and is still ignored: with the switch off the choice goes by finger
    // id, not by order.
    Input::QueuePointerDown({1, 1}, 1);
    Input::QueuePointerDown({2, 2}, 0);
    Frame();
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).fingerId, 0);

    // Back on: finger 1 went down while it was off, so its later up means nothing.
    Input::multiTouchEnabled = true;
    Input::QueuePointerUp({1, 1}, 1);
    Frame();
    EXPECT_EQ(Input::touchCount(), 1);

    ResetRun();
    EXPECT_TRUE(Input::multiTouchEnabled);
}

TEST_F(InputFrames, MouseAsTouchSwitch) {
    EXPECT_TRUE(Input::mouseAsTouch());
    EXPECT_FALSE(Input::touchSupported());
    // Turning this off stops touches made from finger 0; it still works as mouse button 0, and
    // other fingers still give touches.
    Input::SetMouseAsTouch(false);
    Input::QueuePointerDown({1, 1});
    Input::QueuePointerDown({2, 2}, 1);
    Frame();
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).fingerId, 1);
    ResetRun();
    EXPECT_TRUE(Input::mouseAsTouch());
}

TEST_F(InputFrames, TapCountGrowsOnlyForQuickNearbyTaps) {
    struct Row {
        const char* what;
        double gap;  // seconds between the first release and the second press
        Vector2 second;
        int expected;
    };
    // The limits lie somewhere between the rows: 10 pixels off still counts and 100 does not, 0.2
    // s is quick and 1.0 s is slow.
    const std::vector<Row> rows = {
        {"quick, same place", 0.2, {100, 100}, 2},
        {"quick, a little off", 0.2, {110, 100}, 2},
        {"quick, far away", 0.2, {200, 100}, 1},
        {"slow", 1.0, {100, 100}, 1},
    };
    for (const Row& r : rows) {
        // Drops the tap of the row before, which would otherwise count towards this one, and lets
        // the clock go back to 1.0.
        ResetRun();
        Input::QueuePointerDown({100, 100});
        FrameAt(1.0);
        Input::QueuePointerUp({100, 100});
        FrameAt(1.05);
        Input::QueuePointerDown(r.second);
        FrameAt(1.05 + r.gap);
        ASSERT_EQ(Input::touchCount(), 1) << r.what;
        EXPECT_EQ(Input::GetTouch(0).tapCount, r.expected) << r.what;
    }

    ResetRun();
    std::vector<int> counts;
    // Presses come at 2.0, 2.2 and 2.4 and releases at 2.1 and 2.3 between them, a gap of 0.1 s.
    for (int i = 0; i < 3; ++i) {
        Input::QueuePointerDown({100, 100});
        FrameAt(2.0 + 0.2 * i);
        counts.push_back(Input::GetTouch(0).tapCount);
        Input::QueuePointerUp({100, 100});
        FrameAt(2.1 + 0.2 * i);
    }
    EXPECT_EQ(counts, (std::vector<int>{1, 2, 3}));
}

TEST_F(InputFrames, GetTouchOutOfRangeLogsAndDefaults) {
    LogCapture log;
    // With no touches even index 0 is out of range. The default touch has finger id 0, which is
    // also a real finger, so callers check touchCount() first.
    const Touch t = Input::GetTouch(0);
    EXPECT_EQ(t.fingerId, 0);
    EXPECT_EQ(t.tapCount, 0);
    EXPECT_TRUE(log.Contains("GetTouch: index 0 out of range"));
}

// --- Virtual buttons and axes ------------------------------------------------------------------------

TEST_F(InputFrames, VirtualButtonsFollowTheirKeys) {
    struct Row {
        KeyCode key;
        bool fire1, cancel;
    };
    // Fire1 answers to Mouse0 and LeftControl, Cancel to Escape; RightControl shows that the
    // right-hand key is not an alias.
    const std::vector<Row> rows = {
        {KeyCode::Mouse0, true, false}, {KeyCode::LeftControl, true, false},   {KeyCode::Escape, false, true},
        {KeyCode::Space, false, false}, {KeyCode::RightControl, false, false},
    };
    for (const Row& r : rows) {
        ResetRun();
        Input::QueueKeyDown(r.key);
        Frame();
        EXPECT_EQ(Input::GetButtonDown("Fire1"), r.fire1) << KeyCodeName(r.key);
        EXPECT_EQ(Input::GetButton("Fire1"), r.fire1) << KeyCodeName(r.key);
        EXPECT_EQ(Input::GetButtonDown("Cancel"), r.cancel) << KeyCodeName(r.key);
        Frame();
        EXPECT_FALSE(Input::GetButtonDown("Fire1"));
        EXPECT_EQ(Input::GetButton("Cancel"), r.cancel) << KeyCodeName(r.key);
        Input::QueueKeyUp(r.key);
        Frame();
        EXPECT_EQ(Input::GetButtonUp("Fire1"), r.fire1) << KeyCodeName(r.key);
        EXPECT_EQ(Input::GetButtonUp("Cancel"), r.cancel) << KeyCodeName(r.key);
        EXPECT_FALSE(Input::GetButton("Fire1"));
    }
}

TEST_F(InputFrames, ButtonWithTwoKeysIsOneButton) {
    // A button goes down with the first of its keys and up with the last. The pointer counts as
    // Mouse0, Fire1's other key.
    Input::QueueKeyDown(KeyCode::LeftControl);
    Frame();
    Input::QueuePointerDown({1, 1});
    Frame();
    EXPECT_FALSE(Input::GetButtonDown("Fire1"));  // already held through the other key
    Input::QueueKeyUp(KeyCode::LeftControl);
    Frame();
    EXPECT_FALSE(Input::GetButtonUp("Fire1"));  // still held by the mouse
    EXPECT_TRUE(Input::GetButton("Fire1"));
    Input::QueuePointerUp({1, 1});
    Frame();
    EXPECT_TRUE(Input::GetButtonUp("Fire1"));
}

TEST_F(InputFrames, OneFramePressIsAWholeButtonPress) {
    Input::QueueKeyDown(KeyCode::Escape);
    Input::QueueKeyUp(KeyCode::Escape);
    Frame();
    EXPECT_TRUE(Input::GetButtonDown("Cancel"));
    EXPECT_TRUE(Input::GetButton("Cancel"));
    EXPECT_TRUE(Input::GetButtonUp("Cancel"));
}

TEST_F(InputFrames, AxesFromHeldKeys) {
    struct Row {
        std::vector<KeyCode> held;
        float horizontal, vertical;
    };
    // Opposite keys cancel out (-1 + 1 = 0), and two keys for the same direction do not add up: D
    // with RightArrow stays at 1. GetAxis has to equal GetAxisRaw, so by the second frame no
    // easing may be left in the value.
    const std::vector<Row> rows = {
        {{}, 0, 0},
        {{KeyCode::RightArrow}, 1, 0},
        {{KeyCode::A}, -1, 0},
        {{KeyCode::LeftArrow, KeyCode::D}, 0, 0},
        {{KeyCode::W}, 0, 1},
        {{KeyCode::DownArrow}, 0, -1},
        {{KeyCode::D, KeyCode::UpArrow, KeyCode::RightArrow}, 1, 1},
    };
    for (size_t i = 0; i < rows.size(); ++i) {
        ResetRun();
        for (KeyCode k : rows[i].held) Input::QueueKeyDown(k);
        Frame();
        Frame();  // still held a frame later
        EXPECT_EQ(Input::GetAxis("Horizontal"), rows[i].horizontal) << "row " << i;
        EXPECT_EQ(Input::GetAxisRaw("Horizontal"), rows[i].horizontal) << "row " << i;
        EXPECT_EQ(Input::GetAxis("Vertical"), rows[i].vertical) << "row " << i;
    }
}

TEST_F(InputFrames, UnknownNamesReadZeroAndLogOncePerName) {
    LogCapture log;
    Input::QueueKeyDown(KeyCode::Space);
    Frame();
    EXPECT_FALSE(Input::GetButton("Jump"));
    EXPECT_FALSE(Input::GetButtonDown("Jump"));
    EXPECT_FALSE(Input::GetButtonUp("fire1"));  // names are case-sensitive
    EXPECT_EQ(Input::GetAxis("Mouse X"), 0.0f);
    EXPECT_EQ(Input::GetAxisRaw("Mouse X"), 0.0f);
    // The log is kept per name and not per getter: two different calls for 'Jump' leave one entry.
    EXPECT_EQ(log.Count("'Jump'"), 1);
    EXPECT_EQ(log.Count("'fire1'"), 1);
    EXPECT_EQ(log.Count("'Mouse X'"), 1);
    ResetRun();  // a new run logs again
    EXPECT_FALSE(Input::GetButton("Jump"));
    EXPECT_EQ(log.Count("'Jump'"), 2);
}

// --- Reset and screen ----------------------------------------------------------------------------------

TEST_F(InputFrames, ResetInputAxesDropsHeldInputUntilPressedAgain) {
    Input::QueueKeyDown(KeyCode::RightArrow);
    Input::QueuePointerDown({5, 5});
    Frame();
    Input::ResetInputAxes();
    // The reset acts at once, without a BeginFrame, and leaves the mouse where it was.
    EXPECT_FALSE(Input::GetKey(KeyCode::RightArrow));
    EXPECT_FALSE(Input::GetKeyDown(KeyCode::RightArrow));
    EXPECT_EQ(Input::GetAxis("Horizontal"), 0.0f);
    EXPECT_EQ(Input::touchCount(), 0);
    EXPECT_EQ(Vector2(Input::mousePosition()), Vector2(5, 5));

    // The real releases arrive later and must not show as an up, since the press they belong to
    // was dropped.
    Input::QueueKeyUp(KeyCode::RightArrow);
    Input::QueuePointerUp({5, 5});
    Frame();
    EXPECT_FALSE(Input::GetKeyUp(KeyCode::RightArrow));
    EXPECT_FALSE(Input::GetMouseButtonUp(0));

    Input::QueueKeyDown(KeyCode::RightArrow);
    Frame();
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::RightArrow));
}

TEST_F(InputFrames, NewRunForgetsEverything) {
    Input::QueueKeyDown(KeyCode::Tab);
    Frame();
    Input::QueuePointerDown({9, 9});  // queued, not yet seen
    Input::SetScreenSize(640, 480);
    ResetRun();
    Frame();
    EXPECT_FALSE(Input::GetKey(KeyCode::Tab));
    EXPECT_FALSE(Input::GetMouseButton(0));
    EXPECT_EQ(Vector2(Input::mousePosition()), Vector2(0, 0));
    // The frame counter restarts too: this is the first frame of the new run.
    EXPECT_EQ(Input::FrameSerial(), 1);
    EXPECT_EQ(Screen::width(), 1280);
}

TEST_F(InputFrames, ClearDropsQueueAndSnapshot) {
    Input::QueueKeyDown(KeyCode::Tab);
    Frame();
    // One event is already applied and one still queued; Clear has to drop both.
    Input::QueuePointerDown({9, 9});
    Input::Clear();
    Frame();
    EXPECT_FALSE(Input::GetKey(KeyCode::Tab));
    EXPECT_FALSE(Input::GetMouseButton(0));
}

TEST_F(InputFrames, ScreenSizeAndDpi) {
    EXPECT_EQ(Screen::width(), 1280);
    EXPECT_EQ(Screen::height(), 720);
    EXPECT_EQ(Screen::dpi(), 96.0f);
    Input::SetScreenSize(800, 600);
    Input::SetScreenDpi(160);
    EXPECT_EQ(Screen::width(), 800);
    EXPECT_EQ(Screen::height(), 600);
    EXPECT_EQ(Screen::dpi(), 160.0f);

    LogCapture log;
    // A value of zero or less is refused and logged once per call, and the last good values stay.
    Input::SetScreenSize(0, 600);
    Input::SetScreenSize(800, -1);
    Input::SetScreenDpi(0);
    EXPECT_EQ(Screen::width(), 800);
    EXPECT_EQ(Screen::height(), 600);
    EXPECT_EQ(Screen::dpi(), 160.0f);
    EXPECT_EQ(log.Count("refused"), 3);
}

TEST(KeyCodes, NamesMatchTheEnum) {
    EXPECT_STREQ(KeyCodeName(KeyCode::Escape), "Escape");
    EXPECT_STREQ(KeyCodeName(KeyCode::Alpha3), "Alpha3");
    EXPECT_STREQ(KeyCodeName(KeyCode::Z), "Z");
    EXPECT_STREQ(KeyCodeName(KeyCode::F12), "F12");
    EXPECT_STREQ(KeyCodeName(KeyCode::LeftArrow), "LeftArrow");
    EXPECT_STREQ(KeyCodeName(KeyCode::Mouse2), "Mouse2");
    // Count is no key, so it gets the name of None instead of one past the end.
    EXPECT_STREQ(KeyCodeName(KeyCode::Count), "None");
}

TEST(KeyCodes, RangesAreContiguousForOffsetMapping) {
    // Code that reaches a key by adding an offset to the first of its range relies on these runs
    // having no gaps. Digits start at Alpha0 but function keys at F1, hence the i + 1.
    auto at = [](KeyCode first, int offset) {
        return KeyCodeName(static_cast<KeyCode>(static_cast<int>(first) + offset));
    };
    for (int i = 0; i < 26; ++i)
        EXPECT_EQ(std::string(at(KeyCode::A, i)), std::string(1, static_cast<char>('A' + i)));
    for (int i = 0; i < 10; ++i) EXPECT_EQ(std::string(at(KeyCode::Alpha0, i)), "Alpha" + std::to_string(i));
    for (int i = 0; i < 12; ++i) EXPECT_EQ(std::string(at(KeyCode::F1, i)), "F" + std::to_string(i + 1));
}

}  // namespace
}  // namespace engine

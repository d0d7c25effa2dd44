// The window backend's pieces that need no display: keys, the pointer's flip, pause notices, pacing,
// and the idle window that draws a frame only when what it shows changed.
#include "engine/platform/window.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/core.h"
#include "engine/platform/platform.h"
#include "engine/render/render.h"
#include "engine/ui/ui.h"
#include "tests/support/engine_fixture.h"

using namespace engine;

namespace {

// Two SDL keys may share one KeyCode: the Android back key arrives as Escape. Keys without a
// counterpart, such as Caps Lock and F13, give None.
TEST(WindowKeys, MapsTheKeysTheAppReads) {
    struct Row {
        SDL_Keycode sdl;
        KeyCode key;
    };
    const std::vector<Row> rows = {
        {SDLK_a, KeyCode::A},           {SDLK_z, KeyCode::Z},
        {SDLK_0, KeyCode::Alpha0},      {SDLK_9, KeyCode::Alpha9},
        {SDLK_F1, KeyCode::F1},         {SDLK_F12, KeyCode::F12},
        {SDLK_ESCAPE, KeyCode::Escape}, {SDLK_AC_BACK, KeyCode::Escape},
        {SDLK_RETURN, KeyCode::Return}, {SDLK_LEFT, KeyCode::LeftArrow},
        {SDLK_RALT, KeyCode::RightAlt}, {SDLK_CAPSLOCK, KeyCode::None},
        {SDLK_F13, KeyCode::None},
    };
    for (const Row& r : rows) EXPECT_EQ(KeyFromSdl(r.sdl), r.key) << SDL_GetKeyName(r.sdl);
}

TEST(WindowPointer, FlipsYAndScalesToDrawingPixels) {
    // Same size: the top-left window point is the top row of the screen.
    EXPECT_EQ(WindowPointToScreen(0, 0, 1280, 720, 1280, 720), Vector2(0, 719));
    // Window y grows downwards and screen y upwards, so y is height - 1 - y: 720 - 1 - 719 = 0.
    // With scaling, the point (10, 20) below doubles to (20, 40) first, and 719 - 40 gives 679.
    EXPECT_EQ(WindowPointToScreen(1279, 719, 1280, 720, 1280, 720), Vector2(1279, 0));
    // A high-density screen draws two pixels a window unit.
    EXPECT_EQ(WindowPointToScreen(10, 20, 640, 360, 1280, 720), Vector2(20, 679));
    // A window reported as 0 wide (minimised) divides by 1, not 0.
    EXPECT_EQ(WindowPointToScreen(3, 0, 0, 0, 0, 10), Vector2(0, 9));
}

// FrameWait takes a target rate and the seconds already spent on the frame, and returns the
// seconds left to sleep: at 60 frames a second with 4 ms spent, about 12.7 ms.
TEST(WindowPacing, SleepsWhatIsLeftOfTheFrameAndNeverSpins) {
    EXPECT_NEAR(FrameWait(60, 0.004), 1.0 / 60 - 0.004, 1e-9);
    EXPECT_NEAR(FrameWait(30, 0), 1.0 / 30, 1e-9);
    EXPECT_NEAR(FrameWait(-1, 0), 1.0 / 60, 1e-9);  // the backend's choice
    EXPECT_EQ(FrameWait(60, 0.02), 0.0);            // late: the next frame starts at once
    // Half a millisecond remains, too little to be worth a sleep, so it counts as none.
    EXPECT_EQ(FrameWait(60, 1.0 / 60 - 0.0005), 0.0);
}

// SDL_Event is a union, so the coordinates must go into the member that matches the type: motion
// for a move, button for a press or release. The button argument is ignored for a move.
SDL_Event Mouse(Uint32 type, int x, int y, Uint8 button = SDL_BUTTON_LEFT) {
    SDL_Event e{};
    e.type = type;
    if (type == SDL_MOUSEMOTION) {
        e.motion.x = x, e.motion.y = y;
    } else {
        e.button.x = x, e.button.y = y, e.button.button = button;
    }
    return e;
}

// The repeat flag marks the key-down events that the system sends while a key is held.
SDL_Event Key(Uint32 type, SDL_Keycode sym, bool repeat = false) {
    SDL_Event e{};
    e.type = type;
    e.key.keysym.sym = sym;
    e.key.repeat = repeat ? 1 : 0;
    return e;
}

SDL_Event Window(Uint8 event) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = event;
    return e;
}

// Records each notice in order instead of a mere count, so a test sees both how many arrived and
// which way they went.
class PauseCounter : public Component {
  public:
    std::vector<bool> pauses, focuses;
    void OnApplicationPause(bool paused) override { pauses.push_back(paused); }
    void OnApplicationFocus(bool focused) override { focuses.push_back(focused); }
};

class WindowEventsTest : public tessel::test::EngineTest {
  protected:
    void SetUp() override {
        // The base set-up comes first, because engine() is used on the next line.
        EngineTest::SetUp();
        events = std::make_unique<WindowEvents>(engine());
        // The window is 640 x 360 units and the drawing 1280 x 720 pixels, so positions double on
        // the way to Input, whose screen size has to match the drawing.
        events->SetSizes(640, 360, 1280, 720);
        Input::SetScreenSize(1280, 720);
    }
    std::unique_ptr<WindowEvents> events;
};

// Events are handed over first and take effect in the next frame, so a StepFrames(1) stands
// between each event and its check.
TEST_F(WindowEventsTest, TheMouseIsOneFingerThatOnlyDrags) {
    events->Handle(Mouse(SDL_MOUSEMOTION, 5, 5));  // hover: nothing
    StepFrames(1);
    EXPECT_EQ(Input::touchCount(), 0);

    events->Handle(Mouse(SDL_MOUSEBUTTONDOWN, 100, 50));
    StepFrames(1);
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    // The point (100, 50) doubles to (200, 100), and 719 - 100 = 619.
    EXPECT_EQ(Vector2(Input::mousePosition()), Vector2(200, 619));
    events->Handle(Mouse(SDL_MOUSEMOTION, 110, 60));
    StepFrames(1);
    EXPECT_EQ(Vector2(Input::mousePosition()), Vector2(220, 599));
    events->Handle(Mouse(SDL_MOUSEBUTTONUP, 120, 70, SDL_BUTTON_RIGHT));  // another button: held on
    StepFrames(1);
    EXPECT_TRUE(Input::GetMouseButton(0));
    events->Handle(Mouse(SDL_MOUSEBUTTONUP, 120, 70));
    StepFrames(1);
    EXPECT_TRUE(Input::GetMouseButtonUp(0));
    // The release carries its own position, which counts even without a move before it: (120, 70)
    // gives (240, 719 - 140).
    EXPECT_EQ(Vector2(Input::mousePosition()), Vector2(240, 579));
    events->Handle(Mouse(SDL_MOUSEBUTTONUP, 120, 70));  // an up with no down before it
    StepFrames(1);
    // Without a finger down, a release is dropped instead of reported as a second one.
    EXPECT_FALSE(Input::GetMouseButtonUp(0));
}

// Handle returns what the window itself has to do, such as toggling full screen or taking a new
// size; other keys go to Input and return None.
TEST_F(WindowEventsTest, KeysAreQueuedOnceAndF11AsksForFullScreen) {
    EXPECT_EQ(events->Handle(Key(SDL_KEYDOWN, SDLK_ESCAPE)), WindowEvents::Action::None);
    StepFrames(1);
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::Escape));
    events->Handle(Key(SDL_KEYDOWN, SDLK_ESCAPE, true));  // the system's repeat is not a new press
    StepFrames(1);
    EXPECT_FALSE(Input::GetKeyDown(KeyCode::Escape));
    // Ignoring the repeat does not release the key: it is still held, just not newly pressed.
    EXPECT_TRUE(Input::GetKey(KeyCode::Escape));
    events->Handle(Key(SDL_KEYUP, SDLK_ESCAPE));
    StepFrames(1);
    EXPECT_TRUE(Input::GetKeyUp(KeyCode::Escape));
    EXPECT_EQ(events->Handle(Key(SDL_KEYDOWN, SDLK_F11)), WindowEvents::Action::ToggleFullscreen);
    EXPECT_EQ(events->Handle(Window(SDL_WINDOWEVENT_SIZE_CHANGED)), WindowEvents::Action::Resized);

    SDL_Event quit{};
    quit.type = SDL_QUIT;
    // Closing the window only sets the quit flag, which the code running the frames can read.
    events->Handle(quit);
    EXPECT_TRUE(Application::IsQuitRequested());
}

TEST_F(WindowEventsTest, LeavingTheWindowPausesOnceEachWay) {
    auto* counter = GameObject::Create("counter")->AddComponent<PauseCounter>();
    // Minimising a window may also take its focus, so several events can describe one departure. A
    // frame follows each, which shows that the repeats are dropped across frames and not just
    // within one.
    for (Uint8 e : {SDL_WINDOWEVENT_FOCUS_LOST, SDL_WINDOWEVENT_MINIMIZED, SDL_WINDOWEVENT_FOCUS_LOST}) {
        events->Handle(Window(e));
        StepFrames(1);
    }
    EXPECT_TRUE(events->paused());
    EXPECT_TRUE(Application::IsPaused());
    for (Uint8 e : {SDL_WINDOWEVENT_RESTORED, SDL_WINDOWEVENT_FOCUS_GAINED}) {
        events->Handle(Window(e));
        StepFrames(1);
    }
    EXPECT_FALSE(events->paused());
    EXPECT_FALSE(Application::IsPaused());
    // Five events made two notices of each kind: one when leaving and one when returning.
    EXPECT_EQ(counter->pauses, (std::vector<bool>{true, false}));
    EXPECT_EQ(counter->focuses, (std::vector<bool>{false, true}));
}

// An overlay canvas with one button over a sprite seen by the main camera, on a 160 x 120 frame that
// is drawn only when what it shows changed, as in a window.
class IdleWindow : public WindowEventsTest {
  protected:
    // Builds on the parent's set-up but replaces its doubled sizes: window and drawing are both
    // 160 x 120, so window units equal pixels here.
    void SetUp() override {
        WindowEventsTest::SetUp();
        ASSERT_TRUE(RenderSystem::UseOffscreen(160, 120));
        events->SetSizes(160, 120, 160, 120);
        RenderSystem::SetRedrawOnlyOnChange(true);

        GameObject* camGo = GameObject::Create("Main Camera");
        camGo->SetTag("MainCamera");
        camGo->transform()->SetPosition({0, 0, -10});
        camGo->AddComponent<Camera>()->orthographicSize = 6;
        auto texture = std::make_shared<Texture2D>(4, 4, "solid");
        texture->SetPixels32(std::vector<Color32>(16, Color32(255, 0, 0, 255)));
        texture->Apply();
        sprite = GameObject::Create("sprite");
        sprite->AddComponent<SpriteRenderer>()->sprite =
            Sprite::Create(texture, Rect(0, 0, 4, 4), {0.5f, 0.5f}, 4);

        GameObject* canvas = CreateUIObject("Canvas");
        canvas->AddComponent<Canvas>()->UpdateRootRect();
        GameObject* button = CreateUIObject("Button", canvas->transform());
        // The transform of a UI object is a RectTransform; the cast gives access to its size and
        // anchored position.
        auto* rect = dynamic_cast<RectTransform*>(button->transform());
        rect->SetSizeDelta({40, 40});
        rect->SetAnchoredPosition({50, 0});
        button->AddComponent<Image>();
        button->AddComponent<Button>();
        // Lets the new scene be drawn and settle, so later changes in FrameCount come from what a
        // test does.
        StepFrames(3);
    }
    GameObject* sprite = nullptr;
};

TEST_F(IdleWindow, DrawsNothingNewWhileNothingChangesAndDrawsAfterATap) {
    // The baseline for the whole test. The expected counts build on it, one more for each visible
    // change: press, release, moved sprite, painted pixel, window exposed.
    const int drawn = RenderSystem::FrameCount();
    ASSERT_GT(drawn, 0);
    StepFrames(30);
    EXPECT_EQ(RenderSystem::FrameCount(), drawn) << "an idle frame is not drawn again";

    // A tap on the button (at the screen's centre plus 50 pixels): its press tint shows.
    std::vector<Color32> before, pressed;
    int w = 0, h = 0;
    ASSERT_TRUE(RenderSystem::ReadFrame(w, h, before));
    // The centre is (80, 60), so the 40 pixel wide button spans x from 110 to 150 and (130, 60) is
    // its middle.
    events->Handle(Mouse(SDL_MOUSEBUTTONDOWN, 130, 60));
    StepFrames(1);
    EXPECT_EQ(RenderSystem::FrameCount(), drawn + 1);
    ASSERT_TRUE(RenderSystem::ReadFrame(w, h, pressed));
    EXPECT_NE(pressed, before) << "the pressed tint is on screen";
    events->Handle(Mouse(SDL_MOUSEBUTTONUP, 130, 60));
    StepFrames(1);
    // The release brings the normal tint back, which is a change on screen and costs one more
    // frame.
    EXPECT_EQ(RenderSystem::FrameCount(), drawn + 2);
    StepFrames(10);
    EXPECT_EQ(RenderSystem::FrameCount(), drawn + 2);

    // A change with no input at all: a moved sprite, then painted pixels.
    sprite->transform()->SetPosition({1, 0, 0});
    // Two steps but one drawing: the first shows the change, and the second finds nothing new.
    StepFrames(2);
    EXPECT_EQ(RenderSystem::FrameCount(), drawn + 3);
    auto texture = sprite->GetComponent<SpriteRenderer>()->sprite->texture;
    // The sprite keeps the same texture object, so the change must be noticed from the texture's
    // contents and not from a different pointer.
    texture->SetPixel32(0, 0, Color32(0, 255, 0, 255));
    texture->Apply();
    StepFrames(2);
    EXPECT_EQ(RenderSystem::FrameCount(), drawn + 4);

    // The window shown again after being covered is drawn whatever it shows.
    events->Handle(Window(SDL_WINDOWEVENT_EXPOSED));
    // Nothing in the scene changed, yet one frame is drawn; the request is used up by it, so the
    // second step draws none.
    StepFrames(2);
    EXPECT_EQ(RenderSystem::FrameCount(), drawn + 5);
}

TEST_F(IdleWindow, HeadlessFramesAreAllDrawn) {
    // Turns off what the fixture turned on. With the same unchanging scene, five steps now make
    // five drawings.
    RenderSystem::SetRedrawOnlyOnChange(false);
    const int drawn = RenderSystem::FrameCount();
    StepFrames(5);
    EXPECT_EQ(RenderSystem::FrameCount(), drawn + 5);
}

}  // namespace

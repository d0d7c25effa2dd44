// The ambient pieces: the icon flip, delayed starts of birds and clouds, the blinking character, the
// parallax layers and the visible world rectangle.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/anim/anim.h"
#include "engine/core/core.h"
#include "engine/physics/physics.h"
#include "engine/render/render.h"
#include "engine/scene/scene.h"
#include "engine/time/random.h"
#include "engine/time/time.h"
#include "engine/ui/ui.h"
#include "framework/ambient/backgrounds.h"
#include "framework/ambient/delay_animation.h"
#include "framework/ambient/eye_blinkss.h"
#include "framework/ambient/icon_animator.h"
#include "framework/ambient/parallax_ugui.h"
#include "framework/ambient/small_components.h"
#include "framework/ambient/world_2d.h"
#include "tests/support/engine_fixture.h"
#include "tests/support/scoped_scene.h"

using engine::GameObject;
using engine::Vector2;
using engine::Vector3;

namespace {

// Runs small scene components against a stepped clock and scripted random draws, so that each
// outcome can be worked out by hand. A test builds its objects, sets the fields and any script,
// and only then steps frames or seconds, because the components read those values when they are
// enabled or started. Positions, sprites, colours and log lines are then compared with the
// expected numbers. The parameterised suites feed one test body from a table, and the derived
// fixtures keep pointers to the objects they built.
class AmbientTest : public tessel::test::EngineTest {
  protected:
    // The camera sits at the origin in x and y, so world positions in the tests are measured from
    // the middle of the view.
    static engine::Camera* MakeCamera() {
        GameObject* go = GameObject::Create("Main Camera");
        go->SetTag("MainCamera");
        go->transform()->SetPosition({0, 0, -10});
        return go->AddComponent<engine::Camera>();
    }
    // Builds the texture in memory, so no test depends on an asset file. The tests compare sprites
    // by pointer, not by this name.
    static engine::SpritePtr Picture(int w, int h, const std::string& name) {
        auto sprite = engine::Sprite::Create(std::make_shared<engine::Texture2D>(w, h, name));
        sprite->name = name;
        return sprite;
    }
};

// [SECTION] IconAnimator ------------------------------------------------------------------------------------

struct FlipCase {
    // How many sprites the icon gets; 0 covers the empty list.
    int pictures;
    /// The picture shown in each 0.3 s step; -1: nothing newly shown.
    std::vector<int> shown;
};

class IconFlip : public AmbientTest, public ::testing::WithParamInterface<FlipCase> {};

// After the 0.15 s lead-in, the samples fall at 0.45 s, 0.75 s, 1.05 s and so on, well away from
// the flips, so a frame of rounding cannot move a flip into the wrong step.
TEST_P(IconFlip, ShowsTheFirstPictureOnceThenCyclesTheOthers) {
    const FlipCase& c = GetParam();
    std::vector<engine::SpritePtr> pictures;
    for (int i = 0; i < c.pictures; ++i) pictures.push_back(Picture(4, 4, "frame" + std::to_string(i)));
    GameObject* go = engine::CreateUIObject("Icon");
    auto* image = go->AddComponent<engine::Image>();
    auto* icon = go->AddComponent<IconAnimator>();
    icon->mediaAnimationSprites = pictures;
    icon->thumbnailImage = image;

    // Sample half-way between flips; clearing the picture shows whether the next flip set one again.
    StepSeconds(0.15);
    for (size_t step = 0; step < c.shown.size(); ++step) {
        StepSeconds(0.3);
        // Stays -1 when the image holds none of the pictures, which after the clearing below means
        // that no flip set one during this step.
        int index = -1;
        for (int i = 0; i < c.pictures; ++i)
            if (image->sprite == pictures[static_cast<size_t>(i)]) index = i;
        EXPECT_EQ(index, c.shown[step]) << "flip " << step;
        // Without this, a single picture that is set once and one that is set again at each flip
        // would look the same.
        image->sprite = nullptr;
    }
}

// With four pictures the sequence wraps from 3 to 1, so picture 0 never comes back. With two, the
// cycle is picture 1 alone, set again each time. With one, nothing is left to cycle after the
// first showing.
INSTANTIATE_TEST_SUITE_P(Pictures, IconFlip,
                         ::testing::Values(FlipCase{4, {0, 1, 2, 3, 1, 2, 3, 1}}, FlipCase{2, {0, 1, 1, 1}},
                                           FlipCase{1, {0, -1, -1}}, FlipCase{0, {-1, -1}}));

// [SECTION] DelayAnimation, BirdMovement, CloudMovement ----------------------------------------------------

std::shared_ptr<engine::AnimatorController> FloatingController() {
    auto controller = std::make_shared<engine::AnimatorController>();
    // Added first, which makes it the state the re-enable test expects the animator to return to.
    controller->AddEmptyState("Idle", 10, true);
    controller->AddEmptyState("FloatingRight", 10, true);
    controller->AddEmptyState("FloatingLeft", 10, true);
    return controller;
}

/// Counts its starts (the frame of each) and starts as the base does.
class CountingDelay : public DelayAnimation {
  public:
    // One entry per start, so the size gives the number of starts and the differences give their
    // spacing in frames.
    std::vector<int> startFrames;
    // The frame is noted before the base runs, so the entry is there whatever the base goes on to
    // do.
    void StartAnimation() override {
        startFrames.push_back(engine::Time::frameCount());
        DelayAnimation::StartAnimation();
    }
};

// Returns the component on an object that is still inactive. The caller can set further fields or
// a random script first and then activate the object, which is what begins the enable path.
template <class T>
T* MakeFloating(const char* name, float minDelay, float maxDelay) {
    GameObject* go = GameObject::Create(name);
    // Must come before the component is added: on an active object the enable path could run while
    // the delays and speeds still have their defaults.
    go->SetActive(false);
    auto* anim = go->AddComponent<engine::Animator>();
    anim->runtimeAnimatorController = FloatingController();
    // Switched off so that a later enabled animator proves the component turned it on.
    anim->SetEnabled(false);
    auto* d = go->AddComponent<T>();
    d->minDelay = minDelay;
    d->maxDelay = maxDelay;
    d->minSpeed = 0.5f;
    d->maxSpeed = 1.5f;
    return d;
}

TEST_F(AmbientTest, DelayAnimationStartsFromTheEnablePathAndAgainAfterItsRandomDelay) {
    auto* d = MakeFloating<CountingDelay>("Bird", 1.0f, 3.0f);
    // Set before activation because the draw happens during the steps that follow: 1 + 0.5 * (3 -
    // 1) = 2.
    engine::Random::SetScript({0.5});  // the delay: 2 s
    const int activated = engine::Time::frameCount();
    d->gameObject()->SetActive(true);
    StepFrames(2);
    ASSERT_EQ(d->startFrames.size(), 1u) << "the enable path starts in the next frame";
    EXPECT_LE(d->startFrames[0], activated + 2);
    EXPECT_TRUE(d->anim->enabled()) << "the animator is switched on";
    EXPECT_EQ(engine::Random::ScriptRemaining(), 0u) << "the start step drew the delay";

    // The two samples bracket the delay: about 1.93 s after activation nothing more has started,
    // and about 2.13 s after it the second start is in.
    StepSeconds(1.9);
    EXPECT_EQ(d->startFrames.size(), 1u);
    StepSeconds(0.2);
    ASSERT_EQ(d->startFrames.size(), 2u) << "and once more after the 2 s delay";
    // Converts frames to seconds at 60 frames a second. The tolerance of two and a half frames
    // accepts a gap of 118 to 122 frames.
    EXPECT_NEAR((d->startFrames[1] - d->startFrames[0]) / 60.0, 2.0, 2.5 / 60);

    d->SetEnabled(false);
    EXPECT_FALSE(d->anim->enabled()) << "disabling switches the animator off";
}

TEST_F(AmbientTest, DelayAnimationReEnabledGoesBackToTheAnimatorsFirstState) {
    // Equal limits give a 100 s delay whatever is drawn, so a delayed start cannot add to the
    // count in this short test.
    auto* d = MakeFloating<CountingDelay>("Bird", 100.0f, 100.0f);
    d->gameObject()->SetActive(true);
    StepFrames(2);
    // Moves the animator off its first state, otherwise the check after re-enabling would pass
    // without any reset.
    d->anim->Play("FloatingLeft");
    StepFrames(1);
    ASSERT_TRUE(d->anim->GetCurrentAnimatorStateInfo(0).IsName("FloatingLeft"));
    d->SetEnabled(false);
    d->SetEnabled(true);
    // Read with no frame stepped in between, so the reset has to happen within the enable itself.
    EXPECT_TRUE(d->anim->GetCurrentAnimatorStateInfo(0).IsName("Idle"));
    StepFrames(2);
    // One start from the activation and one from the re-enable; the delayed ones are still far
    // off.
    EXPECT_EQ(d->startFrames.size(), 2u) << "each enable starts it again";
    EXPECT_TRUE(d->anim->enabled());
}

struct FloatCase {
    const char* name;
    bool cloud;
    std::vector<double> draws;  ///< direction, speed, (cloud) scale
    const char* state;
    float speed;
    Vector3 scale;
};

class Floating : public AmbientTest, public ::testing::WithParamInterface<FloatCase> {};

// Calls the start directly instead of waiting for the delay, so the script feeds exactly the start
// under test.
TEST_P(Floating, ChoosesStateSpeedAndScaleFromItsDraws) {
    const FloatCase& c = GetParam();
    DelayAnimation* d = nullptr;
    if (c.cloud) {
        auto* cloud = MakeFloating<CloudMovement>("Cloud", 100, 100);
        // A cloud also draws its scale, so it needs this range: a draw u gives 0.5 + u for all
        // three axes.
        cloud->minScale = 0.5f;
        cloud->maxScale = 1.5f;
        d = cloud;
    } else {
        d = MakeFloating<BirdMovement>("Bird", 100, 100);
    }
    d->gameObject()->SetActive(true);
    StepFrames(2);  // the enable path's start and the delay drawn
    // Set only after the enable path has made its own draws, which would otherwise use up these
    // values.
    engine::Random::SetScript(c.draws);
    d->StartAnimation();
    // The whole script must be used: two values for a bird, three for a cloud.
    EXPECT_EQ(engine::Random::ScriptRemaining(), 0u);
    // Gives the animator a frame to enter the chosen state before it is read.
    StepFrames(1);
    EXPECT_TRUE(d->anim->GetCurrentAnimatorStateInfo(0).IsName(c.state));
    EXPECT_FLOAT_EQ(d->anim->speed, c.speed);
    const Vector3 s = d->transform()->localScale();
    EXPECT_FLOAT_EQ(s.x, c.scale.x);
    EXPECT_FLOAT_EQ(s.y, c.scale.y);
    EXPECT_FLOAT_EQ(s.z, c.scale.z);
}

INSTANTIATE_TEST_SUITE_P(
    Draws, Floating,
    ::testing::Values(
        FloatCase{"BirdRightIsMirrored", false, {0.9, 0.25}, "FloatingRight", 0.75f, {-1, 1, 1}},
        FloatCase{"BirdLeft", false, {0.1, 1.0}, "FloatingLeft", 1.5f, {1, 1, 1}},
        FloatCase{
            "CloudRightIsNotMirrored", true, {0.9, 0.0, 1.0}, "FloatingRight", 0.5f, {1.5f, 1.5f, 1.5f}},
        FloatCase{"CloudLeft", true, {0.2, 0.5, 0.25}, "FloatingLeft", 1.0f, {0.75f, 0.75f, 0.75f}}),
    [](const auto& info) { return std::string(info.param.name); });

// [SECTION] EyeBlinkss --------------------------------------------------------------------------------------

class Blink : public AmbientTest {
  protected:
    EyeBlinkss* eyes = nullptr;
    // The renderers of the two closed lids, watched for their tint and, through their objects, for
    // being shown.
    engine::SpriteRenderer* closed[2] = {};
    // The animators of the two open eyes, which are off while a blink runs.
    engine::Animator* open[2] = {};

    // Builds a face with two lids and two eyes as children, wires them to the component and lets
    // one frame pass before a test taps.
    void SetUp() override {
        AmbientTest::SetUp();
        MakeCamera();
        GameObject* face = GameObject::Create("Character");
        // The area that takes the tap: 2 x 2 units around the face, which stays at the origin.
        face->AddComponent<engine::BoxCollider2D>()->size = {2, 2};
        eyes = face->AddComponent<EyeBlinkss>();
        for (int i = 0; i < 2; ++i) {
            GameObject* lid = GameObject::Create("Closed" + std::to_string(i));
            lid->transform()->SetParent(face->transform(), false);
            closed[i] = lid->AddComponent<engine::SpriteRenderer>();
            // The component is given this animator, while the tests watch the renderer on the same
            // object.
            auto* lidAnim = lid->AddComponent<engine::Animator>();
            // A hidden lid is the resting state, with the eye open.
            lid->SetActive(false);
            GameObject* eye = GameObject::Create("Open" + std::to_string(i));
            eye->transform()->SetParent(face->transform(), false);
            open[i] = eye->AddComponent<engine::Animator>();
            (i == 0 ? eyes->eyeCloseAnimator1 : eyes->eyeCloseAnimator2) = lidAnim;
            (i == 0 ? eyes->eyeAnimator1 : eyes->eyeAnimator2) = open[i];
        }
        StepFrames(1);
    }
    // The middle of the 1280 x 720 screen, which the camera maps to the origin and so into the
    // face's collider.
    void TapFace() { Tap({640, 360}); }
    // True only when both lids are shown. Its negation also covers one lid being shown, so the
    // tests check the lids one by one when both must be hidden.
    bool Closed() const {
        return closed[0]->gameObject()->activeSelf() && closed[1]->gameObject()->activeSelf();
    }
    // As with the lids, false does not mean that both animators are off.
    bool OpenRunning() const { return open[0]->enabled() && open[1]->enabled(); }
};

// Uses the random script as a witness: a tap that is ignored must leave the waiting value unread,
// and the next accepted tap must use it.
TEST_F(Blink, ATapDuringABlinkIsIgnoredAndOneAfterASecondBlinksAgain) {
    const engine::Color red{1, 0, 0, 1}, green{0, 1, 0, 1}, blue{0, 0, 1, 1};
    eyes->eyeColor = {red, green, blue};
    // 0.5 over three colours picks index 1, green, for both lids.
    engine::Random::SetScript({0.5});
    TapFace();
    EXPECT_TRUE(eyes->isPlaying);
    EXPECT_TRUE(Closed());
    EXPECT_FALSE(open[0]->enabled());
    EXPECT_FALSE(open[1]->enabled());
    EXPECT_EQ(closed[0]->color, green);
    EXPECT_EQ(closed[1]->color, green);

    // Loaded before the ignored tap and meant for the last one, where 0.0 picks index 0, red.
    engine::Random::SetScript({0.0});
    StepSeconds(0.5);
    TapFace();
    EXPECT_EQ(engine::Random::ScriptRemaining(), 1u) << "no colour drawn for a tap during the blink";
    EXPECT_EQ(closed[0]->color, green);

    StepSeconds(0.5);  // a second after the first tap
    EXPECT_FALSE(eyes->isPlaying);
    EXPECT_FALSE(closed[0]->gameObject()->activeSelf());
    EXPECT_FALSE(closed[1]->gameObject()->activeSelf());
    EXPECT_TRUE(OpenRunning());

    TapFace();
    EXPECT_TRUE(Closed());
    EXPECT_EQ(closed[0]->color, red) << "the next blink draws its own colour";
}

TEST_F(Blink, WithoutColoursItBlinksWithoutATint) {
    // A colour unlike the usual white, so that a tint reset to a default would show up as well as
    // a drawn one.
    const engine::Color lid{0.3f, 0.2f, 0.1f, 1};
    closed[0]->color = closed[1]->color = lid;
    TapFace();
    EXPECT_TRUE(Closed());
    EXPECT_EQ(closed[0]->color, lid);
    // Slightly more than the one-second blink, to leave room for frame rounding.
    StepSeconds(1.05);
    EXPECT_FALSE(eyes->isPlaying);
    EXPECT_TRUE(OpenRunning());
}

// [SECTION] ParallaxUGUI
// -------------------------------------------------------------------------------------

class Parallax : public AmbientTest {
  protected:
    // Set by Build together with the item, so both are null until a test calls it.
    ParallaxUGUI* parallax = nullptr;
    engine::RectTransform* item = nullptr;

    /// A 1000 x 500 rectangle with one layer holding one 100 x 50 object at `at`.
    void Build(bool horizontal, float ratio, RepositionMode mode, Vector3 at) {
        GameObject* canvas = engine::CreateUIObject("Canvas");
        canvas->AddComponent<engine::Canvas>();
        GameObject* area = engine::CreateUIObject("Parallax", canvas->transform());
        auto* areaRect = static_cast<engine::RectTransform*>(area->transform());
        // Centred on its pivot, this gives edges at -500 and 500 across and at -250 and 250 up and
        // down.
        areaRect->SetSizeDelta({1000, 500});
        GameObject* layer = engine::CreateUIObject("Layer", area->transform());
        static_cast<engine::RectTransform*>(layer->transform())->SetSizeDelta({1000, 500});
        GameObject* cloud = engine::CreateUIObject("Cloud", layer->transform());
        item = static_cast<engine::RectTransform*>(cloud->transform());
        item->SetSizeDelta({100, 50});
        // Placed before the first frame, because the movement begins there.
        item->SetLocalPosition(at);
        parallax = area->AddComponent<ParallaxUGUI>();
        parallax->Speed = 60;  // one canvas unit a frame
        parallax->StartParallax = true;
        // The layer has to be in the list before the first frame, when the component reads its
        // edges and children. The sign of the ratio sets the direction: with 1 the object moves
        // towards larger coordinates, with -1 towards smaller ones.
        parallax->Layers.push_back(ParallaxElement{.Layer = layer->transform(),
                                                   .RepositionMode = mode,
                                                   .SpeedRatio = ratio,
                                                   .isHorizontal = horizontal});
    }
    /// Steps until the object jumps (moves more than a frame's step); its position right after.
    std::optional<Vector3> StepUntilJump(int maxFrames) {
        for (int i = 0; i < maxFrames; ++i) {
            const Vector3 before = item->localPosition();
            StepFrames(1);
            // Ordinary movement is 1 unit a frame at a ratio of 1 or -1, while a reposition covers
            // hundreds, so 2 separates them clearly.
            if ((item->localPosition() - before).magnitude() > 2) return item->localPosition();
        }
        // No jump within the limit; the caller must check for this before it reads the position.
        return std::nullopt;
    }
};

TEST_F(Parallax, StartReadsTheRectangleAndTheLayersEdgesAndChildren) {
    Build(false, 1, RepositionMode::InfiniteScroll, {0, 0, 0});
    StepFrames(1);
    // Extents are half sizes: 1000 / 2 and 500 / 2, with no depth.
    EXPECT_EQ(parallax->ScreenBounds.extents, (Vector3{500, 250, 0}));
    const ParallaxElement& layer = parallax->Layers[0];
    // The layer is vertical, so its edges come from the height; a horizontal one would be measured
    // along x.
    EXPECT_FLOAT_EQ(layer.MinEdge, -250);
    EXPECT_FLOAT_EQ(layer.MaxEdge, 250);
    ASSERT_EQ(layer.ObjectsInLayer.size(), 1u);
    EXPECT_EQ(layer.ObjectsInLayer[0].Get(), item->gameObject());
}

// One layer set-up with the position at which its object must reappear. The coordinate across the
// movement and the depth stay as they started.
struct ScrollCase {
    const char* name;
    bool horizontal;
    float ratio;
    Vector3 start;
    Vector3 backAt;  ///< where the object comes back, right after it left
};

class InfiniteScroll : public Parallax, public ::testing::WithParamInterface<ScrollCase> {};

TEST_P(InfiniteScroll, PutsAnObjectThatLeftJustOutsideTheOppositeEdge) {
    const ScrollCase& c = GetParam();
    Build(c.horizontal, c.ratio, RepositionMode::InfiniteScroll, c.start);
    // 200 frames are ample: from 440 the object needs about 110 frames to reach 550, and the
    // vertical case about 75 to get from 200 to 275.
    const std::optional<Vector3> back = StepUntilJump(200);
    ASSERT_TRUE(back) << "the object left and came back";
    EXPECT_NEAR(back->x, c.backAt.x, 1e-3f);
    EXPECT_NEAR(back->y, c.backAt.y, 1e-3f);
    EXPECT_FLOAT_EQ(back->z, c.backAt.z) << "depth kept";
}

// The return point is the opposite edge plus half the object: -500 - 50 = -550 across and -250 -
// 25 = -275 for the vertical case. There the object touches the edge from outside, so it does not
// pop into view.
INSTANTIATE_TEST_SUITE_P(
    Layers, InfiniteScroll,
    ::testing::Values(
        // Right edge at 500: the object (half width 50) leaves when its left edge reaches it.
        ScrollCase{"HorizontalMovingRight", true, 1, {440, 37, 5}, {-550, 37, 5}},
        ScrollCase{"HorizontalMovingLeft", true, -1, {-440, -80, 3}, {550, -80, 3}},
        ScrollCase{"VerticalMovingUp", false, 1, {120, 200, 2}, {120, -275, 2}}),
    [](const auto& info) { return std::string(info.param.name); });

struct RandomCase {
    const char* name;
    bool horizontal;
    float ratio;
    Vector3 start;  ///< already past the edge it moves to
    // Lowest and highest coordinate at which the object may be placed. For HorizontalForward, x
    // covers the width left of the rectangle, -1500 to -500, inset by the half width 50 at both
    // ends, which gives -1450 to -550.
    Vector2 xRange, yRange;
};

class RandomScroll : public Parallax, public ::testing::WithParamInterface<RandomCase> {};

TEST_P(RandomScroll, PlacesAnObjectThatLeftInsideItsRowsStrip) {
    const RandomCase& c = GetParam();
    // The lowest and highest draws give the strip's corners.
    std::vector<Vector3> placed;
    // Both draws of a round get the same value, so two rounds reach opposite corners of the strip.
    for (double u : {0.0, 1.0}) {
        Build(c.horizontal, c.ratio, RepositionMode::RandomScroll, c.start);
        // Loaded before the single step, in which the component starts, finds the object already
        // outside and places it.
        engine::Random::SetScript({u, u});
        StepFrames(1);
        placed.push_back(item->localPosition());
        EXPECT_FLOAT_EQ(placed.back().z, c.start.z);
        // Takes the whole canvas away, and the step after it lets the removal happen, so the
        // second round starts with a fresh layer.
        engine::Destroy(parallax->transform()->root()->gameObject());
        StepFrames(1);
    }
    // Compared by minimum and maximum, so the test does not fix which draw leads to which end.
    EXPECT_NEAR(std::min(placed[0].x, placed[1].x), c.xRange.x, 1e-3f);
    EXPECT_NEAR(std::max(placed[0].x, placed[1].x), c.xRange.y, 1e-3f);
    EXPECT_NEAR(std::min(placed[0].y, placed[1].y), c.yRange.x, 1e-3f);
    EXPECT_NEAR(std::max(placed[0].y, placed[1].y), c.yRange.y, 1e-3f);
}

// The rectangle: left -500, right 500, bottom -250, top 250; the object's half size 50 x 25.
INSTANTIATE_TEST_SUITE_P(
    Rows, RandomScroll,
    ::testing::Values(RandomCase{"HorizontalForward", true, 1, {600, 0, 4}, {-1450, -550}, {-225, 225}},
                      RandomCase{"HorizontalBackward", true, -1, {-600, 0, 4}, {550, 1450}, {-225, 225}},
                      RandomCase{"VerticalForward", false, 1, {0, 300, 4}, {-450, 450}, {-775, -275}},
                      RandomCase{"VerticalBackward", false, -1, {0, -300, 4}, {-450, 450}, {275, 700}}),
    [](const auto& info) { return std::string(info.param.name); });

// [SECTION] Utils::_2D_World
// ---------------------------------------------------------------------------------

TEST_F(AmbientTest, WorldScreenReadFirstCreatesTheReaderAndReturnsTheVisibleWorld) {
    engine::Camera* cam = MakeCamera();
    // Makes sure that the reader found later was created by the call below.
    ASSERT_EQ(GameObject::Find("_2D_World"), nullptr);
    const Vector3 screen = Utils::_2D_World::screen();
    GameObject* reader = GameObject::Find("_2D_World");
    ASSERT_NE(reader, nullptr);
    EXPECT_NE(reader->GetComponent<Utils::_2D_World>(), nullptr);
    const engine::Rect visible = cam->VisibleWorldRect();
    EXPECT_NEAR(screen.x, visible.width, 1e-3f);
    EXPECT_NEAR(screen.y, visible.height, 1e-3f);
    EXPECT_NEAR(Utils::_2D_World::lowerLeft().x, visible.xMin(), 1e-3f);
    EXPECT_NEAR(Utils::_2D_World::upperRight().y, visible.yMax(), 1e-3f);
    EXPECT_TRUE(log.Contains("_2D_World::Lower left: "));

    // A second reader removes itself; the first survives a scene load.
    GameObject* other = GameObject::Create("Another");
    other->AddComponent<Utils::_2D_World>();
    // The duplicate goes within this frame. Only the component is removed: its object is still
    // there to be asked.
    StepFrames(1);
    EXPECT_EQ(other->GetComponent<Utils::_2D_World>(), nullptr);
    EXPECT_EQ(Utils::_2D_World::instance(), reader->GetComponent<Utils::_2D_World>());
    // A scene that holds just a camera, so a reader found after the load cannot have come from the
    // scene itself.
    tessel::test::ScopedScene next("AmbientNext", [] { MakeCamera(); });
    engine::SceneManager::LoadScene("AmbientNext");
    StepFrames(2);
    // Compares the pointer, so a new reader with the same name would not pass.
    EXPECT_EQ(GameObject::Find("_2D_World"), reader);
}

// One call of the fit. The factor is the smaller of frame width over object width and frame height
// over object height, and it multiplies the scale the object already has.
struct SizeCase {
    Vector2 frame;     ///< fractions of the visible world
    Vector2 size;      ///< the object's size in world units
    Vector3 scale;     ///< its scale before
    Vector3 expected;  ///< after
};

class WorldSize : public AmbientTest, public ::testing::WithParamInterface<SizeCase> {};

// The camera shows 10 units high and 17.78 wide at 1280 x 720.
TEST_P(WorldSize, FitsTheObjectInsideTheFrameKeepingItsAspect) {
    const SizeCase& c = GetParam();
    MakeCamera();
    GameObject* go = GameObject::Create("Grid");
    go->transform()->SetLocalScale(c.scale);
    Utils::_2D_World::UpdateSize(c.frame, go->transform(), c.size);
    const Vector3 s = go->transform()->localScale();
    EXPECT_NEAR(s.x, c.expected.x, 1e-3f);
    EXPECT_NEAR(s.y, c.expected.y, 1e-3f);
    EXPECT_NEAR(s.z, c.expected.z, 1e-3f);
}

// The visible height of 10 times the aspect 1280 / 720.
constexpr float kW = 1280.0f / 72.0f;  // visible world width
// First row: half the view is 8.89 x 5, the object 2 x 1, so the factors are 4.44 and 5 and the
// smaller one, a quarter of the width, wins. Second row: 16 / 4 = 4 against 5 / 4 = 1.25. Third
// row: the factor 1.78 multiplies the scale 2, 1, 1 and keeps its proportions. A zero width gives
// no usable factor, so the scale stays.
INSTANTIATE_TEST_SUITE_P(
    Frames, WorldSize,
    ::testing::Values(
        SizeCase{{0.5f, 0.5f}, {2, 1}, {1, 1, 1}, {kW / 4, kW / 4, kW / 4}},  // width decides
        SizeCase{{0.9f, 0.5f}, {4, 4}, {1, 1, 1}, {1.25f, 1.25f, 1.25f}},     // height decides
        SizeCase{{1, 1}, {10, 5}, {2, 1, 1}, {kW / 5, kW / 10, kW / 10}},     // a stretched object stays so
        SizeCase{{0.8f, 0.8f}, {0, 3}, {1.5f, 1.5f, 1}, {1.5f, 1.5f, 1}},     // no size: kept
        SizeCase{{0.8f, 0.8f}, {0, 0}, {1, 2, 1}, {1, 2, 1}}));

TEST_F(AmbientTest, WorldSizeOfASpriteUsesItsBounds) {
    MakeCamera();
    GameObject* go = GameObject::Create("Picture");
    auto* sprite = go->AddComponent<engine::SpriteRenderer>();
    sprite->sprite = Picture(200, 100, "wide");  // 2 x 1 units
    // Takes the frame as a rectangle and the size from the sprite. Half the view and a 2 x 1
    // picture give the same factor as the first row of the table above.
    Utils::_2D_World::UpdateSize(engine::Rect{0, 0, 0.5f, 0.5f}, sprite);
    EXPECT_NEAR(go->transform()->localScale().x, kW / 4, 1e-3f);
    EXPECT_NEAR(go->transform()->localScale().y, kW / 4, 1e-3f);
}

TEST_F(AmbientTest, APlacerPutsItsObjectAtAFractionOfTheVisibleWorld) {
    engine::Camera* cam = MakeCamera();
    const engine::Rect visible = cam->VisibleWorldRect();
    // Pairs of a fraction and the world point it stands for: 0 is the left or lower edge, 1 the
    // right or upper one.
    const std::pair<Vector3, Vector2> table[] = {
        {{0, 0, 0}, {visible.xMin(), visible.yMin()}},
        {{1, 1, 0}, {visible.xMax(), visible.yMax()}},
        {{0.25f, 0.5f, 0}, {visible.xMin() + visible.width / 4, visible.yMin() + visible.height / 2}},
    };
    for (const auto& [fraction, at] : table) {
        GameObject* go = GameObject::Create("Placed");
        // Starts away from all the targets and at another depth, so an object that was never moved
        // would fail on all three axes.
        go->transform()->SetPosition({3, 3, 7});
        // The fraction is set after the component is added, which works because the placing waits
        // for the next frame.
        go->AddComponent<Utils::APlace4me>()->expectation = fraction;
        StepFrames(1);
        EXPECT_NEAR(go->transform()->position().x, at.x, 1e-3f);
        EXPECT_NEAR(go->transform()->position().y, at.y, 1e-3f);
        EXPECT_FLOAT_EQ(go->transform()->position().z, 0);
        engine::Destroy(go);
        StepFrames(1);
        // The camera handle is shared by all placers, so it must not outlive the one that filled
        // it; the next round then looks the camera up afresh.
        EXPECT_EQ(Utils::APlace4me::_cam->Get(), nullptr) << "a placer that goes forgets the camera";
    }
}

TEST_F(AmbientTest, ResetSpritesRebuildsTheImageWithItsPictureAfterAFifthOfASecond) {
    GameObject* go = engine::CreateUIObject("Logo");
    const engine::SpritePtr logo = Picture(8, 4, "logo");
    go->AddComponent<engine::Image>()->sprite = logo;
    go->AddComponent<ResetSprites>();
    StepFrames(2);
    // For a fifth of a second the object has no image at all, and the one that follows is a new
    // component. Pointers to the old one must not be kept across the rebuild.
    EXPECT_EQ(go->GetComponent<engine::Image>(), nullptr) << "removed when it starts";
    StepSeconds(0.2);
    engine::Image* image = go->GetComponent<engine::Image>();
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->sprite, logo);
    EXPECT_TRUE(image->preserveAspect);
}

// [SECTION] Backgrounds with nothing to show ----------------------------------------------------------------

TEST_F(AmbientTest, BackgroundsWithEmptyListsLogAndChangeNothing) {
    GameObject* go = engine::CreateUIObject("Wallpaper");
    auto* fg = go->AddComponent<engine::Image>();
    const engine::SpritePtr before = Picture(4, 4, "before");
    fg->sprite = before;
    // A grey that differs from a plain white image, so an unwanted tint would be noticed.
    fg->color = engine::Color{0.5f, 0.5f, 0.5f, 1};

    auto* wallpaper = go->AddComponent<WallpaperHandler>();
    wallpaper->foreground = fg;
    auto* random = go->AddComponent<RandomBackground>();
    random->Background = fg;
    // The wallpaper makes its attempt by itself within these frames, while the random background
    // is asked explicitly below.
    StepFrames(2);
    random->ScratchCardSurfaceBG();
    EXPECT_EQ(fg->sprite, before);
    EXPECT_EQ(fg->color, (engine::Color{0.5f, 0.5f, 0.5f, 1}));
    EXPECT_TRUE(log.Contains("Error::WallpaperHandler::ChangeWallpaper:: no wallpapers"));
    EXPECT_TRUE(log.Contains("Error::RandomBackground::ScratchCardSurfaceBG:: no pictures"));
    EXPECT_EQ(WallpaperHandler::instance->Get(), wallpaper);
    EXPECT_EQ(RandomBackground::instance->Get(), random);

    GameObject* tinted = engine::CreateUIObject("Tinted");
    auto* image = tinted->AddComponent<engine::Image>();
    image->color = engine::Color{0.2f, 0.3f, 0.4f, 1};
    // Kept inactive until the component is on it, so that activating the object runs the enable
    // step with the image already there. The result is read without stepping a frame.
    tinted->SetActive(false);
    tinted->AddComponent<RandomColorOnImage>();
    tinted->SetActive(true);
    EXPECT_EQ(image->color, (engine::Color{0.2f, 0.3f, 0.4f, 1}));
    EXPECT_TRUE(log.Contains("Error::RandomColorOnImage::OnEnable:: no colours"));
}

TEST_F(AmbientTest, WallpaperAndRandomTintDrawFromTheirLists) {
    GameObject* go = engine::CreateUIObject("Wallpaper");
    auto* fg = go->AddComponent<engine::Image>();
    auto* bg = engine::CreateUIObject("Back")->AddComponent<engine::Image>();
    const std::vector<engine::SpritePtr> walls{Picture(4, 4, "a"), Picture(4, 4, "b"), Picture(4, 4, "c")};
    const ColorStyle warm{{1, 0.9f, 0.8f, 1}, {0.6f, 0.3f, 0.1f, 1}},
        cool{{0.8f, 0.9f, 1, 1}, {0.1f, 0.3f, 0.6f, 1}};
    // Set before the component exists, as it draws in the coming frame. 0.5 over three wallpapers
    // gives index 1 and 0.9 over two styles gives index 1.
    engine::Random::SetScript({0.5, 0.9});  // the second wallpaper, the second style
    auto* wallpaper = go->AddComponent<WallpaperHandler>();
    wallpaper->foreground = fg;
    wallpaper->background = bg;
    wallpaper->bg_sprites = walls;
    wallpaper->colorStyle = {warm, cool};
    StepFrames(1);
    EXPECT_EQ(fg->sprite, walls[1]);
    // The foreground takes the darker colour of the style and the background the lighter one, both
    // from the same draw.
    EXPECT_EQ(fg->color, cool.darker);
    EXPECT_EQ(bg->color, cool.lighter);

    GameObject* tinted = engine::CreateUIObject("Tinted");
    tinted->SetActive(false);
    tinted->AddComponent<engine::Image>();
    auto* tint = tinted->AddComponent<RandomColorOnImage>();
    // Two colour keys, red at 0 and blue at 1, and no alpha keys.
    tint->Colors.SetKeys({{{1, 0, 0, 1}, 0}, {{0, 0, 1, 1}, 1}}, {});
    tinted->SetActive(true);
    const engine::Color c = tinted->GetComponent<engine::Image>()->color;
    // This draw is not scripted, so either key is accepted, but a blend of the two is not.
    EXPECT_TRUE(c == (engine::Color{1, 0, 0, 1}) || c == (engine::Color{0, 0, 1, 1})) << "one of the keys";

    auto* surface = engine::CreateUIObject("Surface")->AddComponent<RandomBackground>();
    surface->Background = fg;
    surface->Sprites = walls;
    // 0.9 over three pictures gives 2.7, cut down to index 2. The call works before the component
    // has had a frame, and it replaces the wallpaper that was put on the same image earlier.
    engine::Random::SetScript({0.9});
    surface->ScratchCardSurfaceBG();
    EXPECT_EQ(surface->x, 2);
    EXPECT_EQ(fg->sprite, walls[2]);
}

}  // namespace

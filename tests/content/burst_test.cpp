// The kit's particle burst: what a definition sets reaches the system, and its place decides who draws
// it: a canvas burst is drawn by its canvas over what comes before it (clipped by masks), a world
// burst by the cameras, under an overlay canvas.
#include "content/kit/burst.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/render/render.h"
#include "engine/ui/ui.h"
#include "tests/engine/ui/ui_test_support.h"

namespace {

namespace kit = content::kit;
using engine::Color;
using engine::Color32;
using engine::GameObject;

class Burst : public tessel::test::UITest {
  protected:
    // The last frame read back, row by row; Frame fills it together with width and height.
    std::vector<Color32> pixels;
    int width = 0, height = 0;

    void Frame() {
        StepFrames(1);
        engine::RenderSystem::RenderFrame();
        // A failed assertion leaves only this helper, not the test that called it.
        ASSERT_TRUE(engine::RenderSystem::ReadFrame(width, height, pixels));
    }
    // Needs an earlier Frame and coordinates inside it, as nothing is checked. In a frame 320
    // wide, (80, 120) is entry 120 * 320 + 80 = 38480.
    Color32 At(int x, int y) const { return pixels[static_cast<size_t>(y * width + x)]; }
    // Allows a difference of 3 per channel for rounding in rendering, and ignores alpha.
    static bool Close(Color32 a, Color32 b) {
        return std::abs(a.r - b.r) <= 3 && std::abs(a.g - b.g) <= 3 && std::abs(a.b - b.b) <= 3;
    }
    /// A still green square of `size` that shows as soon as the burst plays.
    static kit::BurstDef Still(float size) {
        // One particle without speed stays where it is emitted, and a life of 10 s far outlasts
        // the frames drawn, so pixels can be checked at fixed places.
        return {
            .name = "Still", .color = Color::green(), .lifetime = 10, .burst = 1, .speed = 0, .size = size};
    }
};

TEST_F(Burst, TheDefinitionReachesTheSystem) {
    const kit::BurstDef def{.name = "Fizz",
                            .picture = "sparkle",
                            .color = {0.9f, 0.3f, 0.9f, 0.5f},
                            .loop = true,
                            .duration = 0.4f,
                            .lifetime = 0.7f,
                            .burst = 12,
                            .rate = 30,
                            .speed = 2.5f,
                            .size = 0.3f,
                            .spread = 60,
                            .radius = 1.5f,
                            .gravity = 0.1f,
                            .endSize = 0.2f,
                            .fadeFrom = 0.6f,
                            .worldSpace = true,
                            .playOnAwake = true,
                            .sortingOrder = 7};
    GameObject* own = GameObject::Create("Spark");
    struct Case {
        const char* what;
        engine::ParticleSystem* ps;
        const char* name;
    };
    // Both ways of making a burst must give the same settings. Only the name differs: MakeBurst
    // names its new object after the definition, while AddBurst leaves the caller's object its own
    // name.
    for (const Case& c : {Case{"a burst of its own", kit::MakeBurst(def, {}), "Fizz"},
                          Case{"a burst on the caller's object", kit::AddBurst(own, def), "Spark"}}) {
        SCOPED_TRACE(c.what);
        engine::ParticleSystem* ps = c.ps;
        EXPECT_EQ(ps->gameObject()->name(), c.name);
        EXPECT_TRUE(ps->loop);
        EXPECT_FLOAT_EQ(ps->duration, 0.4f);
        EXPECT_FLOAT_EQ(ps->startLifetime, 0.7f);
        EXPECT_EQ(ps->burstCount, 12);
        EXPECT_FLOAT_EQ(ps->rateOverTime, 30);
        EXPECT_FLOAT_EQ(ps->startSpeed, 2.5f);
        EXPECT_FLOAT_EQ(ps->startSize, 0.3f);
        EXPECT_EQ(ps->startColor, def.color);
        EXPECT_FLOAT_EQ(ps->shapeAngle, 60);
        EXPECT_FLOAT_EQ(ps->shapeRadius, 1.5f);
        EXPECT_FLOAT_EQ(ps->gravityModifier, 0.1f);
        EXPECT_FLOAT_EQ(ps->endSizeMultiplier, 0.2f);
        // Must stop the test here, because the lines below read through the optional.
        ASSERT_TRUE(ps->colorOverLifetime.has_value());
        EXPECT_FLOAT_EQ(ps->colorOverLifetime->Evaluate(0.5f).a, 1.0f) << "whole until 60 % of its life";
        // Life 0.9 is three quarters of the way from 0.6 to the end, where an even fade to nothing
        // would leave 0.25.
        EXPECT_LT(ps->colorOverLifetime->Evaluate(0.9f).a, 0.5f);
        EXPECT_EQ(ps->simulationSpace, engine::ParticleSystemSimulationSpace::World);
        EXPECT_TRUE(ps->playOnAwake);
        EXPECT_EQ(ps->sortingOrder, 7);
        EXPECT_NE(ps->material, nullptr);
    }

    // Left to the defaults: plain quads that keep their colour and size, played by code.
    engine::ParticleSystem* plain = kit::MakeBurst({}, {});
    // Without a picture there is no material, the counterpart of the check on the definition with
    // one above.
    EXPECT_EQ(plain->material, nullptr);
    EXPECT_FALSE(plain->colorOverLifetime.has_value());
    EXPECT_FALSE(plain->playOnAwake);
    EXPECT_FALSE(plain->loop);
    EXPECT_FLOAT_EQ(plain->endSizeMultiplier, 1.0f);
    EXPECT_EQ(plain->simulationSpace, engine::ParticleSystemSimulationSpace::Local);
}

TEST_F(Burst, ThePlaceDecidesTheObjectAndWhoDrawsIt) {
    engine::Canvas* canvas = MakeCanvas();
    GameObject* holder = GameObject::Create("Holder");
    struct Case {
        const char* what;
        kit::BurstPlace place;
        engine::Transform* parent;
        bool drawnByCanvas;
        engine::Vector3 at;  ///< local position
    };
    // The cases vary parent, position, turn, visibility and the canvas flag, while the definition
    // stays at its defaults, so the differences come from the place alone.
    const Case cases[] = {
        {"a root world burst", {}, nullptr, false, {0, 0, 0}},
        {"a world burst under a holder, turned and hidden",
         {.parent = holder->transform(), .position = {1, 5.5f, 0}, .turn = 180, .hidden = true},
         holder->transform(),
         false,
         {1, 5.5f, 0}},
        {"a canvas burst",
         {.parent = canvas->transform(), .canvas = true, .position = {40, -30, 0}},
         canvas->transform(),
         true,
         {40, -30, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        engine::ParticleSystem* ps = kit::MakeBurst({}, c.place);
        engine::Transform* t = ps->transform();
        EXPECT_EQ(t->parent(), c.parent);
        // The canvas flag decides the kind of transform: a canvas burst needs a RectTransform to
        // be laid out in its canvas, a world burst must not have one.
        EXPECT_EQ(dynamic_cast<engine::RectTransform*>(t) != nullptr, c.place.canvas);
        EXPECT_EQ(ps->DrawnByCanvas(), c.drawnByCanvas);
        EXPECT_EQ(t->localPosition().x, c.at.x);
        EXPECT_EQ(t->localPosition().y, c.at.y);
        // The turn is a rotation in degrees about z, so 180 turns the burst upside down in the
        // plane of the screen.
        EXPECT_FLOAT_EQ(t->localEulerAngles().z, c.place.turn);
        EXPECT_EQ(ps->gameObject()->activeSelf(), !c.place.hidden);
    }
}

TEST_F(Burst, ACanvasBurstShowsOverItsCanvasWhereAWorldBurstIsCoveredByIt) {
    ASSERT_TRUE(engine::RenderSystem::UseOffscreen(320, 240));
    engine::Camera* camera = MakeMainCamera(Color::blue());
    engine::Canvas* canvas = MakeCanvas();
    // An opaque page over the whole screen, as a scene's background is; the bursts come after it.
    MakeRect(canvas->transform(), {320, 240})->gameObject()->AddComponent<engine::Image>()->color =
        Color::red();
    // The anchored position counts from the middle of the 320 wide canvas, so -80 puts the centre
    // at x 80. At size 20 the square covers x 70 to 90, which leaves 60 outside.
    engine::ParticleSystem* onCanvas =
        kit::MakeBurst(Still(20), {.parent = canvas->transform(), .canvas = true, .position = {-80, 0, 0}});
    // A mask left of the page's middle clips what is below it to x 150..170.
    engine::RectTransform* window = MakeRect(canvas->transform(), {20, 240}, {0, 0});
    // Red like the page, so the mask's own picture can't be told from the background and only the
    // burst inside it shows green.
    window->gameObject()->AddComponent<engine::Image>()->color = Color::red();
    window->gameObject()->AddComponent<engine::Mask>();
    // At size 60 the square would cover x 130 to 190. The pixel at 140 is inside that but outside
    // the mask, so it shows green if clipping fails.
    engine::ParticleSystem* masked =
        kit::MakeBurst(Still(60), {.parent = window, .canvas = true, .position = {0, 0, 0}});
    // Finds the world point that the camera shows at pixel (240, 120), well to the right of both
    // canvas bursts, so the three can't overlap.
    const engine::Vector3 right = camera->ScreenToWorldPoint({240, 120, 10});
    engine::ParticleSystem* inWorld = kit::MakeBurst(Still(1), {.position = {right.x, right.y, 0}});
    // Started by hand, since a burst doesn't play on awake by default.
    for (engine::ParticleSystem* ps : {onCanvas, masked, inWorld}) ps->Play();
    Frame();

    const Color32 red{255, 0, 0, 255}, green{0, 255, 0, 255};
    EXPECT_TRUE(Close(At(80, 120), green)) << "the canvas burst at its anchored position, over the page";
    EXPECT_TRUE(Close(At(60, 120), red)) << "sized in canvas units";
    EXPECT_TRUE(Close(At(160, 120), green)) << "inside the mask";
    EXPECT_TRUE(Close(At(140, 120), red)) << "clipped by the mask";
    // Red alone could also mean that the burst was never drawn; the second frame, without the
    // canvas, rules that out.
    EXPECT_TRUE(Close(At(240, 120), red)) << "the world burst is drawn by the camera, under the canvas";

    // Hiding the canvas takes away the page, the mask and both canvas bursts at once, leaving the
    // world burst on the camera's blue background.
    canvas->gameObject()->SetActive(false);
    Frame();
    EXPECT_TRUE(Close(At(240, 120), green)) << "and shows where nothing covers it";
    EXPECT_TRUE(Close(At(80, 120), Color32{0, 0, 255, 255})) << "the canvas burst goes with its canvas";
}

}  // namespace

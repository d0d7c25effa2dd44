/*
 * Checks the orthographic camera: conversions between screen pixels, viewport fractions and world
 * points, the pixel size taken from a target texture, and the choice of the main camera and the
 * order of the camera list. The conversion test sets the screen size before it makes a camera,
 * because its expected half extents follow from that size. Points are compared in both directions
 * against values worked out by hand, so an error in one conversion can't hide behind the same
 * error in its inverse.
 */
#include <gtest/gtest.h>

#include "engine/input/input.h"
#include "engine/render/render.h"
#include "tests/support/engine_fixture.h"

using namespace engine;

namespace {

class CameraTest : public tessel::test::EngineTest {
  protected:
    Camera* MakeCamera(const char* name, Vector3 at, float size) {
        GameObject* go = GameObject::Create(name);
        go->transform()->SetPosition(at);
        auto* cam = go->AddComponent<Camera>();
        cam->orthographicSize = size;
        return cam;
    }
};

void ExpectNear(Vector3 a, Vector3 b) {
    EXPECT_NEAR(a.x, b.x, 1e-3f);
    EXPECT_NEAR(a.y, b.y, 1e-3f);
    EXPECT_NEAR(a.z, b.z, 1e-3f);
}

TEST_F(CameraTest, ConvertsBetweenScreenWorldAndViewportFromTheBottomLeft) {
    const struct {
        int w, h;
        float size;
        Vector3 position;
    } setups[] = {
        {1280, 720, 5.0f, {0, 0, -10}},
        {800, 600, 3.0f, {2, -1, -10}},
    };
    for (const auto& s : setups) {
        SCOPED_TRACE(std::to_string(s.w) + "x" + std::to_string(s.h));
        Input::SetScreenSize(s.w, s.h);
        Camera* cam = MakeCamera("cam", s.position, s.size);
        // The orthographic size is half the visible height, so half the width is that times the
        // aspect: 5 * 1280 / 720 is about 8.89. The float comes first in the product, which keeps
        // the division from being an integer one.
        const float halfW = s.size * s.w / s.h;
        EXPECT_FLOAT_EQ(cam->aspect(), static_cast<float>(s.w) / s.h);
        const struct {
            Vector2 viewport;
            float dx, dy;  // world offset from the camera, in half extents
        } points[] = {
            {{0, 0}, -1, -1}, {{1, 0}, 1, -1}, {{0, 1}, -1, 1}, {{1, 1}, 1, 1}, {{0.5f, 0.5f}, 0, 0},
        };
        for (const auto& p : points) {
            SCOPED_TRACE(std::to_string(p.viewport.x) + "," + std::to_string(p.viewport.y));
            const Vector3 screen{p.viewport.x * s.w, p.viewport.y * s.h, 10};
            // Screen z is the distance in front of the camera, so depth 10 from a camera at z =
            // -10 lands on world z = 0.
            const Vector3 world{s.position.x + p.dx * halfW, s.position.y + p.dy * s.size, s.position.z + 10};
            ExpectNear(cam->ScreenToWorldPoint(screen), world);
            ExpectNear(cam->WorldToScreenPoint(world), screen);
            ExpectNear(cam->ScreenToViewportPoint(screen), {p.viewport.x, p.viewport.y, 10});
            ExpectNear(cam->ViewportToWorldPoint({p.viewport.x, p.viewport.y, 10}), world);
            ExpectNear(cam->WorldToViewportPoint(world), {p.viewport.x, p.viewport.y, 10});
        }
        const Rect r = cam->VisibleWorldRect();
        EXPECT_FLOAT_EQ(r.xMin(), s.position.x - halfW);
        EXPECT_FLOAT_EQ(r.yMax(), s.position.y + s.size);
        DestroyImmediate(cam->gameObject());
    }
}

TEST_F(CameraTest, ATargetTextureSetsThePixelSize) {
    Camera* cam = MakeCamera("cam", {0, 0, -10}, 2);
    cam->targetTexture = std::make_shared<RenderTexture>(64, 32);
    EXPECT_EQ(cam->pixelWidth(), 64);
    EXPECT_EQ(cam->pixelHeight(), 32);
    // The 64 x 32 target has aspect 2, so size 2 gives half extents of 4 x 2 and the top right
    // pixel maps there. Depth 0 stays on the camera's own plane.
    ExpectNear(cam->ScreenToWorldPoint({64, 32, 0}), {4, 2, -10});
}

TEST_F(CameraTest, MainPrefersTheTaggedCameraAndAllCamerasSortByDepth) {
    EXPECT_EQ(Camera::main(), nullptr);
    Camera* a = MakeCamera("a", {}, 5);
    Camera* b = MakeCamera("b", {}, 5);
    Camera* c = MakeCamera("c", {}, 5);
    a->depth = 2;
    b->depth = -1;
    c->depth = 0;
    EXPECT_EQ(Camera::main(), a);
    c->gameObject()->SetTag("MainCamera");
    EXPECT_EQ(Camera::main(), c);
    EXPECT_EQ(Camera::allCameras(), (std::vector<Camera*>{b, c, a}));

    // One camera leaves through its component and the other through its object. Both must drop
    // out, and the tag on c must not keep it as main.
    c->SetEnabled(false);
    b->gameObject()->SetActive(false);
    EXPECT_EQ(Camera::main(), a);
    EXPECT_EQ(Camera::allCameras(), (std::vector<Camera*>{a}));
}

}  // namespace

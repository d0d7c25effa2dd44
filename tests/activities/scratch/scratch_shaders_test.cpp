// The scratch shaders' row kernels against their pixel functions: the same stamps drawn through each
// give the same mask, and the surface cut by that mask the same pixels, within 1/255.
#include "activities/scratch/scratch_shaders.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/render.h"
#include "tests/support/engine_fixture.h"

namespace {

using engine::Color32;
using engine::Vector2;

/// The shader registered again under `name` with its pixel function only.
std::string PerPixel(const char* shader) {
    // The suffix gives the copy its own key, so the shader with its row kernel stays registered
    // under the old name and a test can use both side by side.
    const std::string name = std::string(shader) + " (per pixel)";
    engine::ShaderProgram program = engine::Shaders::Find(shader);
    program.row = nullptr;
    engine::Shaders::Register(name, program);
    return name;
}

engine::TexturePtr SoftBrush(int size) {
    auto t = std::make_shared<engine::Texture2D>(size, size, "brush");
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            // Distance from the texel's centre to the image's, as a share of the radius: 0 in the
            // middle, 1 at the rim and above 1 in the corners.
            const float d = std::hypot(x + 0.5f - size / 2.0f, y + 0.5f - size / 2.0f) / (size / 2.0f);
            // Alpha is full out to half the radius and then falls evenly to nothing at the rim: d
            // = 0.75 gives 0.5, stored as 127. The clamp also keeps the corners' negative values
            // out of the cast to a byte.
            t->SetPixel32(x, y,
                          {255, 255, 255, static_cast<uint8_t>(255 * std::clamp((1 - d) * 2, 0.0f, 1.0f))});
        }
    return t;
}

// The largest difference in one channel over all pixels. The length of `a` drives the loop, so `b`
// must be at least as long; an empty `a` gives 0.
int Worst(const std::vector<Color32>& a, const std::vector<Color32>& b) {
    int worst = 0;
    for (size_t i = 0; i < a.size(); ++i)
        worst = std::max({worst, std::abs(a[i].r - b[i].r), std::abs(a[i].g - b[i].g),
                          std::abs(a[i].b - b[i].b), std::abs(a[i].a - b[i].a)});
    return worst;
}

/// A brush quad of `size` image pixels centred on `at` (image pixels) of a 1024 x 768 surface, as the card
/// stamps it.
void Stamp(engine::RenderTexture& mask, const engine::MaterialPtr& brush, Vector2 at, float size) {
    // Position and size become fractions of the surface, so one stamp covers the same part of a
    // mask of any divisor. A 96 pixel brush gives hw = 0.046875 and hh = 0.0625: unequal
    // fractions, but a square in image pixels.
    const float hw = size / 1024 / 2, hh = size / 768 / 2, cx = at.x / 1024, cy = at.y / 768;
    mask.DrawQuad({Vector2{cx - hw, cy - hh}, Vector2{cx + hw, cy - hh}, Vector2{cx + hw, cy + hh},
                   Vector2{cx - hw, cy + hh}},
                  {Vector2{0, 0}, Vector2{1, 0}, Vector2{1, 1}, Vector2{0, 1}}, engine::Color::white(),
                  brush);
}

class ScratchShaders : public tessel::test::EngineTest {
  protected:
    // The shaders must be registered before a test body runs, because PerPixel looks them up by
    // name.
    void SetUp() override {
        EngineTest::SetUp();
        scratch::RegisterShaders();
    }
};

TEST_F(ScratchShaders, RowKernelsGiveThePixelFunctionsMask) {
    struct Case {
        const char* what;
        int divisor;
        int brush;
        std::vector<Vector2> stamps;
    };
    // The divisor shrinks the mask, not the stamp coordinates: at divisor 4 the point 210.3 lands
    // on mask pixel 52.575. In the last case the brush is 75 mask pixels wide around (1.25, 190)
    // and (255, 0.75), so between them the two stamps run over all four edges and test the
    // clipping.
    const Case cases[] = {
        {"one to one, on whole pixels", 1, 96, {{300, 200}, {301, 200}, {340, 230}}},
        {"half size, a stroke", 2, 96, {{200, 100}, {202, 100}, {204, 100}, {206, 102}}},
        {"quarter size, between pixels", 4, 96, {{210.3f, 97.7f}, {233.9f, 120.1f}}},
        {"one to one, between pixels, overlapping", 1, 64, {{100.5f, 80.25f}, {120.75f, 90.5f}, {110, 85}}},
        {"a brush larger than the mask at its edge", 4, 300, {{5, 760}, {1020, 3}}},
    };
    const std::string brushPerPixel = PerPixel(scratch::kBrushShader),
                      surfacePerPixel = PerPixel(scratch::kSurfaceShader);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const engine::TexturePtr brushTexture = SoftBrush(c.brush);
        engine::RenderTexture byRow(1024 / c.divisor, 768 / c.divisor),
            byPixel(1024 / c.divisor, 768 / c.divisor);
        byRow.Clear();
        byPixel.Clear();
        // The two materials share one brush texture and differ in their shader alone, so a
        // difference in the masks comes from the kernel.
        auto rowBrush = std::make_shared<engine::Material>(scratch::kBrushShader);
        auto pixelBrush = std::make_shared<engine::Material>(brushPerPixel);
        rowBrush->SetMainTexture(brushTexture);
        pixelBrush->SetMainTexture(brushTexture);
        for (Vector2 at : c.stamps) {
            Stamp(byRow, rowBrush, at, static_cast<float>(c.brush));
            Stamp(byPixel, pixelBrush, at, static_cast<float>(c.brush));
        }
        EXPECT_LE(Worst(byRow.GetPixels32(), byPixel.GetPixels32()), 1);
        // Two untouched masks would pass the comparison above, so at least one pixel must have
        // reached full red.
        const auto erased = std::count_if(byRow.GetPixels32().begin(), byRow.GetPixels32().end(),
                                          [](Color32 p) { return p.r == 255; });
        EXPECT_GT(erased, 0) << "the stamps erased something";

        // The surface through that mask, drawn over a picture's texels one to one and scaled down.
        auto surfaceTexture = std::make_shared<engine::Texture2D>(64, 48, "surface");
        // Red grows with x up to 252 and green with y up to 235, so no two texels are alike and a
        // sample from the wrong one shows. Alpha runs from 255 down to 192 to bring blending in.
        for (int y = 0; y < 48; ++y)
            for (int x = 0; x < 64; ++x)
                surfaceTexture->SetPixel32(x, y,
                                           {static_cast<uint8_t>(x * 4), static_cast<uint8_t>(y * 5), 200,
                                            static_cast<uint8_t>(255 - x)});
        // The second rectangle starts at 6.4 and 9.6 pixels of the 64 x 48 target, so its edges
        // fall between pixels.
        for (const engine::Rect rect : {engine::Rect(0, 0, 1, 1), engine::Rect(0.1f, 0.2f, 0.37f, 0.41f)}) {
            engine::RenderTexture surfaceByRow(64, 48), surfaceByPixel(64, 48);
            for (auto* target : {&surfaceByRow, &surfaceByPixel}) {
                // Both targets start from the same backdrop, so what shows through the cut and the
                // translucent texels can be compared too.
                target->Clear(engine::Color(0.3f, 0.5f, 0.9f, 1));
                auto m = std::make_shared<engine::Material>(target == &surfaceByRow ? scratch::kSurfaceShader
                                                                                    : surfacePerPixel);
                // Both targets get the mask drawn by rows. The 1/255 allowed between the two masks
                // therefore can't add to the difference measured here, which is the surface
                // shader's own.
                m->SetTexture("_MaskTex", std::make_shared<engine::Texture2D>(byRow));
                target->DrawTexture(rect, surfaceTexture, m);
            }
            EXPECT_LE(Worst(surfaceByRow.GetPixels32(), surfaceByPixel.GetPixels32()), 1);
        }
    }
}

}  // namespace

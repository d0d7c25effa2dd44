#pragma once
// A UI fixture: the engine with the UI installed, an overlay canvas, rect and sprite builders.
#include <gtest/gtest.h>

#include <string>

#include "engine/input/input.h"
#include "engine/render/render.h"
#include "engine/ui/ui.h"
#include "tests/support/engine_fixture.h"

namespace tessel::test {

class UITest : public EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        engine::InstallUI();
    }

    /// A root overlay canvas (scale 1 unless a scaler says otherwise), laid out for the current screen.
    engine::Canvas* MakeCanvas(const std::string& name = "Canvas") {
        engine::GameObject* go = engine::CreateUIObject(name);
        auto* c = go->AddComponent<engine::Canvas>();
        c->UpdateRootRect();
        return c;
    }

    /// The main camera at z -10, clearing to `background`: what a headless frame is drawn through.
    static engine::Camera* MakeMainCamera(engine::Color background) {
        engine::GameObject* go = engine::GameObject::Create("Main Camera");
        go->SetTag("MainCamera");
        go->transform()->SetPosition({0, 0, -10});
        auto* camera = go->AddComponent<engine::Camera>();
        camera->backgroundColor = background;
        return camera;
    }

    /// A rect under `parent` with point anchors at its centre unless told otherwise.
    static engine::RectTransform* MakeRect(engine::Transform* parent, engine::Vector2 size,
                                           engine::Vector2 anchoredPosition = {},
                                           engine::Vector2 anchorMin = {0.5f, 0.5f},
                                           engine::Vector2 anchorMax = {0.5f, 0.5f},
                                           engine::Vector2 pivot = {0.5f, 0.5f},
                                           const std::string& name = "rect") {
        auto* rt = dynamic_cast<engine::RectTransform*>(engine::CreateUIObject(name, parent)->transform());
        rt->SetAnchorMin(anchorMin);
        rt->SetAnchorMax(anchorMax);
        rt->SetPivot(pivot);
        rt->SetSizeDelta(size);
        rt->SetAnchoredPosition(anchoredPosition);
        return rt;
    }

    /// A sprite over a w x h texture filled with `c`.
    static engine::SpritePtr SolidSprite(int w, int h, engine::Color32 c, float pixelsPerUnit = 100.0f) {
        auto tex = std::make_shared<engine::Texture2D>(w, h);
        tex->SetPixels32(std::vector<engine::Color32>(static_cast<size_t>(w * h), c));
        tex->Apply();
        return engine::Sprite::Create(tex, {0, 0, static_cast<float>(w), static_cast<float>(h)}, {0.5f, 0.5f},
                                      pixelsPerUnit);
    }

    /// Pointer data at a screen point, pressed there.
    static engine::PointerEventData At(engine::Vector2 screen) {
        engine::PointerEventData e;
        e.position = e.pressPosition = screen;
        return e;
    }
};

}  // namespace tessel::test

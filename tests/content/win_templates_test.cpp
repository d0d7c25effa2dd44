/*
 * Builds a copy of the win popup from its registered template and measures the images under its
 * card against the card's own rect. The order matters: the resources path is set before the
 * templates are registered, and the canvases are updated before a rect is read.
 */
#include "content/templates/win_templates.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/core/core.h"
#include "engine/scene/scene.h"
#include "engine/storage/storage.h"
#include "engine/ui/ui.h"
#include "tests/support/engine_fixture.h"

namespace {

using WinTemplate = tessel::test::EngineTest;

// The card's art, glows included, is drawn pictures that stay within the card.
TEST_F(WinTemplate, CardArtIsPicturesInsideTheCard) {
    engine::Paths::SetResourcesPath(std::string(TESSEL_CONTENT_DIR) + "/resources");
    content::RegisterWinTemplates();
    engine::GameObject* proto = engine::Templates::Get(content::kWinPopupTemplate);
    ASSERT_NE(proto, nullptr);
    engine::GameObject* copy = engine::Instantiate(proto);
    engine::Transform* frame = copy->transform()->Find("Canvas/Popup/Frame");
    ASSERT_NE(frame, nullptr);
    engine::Canvas::ForceUpdateCanvases();

    const engine::Rect card = dynamic_cast<engine::RectTransform*>(frame)->rect();
    // The argument true takes in inactive objects, so art that is hidden at first is measured too.
    const auto images = frame->gameObject()->GetComponentsInChildren<engine::Image>(true);
    ASSERT_GE(images.size(), 3u) << "the card and its two glows at least";
    for (const engine::Image* image : images) {
        SCOPED_TRACE(image->gameObject()->name());
        EXPECT_TRUE(image->sprite) << "a plain coloured rect";
        auto* rt = dynamic_cast<engine::RectTransform*>(image->transform());
        ASSERT_NE(rt, nullptr);
        // In the card's own units: the art's rect offset by where it sits in the card.
        const engine::Vector3 at = frame->InverseTransformPoint(rt->position());
        // The rect is relative to the image's pivot, so the pivot's place in the card is added: at
        // x 100, a rect from -50 to 50 spans 50 to 150. The half unit of slack below absorbs
        // rounding.
        const engine::Rect r = rt->rect();
        EXPECT_GE(at.x + r.xMin(), card.xMin() - 0.5f);
        EXPECT_LE(at.x + r.xMax(), card.xMax() + 0.5f);
        EXPECT_GE(at.y + r.yMin(), card.yMin() - 0.5f);
        EXPECT_LE(at.y + r.yMax(), card.yMax() + 0.5f);
    }
}

}  // namespace

/*
 * Swaps a page between two views with a fade, and turns a tap on a view into a page pixel by way
 * of Texture2dUtilities.
 */
#include "activities/coloring/page_views.h"

#include "activities/coloring/texture2d_utilities.h"
#include "framework/panels/ui_panel.h"

namespace ColoringActivity {

int PageViews::Show(engine::RawImage* buffer1, engine::RawImage* buffer2, int front, engine::TexturePtr page,
                    bool immediate) {
    if (immediate) {
        for (engine::RawImage* view : {buffer1, buffer2})
            if (view) view->texture = page;
        return front;
    }
    // Any `front` other than 1 counts as 2. With front 1, buffer2 takes the page and 2 is
    // returned, even if a view or its panel is missing.
    engine::RawImage* incoming = front == 1 ? buffer2 : buffer1;
    engine::RawImage* outgoing = front == 1 ? buffer1 : buffer2;
    if (incoming) incoming->texture = std::move(page);
    if (outgoing)
        if (auto* panel = outgoing->GetComponent<UIPanel>()) panel->DeactivatePanel(false);
    if (incoming)
        if (auto* panel = incoming->GetComponent<UIPanel>()) panel->ActivatePanel();
    return front == 1 ? 2 : 1;
}

engine::Vector2 PageViews::PixelAt(const engine::RawImage* view, const engine::Camera* camera,
                                   engine::Vector2 screen, int width, int height) {
    // A missing view leaves the rectangle null, which ScreenToPixel logs and answers with pixel
    // (0, 0).
    auto* rect = view ? view->rectTransform() : nullptr;
    const engine::Canvas* canvas = view ? view->canvas() : nullptr;
    // An overlay canvas maps screen points without a camera.
    if (canvas && canvas->isScreenSpaceOverlay()) camera = nullptr;
    return Texture2dUtilities::ScreenToPixel(rect, screen, camera, width, height);
}

}  // namespace ColoringActivity

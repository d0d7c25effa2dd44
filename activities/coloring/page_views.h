#pragma once
// The two views of a colouring canvas's page, which cross-fade when a new page comes in, and the page
// pixel under a tap on them. Both colouring scenes show their pages this way.
#include "engine/render/render.h"
#include "engine/ui/ui.h"

namespace ColoringActivity {

class PageViews {
  public:
    /// `immediate`: both views show `page` now and `front` stays; else the view behind (not `front`)
    /// takes the page and fades in while the front one fades out. Returns the view in front (1 or 2).
    /// The caller keeps which view is in front: the panels' active flags lag behind their fades.
    static int Show(engine::RawImage* buffer1, engine::RawImage* buffer2, int front, engine::TexturePtr page,
                    bool immediate);
    /// The pixel of a `width` x `height` page under a screen point (pixels from the bottom left) on
    /// `view`, through `camera` unless the view's canvas is an overlay; clamped into the page.
    static engine::Vector2 PixelAt(const engine::RawImage* view, const engine::Camera* camera,
                                   engine::Vector2 screen, int width, int height);
};

}  // namespace ColoringActivity

#pragma once
// A menu icon that flips through its pictures: the first one once, then the others round and round.
#include <vector>

#include "engine/core/core.h"
#include "engine/render/render.h"
#include "engine/time/routine.h"
#include "engine/ui/ui.h"

class IconAnimator : public engine::Component {
  public:
    /// Seconds each picture shows.
    static constexpr float FRAME_TIME = 0.3f;

    std::vector<engine::SpritePtr> mediaAnimationSprites;
    engine::Ref<engine::Image> thumbnailImage;

    /// Starts the flip: picture 0 after 0.3 s, then 1 .. n - 1 over and over at 0.3 s each. One picture
    /// is shown once and the flip ends; none: nothing happens.
    void Start() override;

  private:
    engine::Routine Flip();
};

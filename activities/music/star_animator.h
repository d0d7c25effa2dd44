#pragma once
// Star sparkles: a copy of a star image that flickers through colours for a second (at most three).
#include <vector>

#include "engine/core/core.h"
#include "engine/render/render.h"
#include "engine/time/routine.h"
#include "engine/ui/ui.h"

class StarAnimator : public engine::Component {
  public:
    engine::Ref<engine::Image> image;
    std::vector<engine::Color> colors;
    static constexpr int MAX_COUNT = 3;
    int totalPSCount = 0;

    /// A star at `at` (world units) under the template's parent, while fewer than MAX_COUNT exist.
    void ShowStar(engine::Vector3 at);

  private:
    engine::Routine Flicker(engine::Ref<engine::Image> star);
};

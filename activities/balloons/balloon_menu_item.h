#pragma once
// One entry of the balloon menu: the set it opens. Its scale comes back whenever it is put away.
#include "activities/balloons/balloon_types.h"
#include "engine/core/core.h"

class BalloonMenuItem : public engine::Component {
  public:
    ItemType itemType = ItemType::COLOR;
    void OnDisable() override;
};

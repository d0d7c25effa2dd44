#pragma once
// The town's list: a scroll view that swooshes when a drag of the list ends.
#include "engine/ui/ui.h"

class ScrollBarParent : public engine::ScrollRect {
  public:
    /// The scroll view's own end of drag, then the swoosh.
    void OnEndDrag(engine::PointerEventData& e) override;
};

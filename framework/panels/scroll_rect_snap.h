#pragma once
// A scroll view that snaps to evenly spaced pages after a drag, with optional next/previous buttons.
#include <vector>

#include "engine/core/core.h"
#include "engine/ui/ui.h"

class ScrollRectSnap : public engine::Component {
  public:
    /// Normalised positions of the pages.
    std::vector<float> points;
    /// Page count.
    int screens = 1;
    /// Fraction of the remaining distance covered per second.
    float snapSpeed = 0;
    /// Scroll speed (canvas units per second) above which a drag flips to the neighbouring page.
    float inertiaCutoffMagnitude = 0;
    /// Normalised distance between neighbouring pages.
    float stepSize = 0;
    engine::Ref<engine::ScrollRect> scroll;
    bool LerpH = false;
    float targetH = 0;
    bool snapInH = true;
    bool LerpV = false;
    float targetV = 0;
    bool snapInV = true;
    bool dragInit = true;
    int dragStartNearest = 0;
    engine::Ref<engine::Button> nextBtn;
    engine::Ref<engine::Button> prevBtn;

    void Start() override;
    void Update() override;
    /// Bound to the scroll view's drag notices.
    void OnDrag();
    void DragEnd();
    /// Snaps horizontally to page `i` (clamped to the range).
    void SnapTo(int i);
    void SnapToNext();
    void SnapToPrevious();
    /// Index of the element nearest to `f`; the first wins ties; 0 when empty.
    static int FindNearest(float f, const std::vector<float>& array);

  private:
    void AlignObjects(int i, int count);
    int CurrentPage() const;
};

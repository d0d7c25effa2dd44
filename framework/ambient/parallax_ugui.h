#pragma once
// A layered parallax on a rectangle of the UI: each layer's direct children move at the layer's speed;
// a child that leaves the rectangle comes back at the opposite edge, or at a random place beyond it.
//
// Positions are in the rectangle's own local units (canvas units), centred on it: the layers are
// expected to share its frame (laid over it, centre on centre), as the scenes place them.
#include <vector>

#include "engine/core/core.h"
#include "engine/ui/ui.h"

enum class RepositionMode {
    InfiniteScroll = 0,  ///< just outside the opposite edge, the other coordinate kept
    RandomScroll = 1,    ///< at a random place in the strip beyond the opposite edge
};

/// One layer of a ParallaxUGUI.
struct ParallaxElement {
    /// Its direct children move.
    engine::Ref<engine::Transform> Layer;
    ::RepositionMode RepositionMode = ::RepositionMode::InfiniteScroll;
    /// Speed relative to the parallax's; the sign gives the direction (positive: right or up).
    float SpeedRatio = 1;
    bool isHorizontal = true;

    // Set when the parallax starts.
    /// The rectangle's lower and upper edge along the layer's axis.
    float MinEdge = 0;
    float MaxEdge = 0;
    engine::Ref<engine::RectTransform> ScreenRect;
    std::vector<engine::Ref<engine::GameObject>> ObjectsInLayer;
};

/// Centre and half size; depth 0.
struct ParallaxBounds {
    engine::Vector3 center{0, 0, 0};
    engine::Vector3 extents{0, 0, 0};
};

class ParallaxUGUI : public engine::Component {
  public:
    /// Canvas units per second at SpeedRatio 1.
    float Speed = 1;
    bool StartParallax = false;
    std::vector<ParallaxElement> Layers;
    /// The rectangle's centre and half size, when the parallax starts.
    ParallaxBounds ScreenBounds;

    /// Reads the rectangle and each layer's edges and children.
    void Start() override;
    /// While StartParallax: moves every layer, then brings back what left the rectangle (last child first).
    void Update() override;

  private:
    void Reposition(const ParallaxElement& layer, engine::Transform* t) const;
};

#pragma once
// A prop's place in the town picture. A bought prop's picture arrives here, settles into place, shakes
// with a glow and a cheer; then the glow goes and the place is done.
#include "engine/core/core.h"

class TownObjectTarget : public engine::Component {
  public:
    /// How close (world units, in the plane) a carried picture must come to be bought.
    float radius = 0.5f;
    /// The arriving picture.
    engine::Ref<engine::Transform> child;
    /// The picture is settling.
    bool moveChild = false;
    /// The picture has settled.
    bool done = false;
    /// The place's first child, shown while the prop settles.
    engine::Ref<engine::GameObject> glow;

    /// `c` becomes this place's child (keeping where it is on screen) and starts settling.
    void Take(engine::Transform* c);
    /// Takes the first child as the glow.
    void Start() override;
    /// Settles the arriving picture: position towards 0 and scale towards 1 at the town's glide speed.
    void Update() override;
    /// Asks the town whether it is complete, hides the glow and removes this component.
    void HideGlow();
    void OnDestroy() override;

  private:
    void Settled(engine::Transform* c);
};

#pragma once
// The visible world rectangle of the main camera, and placing and sizing objects by fractions of it.
#include "engine/core/core.h"
#include "engine/core/run.h"
#include "engine/render/render.h"

namespace Utils {

/// The one world-rectangle reader of a run, kept across scene loads. Read it through the statics: they
/// create it on first use and refresh it from the main camera each time.
class _2D_World : public engine::Component {
  public:
    /// World points of the screen's lower left and upper right corners, one unit in front of the camera.
    engine::Vector3 _lower_left{0, 0, 0};
    engine::Vector3 _upper_right{0, 0, 0};
    /// _upper_right - _lower_left: the visible world size.
    engine::Vector3 _screen{0, 0, 0};
    engine::Ref<engine::Camera> _cam;

    static inline engine::RunValue<engine::Ref<_2D_World>> _instance{};

    /// The instance, made on an object "_2D_World" when there is none.
    static _2D_World* instance();
    static engine::Vector3 lowerLeft();
    static engine::Vector3 upperRight();
    static engine::Vector3 screen();

    /// The first one becomes the instance and survives scene loads; a later one removes itself.
    void Awake() override;
    /// Reads the main camera's corners (kept as they were, logged, without a camera).
    void UpdateVars();

    /// Scales `image` (multiplying its scale) so that it fits inside `frame`'s width and height taken as
    /// fractions of the visible world, keeping its aspect: by its bounds, or by `image_size` in world
    /// units. A zero size, or no object, leaves the scale as it is.
    static void UpdateSize(engine::Rect frame, engine::SpriteRenderer* image);
    static void UpdateSize(engine::Rect frame, engine::Transform* image, engine::Vector2 image_size);
    static void UpdateSize(engine::Vector2 frame_size, engine::Transform* image, engine::Vector2 image_size);
};

/// Places its object at a fraction of the visible world rectangle when it starts.
class APlace4me : public engine::Component {
  public:
    /// Fractions of the visible rectangle: (0, 0) the lower left, (1, 1) the upper right.
    engine::Vector3 expectation{0, 0, 0};
    engine::Vector3 lower_left{0, 0, 0};
    engine::Vector3 upper_right{0, 0, 0};
    /// The main camera, found once; cleared when a placer is destroyed.
    static inline engine::RunValue<engine::Ref<engine::Camera>> _cam{};

    void Start() override;
    void OnDestroy() override;
};

}  // namespace Utils

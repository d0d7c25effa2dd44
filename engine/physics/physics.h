#pragma once
// 2D colliders and bodies on Box2D 2.4: point queries, trigger overlaps, and the pointer notices on
// colliders (OnMouseDown and friends).
//
// [SECTION] Colliders (Collider2D, BoxCollider2D, CircleCollider2D, PolygonCollider2D)
// [SECTION] Bodies (Rigidbody2D)
// [SECTION] Queries, stepping and the pointer (Physics2D, InstallPhysics)
//
// World units; angles in degrees at the API. A collider follows its object's world transform (position,
// z rotation, lossy scale): every fixed step and every query first brings the Box2D world up to date, so
// a transform moved in Update is seen by the next query. Only colliders that are enabled on active
// objects are in the world. The Box2D world belongs to the run.
//
// Triggers. After each fixed step every pair of overlapping colliders where at least one is a trigger
// and at least one has a Rigidbody2D (of any body type) raises, on the components of both objects (and
// of the rigidbody's object when it is another one), with the other collider as argument:
//   OnTriggerEnter2D in the first step that finds the overlap (no Stay in that step),
//   OnTriggerStay2D in every later step while it lasts,
//   OnTriggerExit2D in the step that finds it over, or at once when a side leaves the world (disabled,
//   deactivated, destroyed); then only the sides still active and not being destroyed are told.
// Two colliders on the same rigidbody never pair; two without any rigidbody never pair. As in the
// original engine, trigger notices also reach disabled components.
//
// Pointer notices (finger 0, the EventSystem phase, through Physics2D's camera), sent to the enabled
// components of the collider's object (the rigidbody's object when it has one), never to inactive
// objects. Press: OnMouseDown, then OnMouseEnter. Each later frame while held: OnMouseDrag on the
// pressed object, then OnMouseExit/OnMouseEnter as the pointer slides off and onto colliders. Release:
// OnMouseUpAsButton (only when released over the pressed object), OnMouseUp on the pressed object,
// then OnMouseExit on the entered one. Colliders on layer 2 ("Ignore Raycast") and on layers outside
// the camera's culling mask are not hit.
//
// Nearest to the camera: the smaller distance from the camera along its forward axis (the camera set
// with SetPointerCamera, else Camera::main(); with no camera the smaller world z); ties go to the collider
// created last.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/core.h"

class b2Body;
class b2Fixture;

namespace engine {

class Camera;
class Engine;
class Rigidbody2D;
class Sprite;

namespace detail {
struct PhysicsAccess;
/// One convex piece of a collider in its own object's local space.
struct ColliderShape {
    bool circle = false;
    std::vector<Vector2> points;  ///< polygon corners, counter-clockwise
    Vector2 center;               ///< circle centre
    float radius = 0;             ///< circle radius
};
}  // namespace detail

// [SECTION] Colliders -----------------------------------------------------------------------------------

/// Base of the 2D colliders. Copies (Instantiate) carry the settings, never the Box2D state.
class Collider2D : public Component {
  public:
    ~Collider2D() override;

    /// A trigger overlaps others without colliding and raises trigger notices.
    bool isTrigger = false;
    /// Shift of the shape in the object's local space (before scale and rotation).
    Vector2 offset{0, 0};

    /// True when the world point lies on this collider (edges count); false while not in the world.
    bool OverlapPoint(Vector2 worldPoint) const;
    /// World-space axis-aligned box around the shape; empty while not in the world.
    Rect bounds() const;
    /// The Rigidbody2D on this object or the nearest ancestor with one, when it is simulated; else null.
    Rigidbody2D* attachedRigidbody() const;
    /// True while the collider is in the Box2D world, as of the last sync (every fixed step and query).
    bool isInWorld() const;

    /// Fits a shape left at its defaults to the object's sprite, if it has one.
    void Awake() override;
    /// Leaves the world at once (ending overlaps with exit notices).
    void OnDisable() override;

    /// The shape in the object's local space, offset applied, split into convex pieces.
    virtual void LocalShapes(std::vector<detail::ColliderShape>& out) const = 0;

  protected:
    Collider2D();
    Collider2D(const Collider2D& other);
    /// Sets the shape from the sprite when the shape still has its default values.
    virtual void FitToSprite(const Sprite& sprite, bool flipX, bool flipY) {}

  private:
    friend struct detail::PhysicsAccess;
    uint64_t serial_ = 0;               // creation order within the process, for ties
    bool fitPending_ = true;            // a new (not copied) collider may fit itself to a sprite
    b2Body* ownBody_ = nullptr;         // static body of a collider without a rigidbody
    Rigidbody2D* boundBody_ = nullptr;  // rigidbody whose body holds the fixtures
    std::vector<b2Fixture*> fixtures_;
    std::vector<float> builtShape_;  // body-space geometry the fixtures were built from
    bool builtSensor_ = false;
    bool inWorld_ = false;
    int run_ = 0;  // run the Box2D state belongs to
};

/// A rectangle centred on `offset`.
class BoxCollider2D : public Collider2D {
  public:
    /// Width and height in local units. Left at (1, 1) on an object with a sprite, it takes the sprite's
    /// size (and offset) when the collider wakes.
    Vector2 size{1, 1};
    void LocalShapes(std::vector<detail::ColliderShape>& out) const override;

  protected:
    void FitToSprite(const Sprite& sprite, bool flipX, bool flipY) override;
};

/// A circle centred on `offset`; the radius scales with the larger of the x and y scale.
class CircleCollider2D : public Collider2D {
  public:
    /// Local units. Left at 0.5 on an object with a sprite, it takes half the sprite's larger side.
    float radius = 0.5f;
    void LocalShapes(std::vector<detail::ColliderShape>& out) const override;

  protected:
    void FitToSprite(const Sprite& sprite, bool flipX, bool flipY) override;
};

/// One or more closed outlines. Convex outlines of up to 8 corners make one Box2D shape, larger convex
/// ones a fan of shapes, concave ones a set of triangles. Outlines that cross themselves are triangulated
/// as far as possible (logged).
class PolygonCollider2D : public Collider2D {
  public:
    /// The first outline, local units, in either winding. Left empty on an object with a readable
    /// sprite, it takes the convex hull of the sprite's opaque pixels (the sprite's rectangle otherwise).
    std::vector<Vector2> points;
    int pathCount() const { return 1 + static_cast<int>(extraPaths_.size()); }
    /// Outline `index` (0 is `points`); empty when out of range.
    std::vector<Vector2> GetPath(int index) const;
    /// Sets outline `index`; a larger index than pathCount() adds empty outlines in between.
    void SetPath(int index, std::vector<Vector2> path);
    void SetPathCount(int count);
    void LocalShapes(std::vector<detail::ColliderShape>& out) const override;

  protected:
    void FitToSprite(const Sprite& sprite, bool flipX, bool flipY) override;

  private:
    std::vector<std::vector<Vector2>> extraPaths_;
    // Last decomposition, so that a bad outline is logged once.
    mutable std::vector<std::vector<Vector2>> cachedPaths_;
    mutable std::vector<detail::ColliderShape> cachedShapes_;
};

// [SECTION] Bodies --------------------------------------------------------------------------------------

enum class RigidbodyType2D { Dynamic, Kinematic, Static };

/// A Box2D body for the colliders on this object and its children. Kinematic and static bodies follow
/// the transform; dynamic ones are simulated and write their placement back to the transform after each
/// step (a transform moved by code teleports them).
class Rigidbody2D : public Component {
  public:
    Rigidbody2D();
    /// Copies the settings, never the Box2D body.
    Rigidbody2D(const Rigidbody2D& other);
    ~Rigidbody2D() override;

    RigidbodyType2D bodyType = RigidbodyType2D::Dynamic;
    /// Multiplies gravity for a dynamic body; kinematic and static bodies ignore gravity.
    float gravityScale = 1.0f;
    /// False takes the body and its colliders out of the world.
    bool simulated = true;
    bool freezeRotation = false;

    bool isKinematic() const { return bodyType == RigidbodyType2D::Kinematic; }
    void SetIsKinematic(bool on) { bodyType = on ? RigidbodyType2D::Kinematic : RigidbodyType2D::Dynamic; }
    /// World position of the transform (x, y).
    Vector2 position() const;
    /// Moves the transform now (z kept).
    void SetPosition(Vector2 p);
    /// Z rotation of the transform, degrees.
    float rotation() const;
    void SetRotation(float degrees);
    /// Moves the transform to `p` (z kept) at the start of the next fixed step, before overlaps are
    /// found; the last call before a step wins.
    void MovePosition(Vector2 p);
    /// As MovePosition, for the z rotation in degrees.
    void MoveRotation(float degrees);
    /// World units per second; integrated by Box2D for dynamic and kinematic bodies.
    Vector2 velocity() const;
    void SetVelocity(Vector2 v);

    /// Takes the body out of the world at once.
    void OnDisable() override;

  private:
    friend struct detail::PhysicsAccess;
    b2Body* body_ = nullptr;
    Vector2 velocity_;
    bool hasMove_ = false, hasTurn_ = false;
    Vector2 movePosition_;
    float moveRotation_ = 0;
    Vector2 lastPosition_;  // placement last given to or read from the body
    float lastAngle_ = 0;   // radians
    int run_ = 0;
};

// [SECTION] Queries, stepping and the pointer -------------------------------------------------------------

class Physics2D {
  public:
    /// Every layer.
    static constexpr int AllLayers = ~0;
    /// The layer pointer notices skip.
    static constexpr int IgnoreRaycastLayer = 2;

    /// The collider at the world point nearest to the camera (see the top of this header), or null.
    /// Only objects whose layer bit is in `layerMask`.
    static Collider2D* OverlapPoint(Vector2 worldPoint, int layerMask = AllLayers);
    /// Every collider at the point, nearest to the camera first.
    static std::vector<Collider2D*> OverlapPointAll(Vector2 worldPoint, int layerMask = AllLayers);

    /// Brings the Box2D world in line with the transforms and the colliders' settings now.
    static void SyncTransforms();
    /// One fixed step of `dt` seconds: pending moves, sync, Box2D step, write-back, trigger notices.
    static void Step(float dt);
    /// This frame's pointer notices (once per frame, in the EventSystem phase).
    static void ProcessPointer();

    /// The camera for pointer notices, the event-system raycaster and the nearest-first order; null
    /// goes back to Camera::main(). Lasts for the run.
    static void SetPointerCamera(Camera* camera);
    /// The camera set above when alive, else Camera::main() (may be null).
    static Camera* pointerCamera();
    /// World units per second squared; (0, -9.81) at the start of a run.
    static Vector2 gravity();
    static void SetGravity(Vector2 g);
    /// Colliders in the Box2D world, after bringing it up to date.
    static int colliderCount();
};

/// Wires physics into the engine's frame: Step in the FixedStep phase, ProcessPointer in the
/// EventSystem phase, and a collider raycaster for the UI's event system. Once per run; a second call
/// in the same run does nothing.
void InstallPhysics(Engine& engine);

// ---------------------------------------------------------------------------------------------------------
// Details.

namespace detail {
/// Splits one closed outline into convex pieces of at most 8 corners, counter-clockwise. Repeated and
/// collinear corners are dropped; fewer than 3 corners give nothing. `selfCrossing` is set when the
/// outline could not be triangulated cleanly.
std::vector<std::vector<Vector2>> ConvexPieces(const std::vector<Vector2>& outline,
                                               bool* selfCrossing = nullptr);
/// Counter-clockwise convex hull; collinear points dropped.
std::vector<Vector2> ConvexHull(std::vector<Vector2> points);
}  // namespace detail

}  // namespace engine

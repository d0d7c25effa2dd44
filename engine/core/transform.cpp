/*
 * Stores each placement as local values relative to the parent and derives world values by walking
 * up the parent chain on every read, so nothing needs refreshing when an ancestor moves.
 * World-space setters convert back to local space before storing. SetParent touches the most
 * state: it moves the transform between a parent's child list and a scene's root list, then
 * updates active flags and wakes or disables the object through World. Sibling order is simply the
 * order of those lists.
 */
#include <algorithm>

#include "engine/core/world.h"
#include "engine/debug/debug.h"

namespace engine {

// Parent and children are not taken over from the source, so the copy still has to be linked in;
// World::ReplaceTransform does that for clones.
Transform::Transform(const Transform& o)
    : Component(o),
      localPosition_(o.localPosition_),
      localRotation_(o.localRotation_),
      localScale_(o.localScale_) {}

Matrix4x4 Transform::localToWorldMatrix() const {
    Matrix4x4 local = Matrix4x4::TRS(localPosition_, localRotation_, localScale_);
    return parent_ ? parent_->localToWorldMatrix() * local : local;
}

Vector3 Transform::position() const {
    // The parent's matrix is enough here, because a transform's own rotation and scale do not move
    // its origin.
    return parent_ ? parent_->localToWorldMatrix().MultiplyPoint3x4(localPosition_) : localPosition_;
}

void Transform::SetPosition(Vector3 p) {
    localPosition_ = parent_ ? parent_->InverseTransformPoint(p) : p;
}

Quaternion Transform::rotation() const {
    return parent_ ? parent_->rotation() * localRotation_ : localRotation_;
}

void Transform::SetRotation(Quaternion q) {
    // Undoes the parent's turn: under a parent at 90 degrees about Y, a world rotation of 120
    // about Y is stored as 30.
    localRotation_ = parent_ ? (parent_->rotation().Inverse() * q.normalized()).normalized() : q.normalized();
}

Vector3 Transform::lossyScale() const {
    // Multiplies per axis and ignores rotation: a parent scale of (2,1,1) over a local (3,1,1)
    // gives (6,1,1).
    return parent_ ? Vector3::Scale(parent_->lossyScale(), localScale_) : localScale_;
}

void Transform::Translate(Vector3 delta, Space space) {
    SetPosition(position() + (space == Space::Self ? TransformDirection(delta) : delta));
}

void Transform::Rotate(Vector3 euler, Space space) {
    Quaternion q = Quaternion::Euler(euler);
    // Multiplying on the right turns about the object's own axes; on the left, about the world's.
    if (space == Space::Self)
        SetLocalRotation(localRotation_ * q);
    else
        SetRotation(q * rotation());
}

void Transform::Rotate(Vector3 axis, float degrees, Space space) {
    if (space == Space::Self)
        SetLocalRotation(localRotation_ * Quaternion::AngleAxis(degrees, axis));
    else
        SetRotation(Quaternion::AngleAxis(degrees, axis) * rotation());
}

void Transform::RotateAround(Vector3 point, Vector3 axis, float degrees) {
    Quaternion q = Quaternion::AngleAxis(degrees, axis);
    // Turns the offset from the pivot: from (3,0,0) around (1,0,0), 180 degrees about Y takes
    // offset (2,0,0) to (-2,0,0), landing at (-1,0,0).
    SetPosition(point + q * (position() - point));
    SetRotation(q * rotation());
}

void Transform::LookAt(Vector3 target, Vector3 worldUp) {
    Vector3 d = target - position();
    // Closer than about 1e-6 units there is no usable direction, so the rotation stays as it is.
    if (d.sqrMagnitude() < 1e-12f) return;
    SetRotation(Quaternion::LookRotation(d, worldUp));
}

Transform* Transform::root() const {
    const Transform* t = this;
    while (t->parent_) t = t->parent_;
    return const_cast<Transform*>(t);
}

Transform* Transform::GetChild(int index) const {
    if (index < 0 || index >= childCount()) {
        Debug::LogError("Transform child out of bounds: " + std::to_string(index) + " of " +
                        std::to_string(childCount()) + " under '" + name() + "'");
        return nullptr;
    }
    return children_[static_cast<size_t>(index)];
}

bool Transform::IsChildOf(const Transform* other) const {
    if (!other) return false;
    // The walk starts at this transform, so it counts as its own child; SetParent relies on that
    // to refuse self-parenting.
    for (const Transform* t = this; t; t = t->parent_)
        if (t == other) return true;
    return false;
}

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
    if (newParent == parent_) return;
    if (newParent && newParent->IsChildOf(this)) {
        Debug::LogError("Cannot parent '" + name() + "' under its own descendant '" + newParent->name() +
                        "'");
        return;
    }
    GameObject* go = gameObject();
    World& w = World::Get();
    // World values must be read while the old parent is still linked, since they are computed
    // through it.
    Vector3 worldPos = position();
    Quaternion worldRot = rotation();
    Vector3 worldScale = lossyScale();

    // Unlinking comes before any scene change because RemoveRoot finds the root list through the
    // object's current scene.
    if (parent_)
        std::erase(parent_->children_, this);
    else
        w.RemoveRoot(this);
    parent_ = newParent;
    if (newParent) {
        newParent->children_.push_back(this);
        w.SetSceneRecursive(go, newParent->gameObject()->sceneRecord());
    } else {
        w.SetRoot(this, go->sceneRecord());
    }

    if (worldPositionStays) {
        SetPosition(worldPos);
        SetRotation(worldRot);
        Vector3 ps = newParent ? newParent->lossyScale() : Vector3::one();
        // World scale 6 under a parent scale of 2 becomes local 3; a zero parent axis keeps the
        // world value instead of dividing.
        auto div = [](float a, float b) { return b != 0.0f ? a / b : a; };
        localScale_ = {div(worldScale.x, ps.x), div(worldScale.y, ps.y), div(worldScale.z, ps.z)};
    }

    bool was = go->activeInHierarchy();
    bool parentActive = !newParent || newParent->gameObject()->activeInHierarchy();
    w.UpdateActiveInHierarchy(go, parentActive);
    // During a build only the flags change; waking waits until the tree is complete. Prototypes
    // are never woken.
    if (w.deferWake > 0 || go->isPrototype()) return;
    if (!was && go->activeInHierarchy()) w.Wake(go);
    if (was && !go->activeInHierarchy()) w.Disable(go);
}

namespace {
std::vector<Transform*>& Siblings(Transform* t) {
    // Returns the live list, so SetSiblingIndex reorders the hierarchy itself.
    if (t->parent()) return const_cast<std::vector<Transform*>&>(t->parent()->children());
    return t->gameObject()->sceneRecord()->roots;
}
}  // namespace

int Transform::GetSiblingIndex() const {
    auto& s = Siblings(const_cast<Transform*>(this));
    auto it = std::find(s.begin(), s.end(), this);
    return it == s.end() ? 0 : static_cast<int>(it - s.begin());
}

void Transform::SetSiblingIndex(int index) {
    auto& s = Siblings(this);
    auto it = std::find(s.begin(), s.end(), this);
    if (it == s.end()) return;
    s.erase(it);
    // Clamped after the removal, so the largest index means last: in A B C D, moving A to 2 gives
    // B C A D, and 9 gives B C D A.
    index = std::clamp(index, 0, static_cast<int>(s.size()));
    s.insert(s.begin() + index, this);
}

Transform* Transform::Find(std::string_view path) const {
    const Transform* t = this;
    // Each path part selects the first direct child of that name, with no backtracking to a later
    // namesake. "Arm/Hand" steps to Arm, then Hand; an empty path yields null.
    while (!path.empty() && t) {
        size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        const Transform* next = nullptr;
        for (Transform* c : t->children_)
            if (c->name() == part) {
                next = c;
                break;
            }
        t = next;
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    return const_cast<Transform*>(t == this ? nullptr : t);
}

void Transform::DetachChildren() {
    // Iterates over a copy because SetParent erases each child from children_.
    auto children = children_;
    for (Transform* c : children) c->SetParent(nullptr, true);
}

}  // namespace engine

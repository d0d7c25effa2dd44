#pragma once
// Helpers shared by the UI's source files. Not for app code.
#include <cmath>

#include "engine/ui/ui.h"

namespace engine::ui_detail {

inline bool SameRect(const Rect& a, const Rect& b) {
    return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
}

inline float Along(Vector2 v, int axis) {
    return axis == 0 ? v.x : v.y;
}
inline void SetAxis(Vector2& v, int axis, float value) {
    (axis == 0 ? v.x : v.y) = value;
}

/// The object's rect transform, or null for a plain transform.
inline RectTransform* RectOf(const Component* c) {
    return c ? dynamic_cast<RectTransform*>(c->transform()) : nullptr;
}
inline RectTransform* RectOf(const GameObject* g) {
    return g ? dynamic_cast<RectTransform*>(g->transform()) : nullptr;
}

/// Gives `c`'s object a RectTransform when it has a plain one.
void EnsureRect(Component* c);

/// Product of the enabled canvas groups from `t` up (stopping after one that ignores its parents).
float GroupAlpha(const Transform* t);
/// Every enabled canvas group from `t` up lets it be interacted with.
bool GroupsInteractable(const Transform* t);

/// The camera a canvas draws through (null: overlay, whose world units are screen pixels).
Camera* DrawCamera(const Canvas& root, bool& drawable);

/// World point on `t`'s plane under a screen point, through the camera (null: overlay).
bool ScreenToWorld(const Transform& t, Vector2 screen, const Camera* camera, Vector3& world);
/// Local point under a screen point, through the camera (null: overlay). False off the plane and for
/// an element without area (scaled to nothing along x or y).
bool ScreenToLocal(const Transform& t, Vector2 screen, const Camera* camera, Vector2& local);

}  // namespace engine::ui_detail

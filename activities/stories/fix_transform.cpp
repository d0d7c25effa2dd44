/*
 * Records the position and rotation at start and writes back the locked ones in LateUpdate.
 */
#include "activities/stories/fix_transform.h"

void FixTransform::Start() {
    position_ = transform()->position();
    rotation_ = transform()->rotation();
}

void FixTransform::LateUpdate() {
    if (LockLocation) transform()->SetPosition(position_);
    if (LockRotation) transform()->SetRotation(rotation_);
}

/*
 * Turns objects by degrees per second times the frame time, so the speed does not depend on the
 * frame rate.
 */
#include "framework/ambient/rotation.h"

#include "engine/time/time.h"

void RotateSprite::Update() {
    transform()->Rotate(speed * engine::Time::deltaTime(), engine::Space::Self);
}

void WheelsRotation::Update() {
    transform()->Rotate({0, 0, speedT * engine::Time::deltaTime()}, engine::Space::Self);
}

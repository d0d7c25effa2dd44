/*
 * Compares the piece's distance with a limit on each Update and, on arrival, disarms the target
 * before telling the listener.
 */
#include "framework/helpers/target.h"

#include "framework/helpers/log_to_gui.h"

namespace Tessel {

void Target::EnableTarget() {
    LogToGUI::Log(name() + " target enabled");
    _targetEnabled = true;
}

void Target::DisableTarget() {
    _targetEnabled = false;
}

void Target::Update() {
    engine::Transform* piece = correct.Get();
    if (!_targetEnabled || !piece) return;
    const engine::Vector3 a = piece->position(), b = transform()->position();
    const float dx = a.x - b.x, dy = a.y - b.y;
    if (dx * dx + dy * dy > targetDistance * targetDistance) return;
    engine::GameObject* host = listenerGO.Get();
    ITargetListener* listener = host ? host->GetComponent<ITargetListener>() : nullptr;
    // Disarming comes before the call, so a listener that calls EnableTarget inside TargetReached
    // leaves the target armed for the next arrival.
    DisableTarget();
    if (listener) listener->TargetReached(gameObject(), piece->gameObject());
}

}  // namespace Tessel

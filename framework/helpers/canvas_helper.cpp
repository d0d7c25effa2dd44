#include "framework/helpers/canvas_helper.h"

#include <string>

#include "engine/core/text.h"
#include "engine/debug/debug.h"

namespace {

/// "(x, y, z)" as the engine prints a vector.
std::string Text(engine::Vector3 v) {
    return "(" + engine::ToFixed(v.x, 2) + ", " + engine::ToFixed(v.y, 2) + ", " + engine::ToFixed(v.z, 2) +
           ")";
}

}  // namespace

void CanvasHelper::ShowHelper(bool shouldMove) {
    engine::Transform* from = currentTransform.Get();
    if (!from) return;
    // A second looping move on the same hand would fight the first for ever.
    if (move_ && move_->IsActive()) move_->Kill();
    move_ = nullptr;
    const engine::Vector3 applied = shouldApplyOffset ? offset : engine::Vector3{};
    if (shouldMove) {
        engine::Transform* to = targetTransform.Get();
        if (!to) return;
        transform()->SetPosition(from->position());
        engine::Debug::Log("CanvasHelper:: target " + Text(to->position() + offset));
        move_ = engine::Tweens::Move(transform(), to->position() + applied, MOVE_SECONDS)
                    ->SetLoops(-1, engine::LoopType::Restart);
        return;
    }
    engine::Debug::Log("CanvasHelper:: object " + Text(from->position() + offset));
    engine::Tweens::Move(transform(), from->position() + applied, 0.0f);
}

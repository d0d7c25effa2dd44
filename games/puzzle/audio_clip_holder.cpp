/*
 * Collects the object's direct children at start and, when asked to clear up, destroys those
 * before the object itself.
 */
#include "games/puzzle/audio_clip_holder.h"

namespace PuzzleGame {

void AudioClipHolder::Start() {
    _parts.clear();
    for (engine::Transform* child : transform()->children()) _parts.emplace_back(child->gameObject());
}

void AudioClipHolder::Destroy() {
    for (const engine::Ref<engine::GameObject>& part : _parts) engine::Destroy(part);
    engine::Destroy(gameObject());
}

}  // namespace PuzzleGame

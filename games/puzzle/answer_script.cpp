/*
 * Moves a puzzle piece through its states: flying out, free to drag, gliding back or placed. Init
 * locks the piece, OnReachingInitialPos frees it, and TargetReached locks it again and reports to
 * the PuzzleManager. `_canDrag` carries the lock, and CanDrag adds the reward's veto.
 */
#include "games/puzzle/answer_script.h"

#include <algorithm>

#include "engine/physics/physics.h"
#include "engine/time/time.h"
#include "framework/audio/other_audio_sources.h"
#include "framework/effects/sparkle_effect.h"
#include "framework/singletons/instance.h"

namespace PuzzleGame {

void AnswerScript::Awake() {
    range = SNAP_RANGE;
    _sprite = GetComponent<engine::SpriteRenderer>();
    _gameReward = engine::FindObjectOfType<NSReward::GameReward>();
}

void AnswerScript::Init(PuzzleManager* manager, engine::Transform* parentTransform, engine::Transform*,
                        engine::Transform* targetTransform) {
    sourceParent = parentTransform;
    _canDrag = false;
    // The sprite is taken in Awake, so Init has to come after it, or the colour and sorting order
    // are left as they were.
    if (engine::SpriteRenderer* sprite = _sprite.Get()) {
        sprite->color = engine::Color::white();
        sprite->sortingOrder = LOOSE_ORDER;
    }
    target = targetTransform;
    _puzzleManager = manager;
}

void AnswerScript::OnReachingInitialPos() {
    _canDrag = true;
}

bool AnswerScript::CanDrag() {
    const NSReward::GameReward* reward = _gameReward.Get();
    // A scene without a reward does not block dragging.
    return _canDrag && !(reward && reward->isShowing);
}

void AnswerScript::Drop() {
    if (OtherAudioSources* fx = InstanceOf<OtherAudioSources>()) fx->PlayWrongAnswerSound();
    Drag::Drop();
}

void AnswerScript::MoveBackToSource() {
    engine::Transform* t = transform();
    // At speed 5 and a frame of 0.02 s the step is 0.1, so 2 units become 1.8. The clamp keeps a
    // long frame from overshooting: 0.5 s would give 2.5, and 1 lands exactly on the source.
    const float step = std::clamp(speed * engine::Time::deltaTime(), 0.0f, 1.0f);
    const engine::Vector3 at = t->position();
    t->SetPosition(at + (sourcePosition - at) * step);
    if ((t->position() - sourcePosition).magnitude() >= 0.01f) return;
    t->SetParent(sourceParent.Get(), true);
    backToSource = false;
}

void AnswerScript::TargetReached() {
    engine::Transform* place = target.Get();
    // Without a target nothing changes, and the piece is not counted as placed.
    if (!place) return;
    PuzzleManager* manager = _puzzleManager.Get();
    if (manager) {
        if (ISparkle* sparkle = manager->sparkle.Get()) sparkle->Show(transform()->position());
    }
    transform()->SetPosition(place->position());
    if (engine::SpriteRenderer* sprite = _sprite.Get()) sprite->sortingOrder = PLACED_ORDER;
    transform()->SetParent(sourceParent.Get(), true);
    isAttached = true;
    // A placed piece is done with: presses go through it to a piece that may lie under it.
    for (engine::Collider2D* c : gameObject()->GetComponents<engine::Collider2D>()) c->SetEnabled(false);
    Reset();
    _canDrag = false;
    // Reported last, so the manager finds the piece already attached and locked.
    if (manager) manager->Correct();
}

}  // namespace PuzzleGame

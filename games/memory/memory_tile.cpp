/*
 * Runs a card's turn, turn back and exit as coroutines that start a clip, wait for its length and
 * then act. RevealRoutine reports to GameMemory::OpenTile, which may call back Reset or Destroy on
 * this card; DestroyRoutine ends in RemoveTile.
 */
#include "games/memory/memory_tile.h"

#include "engine/debug/debug.h"
#include "engine/ui/ui.h"
#include "framework/audio/other_audio_sources.h"
#include "framework/effects/particle_manager.h"
#include "framework/singletons/instance.h"
#include "games/memory/game_memory.h"
#include "progress/rewards/game_reward.h"

namespace MemoryGame {

void MemoryTile::Start() {
    _gameReward = engine::FindObjectOfType<NSReward::GameReward>();
}

void MemoryTile::OnMouseDown() {
    if (engine::EventSystem::IsPointerOverGameObject()) return;
    Reveal();
}

void MemoryTile::Reveal() {
    StopAllCoroutines();
    StartCoroutine(RevealRoutine(), "Reveal");
}

void MemoryTile::Reset() {
    StopAllCoroutines();
    StartCoroutine(ResetRoutine(), "Reset");
}

void MemoryTile::Destroy() {
    StopAllCoroutines();
    StartCoroutine(DestroyRoutine(), "Destroy");
}

float MemoryTile::PlayFromStart(const char* clip) {
    engine::Animation* a = anim.Get();
    // A missing animation or clip gives a wait of zero, so the routine still goes on and the game
    // still gets its report.
    if (!a) return 0;
    a->Stop();
    if (!a->Play(clip)) return 0;
    const auto c = a->GetClip(clip);
    return c ? c->length : 0;
}

engine::Routine MemoryTile::RevealRoutine() {
    const float length = PlayFromStart(REVEAL_CLIP);
    if (OtherAudioSources* fx = InstanceOf<OtherAudioSources>()) fx->PlayButtonClick();
    co_await engine::Seconds{length};
    // The collider stays on until the turn ends, so a press during it restarts the reveal.
    if (engine::BoxCollider2D* c = col.Get()) c->SetEnabled(false);
    // This has to be the last step: OpenTile may call this card's Reset or Destroy, and both stop
    // this very routine.
    if (GameMemory* g = game.Get()) g->OpenTile(this);
}

engine::Routine MemoryTile::ResetRoutine() {
    const float length = PlayFromStart(RESET_CLIP);
    co_await engine::Seconds{length};
    if (engine::BoxCollider2D* c = col.Get()) c->SetEnabled(true);
}

engine::Routine MemoryTile::DestroyRoutine() {
    const float length = PlayFromStart(END_CLIP);
    ParticleManager::Instance()->EmitParticle("star", transform()->position(), 2);
    co_await engine::Seconds{length};
    if (GameMemory* g = game.Get()) g->RemoveTile(this);
}

}  // namespace MemoryGame

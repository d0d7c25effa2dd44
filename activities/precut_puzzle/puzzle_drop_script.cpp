/*
 * Accepts a dropped piece whose object name equals the place's own. The new parent tells the
 * piece's OnEndDrag that it was taken, so it must be set first.
 */
#include "activities/precut_puzzle/puzzle_drop_script.h"

#include "engine/tween/tween.h"

void PuzzleDropScript::OnDrop(engine::PointerEventData& e) {
    engine::GameObject* piece = e.pointerDrag.Get();
    if (!piece || piece->name() != gameObject()->name()) return;
    piece->transform()->SetParent(transform(), true);
    engine::Tweens::Move(piece->transform(), transform()->position(), kSnapTime);
    // For good: a placed piece is never picked up again.
    if (auto* group = piece->GetComponent<engine::CanvasGroup>()) group->blocksRaycasts = false;
    (*OnDropSuccess).Invoke(gameObject());
}

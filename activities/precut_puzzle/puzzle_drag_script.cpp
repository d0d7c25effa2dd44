/*
 * Moves a piece with the pointer by converting screen points to world points on the canvas.
 * OnBeginDrag records position, parent and grip, OnDrag applies the grip, and OnEndDrag compares
 * parents to learn whether a place took the piece.
 */
#include "activities/precut_puzzle/puzzle_drag_script.h"

#include "engine/tween/tween.h"

using engine::GameObject;

engine::Canvas* PuzzleDragScript::GetCanvas() {
    if (engine::Canvas* c = _Canvas.Get()) return c;
    engine::Transform* root = transform()->root();
    engine::Canvas* found = root->gameObject()->GetComponent<engine::Canvas>();
    if (!found) found = root->gameObject()->GetComponentInChildren<engine::Canvas>();
    _Canvas = found;
    return found;
}

bool PuzzleDragScript::PointerWorld(const engine::PointerEventData& e, engine::Vector3& world) {
    engine::Canvas* canvas = GetCanvas();
    if (!canvas) return false;
    auto* rect = canvas->gameObject()->GetComponent<engine::RectTransform>();
    // An overlay canvas is drawn without a camera, so the conversion gets null there.
    const engine::Camera* camera =
        canvas->renderMode == engine::RenderMode::ScreenSpaceOverlay ? nullptr : canvas->worldCamera.Get();
    return rect && engine::ScreenPointToWorldPointInRectangle(rect, e.position, camera, world);
}

void PuzzleDragScript::SetBlocking(bool on) {
    if (auto* group = GetComponent<engine::CanvasGroup>()) group->blocksRaycasts = on;
}

void PuzzleDragScript::OnBeginDrag(engine::PointerEventData& e) {
    startPosition = transform()->position();
    startParent = transform()->parent();
    // The place under the piece must receive the drop.
    SetBlocking(false);
    engine::Vector3 pointer;
    // Keeps the grip: a piece at x 5 held at x 3 gives offset 2, so a pointer at x 10 puts it at
    // 12.
    offset = PointerWorld(e, pointer) ? startPosition - pointer : engine::Vector3{};
    // The last sibling is drawn on top of the other loose pieces.
    transform()->SetAsLastSibling();
}

void PuzzleDragScript::OnDrag(engine::PointerEventData& e) {
    engine::Vector3 pointer;
    if (PointerWorld(e, pointer)) transform()->SetPosition(pointer + offset);
}

void PuzzleDragScript::OnEndDrag(engine::PointerEventData&) {
    // A place that took the piece has become its parent.
    if (transform()->parent() != startParent.Get()) return;
    engine::Tweens::Move(transform(), startPosition, kReturnTime);
    // Without this the rejected piece could not be picked up again.
    SetBlocking(true);
    (*OnDropFailure).Invoke();
}

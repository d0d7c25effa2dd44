/*
 * Turns pointer events on a dot into links of the drawing. A press on the current dot sets the
 * manager's linkPossible, which lets a drag link the linkable dots it enters; a click links a
 * linkable dot without that flag. Both ways end in Link, which marks the dot, tells the puzzle,
 * plays the sound and, for dot 0, closes the picture. The state set here also drives the look, and
 * the manager is looked up anew for each event because it may be absent.
 */
#include "games/joindots/dot.h"

#include "engine/debug/debug.h"
#include "engine/tween/tween.h"
#include "framework/effects/particle_manager.h"
#include "games/joindots/join_dots_activity_manager.h"
#include "games/joindots/join_dots_navigation.h"
#include "games/joindots/making_lines.h"
#include "games/joindots/puzzle_object.h"

using engine::Tweens;

namespace {

JoinDotsActivityManager* Manager() {
    return (*JoinDotsActivityManager::Instance).Get();
}

}  // namespace

void Dot::SetCurrentState(State state) {
    _currentState = state;
    engine::Image* image = Image.Get();
    if (!image) return;
    engine::Transform* t = image->transform();
    // The punch of the current state loops without end, so the old tweens must be killed before
    // another state starts its own on the same transform.
    Tweens::Kill(t);
    if (engine::Text* key = Key.Get()) key->color = engine::Color::black();
    switch (state) {
        case State::Idle:
        case State::Joined:
            image->sprite = Texture_Idle;
            image->color = engine::Color::white();
            Tweens::Scale(t, 1.0f, 0.5f);
            break;
        case State::Current: {
            image->sprite = Texture_Next;
            image->color = kHighlight;
            Tweens::Scale(t, 1.0f, 0.2f);
            // The delay equals the 0.2 s of the scaling above, so the pulse starts once the dot is
            // back at size 1.
            Tweens::PunchScale(t, {0.3f, 0.3f, 0}, 0.5f, 3, 1)
                ->SetDelay(0.2f)
                ->SetLoops(-1, engine::LoopType::Yoyo)
                ->SetEase(engine::Ease::InOutSine);
            break;
        }
        case State::Next:
            image->sprite = Texture_Next;
            image->color = kHighlight;
            Tweens::Scale(t, 1.5f, 0.5f)->SetEase(engine::Ease::OutElastic);
            break;
    }
}

void Dot::SetObjectKey(const std::string& key) {
    _objectKey = key;
    if (engine::Text* text = Key.Get()) text->text = key;
}

void Dot::SetData(State state, PuzzleObject* puzzle, const std::string& key, int index,
                  engine::Vector2 origPos) {
    SetCurrentState(state);
    SetObjectKey(key);
    _puzzle = puzzle;
    _dotIndex = index;
    OrigPosition = origPos;
}

void Dot::SetState(State state, bool linkable, bool linked) {
    SetCurrentState(state);
    isLinkable = linkable;
    isLinked = linked;
}

int Dot::Currentindex() const {
    return transform()->GetSiblingIndex();
}

void Dot::Start() {
    (void)Currentindex();
}

void Dot::OnPointerDown(engine::PointerEventData& e) {
    JoinDotsActivityManager* manager = Manager();
    // Dot 0 may start a trail before it has been linked; any other dot must already be linked.
    if (_dotIndex == 0) isFirst = true;
    if ((isFirst || isLinked) && manager) {
        manager->onDots = true;
        manager->ClickDots(e.position);
    }
    engine::Debug::Log("pointer Down");
    if (_currentState == State::Current && manager) manager->linkPossible = true;
    // Navigation is held off from the press until DrawLine::JoinLast allows it again at the
    // release.
    if (JoinDotsNavigation* nav = manager ? manager->PuzzleNavigation.Get() : nullptr)
        nav->AllowNavigation = false;
}

void Dot::OnPointerEnter(engine::PointerEventData& e) {
    if (!e.dragging) return;
    JoinDotsActivityManager* manager = Manager();
    // The isLinked test also keeps a drag that crosses the same dot again from linking it twice.
    if (!manager || !manager->linkPossible || !isLinkable || isLinked) return;
    manager->onTouch = true;
    Link();
}

void Dot::OnPointerClick(engine::PointerEventData& e) {
    if (!isLinkable || isLinked) return;
    if (MakingLines* lines = (*MakingLines::Instance).Get()) lines->OnclickLine();
    engine::Debug::Log("Clicked " + name());
    JoinDotsActivityManager* manager = Manager();
    if (manager) {
        manager->ClickDots(e.pressPosition);
        manager->onTouch = true;
    }
    Link();
}

void Dot::Link() {
    ParticleManager::Instance()->EmitParticle("star", transform()->position(), 1);
    engine::Debug::Log("dots joining--------------");
    // The flags change before the puzzle is told, so code run from Linking already sees this dot
    // as linked, and a click that follows a drag onto it is refused.
    isLinked = true;
    isLinkable = false;
    SetCurrentState(State::Current);
    PuzzleObject* puzzle = _puzzle.Get();
    JoinDotsActivityManager* manager = Manager();
    if (puzzle) {
        MakingLines* lines = (*MakingLines::Instance).Get();
        PuzzleObject* shown = (*PuzzleObject::Instance).Get();
        // The line count is capped at the number of dots of the shown puzzle.
        if (lines && shown && lines->currLines < static_cast<int>(shown->Dots().size())) ++lines->currLines;
        puzzle->Linking(_dotIndex);
        if (manager) manager->PlayDotSound(_dotIndex);
        const engine::Vector3 at = transform()->position();
        DotPos = {at.x, at.y};
    }
    // Dot 0 is both start and end of the outline, so linking it closes the picture; linkPossible
    // is dropped so that the rest of the drag adds no points and links no dots.
    if (_dotIndex == 0) {
        if (manager) manager->linkPossible = false;
        if (puzzle) puzzle->PuzzleSolved();
    }
}

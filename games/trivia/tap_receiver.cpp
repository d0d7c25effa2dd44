#include "games/trivia/tap_receiver.h"

#include "games/trivia/game_trivia.h"

namespace TriviaGame {

void TapReceiver::Awake() {
    _sr = GetComponent<engine::SpriteRenderer>();
    _restRotation = transform()->localRotation();
}

void TapReceiver::Init(const engine::SpritePtr& sprite, const std::string& name) {
    // A picture hidden since the scene was built has not woken yet.
    if (!_sr) Awake();
    if (engine::SpriteRenderer* sr = _sr.Get()) {
        sr->sprite = sprite;
        sr->gameObject()->SetName(name);
    }
}

void TapReceiver::OnMouseDown() {
    GameTrivia* game = _triviaManager.Get();
    engine::SpriteRenderer* sr = _sr.Get();
    if (game && sr) game->ClickOnSr(sr);
}

}  // namespace TriviaGame

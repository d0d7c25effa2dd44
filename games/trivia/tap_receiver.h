#pragma once
// A trivia picture: shows an item and hands a press on its collider to the game.
#include <string>

#include "engine/core/core.h"
#include "engine/render/render.h"

namespace TriviaGame {

class GameTrivia;

class TapReceiver : public engine::Component {
  public:
    /// Set on the scene object.
    engine::Ref<GameTrivia> _triviaManager;

    /// The picture shows `sprite` and its object is called `name`.
    void Init(const engine::SpritePtr& sprite, const std::string& name);

    /// Takes its own sprite renderer and the rotation the scene gave it.
    void Awake() override;
    /// A press on the picture's collider: the game judges it.
    void OnMouseDown() override;

    /// The rotation a shake starts from and returns to.
    engine::Quaternion RestRotation() const { return _restRotation; }

  private:
    engine::Ref<engine::SpriteRenderer> _sr;
    engine::Quaternion _restRotation = engine::Quaternion::identity();
};

}  // namespace TriviaGame

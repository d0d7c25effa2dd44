#pragma once
// Sits on the root of every shape-puzzle template: the picture's spoken name, and the pieces the
// picture is made of (the root's direct children).
#include <vector>

#include "engine/audio/audio.h"
#include "engine/core/core.h"

namespace PuzzleGame {

class AudioClipHolder : public engine::Component {
  public:
    /// The picture's name, spoken when the last piece is placed. May be unset.
    engine::AudioClipPtr audioClip;
    /// The holder's direct children, collected when it starts.
    std::vector<engine::Ref<engine::GameObject>> _parts;

    void Start() override;
    /// Destroys each of `_parts`, then the holder's own object (at the end of the frame).
    void Destroy();
};

}  // namespace PuzzleGame

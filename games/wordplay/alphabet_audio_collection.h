#pragma once
// The 26 letter clips the tiles carry.
#include <array>
#include <string_view>

#include "engine/audio/audio.h"
#include "engine/core/core.h"

namespace WordPlayGame {

class AlphabetAudioCollection : public engine::Component {
  public:
    /// Index 0 is A, 25 is Z. Set by the scene.
    std::array<engine::AudioClipPtr, 26> sounds;

    /// The clip of the first character, either case; null for anything but A-Z and a-z (or an empty
    /// string), where a plain index would leave the list.
    engine::AudioClipPtr GetAlphabetSound(std::string_view alphabet) const;
};

}  // namespace WordPlayGame

/*
 * Picks a clip by the first character's distance from 'a' or 'A', so both "c" and "Cat" give index
 * 2.
 */
#include "games/wordplay/alphabet_audio_collection.h"

namespace WordPlayGame {

engine::AudioClipPtr AlphabetAudioCollection::GetAlphabetSound(std::string_view alphabet) const {
    if (alphabet.empty()) return nullptr;
    const char c = alphabet.front();
    if (c >= 'a' && c <= 'z') return sounds[static_cast<size_t>(c - 'a')];
    if (c >= 'A' && c <= 'Z') return sounds[static_cast<size_t>(c - 'A')];
    return nullptr;
}

}  // namespace WordPlayGame

#pragma once
// The tracing letters: one template per album entry, built at run time from what tracegen wrote for
// the character ("Tracing/<folder>/layout", its glyph and stroke pictures), and the three albums' lists.
#include <string>
#include <vector>

namespace engine {
class GameObject;
}

namespace content {

/// One album entry's letter.
struct TracingEntry {
    std::string title;   ///< "a", "A", "0", "10"
    std::string prefab;  ///< template path, "Tracing/lower_a"
    std::string clip;    ///< the voice, "Sounds/letter_a"
};

/// The entries of an album in order: 0 lower case (26), 1 capitals (26), 2 numbers (11, ending in "10").
const std::vector<TracingEntry>& TracingAlbum(int album);

/// Registers a template for every entry of the three albums.
void RegisterTracingLetters();

/// Builds the letter of a single character from its layout; null (logged) when the layout or a picture
/// is missing or damaged.
engine::GameObject* BuildTracingLetter(const std::string& folder, const std::string& title,
                                       const std::string& clip);

}  // namespace content

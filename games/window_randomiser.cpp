#include "games/window_randomiser.h"

#include <cassert>
#include <string>

#include "engine/debug/debug.h"
#include "engine/time/random.h"

std::optional<int> WindowRandomIndex(int count, int& window, int windowSize, std::string_view caller) {
    assert(windowSize > 0 && "WindowRandomIndex needs a window of at least one item");
    if (windowSize < 1) windowSize = 1;
    if (count <= 0) {
        engine::Debug::LogError(std::string(caller) + "no items to pick from");
        return std::nullopt;
    }
    // count < (window + 1) * windowSize, without overflow: the window does not fit whole. A negative
    // window can only be a bad value; it starts over too.
    if (window < 0 || count / windowSize < window + 1) window = 0;
    const int first = window * windowSize;
    // A list shorter than one window still gets a pick among the items it has.
    const int last = count < windowSize ? count : first + windowSize;
    const int i = engine::Random::Range(first, last);
    ++window;
    return i;
}

#pragma once
// Word play's constants and its in-place shuffle.
#include <utility>
#include <vector>

#include "engine/time/random.h"

namespace WordPlayGame {

struct WordplayConstants {
    /// Set and never read.
    static constexpr const char* alphabetSoundAssets = "/alphabetsounds";
    static constexpr float targetDistance = 1;

    /// Shuffles in place (for each i, a swap with a random j in [i, n)) and returns the same list.
    template <class T>
    static std::vector<T>& ShuffledArray(std::vector<T>& items) {
        const int n = static_cast<int>(items.size());
        for (int i = 0; i < n; ++i) {
            const int j = engine::Random::Range(i, n);
            std::swap(items[static_cast<size_t>(i)], items[static_cast<size_t>(j)]);
        }
        return items;
    }
};

}  // namespace WordPlayGame

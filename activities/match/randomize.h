#pragma once
// The in-place shuffle of the pick-the-match and wagon controllers: for i from 0 up to the last index
// visited, swap item i with a uniform pick of [i, n). Each controller keeps its own generator; they differ
// only in whether the last item is visited (a swap with itself, which still draws).
#include <utility>
#include <vector>

#include "engine/time/random.h"

enum class ShuffleEnd {
    LastItem,        ///< i runs to n - 1
    BeforeLastItem,  ///< i runs to n - 2
};

template <class T>
void Randomize(std::vector<T>& items, engine::SystemRandom& random,
               ShuffleEnd end = ShuffleEnd::BeforeLastItem) {
    const int n = static_cast<int>(items.size());
    const int last = end == ShuffleEnd::LastItem ? n - 1 : n - 2;
    for (int i = 0; i <= last; ++i) {
        const int j = random.Next(i, n);
        std::swap(items[static_cast<size_t>(i)], items[static_cast<size_t>(j)]);
    }
}

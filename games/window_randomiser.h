#pragma once
// The window randomiser every asset holder uses to pick its next item: successive picks come from
// consecutive windows of items (0..4, then 5..9, ...), one item per window, and start again at the first
// window when the next one would not fit whole. Items behind the last whole window are never picked.
#include <optional>
#include <string_view>
#include <vector>

/// Index of the next pick among `count` items; `window` is the holder's window number (its
/// `_randomizer`, 0 when the scene loads), advanced by the pick. With fewer than `windowSize` items the
/// pick is uniform over all of them. None (logged with `caller`) when there are no items.
/// Draws one integer from engine::Random.
[[nodiscard]] std::optional<int> WindowRandomIndex(int count, int& window, int windowSize,
                                                   std::string_view caller);

/// The item WindowRandomIndex picks from `items`; null (logged) when `items` is empty. The pointer is
/// into `items` and lives as long as the list is left unchanged.
template <class T>
[[nodiscard]] const T* WindowRandomPick(const std::vector<T>& items, int& window, int windowSize,
                                        std::string_view caller) {
    const std::optional<int> i =
        WindowRandomIndex(static_cast<int>(items.size()), window, windowSize, caller);
    return i ? &items[static_cast<size_t>(*i)] : nullptr;
}

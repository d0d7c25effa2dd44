#pragma once
// Small shared helpers with no scene state: safe invocation of possibly empty actions, collection
// operations with random picks, and a random picker that avoids its recent picks.
//
// Random picks draw from the run's seeded source (engine::Random), so a run's seed fixes them. A pick
// from an empty collection gives none (std::nullopt) with a log line instead of failing.
#include <algorithm>
#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/core/text.h"
#include "engine/debug/debug.h"
#include "engine/storage/storage.h"
#include "engine/time/random.h"

/// Runs an action only when it is set.
namespace DelegatesExtensions {

/// Calls `action(args...)` when `action` is not empty; else does nothing. Any arity.
template <class... P, class... A>
void SafeInvoke(const std::function<void(P...)>& action, A&&... args) {
    if (action) action(std::forward<A>(args)...);
}

}  // namespace DelegatesExtensions

namespace EnumeratorExtensions {

/// Calls `action(element, index)` for every element, from the last index down to 0.
template <class T, class F>
void Each(const std::vector<T>& list, F&& action) {
    for (size_t i = list.size(); i-- > 0;) action(list[i], static_cast<int>(i));
}

/// Calls `action(element)` for every element in order; returns the source.
template <class C, class F>
C& ForEach(C& source, F&& action) {
    for (auto& e : source) action(e);
    return source;
}

/// The elements in a uniform random order: each is keyed by a fresh random 128-bit identifier.
template <class T>
std::vector<T> Shuffle(const std::vector<T>& source) {
    std::vector<std::pair<engine::Guid, size_t>> keys;
    keys.reserve(source.size());
    for (size_t i = 0; i < source.size(); ++i) keys.emplace_back(engine::Guid::NewGuid(), i);
    std::stable_sort(keys.begin(), keys.end(),
                     [](const auto& a, const auto& b) { return a.first.bytes < b.first.bytes; });
    std::vector<T> out;
    out.reserve(source.size());
    for (const auto& k : keys) out.push_back(source[k.second]);
    return out;
}

/// The first `count` elements of Shuffle(source); all of them when `count` is larger, none when negative.
template <class T>
std::vector<T> PickRandom(const std::vector<T>& source, int count) {
    std::vector<T> out = Shuffle(source);
    out.resize(std::min(out.size(), static_cast<size_t>(std::max(count, 0))));
    return out;
}

/// One element of Shuffle(source); none (with a log line) for an empty source.
template <class T>
std::optional<T> PickRandom(const std::vector<T>& source) {
    if (source.empty()) {
        engine::Debug::LogError("Error::EnumeratorExtensions::PickRandom:: empty source");
        return std::nullopt;
    }
    return PickRandom(source, 1).front();
}

/// The element at a uniform random index 0 .. size - 1; none (with a log line) when empty.
template <class T>
std::optional<T> RandomAmong(const std::vector<T>& elements) {
    if (elements.empty()) {
        engine::Debug::LogError("Error::EnumeratorExtensions::RandomAmong:: empty list");
        return std::nullopt;
    }
    return elements[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(elements.size())))];
}

/// The value stored under `key`, else the value type's default.
template <class M, class K>
typename M::mapped_type SafeRetrive(const M& dictionary, const K& key) {
    auto it = dictionary.find(key);
    return it == dictionary.end() ? typename M::mapped_type{} : it->second;
}

/// The value's description from its enum table, its name when it has none (its number when the table
/// lacks it). Only enumerations have tables, so a non-enum value does not compile.
template <class E>
std::string GetDescription(const engine::EnumTable<E>& table, E value) {
    return table.Description(value);
}

}  // namespace EnumeratorExtensions

namespace FileUtils {

/// The resource of kind T at `path` in the package's resource folders; null (logged) when absent.
template <class T>
std::shared_ptr<T> GetAsset(std::string_view path) {
    return engine::Resources::Load<T>(path);
}

}  // namespace FileUtils

namespace Norv::Utilities {

/// A list that picks random elements while avoiding its recent picks (kept in `cache`).
template <class T>
class List : public std::vector<T> {
  public:
    /// `cacheLimit` recent picks are avoided; 0 avoids every pick until all were picked once.
    explicit List(int cacheLimit = 0) : cacheLimit(cacheLimit) {}
    List(int cacheLimit, std::vector<T> items) : std::vector<T>(std::move(items)), cacheLimit(cacheLimit) {}

    /// A random element not among the recent picks, starting the search at a random index; when all are
    /// recent, the recent picks start over from the element at that index. None (logged) when empty.
    std::optional<T> GetRandom() {
        const int count = static_cast<int>(this->size());
        if (count == 0) {
            engine::Debug::LogError("Error::List::GetRandom:: empty list");
            return std::nullopt;
        }
        const int start = engine::Random::Range(0, count);
        int i = start;
        do {
            const T& e = (*this)[static_cast<size_t>(i)];
            if (std::find(cache.begin(), cache.end(), e) == cache.end()) {
                cache.push_back(e);
                if (cacheLimit > 0 && static_cast<int>(cache.size()) > cacheLimit) cache.erase(cache.begin());
                return e;
            }
            i = (i + 1) % count;
        } while (i != start);
        cache.clear();
        cache.push_back((*this)[static_cast<size_t>(start)]);
        return (*this)[static_cast<size_t>(start)];
    }

    /// The element at a uniform random index; none (logged) when empty.
    static std::optional<T> GetRandomElement(const std::vector<T>& array) {
        return EnumeratorExtensions::RandomAmong(array);
    }

    std::vector<T> cache;  ///< recent picks, oldest first
    int cacheLimit = 0;
};

}  // namespace Norv::Utilities

#pragma once
// Hooks: one replaceable callback that a lower layer calls and a higher one answers. A hook lives in a
// static, so it empties at the start of every run; an entry installed with an owner's handle drops once
// the owner is gone (the rule of Event), so nobody clears a hook by hand. Calling an empty hook does
// nothing and answers the result type's default (false, 0, an empty string, a null handle).
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#include "engine/core/core.h"
#include "engine/core/run.h"

namespace engine {

namespace detail {
template <class Sig>
struct HookEntry {
    std::function<Sig> fn;
    bool owned = false;
    Ref<Object> owner;

    bool Live() const { return fn && (!owned || owner.Get()); }
};

template <class Sig>
HookEntry<Sig> MakeHookEntry(std::function<Sig> fn, Ref<Object> owner) {
    HookEntry<Sig> e;
    e.fn = std::move(fn);
    e.owned = owner.Get() != nullptr;
    e.owner = owner;
    return e;
}
}  // namespace detail

template <class Sig>
class Hook;

template <class R, class... Args>
class Hook<R(Args...)> {
  public:
    using Function = std::function<R(Args...)>;
    /// What a hook holds, for putting it back later (see Save and Restore).
    using Entry = detail::HookEntry<R(Args...)>;

    Hook() {
        OnNewRun([this] { Clear(); });
    }
    Hook(const Hook&) = delete;
    Hook& operator=(const Hook&) = delete;

    /// Installs `fn` in place of what was there; with an owner the entry drops once the owner is gone.
    void Set(Function fn, Ref<Object> owner = {}) { entry_ = detail::MakeHookEntry(std::move(fn), owner); }
    /// An entry without owner (or none, from nullptr); it lasts until replaced or the run ends.
    Hook& operator=(Function fn) {
        Set(std::move(fn));
        return *this;
    }
    void Clear() { entry_ = Entry{}; }

    bool IsSet() const { return entry_.Live(); }
    explicit operator bool() const { return IsSet(); }

    /// Calls the entry; without one, answers R's default.
    R operator()(Args... args) const {
        if (!IsSet()) return R();
        // A copy, so an entry that replaces its own hook while it runs stays alive to the end.
        Function fn = entry_.fn;
        return fn(std::forward<Args>(args)...);
    }

    Entry Save() const { return entry_; }
    void Restore(Entry entry) { entry_ = std::move(entry); }

  private:
    Entry entry_;
};

/// Hooks by name: one entry per key (a scene name, say), each with the owner rule of Hook.
template <class Sig>
class HookTable;

template <class R, class... Args>
class HookTable<R(Args...)> {
  public:
    using Function = std::function<R(Args...)>;

    HookTable() {
        OnNewRun([this] { entries_.clear(); });
    }
    HookTable(const HookTable&) = delete;
    HookTable& operator=(const HookTable&) = delete;

    void Set(const std::string& key, Function fn, Ref<Object> owner = {}) {
        entries_[key] = detail::MakeHookEntry(std::move(fn), owner);
    }
    void Clear(std::string_view key) {
        if (auto it = entries_.find(key); it != entries_.end()) entries_.erase(it);
    }
    bool Has(std::string_view key) const {
        auto it = entries_.find(key);
        return it != entries_.end() && it->second.Live();
    }

    /// Calls the entry under `key`; without one, answers R's default.
    R Call(std::string_view key, Args... args) const {
        auto it = entries_.find(key);
        if (it == entries_.end() || !it->second.Live()) return R();
        Function fn = it->second.fn;
        return fn(std::forward<Args>(args)...);
    }

  private:
    std::map<std::string, detail::HookEntry<R(Args...)>, std::less<>> entries_;
};

}  // namespace engine

#pragma once
// Multicast events with tokens. Dispatch runs over a snapshot, so a handler may subscribe or
// unsubscribe (itself or others) while it runs; a handler that throws is logged and the rest still run.
// A subscriber may pass its owner's handle: the entry drops once the owner is gone. Copying an event
// (as Instantiate copies a component) gives an empty event: subscriptions are never copied.
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/core.h"

namespace engine {

/// Identifies one subscription; 0 is none.
using EventToken = uint64_t;

namespace detail {
EventToken NextEventToken();
void ReportHandlerException(const char* what);
}  // namespace detail

template <class... Args>
class Event {
  public:
    using Handler = std::function<void(Args...)>;

    Event() = default;
    Event(const Event&) {}
    Event& operator=(const Event&) { return *this; }

    /// Adds a handler; with an owner the entry drops once the owner is gone.
    EventToken Subscribe(Handler handler, Ref<Object> owner = {}) {
        auto e = std::make_shared<Entry>();
        e->token = detail::NextEventToken();
        e->handler = std::move(handler);
        e->owned = owner.Get() != nullptr;
        e->owner = owner;
        entries_.push_back(e);
        return e->token;
    }
    /// Removes one subscription; false when it was not there.
    bool Unsubscribe(EventToken token) {
        for (auto it = entries_.begin(); it != entries_.end(); ++it) {
            if ((*it)->token == token) {
                (*it)->removed = true;
                entries_.erase(it);
                return true;
            }
        }
        return false;
    }
    void Clear() {
        for (auto& e : entries_) e->removed = true;
        entries_.clear();
    }
    /// Live subscriptions (dead owners are not counted).
    size_t Count() const {
        size_t n = 0;
        for (auto& e : entries_)
            if (!e->owned || e->owner.Get()) ++n;
        return n;
    }
    bool Empty() const { return Count() == 0; }

    /// Calls every handler subscribed when the dispatch began, except ones removed since.
    void Invoke(Args... args) {
        auto snapshot = entries_;
        std::erase_if(entries_, [](const std::shared_ptr<Entry>& e) { return e->owned && !e->owner.Get(); });
        for (auto& e : snapshot) {
            if (e->removed || (e->owned && !e->owner.Get()) || !e->handler) continue;
            try {
                e->handler(args...);
            } catch (const std::exception& ex) {
                detail::ReportHandlerException(ex.what());
            } catch (...) {
                detail::ReportHandlerException("unknown exception");
            }
        }
    }
    void operator()(Args... args) { Invoke(args...); }

  private:
    struct Entry {
        EventToken token = 0;
        Handler handler;
        bool owned = false;
        bool removed = false;
        Ref<Object> owner;
    };
    std::vector<std::shared_ptr<Entry>> entries_;
};

/// Wraps a callback so that it does nothing once `owner` is gone (a stored member callback).
template <class T, class F>
auto Guard(Ref<T> owner, F fn) {
    return [owner, fn = std::move(fn)](auto&&... args) {
        if (owner.Get()) fn(std::forward<decltype(args)>(args)...);
    };
}

/// An event that lives in a static: it empties at the start of every run.
template <class... Args>
class StaticEvent : public Event<Args...> {
  public:
    StaticEvent() {
        OnNewRun([this] { this->Clear(); });
    }
    StaticEvent(const StaticEvent&) = delete;
};

}  // namespace engine

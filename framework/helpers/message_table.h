#pragma once
// Methods reachable by name (GameObject::SendMessage, button targets, animation events): one table per
// class maps each name to its method and converts the message's argument to the method's parameter.
// A parameterless method ignores the argument. A bool takes an int (nonzero is true), a string takes a
// string, an int an int; no argument passes the parameter's default. An enumeration takes an int from 0
// to the last value given in its entry. A wrong or missing argument that cannot convert is logged
// ("Error::<class>::<message>:: not a valid argument") and the method is not called.
#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

#include "engine/core/core.h"
#include "engine/debug/debug.h"
#include "framework/helpers/type_name.h"

namespace message_detail {
template <class P>
std::optional<P> Convert(const engine::MessageArg& arg) {
    const bool none = std::holds_alternative<std::monostate>(arg);
    if constexpr (std::is_same_v<P, bool>) {
        if (none) return false;
        if (const int* v = std::get_if<int>(&arg)) return *v != 0;
    } else if constexpr (std::is_same_v<P, int>) {
        if (none) return 0;
        if (const int* v = std::get_if<int>(&arg)) return *v;
    } else if constexpr (std::is_same_v<P, std::string>) {
        if (none) return std::string();
        if (const auto* v = std::get_if<std::string>(&arg)) return *v;
    } else {
        static_assert(!sizeof(P), "a message parameter is a bool, an int, a string or an enumeration");
    }
    return std::nullopt;
}
}  // namespace message_detail

template <class C>
class MessageTable {
  public:
    struct Entry {
        template <class R, class B>
        Entry(std::string_view n, R (B::*method)())
            : name(n), call([method](C& c, const engine::MessageArg&) {
                  (c.*method)();
                  return true;
              }) {}
        template <class R, class B, class P>
        requires(!std::is_enum_v<std::decay_t<P>>) Entry(std::string_view n, R (B::*method)(P))
            : name(n), call([method](C& c, const engine::MessageArg& arg) {
                  auto v = message_detail::Convert<std::decay_t<P>>(arg);
                  if (!v) return false;
                  (c.*method)(*v);
                  return true;
              }) {}
        template <class R, class B, class E>
        requires std::is_enum_v<E> Entry(std::string_view n, R (B::*method)(E), E last)
            : name(n), call([method, last](C& c, const engine::MessageArg& arg) {
                  const int* v = std::get_if<int>(&arg);
                  if (!v || *v < 0 || *v > static_cast<int>(last)) return false;
                  (c.*method)(static_cast<E>(*v));
                  return true;
              }) {}

        std::string_view name;
        std::function<bool(C&, const engine::MessageArg&)> call;
    };

    MessageTable(std::initializer_list<Entry> entries) : entries_(entries) {}

    /// Runs the method named `name`; false when the table has none of that name.
    bool Dispatch(C& self, std::string_view name, const engine::MessageArg& arg) const {
        for (const Entry& e : entries_) {
            if (e.name != name) continue;
            if (!e.call(self, arg))
                engine::Debug::LogError("Error::" + TypeNames::Short<C>() + "::" + std::string(name) +
                                        ":: not a valid argument");
            return true;
        }
        return false;
    }

  private:
    std::vector<Entry> entries_;
};

#pragma once
// Type names as the app's objects are named after them: the short name ("FileManager") and the full
// name with its namespace written with dots ("norv.remote.NewRemoteServices").
#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <typeinfo>

namespace TypeNames {

template <class T>
std::string Full() {
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> d(abi::__cxa_demangle(typeid(T).name(), nullptr, nullptr, &status),
                                             std::free);
    std::string s = status == 0 && d ? d.get() : typeid(T).name();
    for (size_t p; (p = s.find("::")) != std::string::npos;) s.replace(p, 2, ".");
    return s;
}

template <class T>
std::string Short() {
    std::string f = Full<T>();
    size_t dot = f.rfind('.');
    return dot == std::string::npos ? f : f.substr(dot + 1);
}

}  // namespace TypeNames

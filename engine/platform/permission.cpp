/*
 * Answers permission requests from a table of scripted answers, with Granted for names that are
 * not in it. SetFakeAnswer fills the table, RequestUserPermission records the name, updates the
 * grant and runs one callback, and HasUserAuthorizedPermission reads the grant back. They share
 * one state object that is replaced when a new run starts.
 */
#include <exception>
#include <map>
#include <string>

#include "engine/debug/debug.h"
#include "engine/platform/platform.h"

namespace engine {
namespace {

struct Scripted {
    PermissionAnswer answer = PermissionAnswer::Granted;
    // Set by a request answered Granted, not by scripting that answer, so a test can see the
    // permission missing before the request.
    bool granted = false;
};

struct PermissionState {
    std::map<std::string, Scripted> scripted;
    std::vector<std::string> requested;
};

PermissionState& St() {
    static PermissionState state;
    // The static initialiser registers the reset once, on the first use of the state, however
    // often St() is called.
    static const bool registered = (OnNewRun([] { state = PermissionState{}; }), true);
    (void)registered;
    return state;
}

const char* AnswerName(PermissionAnswer a) {
    switch (a) {
        case PermissionAnswer::Granted:
            return "Granted";
        case PermissionAnswer::Denied:
            return "Denied";
        case PermissionAnswer::DeniedAndDontAskAgain:
            return "DeniedAndDontAskAgain";
    }
    return "?";
}

void Call(const std::function<void(const std::string&)>& fn, const std::string& name) {
    if (!fn) return;
    try {
        fn(name);
    } catch (const std::exception& e) {
        Debug::LogError("Permission: callback for " + name + " threw: " + e.what());
    } catch (...) {
        Debug::LogError("Permission: callback for " + name + " threw");
    }
}

}  // namespace

bool Permission::HasUserAuthorizedPermission(const std::string& name) {
    auto it = St().scripted.find(name);
    return it == St().scripted.end() || it->second.granted;
}

void Permission::RequestUserPermission(const std::string& name, const PermissionCallbacks& callbacks) {
    auto& s = St();
    s.requested.push_back(name);
    PermissionAnswer answer = PermissionAnswer::Granted;
    if (auto it = s.scripted.find(name); it != s.scripted.end()) {
        Scripted& p = it->second;
        answer = p.answer;
        // The grant is stored before the callback runs, so a callback that checks the permission
        // already sees it.
        if (answer == PermissionAnswer::Granted) p.granted = true;
    }
    Debug::Log("Permission: " + name + " " + AnswerName(answer));
    const PermissionCallbacks& cb = callbacks;
    switch (answer) {
        case PermissionAnswer::Granted:
            Call(cb.granted, name);
            break;
        case PermissionAnswer::Denied:
            Call(cb.denied, name);
            break;
        case PermissionAnswer::DeniedAndDontAskAgain:
            Call(cb.deniedAndDontAskAgain, name);
            break;
    }
}

void Permission::SetFakeAnswer(const std::string& name, PermissionAnswer answer) {
    // Replaces the whole entry, so scripting a name again also takes back an earlier grant.
    St().scripted[name] = Scripted{answer, false};
}

const std::vector<std::string>& Permission::RequestedPermissions() {
    return St().requested;
}

}  // namespace engine

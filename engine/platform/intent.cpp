/*
 * Keeps a per-run list of broadcasts: SendBroadcast logs and appends, and Broadcasts returns a
 * reference to that same list, so later sends show up in it.
 */
#include "engine/debug/debug.h"
#include "engine/platform/platform.h"

namespace engine {

namespace {
RunValue<std::vector<IntentBroadcast>>& Sent() {
    static RunValue<std::vector<IntentBroadcast>> sent;
    return sent;
}
}  // namespace

void Intent::SendBroadcast(const std::string& action, const std::string& uri) {
    Debug::Log("SendBroadcast: " + action + " " + uri);
    Sent()->push_back({action, uri});
}

const std::vector<IntentBroadcast>& Intent::Broadcasts() {
    return *Sent();
}

}  // namespace engine

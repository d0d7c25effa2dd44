/*
 * Numbers event subscriptions from one process-wide atomic counter starting at 1, and logs what
 * handlers throw.
 */
#include "engine/core/events.h"

#include <atomic>

#include "engine/debug/debug.h"

namespace engine::detail {

EventToken NextEventToken() {
    static std::atomic<EventToken> next{1};
    return next++;
}

void ReportHandlerException(const char* what) {
    Debug::LogError(std::string("Exception in event handler: ") + what);
}

}  // namespace engine::detail

/*
 * Keeps one mutex-guarded list of reset callbacks and a run counter; ResetRun counts the run, then
 * calls a copy of the list.
 */
#include "engine/core/run.h"

#include <mutex>
#include <vector>

namespace engine {
namespace {
struct Registry {
    std::mutex mutex;
    std::vector<std::function<void()>> resets;
    int runs = 0;
};
Registry& Get() {
    static Registry r;
    return r;
}
}  // namespace

void OnNewRun(std::function<void()> reset) {
    std::lock_guard lock(Get().mutex);
    Get().resets.push_back(std::move(reset));
}

void ResetRun() {
    std::vector<std::function<void()>> copy;
    {
        std::lock_guard lock(Get().mutex);
        copy = Get().resets;
        ++Get().runs;
    }
    // Called with the mutex released, so a reset may itself call OnNewRun or RunCount.
    for (auto& r : copy) r();
}

int RunCount() {
    std::lock_guard lock(Get().mutex);
    return Get().runs;
}

}  // namespace engine

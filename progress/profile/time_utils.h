#pragma once
// The one play-time clock that all six games share. Each read of `time` hands out the whole seconds
// since the previous read or start, once; the record that saves takes them into its slot 0.
#include <cstdint>
#include <memory>

#include "engine/core/run.h"

namespace Norv::Tessel::Profile {

class TimeUtils {
  public:
    /// The run's clock, created on first use (not started).
    static TimeUtils& instance();

    /// Logs "Starting timer"; from now on the clock counts from the engine's game time, in whole
    /// seconds. Called when a game scene is ready; whatever was not read before is dropped.
    void StartTimer();
    /// 0 while never started; otherwise the whole seconds since the last start or read.
    int time();

    std::int32_t startTime = -1;  ///< whole seconds of game time; -1 before the first start
    bool _timerRunning = false;   ///< once started, stays running for the run

  private:
    static inline engine::RunValue<std::shared_ptr<TimeUtils>> _instance{};
};

}  // namespace Norv::Tessel::Profile

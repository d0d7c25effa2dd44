/*
 * Measures play time by keeping the last reading in startTime and handing out the difference,
 * moving that mark at each start and read.
 */
#include "progress/profile/time_utils.h"

#include <limits>

#include "engine/debug/debug.h"
#include "engine/time/time.h"

namespace Norv::Tessel::Profile {
namespace {

std::int32_t WholeSecondsNow() {
    const double t = engine::Time::timeAsDouble();
    // Negated so that NaN also gives 0 and never reaches the cast.
    if (!(t >= 0)) return 0;
    if (t >= std::numeric_limits<std::int32_t>::max()) return std::numeric_limits<std::int32_t>::max();
    return static_cast<std::int32_t>(t);
}

}  // namespace

TimeUtils& TimeUtils::instance() {
    if (!*_instance) *_instance = std::make_shared<TimeUtils>();
    return **_instance;
}

void TimeUtils::StartTimer() {
    engine::Debug::Log("Starting timer");
    startTime = WholeSecondsNow();
    _timerRunning = true;
}

int TimeUtils::time() {
    if (!_timerRunning) return 0;
    const std::int32_t now = WholeSecondsNow();
    // Game time never goes back within a run; a new run makes a new clock.
    const int elapsed = now > startTime ? now - startTime : 0;
    // Started at 10.9 the mark is 10; a read at 15.2 returns 5 and moves it to 15.
    startTime = now;
    return elapsed;
}

}  // namespace Norv::Tessel::Profile

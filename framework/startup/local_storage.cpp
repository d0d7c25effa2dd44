/*
 * Keeps small persistent numbers and UTC stamps as integer preferences, and works out from them
 * the age of the install and when the rating prompt is due. The session count drives both the
 * prompt check and its next threshold. The day count is a stored result, so
 * UpdateDaysSinceInstalled has to run before GetDaysSinceInstalled is current. A stamp is spread
 * over six keys and validated again on each read. The stopwatch and the connectivity probe store
 * no preferences.
 */
#include "framework/startup/local_storage.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "engine/core/math.h"
#include "engine/core/text.h"
#include "engine/debug/debug.h"
#include "engine/storage/storage.h"
#include "framework/hooks.h"

using engine::PlayerPrefs;

void LocalStorage::UpdateSessionCount() {
    engine::Debug::Log("SESSION___________" + engine::ToString(GetSessionCount()));
    IncreaseCounter("SessionCounter", 1);
}

int LocalStorage::GetSessionCount() {
    return PlayerPrefs::GetInt("SessionCounter", 0);
}

void LocalStorage::IncreaseCounter(const std::string& key, int val) {
    if (key.empty()) return;
    // The sum stops at the int limit, so a counter at its maximum stays there instead of wrapping
    // to a negative number.
    PlayerPrefs::SetInt(key, engine::Mathf::SaturatingAdd(PlayerPrefs::GetInt(key, 0), val));
    PlayerPrefs::Save();
}

void LocalStorage::SetCounter(const std::string& key, int val) {
    if (key.empty()) return;
    PlayerPrefs::SetInt(key, val);
    PlayerPrefs::Save();
}

void LocalStorage::UpdateDaysSinceInstalled() {
    // The stamp is written once, when it is absent or invalid, so the days count from the first run.
    if (!DateUtils::HasDateTime("InstallTimeStamp_")) {
        DateUtils::SaveDateTime("InstallTimeStamp_", engine::Clock::UtcNow());
        // Resets the count together with the stamp, so a day count left beside an invalid stamp
        // does not survive.
        SetCounter("DaysSinceInstalled", 0);
        return;
    }
    // In days, not through the int seconds, which run out 68 years away.
    const double days = std::trunc(
        (engine::Clock::UtcNow() - DateUtils::GetDateTime("InstallTimeStamp_")).TotalSeconds() / 86400.0);
    // 1.9 days counts as 1. A clock set back before the stamp gives a negative span, held at 0,
    // and the upper bound keeps the cast to int defined.
    SetCounter("DaysSinceInstalled", static_cast<int>(std::clamp(days, 0.0, double{INT32_MAX})));
}

bool LocalStorage::IsRateUsApplicable() {
    if (PlayerPrefs::GetInt("hasratedapp", 0) == 1) return false;
    // With no threshold stored, sessions 0 to 4 answer false and 5 answers true.
    return GetSessionCount() >= PlayerPrefs::GetInt("RateUsCounter_", 5);
}

void LocalStorage::SetNextRateUsCount(int n) {
    // The threshold is relative to the present count: at session 7, n = 3 stores 10.
    SetCounter("RateUsCounter_", engine::Mathf::SaturatingAdd(GetSessionCount(), n));
}
void LocalStorage::SetIsAppRated(int v) {
    // Only the value 1 stops the prompt for good; with any other value the session threshold still
    // decides.
    SetCounter("hasratedapp", v);
}
int LocalStorage::GetDaysSinceInstalled() {
    return PlayerPrefs::GetInt("DaysSinceInstalled", 0);
}
bool LocalStorage::GetBool(const std::string& key) {
    return PlayerPrefs::GetInt(key, 0) == 1;
}
void LocalStorage::SetBool(const std::string& key, bool v) {
    PlayerPrefs::SetInt(key, v ? 1 : 0);
}

void LocalStorage::DeleteFolder(const std::string& path) {
    if (engine::Directory::Exists(path)) engine::Directory::Delete(path, true);
}

namespace {
// The order must match both the values array in SaveDateTime and the arguments of FromFields.
// Changing a suffix makes stamps already stored unreadable.
const char* const kStampParts[] = {"year", "month", "day", "hour", "minute", "second"};
}

// The fields are stored without their time zone and read back as UTC, so pass a UTC time.
// Fractions of a second are dropped.
void DateUtils::SaveDateTime(const std::string& prefix, engine::DateTime time) {
    const int values[] = {time.Year(), time.Month(), time.Day(), time.Hour(), time.Minute(), time.Second()};
    for (int i = 0; i < 6; ++i) PlayerPrefs::SetInt(prefix + kStampParts[i], values[i]);
    PlayerPrefs::Save();
}

namespace {
std::optional<engine::DateTime> StoredDateTime(const std::string& prefix) {
    int v[6];
    // Absent parts read as 0, and month 0 is no valid date, so a stamp never saved comes out
    // empty.
    for (int i = 0; i < 6; ++i) v[i] = PlayerPrefs::GetInt(prefix + kStampParts[i], 0);
    return engine::DateTime::FromFields(v[0], v[1], v[2], v[3], v[4], v[5], 0, engine::DateTimeKind::Utc);
}
}  // namespace

bool DateUtils::HasDateTime(const std::string& prefix) {
    return StoredDateTime(prefix).has_value();
}

engine::DateTime DateUtils::GetDateTime(const std::string& prefix) {
    // A missing stamp therefore looks like zero elapsed time; call HasDateTime first where the
    // difference matters.
    return StoredDateTime(prefix).value_or(engine::Clock::UtcNow());
}

int DateUtils::DifferenceInTimeFromNow_SEC(const std::string& prefix) {
    double s = (engine::Clock::UtcNow() - GetDateTime(prefix)).TotalSeconds();
    // Held at the int range: a stamp 68 years or more away does not fit.
    return static_cast<int>(std::clamp(std::trunc(s), double{INT32_MIN}, double{INT32_MAX}));
}

engine::DateTime DateTimeExtensions::FromUnixTime(const std::string& seconds) {
    auto s = engine::ParseDouble(seconds);
    if (!s) engine::Debug::LogError("DateTimeExtensions.FromUnixTime: not a number: " + seconds);
    return engine::DateTime::FromUnixSeconds(s.value_or(0.0)).ToLocalTime();
}

double DateTimeExtensions::ToUnixTimeDouble(engine::DateTime time) {
    return time.ToUniversalTime().ToUnixSeconds();
}

void Timer::StartTimer() {
    // Copies of a Timer share one stopwatch until one of them is started again, which replaces
    // only its own.
    watch_ = std::make_shared<engine::Stopwatch>(engine::Stopwatch::StartNew());
}

bool Timer::IsTimerDone(float bufferPeriod) const {
    // A timer never started counts as done although ElapsedSeconds reports 0, so the first use
    // need not wait.
    return !watch_ || watch_->ElapsedSeconds() >= bufferPeriod;
}

double Timer::ElapsedSeconds() const {
    return watch_ ? watch_->ElapsedSeconds() : 0.0;
}

bool PimInternet::CheckInternet() {
    std::string url = AppHooks::InternetCheckUrl();
    // Without an address or a probe hook the answer is offline, and nothing is contacted.
    if (url.empty() || !AppHooks::ProbeAddress) return false;
    return AppHooks::ProbeAddress(url);
}

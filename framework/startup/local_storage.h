#pragma once
// Counters and a stored date-time in the preference store, Unix-time conversions, and a stopwatch.
#include <memory>
#include <string>

#include "engine/time/clock.h"

class LocalStorage {
  public:
    /// Logs the count, then raises "SessionCounter" by one.
    static void UpdateSessionCount();
    static int GetSessionCount();
    /// key = stored value (0 when absent) + val, saved at once; an empty key does nothing.
    static void IncreaseCounter(const std::string& key, int val);
    static void SetCounter(const std::string& key, int val);
    static void UpdateDaysSinceInstalled();
    static bool IsRateUsApplicable();
    static void SetNextRateUsCount(int n);
    static void SetIsAppRated(int v);
    static int GetDaysSinceInstalled();
    static bool GetBool(const std::string& key);
    static void SetBool(const std::string& key, bool v);
    /// Deletes the folder with everything in it when it exists.
    static void DeleteFolder(const std::string& path);
};

class DateUtils {
  public:
    /// Six int preferences prefix + "year" ... "second", then the store is saved.
    static void SaveDateTime(const std::string& prefix, engine::DateTime time);
    /// The stored stamp as UTC; the current UTC time when the six values form no valid date.
    static engine::DateTime GetDateTime(const std::string& prefix);
    /// True when the six values form a valid date.
    static bool HasDateTime(const std::string& prefix);
    /// Now (UTC) minus the stored stamp, in whole seconds toward zero.
    static int DifferenceInTimeFromNow_SEC(const std::string& prefix);
};

class DateTimeExtensions {
  public:
    /// 1970-01-01 UTC plus the seconds in the text (fractions allowed), as local time. Text that is no
    /// number is logged and counts as 0.
    static engine::DateTime FromUnixTime(const std::string& seconds);
    /// Seconds from 1970-01-01 UTC to the value (converted to UTC).
    static double ToUnixTimeDouble(engine::DateTime time);
};

/// A stopwatch for buffer periods and prompt intervals; absent until the first StartTimer.
class Timer {
  public:
    /// A new stopwatch replaces the old one and starts.
    void StartTimer();
    /// True when never started; else elapsed seconds >= bufferPeriod.
    bool IsTimerDone(float bufferPeriod) const;
    double ElapsedSeconds() const;

  private:
    std::shared_ptr<engine::Stopwatch> watch_;
};

/// The connectivity probe.
class PimInternet {
  public:
    /// Probes on every read; nothing is cached.
    static bool Status() { return CheckInternet(); }
    /// Opens the configured address and reports whether it answered. Blocks until then.
    static bool CheckInternet();
};

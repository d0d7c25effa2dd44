#pragma once
// Wall-clock and monotonic time behind injectable clocks.
//
// `DateTime` keeps .NET's model: 100-ns ticks since 0001-01-01 00:00:00 plus a kind (Utc, Local,
// Unspecified), years 1 to 9999. `Clock` answers "now" from the system clock and zone, or from a fake
// with a fixed offset (tests and headless runs). `Clock::MonotonicSeconds` feeds `Stopwatch`; the
// Engine can point it at simulated time so timers are deterministic.
//
// A new run goes back to the system clock and the steady clock. Main thread only.
//
// [SECTION] TimeSpan
// [SECTION] DateTime
// [SECTION] Clock
// [SECTION] Stopwatch
#include <compare>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/text.h"

namespace engine {

inline constexpr int64_t TicksPerMillisecond = 10'000;
inline constexpr int64_t TicksPerSecond = 10'000'000;
inline constexpr int64_t TicksPerMinute = 60 * TicksPerSecond;
inline constexpr int64_t TicksPerHour = 60 * TicksPerMinute;
inline constexpr int64_t TicksPerDay = 24 * TicksPerHour;

// [SECTION] TimeSpan -------------------------------------------------------------------------------

/// A signed length of time in 100-ns ticks.
class TimeSpan {
  public:
    constexpr TimeSpan() = default;
    explicit constexpr TimeSpan(int64_t ticks) : ticks_(ticks) {}
    /// Whole ticks of `seconds`, truncated towards zero; a non-finite value gives zero with a warning.
    [[nodiscard]] static TimeSpan FromSeconds(double seconds);
    [[nodiscard]] static TimeSpan FromMilliseconds(double milliseconds);
    [[nodiscard]] static TimeSpan FromMinutes(double minutes);
    [[nodiscard]] static TimeSpan FromHours(double hours);
    [[nodiscard]] static TimeSpan FromDays(double days);

    [[nodiscard]] constexpr int64_t Ticks() const { return ticks_; }
    [[nodiscard]] double TotalMilliseconds() const {
        return static_cast<double>(ticks_) / TicksPerMillisecond;
    }
    [[nodiscard]] double TotalSeconds() const { return static_cast<double>(ticks_) / TicksPerSecond; }
    [[nodiscard]] double TotalMinutes() const { return static_cast<double>(ticks_) / TicksPerMinute; }
    [[nodiscard]] double TotalHours() const { return static_cast<double>(ticks_) / TicksPerHour; }
    [[nodiscard]] double TotalDays() const { return static_cast<double>(ticks_) / TicksPerDay; }
    /// Whole days; the parts below are what is left, each with the span's sign.
    [[nodiscard]] constexpr int Days() const { return static_cast<int>(ticks_ / TicksPerDay); }
    [[nodiscard]] constexpr int Hours() const { return static_cast<int>(ticks_ / TicksPerHour % 24); }
    [[nodiscard]] constexpr int Minutes() const { return static_cast<int>(ticks_ / TicksPerMinute % 60); }
    [[nodiscard]] constexpr int Seconds() const { return static_cast<int>(ticks_ / TicksPerSecond % 60); }
    [[nodiscard]] constexpr int Milliseconds() const {
        return static_cast<int>(ticks_ / TicksPerMillisecond % 1000);
    }

    friend constexpr TimeSpan operator+(TimeSpan a, TimeSpan b) { return TimeSpan(a.ticks_ + b.ticks_); }
    friend constexpr TimeSpan operator-(TimeSpan a, TimeSpan b) { return TimeSpan(a.ticks_ - b.ticks_); }
    friend constexpr TimeSpan operator-(TimeSpan a) { return TimeSpan(-a.ticks_); }
    friend constexpr auto operator<=>(TimeSpan, TimeSpan) = default;

  private:
    int64_t ticks_ = 0;
};

// [SECTION] DateTime -------------------------------------------------------------------------------

enum class DateTimeKind { Unspecified, Utc, Local };
enum class DayOfWeek { Sunday, Monday, Tuesday, Wednesday, Thursday, Friday, Saturday };

/// A point in time as .NET keeps it. Comparison and subtraction look at the ticks only, not the kind.
/// Arithmetic that leaves years 1 to 9999 is clamped to the range with an error line.
class DateTime {
  public:
    static constexpr int64_t MaxTicks = 3'155'378'975'999'999'999;      ///< 9999-12-31 23:59:59.9999999
    static constexpr int64_t UnixEpochTicks = 621'355'968'000'000'000;  ///< 1970-01-01 00:00:00

    /// 0001-01-01 00:00:00, Unspecified (.NET's default and MinValue).
    constexpr DateTime() = default;
    /// From ticks; outside [0, MaxTicks] is clamped with an error line.
    explicit DateTime(int64_t ticks, DateTimeKind kind = DateTimeKind::Unspecified);
    /// From fields; invalid ones give MinValue with an error line (FromFields says so without logging).
    DateTime(int year, int month, int day, int hour = 0, int minute = 0, int second = 0, int millisecond = 0,
             DateTimeKind kind = DateTimeKind::Unspecified);
    /// Validated fields: month 1-12, day within the month, hour 0-23, minute and second 0-59,
    /// millisecond 0-999, year 1-9999.
    [[nodiscard]] static std::optional<DateTime> FromFields(int year, int month, int day, int hour = 0,
                                                            int minute = 0, int second = 0,
                                                            int millisecond = 0,
                                                            DateTimeKind kind = DateTimeKind::Unspecified);
    [[nodiscard]] static bool IsLeapYear(int year);
    /// Days in the month, 0 for a month outside 1-12.
    [[nodiscard]] static int DaysInMonth(int year, int month);
    /// True for a real calendar day in years 1-9999.
    [[nodiscard]] static bool IsValidDate(int year, int month, int day);

    [[nodiscard]] static constexpr DateTime MinValue() { return DateTime(); }
    [[nodiscard]] static DateTime MaxValue() { return DateTime(MaxTicks); }
    [[nodiscard]] static DateTime UnixEpoch() { return DateTime(UnixEpochTicks, DateTimeKind::Utc); }
    /// The clock's now (Clock::Now / Clock::UtcNow), shaped as .NET spells it.
    [[nodiscard]] static DateTime Now();
    [[nodiscard]] static DateTime UtcNow();
    /// Today's local midnight.
    [[nodiscard]] static DateTime Today();

    [[nodiscard]] int64_t Ticks() const { return ticks_; }
    [[nodiscard]] DateTimeKind Kind() const { return kind_; }
    /// Same ticks, other kind (.NET's SpecifyKind).
    [[nodiscard]] DateTime WithKind(DateTimeKind kind) const { return DateTime(ticks_, kind); }
    [[nodiscard]] int Year() const;
    [[nodiscard]] int Month() const;
    [[nodiscard]] int Day() const;
    [[nodiscard]] int Hour() const;
    [[nodiscard]] int Minute() const;
    [[nodiscard]] int Second() const;
    [[nodiscard]] int Millisecond() const;
    [[nodiscard]] engine::DayOfWeek DayOfWeek() const;
    /// 1 for January 1st.
    [[nodiscard]] int DayOfYear() const;
    /// Midnight of the same day, same kind.
    [[nodiscard]] DateTime Date() const;
    [[nodiscard]] TimeSpan TimeOfDay() const;
    [[nodiscard]] DateFields Fields() const;

    [[nodiscard]] DateTime AddTicks(int64_t ticks) const;
    /// Fractions are kept to the tick (truncated towards zero).
    [[nodiscard]] DateTime AddMilliseconds(double milliseconds) const;
    [[nodiscard]] DateTime AddSeconds(double seconds) const;
    [[nodiscard]] DateTime AddMinutes(double minutes) const;
    [[nodiscard]] DateTime AddHours(double hours) const;
    [[nodiscard]] DateTime AddDays(double days) const;
    /// Calendar months; the day is cut to the new month's length (Jan 31 + 1 month = Feb 28 or 29).
    [[nodiscard]] DateTime AddMonths(int months) const;
    [[nodiscard]] DateTime AddYears(int years) const;
    [[nodiscard]] DateTime Add(TimeSpan span) const { return AddTicks(span.Ticks()); }

    friend TimeSpan operator-(DateTime a, DateTime b) { return TimeSpan(a.ticks_ - b.ticks_); }
    friend DateTime operator+(DateTime a, TimeSpan b) { return a.AddTicks(b.Ticks()); }
    friend DateTime operator-(DateTime a, TimeSpan b) { return a.AddTicks(-b.Ticks()); }
    friend bool operator==(DateTime a, DateTime b) { return a.ticks_ == b.ticks_; }
    friend std::strong_ordering operator<=>(DateTime a, DateTime b) { return a.ticks_ <=> b.ticks_; }

    /// Seconds since 1970-01-01 UTC, with fractions. A Local time is converted first; Utc and
    /// Unspecified are taken as UTC.
    [[nodiscard]] double ToUnixSeconds() const;
    /// Utc time of a Unix time in seconds, kept to the nearest tick. Non-finite or out of range is
    /// clamped with a warning (NaN gives MinValue).
    [[nodiscard]] static DateTime FromUnixSeconds(double seconds);
    /// Local time through the clock's zone; Local stays as it is, Unspecified is taken as UTC.
    [[nodiscard]] DateTime ToLocalTime() const;
    /// UTC through the clock's zone; Utc stays as it is, Unspecified is taken as local.
    [[nodiscard]] DateTime ToUniversalTime() const;

    /// .NET's ToBinary: the kind in the top bits; a Local time is stored as UTC and read back in the
    /// clock's zone.
    [[nodiscard]] int64_t ToBinary() const;
    [[nodiscard]] static DateTime FromBinary(int64_t data);

    /// "MM/dd/yyyy HH:mm:ss", .NET's ToString() in the invariant culture.
    [[nodiscard]] std::string ToString() const { return ToString(DateFormat::Invariant); }
    [[nodiscard]] std::string ToString(DateFormat format) const;
    /// Custom pattern, see FormatDatePattern.
    [[nodiscard]] std::string ToString(std::string_view pattern) const;
    /// Reads the three DateFormat forms back, or a date alone ("yyyy-MM-dd", "MM/dd/yyyy"). Seconds may
    /// carry up to 7 fraction digits; a trailing 'Z' after the time gives a Utc kind, otherwise
    /// Unspecified. Surrounding white space is allowed; anything else fails.
    [[nodiscard]] static std::optional<DateTime> Parse(std::string_view text);

  private:
    int64_t ticks_ = 0;
    DateTimeKind kind_ = DateTimeKind::Unspecified;
};

// [SECTION] Clock ----------------------------------------------------------------------------------

/// The run's clocks. Seconds throughout.
class Clock {
  public:
    [[nodiscard]] static DateTime UtcNow();
    [[nodiscard]] static DateTime Now();
    [[nodiscard]] static int64_t UtcNowTicks();
    /// Seconds since 1970-01-01 UTC, with fractions.
    [[nodiscard]] static double UnixSeconds();

    /// From now on the clock reads `utcStart` (taken as UTC whatever its kind) and moves only by
    /// Advance; local time is UTC plus `utcOffsetMinutes` (clamped to +-14 hours with a warning).
    static void SetFake(DateTime utcStart, int utcOffsetMinutes = 0);
    /// Moves the fake clock by `seconds` (negative goes back). Ignored with a warning on the system clock.
    static void Advance(double seconds);
    /// Back to the system clock and zone.
    static void UseSystem();
    [[nodiscard]] static bool IsFake();
    /// Local time minus UTC at the UTC instant `utc`: the fake's offset, or the system zone's.
    [[nodiscard]] static TimeSpan UtcOffset(DateTime utc);

    /// Seconds from a source that never goes back: the steady clock, or the injected source.
    [[nodiscard]] static double MonotonicSeconds();
    /// Replaces the monotonic source; an empty function restores the steady clock. Whoever installs a
    /// source that captures an object removes it before the object dies.
    static void SetMonotonicSource(std::function<double()> source);
};

// [SECTION] Stopwatch ------------------------------------------------------------------------------

/// Measures elapsed time on Clock::MonotonicSeconds, as .NET's Stopwatch does on its timer.
class Stopwatch {
  public:
    Stopwatch() = default;
    /// A stopwatch already running.
    [[nodiscard]] static Stopwatch StartNew();
    /// Starts or resumes; no effect while running.
    void Start();
    /// Pauses, keeping the elapsed time; no effect while stopped.
    void Stop();
    /// Stops and sets the elapsed time to zero.
    void Reset();
    /// Sets the elapsed time to zero and starts.
    void Restart();
    [[nodiscard]] bool IsRunning() const { return running_; }
    /// Total running time in seconds; never negative, even if the source went back.
    [[nodiscard]] double ElapsedSeconds() const;
    /// Elapsed time rounded to the tick, then truncated to whole milliseconds.
    [[nodiscard]] int64_t ElapsedMilliseconds() const;
    /// Elapsed time rounded to the tick.
    [[nodiscard]] TimeSpan Elapsed() const;

  private:
    bool running_ = false;
    double startedAt_ = 0;    ///< monotonic seconds at the last Start
    double accumulated_ = 0;  ///< seconds of the segments before it
};

}  // namespace engine

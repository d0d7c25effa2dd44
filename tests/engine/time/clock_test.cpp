/*
 * Checks calendar arithmetic, text and binary forms, Unix time, zone conversion and elapsed-time
 * measurement against fixed expected values. Wall-clock tests install a fake time and offset
 * through Clock, which DateTime conversions then read; the daylight saving test uses the system
 * clock with a TZ rule set for the test. Stopwatch tests replace the monotonic source with a
 * lambda that reads a fixture field, so time moves only when the test writes that field. These
 * settings are process-wide, so the fixture calls ResetRun before and after each test to return to
 * the system clocks.
 */
#include "engine/time/clock.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <time.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string>

#include "engine/core/run.h"
#include "engine/debug/debug.h"

namespace engine {
namespace {

class ClockTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Debug::SetStderr(false);
        ResetRun();
    }
    // A new run also drops a monotonic source that captures this fixture.
    void TearDown() override { ResetRun(); }

    // Shorthand for a UTC time. The plain DateTime constructor leaves the kind Unspecified, which
    // converts differently.
    static DateTime Utc(int y, int mo, int d, int h = 0, int mi = 0, int s = 0, int ms = 0) {
        return DateTime(y, mo, d, h, mi, s, ms, DateTimeKind::Utc);
    }

    // The time in seconds that the injected sources return. They capture this fixture, so they
    // must be removed before it is destroyed.
    double monotonic = 0;
};

class DateTimeTest : public ClockTest {};
class StopwatchTest : public ClockTest {};

// Expected calendar fields down to the millisecond. Finer ticks are not covered, so tests that
// care about them compare Ticks.
struct Fields {
    int y, mo, d, h, mi, s, ms;
};

// A failure here reports a line in this helper, not the caller's, so loops add SCOPED_TRACE to
// name the failing case.
void ExpectFields(const DateTime& t, const Fields& f) {
    EXPECT_EQ(t.Year(), f.y);
    EXPECT_EQ(t.Month(), f.mo);
    EXPECT_EQ(t.Day(), f.d);
    EXPECT_EQ(t.Hour(), f.h);
    EXPECT_EQ(t.Minute(), f.mi);
    EXPECT_EQ(t.Second(), f.s);
    EXPECT_EQ(t.Millisecond(), f.ms);
}

// DateTime ----------------------------------------------------------------------------------------

TEST_F(DateTimeTest, FieldsRoundTripThroughTicks) {
    // Covers both ends of the range, the leap centuries 1600 and 2000, and 1 March 1900, the day
    // after a February without a 29th.
    const Fields cases[] = {
        {1, 1, 1, 0, 0, 0, 0},          {1970, 1, 1, 0, 0, 0, 0},    {1900, 3, 1, 6, 30, 0, 0},
        {2000, 2, 29, 23, 59, 59, 999}, {2024, 12, 31, 12, 0, 0, 5}, {9999, 12, 31, 23, 59, 59, 999},
        {1600, 2, 29, 1, 2, 3, 4},
    };
    for (const Fields& f : cases) {
        SCOPED_TRACE(testing::Message() << f.y << "-" << f.mo << "-" << f.d);
        std::optional<DateTime> t = DateTime::FromFields(f.y, f.mo, f.d, f.h, f.mi, f.s, f.ms);
        ASSERT_TRUE(t.has_value());
        ExpectFields(*t, f);
        // Rebuilding from the tick count alone shows that the fields are derived from the ticks
        // and nothing is lost on the way.
        ExpectFields(DateTime(t->Ticks()), f);
        const DateFields df = t->Fields();
        // Packs the date into one number, so 2024-12-31 becomes 20241231 and one comparison checks
        // three fields.
        EXPECT_EQ(df.year * 10000 + df.month * 100 + df.day, f.y * 10000 + f.mo * 100 + f.d);
    }
    EXPECT_EQ(DateTime(1970, 1, 1).Ticks(), DateTime::UnixEpochTicks);
    // 730119 days lie between 0001-01-01 and 2000-01-01, and a day has 864000000000 ticks of 100
    // ns.
    EXPECT_EQ(DateTime(2000, 1, 1).Ticks(), 630822816000000000);
    // A millisecond is 10000 ticks, so 9999 more after .999 reaches the last tick of year 9999.
    EXPECT_EQ(DateTime(9999, 12, 31, 23, 59, 59, 999).AddTicks(9999).Ticks(), DateTime::MaxTicks);
}

TEST_F(DateTimeTest, DayOfWeekAndDayOfYear) {
    struct Case {
        int y, mo, d;
        DayOfWeek weekday;
        int dayOfYear;
    } cases[] = {
        {1, 1, 1, DayOfWeek::Monday, 1},         {1970, 1, 1, DayOfWeek::Thursday, 1},
        {2000, 1, 1, DayOfWeek::Saturday, 1},    {2024, 2, 29, DayOfWeek::Thursday, 60},
        {2024, 3, 1, DayOfWeek::Friday, 61},     {2023, 3, 1, DayOfWeek::Wednesday, 60},
        {2024, 12, 31, DayOfWeek::Tuesday, 366}, {9999, 12, 31, DayOfWeek::Friday, 365},
    };
    for (const Case& c : cases) {
        // An hour in the afternoon, so a weekday or day number that wrongly rounded the time up
        // would show.
        const DateTime t(c.y, c.mo, c.d, 13, 0, 0);
        EXPECT_EQ(t.DayOfWeek(), c.weekday) << c.y << "-" << c.mo << "-" << c.d;
        EXPECT_EQ(t.DayOfYear(), c.dayOfYear) << c.y << "-" << c.mo << "-" << c.d;
    }
}

TEST_F(DateTimeTest, LeapYearsAndMonthLengths) {
    // Every fourth year is a leap year, except centuries not divisible by 400: 1900 and 2100 are
    // not, 2000 and 2400 are.
    struct Case {
        int year;
        bool leap;
    } cases[] = {{1900, false}, {2000, true}, {2023, false}, {2024, true},
                 {2100, false}, {2400, true}, {4, true},     {1, false}};
    for (const Case& c : cases) {
        EXPECT_EQ(DateTime::IsLeapYear(c.year), c.leap) << c.year;
        EXPECT_EQ(DateTime::IsValidDate(c.year, 2, 29), c.leap) << c.year;
        EXPECT_EQ(DateTime::DaysInMonth(c.year, 2), c.leap ? 29 : 28) << c.year;
    }
    EXPECT_EQ(DateTime::DaysInMonth(2023, 4), 30);
    // A month that does not exist has 0 days; the call neither fails nor wraps round to January.
    EXPECT_EQ(DateTime::DaysInMonth(2023, 13), 0);
}

TEST_F(DateTimeTest, InvalidFieldsAreRefused) {
    // Each row breaks one field and keeps the others valid, so a missing check on that field
    // cannot hide behind another.
    const Fields refused[] = {
        {2023, 2, 29, 0, 0, 0, 0}, {2024, 2, 30, 0, 0, 0, 0}, {2024, 4, 31, 0, 0, 0, 0},
        {2024, 13, 1, 0, 0, 0, 0}, {2024, 0, 1, 0, 0, 0, 0},  {2024, 1, 0, 0, 0, 0, 0},
        {0, 1, 1, 0, 0, 0, 0},     {10000, 1, 1, 0, 0, 0, 0}, {2024, 1, 1, 24, 0, 0, 0},
        {2024, 1, 1, 0, 60, 0, 0}, {2024, 1, 1, 0, 0, 60, 0}, {2024, 1, 1, 0, 0, 0, 1000},
        {2024, 1, 1, -1, 0, 0, 0}, {2024, 1, 1, 0, 0, 0, -1},
    };
    for (const Fields& f : refused) {
        SCOPED_TRACE(testing::Message() << f.y << "-" << f.mo << "-" << f.d << " " << f.h << ":" << f.mi
                                        << ":" << f.s << "." << f.ms);
        EXPECT_FALSE(DateTime::FromFields(f.y, f.mo, f.d, f.h, f.mi, f.s, f.ms).has_value());
        // Created anew in each pass, so the message must come from this row and not from an
        // earlier one.
        LogCapture log;
        // A constructor cannot return "no value", so it logs and falls back to MinValue. Callers
        // that need to tell bad input apart use FromFields.
        EXPECT_EQ(DateTime(f.y, f.mo, f.d, f.h, f.mi, f.s, f.ms), DateTime::MinValue());
        EXPECT_TRUE(log.Contains("DateTime: invalid fields"));
    }
}

TEST_F(DateTimeTest, ArithmeticKeepsFractionsAndCalendarRules) {
    // Half a second before midnight on the 31st: small steps carry through every field, and month
    // steps reach months without a 31st.
    const DateTime t(2024, 1, 31, 23, 59, 59, 500);
    ExpectFields(t.AddSeconds(0.75), {2024, 2, 1, 0, 0, 0, 250});
    ExpectFields(t.AddSeconds(-0.5), {2024, 1, 31, 23, 59, 59, 0});
    // One second is 10000000 ticks, so 1.2345678 s is exactly 12345678 ticks; rounding to
    // milliseconds would lose the last four digits.
    EXPECT_EQ(t.AddSeconds(1.2345678).Ticks() - t.Ticks(), 12345678);
    ExpectFields(t.AddDays(29), {2024, 2, 29, 23, 59, 59, 500});
    ExpectFields(t.AddDays(0.5), {2024, 2, 1, 11, 59, 59, 500});
    ExpectFields(t.AddMinutes(1.5), {2024, 2, 1, 0, 1, 29, 500});
    ExpectFields(t.AddHours(-24), {2024, 1, 30, 23, 59, 59, 500});
    ExpectFields(t.AddMilliseconds(500), {2024, 2, 1, 0, 0, 0, 0});
    // The day is cut to the length of the target month: 31 January becomes 29 February in 2024,
    // but 28 February thirteen months on, in 2025.
    ExpectFields(t.AddMonths(1), {2024, 2, 29, 23, 59, 59, 500});
    ExpectFields(t.AddMonths(-2), {2023, 11, 30, 23, 59, 59, 500});
    ExpectFields(t.AddMonths(13), {2025, 2, 28, 23, 59, 59, 500});
    ExpectFields(DateTime(2024, 2, 29).AddYears(1), {2025, 2, 28, 0, 0, 0, 0});
    ExpectFields(DateTime(2024, 2, 29).AddYears(-4), {2020, 2, 29, 0, 0, 0, 0});
    ExpectFields(t.Date(), {2024, 1, 31, 0, 0, 0, 0});
    EXPECT_DOUBLE_EQ(t.TimeOfDay().TotalSeconds(), 86399.5);
    // Arithmetic carries the kind along; losing it would change how a later zone conversion treats
    // the result.
    EXPECT_EQ(t.AddDays(1).Kind(), DateTimeKind::Unspecified);
    EXPECT_EQ(Utc(2024, 1, 1).AddDays(1).Kind(), DateTimeKind::Utc);
}

TEST_F(DateTimeTest, ArithmeticLeavingTheRangeClampsWithAnError) {
    LogCapture log;
    EXPECT_EQ(DateTime::MaxValue().AddSeconds(1), DateTime::MaxValue());
    EXPECT_EQ(DateTime(2024, 1, 1).AddDays(-1e7), DateTime::MinValue());
    // An infinite step must be caught before it is turned into a tick count, since converting it
    // to an integer is undefined in C++.
    EXPECT_EQ(DateTime(2024, 1, 1).AddDays(std::numeric_limits<double>::infinity()), DateTime::MaxValue());
    EXPECT_EQ(DateTime(2024, 1, 1).AddMonths(-30000), DateTime::MinValue());
    EXPECT_EQ(DateTime(2024, 1, 1).AddYears(1000000), DateTime::MaxValue());
    EXPECT_EQ(DateTime(int64_t{-5}), DateTime::MinValue());
    // One message for each of the six calls above, including the constructor given a negative tick
    // count.
    EXPECT_EQ(log.Count("clamped"), 6);
}

TEST_F(DateTimeTest, SubtractionAndComparison) {
    const DateTime a(2024, 3, 1, 12, 0, 0);
    const DateTime b(2024, 2, 28, 6, 30, 0, 250);
    const TimeSpan d = a - b;
    // From 28 February 06:30:00.250 to 1 March 12:00 is two days, as 2024 has a 29th, plus 5.5
    // hours less a quarter second.
    EXPECT_DOUBLE_EQ(d.TotalSeconds(), 2 * 86400 + 5.5 * 3600 - 0.25);
    EXPECT_DOUBLE_EQ(d.TotalMinutes(), d.TotalSeconds() / 60);
    EXPECT_DOUBLE_EQ(d.TotalDays(), d.TotalSeconds() / 86400);
    // Days, Hours and the rest are the parts of the span, here 2 d 5 h 29 min 59.750 s, while the
    // Total calls above give the whole span in one unit.
    EXPECT_EQ(d.Days(), 2);
    EXPECT_EQ(d.Hours(), 5);
    EXPECT_EQ(d.Minutes(), 29);
    EXPECT_EQ(d.Seconds(), 59);
    EXPECT_EQ(d.Milliseconds(), 750);
    EXPECT_LT((b - a).TotalSeconds(), 0);
    EXPECT_EQ(b + d, a);
    EXPECT_EQ(a - d, b);
    EXPECT_TRUE(b < a);
    // Kind plays no part in comparing, as in .NET.
    EXPECT_EQ(DateTime(a.Ticks(), DateTimeKind::Utc), DateTime(a.Ticks(), DateTimeKind::Local));
    EXPECT_EQ(TimeSpan::FromSeconds(1.5).Ticks(), 15'000'000);
    EXPECT_EQ(TimeSpan::FromDays(-0.5).TotalHours(), -12.0);
}

TEST_F(DateTimeTest, UnixSecondsWithFractions) {
    struct Case {
        double seconds;
        Fields utc;
    } cases[] = {
        {0.0, {1970, 1, 1, 0, 0, 0, 0}},
        {1.5, {1970, 1, 1, 0, 0, 1, 500}},
        {-0.25, {1969, 12, 31, 23, 59, 59, 750}},
        {951782400.0, {2000, 2, 29, 0, 0, 0, 0}},
        {1700000000.125, {2023, 11, 14, 22, 13, 20, 125}},
        {-62135596800.0, {1, 1, 1, 0, 0, 0, 0}},
    };
    // Negative seconds count back from 1970, so -0.25 must borrow through every field and give
    // 23:59:59.750 on 31 December 1969.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.seconds);
        const DateTime t = DateTime::FromUnixSeconds(c.seconds);
        EXPECT_EQ(t.Kind(), DateTimeKind::Utc);
        ExpectFields(t, c.utc);
        // A tick is 1e-7 s, so the tolerance allows the rounding of a double but not an error of a
        // millisecond.
        EXPECT_NEAR(t.ToUnixSeconds(), c.seconds, 1e-6);
    }
    EXPECT_EQ(DateTime(1970, 1, 1, 0, 0, 1, 1).ToUnixSeconds(), 1.001);
    // 2.1e-6 * 1e7 is 20.999999999999996 in binary: the nearest tick, not the truncated one.
    EXPECT_EQ(DateTime::FromUnixSeconds(2.1e-6).Ticks() - DateTime::UnixEpochTicks, 21);
}

TEST_F(DateTimeTest, UnixSecondsOutOfRangeClampWithAWarning) {
    LogCapture log;
    // NaN compares false with any limit, so plain range checks would let it through; it has to end
    // at MinValue.
    EXPECT_EQ(DateTime::FromUnixSeconds(std::nan("")), DateTime::MinValue());
    EXPECT_EQ(DateTime::FromUnixSeconds(1e13), DateTime::MaxValue());
    EXPECT_EQ(DateTime::FromUnixSeconds(-1e12), DateTime::MinValue());
    EXPECT_EQ(log.Count("FromUnixSeconds"), 3);
}

TEST_F(ClockTest, LocalConversionUsesTheFakeOffset) {
    struct Case {
        int offsetMinutes;
        Fields local;
    } cases[] = {
        {120, {2024, 3, 11, 1, 30, 0, 0}},  // over midnight into the next day
        {-300, {2024, 3, 10, 18, 30, 0, 0}},
        {0, {2024, 3, 10, 23, 30, 0, 0}},
        {345, {2024, 3, 11, 5, 15, 0, 0}},
    };
    const DateTime utc = Utc(2024, 3, 10, 23, 30);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.offsetMinutes);
        // Conversions read the offset from Clock, so it has to be set before the first ToLocalTime
        // of each pass.
        Clock::SetFake(utc, c.offsetMinutes);
        const DateTime local = utc.ToLocalTime();
        EXPECT_EQ(local.Kind(), DateTimeKind::Local);
        ExpectFields(local, c.local);
        ExpectFields(Clock::Now(), c.local);
        // Comparison ignores the kind, so the next line checks it separately.
        EXPECT_EQ(local.ToUniversalTime(), utc);
        EXPECT_EQ(local.ToUniversalTime().Kind(), DateTimeKind::Utc);
        // Both values name the same instant, so the offset has to be taken off again before
        // counting seconds.
        EXPECT_EQ(local.ToUnixSeconds(), utc.ToUnixSeconds());
        EXPECT_EQ(Clock::UtcOffset(utc).TotalMinutes(), c.offsetMinutes);
        // .NET's rules for Unspecified: UTC when going local, local when going UTC.
        const DateTime plain = utc.WithKind(DateTimeKind::Unspecified);
        EXPECT_EQ(plain.ToLocalTime(), local);
        // Read as local time, 23:30 at an offset of 120 minutes is 21:30 UTC, so the offset is
        // subtracted.
        EXPECT_EQ(plain.ToUniversalTime(), utc.AddMinutes(-c.offsetMinutes));
        // Converting to the kind a time already has changes nothing; otherwise a second call would
        // shift it twice.
        EXPECT_EQ(utc.ToUniversalTime(), utc);
        EXPECT_EQ(local.ToLocalTime(), local);
    }
}

TEST_F(ClockTest, FakeClockAdvancesOnlyWhenTold) {
    const DateTime start = Utc(2024, 12, 31, 23, 59, 59);
    Clock::SetFake(start.WithKind(DateTimeKind::Local), 60);  // taken as UTC whatever the kind
    EXPECT_TRUE(Clock::IsFake());
    EXPECT_EQ(Clock::UtcNow(), start);
    EXPECT_EQ(Clock::UtcNow().Kind(), DateTimeKind::Utc);
    // Repeated readings must agree: looking at the fake clock does not move it.
    EXPECT_EQ(Clock::UtcNowTicks(), start.Ticks());
    EXPECT_EQ(Clock::UtcNow(), start);
    Clock::Advance(1.25);
    // 23:59:59 plus 1.25 s passes into the new year and keeps the quarter second.
    ExpectFields(Clock::UtcNow(), {2025, 1, 1, 0, 0, 0, 250});
    ExpectFields(DateTime::Today(), {2025, 1, 1, 0, 0, 0, 0});
    EXPECT_DOUBLE_EQ(Clock::UnixSeconds(), start.ToUnixSeconds() + 1.25);
    // The fake clock may go backwards, which lets tests act out a user setting the device clock
    // back.
    Clock::Advance(-2);
    ExpectFields(DateTime::UtcNow(), {2024, 12, 31, 23, 59, 58, 250});

    LogCapture log;
    Clock::Advance(std::nan(""));
    EXPECT_TRUE(log.Contains("Clock::Advance"));
    // The NaN step was logged and dropped, so the time is still the one set before it.
    ExpectFields(DateTime::UtcNow(), {2024, 12, 31, 23, 59, 58, 250});
}

TEST_F(ClockTest, FakeOffsetIsClampedToFourteenHours) {
    LogCapture log;
    Clock::SetFake(Utc(2024, 1, 1), 20 * 60);
    // 20 hours is cut to 14 and not refused, so the fake clock is still installed.
    EXPECT_EQ(Clock::UtcOffset(Utc(2024, 1, 1)).TotalHours(), 14.0);
    EXPECT_TRUE(log.Contains("beyond 14 hours"));
}

TEST_F(ClockTest, SystemClockAfterUseSystemAndEachNewRun) {
    Clock::SetFake(Utc(2001, 1, 1), 0);
    Clock::UseSystem();
    EXPECT_FALSE(Clock::IsFake());
    // The real year must have replaced the faked 2001.
    EXPECT_GT(Clock::UtcNow().Year(), 2001);
    EXPECT_EQ(Clock::Now().Kind(), DateTimeKind::Local);

    LogCapture log;
    // The system clock cannot be moved, so the call only leaves an error telling the caller what
    // to do first.
    Clock::Advance(10);
    EXPECT_TRUE(log.Contains("call Clock::SetFake first"));

    Clock::SetFake(Utc(2001, 1, 1), 0);
    // ResetRun alone must end the fake, as UseSystem is not called this time.
    ResetRun();
    EXPECT_FALSE(Clock::IsFake());
}

// The system zone, through POSIX zone rules that need no zone database.
class SystemZoneTest : public ClockTest {
  protected:
    void SetUp() override {
        ClockTest::SetUp();
        const char* tz = getenv("TZ");
        // Copied into a string because the pointer from getenv may stop being valid once setenv
        // changes the variable.
        if (tz) saved_ = tz;
        // POSIX counts offsets westward, so CET-1 is one hour ahead of UTC. Summer time runs from
        // the last Sunday of March, at the default 02:00, to the last Sunday of October at 03:00.
        setenv("TZ", "CET-1CEST,M3.5.0,M10.5.0/3", 1);
        tzset();
    }
    // The environment belongs to the whole process, so the old zone has to come back or later
    // tests would run in this one.
    void TearDown() override {
        if (saved_)
            setenv("TZ", saved_->c_str(), 1);
        else
            unsetenv("TZ");
        // The C library keeps the zone it parsed earlier; tzset makes it read the restored
        // variable.
        tzset();
        ClockTest::TearDown();
    }
    // Empty when TZ was not set at all, which differs from TZ set to an empty string and is
    // restored with unsetenv.
    std::optional<std::string> saved_;
};

TEST_F(SystemZoneTest, ConversionFollowsDaylightSaving) {
    struct Case {
        DateTime utc;
        int offsetMinutes;
        Fields local;
    } cases[] = {
        {Utc(2024, 1, 15, 12), 60, {2024, 1, 15, 13, 0, 0, 0}},
        {Utc(2024, 7, 1, 12), 120, {2024, 7, 1, 14, 0, 0, 0}},
        {Utc(2024, 3, 31, 0, 59, 59), 60, {2024, 3, 31, 1, 59, 59, 0}},
        {Utc(2024, 3, 31, 1), 120, {2024, 3, 31, 3, 0, 0, 0}},
        {Utc(2024, 10, 27, 0, 59, 59), 120, {2024, 10, 27, 2, 59, 59, 0}},
        {Utc(2024, 10, 27, 1), 60, {2024, 10, 27, 2, 0, 0, 0}},
    };
    // Both changes happen at 01:00 UTC, so the rows sit one second before and right at it. In
    // March local time jumps from 01:59:59 to 03:00; in October it falls from 02:59:59 to 02:00.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.utc.ToString());
        EXPECT_EQ(Clock::UtcOffset(c.utc).TotalMinutes(), c.offsetMinutes);
        ExpectFields(c.utc.ToLocalTime(), c.local);
    }
    EXPECT_EQ(DateTime(2024, 7, 1, 14, 0, 0, 0, DateTimeKind::Local).ToUniversalTime(), Utc(2024, 7, 1, 12));
    // The hour repeated in autumn reads as standard time; the hour skipped in spring moves forward.
    EXPECT_EQ(DateTime(2024, 10, 27, 2, 30, 0, 0, DateTimeKind::Local).ToUniversalTime(),
              Utc(2024, 10, 27, 1, 30));
    // 02:30 does not exist that day. Taken with the winter offset of one hour it is 01:30 UTC,
    // which the local clock shows as 03:30.
    EXPECT_EQ(DateTime(2024, 3, 31, 2, 30, 0, 0, DateTimeKind::Local).ToUniversalTime(),
              Utc(2024, 3, 31, 1, 30));
}

// Text and binary forms ---------------------------------------------------------------------------

TEST_F(DateTimeTest, TextForms) {
    // Month, day, hour, minute and second are all different single digits, so swapped fields or
    // missing zero padding would show.
    const DateTime t(2024, 2, 9, 7, 5, 3, 42);
    EXPECT_EQ(t.ToString(), "02/09/2024 07:05:03");
    EXPECT_EQ(t.ToString(DateFormat::Sortable), "2024-02-09 07:05:03");
    EXPECT_EQ(t.ToString(DateFormat::Iso), "2024-02-09T07:05:03");
    EXPECT_EQ(t.ToString("yyyyMMdd-HHmmss.fff"), "20240209-070503.042");
    // These three forms stop at whole seconds, so the value read back lacks the 42 ms.
    for (DateFormat f : {DateFormat::Invariant, DateFormat::Sortable, DateFormat::Iso})
        EXPECT_EQ(DateTime::Parse(t.ToString(f)), DateTime(2024, 2, 9, 7, 5, 3));
}

TEST_F(DateTimeTest, ParseAcceptsItsOwnFormsOnly) {
    struct Case {
        const char* text;
        Fields fields;
        DateTimeKind kind;
    } accepted[] = {
        {"2024-02-29 07:05:09", {2024, 2, 29, 7, 5, 9, 0}, DateTimeKind::Unspecified},
        {"2024-02-29T07:05:09.5Z", {2024, 2, 29, 7, 5, 9, 500}, DateTimeKind::Utc},
        {"2024-02-29T07:05:09.1234567", {2024, 2, 29, 7, 5, 9, 123}, DateTimeKind::Unspecified},
        {" 2/9/2024 7:05:09 ", {2024, 2, 9, 7, 5, 9, 0}, DateTimeKind::Unspecified},
        {"2024-02-29", {2024, 2, 29, 0, 0, 0, 0}, DateTimeKind::Unspecified},
        {"12/31/9999", {9999, 12, 31, 0, 0, 0, 0}, DateTimeKind::Unspecified},
    };
    // Spaces around the text are allowed, and the slash form takes single digits with the month
    // first. Only a trailing Z sets the kind to Utc.
    for (const Case& c : accepted) {
        SCOPED_TRACE(c.text);
        std::optional<DateTime> t = DateTime::Parse(c.text);
        ASSERT_TRUE(t.has_value());
        ExpectFields(*t, c.fields);
        EXPECT_EQ(t->Kind(), c.kind);
    }
    // ExpectFields stops at 123 ms, so this checks that all seven fraction digits survive, down to
    // a single tick.
    EXPECT_EQ(DateTime::Parse("2024-02-29T07:05:09.1234567")->Ticks() % TicksPerSecond, 1234567);

    // Near misses of the accepted forms: eight fraction digits, a bare decimal point, T or Z on
    // the slash form, a time without seconds, hour 24 and a two-digit year.
    const char* refused[] = {"",
                             "2024-02-30 00:00:00",
                             "2024-2-01",
                             "13/01/2024",
                             "02/29/2024 7:05",
                             "2024-02-29T07:05:09.12345678",
                             "2024-02-29T07:05:09.",
                             "2024-02-29X07:05:09",
                             "02/29/2024T07:05:09",
                             "02/29/2024 07:05:09Z",
                             "2024-02-29 24:00:00",
                             "2024-02-29 07:05:09 PM",
                             "24-02-29"};
    for (const char* text : refused) EXPECT_FALSE(DateTime::Parse(text).has_value()) << "'" << text << "'";
}

TEST_F(DateTimeTest, BinaryFormKeepsTheKind) {
    // A non-zero offset is needed here: with zero, a Local time stored without conversion would
    // pass too.
    Clock::SetFake(Utc(2024, 6, 1), 90);
    const DateTime cases[] = {DateTime(2024, 6, 1, 10, 0, 0, 1), Utc(2024, 6, 1, 10, 0, 0, 1),
                              DateTime(2024, 6, 1, 10, 0, 0, 1, DateTimeKind::Local)};
    for (const DateTime& t : cases) {
        const DateTime back = DateTime::FromBinary(t.ToBinary());
        EXPECT_EQ(back, t);
        EXPECT_EQ(back.Kind(), t.Kind());
    }
    // The kind sits in the top two bits, above the ticks, and Utc sets only the lower of the two.
    EXPECT_EQ(Utc(2024, 6, 1).ToBinary(),
              static_cast<int64_t>(0x4000000000000000ull) | Utc(2024, 6, 1).Ticks());
    // A Local time is stored as its UTC instant and read back in the zone of the day.
    const int64_t stored = DateTime(2024, 6, 1, 10, 0, 0, 0, DateTimeKind::Local).ToBinary();
    // 10:00 at 90 minutes ahead was stored as 08:30 UTC. With the offset now 0, the same number
    // reads as 08:30 local.
    Clock::SetFake(Utc(2024, 6, 1), 0);
    ExpectFields(DateTime::FromBinary(stored), {2024, 6, 1, 8, 30, 0, 0});
}

// Monotonic time and Stopwatch --------------------------------------------------------------------

TEST_F(ClockTest, MonotonicSourceIsInjectable) {
    const double a = Clock::MonotonicSeconds();
    const double b = Clock::MonotonicSeconds();
    EXPECT_GE(b, a);
    Clock::SetMonotonicSource([this] { return monotonic; });
    monotonic = 42.5;
    EXPECT_EQ(Clock::MonotonicSeconds(), 42.5);
    // An empty function puts the steady clock back, so the reading is again no earlier than b.
    Clock::SetMonotonicSource({});
    EXPECT_GE(Clock::MonotonicSeconds(), b);
    Clock::SetMonotonicSource([this] { return monotonic; });
    // Below any earlier steady reading, so a source that survived the reset would fail the check.
    monotonic = -1;
    ResetRun();
    EXPECT_GE(Clock::MonotonicSeconds(), b);  // back on the steady clock
}

TEST_F(StopwatchTest, CountsOnlyRunningTime) {
    Clock::SetMonotonicSource([this] { return monotonic; });
    // Not zero, so a stopwatch that reported the clock itself and not the difference would be
    // caught.
    monotonic = 100;
    Stopwatch w;
    EXPECT_FALSE(w.IsRunning());
    EXPECT_EQ(w.ElapsedSeconds(), 0);
    w.Start();
    monotonic = 100.25;
    EXPECT_DOUBLE_EQ(w.ElapsedSeconds(), 0.25);
    EXPECT_EQ(w.ElapsedMilliseconds(), 250);
    // A second Start must not move the starting point, or the quarter second counted so far would
    // be lost.
    w.Start();  // no effect while running
    w.Stop();
    monotonic = 200;
    // The clock went on to 200 while the watch was stopped, and none of that counts.
    EXPECT_DOUBLE_EQ(w.ElapsedSeconds(), 0.25);
    EXPECT_FALSE(w.IsRunning());
    w.Start();
    monotonic = 201;
    // A Start after Stop resumes: the 0.25 s from before plus the second from 200 to 201.
    EXPECT_DOUBLE_EQ(w.ElapsedSeconds(), 1.25);
    EXPECT_EQ(w.Elapsed().Ticks(), 12'500'000);
    // Restart drops the total and keeps running from 201, so the reading at 203 is 2000 ms; Reset
    // drops the total and stops.
    w.Restart();
    EXPECT_EQ(w.ElapsedSeconds(), 0);
    EXPECT_TRUE(w.IsRunning());
    monotonic = 203;
    EXPECT_EQ(w.ElapsedMilliseconds(), 2000);
    w.Reset();
    EXPECT_FALSE(w.IsRunning());
    monotonic = 204;
    EXPECT_EQ(w.ElapsedSeconds(), 0);
}

TEST_F(StopwatchTest, ReadsFrameSumsAsWholeMilliseconds) {
    Clock::SetMonotonicSource([this] { return monotonic; });
    monotonic = 0.1;
    Stopwatch w = Stopwatch::StartNew();
    EXPECT_TRUE(w.IsRunning());
    // Adding 1/60 eighteen times builds up rounding error, so plain truncation could give 299 ms
    // where 300 is meant.
    for (int i = 0; i < 18; ++i) monotonic += 1.0 / 60.0;  // 0.3 s, a hair off in binary
    EXPECT_EQ(w.ElapsedMilliseconds(), 300);
    monotonic = 0.05;  // a source that went back
    // The source now reads less than at the start; elapsed time stops at zero and does not turn
    // negative.
    EXPECT_EQ(w.ElapsedSeconds(), 0);
}

}  // namespace
}  // namespace engine

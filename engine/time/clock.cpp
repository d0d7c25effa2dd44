/*
 * Does calendar and clock arithmetic on a 64-bit count of ticks since 0001-01-01, kept between 0
 * and DateTime::MaxTicks. Fields come from the day number through a pair of inverse calendar
 * conversions, and values that would leave the range are clamped or refused. Wall time is read in
 * one place, which answers from the system or from a fake time that stands still until it is
 * advanced; local time is that UTC reading plus the zone's offset. The monotonic seconds behind
 * Stopwatch are a separate source that the fake time does not touch. The fake time, its offset and
 * the monotonic source share one state object, which a new run resets.
 */
#include "engine/time/clock.h"

#include <time.h>

#include <algorithm>
#include <chrono>
#include <cmath>

#include "engine/core/run.h"
#include "engine/debug/debug.h"

namespace engine {
namespace {

// Days from 0001-01-01 to 1970-01-01.
constexpr int64_t kEpochDays = 719162;
constexpr int kMaxOffsetMinutes = 14 * 60;

// Proleptic Gregorian day arithmetic after Howard Hinnant's civil-date algorithms; the results count
// days since 0001-01-01.
int64_t DaysFromCivil(int64_t y, int m, int d) {
    // Years are counted from March, so January and February belong to the year before and a leap
    // day falls at the year's end, where it shifts no later month.
    y -= m <= 2;
    // An era is 400 years, or 146097 days. Subtracting 399 first makes the division round down for
    // negative years, so yoe stays in 0 to 399.
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const int64_t yoe = y - era * 400;
    // Day of the March-based year, from 0: 1 March gives 0 and 1 January gives (153 * 10 + 2) / 5
    // = 306.
    const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // For 1970-01-01, era is 4, yoe 369 and doe 135080, so 584388 + 135080 - 719468 is 0 and the
    // result is kEpochDays.
    return era * 146097 + doe - 719468 + kEpochDays;
}

struct Civil {
    int year, month, day;
};

// Inverse of DaysFromCivil, through the same eras and March-based years. Day 719162 gives doe
// 135080, yoe 369, doy 306 and mp 10, which is 1 January; the last line adds the year back for
// January and February, giving 1970.
Civil CivilFromDays(int64_t days) {
    const int64_t z = days - kEpochDays + 719468;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const int64_t doe = z - era * 146097;
    // Takes out the leap days passed so far before dividing by 365, so that the last day of a leap
    // year does not count as the next year.
    const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const int64_t mp = (5 * doy + 2) / 153;
    const int d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    const int m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    return {static_cast<int>(yoe + era * 400 + (m <= 2)), m, d};
}

int64_t ClampTicks(int64_t ticks) {
    return std::clamp<int64_t>(ticks, 0, DateTime::MaxTicks);
}

// Ticks of `value` units, as .NET 7 and later compute them: the whole part exactly, the fraction
// truncated to the tick. Empty when the result cannot be a DateTime offset.
std::optional<int64_t> UnitTicks(double value, int64_t ticksPerUnit) {
    if (!std::isfinite(value)) return std::nullopt;
    const double whole = std::trunc(value);
    // Tested before the cast and the multiplication, so neither can overflow int64_t.
    if (std::fabs(whole) > static_cast<double>(DateTime::MaxTicks / ticksPerUnit)) return std::nullopt;
    // At 1000 ticks a unit, 1.5 gives 1000 + 500 and -1.5 gives -1000 - 500, since trunc and the
    // cast both cut towards zero.
    return static_cast<int64_t>(whole) * ticksPerUnit +
           static_cast<int64_t>((value - whole) * static_cast<double>(ticksPerUnit));
}

struct ClockState {
    bool fake = false;
    int64_t fakeTicks = 0;
    int offsetMinutes = 0;
    std::function<double()> monotonic;

    ClockState() {
        // The hook keeps this pointer for the life of the process, so the object must never move
        // or die; the static in State is the one instance.
        OnNewRun([this] {
            fake = false;
            fakeTicks = 0;
            offsetMinutes = 0;
            monotonic = nullptr;
        });
    }
};

ClockState& State() {
    static ClockState state;
    return state;
}

int64_t SystemUtcTicks() {
    using Ticks = std::chrono::duration<int64_t, std::ratio<1, TicksPerSecond>>;
    const auto since = std::chrono::system_clock::now().time_since_epoch();
    return DateTime::UnixEpochTicks + std::chrono::duration_cast<Ticks>(since).count();
}

// The system zone's offset at a UTC instant, in seconds (0 when the C library cannot say).
int64_t SystemOffsetSeconds(int64_t utcTicks) {
    // POSIX does not oblige localtime_r to read the zone settings itself, so tzset has to run
    // before the first conversion.
    static const bool zoneRead = [] {
        tzset();
        return true;
    }();
    (void)zoneRead;
    const int64_t delta = utcTicks - DateTime::UnixEpochTicks;
    // Rounds down on both sides of 1970: one tick before the epoch is second -1, where plain
    // division would give 0.
    const auto seconds = static_cast<time_t>(delta >= 0 ? delta / TicksPerSecond
                                                        : -((-delta + TicksPerSecond - 1) / TicksPerSecond));
    tm local{};
    if (!localtime_r(&seconds, &local)) return 0;
    return local.tm_gmtoff;
}

// A fake clock has one fixed offset for all instants; otherwise the system zone decides, so summer
// time can change the answer with utcTicks.
int64_t OffsetTicks(int64_t utcTicks) {
    const ClockState& s = State();
    if (s.fake) return s.offsetMinutes * TicksPerMinute;
    return SystemOffsetSeconds(utcTicks) * TicksPerSecond;
}

// The zone's offset depends on the UTC instant we are looking for, so guess, then correct once. An
// hour repeated in autumn reads as standard time; a time in the hour skipped in spring moves forward.
int64_t LocalToUtcTicks(int64_t localTicks) {
    // The local time is first read as if it were UTC, which can pick the wrong side of a change.
    // In a zone going from +1 to +2 hours at 01:00 UTC, local 01:30 first gets +2 and the guess
    // 23:30 of the day before; the offset there is +1, giving the right 00:30 UTC.
    const int64_t first = ClampTicks(localTicks - OffsetTicks(localTicks));
    return ClampTicks(localTicks - OffsetTicks(first));
}

// The top two bits carry the kind and the lower 62 the ticks; neither bit set means Unspecified.
constexpr uint64_t kKindUtc = 0x4000000000000000ull;
constexpr uint64_t kKindLocal = 0x8000000000000000ull;
constexpr uint64_t kTicksMask = 0x3FFFFFFFFFFFFFFFull;

}  // namespace

// TimeSpan ----------------------------------------------------------------------------------------

namespace {
// Common path of the From functions: an unusable value gives a zero span and a warning, whereas
// AddUnits clamps to an end of the range.
TimeSpan SpanOf(double value, int64_t ticksPerUnit, const char* what) {
    std::optional<int64_t> ticks = UnitTicks(value, ticksPerUnit);
    if (!ticks) {
        Debug::LogWarning(std::string("TimeSpan::") + what + ": " + engine::ToString(value) +
                          " is out of range; zero used");
        return TimeSpan();
    }
    return TimeSpan(*ticks);
}
}  // namespace

TimeSpan TimeSpan::FromSeconds(double v) {
    return SpanOf(v, TicksPerSecond, "FromSeconds");
}
TimeSpan TimeSpan::FromMilliseconds(double v) {
    return SpanOf(v, TicksPerMillisecond, "FromMilliseconds");
}
TimeSpan TimeSpan::FromMinutes(double v) {
    return SpanOf(v, TicksPerMinute, "FromMinutes");
}
TimeSpan TimeSpan::FromHours(double v) {
    return SpanOf(v, TicksPerHour, "FromHours");
}
TimeSpan TimeSpan::FromDays(double v) {
    return SpanOf(v, TicksPerDay, "FromDays");
}

// DateTime: construction and fields ---------------------------------------------------------------

DateTime::DateTime(int64_t ticks, DateTimeKind kind) : ticks_(ClampTicks(ticks)), kind_(kind) {
    if (ticks_ != ticks)
        Debug::LogError("DateTime: ticks " + engine::ToString(ticks) + " are out of range; clamped");
}

DateTime::DateTime(int year, int month, int day, int hour, int minute, int second, int millisecond,
                   DateTimeKind kind)
    : kind_(kind) {
    if (auto t = FromFields(year, month, day, hour, minute, second, millisecond, kind)) {
        ticks_ = t->ticks_;
    } else {
        Debug::LogError("DateTime: invalid fields " +
                        FormatDate(DateFields{year, month, day, hour, minute, second, millisecond},
                                   DateFormat::Sortable) +
                        "." + engine::ToString(millisecond) + "; MinValue used");
    }
}

// Refuses without logging, so Parse can use it to test input; the constructor above adds the log
// line. Second 60 is refused, so leap seconds cannot be expressed.
std::optional<DateTime> DateTime::FromFields(int year, int month, int day, int hour, int minute, int second,
                                             int millisecond, DateTimeKind kind) {
    if (!IsValidDate(year, month, day) || hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 ||
        second > 59 || millisecond < 0 || millisecond > 999)
        return std::nullopt;
    DateTime t;
    t.ticks_ = DaysFromCivil(year, month, day) * TicksPerDay + hour * TicksPerHour + minute * TicksPerMinute +
               second * TicksPerSecond + millisecond * TicksPerMillisecond;
    t.kind_ = kind;
    return t;
}

bool DateTime::IsLeapYear(int year) {
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int DateTime::DaysInMonth(int year, int month) {
    static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // Zero days for a bad month makes IsValidDate refuse every day in it, and keeps the index
    // within kDays.
    if (month < 1 || month > 12) return 0;
    return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

bool DateTime::IsValidDate(int year, int month, int day) {
    return year >= 1 && year <= 9999 && day >= 1 && day <= DaysInMonth(year, month);
}

DateTime DateTime::Now() {
    return Clock::Now();
}
DateTime DateTime::UtcNow() {
    return Clock::UtcNow();
}
DateTime DateTime::Today() {
    return Clock::Now().Date();
}

int DateTime::Year() const {
    return CivilFromDays(ticks_ / TicksPerDay).year;
}
int DateTime::Month() const {
    return CivilFromDays(ticks_ / TicksPerDay).month;
}
int DateTime::Day() const {
    return CivilFromDays(ticks_ / TicksPerDay).day;
}
int DateTime::Hour() const {
    return static_cast<int>(ticks_ / TicksPerHour % 24);
}
int DateTime::Minute() const {
    return static_cast<int>(ticks_ / TicksPerMinute % 60);
}
int DateTime::Second() const {
    return static_cast<int>(ticks_ / TicksPerSecond % 60);
}
int DateTime::Millisecond() const {
    return static_cast<int>(ticks_ / TicksPerMillisecond % 1000);
}
// 0001-01-01 was a Monday.
DayOfWeek DateTime::DayOfWeek() const {
    // Sunday is 0, so day 0 gives 1, Monday. Day 719162, 1970-01-01, gives 719163 % 7 = 4, a
    // Thursday.
    return static_cast<engine::DayOfWeek>((ticks_ / TicksPerDay + 1) % 7);
}
int DateTime::DayOfYear() const {
    const int64_t days = ticks_ / TicksPerDay;
    // Counts from 1 January of the same year, which is day 1; 1 February is 31 + 1 = 32.
    return static_cast<int>(days - DaysFromCivil(CivilFromDays(days).year, 1, 1)) + 1;
}
DateTime DateTime::Date() const {
    return DateTime(ticks_ - ticks_ % TicksPerDay, kind_);
}
TimeSpan DateTime::TimeOfDay() const {
    return TimeSpan(ticks_ % TicksPerDay);
}

DateFields DateTime::Fields() const {
    const Civil c = CivilFromDays(ticks_ / TicksPerDay);
    return {c.year, c.month, c.day, Hour(), Minute(), Second(), Millisecond()};
}

// DateTime: arithmetic ----------------------------------------------------------------------------

DateTime DateTime::AddTicks(int64_t ticks) const {
    // Compares against the room left on each side instead of adding first, as the sum itself could
    // overflow. With ticks_ in range, neither MaxTicks - ticks_ nor -ticks_ can.
    if (ticks > MaxTicks - ticks_ || ticks < -ticks_) {
        Debug::LogError("DateTime::AddTicks: " + engine::ToString(ticks) +
                        " ticks leave years 1-9999; clamped");
        return DateTime(ticks > 0 ? MaxTicks : 0, kind_);
    }
    return DateTime(ticks_ + ticks, kind_);
}

namespace {
// Range is checked in two steps: UnitTicks refuses amounts too large for any date, then AddTicks
// checks the rest against this one.
DateTime AddUnits(const DateTime& t, double value, int64_t ticksPerUnit, const char* what) {
    std::optional<int64_t> ticks = UnitTicks(value, ticksPerUnit);
    if (!ticks) {
        Debug::LogError(std::string("DateTime::") + what + ": " + engine::ToString(value) +
                        " leaves years 1-9999; clamped");
        const bool up = !(value < 0);  // NaN goes up, as good as any
        return DateTime(up ? DateTime::MaxTicks : 0, t.Kind());
    }
    return t.AddTicks(*ticks);
}
}  // namespace

DateTime DateTime::AddMilliseconds(double v) const {
    return AddUnits(*this, v, TicksPerMillisecond, "AddMilliseconds");
}
DateTime DateTime::AddSeconds(double v) const {
    return AddUnits(*this, v, TicksPerSecond, "AddSeconds");
}
DateTime DateTime::AddMinutes(double v) const {
    return AddUnits(*this, v, TicksPerMinute, "AddMinutes");
}
DateTime DateTime::AddHours(double v) const {
    return AddUnits(*this, v, TicksPerHour, "AddHours");
}
// A day is a fixed number of ticks and the zone is not asked, so a local noon stays noon across a
// summer-time change.
DateTime DateTime::AddDays(double v) const {
    return AddUnits(*this, v, TicksPerDay, "AddDays");
}

DateTime DateTime::AddMonths(int months) const {
    const Civil c = CivilFromDays(ticks_ / TicksPerDay);
    // Months since January of year 0, in 64 bits so that a large count cannot overflow. 2024-01-31
    // plus 1 gives 24289, which splits into year 2024 and month 2.
    const int64_t index = static_cast<int64_t>(c.year) * 12 + (c.month - 1) + months;
    // Rounds down for negative totals, so index -1 belongs to year -1 and is clamped as too early.
    const int64_t year = index >= 0 ? index / 12 : -((-index + 11) / 12);
    if (year < 1 || year > 9999) {
        Debug::LogError("DateTime::AddMonths: " + engine::ToString(months) +
                        " months leave years 1-9999; clamped");
        return DateTime(year < 1 ? 0 : MaxTicks, kind_);
    }
    const int month = static_cast<int>(index - year * 12) + 1;
    // 31 January 2024 plus a month becomes 29 February. The lost days do not return: a month back
    // from there is 29 January.
    const int day = std::min(c.day, DaysInMonth(static_cast<int>(year), month));
    return DateTime(DaysFromCivil(year, month, day) * TicksPerDay + ticks_ % TicksPerDay, kind_);
}

DateTime DateTime::AddYears(int years) const {
    // Keeps years * 12 from overflowing int. 120000 months are 10000 years, which leaves the range
    // from any date, so AddMonths clamps and logs.
    if (years > 10000 || years < -10000) return AddMonths(years > 0 ? 120000 : -120000);
    return AddMonths(years * 12);
}

// DateTime: conversions ---------------------------------------------------------------------------

double DateTime::ToUnixSeconds() const {
    // Unspecified counts as UTC here and in ToLocalTime, but as local time in ToUniversalTime.
    const int64_t utc = kind_ == DateTimeKind::Local ? ToUniversalTime().ticks_ : ticks_;
    const int64_t delta = utc - UnixEpochTicks;
    // Whole seconds and the rest apart, so the fraction keeps its digits.
    return static_cast<double>(delta / TicksPerSecond) +
           static_cast<double>(delta % TicksPerSecond) / static_cast<double>(TicksPerSecond);
}

DateTime DateTime::FromUnixSeconds(double seconds) {
    constexpr double kMin = -static_cast<double>(UnixEpochTicks / TicksPerSecond);
    constexpr double kMax = static_cast<double>((MaxTicks - UnixEpochTicks) / TicksPerSecond + 1);
    // Written as a negated test so that NaN, which fails every comparison, is caught too. kMax is
    // the first whole second past the range and so is excluded.
    if (!(seconds >= kMin && seconds < kMax)) {
        Debug::LogWarning("DateTime::FromUnixSeconds: " + engine::ToString(seconds) +
                          " is out of range; clamped");
        return DateTime(std::isnan(seconds) || seconds < 0 ? 0 : MaxTicks, DateTimeKind::Utc);
    }
    const double whole = std::trunc(seconds);
    const int64_t ticks = UnixEpochTicks + static_cast<int64_t>(whole) * TicksPerSecond +
                          std::llround((seconds - whole) * static_cast<double>(TicksPerSecond));
    return DateTime(ClampTicks(ticks), DateTimeKind::Utc);
}

DateTime DateTime::ToLocalTime() const {
    if (kind_ == DateTimeKind::Local) return *this;
    // Clamped before construction, because the offset can push a time near either end out of
    // range.
    return DateTime(ClampTicks(ticks_ + OffsetTicks(ticks_)), DateTimeKind::Local);
}

DateTime DateTime::ToUniversalTime() const {
    if (kind_ == DateTimeKind::Utc) return *this;
    return DateTime(LocalToUtcTicks(ticks_), DateTimeKind::Utc);
}

int64_t DateTime::ToBinary() const {
    switch (kind_) {
        case DateTimeKind::Local:
            // A local time is stored as its UTC instant, so FromBinary gives the same moment even
            // if the zone has changed since.
            return static_cast<int64_t>(kKindLocal | static_cast<uint64_t>(ToUniversalTime().ticks_));
        case DateTimeKind::Utc:
            return static_cast<int64_t>(kKindUtc | static_cast<uint64_t>(ticks_));
        case DateTimeKind::Unspecified:
            break;
    }
    return ticks_;
}

DateTime DateTime::FromBinary(int64_t data) {
    const auto bits = static_cast<uint64_t>(data);
    auto ticks = static_cast<int64_t>(bits & kTicksMask);
    // Tested before the UTC bit, so data with both bits set is read as local.
    if (bits & kKindLocal) {
        // .NET wraps a UTC time just before year 1 to the top of the tick range; clamp it to year 1.
        if (ticks > MaxTicks) ticks = 0;
        return DateTime(ticks, DateTimeKind::Utc).ToLocalTime();
    }
    // Masked ticks can still exceed MaxTicks; the constructor clamps and logs them.
    return DateTime(ticks, (bits & kKindUtc) ? DateTimeKind::Utc : DateTimeKind::Unspecified);
}

// DateTime: text ----------------------------------------------------------------------------------

std::string DateTime::ToString(DateFormat format) const {
    return FormatDate(Fields(), format);
}
std::string DateTime::ToString(std::string_view pattern) const {
    return FormatDatePattern(Fields(), pattern);
}

namespace {

// A cursor over the text. Take moves only on a match, but Number keeps the digits it consumed even
// when it fails, so a caller gives up after a failure and does not try another form.
struct Reader {
    std::string_view text;
    size_t at = 0;

    bool Done() const { return at == text.size(); }
    bool Take(char c) {
        if (at < text.size() && text[at] == c) {
            ++at;
            return true;
        }
        return false;
    }
    // Between minDigits and maxDigits ASCII digits.
    bool Number(int minDigits, int maxDigits, int& out) {
        int n = 0, value = 0;
        while (n < maxDigits && at < text.size() && text[at] >= '0' && text[at] <= '9') {
            value = value * 10 + (text[at++] - '0');
            ++n;
        }
        out = value;
        return n >= minDigits;
    }
};

}  // namespace

// Accepts year-month-day or month/day/year, optionally with a time that includes seconds:
// "2024-02-29T10:00:00.5Z" or "2/9/2024 7:05:00". A date alone means midnight. The result is
// Unspecified unless a Z ends the ISO form.
std::optional<DateTime> DateTime::Parse(std::string_view text) {
    Reader r{Trim(text)};
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    int64_t fraction = 0;
    bool utc = false;
    // A '-' in fifth place can only follow a four-digit year; all else is read month first.
    const bool isoOrder = r.text.size() > 4 && r.text[4] == '-';
    if (isoOrder) {
        if (!r.Number(4, 4, year) || !r.Take('-') || !r.Number(2, 2, month) || !r.Take('-') ||
            !r.Number(2, 2, day))
            return std::nullopt;
    } else {
        if (!r.Number(1, 2, month) || !r.Take('/') || !r.Number(1, 2, day) || !r.Take('/') ||
            !r.Number(4, 4, year))
            return std::nullopt;
    }
    if (!r.Done()) {
        if (!(r.Take(' ') || (isoOrder && r.Take('T')))) return std::nullopt;
        if (!r.Number(1, 2, hour) || !r.Take(':') || !r.Number(2, 2, minute) || !r.Take(':') ||
            !r.Number(2, 2, second))
            return std::nullopt;
        if (r.Take('.')) {
            const size_t start = r.at;
            int digit = 0;
            while (r.at - start < 7 && r.Number(1, 1, digit)) fraction = fraction * 10 + digit;
            const size_t count = r.at - start;
            if (count == 0) return std::nullopt;
            // Pads to seven digits, the tick's precision: ".5" becomes 5000000. An eighth digit is
            // left unread and fails the Done test below.
            for (size_t k = count; k < 7; ++k) fraction *= 10;
        }
        utc = isoOrder && r.Take('Z');
        if (!r.Done()) return std::nullopt;
    }
    auto t = FromFields(year, month, day, hour, minute, second, 0,
                        utc ? DateTimeKind::Utc : DateTimeKind::Unspecified);
    if (!t) return std::nullopt;
    // Cannot pass MaxTicks, as the fraction is less than the one second that follows the latest
    // time FromFields accepts.
    return t->AddTicks(fraction);
}

// Clock -------------------------------------------------------------------------------------------

DateTime Clock::UtcNow() {
    return DateTime(UtcNowTicks(), DateTimeKind::Utc);
}

DateTime Clock::Now() {
    return UtcNow().ToLocalTime();
}

// Now, UnixSeconds and DateTime's own clock calls all come through here, so a fake time reaches
// each of them.
int64_t Clock::UtcNowTicks() {
    const ClockState& s = State();
    return s.fake ? s.fakeTicks : ClampTicks(SystemUtcTicks());
}

double Clock::UnixSeconds() {
    return UtcNow().ToUnixSeconds();
}

void Clock::SetFake(DateTime utcStart, int utcOffsetMinutes) {
    if (utcOffsetMinutes < -kMaxOffsetMinutes || utcOffsetMinutes > kMaxOffsetMinutes) {
        Debug::LogWarning("Clock::SetFake: offset " + engine::ToString(utcOffsetMinutes) +
                          " minutes is beyond 14 hours; clamped");
        utcOffsetMinutes = std::clamp(utcOffsetMinutes, -kMaxOffsetMinutes, kMaxOffsetMinutes);
    }
    ClockState& s = State();
    s.fake = true;
    // The ticks are taken as UTC whatever kind utcStart has; a local time must be converted first.
    s.fakeTicks = utcStart.Ticks();
    s.offsetMinutes = utcOffsetMinutes;
}

void Clock::Advance(double seconds) {
    ClockState& s = State();
    if (!s.fake) {
        Debug::LogWarning("Clock::Advance: the system clock cannot be moved; call Clock::SetFake first");
        return;
    }
    if (!std::isfinite(seconds)) {
        Debug::LogWarning("Clock::Advance: " + engine::ToString(seconds) + " seconds ignored");
        return;
    }
    // Going through AddSeconds clamps at the ends of the range; negative seconds move the time
    // back.
    s.fakeTicks = DateTime(s.fakeTicks, DateTimeKind::Utc).AddSeconds(seconds).Ticks();
}

void Clock::UseSystem() {
    // The fake time and offset stay stored but have no effect; SetFake sets both again.
    State().fake = false;
}

bool Clock::IsFake() {
    return State().fake;
}

TimeSpan Clock::UtcOffset(DateTime utc) {
    return TimeSpan(OffsetTicks(utc.Ticks()));
}

double Clock::MonotonicSeconds() {
    // Copied so a source may itself read the clock.
    std::function<double()> source = State().monotonic;
    if (source) return source();
    // Zero is the first call made without a custom source, so only differences between readings
    // mean anything.
    static const auto origin = std::chrono::steady_clock::now();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - origin).count();
}

void Clock::SetMonotonicSource(std::function<double()> source) {
    // An empty function goes back to the steady clock.
    State().monotonic = std::move(source);
}

// Stopwatch ---------------------------------------------------------------------------------------

Stopwatch Stopwatch::StartNew() {
    Stopwatch w;
    w.Start();
    return w;
}

void Stopwatch::Start() {
    // Starting a running watch changes nothing; starting a stopped one adds to the time already
    // gathered.
    if (running_) return;
    startedAt_ = Clock::MonotonicSeconds();
    running_ = true;
}

void Stopwatch::Stop() {
    if (!running_) return;
    // Must come before running_ is cleared, since ElapsedSeconds then leaves out the current
    // stretch.
    accumulated_ = ElapsedSeconds();
    running_ = false;
}

void Stopwatch::Reset() {
    running_ = false;
    accumulated_ = 0;
}

void Stopwatch::Restart() {
    // Reset must come first, because Start returns at once on a running watch.
    Reset();
    Start();
}

double Stopwatch::ElapsedSeconds() const {
    if (!running_) return accumulated_;
    // A source replaced or set back while the watch runs may read less than startedAt_; started at
    // 5 and now at 3 adds 0, not -2.
    return accumulated_ + std::max(0.0, Clock::MonotonicSeconds() - startedAt_);
}

TimeSpan Stopwatch::Elapsed() const {
    // Rounding to the tick first keeps 0.3 s summed from frames from reading as 299 ms.
    return TimeSpan(std::llround(ElapsedSeconds() * static_cast<double>(TicksPerSecond)));
}

int64_t Stopwatch::ElapsedMilliseconds() const {
    // Cuts to whole milliseconds after Elapsed has rounded to the tick.
    return Elapsed().Ticks() / TicksPerMillisecond;
}

}  // namespace engine

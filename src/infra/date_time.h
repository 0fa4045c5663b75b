#pragma once
// Calendar dates and durations.
//
// `DateTime` is a civil date and time of day in the proleptic Gregorian calendar, years 1 to
// 9999, counted in ticks of 100 ns from 0001-01-01 00:00:00. It carries no time zone: `Now()`
// gives the device's local civil time, `UtcNow()` the UTC one, both read from `WallClock` so
// that tests can choose the day. `TimeSpan` is a signed duration in the same ticks.
#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>

class TimeSpan final {
public:
    static constexpr int64_t TicksPerMillisecond = 10'000;
    static constexpr int64_t TicksPerSecond = 10'000'000;
    static constexpr int64_t TicksPerMinute = TicksPerSecond * 60;
    static constexpr int64_t TicksPerHour = TicksPerMinute * 60;
    static constexpr int64_t TicksPerDay = TicksPerHour * 24;

    constexpr TimeSpan() = default;
    constexpr explicit TimeSpan(int64_t ticks) : ticks_(ticks) {}
    constexpr TimeSpan(int hours, int minutes, int seconds)
        : ticks_(hours * TicksPerHour + minutes * TicksPerMinute + seconds * TicksPerSecond) {}

    static constexpr TimeSpan FromDays(double d) { return TimeSpan(int64_t(d * double(TicksPerDay))); }
    static constexpr TimeSpan FromHours(double h) { return TimeSpan(int64_t(h * double(TicksPerHour))); }
    static constexpr TimeSpan FromSeconds(double s) { return TimeSpan(int64_t(s * double(TicksPerSecond))); }
    static constexpr TimeSpan FromMilliseconds(double ms) { return TimeSpan(int64_t(ms * double(TicksPerMillisecond))); }

    constexpr int64_t Ticks() const { return ticks_; }
    /// Whole components, truncated toward zero (a span of -1.5 days has Days() == -1).
    constexpr int Days() const { return int(ticks_ / TicksPerDay); }
    constexpr int Hours() const { return int(ticks_ / TicksPerHour % 24); }
    constexpr int Minutes() const { return int(ticks_ / TicksPerMinute % 60); }
    constexpr int Seconds() const { return int(ticks_ / TicksPerSecond % 60); }
    constexpr int Milliseconds() const { return int(ticks_ / TicksPerMillisecond % 1000); }
    constexpr double TotalDays() const { return double(ticks_) / double(TicksPerDay); }
    constexpr double TotalHours() const { return double(ticks_) / double(TicksPerHour); }
    constexpr double TotalMinutes() const { return double(ticks_) / double(TicksPerMinute); }
    constexpr double TotalSeconds() const { return double(ticks_) / double(TicksPerSecond); }
    constexpr double TotalMilliseconds() const { return double(ticks_) / double(TicksPerMillisecond); }

    constexpr TimeSpan operator+(TimeSpan o) const { return TimeSpan(ticks_ + o.ticks_); }
    constexpr TimeSpan operator-(TimeSpan o) const { return TimeSpan(ticks_ - o.ticks_); }
    constexpr TimeSpan operator-() const { return TimeSpan(-ticks_); }
    constexpr auto operator<=>(const TimeSpan&) const = default;

private:
    int64_t ticks_ = 0;
};

class DateTime final {
public:
    constexpr DateTime() = default;
    /// A valid date and time; out-of-range parts are a programming error (use TryCreate for
    /// outside input).
    DateTime(int year, int month, int day, int hour = 0, int minute = 0, int second = 0, int millisecond = 0);
    static std::optional<DateTime> TryCreate(int year, int month, int day, int hour = 0, int minute = 0,
                                             int second = 0, int millisecond = 0);
    static constexpr DateTime FromTicks(int64_t ticks) { return DateTime(ticks, 0); }

    /// The device's local time now (WallClock's UTC instant plus its local offset).
    static DateTime Now();
    static DateTime UtcNow();
    /// Local midnight of today.
    static DateTime Today() { return Now().Date(); }
    /// 1970-01-01 00:00:00 plus `seconds` (fractions kept to the tick).
    static DateTime FromUnixSeconds(double seconds);

    static bool IsLeapYear(int year);
    static int DaysInMonth(int year, int month);

    constexpr int64_t Ticks() const { return ticks_; }
    int Year() const;
    int Month() const;
    int Day() const;
    /// 0 = Sunday ... 6 = Saturday.
    int DayOfWeek() const;
    int DayOfYear() const;
    int Hour() const { return int(ticks_ / TimeSpan::TicksPerHour % 24); }
    int Minute() const { return int(ticks_ / TimeSpan::TicksPerMinute % 60); }
    int Second() const { return int(ticks_ / TimeSpan::TicksPerSecond % 60); }
    int Millisecond() const { return int(ticks_ / TimeSpan::TicksPerMillisecond % 1000); }
    /// The same day at midnight.
    DateTime Date() const { return DateTime(ticks_ - ticks_ % TimeSpan::TicksPerDay, 0); }
    TimeSpan TimeOfDay() const { return TimeSpan(ticks_ % TimeSpan::TicksPerDay); }

    DateTime AddTicks(int64_t t) const { return DateTime(ticks_ + t, 0); }
    DateTime AddMilliseconds(double ms) const { return *this + TimeSpan::FromMilliseconds(ms); }
    DateTime AddSeconds(double s) const { return *this + TimeSpan::FromSeconds(s); }
    DateTime AddMinutes(double m) const { return *this + TimeSpan::FromSeconds(m * 60); }
    DateTime AddHours(double h) const { return *this + TimeSpan::FromHours(h); }
    DateTime AddDays(double d) const { return *this + TimeSpan::FromDays(d); }

    DateTime operator+(TimeSpan s) const { return DateTime(ticks_ + s.Ticks(), 0); }
    DateTime operator-(TimeSpan s) const { return DateTime(ticks_ - s.Ticks(), 0); }
    TimeSpan operator-(DateTime o) const { return TimeSpan(ticks_ - o.ticks_); }
    constexpr auto operator<=>(const DateTime&) const = default;

    /// "yyyy-MM-dd HH:mm:ss", and milliseconds as ".fff" when there are any.
    std::string ToString() const;
    /// Reads the text ToString writes (with or without the milliseconds).
    static std::optional<DateTime> TryParse(std::string_view text);

private:
    constexpr DateTime(int64_t ticks, int) : ticks_(ticks) {}
    // Days since 0001-01-01 of a valid date.
    static int64_t DaysFromCivil(int year, int month, int day);
    void ToCivil(int& year, int& month, int& day) const;

    int64_t ticks_ = 0;
};

std::ostream& operator<<(std::ostream& os, const DateTime& dt);
std::ostream& operator<<(std::ostream& os, const TimeSpan& ts);

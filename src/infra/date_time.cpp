/*
 * Converts between tick counts, calendar fields and text. Dates pass through two helpers that
 * count days from 1970-01-01, and kDaysToUnixEpoch shifts that count to the origin of ticks_.
 * Building from parts, parsed text included, ends in TryCreate, which holds the range checks. The
 * tick count is the sole state, so the getters work their field out again on each call.
 */
#include "infra/date_time.h"

#include <cassert>
#include <cmath>
#include <cstdio>

#include "platform/core/clock.h"

namespace {
// 0001-01-01 to 1970-01-01.
constexpr int64_t kDaysToUnixEpoch = 719'162;

// Howard Hinnant's civil-date algorithms, days relative to 1970-01-01.
int64_t DaysFromCivil1970(int64_t y, unsigned m, unsigned d) {
    // The year starts in March here, which puts the leap day last. 1970-01-01 becomes day 306 of
    // year 1969, and 4 * 146097 + 135080 - 719468 = 0.
    y -= m <= 2;
    // Subtracting 399 first makes the division round down for negative years, keeping yoe within 0
    // to 399.
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = unsigned(y - era * 400);
    const unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + int64_t(doe) - 719468;
}

void CivilFromDays1970(int64_t z, int& year, int& month, int& day) {
    z += 719468;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = unsigned(z - era * 146097);
    // Removes the leap days passed so far in the 400-year cycle, so that dividing by 365 gives the
    // year: for doe 135080, (135080 - 92 + 3 - 0) / 365 = 369.
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t y = int64_t(yoe) + era * 400;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    day = int(doy - (153 * mp + 2) / 5 + 1);
    month = int(mp < 10 ? mp + 3 : mp - 9);
    year = int(y + (month <= 2));
}

// Writes out only once all the digits have passed, and refuses signs and spaces.
bool ReadDigits(std::string_view s, size_t pos, size_t count, int& out) {
    if (pos + count > s.size()) return false;
    int v = 0;
    for (size_t i = pos; i < pos + count; ++i) {
        if (s[i] < '0' || s[i] > '9') return false;
        v = v * 10 + (s[i] - '0');
    }
    out = v;
    return true;
}
}  // namespace

bool DateTime::IsLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int DateTime::DaysInMonth(int year, int month) {
    static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month < 1 || month > 12) return 0;
    return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

int64_t DateTime::DaysFromCivil(int year, int month, int day) {
    return DaysFromCivil1970(year, unsigned(month), unsigned(day)) + kDaysToUnixEpoch;
}

void DateTime::ToCivil(int& year, int& month, int& day) const {
    CivilFromDays1970(ticks_ / TimeSpan::TicksPerDay - kDaysToUnixEpoch, year, month, day);
}

std::optional<DateTime> DateTime::TryCreate(int year, int month, int day, int hour, int minute, int second,
                                            int millisecond) {
    // The day limit depends on year and month: 2023-02-29 fails, 2024-02-29 passes. Hour 24 and
    // second 60 are refused.
    if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 || day > DaysInMonth(year, month) ||
        hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59 || millisecond < 0 ||
        millisecond > 999)
        return std::nullopt;
    int64_t ticks = DaysFromCivil(year, month, day) * TimeSpan::TicksPerDay + hour * TimeSpan::TicksPerHour +
                    minute * TimeSpan::TicksPerMinute + second * TimeSpan::TicksPerSecond +
                    millisecond * TimeSpan::TicksPerMillisecond;
    return DateTime(ticks, 0);
}

DateTime::DateTime(int year, int month, int day, int hour, int minute, int second, int millisecond) {
    auto dt = TryCreate(year, month, day, hour, minute, second, millisecond);
    assert(dt && "DateTime: part out of range");
    // With asserts compiled out, bad parts give 0001-01-01 00:00:00.
    ticks_ = dt ? dt->ticks_ : 0;
}

DateTime DateTime::FromUnixSeconds(double seconds) {
    static const int64_t epoch = kDaysToUnixEpoch * TimeSpan::TicksPerDay;
    // Rounds to the nearest tick, since a cast would cut toward zero and could land one tick off.
    return DateTime(epoch + int64_t(std::llround(seconds * double(TimeSpan::TicksPerSecond))), 0);
}

DateTime DateTime::UtcNow() { return FromUnixSeconds(WallClock::UtcNowUnixSeconds()); }

DateTime DateTime::Now() {
    return FromUnixSeconds(WallClock::UtcNowUnixSeconds() + double(WallClock::LocalOffsetSeconds()));
}

int DateTime::Year() const {
    int y, m, d;
    ToCivil(y, m, d);
    return y;
}
int DateTime::Month() const {
    int y, m, d;
    ToCivil(y, m, d);
    return m;
}
int DateTime::Day() const {
    int y, m, d;
    ToCivil(y, m, d);
    return d;
}
// Adding 1 gives day 0 the value 1, and day 6 wraps to 0, Sunday.
int DateTime::DayOfWeek() const { return int((ticks_ / TimeSpan::TicksPerDay + 1) % 7); }  // 0001-01-01 was a Monday
int DateTime::DayOfYear() const {
    int y = Year();
    // Both day numbers share one origin, so 1 January gives 0 + 1 = 1 and 31 December of a leap
    // year 366.
    return int(ticks_ / TimeSpan::TicksPerDay - DaysFromCivil(y, 1, 1)) + 1;
}

std::string DateTime::ToString() const {
    int y, m, d;
    ToCivil(y, m, d);
    char buf[40];
    // The text is 19 or 23 characters long, the two lengths TryParse accepts. Ticks below a
    // millisecond are dropped.
    if (Millisecond())
        std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d.%03d", y, m, d, Hour(), Minute(), Second(),
                      Millisecond());
    else
        std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d", y, m, d, Hour(), Minute(), Second());
    return buf;
}

std::optional<DateTime> DateTime::TryParse(std::string_view s) {
    int y, mo, d, h, mi, sec, ms = 0;
    // This check must come first: it keeps the direct reads up to s[16], and s[19] in the longer
    // form, inside the text.
    if (s.size() != 19 && s.size() != 23) return std::nullopt;
    if (!ReadDigits(s, 0, 4, y) || s[4] != '-' || !ReadDigits(s, 5, 2, mo) || s[7] != '-' ||
        !ReadDigits(s, 8, 2, d) || s[10] != ' ' || !ReadDigits(s, 11, 2, h) || s[13] != ':' ||
        !ReadDigits(s, 14, 2, mi) || s[16] != ':' || !ReadDigits(s, 17, 2, sec))
        return std::nullopt;
    if (s.size() == 23 && (s[19] != '.' || !ReadDigits(s, 20, 3, ms))) return std::nullopt;
    return TryCreate(y, mo, d, h, mi, sec, ms);
}

std::ostream& operator<<(std::ostream& os, const DateTime& dt) { return os << dt.ToString(); }
std::ostream& operator<<(std::ostream& os, const TimeSpan& ts) { return os << ts.TotalSeconds() << "s"; }

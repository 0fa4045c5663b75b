/*
 * Turns DateTime values into dash-joined texts and back, and counts whole seconds from a fixed
 * origin. Reading has one strict path: the text is split at dashes, the parts are checked for
 * width and digits, and DateTime::TryCreate has the last word on the numbers. The throwing readers
 * build on the optional one, so the accepted shape is defined once.
 */
#include "infra/time_utils.h"

#include <cstdio>
#include <vector>

namespace {
const DateTime kStampOrigin(1970, 1, 1, 8, 0, 0);

// Whole seconds of a span, nearest, halves to even; exact on the ticks.
int64_t RoundSecondsHalfEven(TimeSpan span) {
    const int64_t unit = TimeSpan::TicksPerSecond;
    int64_t t = span.Ticks();
    int64_t q = t / unit, r = t % unit;
    // Division truncates toward zero, so a negative span is shifted to a floor quotient with a
    // remainder of 0 or more. For -1.5 s, q goes from -1 to -2 and r becomes half a unit; -2 is
    // even, so the tie stays at -2.
    if (r < 0) {
        r += unit;
        --q;
    }
    if (r * 2 > unit || (r * 2 == unit && q % 2 != 0)) ++q;
    return q;
}

// The parts are views into `s` and must not outlive its characters. Empty text gives one empty
// part.
std::vector<std::string_view> SplitDash(std::string_view s) {
    std::vector<std::string_view> parts;
    size_t start = 0;
    for (;;) {
        size_t p = s.find('-', start);
        parts.push_back(s.substr(start, p == std::string_view::npos ? std::string_view::npos : p - start));
        if (p == std::string_view::npos) return parts;
        start = p + 1;
    }
}

// A part of exactly `width` decimal digits.
bool Digits(std::string_view part, size_t width, int& out) {
    // The fixed width also bounds `v`, so the sum below cannot overflow for the widths used here.
    if (part.size() != width) return false;
    int v = 0;
    for (char c : part) {
        if (c < '0' || c > '9') return false;
        v = v * 10 + (c - '0');
    }
    out = v;
    return true;
}
}  // namespace

std::string TimeUtils::GetLocalTimeString(const DateTime& dt) {
    char buf[48];
    std::snprintf(buf, sizeof buf, "%d-%02d-%02d-%02d-%02d-%02d", dt.Year(), dt.Month(), dt.Day(), dt.Hour(),
                  dt.Minute(), dt.Second());
    return buf;
}

std::string TimeUtils::GetLocalNowTimeString() { return GetLocalTimeString(DateTime::Now()); }

std::optional<DateTime> TimeUtils::TryLocalTimeStringToDateTime(std::string_view s) {
    // Six dash-separated parts in the exact shape yyyy-MM-dd-HH-mm-ss.
    auto parts = SplitDash(s);
    // Must come before the indexing below, which reads parts 0 to 5.
    if (parts.size() != 6) return std::nullopt;
    int y, mo, d, h, mi, sec;
    if (!Digits(parts[0], 4, y) || !Digits(parts[1], 2, mo) || !Digits(parts[2], 2, d) || !Digits(parts[3], 2, h) ||
        !Digits(parts[4], 2, mi) || !Digits(parts[5], 2, sec))
        return std::nullopt;
    return DateTime::TryCreate(y, mo, d, h, mi, sec);
}

DateTime TimeUtils::LocalTimeStringToDateTime(std::string_view s) {
    if (auto dt = TryLocalTimeStringToDateTime(s)) return *dt;
    throw TimeFormatException("not a local time string (yyyy-MM-dd-HH-mm-ss): \"" + std::string(s) + "\"");
}

DateTime TimeUtils::LocalTimeStringToDateTimeYMD(std::string_view s) { return LocalTimeStringToDateTime(s).Date(); }

TimeSpan TimeUtils::GetTimeIntervalFromNow(std::string_view s) {
    return DateTime::Now() - LocalTimeStringToDateTime(s);
}

std::string TimeUtils::GetDateToday() {
    // One clock reading serves all three fields, so a call around midnight cannot mix two days.
    DateTime now = DateTime::Now();
    return std::to_string(now.Year()) + "-" + std::to_string(now.Month()) + "-" + std::to_string(now.Day());
}

std::string TimeUtils::GetUTCTime() { return std::to_string(RoundSecondsHalfEven(DateTime::UtcNow() - kStampOrigin)); }

int64_t TimeUtils::GetTimeStamp() { return GetTimeStamp(DateTime::Now()); }

int64_t TimeUtils::GetTimeStamp(const DateTime& dt) { return RoundSecondsHalfEven(dt - kStampOrigin); }

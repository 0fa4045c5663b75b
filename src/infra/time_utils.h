#pragma once
// Date and time texts of the game.
//
// The local time string is the stored date form of the user-life counters: year, month, day,
// hour (0-23), minute and second joined by "-", each part after the year two digits wide:
// "2024-03-05-07-08-09". Time stamps count whole seconds from 1970-01-01 08:00:00 (the Unix
// epoch seen from UTC+8), rounded to the nearest second with halves to even.
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "infra/date_time.h"

/// A date text that is not in the local time string form.
class TimeFormatException final : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class TimeUtils final {
public:
    static std::string GetLocalTimeString(const DateTime& dt);
    static std::string DateTimeToTimeString(const DateTime& dt) { return GetLocalTimeString(dt); }
    static std::string GetLocalNowTimeString();

    /// Reads a local time string; throws TimeFormatException on any other shape or an
    /// impossible date.
    static DateTime LocalTimeStringToDateTime(std::string_view s);
    /// The same without the exception, for callers that carry on with a default.
    static std::optional<DateTime> TryLocalTimeStringToDateTime(std::string_view s);
    /// The date of the text at midnight; throws like LocalTimeStringToDateTime.
    static DateTime LocalTimeStringToDateTimeYMD(std::string_view s);
    /// Local now minus the time of the text; throws like LocalTimeStringToDateTime.
    static TimeSpan GetTimeIntervalFromNow(std::string_view s);

    /// Local year, month and day without leading zeros: "2024-3-5".
    static std::string GetDateToday();

    /// Seconds from 1970-01-01 08:00:00 to the current UTC time, as decimal text.
    static std::string GetUTCTime();
    /// Seconds from 1970-01-01 08:00:00 to the current local time.
    static int64_t GetTimeStamp();
    /// Seconds from 1970-01-01 08:00:00 to `dt`.
    static int64_t GetTimeStamp(const DateTime& dt);
};

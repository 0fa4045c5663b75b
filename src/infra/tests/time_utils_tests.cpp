/*
 * Checks `TimeUtils` text and stamp conversions and the `DateTime` and `TimeSpan` arithmetic
 * beneath them. Tests that depend on the current time hold a `ClockPin`, which fixes both the UTC
 * instant and the local offset, so results do not depend on the machine's clock or zone. The
 * others work on fixed dates.
 */
#include <gtest/gtest.h>

#include "infra/time_utils.h"
#include "platform/core/clock.h"

namespace {
// Pins the device clock: UTC instant in Unix seconds, local offset in seconds.
class ClockPin {
public:
    // The lambdas capture copies, since they are called after the constructor's parameters are
    // gone.
    ClockPin(double utc, int64_t offset) { WallClock::SetOverride([utc] { return utc; }, [offset] { return offset; }); }
    // Clears the overrides instead of restoring earlier ones, so pins must not be nested: the end
    // of an inner pin would also unpin the outer.
    ~ClockPin() { WallClock::SetOverride({}, {}); }
};

// 2024-03-05 07:08:09 UTC.
constexpr double kMarch5 = 1709622489;

TEST(TimeUtils, LocalTimeStringRoundTrips) {
    DateTime dt(2024, 3, 5, 7, 8, 9);
    EXPECT_EQ(TimeUtils::GetLocalTimeString(dt), "2024-03-05-07-08-09");
    EXPECT_EQ(TimeUtils::DateTimeToTimeString(dt), "2024-03-05-07-08-09");
    EXPECT_EQ(TimeUtils::LocalTimeStringToDateTime("2024-03-05-07-08-09"), dt);
    // Same input as above, but the time of day is dropped, leaving midnight.
    EXPECT_EQ(TimeUtils::LocalTimeStringToDateTimeYMD("2024-03-05-07-08-09"), DateTime(2024, 3, 5));
    EXPECT_EQ(TimeUtils::GetLocalTimeString(DateTime(2023, 12, 31, 23, 59, 59)), "2023-12-31-23-59-59");
    EXPECT_EQ(TimeUtils::LocalTimeStringToDateTime("2024-02-29-00-00-00"), DateTime(2024, 2, 29));
}

TEST(TimeUtils, OtherShapesFailToParse) {
    const char* bad[] = {
        "",
        "2024-03-05",
        "2024-03-05-07-08",
        "2024-03-05-07-08-09-10",  // seven parts
        "2024-3-05-07-08-09",      // one-digit month
        "24-03-05-07-08-09",
        "2024-03-05 07:08:09",
        "2024-13-05-07-08-09",
        "2023-02-29-07-08-09",     // not a leap year
        "2024-03-05-24-00-00",
        "2024-03-05-07-60-00",
        "2024-03-05-07-08-0x",
        "+024-03-05-07-08-09",
    };
    // Both entry points must agree on each text: one answers with an empty optional, the other
    // throws.
    for (const char* s : bad) {
        EXPECT_FALSE(TimeUtils::TryLocalTimeStringToDateTime(s).has_value()) << s;
        EXPECT_THROW(TimeUtils::LocalTimeStringToDateTime(s), TimeFormatException) << s;
    }
}

TEST(TimeUtils, NowTextsFollowTheDeviceClock) {
    ClockPin pin(kMarch5, 8 * 3600);  // UTC+8: local 15:08:09
    EXPECT_EQ(TimeUtils::GetLocalNowTimeString(), "2024-03-05-15-08-09");
    // Month and day are not padded here, so this text is not in the shape the time string parser
    // accepts.
    EXPECT_EQ(TimeUtils::GetDateToday(), "2024-3-5");
    // Measured in local time: 15:08:09 on the 5th less 15:08:08 on the 4th is 24 h 1 s. From UTC
    // it would be 16 h 1 s.
    TimeSpan since = TimeUtils::GetTimeIntervalFromNow("2024-03-04-15-08-08");
    EXPECT_EQ(since, TimeSpan(24, 0, 1));
    EXPECT_THROW(TimeUtils::GetTimeIntervalFromNow("yesterday"), TimeFormatException);
}

TEST(TimeUtils, StampsCountFromEightOClockOnNewYearsDay1970) {
    {
        ClockPin pin(8 * 3600, 0);  // 1970-01-01 08:00:00 UTC
        EXPECT_EQ(TimeUtils::GetUTCTime(), "0");
    }
    {
        ClockPin pin(kMarch5, -5 * 3600);
        EXPECT_EQ(TimeUtils::GetUTCTime(), "1709593689");        // Unix time minus 8 h
        // Without an argument the stamp starts from local time, so the offset of -5 h shifts it,
        // while `GetUTCTime` ignores the offset.
        EXPECT_EQ(TimeUtils::GetTimeStamp(), 1709593689 - 5 * 3600);  // from local time
    }
    // Halves round to even, other fractions to the nearest second.
    struct Case {
        int millisecond;
        int64_t expected;
    } cases[] = {{0, 10}, {499, 10}, {500, 10}, {501, 11}, {999, 11}};
    // 10.5 goes to the even 10, where rounding halves up would give 11.
    for (auto c : cases) EXPECT_EQ(TimeUtils::GetTimeStamp(DateTime(1970, 1, 1, 8, 0, 10, c.millisecond)), c.expected);
    // 11.5 goes up to the even 12, which also rules out plain truncation.
    EXPECT_EQ(TimeUtils::GetTimeStamp(DateTime(1970, 1, 1, 8, 0, 11, 500)), 12);
    EXPECT_EQ(TimeUtils::GetTimeStamp(DateTime(1970, 1, 1, 7, 59, 59, 500)), 0);   // -0.5
    EXPECT_EQ(TimeUtils::GetTimeStamp(DateTime(1970, 1, 1, 7, 59, 58, 500)), -2);  // -1.5
    // Midnight lies 8 h before the zero point: -8 * 3600 = -28800.
    EXPECT_EQ(TimeUtils::GetTimeStamp(DateTime(1970, 1, 1)), -28800);
}

TEST(DateTime, CalendarArithmetic) {
    DateTime leap(2024, 2, 28, 23, 30);
    EXPECT_EQ(leap.AddHours(1), DateTime(2024, 2, 29, 0, 30));
    // The 28th plus two days passes the leap day and lands on 1 March.
    EXPECT_EQ(leap.AddDays(2).Month(), 3);
    EXPECT_EQ(DateTime(2024, 3, 5).DayOfWeek(), 2);  // a Tuesday
    EXPECT_EQ(DateTime(2000, 12, 31).DayOfYear(), 366);
    EXPECT_EQ(DateTime::FromUnixSeconds(0), DateTime(1970, 1, 1));
    // 1900 is divisible by 100 but not by 400, so it has no 29 February; 2000 is divisible by 400
    // and has one.
    EXPECT_FALSE(DateTime::TryCreate(1900, 2, 29).has_value());
    EXPECT_TRUE(DateTime::TryCreate(2000, 2, 29).has_value());
    TimeSpan span = DateTime(2024, 3, 6, 8) - DateTime(2024, 3, 5, 23);
    EXPECT_DOUBLE_EQ(span.TotalHours(), 9);
    EXPECT_EQ(span.Hours(), 9);
    EXPECT_EQ(DateTime(2024, 3, 5, 7, 8, 9, 250).ToString(), "2024-03-05 07:08:09.250");
    EXPECT_EQ(DateTime::TryParse("2024-03-05 07:08:09.250"), DateTime(2024, 3, 5, 7, 8, 9, 250));
    EXPECT_EQ(DateTime::TryParse("2024-03-05 07:08:09"), DateTime(2024, 3, 5, 7, 8, 9));
    EXPECT_FALSE(DateTime::TryParse("2024-03-05T07:08:09").has_value());
}
}  // namespace

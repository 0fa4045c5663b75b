/*
 * Simulates launches of the app at chosen local times and checks what KraController counts, stores
 * and reports. Launch wipes the controller's state in memory but leaves PlayerPrefs alone, so
 * calling it again within a test acts as a later run of the same install. Results are read from
 * the recorded events, from the day counters and from the stored dates. The focus tests move the
 * engine clock instead, and the last test writes a real event log and reads it back.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "analytics_test_support.h"
#include "infra/timer.h"
#include "platform/core/log.h"
#include "platform/engine/engine.h"
#include "platform/engine/player_prefs.h"
#include "recorders.h"
#include "services/analytics/kra_controller.h"
#include "services/analytics/kra_desktop_platform.h"
#include "services/analytics/sdk_local_data.h"
#include "services/net/services_settings.h"

namespace {

class KraTest : public ServicesTest {
protected:
    void SetUp() override {
        ServicesTest::SetUp();
        // Must be loaded before Init, which reports this version in _app_version and, on a first
        // launch, in _inst_ver.
        ServicesSettings::LoadFromText(R"({"app":{"version":"1.0.3"}})", "test");
    }
    void TearDown() override {
        // Puts the regular settings back, so the test version does not leak into later tests.
        ServicesSettings::Load();
        ServicesTest::TearDown();
    }
    // One launch of the app at `local` time.
    void Launch(const DateTime& local) {
        // The clock is set first because Init dates the launch by it. Records are cleared between
        // reset and Init, so they hold this launch alone; the recorder comes back through rec's
        // platformFactory.
        SetNow(local);
        KraController::ResetState();
        rec.records.clear();
        KraController::Init();
    }
    std::string AppOpen() {
        auto opens = rec.Events("app_open");
        // The latest app_open, or empty text if there was none.
        return opens.empty() ? "" : opens.back().json;
    }
    KraRecording rec;
};

TEST_F(KraTest, FirstLaunchStartsTheUserLife) {
    Launch(DateTime(2024, 3, 5, 10, 0, 0));
    EXPECT_EQ(PlayerPrefs::GetString("RegisterTime"), "2024-03-05-10-00-00");
    EXPECT_EQ(KraController::FixedDay(), 1);
    EXPECT_EQ(KraController::ActiveDay(), 1);
    EXPECT_EQ(KraController::HourDay(), 1);
    EXPECT_TRUE(KraController::isNewUser);
    // Three records on a first launch, as _inst_ver is sent besides _app_version and app_open;
    // later launches send two.
    ASSERT_EQ(rec.records.size(), 3u);
    EXPECT_EQ(rec.records[0].json, R"({"_inst_ver":"1.0.3"})");
    EXPECT_EQ(rec.records[1].json, R"({"_app_version":"1.0.3"})");
    EXPECT_EQ(AppOpen(), R"({"count":1,"life_first":true,"day_first":true,"_day":1,"user_day":1,"user_24h":1})");
}

TEST_F(KraTest, LaterLaunchesCountDaysAndPeriods) {
    Launch(DateTime(2024, 3, 5, 23, 0, 0));
    Launch(DateTime(2024, 3, 5, 23, 30, 0));  // same day
    EXPECT_FALSE(KraController::isNewUser);
    EXPECT_EQ(rec.records.size(), 2u);  // only "_app_version" and "app_open"
    EXPECT_EQ(AppOpen(), R"({"count":2,"life_first":false,"day_first":false,"_day":1,"user_day":1,"user_24h":1})");

    Launch(DateTime(2024, 3, 6, 8, 0, 0));  // registered yesterday at 23:00: 1.33 days
    EXPECT_EQ(KraController::FixedDay(), 2);
    EXPECT_EQ(KraController::ActiveDay(), 2);
    EXPECT_EQ(KraController::HourDay(), 1);  // 9 hours since the period began
    EXPECT_EQ(AppOpen(), R"({"count":3,"life_first":false,"day_first":true,"_day":2,"user_day":2,"user_24h":1})");

    Launch(DateTime(2024, 3, 6, 23, 0, 0));  // 24 hours after the first period began
    // Exactly 24 hours is enough for a new period. ActiveDay stays 2, since the 6th was already
    // counted at 08:00.
    EXPECT_EQ(KraController::HourDay(), 2);
    EXPECT_EQ(KraController::ActiveDay(), 2);
    EXPECT_EQ(PlayerPrefs::GetString("LastHourTime"), "2024-03-06-23-00-00");
}

TEST_F(KraTest, OnePeriodPerLaunchFromTheOldTimeOfDay) {
    PlayerPrefs::SetString("LastHourTime", "2024-03-05-20-00-00");
    PlayerPrefs::SetInt("UserHourDay", 4);
    // The new period begins at the last 20:00 before now, on the 6th, and not at the launch
    // itself. The counter goes from 4 to 5.
    Launch(DateTime(2024, 3, 7, 2, 0, 0));  // 30 hours later, at an earlier time of day
    EXPECT_EQ(PlayerPrefs::GetString("LastHourTime"), "2024-03-06-20-00-00");
    EXPECT_EQ(KraController::HourDay(), 5);
    EXPECT_EQ(PlayerPrefs::GetInt("UserHourDay"), 5);

    PlayerPrefs::SetString("LastHourTime", "2024-03-01-09-00-00");
    // Six days have passed, yet the counter rises by one, from 5 to 6. The period starts on the
    // 7th itself, as 10:00 is already past 09:00.
    Launch(DateTime(2024, 3, 7, 10, 0, 0));  // days later, at a later time of day
    EXPECT_EQ(PlayerPrefs::GetString("LastHourTime"), "2024-03-07-09-00-00");
    EXPECT_EQ(KraController::HourDay(), 6);
}

TEST_F(KraTest, DamagedStoredDatesAreLoggedAndReplaced) {
    PlayerPrefs::SetString("RegisterTime", "yesterday");
    PlayerPrefs::SetString("lastDay", "garbage");
    LogCapture log;
    Launch(DateTime(2024, 3, 5, 10, 0, 0));
    EXPECT_TRUE(log.Contains(LogType::Error, "\"RegisterTime\""));
    EXPECT_TRUE(log.Contains(LogType::Error, "\"lastDay\""));
    EXPECT_EQ(PlayerPrefs::GetString("RegisterTime"), "2024-03-05-10-00-00");
    // An unreadable last day counts as no launch today, so day_first is true.
    EXPECT_NE(AppOpen().find("\"day_first\":true"), std::string::npos);
}

TEST_F(KraTest, OnlineTimeIsReportedEveryTwentySecondsAndOnFocusLoss) {
    Launch(DateTime(2024, 3, 5, 10, 0, 0));
    // Steps of a quarter second pass the 20-second mark once, with half a second to spare.
    scope.AdvanceSeconds(20.5, 0.25);
    auto runs = rec.Events("app_run");
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0].json.rfind(R"({"_duration":20,)", 0), 0u) << runs[0].json;
    EXPECT_EQ(SDKLocalData::TotalOnLineTime(), 20);

    // Brings the run to 27.5 seconds. Losing focus then reports 27 as the total in the user
    // property, and in app_run the 7 since the last report.
    scope.AdvanceSeconds(7.0, 0.25);
    rec.records.clear();
    KraController::OnFocus(false);
    std::vector<std::string> names = rec.EventNames();
    // The user property is not an event, so it is missing from names although it is the first
    // record.
    ASSERT_EQ(names.size(), 2u);
    EXPECT_EQ(names[0], "app_run");
    EXPECT_EQ(rec.records[0].json, R"({"_active_duration":27})");  // the user property first
    EXPECT_EQ(rec.Events("app_run")[0].json.rfind(R"({"_duration":7,)", 0), 0u);
    EXPECT_EQ(rec.Events("app_background")[0].json.rfind(R"({"mode_name":"back",)", 0), 0u);

    // Both ends are rounded up to whole milliseconds before subtracting, as here. Rounding the
    // 1.5-second difference instead could be one millisecond off.
    int lostAt = int(std::ceil(Time::realtimeSinceStartup() * 1000.0));
    scope.clock.Advance(1.5);
    KraController::OnFocus(true);
    int expected = int(std::ceil(Time::realtimeSinceStartup() * 1000.0)) - lostAt;
    EXPECT_EQ(rec.Events("app_foreground")[0].json.rfind("{\"background_duration\":" + std::to_string(expected) + ",", 0), 0u);
}

TEST_F(KraTest, FirstFocusGainCountsFromStartUp) {
    scope.clock.Advance(2.0);
    // No focus loss came before, so the background time is measured from zero, the start of the
    // engine clock.
    KraController::OnFocus(true);
    int expected = int(std::ceil(Time::realtimeSinceStartup() * 1000.0));
    EXPECT_GE(expected, 2000);
    EXPECT_EQ(rec.Events("app_foreground")[0].json.rfind("{\"background_duration\":" + std::to_string(expected) + ",", 0), 0u);
}

TEST_F(KraTest, TodayFirstLaunchMovesTheStoredDay) {
    // Asking also stores the current time as the last day, so the second call on the same day
    // returns false.
    EXPECT_TRUE(SDKLocalData::IsTodayFirstLaunch());
    EXPECT_FALSE(SDKLocalData::IsTodayFirstLaunch());
    // Just 14 hours later, but past midnight: the calendar day decides, not a span of 24 hours.
    SetNow(DateTime(2024, 3, 6, 0, 0, 1));
    EXPECT_TRUE(SDKLocalData::IsTodayFirstLaunch());
    EXPECT_EQ(PlayerPrefs::GetString("lastDay"), "2024-03-06 00:00:01");
}

TEST_F(KraTest, DesktopEventLogWritesOneObjectALineInDebugOnly) {
    std::string path = std::string(GAME_BINARY_DIR) + "/test-user-data/kra-desktop-events.jsonl";
    // Removes the log of an earlier run, so that the line count below covers this run alone.
    std::filesystem::remove(path);
    {
        // The sink lives in its own block and is destroyed before the file is read back.
        KraDesktopPlatform sink(path);
        sink.OnNewEvent("app_open", R"({"count":1,"_day":1})");
        sink.FlushCurrentUserInfo(R"({"_app_version":"1.0.3"})");
        sink.SetUserProperty("k", "v");
        // Release mode is switched on while the sink exists, so it has to be looked up at the time
        // of the event. "silent" leaves no line, which keeps the count at three.
        GameLink::isReleaseMode = [] { return true; };
        sink.OnNewEvent("silent", "{}");
    }
    std::ifstream in(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    ASSERT_EQ(lines.size(), 3u);
    // Searches from "kind" onward, leaving whatever precedes it in the line unchecked.
    EXPECT_NE(lines[0].find(R"("kind":"event","name":"app_open","properties":{"count":1,"_day":1}})"), std::string::npos) << lines[0];
    EXPECT_NE(lines[1].find(R"("kind":"user_info","properties":{"_app_version":"1.0.3"}})"), std::string::npos) << lines[1];
    EXPECT_NE(lines[2].find(R"("kind":"user_property","key":"k","value":"v"})"), std::string::npos) << lines[2];
}

}  // namespace

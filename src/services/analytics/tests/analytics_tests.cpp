/*
 * Checks the exact JSON and event names that the analytics senders hand to the event platform, and
 * the cases in which nothing is handed over. Calls go in through AnalyticsController or
 * IBuriedPoint and come out as entries in rec.records, whose order and key order are both
 * compared. The funnel and level tests also read PlayerPrefs, where the steps already sent are
 * remembered.
 */
#include <gtest/gtest.h>

#include "analytics_test_support.h"
#include "platform/core/log.h"
#include "platform/engine/player_prefs.h"
#include "recorders.h"
#include "services/analytics/analytics_controller.h"
#include "services/analytics/i_buried_point.h"
#include "services/analytics/kra_controller.h"

namespace {

class AnalyticsTest : public ServicesTest {
protected:
    KraRecording rec;
};

TEST_F(AnalyticsTest, TypedSendersWriteTheVocabularyWithTheCommonKeys) {
    AnalyticsController::UploadRewardAdEvent(RewardAdEventType::点击按钮, "skip");
    AnalyticsController::UploadInsertAdEvent(InsertAdEventType::无广告, "next");
    AnalyticsController::UploadLevelCompletedEvent(42, true, true, 3);
    AnalyticsController::SetDeviceIsPadProperty(true);
    AnalyticsController::Event("ui_open", "ui_name", "feedback");
    ASSERT_EQ(rec.records.size(), 5u);
    EXPECT_EQ(rec.records[0].name, "video_click");
    // The event's own keys come first, then the three common ones, which are 1 here because the
    // preferences are empty.
    EXPECT_EQ(rec.records[0].json, R"({"game_name":"skip","_day":1,"user_day":1,"user_24h":1})");
    EXPECT_EQ(rec.records[1].name, "insert_nonet");
    // The two booleans go out as the strings "1" and "2", while 42 and 3 stay numbers.
    EXPECT_EQ(rec.records[2].json,
              R"({"mode_level":0,"_duration":42,"activity_param1":"1","activity_param2":"2","mode_maxscore":3,"_active_duration":0,"_day":1,"user_day":1,"user_24h":1})");
    EXPECT_EQ(rec.records[3].kind, "user_info");
    // Properties go out as user_info, without the common keys that events get.
    EXPECT_EQ(rec.records[3].json, R"({"is_system_rooted":1})");
    EXPECT_EQ(rec.records[4].json, R"({"ui_name":"feedback","_day":1,"user_day":1,"user_24h":1})");
}

TEST_F(AnalyticsTest, LoadingTimeRoundsHalvesToEven) {
    // 2.5 and 3.5 are exact in a float, so they are true ties: rounding halves up would give 3 and
    // 4, cutting off 2 and 3. Giving 2 and 4 takes half-to-even.
    for (auto [seconds, expected] : {std::pair{2.5f, 2}, std::pair{3.5f, 4}, std::pair{2.6f, 3}, std::pair{0.4f, 0}}) {
        rec.records.clear();
        AnalyticsController::UploadLoadingOverEvent(seconds);
        ASSERT_EQ(rec.records.size(), 1u);
        // The comma ends the number, so an expected 2 cannot match 20.
        EXPECT_EQ(rec.records[0].json.rfind("{\"_duration\":" + std::to_string(expected) + ",", 0), 0u) << seconds;
    }
}

TEST_F(AnalyticsTest, FlatListsNeedPairsAndKeysMustBeDistinct) {
    LogCapture log;
    // Three values after the name leave "b" without a partner. The whole event is dropped and
    // logged, not sent with the pairs that do fit.
    AnalyticsController::Event("odd", "a", 1, "b");
    EXPECT_TRUE(rec.records.empty());
    EXPECT_EQ(log.Count("[BuriedPoint] Event( string eventID, params object[] args ) Error: args length % 2 != 0"), 1);

    IBuriedPoint::Event("pairs", "level", 3, "done", true);
    ASSERT_EQ(rec.records.size(), 1u);
    // Values keep their types: 3 is a JSON number and true a JSON boolean, neither in quotes.
    EXPECT_EQ(rec.records[0].json, R"({"level":3,"done":true,"_day":1,"user_day":1,"user_24h":1})");

    AnalyticsController::Event("twice", AnalyticsParams{{"k", 1}, {"k", 2}});
    // A single _day is already a duplicate, because the sender adds that key itself. The count
    // stays at 1, from "pairs" above.
    AnalyticsController::Event("common", AnalyticsParams{{"_day", 9}});
    EXPECT_EQ(rec.records.size(), 1u);
    EXPECT_EQ(log.Count("analytics event twice names \"k\" twice"), 1);
    EXPECT_EQ(log.Count("\"_day\" twice"), 1);
}

TEST_F(AnalyticsTest, FunnelStepsAreSentOncePerInstall) {
    IBuriedPoint::UploadStepEvent("loading_start");
    IBuriedPoint::UploadStepEvent("loading_end");
    IBuriedPoint::UploadStepEvent("loading_end");
    EXPECT_EQ(rec.Events("activity_complete").size(), 2u);
    EXPECT_EQ(rec.records[1].json, R"({"activity_name":"step","activity_param1":"loading_end","_day":1,"user_day":1,"user_24h":1})");
    // This stored list is what stops the second loading_end, so it lasts as long as the
    // preferences do.
    EXPECT_EQ(PlayerPrefs::GetString("StepEventId"), "loading_start|loading_end");
}

TEST_F(AnalyticsTest, LevelStepsAreSentOncePerAlbumLevelAndStep) {
    std::pair<int, int> playing{11, 2};
    // Captures playing by reference, so assigning to it below changes the level the next report
    // sees.
    GameLink::playingAtlasAndLevel = [&] { return playing; };
    IBuriedPoint::UploadActivityCompleteEvent("0");
    playing = {1, 2};
    IBuriedPoint::UploadActivityCompleteEvent("0");  // 1_2_0 is part of the text 11_2_0, yet another level
    IBuriedPoint::UploadActivityCompleteEvent("0");
    IBuriedPoint::UploadActivityCompleteEvent("1");
    auto sent = rec.Events("activity_complete");
    ASSERT_EQ(sent.size(), 3u);
    // The pair is album, then level: {1, 2} gives activity_step_old 2 and activity_step_old2 1,
    // and is stored as 1_2_0 with the step last. The step itself is sent as a string.
    EXPECT_EQ(sent[1].json, R"({"activity_step_old":2,"activity_step_old2":1,"activity_mode1":"0","_day":1,"user_day":1,"user_24h":1})");
    EXPECT_EQ(PlayerPrefs::GetString("StepCompleteEventId"), "11_2_0|1_2_0|1_2_1");
}

TEST_F(AnalyticsTest, GameStepReportsSendNothingAndNoPlatformDropsEvents) {
    IBuriedPoint::UploadGameStepEvent(GameStepEventType::完成画线, 0);
    EXPECT_TRUE(rec.records.empty());
    // Without a platform, events and properties vanish quietly and the device id is an empty
    // string.
    KraController::SetPlatform(nullptr);
    AnalyticsController::Event("dropped");
    AnalyticsController::SetTotalGameTimeProperty(5);
    EXPECT_TRUE(rec.records.empty());
    EXPECT_EQ(KraController::GetDeviceId(), "");
}

}  // namespace

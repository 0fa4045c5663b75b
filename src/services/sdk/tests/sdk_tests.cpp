/*
 * Covers the start-up order, the test group's life across launches and versions, and the debug
 * screen. Analytics calls land in a recorder, so the tests can count what was reported as well as
 * read the resulting state. The group, the identifiers and the ad settings are static, hence the
 * resets around each test.
 */
#include <gtest/gtest.h>

#include "infra/event_center.h"
#include "platform/core/log.h"
#include "platform/engine/game_object.h"
#include "platform/engine/main_thread.h"
#include "platform/engine/player_prefs.h"
#include "services/ads/ads_controller.h"
#include "services/analytics/tests/analytics_test_support.h"
#include "services/analytics/tests/recorders.h"
#include "services/net/services_settings.h"
#include "services/sdk/ab_test_controller.h"
#include "services/sdk/sdk_debug_manager.h"
#include "services/sdk/sdk_id.h"
#include "services/sdk/sdk_manager.h"

namespace {

class SdkTest : public ServicesTest {
protected:
    void SetUp() override {
        ServicesTest::SetUp();
        // Short made-up values are enough, since the tests check where an id ends up and not its
        // form. The version yields code 103.
        ServicesSettings::LoadFromText(R"({"app":{"version":"1.0.3"},
            "SDKID_Android_Overseas":{"ProjectId":"p","AfDevKey":"a","KraId":"k","TpRewardVideoId":"r"},
            "SDKID_IOS_Overseas":{"AfDevKey":"ios"}})", "test");
        // The group is static and would otherwise carry over from the test before.
        ABTestController::group.clear();
        AdsController::ResetState();
    }
    void TearDown() override {
        SDKID::Set({});
        AdsController::ResetState();
        ServicesSettings::Load();
        ServicesTest::TearDown();
    }
    KraRecording rec;
};

TEST_F(SdkTest, StartUpInstallsTheIdsAndStartsTheBridge) {
    LogCapture log;
    SDKManager::InitSDK();
    EXPECT_EQ(SDKID::ProjectId, "p");
    EXPECT_EQ(SDKID::AfDevKey, "a");
    EXPECT_EQ(SDKID::TpRewardVideoId, "r");
    // An id absent from the settings reads as empty text and does not stop the start-up.
    EXPECT_EQ(SDKID::TpInsertId, "");
    EXPECT_EQ(SDKID_IOS_Overseas::Values().AfDevKey, "ios");
    EXPECT_EQ(SDKLastPlatform::platform, "SDKID_Android_Overseas");
    EXPECT_LT(log.Lines().size(), 100u);
    auto lines = log.Lines();
    // Gives the index of the first log line containing the text, or -1 when there is none.
    auto at = [&](const char* text) {
        for (size_t i = 0; i < lines.size(); ++i)
            if (lines[i].find(text) != std::string::npos) return int(i);
        return -1;
    };
    // Needed before the comparison below: if the identifier line were missing, its -1 would let
    // any later line pass as coming after it.
    EXPECT_GE(at("初始化SDKID"), 0);
    EXPECT_GT(at("初始化Kra"), at("初始化SDKID"));
    EXPECT_EQ(rec.Events("app_open").size(), 1u);
    EXPECT_FALSE(ABTestController::group.empty());
}

TEST_F(SdkTest, TheGroupIsDrawnOncePerVersion) {
    ABTestController::InitABTest();
    std::string first = ABTestController::group;
    ASSERT_EQ(first.size(), 1u);
    EXPECT_NE(std::string("ABCD").find(first), std::string::npos);
    EXPECT_EQ(PlayerPrefs::GetString("ABTestGroup103"), first);
    // The draw sends exactly one record, the user property.
    ASSERT_EQ(rec.records.size(), 1u);
    EXPECT_EQ(rec.records[0].json, "{\"_chnl_ab\":\"" + first + "\"}");

    for (int launch = 0; launch < 5; ++launch) {  // later launches of the same version
        // Clearing the static stands in for a new process, so the group can come back from the
        // stored preference alone.
        ABTestController::group.clear();
        ABTestController::InitABTest();
        EXPECT_EQ(ABTestController::group, first);
    }
    EXPECT_EQ(rec.records.size(), 1u);

    // The code becomes 104, whose key is still empty, so InitABTest draws and reports once more,
    // bringing the records to 2. The new letter may equal the old one, so the test does not
    // compare them.
    ServicesSettings::SetText("app", "version", "1.0.4");  // an update draws again
    ABTestController::InitABTest();
    EXPECT_FALSE(PlayerPrefs::GetString("ABTestGroup104").empty());
    EXPECT_EQ(rec.records.size(), 2u);

    ABTestController::SetABTestGroup("C");
    EXPECT_EQ(PlayerPrefs::GetString("ABTestGroup104"), "C");
    EXPECT_EQ(rec.records.size(), 2u);  // the debug panel's choice is not reported
}

TEST_F(SdkTest, DebugScreenShowsStartedSdks) {
    auto* screen = GameObject::Create("SDKTest")->AddComponent<SDKDebugManager>();
    LogCapture log;
    scope.Frame();  // Start, then the first Update
    EXPECT_TRUE(log.Contains("项目发行渠道：Google"));
    EXPECT_TRUE(screen->State(SDKDebugManager::Kra));
    EXPECT_EQ(screen->labels[SDKDebugManager::Kra].text, "成功");
    EXPECT_EQ(screen->labels[SDKDebugManager::Af].text, "失败");

    // An interstitial report must light both InsertAd and Tp but leave RewardAd as failed, which
    // the checks below confirm.
    EventCenter::Broadcast(SDKInitType::InitSuccess, SDKInitSuccessType::InsertInitSuccess);
    EventCenter::Broadcast(SDKInitType::InitSuccess, SDKInitSuccessType::AfInitSuccess);
    // Reports change the states at once, but the labels follow on the next Update, so a frame is
    // needed before reading them.
    scope.Frame();
    EXPECT_EQ(screen->labels[SDKDebugManager::InsertAd].text, "成功");
    EXPECT_EQ(screen->labels[SDKDebugManager::Tp].text, "成功");
    EXPECT_EQ(screen->labels[SDKDebugManager::Af].color.g, SDKDebugManager::kSuccessColor.g);
    EXPECT_EQ(screen->labels[SDKDebugManager::RewardAd].text, "失败");
    EXPECT_EQ(screen->labels[SDKDebugManager::RewardAd].color.r, SDKDebugManager::kFailureColor.r);
    // Two frames have run, each adding 0.001.
    EXPECT_NEAR(screen->progressFill, 0.002f, 1e-6f);

    GameObject::Destroy(screen->gameObject());
    // The frame lets the destruction take place, and OnDestroy removes the listener before the
    // next broadcast.
    scope.Frame();
    EventCenter::Broadcast(SDKInitType::InitSuccess, SDKInitSuccessType::PayInitSuccess);  // nobody listens
}

TEST_F(SdkTest, RewardedButtonWithAdsOffReportsTheRewardWithAnEmptyPlacement) {
    auto* screen = GameObject::Create("SDKTest")->AddComponent<SDKDebugManager>();
    scope.AdvanceSeconds(3);
    // Drops what was recorded before the click, so the list below holds the button's events alone.
    rec.records.clear();
    screen->OnClickPlayRewardAdButton();
    // Runs work queued for the main thread, so that events sent from there are recorded before the
    // check.
    MainThread::RunPending();
    std::vector<std::string> names = rec.EventNames();
    EXPECT_EQ(names, (std::vector<std::string>{"video_click", "video_success", "video_fail"}));
    // The button passes an empty placement, and it arrives as an empty "game_name" instead of
    // being left out.
    EXPECT_NE(rec.Events("video_success")[0].json.find(R"("game_name":"")"), std::string::npos);
}

}  // namespace

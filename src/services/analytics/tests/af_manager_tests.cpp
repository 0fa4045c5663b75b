/*
 * Drives a real AFManager component against a recording SDK, to check when it starts, which
 * milestone events it sends and how it reads conversion data. Calls to the SDK arrive as text
 * entries in calls, in the order they were made, so tests compare entries or count those that
 * begin with "send:". Most tests call StartManager, write counters through SDKLocalData, then
 * either call CheckUploadOnLineTime directly or rely on the manager's own listeners. Recorder,
 * keys and memory size have to be in place before StartManager runs its first frame.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "analytics_test_support.h"
#include "infra/event_center.h"
#include "infra/timer.h"
#include "platform/core/log.h"
#include "platform/engine/game_object.h"
#include "recorders.h"
#include "services/analytics/af_manager.h"
#include "services/analytics/sdk_local_data.h"
#include "services/native/native_controller.h"
#include "services/net/privacy.h"
#include "services/sdk/sdk_id.h"
#include "services/sdk/sdk_init_type.h"

namespace {

class AFManagerTest : public ServicesTest {
protected:
    void SetUp() override {
        ServicesTest::SetUp();
        // The recorder writes through a raw pointer into calls, so it must be gone before the
        // fixture's members are destroyed; TearDown sees to that.
        AFManager::SetSdk(std::make_unique<AFRecorder>(&calls));
        SDKID::AfDevKey = "devkey0000000000000000";
        SDKID::KraId = "kra-app";
        memoryMB = 3072;
        // Reads the member on each query, so a test can lower memoryMB after SetUp, as long as it
        // does so before StartManager.
        SystemInfo::memorySizeOverride = [this] { return memoryMB; };
    }
    void TearDown() override {
        AFManager::SetSdk(nullptr);
        SDKID::Set({});
        ServicesTest::TearDown();
    }
    AFManager* StartManager() {
        AFManager* m = GameObject::Create("AF")->AddComponent<AFManager>();
        scope.Frame();  // Start
        return m;
    }
    // Compares the whole entry, so a count for online_time_Lv.5 does not take in online_time_Lv.50
    // or Lv.55.
    int Sent(const std::string& name) const { return int(std::count(calls.begin(), calls.end(), "send:" + name)); }
    int SentAny() const {
        return int(std::count_if(calls.begin(), calls.end(), [](const std::string& c) { return c.rfind("send:", 0) == 0; }));
    }

    std::vector<std::string> calls;
    int memoryMB = 3072;
    // Constructed after the base's engine scope and destroyed before it. Its constructor turns
    // child mode off, but SetUp then empties the preferences, which is why the base stores that 0
    // again.
    KraRecording rec;
};

TEST_F(AFManagerTest, StartsTheSdkAndReportsTheDevice) {
    StartManager();
    std::string deviceId = NativeController::GetDeviceId();
    // The whole list is compared, so order counts: the listener and the user id must be handed
    // over before "start". Host parts and app id are empty here.
    std::vector<std::string> expected = {"debug:false", "host:|", "init:devkey0000000000000000||listener",
                                         "user:" + deviceId + "|kra-app", "start"};
    EXPECT_EQ(calls, expected);
    // More records may follow; the checks fix the first two. 3072 MB is reported as 3, and the
    // second value is left open by comparing the prefix alone.
    ASSERT_GE(rec.records.size(), 2u);
    EXPECT_EQ(rec.records[0].json, R"({"_memory_size":3})");
    EXPECT_EQ(rec.records[1].json.rfind(R"({"is_system_rooted":)", 0), 0u);
}

TEST_F(AFManagerTest, WithoutADeveloperKeyNothingStarts) {
    SDKID::AfDevKey = "";
    LogCapture log;
    AFManager* m = StartManager();
    EXPECT_TRUE(calls.empty());
    EXPECT_TRUE(log.Contains(LogType::Error, "请在菜单栏【SDK】中检查AfDevKey"));
    // True although memoryMB is still 3072: a missing key is enough to make the manager count as a
    // low device.
    EXPECT_TRUE(m->IsLowDevice());
    SDKLocalData::SetRewardAdShowedCount(5);  // the listener stays, but sends nothing
    EXPECT_EQ(SentAny(), 0);
}

TEST_F(AFManagerTest, OnlineMilestonesEveryFiveMinutesUpToAnHour) {
    AFManager* m = StartManager();
    // 299 is one second short of the first step, 300 reaches it, the repeated 300 and the 301 must
    // not send it again, and 599 is just short of the second. The number in the event name is
    // minutes.
    for (int t : {299, 300, 300, 301, 599}) {
        SDKLocalData::SetTotalOnLineTime(t);
        m->CheckUploadOnLineTime();
    }
    EXPECT_EQ(Sent("online_time_Lv.5"), 1);
    SDKLocalData::SetTotalOnLineTime(1201);  // the counter ran ahead of the check: nothing is skipped
    // 1201 seconds is just over 20 minutes. With 5 already sent, this one call has to send 10, 15
    // and 20.
    m->CheckUploadOnLineTime();
    EXPECT_EQ(Sent("online_time_Lv.10"), 1);
    EXPECT_EQ(Sent("online_time_Lv.15"), 1);
    EXPECT_EQ(Sent("online_time_Lv.20"), 1);
    SDKLocalData::SetTotalOnLineTime(3600);
    m->CheckUploadOnLineTime();
    EXPECT_EQ(Sent("online_time_Lv.60"), 1);
    // Taken after the 3600 check, so the drop by one below belongs to the call at 3601.
    int before = Timer::ActiveTaskCount();
    SDKLocalData::SetTotalOnLineTime(3601);
    m->CheckUploadOnLineTime();
    EXPECT_EQ(Timer::ActiveTaskCount(), before - 1);  // the check stopped itself
    // 300 seconds gave one event, 1201 gave three and 3600 gave the eight from 25 to 60: twelve,
    // with none added at 3601.
    EXPECT_EQ(SentAny(), 12);
}

TEST_F(AFManagerTest, AnHourOnlineAtStartStartsNoCheck) {
    SDKLocalData::SetTotalOnLineTime(3600);
    StartManager();
    EXPECT_EQ(Timer::ActiveTaskCount(), 0);
}

TEST_F(AFManagerTest, LowDevicesSendNoMilestones) {
    // 2048 MB counts as low where 3072 does not. The same 300 seconds and five ads would otherwise
    // bring a milestone each.
    memoryMB = 2048;
    AFManager* m = StartManager();
    SDKLocalData::SetTotalOnLineTime(300);
    m->CheckUploadOnLineTime();
    for (int i = 0; i < 5; ++i) SDKLocalData::SetIntsertAdShowedCount(i + 1);
    EXPECT_EQ(SentAny(), 0);
}

TEST_F(AFManagerTest, AdMilestonesEveryFiveAdsBelowFifty) {
    StartManager();
    // Three interstitials and one rewarded ad make 4, so no multiple of five is reached yet.
    for (int i = 1; i <= 3; ++i) SDKLocalData::SetIntsertAdShowedCount(i);
    SDKLocalData::SetRewardAdShowedCount(1);
    EXPECT_EQ(SentAny(), 0);
    SDKLocalData::SetRewardAdShowedCount(2);  // 3 + 2 ads of either kind
    EXPECT_EQ(Sent("video_count_5"), 1);
    // 50 is a multiple of five too, but the range ends below it.
    SDKLocalData::SetIntsertAdShowedCount(48);  // 48 + 2 = 50
    EXPECT_EQ(Sent("video_count_50"), 0);
}

TEST_F(AFManagerTest, ConversionDataDecidesOrganicInstalls) {
    AFManager* m = StartManager();
    std::vector<SDKInitSuccessType> started;
    auto listener = Callback<SDKInitSuccessType>::Bind(this, [&started](SDKInitSuccessType t) { started.push_back(t); });
    EventCenter::AddListener(SDKInitType::InitSuccess, listener);

    // Where the data decides, before is the opposite of after, so a call that did nothing would
    // fail. The last three start and end true: "Non-organic" clears the flag when a media_source
    // comes with it, not alone.
    struct Case {
        const char* data;
        bool before, after;
    } cases[] = {
        {R"({"af_status":"Organic"})", false, true},
        {R"({"af_status":"ORGANIC"})", false, true},
        {R"({"af_status":"Non-organic","media_source":"ads"})", true, false},
        {R"({"af_status":"Non-organic"})", true, true},
        {R"({"media_source":"ads"})", true, true},
        {R"(not json)", true, true},
    };
    for (const Case& c : cases) {
        SDKLocalData::SetIsNatureUser(c.before);
        m->onConversionDataSuccess(c.data);
        EXPECT_EQ(SDKLocalData::IsNatureUser(), c.after) << c.data;
    }
    // One notice for each call, even for the text that is not JSON.
    EXPECT_EQ(started.size(), std::size(cases));
    EXPECT_EQ(started.front(), SDKInitSuccessType::AfInitSuccess);
    // The callback refers to the local vector started, so it has to be removed before the test
    // returns.
    EventCenter::RemoveListener(SDKInitType::InitSuccess, listener);
}

TEST_F(AFManagerTest, DestroyedManagerLeavesNoTimerOrListener) {
    AFManager* m = StartManager();
    EXPECT_EQ(Timer::ActiveTaskCount(), 1);
    GameObject::Destroy(m->gameObject());
    scope.Frame();
    EXPECT_EQ(Timer::ActiveTaskCount(), 0);
    // Five ads would send video_count_5 if the destroyed manager were still listening.
    SDKLocalData::SetRewardAdShowedCount(5);  // nobody listens any more
    EXPECT_EQ(SentAny(), 0);
}

TEST_F(AFManagerTest, NotStartedInChildModeAndStartedWhenAParentTurnsItOff) {
    Privacy::SetChildMode(true);
    StartManager();
    EXPECT_TRUE(calls.empty()) << "the attribution SDK is never called";
    SDKLocalData::SetTotalOnLineTime(300);
    scope.AdvanceSeconds(2);
    SDKLocalData::SetIntsertAdShowedCount(5);
    EXPECT_TRUE(calls.empty());

    Privacy::SetChildMode(false);
    std::vector<std::string> started = {"debug:false", "host:|", "init:devkey0000000000000000||listener",
                                        "user:" + NativeController::GetDeviceId() + "|kra-app", "start"};
    ASSERT_GE(calls.size(), started.size());
    // Compares the start sequence alone; entries that follow "start" are allowed.
    EXPECT_EQ(std::vector<std::string>(calls.begin(), calls.begin() + 5), started);
    // Back in child mode the running SDK is fed nothing more.
    Privacy::SetChildMode(true);
    // Counted after the switch. The five rewarded ads and 600 seconds that follow would each reach
    // a milestone outside child mode.
    size_t before = calls.size();
    SDKLocalData::SetRewardAdShowedCount(5);  // 10 ads seen
    SDKLocalData::SetTotalOnLineTime(600);
    scope.AdvanceSeconds(2);
    EXPECT_EQ(calls.size(), before);
}


}  // namespace

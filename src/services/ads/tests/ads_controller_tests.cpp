/*
 * Drives the ads controller with a hand-closed adapter and simulated game time. Analytics events,
 * reward callbacks and count broadcasts go into one recorder, so the tests can compare their order
 * as well as their presence. Closing an ad only posts work, so a test calls MainThread::RunPending
 * before it looks at the results, and advances time to see the playing flag fall. The fixture
 * resets the controller's static state before and after each test.
 */
#include <gtest/gtest.h>

#include <thread>

#include "infra/event_center.h"
#include "platform/core/log.h"
#include "platform/engine/main_thread.h"
#include "services/ads/ads_controller.h"
#include "services/net/privacy.h"
#include "services/ads/ads_event.h"
#include "services/analytics/tests/analytics_test_support.h"
#include "services/analytics/tests/recorders.h"
#include "services/analytics/kra_controller.h"
#include "services/analytics/sdk_local_data.h"
#include "services/native/native_controller.h"

namespace {

// Exposes the pacing rule.
struct AdsProbe : AdsController {
    using AdsController::CheckCanPlayInsertAd;
};

// An adapter whose ads are ready at once; the test closes them by hand.
class ReadyAds final : public AdsPlatformBase {
public:
    bool IsRewardAdReady() override { return rewardReady; }
    bool IsInsertAdReady() override { return insertReady; }
    // Forwards to the base, which just stores the callback, so the ad stays open until the test
    // calls CloseReward. Interstitials work the same way with CloseInsert.
    void PlayRewardAd(std::function<void(bool)> cb, const std::string& id) override { AdsPlatformBase::PlayRewardAd(std::move(cb), id); }
    void PlayInsertAd(std::function<void()> cb, const std::string& id) override { AdsPlatformBase::PlayInsertAd(std::move(cb), id); }
    void CloseReward(bool reward) { videoCall(reward); }
    void CloseInsert() { insertCall(); }
    bool rewardReady = true, insertReady = true;
};

// Writes each playing state sent to the native side into the fixture's vector. It holds a plain
// pointer, so the vector has to outlive it; TearDown removes the platform while the fixture still
// exists.
class FlagRecorder final : public NativePlatformBase {
public:
    explicit FlagRecorder(std::vector<bool>* out) : out_(out) {}
    void SetIsPlayingRewardAdOrInsertAd(bool isPlay) override { out_->push_back(isPlay); }

private:
    std::vector<bool>* out_;
};

class AdsTest : public ServicesTest {
protected:
    void SetUp() override {
        ServicesTest::SetUp();
        AdsController::ResetState();
        // The hooks read the fixture's members at each call, so a test can switch ads off or
        // change the level count midway.
        GameLink::haveAd = [this] { return haveAd; };
        GameLink::allCompletedLevelCount = [this] { return completed; };
        NativeController::SetPlatform(std::make_unique<FlagRecorder>(&nativeFlags));
        // The broadcast lands in the same list as the analytics events, which lets a test check
        // where it falls between them.
        auto listener = Callback<>::Bind(this, [this] { rec.records.push_back({"broadcast", "AdsEvent", ""}); });
        EventCenter::AddListener(AdsEvent::广告次数变化, listener);
    }
    void TearDown() override {
        AdsController::ResetState();
        NativeController::SetPlatform(nullptr);
        ServicesTest::TearDown();
    }
    // The controller owns the adapter. The returned pointer is good until another adapter is
    // installed or ResetState runs.
    ReadyAds* InstallReadyAds() {
        auto ads = std::make_unique<ReadyAds>();
        ReadyAds* raw = ads.get();
        AdsController::InitAds(std::move(ads));
        return raw;
    }
    // Frames of a quarter second (exact in binary) until game time has moved `seconds`.
    void Play(double seconds) { scope.AdvanceSeconds(seconds, 0.25); }
    std::vector<std::string> Seen() const {
        std::vector<std::string> out;
        // An event is listed by its name; other records use their name too, or their kind if the
        // name is empty.
        for (const auto& r : rec.records) out.push_back(r.kind == "event" ? r.name : r.name.empty() ? r.kind : r.name);
        return out;
    }

    KraRecording rec;
    bool haveAd = true;
    int completed = 5;
    std::vector<bool> nativeFlags;
};

TEST_F(AdsTest, PacingRuleTable) {
    AdsController::Init();
    // 40 seconds exceed the default interval of 30, so the table's outcomes depend on the other
    // conditions alone.
    Play(40);
    struct Case {
        int compliance;
        const char* scene;
        int completed;
        bool removed, haveAd, expected;
    } cases[] = {
        {1, "next", 5, false, true, true},        {1, "again", 5, false, true, true},
        {1, "gaming_home", 5, false, true, true}, {1, "completed_home", 5, false, true, true},
        {1, "type", 5, false, true, true},        {1, "skip", 5, false, true, false},
        {1, "", 5, false, true, false},           {1, "Next", 5, false, true, false},
        {0, "skip", 5, false, true, true},        {0, "", 5, false, true, true},
        {1, "next", 1, false, true, false},       {1, "next", 2, false, true, true},
        {1, "next", 5, true, true, false},        {1, "next", 5, false, false, false},
    };
    // Every input is set again for each row, so no row depends on the one before it. The level
    // limit is 2: one completed level is refused and two are accepted.
    for (const Case& c : cases) {
        AdsController::insertAdCompliance = c.compliance;
        completed = c.completed;
        haveAd = c.haveAd;
        SDKLocalData::SetIsRemovedAds(c.removed);
        EXPECT_EQ(AdsProbe::CheckCanPlayInsertAd(c.scene), c.expected) << c.compliance << " '" << c.scene << "' " << c.completed;
    }
}

TEST_F(AdsTest, IntervalCountsFromTheLastAdOfEitherKind) {
    AdsController::Init();  // at game time 0
    // The limit is inclusive, so exactly 30 seconds must pass the test; steps that were not exact
    // in binary could land just beside it.
    Play(30);               // exact quarter-second steps: exactly 30 s later
    EXPECT_EQ(Time::time(), 30.0f);
    EXPECT_TRUE(AdsProbe::CheckCanPlayInsertAd("next"));

    // Without the reset Init would return early and leave the pacing clock at 0.
    AdsController::ResetState();
    AdsController::Init();  // at 30 s
    EXPECT_EQ(AdsController::LastAdOverTime(), 30.0f);
    Play(29.75);
    // 29.75 + 0.24 = 29.99 is just short of 30, and the next frame brings it to 30.25.
    scope.Frame(0.24);  // 29.99 s after the clock started
    EXPECT_FALSE(AdsProbe::CheckCanPlayInsertAd("next"));
    scope.Frame(0.26);
    EXPECT_TRUE(AdsProbe::CheckCanPlayInsertAd("next"));

    // A rewarded video that closes restarts the interval as well.
    ReadyAds* ads = InstallReadyAds();
    AdsController::PlayRewardAd([] {}, "skip");
    ads->CloseReward(true);
    // The close has only been posted so far; the clock restarts when this runs it.
    MainThread::RunPending();
    EXPECT_FALSE(AdsProbe::CheckCanPlayInsertAd("next"));
}

TEST_F(AdsTest, InterstitialFlowReportsEachStepAndCountsTheAd) {
    AdsController::Init();
    // Past the 30-second interval, so the first request fails for want of an ad and not because of
    // pacing. That failure leaves the clock alone, and the later requests are still allowed.
    Play(31);
    AdsController::PlayInsertAd("next");  // the base adapter has no ad
    EXPECT_EQ(Seen(), (std::vector<std::string>{"insert_all", "insert_select", "insert_nonet"}));

    ReadyAds* ads = InstallReadyAds();
    rec.records.clear();
    AdsController::PlayInsertAd("skip");  // not an allowed placement
    EXPECT_EQ(Seen(), (std::vector<std::string>{"insert_all"}));
    rec.records.clear();
    AdsController::PlayInsertAd("again");
    EXPECT_EQ(Seen(), (std::vector<std::string>{"insert_all", "insert_select", "insert_show"}));
    EXPECT_TRUE(AdsController::GetIsPlayingRewardAdOrInsertAd());
    // Joining makes sure the callback has returned, so the unchanged count below shows that it did
    // no more than post.
    std::thread([ads] { ads->CloseInsert(); }).join();  // the SDK's own thread
    EXPECT_EQ(SDKLocalData::IntsertAdShowedCount(), 0);  // nothing happens off the main thread
    MainThread::RunPending();
    EXPECT_EQ(SDKLocalData::IntsertAdShowedCount(), 1);
    EXPECT_EQ(Seen().back(), "AdsEvent");
    EXPECT_FLOAT_EQ(AdsController::LastAdOverTime(), Time::time());
    // The hold starts when the posted close runs: after 0.25 s the flag is still up, and after
    // 0.75 s the half second is over.
    Play(0.25);
    EXPECT_TRUE(AdsController::GetIsPlayingRewardAdOrInsertAd());  // held for half a second
    Play(0.5);
    EXPECT_FALSE(AdsController::GetIsPlayingRewardAdOrInsertAd());
    // One true and one false: the native side hears of the start and of the delayed end, with
    // nothing in between.
    EXPECT_EQ(nativeFlags, (std::vector<bool>{true, false}));
}

TEST_F(AdsTest, RewardWithoutAdsIsGrantedAfterTheCallReturns) {
    haveAd = false;
    // The guard counts from a last request time of 0, so a press before two seconds of game time
    // would be dropped.
    Play(3);
    AdsController::PlayRewardAd([this] { rec.records.push_back({"callback", "callback", ""}); }, "skip");
    EXPECT_EQ(Seen(), (std::vector<std::string>{"video_click"}));
    MainThread::RunPending();
    // The callback runs before the seen count is raised, and raising it triggers the broadcast.
    // "video_fail" is the close report and follows a granted reward too.
    EXPECT_EQ(Seen(), (std::vector<std::string>{"video_click", "video_success", "callback", "AdsEvent", "video_fail"}));
    EXPECT_EQ(SDKLocalData::RewardAdShowedCount(), 1);
    EXPECT_FLOAT_EQ(AdsController::LastAdOverTime(), Time::time());
    // The source given to PlayRewardAd travels with the event as its game name.
    EXPECT_NE(rec.Events("video_success")[0].json.find(R"("game_name":"skip")"), std::string::npos);
}

// The base adapter has no video, so an accepted press adds two events and a dropped one adds none.
TEST_F(AdsTest, DoubleTapsWithinTwoSecondsAreDropped) {
    Play(3);
    AdsController::PlayRewardAd([] {}, "skip");
    EXPECT_EQ(Seen(), (std::vector<std::string>{"video_click", "video_noAds"}));
    Play(1.5);
    AdsController::PlayRewardAd([] {}, "skip");
    EXPECT_EQ(Seen().size(), 2u);
    // 2.5 s after the first press, but only 1 s after the dropped one: it is accepted because the
    // dropped press did not restart the guard.
    Play(1.0);
    AdsController::PlayRewardAd([] {}, "skip");
    EXPECT_EQ(Seen().size(), 4u);
}

TEST_F(AdsTest, RewardedVideoClosedWithoutRewardOnlyReportsTheClose) {
    ReadyAds* ads = InstallReadyAds();
    Play(3);
    bool rewarded = false;
    AdsController::PlayRewardAd([&] { rewarded = true; }, "skip");
    EXPECT_EQ(Seen(), (std::vector<std::string>{"video_click", "video_play"}));
    // The second press is ignored entirely, so not even a click is reported.
    AdsController::PlayRewardAd([&] { rewarded = true; }, "skip");  // one is already playing
    EXPECT_EQ(Seen().size(), 2u);

    rec.records.clear();
    Play(0.25);
    // The playing flag is still up, so the loss of focus is reported with the mode "ad" and not as
    // the player leaving.
    KraController::OnFocus(false);  // closing the ad takes the focus away
    EXPECT_NE(rec.Events("app_background")[0].json.find(R"("mode_name":"ad")"), std::string::npos);
    ads->CloseReward(false);
    MainThread::RunPending();
    EXPECT_FALSE(rewarded);
    EXPECT_EQ(rec.Events("video_fail").size(), 1u);
    EXPECT_TRUE(rec.Events("video_success").empty());
    EXPECT_EQ(SDKLocalData::RewardAdShowedCount(), 0);
    // A close without reward holds the flag for the same half second as one with a reward.
    Play(0.25);
    EXPECT_TRUE(AdsController::GetIsPlayingRewardAdOrInsertAd());
    Play(0.5);
    EXPECT_FALSE(AdsController::GetIsPlayingRewardAdOrInsertAd());
}

TEST_F(AdsTest, OnlineValuesPickTheUsersPair) {
    AdsController::SetInsertConfigDatas({"30", "1", "45", "0"});
    EXPECT_EQ(AdsController::insertAdInterval, 30.0f);
    EXPECT_EQ(AdsController::insertAdCompliance, 1);
    // The same four values now yield the second pair, 45 and 0.
    SDKLocalData::SetIsNatureUser(true);
    LogCapture log;
    AdsController::SetInsertConfigDatas({"30", "1", "45", "0"});
    EXPECT_EQ(AdsController::insertAdInterval, 45.0f);
    EXPECT_EQ(AdsController::insertAdCompliance, 0);
    EXPECT_TRUE(log.Contains("自然用户插屏配置:45,0"));

    // Two values hold nothing for an organic user, and "x" fails to parse before the assignment,
    // so both calls leave the interval at 45.
    EXPECT_THROW(AdsController::SetInsertConfigDatas({"30", "1"}), std::invalid_argument);
    EXPECT_THROW(AdsController::SetInsertConfigDatas({"30", "1", "x", "1"}), std::invalid_argument);
    EXPECT_EQ(AdsController::insertAdInterval, 45.0f);
    EXPECT_THROW(AdsController::SetInsertConfigDatas({"30", "1", "60", "y"}), std::invalid_argument);
    EXPECT_EQ(AdsController::insertAdInterval, 60.0f);  // stored before the mode failed
    EXPECT_EQ(AdsController::insertAdCompliance, 0);
    // An array that ends after the interval: the interval is in, the mode stays.
    EXPECT_THROW(AdsController::SetInsertConfigDatas({"30", "1", "75"}), std::invalid_argument);
    EXPECT_EQ(AdsController::insertAdInterval, 75.0f);
    EXPECT_EQ(AdsController::insertAdCompliance, 0);
    AdsController::SetInsertAdUnlockLevel(4);
    EXPECT_TRUE(log.Contains("解锁插屏关卡:4"));
}

// The steps build on each other: the removal set midway stays in force to the end of the test.
TEST_F(AdsTest, BannersFollowTheSwitches) {
    AdsController::ShowBanner();  // no banner ready: the adapter shows one once loaded
    EXPECT_TRUE(AdsController::isAutoShowBanner);
    AdsController::HideBanner();
    EXPECT_FALSE(AdsController::isAutoShowBanner);
    SDKLocalData::SetIsRemovedAds(true);
    AdsController::isAutoShowBanner = true;
    // Once ads are removed, asking for a banner cancels the remembered request instead of renewing
    // it.
    AdsController::ShowBanner();
    EXPECT_FALSE(AdsController::isAutoShowBanner);
    haveAd = false;
    AdsController::isAutoShowBanner = true;
    // HideBanner returns before it reaches the flag when the game has no ads, so the request
    // survives.
    AdsController::HideBanner();
    EXPECT_TRUE(AdsController::isAutoShowBanner);
}

TEST_F(AdsTest, InitAdsInstallsTheAdapterWithTheIds) {
    LogCapture log;
    ReadyAds* ads = InstallReadyAds();
    // A missing id is logged as an error but does not stop the set-up; the adapter is in place
    // afterwards.
    EXPECT_TRUE(log.Contains(LogType::Error, "请在菜单栏【SDK】中检查各广告的ID"));
    EXPECT_EQ(&AdsController::adsInstance(), ads);
    EXPECT_TRUE(AdsController::IsRewardAdReady());
}

}  // namespace

namespace {

// Covers both routes to the adapter: InitAds passes the current mode on, and the privacy listener
// passes on later changes in either direction.
TEST_F(AdsTest, ChildModeAsksForChildDirectedAdsAndAChangeReachesTheAdapter) {
    Privacy::SetChildMode(true);
    ReadyAds* ads = InstallReadyAds();
    EXPECT_TRUE(ads->childDirected) << "told before the ads are set up";
    Privacy::SetChildMode(false);
    EXPECT_FALSE(ads->childDirected);
    Privacy::SetChildMode(true);
    EXPECT_TRUE(ads->childDirected);
}

}  // namespace

/*
 * Gates, starts and closes rewarded videos and interstitials through one replaceable adapter, all
 * in static state. A play request passes the guards, is reported, raises a playing flag and goes
 * to the adapter; the close callback posts to the main thread, which restarts the pacing clock,
 * updates the counts and lowers the flag a little later. InitAds should run before an ad is
 * expected, since until then the slot holds the base adapter, which has none ready.
 */
#include "services/ads/ads_controller.h"

#include <stdexcept>

#include "infra/timer.h"
#include "infra/utility_tool.h"
#include "platform/core/clock.h"
#include "platform/core/log.h"
#include "platform/core/string_format.h"
#include "platform/engine/main_thread.h"
#include "services/analytics/analytics_controller.h"
#include "services/analytics/sdk_local_data.h"
#include "services/native/game_link.h"
#include "services/native/native_controller.h"
#include "services/net/privacy.h"
#include "services/sdk/sdk_id.h"

namespace {

constexpr float kRewardRequestGuardSeconds = 2.0f;
// The playing flags stay set this long after an ad closes, so that the focus changes caused by
// closing it are still reported as caused by an ad.
constexpr float kPlayingFlagHoldSeconds = 0.5f;

// The slot is created on first use and is not left empty: InitAds ignores a null adapter and
// ResetState puts a new base adapter in. That is why adsInstance can dereference it unchecked.
std::unique_ptr<AdsPlatformBase>& AdsSlot() {
    static std::unique_ptr<AdsPlatformBase> ads = std::make_unique<AdsPlatformBase>();
    return ads;
}

int ParseDecimal(const std::string& text, const char* what) {
    int value = 0;
    if (!UtilityTool::TryParseInt(text, value))
        throw std::invalid_argument(std::string(what) + " \"" + text + "\" " + UtilityTool::IntParseProblem(text));
    return value;
}

}  // namespace

AdsPlatformBase& AdsController::adsInstance() { return *AdsSlot(); }

void AdsController::SetInsertConfigDatas(const std::vector<std::string>& datas) {
    bool nature = SDKLocalData::IsNatureUser();
    // Bought users read values 0 and 1, organic users 2 and 3: from 30, 1, 45, 0 an organic user
    // gets an interval of 45 and mode 0. Only the user's own pair is checked, so two values are
    // enough for a bought user.
    size_t first = nature ? 2 : 0;
    auto tooShort = [&] {
        return std::invalid_argument("interstitial configuration needs 4 values, got " + std::to_string(datas.size()));
    };
    // The interval goes in before the mode is looked at: a missing or bad mode leaves the new
    // interval and the old mode in force.
    if (datas.size() <= first) throw tooShort();
    insertAdInterval = float(ParseDecimal(datas[first], "interstitial interval"));
    if (datas.size() <= first + 1) throw tooShort();
    insertAdCompliance = ParseDecimal(datas[first + 1], "interstitial compliance mode");
    Debug::Log(std::string(nature ? "自然用户插屏配置:" : "买量用户插屏配置:") + ToText(insertAdInterval) + "," +
               std::to_string(insertAdCompliance));
}

void AdsController::SetInsertAdUnlockLevel(int level) {
    insertAdUnlockLevel = level;
    Debug::Log("解锁插屏关卡:" + std::to_string(level));
}

// Decides on pacing alone; whether the adapter has an ad loaded is asked afterwards by
// PlayInsertAd. Placement names are compared exactly, so "Next" is refused in mode 1. An interval
// that has just been reached counts as passed.
bool AdsController::CheckCanPlayInsertAd(const std::string& sceneId) {
    if (skipAd || !GameLink::HaveAd() || SDKLocalData::IsRemovedAds()) return false;
    if (insertAdCompliance == 1) {
        static const char* const kAllowed[] = {"next", "again", "gaming_home", "completed_home", "type"};
        bool allowed = false;
        for (const char* a : kAllowed) allowed = allowed || sceneId == a;
        if (!allowed) return false;
    }
    if (GameLink::AllCompletedLevelCount() < insertAdUnlockLevel) return false;
    float since = Time::time() - lastAdOverTime;
    return since >= insertAdInterval;
}

void AdsController::Init() {
    // This comes before the early return, so a repeated Init still ends the suppression but does
    // not restart the pacing clock.
    skipAd = false;
    if (isInited) return;
    isInited = true;
    lastAdOverTime = Time::time();
}

void AdsController::InitAds(std::unique_ptr<AdsPlatformBase> adsCommon) {
    if (SDKID::TpRewardVideoId.empty() || SDKID::TpInsertId.empty() || SDKID::TpBannerId.empty())
        Debug::LogError("请在菜单栏【SDK】中检查各广告的ID");
    // A null argument keeps the adapter already in the slot and initialises that one.
    if (adsCommon) AdsSlot() = std::move(adsCommon);
    AdsPlatformBase& ads = adsInstance();
    // The adapter has to know whether ads are child-directed before it receives its ids and starts
    // loading.
    ApplyPrivacy();
    static int privacyListener = 0;
    // Registered once per process, however often InitAds runs. The listener goes through
    // adsInstance, so it reaches whichever adapter is installed at that moment.
    if (privacyListener == 0) privacyListener = Privacy::AddListener(&AdsController::ApplyPrivacy);
    ads.InitAdId(SDKID::TpRewardVideoId, SDKID::TpInsertId, SDKID::TpBannerId, SDKID::TpSpId);
    ads.InitRewardAd();
    ads.InitInsertAd();
    ads.InitBanner();
}

void AdsController::ApplyPrivacy() {
    bool child = !Privacy::PersonalisedAds();
    Debug::Log(std::string("ads: ") + (child ? "child-directed, not personalised" : "personalised allowed"));
    adsInstance().SetChildDirected(child);
}

bool AdsController::IsRewardAdReady() { return adsInstance().IsRewardAdReady(); }
bool AdsController::IsInsertAdReady() { return adsInstance().IsInsertAdReady(); }
bool AdsController::IsBannerReady() { return adsInstance().IsBannerReady(); }

void AdsController::PlayRewardAd(std::function<void()> callback, const std::string& source) {
    if (isPlayingRewardAd) return;
    if (Time::time() - lastRequestRewardAdTime < kRewardRequestGuardSeconds) return;  // a double tap
    // Stored after both guards, so a dropped tap cannot replace the callback of the video that is
    // playing.
    rewardAdCallback = std::move(callback);
    rewardAdSource = source;
    AnalyticsController::UploadRewardAdEvent(RewardAdEventType::点击按钮, source);
    if (skipAd || !GameLink::HaveAd()) {
        // The reward takes the same posted path as a real close, so the callback runs after this
        // method has returned.
        OnCloseRewardAd(true);
        return;
    }
    // Set even if no ad turns out to be ready, which limits repeated taps to one report per two
    // seconds. A dropped tap does not get here and so does not extend the wait.
    lastRequestRewardAdTime = Time::time();
    if (adsInstance().IsRewardAdReady()) {
        SetIsPlayingRewardAd(true);
        AnalyticsController::UploadRewardAdEvent(RewardAdEventType::播放广告, source);
        adsInstance().PlayRewardAd(&AdsController::OnCloseRewardAd, source);
    } else {
        AnalyticsController::UploadRewardAdEvent(RewardAdEventType::无广告, rewardAdSource);
    }
}

void AdsController::OnCloseRewardAd(bool haveReward) {
    // The adapter may call from its own thread. Only the flag is captured; the static state is
    // touched once the posted work runs on the main thread.
    MainThread::Post([haveReward] {
        // Zero lifts the double-tap guard for the next request; the playing flag still blocks it
        // during the hold time.
        lastRequestRewardAdTime = 0;
        lastAdOverTime = Time::time();
        Timer::SetTimeout(kPlayingFlagHoldSeconds, Action([] { SetIsPlayingRewardAd(false); }));
        if (haveReward) {
            AnalyticsController::UploadRewardAdEvent(RewardAdEventType::成功领奖, rewardAdSource);
            if (rewardAdCallback) rewardAdCallback();
            SDKLocalData::SetRewardAdShowedCount(SDKLocalData::RewardAdShowedCount() + 1);
        }
        // Sent with or without a reward, after the success report if there is one.
        AnalyticsController::UploadRewardAdEvent(RewardAdEventType::关闭广告, rewardAdSource);
    });
}

void AdsController::PlayInsertAd(const std::string& source) {
    AnalyticsController::UploadInsertAdEvent(InsertAdEventType::检查插屏是否可播, source);
    if (!CheckCanPlayInsertAd(source)) return;
    AnalyticsController::UploadInsertAdEvent(InsertAdEventType::需要播放插屏, source);
    // Asked after the pacing rule, so the reports tell an interstitial that was not due from one
    // that was due but not loaded.
    if (!adsInstance().IsInsertAdReady()) {
        AnalyticsController::UploadInsertAdEvent(InsertAdEventType::无广告, source);
        return;
    }
    SetIsPlayingInsertAd(true);
    AnalyticsController::UploadInsertAdEvent(InsertAdEventType::播放广告, source);
    adsInstance().PlayInsertAd(&AdsController::OnCloseInsertAd, source);
}

void AdsController::OnCloseInsertAd() {
    MainThread::Post([] {
        Timer::SetTimeout(kPlayingFlagHoldSeconds, Action([] { SetIsPlayingInsertAd(false); }));
        lastAdOverTime = Time::time();
        SDKLocalData::SetIntsertAdShowedCount(SDKLocalData::IntsertAdShowedCount() + 1);
    });
}

void AdsController::SetIsPlayingRewardAd(bool value) {
    isPlayingRewardAd = value;
    // The native side gets the combined state, so ending one kind of ad does not report the screen
    // free while the other is still flagged.
    NativeController::SetIsPlayingRewardAdOrInsertAd(isPlayingInsertAd || isPlayingRewardAd);
}

void AdsController::SetIsPlayingInsertAd(bool value) {
    isPlayingInsertAd = value;
    NativeController::SetIsPlayingRewardAdOrInsertAd(isPlayingInsertAd || isPlayingRewardAd);
}

void AdsController::ShowBanner() {
    if (skipAd || !GameLink::HaveAd()) return;
    if (SDKLocalData::IsRemovedAds()) {
        isAutoShowBanner = false;
    } else if (adsInstance().IsBannerReady()) {
        adsInstance().ShowBanner();
    } else {
        // The request is remembered here; showing the banner later is up to the adapter once it
        // has loaded.
        isAutoShowBanner = true;
    }
}

void AdsController::HideBanner() {
    // With ads off nothing is changed, not even a remembered banner request.
    if (skipAd || !GameLink::HaveAd()) return;
    isAutoShowBanner = false;
    adsInstance().HideBanner();
}

// The three pacing values repeat the initialisers in the header and must change together with
// them. The flags are written directly, so the native side is not told, and the old adapter is
// destroyed, which invalidates pointers to it.
void AdsController::ResetState() {
    insertAdInterval = 30.0f;
    insertAdCompliance = 1;
    insertAdUnlockLevel = 2;
    AdsSlot() = std::make_unique<AdsPlatformBase>();
    isInited = false;
    skipAd = false;
    isPlayingInsertAd = false;
    isPlayingRewardAd = false;
    isAutoShowBanner = false;
    lastRequestRewardAdTime = 0;
    lastAdOverTime = 0;
    rewardAdCallback = {};
    rewardAdSource.clear();
}

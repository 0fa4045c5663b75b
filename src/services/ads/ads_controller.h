#pragma once
// The one place that decides whether a rewarded video or an interstitial may play, asks the ads
// adapter to play it, reports each step, counts the ads seen and tells the native side whether
// an ad owns the screen.
//
// Interstitial pacing (CheckCanPlayInsertAd), in order: ads on and not removed; with compliance
// mode 1 only the placements "next", "again", "gaming_home", "completed_home", "type"; at least
// `insertAdUnlockLevel` completed levels; at least `insertAdInterval` seconds of game time since
// the last ad of either kind closed (or Init ran). The interval and mode come from the online
// configuration, one pair for bought and one for organic users.
//
// Times are game time (Time::time(), seconds). The adapter's close callbacks may come from any
// thread; they only post their work to the main thread.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "services/ads/ads_platform_base.h"

class AdsController {
public:
    static inline bool isAutoShowBanner = false;  // a banner was asked for; the adapter shows it once loaded
    // Pacing parameters, written by the online configuration through the setters below.
    static inline float insertAdInterval = 30.0f;  // seconds since the last ad closed
    static inline int insertAdCompliance = 1;      // 1: allowed placements only; else any
    static inline int insertAdUnlockLevel = 2;     // completed levels needed

    /// The online value "bought interval,bought mode,organic interval,organic mode", split.
    /// Throws std::invalid_argument for a piece that is not a decimal integer or too few pieces;
    /// the interval is stored before the mode is read.
    static void SetInsertConfigDatas(const std::vector<std::string>& datas);
    static void SetInsertAdUnlockLevel(int level);

    /// Starts the pacing clock (once) and switches the suppression off.
    static void Init();
    /// Installs and initialises an adapter (the SDK start-up's adapter hook calls this).
    static void InitAds(std::unique_ptr<AdsPlatformBase> adsCommon);
    /// Tells the adapter whether the ads are child-directed (child mode); InitAds does it, and
    /// every change of the privacy switches after it.
    static void ApplyPrivacy();

    static bool IsRewardAdReady();
    static bool IsInsertAdReady();
    static bool IsBannerReady();
    /// `callback` runs only if the reward is granted.
    static void PlayRewardAd(std::function<void()> callback, const std::string& source);
    static void PlayInsertAd(const std::string& source);
    static void ShowBanner();
    static void HideBanner();
    static bool GetIsPlayingRewardAdOrInsertAd() { return isPlayingInsertAd || isPlayingRewardAd; }

    static AdsPlatformBase& adsInstance();
    /// Game time at which the last ad of either kind closed (or Init ran).
    static float LastAdOverTime() { return lastAdOverTime; }
    /// Suppresses every ad and grants rewards at once (tools); Init switches it off.
    static void SetSkipAd(bool value) { skipAd = value; }
    /// Back to the values of a fresh process (tests).
    static void ResetState();

protected:
    static bool CheckCanPlayInsertAd(const std::string& sceneId);

private:
    static void OnCloseRewardAd(bool haveReward);
    static void OnCloseInsertAd();
    static void SetIsPlayingRewardAd(bool value);
    static void SetIsPlayingInsertAd(bool value);

    static inline bool isInited = false;
    static inline bool skipAd = false;
    static inline bool isPlayingInsertAd = false;
    static inline bool isPlayingRewardAd = false;
    static inline float lastRequestRewardAdTime = 0;
    static inline float lastAdOverTime = 0;
    static inline std::function<void()> rewardAdCallback;
    static inline std::string rewardAdSource;
};

#pragma once
// The small values the analytics and ads layers keep in the preferences. Booleans are stored as
// ints (1 for true) and read as true only when the stored int is 1. Writing either ad counter
// broadcasts AdsEvent::广告次数变化 on the event center.
#include <string>

class SDKLocalData final {
public:
    static int OnLineTime();  // seconds online since the last "app_run" report
    static void SetOnLineTime(int value);
    static int TotalOnLineTime();  // seconds online since installation
    static void SetTotalOnLineTime(int value);
    static bool IsRemovedAds();
    static void SetIsRemovedAds(bool value);
    static bool IsPraised();
    static void SetIsPraised(bool value);
    static bool IsNewUser();  // default true: no launch has passed the version check yet
    static void SetIsNewUser(bool value);
    static bool IsNatureUser();  // organic install
    static void SetIsNatureUser(bool value);
    static int IntsertAdShowedCount();
    static void SetIntsertAdShowedCount(int value);
    static int RewardAdShowedCount();
    static void SetRewardAdShowedCount(int value);
    static std::string FirstInstallVersion();
    static void SetFirstInstallVersion(const std::string& value);
    static int CurrentVersionLaunchCount();  // launches since installation, this one included
    static void SetCurrentVersionLaunchCount(int value);

    /// True at the first read of a calendar day (key "lastDay"); each true answer moves the
    /// stored day to today.
    static bool IsTodayFirstLaunch();
};

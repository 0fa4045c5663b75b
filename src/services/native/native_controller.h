#pragma once
// The one door to the phone's own services. Every request goes to the platform object, made on
// first use for the platform the game runs on (Android: the app's native code; elsewhere the
// desktop object) and kept for the process.
#include <memory>
#include <string>

#include "services/native/native_platform_base.h"

class NativeController final {
public:
    /// Forwards only while the vibration switch of the settings is on.
    static void PlayVibrate(VibrateType type);
    static bool GetAuthorizationState();
    static void SetIsPlayingRewardAdOrInsertAd(bool isPlay);
    static void SetIsRemovedSpAd(bool value);
    static void SetIsPaying(bool value);
    static void OpenReview();
    static std::string GetDeviceId();
    static std::string GetDeviceManu();
    static std::string GetDeviceBoard();
    static std::string GetDeviceBrand();
    static std::string GetDeviceModel();
    static std::string GetDeviceSystemVersion();
    static bool GetIsTablet();
    static std::string GetNetwork();
    static std::string GetCountry();
    static std::string GetProvider();
    static std::string GetLanguage();
    static bool CanInitAds();
    /// See NativePlatformBase::SharePicture.
    static std::string SharePicture(const std::string& pngPath, const std::string& fileName);

    /// The platform object (made on first use).
    static NativePlatformBase& platform();
    /// Replaces the platform object (tests, an app with its own native side); null restores
    /// the default made on next use.
    static void SetPlatform(std::unique_ptr<NativePlatformBase> platform);
};

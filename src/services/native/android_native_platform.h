#pragma once
// The app's native Android code: a utility class of static methods (device facts, vibration)
// and the app's activity, whose running instance sits in the activity class's static field
// "currentActivity" (ad-state flags). Both classes are found on first use through JavaBridge
// and kept; their names are the "define" settings "NativeUtilsClassName" and
// "ActivityClassName". Without a Java side every call falls back to the base answer.
#include <memory>

#include "services/native/java_bridge.h"
#include "services/native/native_platform_base.h"

class AndroidNativePlatform final : public NativePlatformBase {
public:
    /// Vibration lengths in milliseconds.
    static constexpr int kShortMs = 30, kMediumMs = 100, kLongMs = 500;

    void PlayVibrate(VibrateType type) override;
    void OpenReview() override;
    void SetIsPlayingRewardAdOrInsertAd(bool isPlay) override;
    void SetIsRemovedSpAd(bool value) override;
    /// The event-tracking SDK's device id.
    std::string DeviceId() override;
    std::string DeviceManu() override;
    std::string DeviceBoard() override;
    std::string DeviceBrand() override;
    std::string DeviceModel() override;
    std::string DeviceSystemVersion() override;
    std::string Network() override;
    std::string Country() override;
    std::string Provider() override;
    bool IsTablet() override;
    std::string GetLanguage() override;
    bool CanInitAds() override;
    /// The utility class's "SharePicture"(path, file name) opens the share sheet; "shared" then.
    std::string SharePicture(const std::string& pngPath, const std::string& fileName) override;

private:
    JavaClass* Utils();
    JavaClass* Activity();
    void CallActivity(const char* method, bool value);

    std::shared_ptr<JavaClass> utils_, activity_;
    bool utilsLooked_ = false, activityLooked_ = false;
};

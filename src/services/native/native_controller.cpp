/*
 * Keeps one platform object for the whole process and forwards each static call to it. The object
 * sits in Slot(), is created by platform() when the slot is empty, and can be swapped through
 * SetPlatform. Apart from vibration, which first asks the player's setting, the calls pass
 * straight through, so differences between platforms belong in the NativePlatformBase subclasses.
 */
#include "services/native/native_controller.h"

#include "services/native/android_native_platform.h"
#include "services/native/desktop_native_platform.h"
#include "services/native/game_link.h"

namespace {
// A function-local static is built on the first call, so the slot is ready even if another static
// object's initializer asks for the platform.
std::unique_ptr<NativePlatformBase>& Slot() {
    static std::unique_ptr<NativePlatformBase> platform;
    return platform;
}
}  // namespace

// The reference stays valid only until SetPlatform replaces the object, so fetch it for each use,
// as the forwarding methods do, rather than keeping it.
NativePlatformBase& NativeController::platform() {
    auto& p = Slot();
    // True on the first use and again after SetPlatform(nullptr), which is how the default object
    // comes back.
    if (!p) {
#if defined(__ANDROID__)
        p = std::make_unique<AndroidNativePlatform>();
#else
        p = std::make_unique<DesktopNativePlatform>();
#endif
    }
    return *p;
}

// Assigning destroys the previous platform object at once; no call into it may still be running.
void NativeController::SetPlatform(std::unique_ptr<NativePlatformBase> platform) { Slot() = std::move(platform); }

void NativeController::PlayVibrate(VibrateType type) {
    // The setting is read on each request, so a change takes effect immediately. An unset link
    // counts as on. With vibration off, the platform object is not even created by this call.
    if (GameLink::VibrationOn()) platform().PlayVibrate(type);
}
bool NativeController::GetAuthorizationState() { return platform().GetAuthorizationState(); }
void NativeController::SetIsPlayingRewardAdOrInsertAd(bool isPlay) { platform().SetIsPlayingRewardAdOrInsertAd(isPlay); }
void NativeController::SetIsRemovedSpAd(bool value) { platform().SetIsRemovedSpAd(value); }
void NativeController::SetIsPaying(bool value) { platform().SetIsPaying(value); }
void NativeController::OpenReview() { platform().OpenReview(); }
std::string NativeController::GetDeviceId() { return platform().DeviceId(); }
std::string NativeController::GetDeviceManu() { return platform().DeviceManu(); }
std::string NativeController::GetDeviceBoard() { return platform().DeviceBoard(); }
std::string NativeController::GetDeviceBrand() { return platform().DeviceBrand(); }
std::string NativeController::GetDeviceModel() { return platform().DeviceModel(); }
std::string NativeController::GetDeviceSystemVersion() { return platform().DeviceSystemVersion(); }
bool NativeController::GetIsTablet() { return platform().IsTablet(); }
std::string NativeController::GetNetwork() { return platform().Network(); }
std::string NativeController::GetCountry() { return platform().Country(); }
std::string NativeController::GetProvider() { return platform().Provider(); }
std::string NativeController::GetLanguage() { return platform().GetLanguage(); }
bool NativeController::CanInitAds() { return platform().CanInitAds(); }

std::string NativeController::SharePicture(const std::string& pngPath, const std::string& fileName) {
    return platform().SharePicture(pngPath, fileName);
}

#pragma once
// The native side of a desktop computer: what the operating system tells about the machine and
// the user's locale, where the neutral answers of the base would be poor. Vibration, the store
// and the ad-state flags have nothing to reach on a desktop and keep the base's no-ops; the
// store review, which a desktop has not got, logs the store page of this app it stands for.
#include "services/native/native_platform_base.h"

class DesktopNativePlatform final : public NativePlatformBase {
public:
    std::string DeviceManu() override;
    std::string DeviceBoard() override;
    std::string DeviceSystemVersion() override;
    /// The two-letter region of the user's locale; the base answer when the locale has none.
    std::string Country() override;
    /// The two-letter language of the user's locale; the base answer when there is none.
    std::string GetLanguage() override;
    /// A desktop has no vibration motor: the request is logged ("Vibrate: Short") and dropped.
    void PlayVibrate(VibrateType type) override;
    /// Logs "store review: " and this app's store page.
    void OpenReview() override;
};

class IOSNativePlatform final : public NativePlatformBase {};

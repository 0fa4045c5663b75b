/*
 * Supplies the neutral answers a platform gives when it does not override a method: actions do
 * nothing, permission questions answer true, and unknown facts are empty or fixed texts.
 * Subclasses also call these versions as their fallback, so a change here reaches them too.
 */
#include "services/native/native_platform_base.h"

#include "platform/engine/system_info.h"
#include "services/native/game_link.h"

void NativePlatformBase::PlayVibrate(VibrateType) {}
bool NativePlatformBase::GetAuthorizationState() { return true; }
void NativePlatformBase::SetIsPlayingRewardAdOrInsertAd(bool) {}
void NativePlatformBase::SetIsRemovedSpAd(bool) {}
void NativePlatformBase::SetIsPaying(bool) {}
void NativePlatformBase::OpenReview() {}
std::string NativePlatformBase::DeviceId() { return SystemInfo::DeviceUniqueIdentifier(); }
std::string NativePlatformBase::DeviceManu() { return ""; }
std::string NativePlatformBase::DeviceBoard() { return ""; }
std::string NativePlatformBase::DeviceBrand() { return ""; }
std::string NativePlatformBase::DeviceModel() { return SystemInfo::DeviceModel(); }
std::string NativePlatformBase::DeviceSystemVersion() { return ""; }

// Judges by shape, height over width: 1536 by 2048 gives 1.33 and counts as a tablet, while 1080
// by 1920 gives 1.778, just above the limit, and does not.
bool NativePlatformBase::IsTablet() {
    auto [width, height] = GameLink::ScreenSize();
    // An unset screen link answers 0 by 0; this avoids the division and reports no tablet.
    if (width <= 0 || height <= 0) return false;
    return float(height) / float(width) < 1.77f;
}

// DeviceUtils::GetIsNetworkConnected compares with "notReachable" literally, so both places must
// change together.
std::string NativePlatformBase::Network() { return SystemInfo::InternetReachable() ? "reachable" : "notReachable"; }
std::string NativePlatformBase::Country() { return "China"; }
std::string NativePlatformBase::Provider() { return ""; }
std::string NativePlatformBase::GetLanguage() { return "en"; }
bool NativePlatformBase::CanInitAds() { return true; }

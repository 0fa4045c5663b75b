#include "services/native/desktop_native_platform.h"

#include "platform/core/log.h"
#include "platform/engine/system_info.h"

std::string DesktopNativePlatform::DeviceManu() { return SystemInfo::DeviceVendor(); }
std::string DesktopNativePlatform::DeviceBoard() { return SystemInfo::DeviceBoardName(); }
std::string DesktopNativePlatform::DeviceSystemVersion() { return SystemInfo::SystemVersion(); }

std::string DesktopNativePlatform::Country() {
    std::string region = SystemInfo::RegionCode();
    return region.empty() ? NativePlatformBase::Country() : region;
}

std::string DesktopNativePlatform::GetLanguage() {
    std::string language = SystemInfo::SystemLanguage();
    return language.empty() ? NativePlatformBase::GetLanguage() : language;
}

void DesktopNativePlatform::PlayVibrate(VibrateType type) {
    static const char* const kNames[] = {"Short", "Medium", "Long"};
    int i = int(type);
    Debug::Log(std::string("Vibrate: ") + (i >= 0 && i < 3 ? kNames[i] : "?"));
}

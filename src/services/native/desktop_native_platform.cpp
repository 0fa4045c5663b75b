/*
 * Answers device questions from SystemInfo and turns actions a desktop cannot perform into log
 * lines. When the system gives no region or language, the base class's answer is used, so neither
 * text is left empty.
 */
#include "services/native/desktop_native_platform.h"

#include "platform/core/log.h"
#include "platform/engine/system_info.h"
#include "services/native/store_links.h"
#include "services/net/services_settings.h"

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
    // The enum's number picks the name, so kNames must keep the order of VibrateType. A value
    // outside 0 to 2 logs "?" instead of reading past the array.
    int i = int(type);
    Debug::Log(std::string("Vibrate: ") + (i >= 0 && i < 3 ? kNames[i] : "?"));
}

void DesktopNativePlatform::OpenReview() {
    std::string address = StoreLinks::MarketDetails(ServicesSettings::Text("app", "packageName"));
    Debug::Log("store review: " + (address.empty() ? std::string("no store page (the package name setting is unusable)") : address));
}

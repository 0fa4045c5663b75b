/*
 * Runs install attribution from launch to teardown. Start checks the key and child mode, then
 * StartAttribution brings up the SDK, measures the device and starts a one-second timer. From then
 * on the timer and the ad-count event lead to milestone checks that send through one shared SDK
 * slot, while the SDK's callbacks record whether the install was organic. The measured memory
 * gates both checks, so no milestone goes out before CheckAdvice has run.
 */
#include "services/analytics/af_manager.h"

#include <algorithm>
#include <cctype>

#include "infra/event_center.h"
#include "infra/timer.h"
#include "platform/core/log.h"
#include "services/ads/ads_event.h"
#include "services/analytics/analytics_controller.h"
#include "services/analytics/sdk_local_data.h"
#include "services/native/device_utils.h"
#include "services/native/native_controller.h"
#include "services/net/privacy.h"
#include "services/net/services_settings.h"
#include "services/sdk/sdk_id.h"
#include "services/sdk/sdk_init_type.h"

namespace {
std::unique_ptr<AFPlatformBase>& SdkSlot() {
    static std::unique_ptr<AFPlatformBase> sdk;
    return sdk;
}
}  // namespace

AFPlatformBase& AFManager::sdk() {
    auto& s = SdkSlot();
    if (!s) s = std::make_unique<AFPlatformBase>();
    return *s;
}

// Install an adapter before Start: calls already made to the earlier object are not replayed. That
// object is destroyed here, so do not keep a reference obtained from sdk().
void AFManager::SetSdk(std::unique_ptr<AFPlatformBase> sdk) { SdkSlot() = std::move(sdk); }

void AFManager::Start() {
    // Registered ahead of the key and child-mode exits; until CheckAdvice runs, deviceMemory is 0,
    // which counts as a low device and keeps the handler silent.
    EventCenter::AddListener(AdsEvent::广告次数变化, this, &AFManager::CheckUploadAllAdCount);
    listening = true;
    devKey = SDKID::AfDevKey;
    appID = SDKID::AfAppId;
    if (!CheckKeys()) return;
    if (Privacy::ChildMode()) {
        // The attribution SDK sends the advertising id: a child's install is not attributed.
        // Turning child mode off starts it then, as it would have started here.
        Debug::Log("[AF]install attribution not started: child mode");
        // The listener stays registered after it fires, so `started` keeps a later switch of child
        // mode from adding a second timer.
        privacyListener = Privacy::AddListener([this] {
            if (!Privacy::ChildMode() && !started) StartAttribution();
        });
        return;
    }
    StartAttribution();
}

void AFManager::StartAttribution() {
    started = true;
    InitAF();
    CheckAdvice();
    int total = SDKLocalData::TotalOnLineTime();
    // Integer division rounds down to a whole step: 1000 s gives 900, so 5, 10 and 15 minutes
    // count as done in earlier runs and 20 is next.
    onlineMilestoneDone = total / kMilestoneStepSeconds * kMilestoneStepSeconds;
    if (total < kLastOnlineMilestoneSeconds)
        Timer::SetInterval(1, Action::Bind(this, &AFManager::CheckUploadOnLineTime), false, 0);
}

void AFManager::OnDestroy() {
    if (listening) EventCenter::RemoveListener(AdsEvent::广告次数变化, this, &AFManager::CheckUploadAllAdCount);
    listening = false;
    if (privacyListener != 0) Privacy::RemoveListener(privacyListener);
    privacyListener = 0;
    // The timer holds this object; it must not outlive it.
    Timer::ClearTimer(Action::Bind(this, &AFManager::CheckUploadOnLineTime));
}

void AFManager::Init(const std::string& _devKey, const std::string& _appID) {
    devKey = _devKey;
    appID = _appID;
    if (CheckKeys() && !Privacy::ChildMode()) InitAF();
}

bool AFManager::CheckKeys() {
    if (devKey.empty()) {
        Debug::LogError("请在菜单栏【SDK】中检查AfDevKey");
        return false;
    }
    return true;
}

void AFManager::InitAF() {
    AFPlatformBase& s = sdk();
    s.SetIsDebug(false);
    s.SetHost(ServicesSettings::Text("attribution", "hostPrefix"), ServicesSettings::Text("attribution", "hostName"));
    // Without a listener no callbacks arrive, so the organic flag keeps its stored value. The user
    // id follows before StartSDK, so it is in place when the SDK starts.
    s.InitSDK(devKey, appID, getConversionData ? this : nullptr);
    s.SetCustomerUserId(NativeController::GetDeviceId() + "|" + SDKID::KraId);
    s.StartSDK();
}

void AFManager::CheckAdvice() {
    deviceMemory = DeviceUtils::GetDeviceMemory();
    Debug::Log("[AF]设备内存" + std::to_string(deviceMemory) + "G");
    AnalyticsController::SetDeviceMemorySizeProperty(deviceMemory);
    bool tablet = NativeController::GetIsTablet();
    Debug::Log(std::string("[AF]设备") + (tablet ? "是平板" : "是手机"));
    AnalyticsController::SetDeviceIsPadProperty(tablet);
}

void AFManager::CheckUploadOnLineTime() {
    // Child mode turned on after the start: the SDK runs on until the next launch, unfed.
    if (IsLowDevice() || Privacy::ChildMode()) return;
    int t = SDKLocalData::TotalOnLineTime();
    int reached = std::min(t, kLastOnlineMilestoneSeconds) / kMilestoneStepSeconds * kMilestoneStepSeconds;
    // Sends every step passed since the last check: with 600 done and t = 1210, reached is 1200,
    // so Lv.15 and Lv.20 go out. Steps passed while child mode held this back are caught up the
    // same way.
    for (int m = onlineMilestoneDone + kMilestoneStepSeconds; t > 0 && m <= reached; m += kMilestoneStepSeconds) {
        Debug::Log("[AF]上报用户时长:" + std::to_string(m / 60));
        sdk().SendEvent("online_time_Lv." + std::to_string(m / 60), {});
        onlineMilestoneDone = m;
    }
    if (t > kLastOnlineMilestoneSeconds) Timer::ClearTimer(Action::Bind(this, &AFManager::CheckUploadOnLineTime));
}

void AFManager::CheckUploadAllAdCount() {
    if (IsLowDevice() || Privacy::ChildMode()) return;
    int n = SDKLocalData::IntsertAdShowedCount() + SDKLocalData::RewardAdShowedCount();
    // Totals such as 5 or 45 are sent; 12 fails the remainder test and 50 is already outside.
    if (n >= kAdMilestoneLimit || n % kAdMilestoneStep != 0) return;
    Debug::Log("[AF]上报总广告次数：" + std::to_string(n));
    sdk().SendEvent("video_count_" + std::to_string(n), {});
}

void AFManager::onConversionDataSuccess(const std::string& conversionData) {
    EventCenter::Broadcast(SDKInitType::InitSuccess, SDKInitSuccessType::AfInitSuccess);
    sdk().AFLog("didReceiveConversionData", conversionData);
    std::map<std::string, std::string> data = sdk().CallbackStringToDictionary(conversionData);
    auto status = data.find("af_status");
    if (data.empty() || status == data.end()) return;
    std::string lower = status->second;
    // tolower is undefined for negative values, hence the unsigned char parameter.
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    // Any other status clears the flag only when a media source is named; otherwise the stored
    // value stays.
    if (status->second == "Organic" || lower == "organic") {
        SDKLocalData::SetIsNatureUser(true);
    } else if (data.count("media_source")) {
        SDKLocalData::SetIsNatureUser(false);
    }
}

void AFManager::onConversionDataFail(const std::string& error) { sdk().AFLog("didReceiveConversionDataWithError", error); }

void AFManager::onAppOpenAttribution(const std::string& attributionData) {
    sdk().AFLog("onAppOpenAttribution", attributionData);
    (void)sdk().CallbackStringToDictionary(attributionData);
}

void AFManager::onAppOpenAttributionFailure(const std::string& error) { sdk().AFLog("onAppOpenAttributionFailure", error); }

/*
 * Collects start-up reports in the states array and repaints the labels from it on each update, so
 * an event handler never touches a label itself. Listening runs from Start to OnDestroy, and
 * reports sent before Start are not picked up by this screen.
 */
#include "services/sdk/sdk_debug_manager.h"

#include "infra/event_center.h"
#include "platform/core/log.h"
#include "services/ads/ads_controller.h"
#include "services/native/device_utils.h"
#include "services/native/native_controller.h"

void SDKDebugManager::Start() {
    // Kra is marked as started outright, since SDKInitSuccessType has no value that could report
    // it.
    states[Kra] = true;
    EventCenter::AddListener(SDKInitType::InitSuccess, this, &SDKDebugManager::SetSDKState);
    listening = true;
    DebugDeviceInfos();
}

void SDKDebugManager::OnDestroy() {
    // The flag skips the removal when Start never ran and nothing was registered. Without the
    // removal the event center would keep a handler bound to a destroyed component.
    if (listening) EventCenter::RemoveListener(SDKInitType::InitSuccess, this, &SDKDebugManager::SetSDKState);
    listening = false;
}

void SDKDebugManager::SetSDKState(SDKInitSuccessType type) {
    switch (type) {
        case SDKInitSuccessType::AfInitSuccess: states[Af] = true; break;
        case SDKInitSuccessType::PayInitSuccess: states[Pay] = true; break;
        // Each of the three ad formats also turns on Tp, so Tp shows success as soon as one of
        // them has reported. No case touches Bugly or Firebase.
        case SDKInitSuccessType::RewardInitSuccess: states[Tp] = states[RewardAd] = true; break;
        case SDKInitSuccessType::InsertInitSuccess: states[InsertAd] = states[Tp] = true; break;
        case SDKInitSuccessType::BannerInitSuccess: states[Banner] = states[Tp] = true; break;
    }
}

void SDKDebugManager::SetTextState(SdkStateLabel& label, bool state) {
    label.text = state ? "成功" : "失败";
    label.color = state ? kSuccessColor : kFailureColor;
}

void SDKDebugManager::Update() {
    // The step is per frame, not per second: a sweep takes about 1000 frames, roughly 17 seconds
    // at 60 frames per second, then restarts at 0.
    progressFill += 0.001f;
    if (progressFill >= 1) progressFill = 0;
    for (int i = 0; i < kLineCount; ++i) SetTextState(labels[size_t(i)], states[size_t(i)]);
}

void SDKDebugManager::DebugDeviceInfos() {
    Debug::Log("设备ID：" + DeviceUtils::GetDeviceId());
    Debug::Log("设备制造商：" + DeviceUtils::GetDeviceManu());
    Debug::Log("设备品牌：" + DeviceUtils::GetDeviceBrand());
    Debug::Log("设备处理器：" + DeviceUtils::GetDeviceBoard());
    Debug::Log("设备型号：" + DeviceUtils::GetDeviceModel());
    Debug::Log("国家：" + DeviceUtils::GetCountry());
    Debug::Log(std::string("是否是平板：") + (DeviceUtils::GetIsTablet() ? "True" : "False"));
    Debug::Log("当前网络类型：" + DeviceUtils::GetNetwork());
    Debug::Log("服务提供商：" + DeviceUtils::GetProvider());
    Debug::Log("设备内存：" + std::to_string(DeviceUtils::GetDeviceMemory()));
    Debug::Log("项目发行渠道：" + DeviceUtils::GetProjectChannelSource());
    Debug::Log("系统语言：" + DeviceUtils::GetSystemLanguage());
}

void SDKDebugManager::OnClickPlayShortVibrateButton() { NativeController::PlayVibrate(VibrateType::Short); }
void SDKDebugManager::OnClickPlayMidVibrateButton() { NativeController::PlayVibrate(VibrateType::Medium); }
void SDKDebugManager::OnClickPlayLongVibrateButton() { NativeController::PlayVibrate(VibrateType::Long); }
void SDKDebugManager::OnClickPlayInsertAdButton() { AdsController::PlayInsertAd(""); }
void SDKDebugManager::OnClickPlayRewardAdButton() {
    // The reward callback does nothing, so trying the button grants no reward through it, and the
    // placement name is left empty.
    AdsController::PlayRewardAd([] {}, "");
}

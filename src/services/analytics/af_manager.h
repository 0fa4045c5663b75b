#pragma once
// Install attribution: starts the attribution SDK, ties its user to the event-tracking device
// id, learns whether the install is organic (which picks the interstitial pacing pair), reports
// the device's memory and form factor, and sends milestones: time online in 5-minute steps up
// to an hour, and ads seen in steps of 5 below 50. Devices with less than 3 GB send no
// milestones. In child mode (services/net/privacy.h) the SDK is not started and nothing is
// sent to it; turning child mode off starts it at once.
#include <map>
#include <memory>
#include <string>

#include "infra/mono_singleton.h"
#include "services/analytics/af_platform_base.h"

class AFManager final : public MonoSingleton<AFManager> {
public:
    static constexpr int kMilestoneStepSeconds = 300;
    static constexpr int kLastOnlineMilestoneSeconds = 3600;
    static constexpr int kAdMilestoneStep = 5;
    static constexpr int kAdMilestoneLimit = 50;

    bool isDebug = false;           // scene setting; the SDK always starts with debug off
    bool getConversionData = true;  // register for the attribution callbacks

    /// The attribution SDK; a neutral base until an adapter is installed.
    static AFPlatformBase& sdk();
    static void SetSdk(std::unique_ptr<AFPlatformBase> sdk);

    /// Sets the keys and starts the SDK when they are valid (no caller in the game's flows).
    void Init(const std::string& _devKey, const std::string& _appID);
    bool IsLowDevice() const { return deviceMemory < 3; }
    int DeviceMemory() const { return deviceMemory; }

    // The SDK's attribution callbacks.
    void onConversionDataSuccess(const std::string& conversionData);
    void onConversionDataFail(const std::string& error);
    void onAppOpenAttribution(const std::string& attributionData);
    void onAppOpenAttributionFailure(const std::string& error);

    void CheckUploadOnLineTime();
    void CheckUploadAllAdCount();

protected:
    void Start() override;
    void OnDestroy() override;

private:
    bool CheckKeys();
    void StartAttribution();
    void InitAF();
    void CheckAdvice();

    std::string devKey;
    std::string appID;
    int deviceMemory = 0;
    bool listening = false;
    bool started = false;
    int privacyListener = 0;
    // Highest online milestone (seconds) already accounted for in this run. The online check
    // and the online counter are two one-second timers that drift against each other; going by
    // the milestone crossed instead of an exact multiple sends each one once, never twice and
    // never not at all.
    int onlineMilestoneDone = 0;
};

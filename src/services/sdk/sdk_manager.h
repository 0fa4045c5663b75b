#pragma once
// Start-up of the SDKs, run once before the first scene loads: the identifier set is installed,
// the event-tracking bridge starts (user-life counters, online timer, "app_open") and the
// install's A/B group is drawn or read. The other SDKs have no start-up step in this build:
// install attribution and the online configuration start from their own scene components.
#include <functional>
#include <memory>

class AdsPlatformBase;

class SDKManager final {
public:
    static void InitSDK();

    /// The ads adapter hook: when an adapter factory is set, installs its adapter. Nothing in
    /// the start-up calls it while no ads SDK is part of the build.
    static void InitTradPlusAds();
    static inline std::function<std::unique_ptr<AdsPlatformBase>()> adsAdapterFactory;

private:
    static void InitSDKID();
    static void InitKra();
    static void InitABTest();
};

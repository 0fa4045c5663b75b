#include "services/sdk/sdk_manager.h"

#include "platform/core/log.h"
#include "services/ads/ads_controller.h"
#include "services/analytics/kra_controller.h"
#include "services/sdk/ab_test_controller.h"
#include "services/sdk/sdk_id.h"

void SDKManager::InitSDK() {
    InitSDKID();
    InitKra();
    InitABTest();
}

void SDKManager::InitSDKID() {
    Debug::Log("初始化SDKID");
    SDKID::InitIDs();
}

void SDKManager::InitKra() {
    Debug::Log("初始化Kra");
    KraController::Init();
}

// The group is drawn once per app version; after the bridge has started, so that its user
// property reaches the event-tracking SDK.
void SDKManager::InitABTest() { ABTestController::InitABTest(); }

void SDKManager::InitTradPlusAds() {
    if (adsAdapterFactory) AdsController::InitAds(adsAdapterFactory());
}

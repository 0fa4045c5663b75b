/*
 * Gives the adapter its do-nothing defaults: ids, scene names and close callbacks are stored, and
 * no ad is ever reported ready. Derived adapters override the parts they support and later call
 * the stored callbacks.
 */
#include "services/ads/ads_platform_base.h"

#include "platform/core/log.h"
#include "services/ads/ads_controller.h"

void AdsPlatformBase::InitAdId(const std::string& rewardAdId, const std::string& insertAdId, const std::string& bannerId_,
                               const std::string& spId_) {
    rewardId = rewardAdId;
    insertId = insertAdId;
    bannerId = bannerId_;
    spId = spId_;
}
void AdsPlatformBase::InitRewardAd() {}
bool AdsPlatformBase::IsRewardAdReady() { return false; }
// Nothing is played and the callback is not called here. Clearing haveReward keeps a reward earned
// in an earlier video from counting for this one.
void AdsPlatformBase::PlayRewardAd(std::function<void(bool)> callBack, const std::string& sceneId) {
    videoCall = std::move(callBack);
    videoSceneId = sceneId;
    haveReward = false;
}
void AdsPlatformBase::InitInsertAd() {}
bool AdsPlatformBase::IsInsertAdReady() { return false; }
void AdsPlatformBase::PlayInsertAd(std::function<void()> callBack, const std::string& sceneId) {
    insertCall = std::move(callBack);
    insertSceneId = sceneId;
}
void AdsPlatformBase::InitBanner() {}
bool AdsPlatformBase::IsBannerReady() { return false; }
// With no banner to show, the base only records the wish in the controller's flag.
void AdsPlatformBase::ShowBanner() { AdsController::isAutoShowBanner = true; }
void AdsPlatformBase::HideBanner() { AdsController::isAutoShowBanner = false; }

std::string AdsPlatformBase::ColorLog(const std::string& str) { return "<color=#DE900Aff>" + str + "</color>"; }
void AdsPlatformBase::DebugLog(const std::string& message) { Debug::Log(ColorLog(message)); }

void AdsPlatformBase::SetChildDirected(bool isChildDirected) { childDirected = isChildDirected; }

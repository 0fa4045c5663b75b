#pragma once
// The ads adapter's base: what the ads controller calls to reach the ads mediation SDK. This
// base answers that no ad is ever ready, so the game runs without any SDK; an adapter derives
// from it. An adapter calls the stored close callbacks exactly once per ad, from any thread.
#include <functional>
#include <string>

class AdsPlatformBase {
public:
    virtual ~AdsPlatformBase() = default;

    std::string rewardId;
    std::string insertId;
    std::string bannerId;
    std::string spId;

    /// Whether the ads are for a child (child mode, services/net/privacy.h): then they are
    /// asked for as child-directed and not personalised. Told before the first InitAdId and at
    /// every change; the base keeps it in `childDirected`.
    virtual void SetChildDirected(bool isChildDirected);
    bool childDirected = false;

    virtual void InitAdId(const std::string& rewardAdId, const std::string& insertAdId, const std::string& bannerId,
                          const std::string& spId);
    virtual void InitRewardAd();
    virtual bool IsRewardAdReady();
    /// `callBack(true)` once the reward is earned and the video closed, `callBack(false)` when
    /// it closed without reward.
    virtual void PlayRewardAd(std::function<void(bool)> callBack, const std::string& sceneId);
    virtual void InitInsertAd();
    virtual bool IsInsertAdReady();
    virtual void PlayInsertAd(std::function<void()> callBack, const std::string& sceneId);
    virtual void InitBanner();
    virtual bool IsBannerReady();
    virtual void ShowBanner();
    virtual void HideBanner();

    /// "<color=#DE900Aff>" + str + "</color>": the console's colour markup.
    static std::string ColorLog(const std::string& str);
    static void DebugLog(const std::string& message);

protected:
    std::function<void(bool)> videoCall;
    std::string videoSceneId;
    bool haveReward = false;
    std::function<void()> insertCall;
    std::string insertSceneId;
};

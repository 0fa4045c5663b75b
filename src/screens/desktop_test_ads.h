#pragma once
// The advertisement stand-in of desktop builds: instead of an ads SDK it shows a panel that
// says plainly that it is a test advertisement. A rewarded one runs a 5-second countdown:
// closed before the end it grants nothing, watched to the end ("Watch to the end" waits it out)
// it grants the reward when closed. An interstitial can be closed at once. Both report their end
// through the adapter callbacks, exactly once per ad, as a real SDK would. It records how a real
// ad would have been asked for (child-directed in child mode, else personalised): in its log
// lines and on the panel.
#include <functional>
#include <string>

#include "services/ads/ads_platform_base.h"

class GameObject;
class Transform;

class DesktopTestAds final : public AdsPlatformBase {
public:
    static constexpr float kRewardSeconds = 5.0f;

    void SetChildDirected(bool isChildDirected) override;
    /// " (child-directed, not personalised)" or " (personalised)", as logged.
    std::string Targeting() const;
    bool IsRewardAdReady() override { return true; }
    void PlayRewardAd(std::function<void(bool)> callBack, const std::string& sceneId) override;
    bool IsInsertAdReady() override { return true; }
    void PlayInsertAd(std::function<void()> callBack, const std::string& sceneId) override;

    /// Shows a test ad on an overlay canvas of its own (destroyed with it); `done` runs once,
    /// with whether the reward was earned, when it closes.
    static GameObject* Show(bool rewarded, std::function<void(bool)> done);
    /// The panel of the ad now showing (null when none).
    static GameObject* showing();
    /// The panel of a test ad (`rewarded` or interstitial) under `parent`, for screenshots;
    /// `done` runs with whether the reward was earned when it closes.
    static GameObject* BuildPanel(Transform* parent, bool rewarded, std::function<void(bool)> done);
};

#pragma once
// The SDK test screen's logic: which SDKs reported a successful start, a busy indicator, the
// device report in the log, and buttons to try vibration and ads. The screen's labels copy
// `label(i)` (text and colour) every frame; its fill image copies `progressFill`.
#include <array>
#include <string>

#include "platform/core/color.h"
#include "platform/engine/component.h"
#include "services/sdk/sdk_init_type.h"

struct SdkStateLabel {
    std::string text;
    Color color;
};

class SDKDebugManager final : public Component {
public:
    enum Line { Bugly, Af, Firebase, Kra, Pay, Tp, RewardAd, InsertAd, Banner, kLineCount };
    static constexpr Color kSuccessColor{0.12f, 0.65f, 0.05f, 1};
    static constexpr Color kFailureColor{0.65f, 0.05f, 0.07f, 1};

    // The nine labels, in the order of Line: buglyStateText ... bannerStateText.
    std::array<SdkStateLabel, kLineCount> labels;
    float progressFill = 0;  // fill amount of the busy indicator, 0..1

    void SetSDKState(SDKInitSuccessType type);
    static void SetTextState(SdkStateLabel& label, bool state);
    /// One log line per device fact.
    void DebugDeviceInfos();
    bool State(Line line) const { return states[line]; }

    void OnClickPlayShortVibrateButton();
    void OnClickPlayMidVibrateButton();
    void OnClickPlayLongVibrateButton();
    void OnClickPlayInsertAdButton();
    void OnClickPlayRewardAdButton();
    void OnClickPayButton() {}

protected:
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    // buglyState, afState, firebaseState, kraState, payState, tpState, rewardAdState,
    // insertAdState, bannerState
    std::array<bool, kLineCount> states{};
    bool listening = false;
};

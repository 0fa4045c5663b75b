#pragma once
// What the drawing zone asks of the game flow above it: the level controller's counters and
// chosen colours, the state machine, the gaming panel and the colour choice.
//
// The drawing zone sits below the game in the build (the game drives it), so it does not include
// the game's classes. The game fills these in when its level controller wakes
// (InstallPlayLinks in game/play_links.cpp), each with one line that forwards to the owner named
// beside it. While a link is unset the zone carries on without that effect, as it would in a
// scene that has no game flow (tools, the zone's own tests).
#include <functional>
#include <vector>

#include "game/game_stage_info.h"  // a plain value type with no code of the game behind it
#include "platform/core/color.h"

class PlayLink final {
public:
    // GameControl: the counters of the level in play and the colours chosen so far. Unset (or
    // answering null): spare ones of the link's own.
    static inline std::function<GameStageInfo*()> stageInfo;
    static inline std::function<std::vector<Color>*()> selectColors;

    // GameStateManager: forget the current state; enter the colour choice. Unset: nothing.
    static inline std::function<void()> clearState;
    static inline std::function<void()> enterColourChoice;

    // GamingPanel. Unset: nothing is shown, and the colour choice reads as hidden.
    static inline std::function<void()> resetBubble;
    static inline std::function<void(int svgId)> setSvgTitle;
    static inline std::function<void(int level)> setLevelTitle;
    static inline std::function<void()> showTapGuide;
    static inline std::function<bool()> isColorSelectShowing;
    static inline std::function<void()> hideSlideGuide;
    static inline std::function<void()> hideNextFillButton;
    static inline std::function<void()> hideColorSelectRoot;

    // ColorUtils.GetFillSelectColors: the candidate colours of one region. Unset: the region's
    // own colour only.
    static inline std::function<std::vector<Color>(int svgId, int fillIndex, Color own)> fillSelectColors;

    static GameStageInfo& Stage() {
        static GameStageInfo spare;
        GameStageInfo* s = stageInfo ? stageInfo() : nullptr;
        return s ? *s : spare;
    }
    static std::vector<Color>& SelectColors() {
        static std::vector<Color> spare;
        std::vector<Color>* s = selectColors ? selectColors() : nullptr;
        return s ? *s : spare;
    }
    static void ClearState() { Call(clearState); }
    static void EnterColourChoice() { Call(enterColourChoice); }
    static void ResetBubble() { Call(resetBubble); }
    static void SetSvgTitle(int svgId) {
        if (setSvgTitle) setSvgTitle(svgId);
    }
    static void SetLevelTitle(int level) {
        if (setLevelTitle) setLevelTitle(level);
    }
    static void ShowTapGuide() { Call(showTapGuide); }
    static bool IsColorSelectShowing() { return isColorSelectShowing ? isColorSelectShowing() : false; }
    static void HideSlideGuide() { Call(hideSlideGuide); }
    static void HideNextFillButton() { Call(hideNextFillButton); }
    static void HideColorSelectRoot() { Call(hideColorSelectRoot); }
    static std::vector<Color> FillSelectColors(int svgId, int fillIndex, Color own) {
        return fillSelectColors ? fillSelectColors(svgId, fillIndex, own) : std::vector<Color>{own};
    }

private:
    static void Call(const std::function<void()>& f) {
        if (f) f();
    }
};

#pragma once
// The build's switches, read by most of the game: run mode, ads, debug shortcuts for one
// picture and a faster drawing speed, and the gameplay options (stroke continuation, colour
// hints, fill mode).
//
// A scene component and a self-creating singleton. Its values are set on the scene object
// before it wakes: create the object inactive, add the component, set the fields, activate it.
// On waking it applies the mode: `Release` forces ads on and lets only errors through the log;
// `Debug` lets everything through and either turns ads off (clip package) or opens the
// in-game debug console.
#include "infra/mono_singleton.h"

enum class RunMode { Debug = 0, Release = 1 };

enum class FillType { 手动涂色 = 0, 自动涂色 = 1 };

class GameConfig final : public MonoSingleton<GameConfig> {
public:
    /// Resource path of the in-game debug console's template, also the name of its instance.
    static constexpr const char* kDebugConsoleResource = "DebugConsole";

    RunMode runMode = RunMode::Debug;
    bool haveAd = false;         // whether advertisements run; forced when waking
    bool isClipPackage = false;  // a clip package build; read only when waking
    bool lockSvgSwitch = false;  // debug: play picture svgFileId instead of the level's own
    int svgFileId = 201;         // svg id of the picture being played
    int testDrawSpeed = 1;       // draw and fill speed multiplier in Debug mode
    bool colorTip = false;       // mark the candidate colour matching the region's own colour
    bool drawContinue = false;   // strokes may be drawn on past their end
    FillType fillType = FillType::手动涂色;

protected:
    void Awake() override;
    void OnApplicationFocus(bool hasFocus) override;

private:
    void CreateDebugConsole();
};

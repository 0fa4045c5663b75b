#pragma once
// The two scenes of the game: "Boot" creates the components that live for the whole process
// (configuration, level progress, sound), loads the tables and the album index, and switches
// to "Game", which holds the camera, the drawing zone, the pencil, the pools, the panels and
// the managers of play.
#include <optional>
#include <string>

#include "shell/game_config.h"

struct GameSceneOptions {
    RunMode runMode = RunMode::Debug;
    FillType fillType = FillType::手动涂色;
    bool drawContinue = false;
    bool colorTip = true;
    int testDrawSpeed = 1;
    /// Play this picture instead of the album's level.
    std::optional<int> svgId;
    /// A robot plays the level and ends the run (see Autoplay).
    bool autoplay = false;
    bool headless = false;
    std::string screenshotPath;
    std::string framesDir;
    /// The robot picks each region's own colour.
    bool pickRight = false;
    /// The robot writes the finished picture alone here.
    std::string pictureOutPath;
};

inline constexpr const char* kBootSceneName = "Boot";
inline constexpr const char* kGameSceneName = "Game";

/// Registers "Boot" and "Game" and the templates they use; returns the scene to start with.
std::string RegisterGameScenes(const GameSceneOptions& options);

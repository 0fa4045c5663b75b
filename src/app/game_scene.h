#pragma once
// The two scenes of the game: "Boot" creates the components that live for the whole process
// (configuration, level progress, sound), loads the tables and the album index, and switches
// to "Game", which holds the camera, the drawing zone, the pencil, the pools, the panels and
// the managers of play.
#include <optional>
#include <string>

#include "shell/game_config.h"

class Camera;
class CameraControl;
class DrawingZone;
class GameControl;
class GameStateManager;
class GamingPanel;
class Pencil;
class TextEffect;
class UIManager;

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
    /// The robot stops after this many strokes or regions (0: at the end).
    int quitAfter = 0;
    /// The robot stays this long on the settled completion screen before it quits.
    int lingerSeconds = 0;
    /// Photograph every screen into this folder (see ScreenGallery), file names ending in
    /// `screensTag`.
    std::string screensDir;
    std::string screensTag;
    /// A panel template opened under "UICanvas" once the game scene is built.
    std::string openPanel;
};

/// The components of "Game" that the level flow reaches (and its tests drive).
struct GameSceneParts {
    Camera* camera = nullptr;
    CameraControl* cameraControl = nullptr;
    DrawingZone* zone = nullptr;
    GamingPanel* panel = nullptr;
    TextEffect* textEffect = nullptr;
    UIManager* ui = nullptr;
    GameStateManager* states = nullptr;
    GameControl* control = nullptr;
    Pencil* pencil = nullptr;
};

inline constexpr const char* kBootSceneName = "Boot";
inline constexpr const char* kGameSceneName = "Game";

/// Registers "Boot" and "Game" and the templates they use; returns the scene to start with.
std::string RegisterGameScenes(const GameSceneOptions& options);

/// The build's switches from `options`: a GameConfig kept across scene loads.
GameConfig* CreateGameConfig(const GameSceneOptions& options);

/// Builds every object of "Game" into the active scene: what loading "Game" runs, and what the
/// tests of play build, so that they play the scene the game assembles. The components wake as
/// they are built; they start on the next frame.
GameSceneParts BuildGameSceneObjects(const GameSceneOptions& options);

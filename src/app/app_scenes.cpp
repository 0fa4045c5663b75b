/*
 * Turns the program's options into scene registrations. The demo scene is registered on every run;
 * unless it is the one asked for, the game's own options are filled in here and passed to
 * RegisterGameScenes, whose return value becomes the starting scene.
 */
#include "app/app_scenes.h"

#include <filesystem>
#include <system_error>

#include "app/demo_scene.h"
#include "app/game_scene.h"
#include "drawing/file_io.h"
#include "platform/engine/scene.h"

std::string RegisterAppScenes(const AppOptions& options) {
    SceneManager::RegisterScene(kDemoSceneName, BuildDemoScene);
    if (options.demo) return kDemoSceneName;
    GameSceneOptions game;
    game.runMode = options.debug ? RunMode::Debug : RunMode::Release;
    // Only the exact text "auto" selects automatic filling; anything else means filling by hand.
    game.fillType = options.fill == "auto" ? FillType::自动涂色 : FillType::手动涂色;
    game.drawContinue = options.drawContinue;
    game.svgId = options.svgId;
    if (!options.svgFile.empty()) {
        // A picture from outside the data folder plays under the id 0, which no level uses.
        // Taken from the folder the game was started in, and named in full in any message.
        std::error_code ec;
        // With an error code, absolute() reports failure instead of throwing, and the path is then
        // used as given.
        std::filesystem::path file = std::filesystem::absolute(options.svgFile, ec);
        FileIO::SetPictureOverride("0", ec ? options.svgFile : file.lexically_normal().string());
        game.svgId = 0;
    }
    game.autoplay = options.autoplay;
    game.headless = options.headless;
    // Without autoplay the output paths stay empty and the limits zero.
    game.screenshotPath = options.autoplay ? options.screenshotPath : "";
    game.framesDir = options.framesDir;
    game.pickRight = options.pick == "right";
    game.pictureOutPath = options.autoplay ? options.pictureOutPath : "";
    game.quitAfter = options.autoplay ? options.quitAfter : 0;
    game.lingerSeconds = options.autoplay ? options.lingerSeconds : 0;
    game.screensDir = options.screensDir;
    // A width of 1280 and a height of 720 give "1280x720".
    game.screensTag = std::to_string(options.width) + "x" + std::to_string(options.height);
    if (const char* panel = ServicePanelTemplate(options.panel)) game.openPanel = panel;
    return RegisterGameScenes(game);
}

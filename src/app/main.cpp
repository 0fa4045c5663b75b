// drawgame: the game program. Reads the command line, picks the platform (a window, or headless
// when asked or when there is no display), registers the scenes and runs.
#include <iostream>
#include <string>
#include <vector>

#include "app/app_options.h"
#include "app/app_platform.h"
#include "app/app_scenes.h"
#include "app/autoplay.h"
#include "app/service_links.h"
#include "services/sdk/sdk_manager.h"
#include "platform/engine/paths.h"
#include "platform/render/sprite_resources.h"

int main(int argc, char** argv) {
    ParsedOptions parsed = ParseAppOptions(std::vector<std::string>(argv + 1, argv + argc));
    if (!parsed.error.empty()) {
        std::cerr << "drawgame: " << parsed.error << "\n" << AppUsage();
        return 2;
    }
    AppOptions options = parsed.options;
    if (options.help) {
        std::cout << AppUsage();
        return 0;
    }
    if (!options.assetsDir.empty()) Paths::SetDataFolder(options.assetsDir);
    if (!options.headless && !DisplayAvailable()) {
        std::cout << "No display found: running headless." << std::endl;
        options.headless = true;
        // Without a screen nobody can play: let the robot play a level unless told otherwise.
        if (!options.demo && !options.frames) options.autoplay = true;
    }
    // A robot run goes on until the level is finished (or its time limit).
    if (options.autoplay && !options.frames) options.frames = kAutoplayFrameLimit;
    SpriteResources::Register();
    // Before the first scene: the services read the game through these links, and the SDK
    // start-up installs the identifiers and starts the event-tracking bridge.
    WireServiceLinks();
    std::string firstScene = RegisterAppScenes(options);
    if (!options.demo) SDKManager::InitSDK();
    int code = RunOnPlatform(options, firstScene);
    if (options.autoplay && code == 0) code = Autoplay::result;
    return code;
}

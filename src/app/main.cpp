// drawgame: the game program. Reads the command line, picks the platform (a window, or headless
// when asked or when there is no display), registers the scenes and runs.
#include <iostream>
#include <string>
#include <vector>

#include "app/app_options.h"
#include "app/app_platform.h"
#include "app/app_scenes.h"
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
    }
    SpriteResources::Register();
    return RunOnPlatform(options, RegisterAppScenes());
}

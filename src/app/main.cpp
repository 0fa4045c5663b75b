// drawgame: the game program. Reads the command line, picks the platform (a window, or headless
// when asked or when there is no display), registers the scenes and runs.
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "app/app_options.h"
#include "app/app_platform.h"
#include "app/child_process.h"
#include "app/app_scenes.h"
#include "app/autoplay.h"
#include "app/service_links.h"
#include "screens/gallery_export.h"
#include "screens/screen_gallery.h"
#include "screens/start_up_timeline.h"
#include "services/sdk/sdk_manager.h"
#include "platform/engine/paths.h"
#include "platform/render/sprite_resources.h"

namespace {

// The gallery at every shape of screen: one child process each, so every run starts fresh.
int RunScreenGallery(const char* self, const AppOptions& options) {
    const std::pair<int, int> sizes[] = {{1080, 1920}, {1080, 2340}, {1440, 1920}};
    int failures = 0;
    for (auto [w, h] : sizes) {
        std::string tag = std::to_string(w) + "x" + std::to_string(h);
        std::string user = (std::filesystem::path(options.screensDir) / (".player-" + tag)).string();
        std::error_code ec;
        std::filesystem::remove_all(user, ec);
        std::vector<std::string> args = {self, "--headless", "--screens", options.screensDir, "--width", std::to_string(w),
                                         "--height", std::to_string(h)};
        if (!options.assetsDir.empty()) args.insert(args.end(), {"--assets", options.assetsDir});
        std::cout << "Screens at " << tag << "..." << std::endl;
        if (RunChild(args, {{"GAME_USER_DATA_DIR", user}}) != 0) ++failures;
    }
    std::cout << "Screens written to " << options.screensDir << std::endl;
    return failures == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    StartUpTimeline::Begin(ProcessStart());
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
    // The gallery's pictures are drawn straight from the saved colours: no window, no scene.
    if (!options.galleryExportDir.empty()) return GalleryExport::ExportAll(options.galleryExportDir);
    if (!options.screensDir.empty() && !options.sizeGiven) {
        std::error_code ec;
        auto self = std::filesystem::read_symlink("/proc/self/exe", ec);
        return RunScreenGallery(ec ? argv[0] : self.c_str(), options);
    }
    if (!options.screensDir.empty()) {
        // One shape of screen per process: headless, Debug (the debug panel is among the
        // screens), on a fresh player's data of its own.
        options.headless = true;
        options.debug = true;
        options.frames = options.frames.value_or(60 * 60 * 10);
    }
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
    StartUpTimeline::Mark("set-up");
    int code = RunOnPlatform(options, firstScene);
    if (options.autoplay && code == 0) code = Autoplay::result;
    if (!options.screensDir.empty() && code == 0 && !ScreenGallery::problems().empty()) code = 1;
    return code;
}

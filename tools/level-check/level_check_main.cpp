// The level checker: checks the tables and level pictures of the game and lists every problem.
//
//   level-check [--tables DIR] [--pictures DIR] [--sprites DIR] [--root DIR]
//
// Defaults: the tables and SvgFiles folders of the build's assets (and the assets folder for
// the sprite sources Head/, Thumbnail/, Atlas/), paths shown relative to the
// repository. Exit code 1 when there is a problem, 2 for a bad command line.
#include <filesystem>
#include <iostream>
#include <string>

#include "level-check/level_checker.h"

int main(int argc, char** argv) {
    LevelCheckOptions options;
    options.tablesDir = std::string(GAME_ASSETS_DIR) + "/tables";
    options.picturesDir = std::string(GAME_ASSETS_DIR) + "/SvgFiles";
    options.shownRoot = LEVEL_CHECK_SOURCE_ROOT;
    bool spritesGiven = false;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        std::string* into = a == "--tables" ? &options.tablesDir
                            : a == "--pictures" ? &options.picturesDir
                            : a == "--root"     ? &options.shownRoot
                            : a == "--sprites"  ? &options.spritesDir
                                                : nullptr;
        spritesGiven |= a == "--sprites";
        if (!into || i + 1 >= argc) {
            std::cerr << "usage: level-check [--tables DIR] [--pictures DIR] [--sprites DIR] [--root DIR]\n";
            return 2;
        }
        *into = argv[++i];
    }
    // The sprite sources lie beside the tables folder unless told otherwise.
    if (!spritesGiven) options.spritesDir = std::filesystem::path(options.tablesDir).parent_path().string();
    LevelCheckReport report = LevelChecker::Run(options);
    for (const TableProblem& p : report.problems) std::cerr << p.ToString() << "\n";
    std::cout << "level-check: " << report.tables << " table(s), " << report.rows << " row(s), " << report.pictures
              << " picture(s): " << (report.problems.empty() ? "no problems" : std::to_string(report.problems.size()) + " problem(s)")
              << "\n";
    return report.problems.empty() ? 0 : 1;
}

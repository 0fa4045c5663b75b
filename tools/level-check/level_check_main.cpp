// The level checker: checks the tables and level pictures of the game and lists every problem.
//
//   level-check [--tables DIR] [--pictures DIR] [--skeletons DIR] [--sprites DIR] [--root DIR]
//   level-check FILE.svg...
//
// Defaults: the tables, SvgFiles and SpineAnis folders of the build's assets (and the assets
// folder for the sprite sources Head/, Thumbnail/, Atlas/), paths shown relative to the
// repository; with other tables or pictures, skeletons only when given. Pictures of the folder
// that no table uses are listed as warnings. Given files, only those pictures are checked,
// outside the tables. Exit code 1 when there is a problem, 2 for a bad command line.
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "level-check/level_checker.h"

int main(int argc, char** argv) {
    LevelCheckOptions options;
    options.tablesDir = std::string(GAME_ASSETS_DIR) + "/tables";
    options.picturesDir = std::string(GAME_ASSETS_DIR) + "/SvgFiles";
    std::string skeletons;
    options.shownRoot = LEVEL_CHECK_SOURCE_ROOT;
    std::vector<std::string> files;
    bool spritesGiven = false;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--help" || a == "-h") {
            std::cout << "usage: level-check [--tables DIR] [--pictures DIR] [--skeletons DIR] [--sprites DIR] [--root DIR]\n"
                         "       level-check FILE.svg...\n"
                         "Checks every table and level picture of the game (by default the build's assets) and lists\n"
                         "each problem as FILE:ROW:COLUMN: error: ...; exit 1 when there is one.\n";
            return 0;
        }
        if (!a.empty() && a[0] != '-') {
            files.push_back(a);
            continue;
        }
        std::string* into = a == "--tables" ? &options.tablesDir
                            : a == "--pictures" ? &options.picturesDir
                            : a == "--skeletons" ? &skeletons
                            : a == "--root"     ? &options.shownRoot
                            : a == "--sprites"  ? &options.spritesDir
                                                : nullptr;
        spritesGiven |= a == "--sprites";
        if (!into || i + 1 >= argc) {
            std::cerr << "usage: level-check [--tables DIR] [--pictures DIR] [--skeletons DIR] [--sprites DIR] [--root DIR]\n"
                         "       level-check FILE.svg...\n";
            return 2;
        }
        *into = argv[++i];
    }
    if (!files.empty()) {
        LevelCheckReport report = LevelChecker::RunPictures(files);
        for (const TableProblem& p : report.problems) std::cerr << p.ToString() << "\n";
        std::cout << "level-check: " << report.pictures << " picture(s): "
                  << (report.problems.empty() ? "no problems" : std::to_string(report.problems.size()) + " problem(s)") << "\n";
        return report.problems.empty() ? 0 : 1;
    }
    const bool shipped = options.tablesDir == std::string(GAME_ASSETS_DIR) + "/tables" &&
                         options.picturesDir == std::string(GAME_ASSETS_DIR) + "/SvgFiles";
    options.skeletonsDir = !skeletons.empty() ? skeletons : shipped ? std::string(GAME_ASSETS_DIR) + "/SpineAnis" : "";
    // The sprite sources lie beside the tables folder unless told otherwise.
    if (!spritesGiven) options.spritesDir = std::filesystem::path(options.tablesDir).parent_path().string();
    LevelCheckReport report = LevelChecker::Run(options);
    for (const TableProblem& p : report.problems) std::cerr << p.ToString() << "\n";
    for (const TableProblem& p : report.notes) std::cerr << p.file << ": warning: " << p.message << "\n";
    std::cout << "level-check: colour vision: " << report.palettesFailing << " of " << report.palettes
              << " candidate list(s) have colours that look alike to protan, deutan or tritan vision\n";
    std::cout << "level-check: " << report.tables << " table(s), " << report.rows << " row(s), " << report.pictures
              << " picture(s): " << (report.problems.empty() ? "no problems" : std::to_string(report.problems.size()) + " problem(s)")
              << "\n";
    return report.problems.empty() ? 0 : 1;
}

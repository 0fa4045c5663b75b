// level-info IN.svg
//
// Reads a level picture the way the game does (strict parsing, the "pt", "zs" and "ts" groups)
// and prints the load line of the level with its five counts, then the length of every stroke
// in the order the player traces them, in scene units, measured as the game measures them.
// Exits with 1 when the picture cannot be read or a fill region has no solid colour (the game
// would refuse to load it).
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "drawing/shape_utils.h"
#include "platform/core/string_format.h"
#include "platform/vector/scene_limits.h"
#include "platform/vector/svg_parser.h"
#include "platform/vector/vector_geometry.h"

int main(int argc, char** argv) {
    if (argc == 2 && (std::string(argv[1]) == "--help" || std::string(argv[1]) == "-h")) {
        std::printf("usage: level-info IN.svg\n"
                    "Reads a level picture the way the game does (within its picture limits) and prints the level's\n"
                    "load line and the length of every stroke in tracing order; exit 1 when the game would refuse it.\n");
        return 0;
    }
    if (argc != 2) {
        std::fprintf(stderr, "usage: level-info IN.svg\n");
        return 2;
    }
    const std::string path = argv[1];
    std::error_code ec;
    if (const auto bytes = std::filesystem::file_size(path, ec); !ec) {
        if (std::string tooLarge = SceneLimits::CheckFileSize(size_t(bytes), path); !tooLarge.empty()) {
            std::fprintf(stderr, "level-info: %s\n", tooLarge.c_str());
            return 1;
        }
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "level-info: cannot open %s\n", path.c_str());
        return 1;
    }
    VectorScene scene;
    try {
        scene = SvgParser::ImportSVG(in, SceneLimits::LevelImportOptions(path));
        if (std::string outside = SceneLimits::CheckScene(scene, path); !outside.empty()) throw SvgParseError(outside);
    } catch (const SvgParseError& e) {
        std::fprintf(stderr, "level-info: %s\n", e.what());
        return 1;
    }
    ShapeList strokes, fills, otherStrokes, otherFills, fillPaths;
    ShapeUtils::SeparateStrokeAndFill(scene, strokes, fills, otherStrokes, otherFills, fillPaths);
    std::printf("%s\n", FormatIndexed("SVG数据：主线条数{0}，主填充数{1}，多余线条数{2}，多余填充数{3}，填充路径数{4}",
                                      strokes.size(), fills.size(), otherStrokes.size(), otherFills.size(),
                                      fillPaths.size())
                            .c_str());
    for (size_t i = 0; i < strokes.size(); ++i) {
        // The game measures a stroke at precision 0.01 and takes the closed flag from isConvex.
        const float length =
            VectorGeometry::SegmentsLength(strokes[i]->contours[0].segments, strokes[i]->isConvex, 0.01f);
        std::printf("stroke %zu: %.2f\n", i, double(length));
    }
    int status = 0;
    auto requireSolid = [&](const ShapeList& list, const char* what) {
        for (size_t i = 0; i < list.size(); ++i) {
            if (!std::dynamic_pointer_cast<SolidFill>(list[i]->fill)) {
                std::fprintf(stderr, "level-info: %s %zu has no solid colour fill; the level would not load\n", what, i);
                status = 1;
            }
        }
    };
    requireSolid(fills, "fill region");
    requireSolid(otherFills, "extra fill");
    return status;
}

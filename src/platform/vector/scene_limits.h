#pragma once
// The limits of a picture the game plays, checked when a level picture is loaded so that any
// file ends in bounded time and memory: a picture beyond one is refused with one line naming
// the limit, and whatever is accepted fits the textures and meshes built from it.
//
//   file size             8 MiB of SVG text (the largest level is about 10 KB; a benchmark
//                         picture of 2,000 paths about 400 KB)
//   scene size            4096 scene units a side, for the document's size and for the bounds
//                         of what it draws (textures are made at the drawn size: 4096 × 4096
//                         RGBA is 64 MiB, and a level keeps a few of them)
//   shapes                10,000 drawn elements
//   points per path       20,000 path segments in one element (a stroke is re-meshed as it is
//                         traced; 20,000 segments stay well inside a frame)
//   points in all         400,000 path segments in the whole picture
//
// The importer enforces the counts while it reads (SvgImportOptions), so a file of a million
// paths stops at the 10,001st; the scene size is checked on the imported scene.
#include <cstddef>
#include <string>
#include <string_view>

#include "platform/vector/svg_parser.h"

struct VectorScene;

struct SceneLimits {
    static constexpr size_t kMaxFileBytes = 8u << 20;
    static constexpr float kMaxSceneSide = 4096;
    static constexpr size_t kMaxShapes = 10000;
    static constexpr size_t kMaxSegmentsPerShape = 20000;
    static constexpr size_t kMaxSegments = 400000;

    /// Import options of a level picture: `sourceName` for messages, strict path data and the
    /// count limits above.
    static SvgImportOptions LevelImportOptions(std::string sourceName);
    /// "" when a file of `bytes` bytes may be read, else the line that refuses it.
    static std::string CheckFileSize(size_t bytes, std::string_view sourceName);
    /// "" when the imported scene is inside the size limit, else the line that refuses it
    /// (the document's size, or the drawn bounds, including NaN or infinite coordinates).
    static std::string CheckScene(const VectorScene& scene, std::string_view sourceName);
};

// svg-render IN.svg OUT.png [--width W --height H] [--lenient] [--background #rrggbb]
//
// Renders a whole SVG document headless with the game's importer, tessellator and software
// rasterizer, and writes a PNG. Without a size the document's own viewport size is used; with
// one of the two the other follows the viewport's aspect ratio. --lenient draws a path up to
// its first error instead of refusing the document (the rule SVG viewers follow).
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

#include "platform/core/log.h"
#include "platform/render/png_io.h"
#include "platform/vector/svg_document_renderer.h"
#include "platform/vector/svg_parser.h"
#include "platform/vector/svg_values.h"

namespace {
constexpr const char* kUsage =
    "usage: svg-render IN.svg OUT.png [--width W] [--height H] [--lenient] [--background COLOR]\n";
int Usage() {
    std::fputs(kUsage, stderr);
    return 2;
}
}  // namespace

int main(int argc, char** argv) {
    std::string in, out;
    int width = 0, height = 0;
    bool lenient = false;
    Color32 background(0, 0, 0, 0);
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        auto value = [&](int& dst) {
            if (i + 1 >= argc) return false;
            char* end = nullptr;
            long v = std::strtol(argv[++i], &end, 10);
            if (!end || *end || v <= 0 || v > 16384) return false;
            dst = int(v);
            return true;
        };
        if (a == "--help" || a == "-h") {
            std::fputs(kUsage, stdout);
            std::fputs("Renders an SVG document with the game's importer and software rasterizer into a PNG, at its\n"
                       "own size or at W x H (1..16384 pixels a side). --lenient draws a path up to its first error\n"
                       "instead of refusing the document.\n",
                       stdout);
            return 0;
        } else if (a == "--width") {
            if (!value(width)) return Usage();
        } else if (a == "--height") {
            if (!value(height)) return Usage();
        } else if (a == "--lenient") {
            lenient = true;
        } else if (a == "--background") {
            if (i + 1 >= argc) return Usage();
            auto c = SvgValues::ParseColor(argv[++i]);
            if (!c) return Usage();
            background = Color32(*c);
        } else if (!a.empty() && a[0] == '-') {
            return Usage();
        } else if (in.empty()) {
            in = a;
        } else if (out.empty()) {
            out = a;
        } else {
            return Usage();
        }
    }
    if (in.empty() || out.empty()) return Usage();

    std::ifstream file(in, std::ios::binary);
    if (!file) {
        std::fprintf(stderr, "svg-render: cannot open %s\n", in.c_str());
        return 1;
    }
    SvgImportOptions options;
    options.sourceName = in;
    options.strictPathData = !lenient;
    VectorScene scene;
    try {
        scene = SvgParser::ImportSVG(file, options);
    } catch (const SvgParseError& e) {
        std::fprintf(stderr, "svg-render: %s\n", e.what());
        return 1;
    }
    const Rect vp = scene.viewport;
    if (width > 0 && height == 0 && vp.width > 0) height = std::max(1, int(std::lround(width * vp.height / vp.width)));
    if (height > 0 && width == 0 && vp.height > 0) width = std::max(1, int(std::lround(height * vp.width / vp.height)));
    auto image = SvgDocumentRenderer::Render(scene, width, height, SvgDocumentRenderer::HighQuality(), background);
    if (!PngIO::Write(out, *image)) return 1;
    return 0;
}

// svg-render IN.svg OUT.png [--width W] [--height H] [--background COLOR] [--strict]
//                           [--repeat N] [--png-level L]
//
// Renders a whole SVG document headless with the game's importer and software rasterizer, and
// writes a PNG. Without a size the document's own viewport size is used; with one of the two
// the other follows the viewport's aspect ratio.
//
// As an SVG viewer it draws a document up to its first error (bad path data or point lists end
// their path there); --strict refuses the whole document instead, the rule levels are loaded
// with. --repeat N parses and renders N times and prints, as its last line, the mean
// milliseconds of one parse + render (the PNG is encoded once, not timed). --png-level L picks
// the PNG compression, 0 (none) to 9 (smallest file); the default 1 is the fast one.
#include <algorithm>
#include <chrono>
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
    "usage: svg-render IN.svg OUT.png [--width W] [--height H] [--background COLOR] [--strict] [--repeat N] "
    "[--png-level 0-9]\n";
int Usage() {
    std::fputs(kUsage, stderr);
    return 2;
}

bool ParseInt(const char* s, long lo, long hi, int& dst) {
    char* end = nullptr;
    const long v = std::strtol(s, &end, 10);
    if (!end || end == s || *end || v < lo || v > hi) return false;
    dst = int(v);
    return true;
}
}  // namespace

int main(int argc, char** argv) {
    std::string in, out;
    int width = 0, height = 0, repeat = 0;
    int pngLevel = PngIO::kFastLevel;
    bool strict = false;
    Color32 background(0, 0, 0, 0);
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        auto value = [&](long lo, long hi, int& dst) { return i + 1 < argc && ParseInt(argv[++i], lo, hi, dst); };
        if (a == "--help" || a == "-h") {
            std::fputs(kUsage, stdout);
            std::fputs("Renders an SVG document with the game's importer and software rasterizer into a PNG, at its\n"
                       "own size or at W x H (1..16384 pixels a side). A path is drawn up to its first error unless\n"
                       "--strict refuses the document; --repeat N renders N times (timing), --png-level the zlib level.\n",
                       stdout);
            return 0;
        } else if (a == "--width") {
            if (!value(1, 16384, width)) return Usage();
        } else if (a == "--height") {
            if (!value(1, 16384, height)) return Usage();
        } else if (a == "--repeat") {
            if (!value(1, 100000, repeat)) return Usage();
        } else if (a == "--png-level") {
            if (!value(0, 9, pngLevel)) return Usage();
        } else if (a == "--strict") {
            strict = true;
        } else if (a == "--lenient") {
            strict = false;  // the default; kept for scripts written before it was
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
    std::string text;
    file.seekg(0, std::ios::end);
    const std::streamoff size = file.tellg();
    file.seekg(0, std::ios::beg);
    if (size > 0) {
        text.resize(size_t(size));
        file.read(text.data(), size);
        text.resize(size_t(file.gcount()));
    }
    SvgImportOptions options = SvgDocumentRenderer::ViewerOptions(in);
    if (strict) options.strictPathData = true;

    std::shared_ptr<Texture> image;
    auto renderOnce = [&]() -> bool {
        VectorScene scene;
        try {
            scene = SvgParser::ImportSVG(text, options);
        } catch (const SvgParseError& e) {
            std::fprintf(stderr, "svg-render: %s\n", e.what());
            return false;
        }
        std::string why;
        if (!SvgDocumentRenderer::WithinLimits(scene, &why)) {
            std::fprintf(stderr, "svg-render: %s: %s\n", in.c_str(), why.c_str());
            return false;
        }
        const Rect vp = scene.viewport;
        int w = width, h = height;
        if (w > 0 && h == 0 && vp.width > 0) h = std::max(1, int(std::lround(w * vp.height / vp.width)));
        if (h > 0 && w == 0 && vp.height > 0) w = std::max(1, int(std::lround(h * vp.width / vp.height)));
        if (image && w == image->width() && h == image->height()) {
            // Again: into the same pixels, as a viewer redrawing its picture would.
            SvgDocumentRenderer::RenderInto(*image, scene, SvgDocumentRenderer::HighQuality(), background);
        } else {
            image = SvgDocumentRenderer::Render(scene, w, h, SvgDocumentRenderer::HighQuality(), background);
        }
        return true;
    };
    const int runs = std::max(1, repeat);
    const auto t0 = std::chrono::steady_clock::now();
    for (int r = 0; r < runs; ++r) {
        if (r > 0) Debug::SetStderrEnabled(false);  // each run logs the same warnings
        if (!renderOnce()) return 1;
    }
    const auto t1 = std::chrono::steady_clock::now();
    Debug::SetStderrEnabled(true);
    if (!PngIO::Write(out, *image, pngLevel)) return 1;
    if (repeat > 0) {
        const double ms = std::chrono::duration<double, std::milli>(t1 - t0).count() / runs;
        std::printf("%.3f\n", ms);
    }
    return 0;
}

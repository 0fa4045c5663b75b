// Whole pictures rendered on the CPU at 1080 × 1920, single thread, ours against cairo in the
// same process on the same paths:
//
//  BM_SvgRender/<picture>    parse + render with the game's importer and software rasterizer
//                            (what svg-render, screenshots and album covers pay)
//  BM_SvgRenderOnly/<picture> the render alone, the picture parsed once
//  BM_SvgParse/<picture>     the parse alone (the scene built and dropped)
//  BM_PngEncode/<level>      the PNG encode of a rendered picture, per compression level
//  BM_AlbumCovers            every level picture parsed and rendered at album-cover size
//  BM_CairoRender/<picture>  cairo filling and stroking the same parsed paths with the same
//                            styles (fill rule, colours and opacities, width, caps, joins, miter
//                            limit, dashes) on an image surface; the parse is not counted
//
// The target: ours (parse included) at most 0.4 × cairo on medium and large, 1 × on simple.
#include <benchmark/benchmark.h>
#include <cairo.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/core/log.h"
#include "platform/render/png_io.h"
#include "platform/render/texture.h"
#include "platform/vector/svg_document_renderer.h"
#include "platform/vector/svg_parser.h"
#include "platform/vector/vector_tessellator.h"

namespace {
constexpr int kWidth = 1080, kHeight = 1920;
const Color32 kBackground(255, 255, 255, 255);

// The pictures' folder: ours, written at build time, unless GAME_BENCH_PICTURES names another
// (to measure other pictures of the same names).
std::string PicturesDir() {
    const char* dir = std::getenv("GAME_BENCH_PICTURES");
    return dir && *dir ? dir : GAME_BENCH_PICTURES_DIR;
}

// The picture's text; empty, with the benchmark marked failed, when it is missing.
std::string ReadPicture(benchmark::State& state, const std::string& name) {
    std::ifstream in(PicturesDir() + "/" + name + ".svg", std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (text.empty()) state.SkipWithError(("missing picture " + name).c_str());
    return text;
}

void BM_SvgRender(benchmark::State& state, std::string name) {
    const std::string text = ReadPicture(state, name);
    if (text.empty()) return;
    Texture target(kWidth, kHeight);
    for (auto _ : state) {
        const VectorScene scene = SvgParser::ImportSVG(text);
        SvgDocumentRenderer::RenderInto(target, scene, SvgDocumentRenderer::HighQuality(), kBackground);
        benchmark::DoNotOptimize(target.data());
    }
}

void BM_SvgParse(benchmark::State& state, std::string name) {
    const std::string text = ReadPicture(state, name);
    if (text.empty()) return;
    for (auto _ : state) {
        const VectorScene scene = SvgParser::ImportSVG(text);
        benchmark::DoNotOptimize(scene.root.get());
    }
}

void BM_SvgRenderOnly(benchmark::State& state, std::string name) {
    const std::string text = ReadPicture(state, name);
    if (text.empty()) return;
    const VectorScene scene = SvgParser::ImportSVG(text);
    Texture target(kWidth, kHeight);
    for (auto _ : state) {
        SvgDocumentRenderer::RenderInto(target, scene, SvgDocumentRenderer::HighQuality(), kBackground);
        benchmark::DoNotOptimize(target.data());
    }
}

// The scene's contours as a cairo path (path form: element i curves to element i + 1; a closed
// contour curves back to its first point with its last element's controls).
void AddPath(cairo_t* cr, const VectorShape& shape) {
    cairo_new_path(cr);
    for (const Contour& c : shape.contours) {
        const auto& s = c.segments;
        if (s.empty()) continue;
        cairo_move_to(cr, s[0].P0.x, s[0].P0.y);
        for (size_t i = 0; i + 1 < s.size(); ++i)
            cairo_curve_to(cr, s[i].P1.x, s[i].P1.y, s[i].P2.x, s[i].P2.y, s[i + 1].P0.x, s[i + 1].P0.y);
        if (c.closed) {
            cairo_curve_to(cr, s.back().P1.x, s.back().P1.y, s.back().P2.x, s.back().P2.y, s[0].P0.x, s[0].P0.y);
            cairo_close_path(cr);
        }
    }
}

void CairoDraw(cairo_t* cr, const VectorScene& scene) {
    const Rect vp = scene.viewport;
    const Affine2D toPixels =
        Affine2D::Scale({float(kWidth) / vp.width, float(kHeight) / vp.height}) * Affine2D::Translate({-vp.x, -vp.y});
    VectorTessellator::ForEachShape(*scene.root, toPixels, &scene.nodeOpacity,
                                    [&](const VectorShape& shape, const Affine2D& m, float opacity) {
        cairo_matrix_t cm;
        cairo_matrix_init(&cm, m.m00, m.m10, m.m01, m.m11, m.m02, m.m12);
        cairo_set_matrix(cr, &cm);
        AddPath(cr, shape);
        if (const auto* solid = dynamic_cast<const SolidFill*>(shape.fill.get())) {
            const Color c = solid->color;
            cairo_set_source_rgba(cr, c.r, c.g, c.b, c.a * solid->opacity * opacity);
            cairo_set_fill_rule(cr, solid->mode == FillRule::EvenOdd ? CAIRO_FILL_RULE_EVEN_ODD : CAIRO_FILL_RULE_WINDING);
            cairo_fill_preserve(cr);
        }
        if (shape.stroke && shape.stroke->halfThickness > 0) {
            const StrokeStyle& st = *shape.stroke;
            cairo_set_source_rgba(cr, st.color.r, st.color.g, st.color.b, st.color.a * opacity);
            cairo_set_line_width(cr, 2 * st.halfThickness);
            cairo_set_line_cap(cr, shape.head == EndingStyle::Round    ? CAIRO_LINE_CAP_ROUND
                                   : shape.head == EndingStyle::Square ? CAIRO_LINE_CAP_SQUARE
                                                                       : CAIRO_LINE_CAP_BUTT);
            cairo_set_line_join(cr, shape.corners == CornerStyle::Round   ? CAIRO_LINE_JOIN_ROUND
                                    : shape.corners == CornerStyle::Bevel ? CAIRO_LINE_JOIN_BEVEL
                                                                          : CAIRO_LINE_JOIN_MITER);
            cairo_set_miter_limit(cr, st.miterLimit);
            std::vector<double> dashes(st.dashes.begin(), st.dashes.end());
            cairo_set_dash(cr, dashes.data(), int(dashes.size()), st.dashOffset);
            cairo_stroke_preserve(cr);
        }
        cairo_new_path(cr);
    });
}

void BM_CairoRender(benchmark::State& state, std::string name) {
    const std::string text = ReadPicture(state, name);
    if (text.empty()) return;
    const VectorScene scene = SvgParser::ImportSVG(text);
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kWidth, kHeight);
    cairo_t* cr = cairo_create(surface);
    cairo_set_tolerance(cr, 0.1);  // the curve tolerance ours renders with, in pixels
    for (auto _ : state) {
        cairo_identity_matrix(cr);
        cairo_set_source_rgba(cr, 1, 1, 1, 1);
        cairo_paint(cr);
        CairoDraw(cr, scene);
        cairo_surface_flush(surface);
        benchmark::DoNotOptimize(cairo_image_surface_get_data(surface));
    }
    // How far ours is from cairo's picture: the share of pixels where a channel differs by more
    // than 48 of 255 (the conformance test's measure), and the mean difference.
    Texture ours(kWidth, kHeight);
    SvgDocumentRenderer::RenderInto(ours, scene, SvgDocumentRenderer::HighQuality(), kBackground);
    const uint8_t* c = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    size_t differ = 0;
    double total = 0;
    for (int y = 0; y < kHeight; ++y) {
        const uint32_t* row = reinterpret_cast<const uint32_t*>(c + size_t(y) * size_t(stride));
        for (int x = 0; x < kWidth; ++x) {
            const Color32 o = ours.GetPixel(x, kHeight - 1 - y);  // opaque: premultiplied = straight
            const int d = std::max({std::abs(int(row[x] >> 16 & 255) - o.r), std::abs(int(row[x] >> 8 & 255) - o.g),
                                    std::abs(int(row[x] & 255) - o.b)});
            differ += d > 48;
            total += d;
        }
    }
    state.counters["differ_pct"] = 100.0 * double(differ) / (double(kWidth) * kHeight);
    state.counters["mean_diff"] = total / (double(kWidth) * kHeight);
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
}

[[maybe_unused]] const bool kRegistered = [] {
    Debug::SetStderrEnabled(false);
    for (const char* name : {"simple", "medium", "large"}) {
        benchmark::RegisterBenchmark((std::string("BM_SvgRender/") + name).c_str(), BM_SvgRender, name)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark((std::string("BM_SvgParse/") + name).c_str(), BM_SvgParse, name)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark((std::string("BM_SvgRenderOnly/") + name).c_str(), BM_SvgRenderOnly, name)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark((std::string("BM_CairoRender/") + name).c_str(), BM_CairoRender, name)
            ->Unit(benchmark::kMillisecond);
    }
    return true;
}();
}  // namespace

namespace {
// The PNG encode of svg-render: the medium picture at 1080 × 1920, per compression level.
void BM_PngEncode(benchmark::State& state) {
    const std::string text = ReadPicture(state, "medium");
    if (text.empty()) return;
    const VectorScene scene = SvgParser::ImportSVG(text);
    Texture target(kWidth, kHeight);
    SvgDocumentRenderer::RenderInto(target, scene, SvgDocumentRenderer::HighQuality(), kBackground);
    size_t bytes = 0;
    for (auto _ : state) {
        bytes = PngIO::Encode(kWidth, kHeight, target.data(), int(state.range(0))).size();
        benchmark::DoNotOptimize(bytes);
    }
    state.counters["bytes"] = double(bytes);
}
BENCHMARK(BM_PngEncode)->Arg(0)->Arg(1)->Arg(4)->Arg(9)->Unit(benchmark::kMillisecond);
}  // namespace

namespace {
// Every level picture of assets/SvgFiles parsed and rendered as an album cover (270 × 480, a
// quarter of the picture's side), all of them per iteration: what an album list showing every
// album's picture pays when the covers are drawn from the pictures.
void BM_AlbumCovers(benchmark::State& state) {
    std::vector<std::string> texts;
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(std::string(GAME_ASSETS_DIR) + "/SvgFiles", ec)) {
        if (e.path().extension() != ".svg") continue;
        std::ifstream in(e.path(), std::ios::binary);
        texts.emplace_back((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }
    if (texts.empty()) {
        state.SkipWithError("no pictures in assets/SvgFiles");
        return;
    }
    Texture cover(270, 480);
    for (auto _ : state) {
        for (const std::string& text : texts) {
            const VectorScene scene = SvgParser::ImportSVG(text);
            SvgDocumentRenderer::RenderInto(cover, scene, SvgDocumentRenderer::HighQuality(), kBackground);
            benchmark::DoNotOptimize(cover.data());
        }
    }
    state.counters["covers"] = double(texts.size());
}
BENCHMARK(BM_AlbumCovers)->Unit(benchmark::kMillisecond);
}  // namespace

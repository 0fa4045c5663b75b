// Costs of the vector pipeline as the game pays them.
//
//  BM_BuildPicture/<picture>   parse + classify + every sprite of a level (preview strokes,
//                              region fills, extra strokes and fills) with a level's settings
//  BM_BuildPaths/<n>           the same on n copies of a mixed group of paths: cost per path
//  BM_StrokeRebuild/<n>        one traced-stroke sprite of n cubic segments built anew with the
//                              dash [L, 100000]
//  BM_StrokeRebuildInPlace/<n> the same rebuilt into the sprite of the step before, as the
//                              game does each fixed step while tracing; allocs and faults are
//                              heap allocations and minor page faults per rebuild
//  BM_FlattenCurls, BM_StrokeTessellateCurls  the two halves of the curled rebuild
//  BM_EvalShape/<n>            the pencil position on a stroke of n segments
//  BM_RegionMask*              a fill region rendered into a 1000 × 800 mask texture
//  BM_Fill*                    one region tessellated by each fill route
//
// Pictures: the synthetic ones that bench/pictures/make_pictures.py writes into the build tree,
// and assets/SvgFiles/*.svg. A missing picture stops the program with a message.
#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "drawing/drawing_sprite_factory.h"
#include "drawing/drawing_zone.h"
#include "drawing/position_converter.h"
#include "drawing/shape_utils.h"
#include "platform/core/log.h"
#include "platform/render/software_rasterizer.h"
#include "platform/render/sprite.h"
#include "platform/render/texture.h"
#include "platform/vector/curve_flattener.h"
#include "platform/vector/fill_tessellator.h"
#include "platform/vector/stroke_tessellator.h"
#include "platform/vector/svg_parser.h"
#include "platform/vector/vector_geometry.h"
#include "platform/vector/vector_sprite_builder.h"

// Heap allocations are counted (not under the sanitizers, which bring their own allocator).
#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define BENCH_NO_COUNTING_NEW 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define BENCH_NO_COUNTING_NEW 1
#endif
namespace {
std::atomic<long> g_allocations{0};
}  // namespace
#ifndef BENCH_NO_COUNTING_NEW
void* operator new(std::size_t n) {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
// GCC sees free() meet the pointers of this very operator new and warns; they do match.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
#endif

namespace {

long MinorFaults() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_minflt;
}

// The settings a level's drawing zone tessellates with.
const TessellationOptions kLevelOptions{4, 0.5f, 0.1f, 0.01f};

void UseLevelSettings() {
    PositionConverter::SvgPixelsPerUnit = 100;
    DrawingZone::originalSceneMatrix = Affine2D{};
    DrawingZone::TesselationOptions = kLevelOptions;
}

[[noreturn]] void MissingData(const std::string& what) {
    std::fprintf(stderr, "bench_vector: %s\n", what.c_str());
    std::exit(1);
}

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) MissingData("cannot read " + path);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Everything a level load builds from one picture; returns the number of sprites made.
int BuildLevel(const std::string& text) {
    VectorScene scene = SvgParser::ImportSVG(text);
    ShapeList strokes, fills, otherStrokes, otherFills, fillPaths;
    ShapeUtils::SeparateStrokeAndFill(scene, strokes, fills, otherStrokes, otherFills, fillPaths);
    int sprites = 0;
    const std::vector<float> preview = ShapeUtils::CreateStrokeArray(14, 12);
    for (const auto& s : strokes) sprites += bool(DrawingSpriteFactory::CreateLineSprite(s, preview, 6, Color::grey()));
    for (const auto& s : fills) {
        auto solid = std::dynamic_pointer_cast<SolidFill>(s->fill);
        sprites += bool(DrawingSpriteFactory::CreateSolidColorFillSprite(s, solid ? solid->color : Color::white()));
    }
    for (const auto& s : otherStrokes) {
        const float len = VectorGeometry::SegmentsLength(s->contours[0].segments, s->isConvex, 0.01f);
        sprites += bool(DrawingSpriteFactory::CreateLineSprite(s, {len, 100000}, 2 * s->stroke->halfThickness,
                                                               s->stroke->color));
    }
    for (const auto& s : otherFills) {
        auto solid = std::dynamic_pointer_cast<SolidFill>(s->fill);
        sprites += bool(DrawingSpriteFactory::CreateSprite(
            s, DrawingSpriteFactory::CreateSolidFill(solid ? solid->color : Color::white(), 1), nullptr));
    }
    return sprites;
}

void BM_BuildPicture(benchmark::State& state, std::string path) {
    UseLevelSettings();
    const std::string text = ReadFile(path);
    int sprites = 0;
    for (auto _ : state) {
        sprites = BuildLevel(text);
        benchmark::DoNotOptimize(sprites);
    }
    state.counters["sprites"] = sprites;
}

// A group of n paths drawn from the medium picture's kinds: blobs (cubic fills), even-odd stars,
// outline strokes, revealed strokes.
std::string SyntheticPicture(int n) {
    std::ostringstream s;
    s << R"(<svg xmlns="http://www.w3.org/2000/svg" width="1080" height="1920"><g id="pt">)";
    for (int i = 0; i < n; ++i) {
        const float x = float(40 + (i * 97) % 1000), y = float(40 + (i * 53) % 1840);
        switch (i % 4) {
            case 0:
                s << "<path fill=\"#e63946\" d=\"M" << x << ' ' << y << "c30 -20 60 10 50 40c-10 30 -50 30 -60 10c-10 -20 -5 -40 10 -50z\"/>";
                break;
            case 1:
                s << "<path fill=\"#457b9d\" fill-rule=\"evenodd\" d=\"M" << x << ' ' << y
                  << "l20 60l-50 -37h62l-50 37z\"/>";
                break;
            case 2:
                s << "<path fill=\"none\" stroke=\"#222\" stroke-width=\"8\" stroke-linecap=\"round\" d=\"M" << x << ' '
                  << y << "c20 -15 40 -15 60 0s40 15 60 0s40 -15 60 0\"/>";
                break;
            default:
                s << "<path fill=\"none\" stroke=\"#2a9d8f\" stroke-width=\"12\" stroke-dasharray=\"60 100000\" d=\"M"
                  << x << ' ' << y << "q30 -40 60 0t60 0t60 0\"/>";
        }
    }
    s << "</g></svg>";
    return s.str();
}

void BM_BuildPaths(benchmark::State& state) {
    UseLevelSettings();
    const std::string text = SyntheticPicture(int(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(BuildLevel(text));
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_BuildPaths)->RangeMultiplier(2)->Range(125, 2000)->Complexity(benchmark::oN)->Unit(benchmark::kMillisecond);

// A smooth stroke of n cubic segments, each about 25 scene units long and a quarter of a gentle
// wave (the shape of an outline drawn by hand), wrapping into rows across the picture.
std::shared_ptr<VectorShape> WavyStroke(int n, float amplitude = 10) {
    std::vector<CubicSegment> segs;
    const float step = 25, k = 2 * 3.14159265f / 100;  // wavelength 100
    auto at = [&](int i) {
        const float x = 50 + float(i % 38) * step;
        const float y = 500 + float(i / 38) * 60 + amplitude * std::sin(k * x);
        return Vector2(x, y);
    };
    auto slope = [&](int i) { return amplitude * k * std::cos(k * (50 + float(i % 38) * step)); };
    for (int i = 0; i < n; ++i) {
        const Vector2 a = at(i), b = at(i + 1);
        if (b.x < a.x) {  // the next row: a straight return
            segs.push_back(VectorGeometry::MakeLine(a, b));
            continue;
        }
        const float h = step / 3;
        segs.push_back({a, a + Vector2(h, h * slope(i)), b - Vector2(h, h * slope(i + 1)), b});
    }
    auto s = std::make_shared<VectorShape>();
    s->contours.push_back({VectorGeometry::BezierSegmentsToPath(segs), false});
    s->stroke = std::make_shared<StrokeStyle>();
    s->stroke->halfThickness = 4.5f;
    return s;
}

// Builds the stroke's sprite anew each time.
void RebuildAnew(benchmark::State& state, const std::shared_ptr<VectorShape>& stroke) {
    UseLevelSettings();
    const float length = VectorGeometry::SegmentsLength(stroke->contours[0].segments, false, 0.01f);
    size_t triangles = 0;
    for (auto _ : state) {
        auto sprite = DrawingSpriteFactory::CreateLineSprite(stroke, {length, 100000}, 9, Color::black());
        triangles = sprite->mesh().triangleCount();
        benchmark::DoNotOptimize(sprite);
    }
    state.counters["triangles"] = double(triangles);
}

void BM_StrokeRebuild(benchmark::State& state) { RebuildAnew(state, WavyStroke(int(state.range(0)))); }
BENCHMARK(BM_StrokeRebuild)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

// Rebuilds into the sprite of the step before, counting allocations and page faults.
void RebuildInPlace(benchmark::State& state, const std::shared_ptr<VectorShape>& stroke) {
    UseLevelSettings();
    const float length = VectorGeometry::SegmentsLength(stroke->contours[0].segments, false, 0.01f);
    std::shared_ptr<Sprite> sprite;
    std::vector<float> dashes{length, 100000};
    for (int warm = 0; warm < 3; ++warm) DrawingSpriteFactory::RebuildLineSprite(sprite, stroke, dashes, 9, Color::black());
    const long allocs0 = g_allocations.load(), faults0 = MinorFaults();
    // The dash grows a little each step, as the finger draws on.
    float drawn = length * 0.9f;
    for (auto _ : state) {
        drawn = drawn < length ? drawn + 1 : length * 0.9f;
        dashes[0] = drawn;
        DrawingSpriteFactory::RebuildLineSprite(sprite, stroke, dashes, 9, Color::black());
        benchmark::DoNotOptimize(sprite->mesh().indices.data());
    }
    const double n = double(state.iterations());
    state.counters["allocs"] = double(g_allocations.load() - allocs0) / n;
    state.counters["faults"] = double(MinorFaults() - faults0) / n;
    state.counters["triangles"] = double(sprite->mesh().triangleCount());
}

void BM_StrokeRebuildInPlace(benchmark::State& state) { RebuildInPlace(state, WavyStroke(int(state.range(0)))); }
BENCHMARK(BM_StrokeRebuildInPlace)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

// Tight curls (every segment turns 120 degrees): the worst case of a busy outline.
std::shared_ptr<VectorShape> CurledStroke(int n) {
    std::vector<CubicSegment> segs;
    Vector2 p(50, 500);
    for (int i = 0; i < n; ++i) {
        const float dy = (i % 2 == 0) ? -12.0f : 12.0f;
        const Vector2 q = p + Vector2(20, 0);
        segs.push_back({p, p + Vector2(7, dy), q + Vector2(-7, dy), q});
        p = q.x > 1000 ? Vector2(50, q.y + 40) : q;
    }
    auto stroke = std::make_shared<VectorShape>();
    stroke->contours.push_back({VectorGeometry::BezierSegmentsToPath(segs), false});
    stroke->stroke = std::make_shared<StrokeStyle>();
    return stroke;
}

void BM_StrokeRebuildCurlsInPlace(benchmark::State& state) { RebuildInPlace(state, CurledStroke(int(state.range(0)))); }
BENCHMARK(BM_StrokeRebuildCurlsInPlace)->Arg(100)->Unit(benchmark::kMicrosecond);

// The same curls built anew each time.
void BM_StrokeRebuildCurls(benchmark::State& state) { RebuildAnew(state, CurledStroke(int(state.range(0)))); }
BENCHMARK(BM_StrokeRebuildCurls)->Arg(100)->Unit(benchmark::kMicrosecond);

void BM_EvalShape(benchmark::State& state) {
    auto stroke = WavyStroke(int(state.range(0)));
    const float length = VectorGeometry::SegmentsLength(stroke->contours[0].segments, false, 0.01f);
    float d = 0;
    for (auto _ : state) {
        d += length / 97;
        if (d > length) d -= length;
        benchmark::DoNotOptimize(ShapeUtils::EvalShape(*stroke, d));
    }
}
BENCHMARK(BM_EvalShape)->Arg(10)->Arg(100)->Unit(benchmark::kMicrosecond);

// The largest region of the medium picture as a mask sprite.
std::shared_ptr<Sprite> RegionSprite() {
    UseLevelSettings();
    VectorScene scene = SvgParser::ImportSVG(ReadFile(std::string(GAME_BENCH_PICTURES_DIR) + "/medium.svg"));
    ShapeList strokes, fills, os, of, fp;
    ShapeUtils::SeparateStrokeAndFill(scene, strokes, fills, os, of, fp);
    std::shared_ptr<Sprite> best;
    for (const auto& f : fills) {
        auto s = DrawingSpriteFactory::CreateSolidColorFillSprite(f, Color::white());
        if (s && (!best || s->rect().width * s->rect().height > best->rect().width * best->rect().height)) best = s;
    }
    return best;
}

// How the fill stage makes a region mask: exact coverage off (antialiasing 1).
void BM_RegionMask(benchmark::State& state) {
    auto sprite = RegionSprite();
    for (auto _ : state) benchmark::DoNotOptimize(VectorSpriteBuilder::RenderSpriteToTexture(*sprite, 1000, 800, 1, false));
}
BENCHMARK(BM_RegionMask)->Unit(benchmark::kMicrosecond);

// The antialiasing techniques side by side on the same mask: exact area coverage (what the
// software rasterizer does) against 4 samples per pixel (rendering at twice the size without
// antialiasing and averaging down, what supersampling costs on a CPU).
void BM_RegionMaskExactCoverage(benchmark::State& state) {
    auto sprite = RegionSprite();
    for (auto _ : state) benchmark::DoNotOptimize(VectorSpriteBuilder::RenderSpriteToTexture(*sprite, 1000, 800, 4, false));
}
BENCHMARK(BM_RegionMaskExactCoverage)->Unit(benchmark::kMicrosecond);

void BM_RegionMaskSupersampled4x(benchmark::State& state) {
    auto sprite = RegionSprite();
    for (auto _ : state) {
        auto big = VectorSpriteBuilder::RenderSpriteToTexture(*sprite, 2000, 1600, 1, false);
        Texture small(1000, 800);
        const Color32* s = big->data();
        Color32* d = small.MutableData({0, 0, 1000, 800});
        for (int y = 0; y < 800; ++y)
            for (int x = 0; x < 1000; ++x) {
                int a = 0;
                for (int k = 0; k < 4; ++k) a += s[size_t(2 * y + k / 2) * 2000 + size_t(2 * x + k % 2)].a;
                d[size_t(y) * 1000 + size_t(x)] = Color32(255, 255, 255, uint8_t(a / 4));
            }
        benchmark::DoNotOptimize(small.data());
    }
}
BENCHMARK(BM_RegionMaskSupersampled4x)->Unit(benchmark::kMicrosecond);

// One blob region (a cubic outline of 10 segments) through each fill route.
std::vector<Vector2> BlobPolygon() {
    VectorScene scene = SvgParser::ImportSVG(ReadFile(std::string(GAME_BENCH_PICTURES_DIR) + "/medium.svg"));
    const auto& shape = scene.nodeIds.at("fill1")->shapes[0];
    Polyline line;
    CurveFlattener::Flatten(shape->contours[0], kLevelOptions, 1, line);
    return line.points;
}

void BM_FillEarClip(benchmark::State& state) {
    const auto poly = BlobPolygon();
    std::vector<Vector2> v;
    std::vector<uint32_t> i;
    for (auto _ : state) {
        v.clear();
        i.clear();
        benchmark::DoNotOptimize(FillTessellator::IsSimple(poly) && FillTessellator::EarClip(poly, v, i));
    }
    state.counters["points"] = double(poly.size());
}
BENCHMARK(BM_FillEarClip)->Unit(benchmark::kMicrosecond);

void BM_FillGlu(benchmark::State& state) {
    const std::vector<std::vector<Vector2>> polys{BlobPolygon()};
    std::vector<Vector2> v;
    std::vector<uint32_t> i;
    for (auto _ : state) {
        v.clear();
        i.clear();
        benchmark::DoNotOptimize(FillTessellator::TessellateGlu(polys, FillRule::NonZero, v, i));
    }
}
BENCHMARK(BM_FillGlu)->Unit(benchmark::kMicrosecond);

void RegisterPictures() {
    std::vector<std::string> files;
    for (const char* name : {"simple", "medium", "large"})
        files.push_back(std::string(GAME_BENCH_PICTURES_DIR) + "/" + name + ".svg");
    std::error_code ec;
    std::vector<std::string> levels;
    for (const auto& e : std::filesystem::directory_iterator(std::string(GAME_ASSETS_DIR) + "/SvgFiles", ec))
        if (e.path().extension() == ".svg") levels.push_back(e.path().string());
    if (levels.empty()) MissingData("no level pictures in " + std::string(GAME_ASSETS_DIR) + "/SvgFiles");
    std::sort(levels.begin(), levels.end());
    files.insert(files.end(), levels.begin(), levels.end());
    for (const std::string& f : files) {
        if (!std::filesystem::exists(f))
            MissingData(f + " is missing (the build writes the benchmark pictures: ninja bench_pictures)");
        benchmark::RegisterBenchmark(("BM_BuildPicture/" + std::filesystem::path(f).stem().string()).c_str(),
                                     BM_BuildPicture, f)
            ->Unit(benchmark::kMillisecond);
    }
}

}  // namespace

int main(int argc, char** argv) {
    Debug::SetStderrEnabled(false);
    RegisterPictures();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
// The two halves of a curled rebuild: cutting the curves, and the stroke's triangles.
namespace {
void BM_FlattenCurls(benchmark::State& state) {
    auto s = CurledStroke(100);
    Polyline line;
    for (auto _ : state) {
        CurveFlattener::Flatten(s->contours[0], kLevelOptions, 1, line);
        benchmark::DoNotOptimize(line.points.data());
    }
    state.counters["points"] = double(line.points.size());
}
BENCHMARK(BM_FlattenCurls)->Unit(benchmark::kMicrosecond);
void BM_StrokeTessellateCurls(benchmark::State& state) {
    auto s = CurledStroke(100);
    Polyline line;
    CurveFlattener::Flatten(s->contours[0], kLevelOptions, 1, line);
    std::vector<Vector2> v;
    std::vector<uint32_t> idx;
    StrokeParams p;
    p.halfWidth = 4.5f;
    p.head = p.tail = EndingStyle::Round;
    p.join = CornerStyle::Round;
    p.roundTolerance = 0.1f;
    for (auto _ : state) {
        v.clear();
        idx.clear();
        StrokeTessellator::Tessellate(line, p, v, idx);
        benchmark::DoNotOptimize(v.data());
    }
    state.counters["tris"] = double(idx.size() / 3);
}
BENCHMARK(BM_StrokeTessellateCurls)->Unit(benchmark::kMicrosecond);
}  // namespace

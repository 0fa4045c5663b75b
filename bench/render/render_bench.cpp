// The render pass: building a frame's draw list from the scene (sorting and culling included),
// painting it headless, and the per-frame texture upload of a brush stroke.
#include <benchmark/benchmark.h>

#include <cmath>

#include "platform/engine/game_object.h"
#include "platform/engine/screen.h"
#include "platform/engine/test_support.h"
#include "platform/render/camera.h"
#include "platform/render/gpu_texture_cache.h"
#include "platform/render/render_system.h"
#include "platform/render/software_render_device.h"
#include "platform/render/sprite_mask.h"
#include "platform/render/sprite_renderer.h"

namespace {
Mesh Blob(float r, Color32 c, int segments = 24) {
    Mesh m;
    m.vertices.push_back({0, 0});
    m.colors.push_back(c);
    for (int i = 0; i < segments; ++i) {
        float a = 6.2831853f * float(i) / float(segments);
        m.vertices.push_back({r * std::cos(a), r * std::sin(a)});
        m.colors.push_back(c);
        m.indices.insert(m.indices.end(), {0u, uint32_t(1 + i), uint32_t(1 + (i + 1) % segments)});
    }
    return m;
}

// A level-like scene: n renderers in groups of 50 under parents, four sorting orders, a tenth
// masked, spread over a 20 x 20 world-unit picture seen by a camera of size 10.
struct Scene {
    explicit Scene(int n) {
        Screen::SetSize(1080, 1920);
        GameObject* cam = GameObject::Create("Main Camera");
        cam->tag = "MainCamera";
        cam->transform()->SetLocalPosition({0, 0, -10});
        cam->AddComponent<Camera>()->orthographicSize = 10;
        GameObject* maskObject = GameObject::Create("Mask");
        maskObject->AddComponent<SpriteMask>()->sprite = Sprite::FromMesh(Blob(6, Color32(255, 255, 255)), 100);
        auto sprite = Sprite::FromMesh(Blob(0.6f, Color32(200, 80, 60)), 100);
        Transform* parent = nullptr;
        for (int i = 0; i < n; ++i) {
            if (i % 50 == 0) parent = GameObject::Create("Group")->transform();
            GameObject* g = GameObject::Create("Shape", parent);
            g->transform()->SetLocalPosition({float(i % 37) * 0.55f - 10, float(i % 41) * 0.5f - 10, 0});
            auto* r = g->AddComponent<SpriteRenderer>();
            r->sprite = sprite;
            r->sortingOrder = i % 4;
            if (i % 10 == 0) r->maskInteraction = SpriteMaskInteraction::VisibleInsideMask;
        }
    }
    EngineTestScope engine;
};

void BM_BuildFrame(benchmark::State& state) {
    Scene scene(int(state.range(0)));
    DrawList list;
    for (auto _ : state) {
        RenderSystem::Instance().BuildFrame(list);
        benchmark::DoNotOptimize(list.items().data());
    }
    state.counters["items"] = double(list.items().size());
    RenderSystem::Instance().Shutdown();
}
BENCHMARK(BM_BuildFrame)->Arg(100)->Arg(1000)->Arg(5000)->Unit(benchmark::kMicrosecond);

void BM_SoftwareFrame(benchmark::State& state) {
    Scene scene(int(state.range(0)));
    Screen::SetSize(540, 960);
    SoftwareRenderDevice device(540, 960);
    DrawList list;
    RenderSystem::Instance().BuildFrame(list);
    for (auto _ : state) device.Render(list);
    RenderSystem::Instance().Shutdown();
}
BENCHMARK(BM_SoftwareFrame)->Arg(300)->Unit(benchmark::kMillisecond);

// One fixed step of hand fill: a brush disc of radius 40 px painted into a 1000 x 800 fill
// texture, then the GPU copy brought up to date (the upload itself is a no-op here).
class NullGpu final : public GpuTextureApi {
public:
    void* Create(int, int) override { return this; }
    void Upload(void*, const PixelRect& region, const Color32*, int) override { bytes += size_t(region.width) * size_t(region.height) * 4; }
    void Destroy(void*) override {}
    size_t bytes = 0;
};

void BM_BrushUploadRegion(benchmark::State& state) {
    Texture t(1000, 800);
    NullGpu gpu;
    GpuTextureCache cache(gpu);
    cache.Prepare(t);
    gpu.bytes = 0;
    int step = 0;
    for (auto _ : state) {
        int cx = 100 + (step * 7) % 800, cy = 100 + (step * 5) % 600;
        for (int y = cy - 40; y <= cy + 40; ++y)
            for (int x = cx - 40; x <= cx + 40; ++x)
                if ((x - cx) * (x - cx) + (y - cy) * (y - cy) <= 1600) t.SetPixel(x, y, Color32(255, 0, 0));
        t.Apply();
        cache.Prepare(t);
        ++step;
    }
    state.counters["upload_bytes_per_step"] = benchmark::Counter(double(gpu.bytes) / double(step));
}
BENCHMARK(BM_BrushUploadRegion)->Unit(benchmark::kMicrosecond);
}  // namespace

BENCHMARK_MAIN();

#include <gtest/gtest.h>

#include <vector>

#include "platform/render/gpu_texture_cache.h"

namespace {
// Records what the cache asks of the GPU.
class FakeGpu final : public GpuTextureApi {
public:
    struct UploadCall {
        int handle;
        PixelRect region;
        const Color32* first;
        int pitch;
    };
    void* Create(int w, int h) override {
        created.push_back({w, h});
        return reinterpret_cast<void*>(intptr_t(created.size()));
    }
    void Upload(void* handle, const PixelRect& region, const Color32* firstPixel, int pitchBytes) override {
        uploads.push_back({int(intptr_t(handle)), region, firstPixel, pitchBytes});
    }
    void Destroy(void* handle) override { destroyed.push_back(int(intptr_t(handle))); }

    std::vector<std::pair<int, int>> created;
    std::vector<UploadCall> uploads;
    std::vector<int> destroyed;
};
}  // namespace

TEST(GpuTextureCacheTest, UploadsTheWholeTextureOnceThenOnlyTheChangedRows) {
    FakeGpu gpu;
    GpuTextureCache cache(gpu);
    Texture t(100, 80);
    void* h = cache.Prepare(t);
    ASSERT_EQ(gpu.created.size(), 1u);
    ASSERT_EQ(gpu.uploads.size(), 1u);
    EXPECT_EQ(gpu.uploads[0].region, (PixelRect{0, 0, 100, 80}));

    cache.Prepare(t);  // nothing changed: nothing to send
    EXPECT_EQ(gpu.uploads.size(), 1u);

    // A brush stroke over rows 30..34: the upload covers those rows, read in place from the
    // pixel array with the texture's row pitch.
    for (int y = 30; y < 35; ++y)
        for (int x = 10; x < 25; ++x) t.SetPixel(x, y, Color32(1, 2, 3));
    cache.Prepare(t);
    EXPECT_EQ(gpu.uploads.size(), 1u);  // not applied yet: the GPU copy waits for Apply
    t.Apply();
    EXPECT_EQ(cache.Prepare(t), h);
    ASSERT_EQ(gpu.uploads.size(), 2u);
    EXPECT_EQ(gpu.uploads[1].region, (PixelRect{10, 30, 15, 5}));
    EXPECT_EQ(gpu.uploads[1].first, t.data() + 30 * 100 + 10);
    EXPECT_EQ(gpu.uploads[1].pitch, 400);
    cache.Prepare(t);
    EXPECT_EQ(gpu.uploads.size(), 2u);

    // A new size needs a new GPU texture and a whole upload.
    t.Resize(20, 10);
    cache.Prepare(t);
    EXPECT_EQ(gpu.destroyed, (std::vector<int>{1}));
    ASSERT_EQ(gpu.created.size(), 2u);
    EXPECT_EQ(gpu.uploads.back().region, (PixelRect{0, 0, 20, 10}));
}

TEST(GpuTextureCacheTest, ReleasesIdleCopiesAndRebuildsThemWhole) {
    FakeGpu gpu;
    GpuTextureCache cache(gpu);
    Texture kept(8, 8), dropped(8, 8);
    cache.Prepare(kept);
    cache.Prepare(dropped);
    for (int f = 0; f <= GpuTextureCache::kIdleFramesBeforeRelease; ++f) {
        cache.Prepare(kept);
        cache.EndFrame();
    }
    EXPECT_EQ(cache.size(), 1u);
    EXPECT_EQ(gpu.destroyed, (std::vector<int>{2}));
    // Drawn again later, the texture gets a fresh copy with all its pixels, although it has no
    // pending changes of its own.
    size_t before = gpu.uploads.size();
    cache.Prepare(dropped);
    ASSERT_EQ(gpu.uploads.size(), before + 1);
    EXPECT_EQ(gpu.uploads.back().region, (PixelRect{0, 0, 8, 8}));
    cache.Clear();
    EXPECT_EQ(cache.size(), 0u);
    EXPECT_EQ(gpu.destroyed.size(), 3u);
}

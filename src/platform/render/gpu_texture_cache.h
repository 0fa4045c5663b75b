#pragma once
// GPU copies of CPU textures, kept current by uploading only what changed.
//
// A `Texture` publishes the rectangle it changed (`Apply` / `TakeUploadRegion`); before a frame
// draws a texture the cache uploads exactly that rectangle into the GPU copy. A texture seen
// for the first time, or whose size changed, gets a fresh GPU copy with one whole upload. GPU
// copies not drawn for `kIdleFramesBeforeRelease` frames are released (the game makes a new
// fill texture per region and drops the old one).
//
// GPU rows are stored in the Texture's memory order (row 0 = the picture's bottom row first),
// so a changed rectangle is one strided copy straight from the pixel array and texture
// coordinates need no flip (v = 0 is that first row).
//
// The graphics API sits behind `GpuTextureApi`, so the bookkeeping is tested without a GPU.
#include <cstdint>
#include <unordered_map>

#include "platform/render/texture.h"

class GpuTextureApi {
public:
    virtual ~GpuTextureApi() = default;
    /// A new GPU texture of width x height RGBA8 pixels, or null when it cannot be made.
    virtual void* Create(int width, int height) = 0;
    /// Copies `region` (texture pixels, row 0 first) from `firstPixel`, the region's first
    /// pixel, rows `pitchBytes` apart.
    virtual void Upload(void* handle, const PixelRect& region, const Color32* firstPixel, int pitchBytes) = 0;
    virtual void Destroy(void* handle) = 0;
};

class GpuTextureCache final {
public:
    static constexpr int kIdleFramesBeforeRelease = 120;

    explicit GpuTextureCache(GpuTextureApi& api) : api_(api) {}
    ~GpuTextureCache() { Clear(); }
    GpuTextureCache(const GpuTextureCache&) = delete;
    GpuTextureCache& operator=(const GpuTextureCache&) = delete;

    /// The GPU copy of `texture`, up to date; null when the API could not make one (logged
    /// once per texture).
    void* Prepare(Texture& texture);
    /// Ends a frame: releases copies idle for too long.
    void EndFrame();
    /// Releases every GPU copy.
    void Clear();
    size_t size() const { return entries_.size(); }

private:
    struct Entry {
        void* handle = nullptr;
        int width = 0, height = 0;
        uint64_t lastUsedFrame = 0;
        bool failed = false;
    };
    GpuTextureApi& api_;
    std::unordered_map<const Texture*, Entry> entries_;
    uint64_t frame_ = 0;
};

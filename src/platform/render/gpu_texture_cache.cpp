#include "platform/render/gpu_texture_cache.h"

#include "platform/core/log.h"
#include "platform/core/string_format.h"

void* GpuTextureCache::Prepare(Texture& texture) {
    Entry& e = entries_[&texture];
    e.lastUsedFrame = frame_;
    if (texture.width() <= 0 || texture.height() <= 0) return nullptr;
    // A new texture may reuse a freed one's address: its own first upload region is then the
    // whole texture, so the stale GPU content is overwritten either way. A size change always
    // needs a new GPU texture.
    if (!e.handle || e.width != texture.width() || e.height != texture.height()) {
        if (e.handle) api_.Destroy(e.handle);
        e.handle = nullptr;
        e.width = texture.width();
        e.height = texture.height();
        texture.TakeUploadRegion();  // the whole upload below covers it
        e.handle = api_.Create(e.width, e.height);
        if (!e.handle) {
            if (!e.failed)
                Debug::LogError(FormatIndexed("Render: cannot make a {0}x{1} GPU texture", e.width, e.height));
            e.failed = true;
            return nullptr;
        }
        e.failed = false;
        api_.Upload(e.handle, {0, 0, e.width, e.height}, texture.data(), e.width * 4);
        return e.handle;
    }
    PixelRect r = texture.TakeUploadRegion().Intersect({0, 0, e.width, e.height});
    if (!r.empty())
        api_.Upload(e.handle, r, texture.data() + size_t(r.y) * size_t(e.width) + size_t(r.x), e.width * 4);
    return e.handle;
}

void GpuTextureCache::EndFrame() {
    ++frame_;
    for (auto it = entries_.begin(); it != entries_.end();) {
        if (frame_ - it->second.lastUsedFrame > uint64_t(kIdleFramesBeforeRelease)) {
            if (it->second.handle) api_.Destroy(it->second.handle);
            it = entries_.erase(it);
        } else {
            ++it;
        }
    }
}

void GpuTextureCache::Clear() {
    for (auto& [texture, e] : entries_)
        if (e.handle) api_.Destroy(e.handle);
    entries_.clear();
}

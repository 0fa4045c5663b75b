#include "platform/render/software_render_device.h"

#include <algorithm>

#include "platform/core/log.h"
#include "platform/render/draw_list.h"
#include "platform/render/png_io.h"
#include "platform/render/software_rasterizer.h"

SoftwareRenderDevice::SoftwareRenderDevice(int width, int height)
    : frame_(std::max(1, width), std::max(1, height)) {}

void SoftwareRenderDevice::Resize(int width, int height) {
    frame_.Resize(std::max(1, width), std::max(1, height));
    maskPool_.clear();
    maskPoolUsed_ = 0;
    rendered_ = false;
}

const Texture* SoftwareRenderDevice::MaskFor(const DrawList& list, int maskSet, const std::optional<PixelRect>& clip) {
    PixelRect c = clip.value_or(PixelRect{});
    auto key = std::make_tuple(maskSet, clip.has_value(), c.x, c.y, c.width, c.height);
    if (auto it = masksThisFrame_.find(key); it != masksThisFrame_.end()) return it->second;

    if (maskPoolUsed_ == maskPool_.size()) maskPool_.push_back(std::make_unique<Texture>(frame_.width(), frame_.height()));
    Texture& mask = *maskPool_[maskPoolUsed_++];
    const int w = mask.width(), h = mask.height();
    Color32* px = mask.MutableData({0, 0, w, h});
    if (maskSet >= 0 && size_t(maskSet) < list.maskSets().size()) {
        std::fill(px, px + size_t(w) * size_t(h), Color32(0, 0, 0, 0));
        // Source-over of white shapes onto transparent: alpha becomes the union a + b (1 - a).
        for (const DrawItem& shape : list.maskSets()[size_t(maskSet)]) {
            if (!shape.mesh) continue;
            RasterParams p;
            p.tint = Color(1, 1, 1, shape.tint.a);
            SoftwareRasterizer::DrawMesh(mask, *shape.mesh, shape.toScreen, shape.texture, p);
        }
    } else {
        std::fill(px, px + size_t(w) * size_t(h), Color32(255, 255, 255, 255));
    }
    if (clip) {
        PixelRect keep = clip->Intersect({0, 0, w, h});
        px = mask.MutableData({0, 0, w, h});
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                if (x < keep.x || x >= keep.xMax() || y < keep.y || y >= keep.yMax()) px[size_t(y) * size_t(w) + size_t(x)].a = 0;
    }
    masksThisFrame_.emplace(key, &mask);
    return &mask;
}

void SoftwareRenderDevice::Render(const DrawList& list) {
    masksThisFrame_.clear();
    maskPoolUsed_ = 0;
    Color c = list.clearColor;
    frame_.Fill(Color32(c));
    for (const DrawItem& item : list.items()) {
        if (!item.mesh || item.mesh->empty()) continue;
        RasterParams p;
        p.tint = item.tint;
        if (item.maskSet >= 0 || item.clip) p.mask = MaskFor(list, item.maskSet, item.clip);
        SoftwareRasterizer::DrawMesh(frame_, *item.mesh, item.toScreen, item.texture, p);
    }
    frame_.Apply();
    rendered_ = true;
}

bool SoftwareRenderDevice::Screenshot(const std::string& path) {
    if (!rendered_) {
        Debug::LogError("Screenshot: no frame has been rendered yet (" + path + ")");
        return false;
    }
    return PngIO::Write(path, frame_);
}

/*
 * Paints a draw list into an in-memory texture on the CPU. A paint drops the masks of the one
 * before, clears its area, then sends the items in list order to the software rasterizer, each
 * under a clip box. A mask set is drawn into a pooled texture when the first item that needs it
 * comes up, and later items of that paint share the result.
 */
#include "platform/render/software_render_device.h"

#include <algorithm>
#include <cmath>

#include "platform/core/log.h"
#include "platform/render/draw_list.h"
#include "platform/render/mesh.h"
#include "platform/render/png_io.h"
#include "platform/render/software_rasterizer.h"

namespace {
// Pixel box of a mesh under a transform, a pixel of margin for antialiasing; empty for an
// empty mesh or non-finite bounds.
PixelRect MeshBox(const Mesh& mesh, const Affine2D& toPixel) {
    float b[4];
    if (!MappedBounds(mesh, toPixel, b)) return {};
    // Converting a float beyond int's range is undefined, so huge coordinates are clamped first;
    // at 1e8 either way the margins and the width, about 2e8, still fit.
    auto toInt = [](float v) { return int(std::clamp(v, -1e8f, 1e8f)); };
    const int ix0 = toInt(std::floor(b[0])) - 1, iy0 = toInt(std::floor(b[1])) - 1;
    // A span from 2.3 to 5.1 floors to 2 and ceils to 6; with the margin the box starts at 1 and
    // is 6 wide, covering pixels 1 to 6.
    return {ix0, iy0, toInt(std::ceil(b[2])) + 1 - ix0, toInt(std::ceil(b[3])) + 1 - iy0};
}

Affine2D Lifted(const Affine2D& t, float offsetY) {
    Affine2D r = t;
    r.m12 += offsetY;
    return r;
}
}  // namespace

SoftwareRenderDevice::SoftwareRenderDevice(int width, int height)
    : frame_(std::max(1, width), std::max(1, height)) {}

// Pooled masks were made at the old frame size, so they go too; Screenshot refuses again until the
// next Render.
void SoftwareRenderDevice::Resize(int width, int height) {
    frame_.Resize(std::max(1, width), std::max(1, height));
    maskPool_.clear();
    maskPoolUsed_ = 0;
    rendered_ = false;
}

SoftwareRenderDevice::Mask SoftwareRenderDevice::MaskFor(const DrawList& list, int maskSet, const PixelRect& box,
                                                         float offsetY) {
    // The set number alone can be the key because box and offsetY stay the same throughout one
    // Paint, which empties this map first.
    if (auto it = masksThisFrame_.find(maskSet); it != masksThisFrame_.end()) return it->second;
    if (maskSet < 0 || size_t(maskSet) >= list.maskSets().size()) return masksThisFrame_[maskSet] = Mask{};
    // Only the part of the box the set's shapes reach is cleared and drawn.
    PixelRect reach;
    for (const DrawItem& shape : list.maskSets()[size_t(maskSet)])
        if (shape.mesh && !shape.mesh->empty()) reach = reach.Union(MeshBox(*shape.mesh, Lifted(shape.toScreen, offsetY)));
    reach = reach.Intersect(box);
    if (reach.empty()) return masksThisFrame_[maskSet] = Mask{nullptr, {}};

    // The pool holds pointers, so growing it leaves the textures already handed out this frame
    // where they are.
    if (maskPoolUsed_ == maskPool_.size()) maskPool_.push_back(std::make_unique<Texture>(frame_.width(), frame_.height()));
    Texture& mask = *maskPool_[maskPoolUsed_++];
    const int w = mask.width();
    Color32* px = mask.MutableData({});
    // A reused texture still holds old alpha outside reach, so whoever reads the mask must stay
    // inside the box returned with it.
    for (int y = reach.y; y < reach.yMax(); ++y)
        std::fill_n(px + size_t(y) * size_t(w) + size_t(reach.x), size_t(reach.width), Color32(0, 0, 0, 0));
    // Source-over of white shapes onto transparent: alpha becomes the union a + b (1 - a).
    for (const DrawItem& shape : list.maskSets()[size_t(maskSet)]) {
        if (!shape.mesh) continue;
        RasterParams p;
        p.tint = Color(1, 1, 1, shape.tint.a);
        p.clip = reach;
        SoftwareRasterizer::DrawMesh(mask, *shape.mesh, Lifted(shape.toScreen, offsetY), shape.texture, p);
    }
    return masksThisFrame_[maskSet] = Mask{&mask, reach};
}

void SoftwareRenderDevice::Paint(const DrawList& list, const std::optional<PixelRect>& box, float offsetY) {
    masksThisFrame_.clear();
    maskPoolUsed_ = 0;
    const PixelRect whole{0, 0, frame_.width(), frame_.height()};
    const PixelRect area = box ? box->Intersect(whole) : whole;
    if (area.empty()) return;
    const Color32 clear(list.clearColor);
    if (area == whole) {
        frame_.Fill(clear);
    } else {
        Color32* px = frame_.MutableData(area);
        for (int y = area.y; y < area.yMax(); ++y)
            FillPixels(px + size_t(y) * size_t(frame_.width()) + size_t(area.x), size_t(area.width), clear);
    }
    for (const DrawItem& item : list.items()) {
        if (!item.mesh || item.mesh->empty()) continue;
        const Affine2D toPixel = Lifted(item.toScreen, offsetY);
        PixelRect clip = area;
        if (item.clip) clip = clip.Intersect({item.clip->x, item.clip->y + int(offsetY), item.clip->width, item.clip->height});
        if (box) clip = clip.Intersect(MeshBox(*item.mesh, toPixel));  // an item off the box costs its bounds only
        if (clip.empty()) continue;
        RasterParams p;
        p.tint = item.tint;
        if (item.maskSet >= 0) {
            // The mask is built for the whole area, not this item's clip, since later items with
            // other clips get the same cached mask.
            const Mask m = MaskFor(list, item.maskSet, area, offsetY);
            // A null texture means one of two things: a set number past the list's end, where the
            // item is drawn unmasked, or a set with no shape in the area, where it is skipped.
            if (m.texture) {
                // Nothing shows outside the mask's shapes.
                clip = clip.Intersect(m.box);
                if (clip.empty()) continue;
                p.mask = m.texture;
            } else if (size_t(item.maskSet) < list.maskSets().size()) {
                continue;  // its shapes miss the box
            }
        }
        p.clip = clip;
        SoftwareRasterizer::DrawMesh(frame_, *item.mesh, toPixel, item.texture, p);
    }
}

void SoftwareRenderDevice::Render(const DrawList& list) {
    Paint(list, std::nullopt);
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

#pragma once
// The headless render device: paints each frame into an RGBA texture in memory with the
// software rasterizer. No display, window or GPU is needed, and the same draw list always gives
// the same pixels, which is what tests and screenshots rely on.
//
// Implements: meshes with vertex colours, textured meshes, tints, masks (exact-area coverage of
// the mask shapes, union within a set), scissor clips, repainting one box of the frame only
// (`Paint`, what the window uses when its GL driver is itself a CPU renderer). Antialiasing:
// exact pixel coverage.
// Does not implement: presenting anything (the frame stays in `frame()`).
#include <map>
#include <optional>
#include <memory>
#include <vector>

#include "platform/render/render_device.h"
#include "platform/render/texture.h"

class SoftwareRenderDevice final : public RenderDevice {
public:
    /// A surface of width x height pixels (at least 1 x 1).
    SoftwareRenderDevice(int width, int height);

    Vector2Int size() const override { return {frame_.width(), frame_.height()}; }
    void Render(const DrawList& list) override;
    bool Screenshot(const std::string& path) override;
    const char* name() const override { return "software"; }

    /// The last frame, screen pixels (row 0 = bottom row of the screen).
    const Texture& frame() const { return frame_; }
    /// Changes the surface size; the next frame is painted at the new size.
    void Resize(int width, int height);
    /// Paints the list into the frame; with `box` (frame pixels) only that part is cleared and
    /// painted again, the rest keeps the last frame's pixels. Items wholly outside the box cost
    /// only their bounds. `offsetY` lifts every item (and clip) by that many pixels: a window
    /// whose screen is shorter than its frame keeps the screen's top at the frame's top. Does
    /// not publish the frame (no Apply).
    void Paint(const DrawList& list, const std::optional<PixelRect>& box, float offsetY = 0);

private:
    struct Mask {
        const Texture* texture = nullptr;
        PixelRect box;  // where its alpha may be non-zero
    };
    Mask MaskFor(const DrawList& list, int maskSet, const PixelRect& box, float offsetY);

    Texture frame_;
    bool rendered_ = false;
    // Masks built this frame, by mask set; their textures are reused next frame.
    std::map<int, Mask> masksThisFrame_;
    std::vector<std::unique_ptr<Texture>> maskPool_;
    size_t maskPoolUsed_ = 0;
};

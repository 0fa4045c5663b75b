#pragma once
// The headless render device: paints each frame into an RGBA texture in memory with the
// software rasterizer. No display, window or GPU is needed, and the same draw list always gives
// the same pixels, which is what tests and screenshots rely on.
//
// Implements: meshes with vertex colours, textured meshes, tints, masks (exact-area coverage of
// the mask shapes, union within a set), scissor clips. Antialiasing: exact pixel coverage.
// Does not implement: presenting anything (the frame stays in `frame()`).
#include <map>
#include <optional>
#include <memory>
#include <tuple>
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

private:
    const Texture* MaskFor(const DrawList& list, int maskSet, const std::optional<PixelRect>& clip);

    Texture frame_;
    bool rendered_ = false;
    // Masks built this frame, keyed by (mask set, clip); their textures are reused next frame.
    std::map<std::tuple<int, bool, int, int, int, int>, Texture*> masksThisFrame_;
    std::vector<std::unique_ptr<Texture>> maskPool_;
    size_t maskPoolUsed_ = 0;
};

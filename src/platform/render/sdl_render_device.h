#pragma once
#include <functional>
// The play render device: a window painted by SDL's accelerated renderer.
//
// Implements:
//  - meshes through SDL_RenderGeometryRaw (positions transformed on the CPU, vertex colours and
//    indices passed straight from the mesh), textured meshes, tints, scissor clips;
//  - textures uploaded by changed rectangle only (`GpuTextureCache`);
//  - masks: each run of items under one mask set is painted into a transparent layer, the
//    layer is multiplied by the set's coverage and composited (premultiplied) onto the frame,
//    all of it inside the box of the set's shapes only (nothing shows outside them), so a
//    masked region costs its own size, not the target's;
//  - antialiasing by supersampling: the frame is painted into a target `supersample` times the
//    window size in each direction and shrunk onto the window with bilinear filtering, which at
//    a factor of 2 averages exactly 2 x 2 samples per pixel. Why not mesh fringes: the camera
//    zooms continuously (orthographic size 5 to 20 during play), so ramps a pixel wide must be
//    rebuilt at every zoom step, while supersampling is right at every zoom and costs only fill
//    rate, of which a 2D scene uses little. The mesh fringe layers are therefore skipped, as
//    the software rasterizer skips them;
//  - translucent layers blended once: SDL blends triangle by triangle, so a half-transparent
//    stroke would darken where its pieces overlap at joins (a fade-in shows it). A layer of
//    several triangles drawn with alpha < 1 is painted opaque into a scratch target and copied
//    onto the frame at its alpha, over its bounding box only;
//  - dirty regions: the frame target persists between frames, and when only some items differ
//    from the last frame's (by DrawList::ItemSignature, matched in order) only the box around
//    them (old and new places) is cleared and painted again, everything clipped to it; the
//    window then gets the whole target shrunk onto it as usual. A pencil moving over a still
//    picture repaints a pencil-sized box;
//  - screenshots read back from the frame target (averaged down to window pixels on the CPU the
//    same way), so they can be taken at any moment after a frame;
//  - frames painted on the CPU when the GL driver is itself a CPU renderer (Mesa's llvmpipe,
//    softpipe or swrast, or SDL's own software renderer): there, every pixel GL touches costs
//    CPU time through a general pipeline, and the 2x target alone costs four times the window.
//    The frame is then painted at window size by the software rasterizer (exact-area coverage,
//    so no supersampling is needed), only inside the dirty box, and only that box is copied to
//    the window's surface and shown (SDL_UpdateWindowSurfaceRects). The GL path stays for real
//    GPUs. The debug console's overlay then draws with SDL's software renderer on that surface.
// The scratch targets of masks and translucent layers are made on first use.
// Does not implement: texture wrap mode Repeat (SDL clamps texture coordinates).
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/render/gpu_texture_cache.h"
#include "platform/render/render_device.h"
#include "platform/render/software_render_device.h"
#include "platform/render/texture.h"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Rect;
struct SDL_Surface;
union SDL_Event;
struct DrawItem;
struct Mesh;

class SdlRenderDevice final : public RenderDevice {
public:
    struct Options {
        std::string title = "drawgame";
        int width = 540;   // window size in screen coordinates
        int height = 960;
        int supersample = 2;  // 1 (off) to 4
        bool resizable = true;
        bool vsync = false;
        /// Refuse SDL's invisible drivers ("offscreen", "dummy") unless SDL_VIDEODRIVER names
        /// them: when no display answers, SDL falls back to them and a "window" nobody sees
        /// would run for ever.
        bool requireVisibleWindow = true;
        /// Who paints the frames: `Auto` paints on the CPU when the renderer is a CPU one (see
        /// above), `Gpu` always uses the renderer, `Cpu` always paints on the CPU.
        enum class Frames { Auto, Gpu, Cpu };
        Frames frames = Frames::Auto;
    };

    /// Opens the window (initialising SDL video if needed). Null, with `error` filled, when no
    /// window or renderer can be made.
    static std::unique_ptr<SdlRenderDevice> Create(const Options& options, std::string* error);
    ~SdlRenderDevice() override;

    Vector2Int size() const override;
    void Render(const DrawList& list) override;
    bool Screenshot(const std::string& path) override;
    const char* name() const override { return "sdl"; }
    // An overlay may change every frame (the console follows the mouse and the log), so a frame
    // whose game picture is unchanged is still shown again while one is set.
    bool NeedsRepaint() override { return repaint_ || static_cast<bool>(overlay); }
    double lastRepaintedShare() const override { return lastShare_; }

    /// Drawn over each finished frame, on the window itself, just before it is shown (the
    /// debug console paints here).
    std::function<void()> overlay;

    SDL_Window* window() const { return window_; }
    SDL_Renderer* renderer() const { return renderer_; }
    int supersample() const { return supersample_; }
    /// Whether the driver can do the blend modes masks need (false: masked items are drawn
    /// unmasked, with one warning).
    bool masksSupported() const { return masksSupported_; }
    /// Whether frames are painted by the software rasterizer and shown through the window's
    /// surface (see above).
    bool cpuFrames() const { return soft_ != nullptr; }
    /// Tests: scratch targets (translucent layers, masks) cannot be made, as when the driver
    /// runs out of texture memory.
    void RefuseScratchTargetsForTests(bool refuse) { refuseScratch_ = refuse; }

private:
    class Api;
    SdlRenderDevice() = default;
    bool EnsureFrameTarget(int width, int height);
    /// The window-sized copy of the supersampled frame (made on first use); false when the
    /// driver cannot make it.
    bool EnsureWindowTarget();
    SDL_Texture* Scratch(SDL_Texture*& slot, int blendMode);
    /// False (logged once) when the renderer refuses the target; the target stays as it was.
    bool UseTarget(SDL_Texture* target);
    void DrawItemNow(const DrawItem& item, int screenHeight);
    /// Draws one untextured layer (vertex positions already in `xy_`) blended once at `alpha`.
    void DrawIsolated(const Mesh& mesh, uint32_t firstIndex, uint32_t indexCount, const Color32* colors, float alpha,
                      const std::optional<PixelRect>& clip, int screenHeight);
    void SetClip(const std::optional<PixelRect>& clip, int screenHeight);
    /// The box of the target to repaint this frame, or nothing for the whole of it. Also sets
    /// `dirtyParts_`: boxes within it that hold every changed pixel, for a painter that can
    /// repaint several boxes (changes far apart, such as the brush and a button, are painted
    /// apart instead of with everything between them).
    std::optional<SDL_Rect> DirtyBox(const DrawList& list, int screenHeight);
    std::vector<SDL_Rect> dirtyParts_;
    void PaintMaskedRun(const DrawList& list, size_t first, size_t last, int screenHeight);
    /// A masked run of one textured item under one shape, drawn as the shape's triangles
    /// sampling the item's texture: no scratch targets. False when the run is not of that kind.
    bool PaintMaskedDirect(const DrawList& list, size_t first, size_t last, int screenHeight);
    /// Box of an item's mesh in target pixels (clamped to the target; empty when off it).
    SDL_Rect TargetBox(const DrawItem& item, int screenHeight) const;
    static int WatchWindow(void* self, SDL_Event* event);
    /// Drops the GL renderer for CPU-painted frames; false (the renderer kept) when the window
    /// has no surface to show them.
    bool UseCpuFrames();
    void RenderCpu(const DrawList& list, int screenHeight);
    /// Copies a box of the CPU frame (window pixels, top row 0) to the window's surface.
    void CopyToSurface(SDL_Surface* surface, const SDL_Rect& box);

    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* frameTarget_ = nullptr;     // supersampled frame
    SDL_Texture* layerTarget_ = nullptr;     // a masked run being painted
    SDL_Texture* coverageTarget_ = nullptr;  // a mask set's coverage
    SDL_Texture* isolateTarget_ = nullptr;   // a translucent layer painted opaque
    SDL_Texture* windowTarget_ = nullptr;    // the frame averaged down to window pixels
    bool windowTargetFailed_ = false;
    SDL_Texture* currentTarget_ = nullptr;
    bool warnedTarget_ = false;
    bool warnedScratch_ = false;
    bool refuseScratch_ = false;
    int targetWidth_ = 0, targetHeight_ = 0;  // window pixels (not supersampled)
    int supersample_ = 2;
    bool masksSupported_ = true;
    bool warnedMasks_ = false;
    bool rendered_ = false;
    bool repaint_ = true;  // the window was exposed or resized since the last frame
    int multiplyBlend_ = 0, premultipliedBlend_ = 0;
    std::unique_ptr<Api> api_;
    std::unique_ptr<GpuTextureCache> textures_;
    std::vector<float> xy_;
    std::vector<Color32> colors_;
    std::vector<Color32> opaque_;
    std::vector<Vector2> uv_;
    // Last frame's items (digest and target box), for the dirty box of the next.
    struct Painted {
        uint64_t digest;
        uint64_t shape;  // the digest without the texture's pixels
        int x0, y0, x1, y1;
    };
    /// Target box of the part of an item's texture published since its last upload (the
    /// whole item box when its texture coordinates cannot say).
    Painted ChangedTextureBox(const DrawItem& item, const Painted& whole, int screenHeight) const;
    std::vector<Painted> painted_, current_;
    uint64_t paintedBackground_ = 0;
    bool paintedValid_ = false;
    bool frameClipOn_ = false;  // painting the frame target inside `frameClip_` only
    int frameClip_[4] = {0, 0, 0, 0};  // x, y, w, h in target pixels
    double lastShare_ = 1;
    // CPU-painted frames (null on the GL path).
    std::unique_ptr<SoftwareRenderDevice> soft_;
    SDL_Surface* shownSurface_ = nullptr;  // the surface the last frame went to
    bool overlayDrawn_ = false;            // the overlay drew on the surface last frame
    bool warnedSurface_ = false;
};

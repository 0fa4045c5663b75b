#pragma once
#include <functional>
// The play render device: a window painted by SDL's accelerated renderer.
//
// Implements:
//  - meshes through SDL_RenderGeometryRaw (positions transformed on the CPU, vertex colours and
//    indices passed straight from the mesh), textured meshes, tints, scissor clips;
//  - textures uploaded by changed rectangle only (`GpuTextureCache`);
//  - masks: each run of items under one mask set is painted into a transparent layer, the
//    layer is multiplied by the set's coverage and composited (premultiplied) onto the frame;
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
//  - screenshots read back from the frame target (averaged down to window pixels on the CPU the
//    same way), so they can be taken at any moment after a frame.
// The scratch targets of masks and translucent layers are made on first use.
// Does not implement: texture wrap mode Repeat (SDL clamps texture coordinates).
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/render/gpu_texture_cache.h"
#include "platform/render/render_device.h"
#include "platform/render/texture.h"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;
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
    };

    /// Opens the window (initialising SDL video if needed). Null, with `error` filled, when no
    /// window or renderer can be made.
    static std::unique_ptr<SdlRenderDevice> Create(const Options& options, std::string* error);
    ~SdlRenderDevice() override;

    Vector2Int size() const override;
    void Render(const DrawList& list) override;
    bool Screenshot(const std::string& path) override;
    const char* name() const override { return "sdl"; }

    /// Drawn over each finished frame, on the window itself, just before it is shown (the
    /// debug console paints here).
    std::function<void()> overlay;

    SDL_Window* window() const { return window_; }
    SDL_Renderer* renderer() const { return renderer_; }
    int supersample() const { return supersample_; }
    /// Whether the driver can do the blend modes masks need (false: masked items are drawn
    /// unmasked, with one warning).
    bool masksSupported() const { return masksSupported_; }

private:
    class Api;
    SdlRenderDevice() = default;
    bool EnsureFrameTarget(int width, int height);
    SDL_Texture* Scratch(SDL_Texture*& slot, int blendMode);
    void UseTarget(SDL_Texture* target);
    void DrawItemNow(const DrawItem& item, int screenHeight);
    /// Draws one untextured layer (vertex positions already in `xy_`) blended once at `alpha`.
    void DrawIsolated(const Mesh& mesh, uint32_t firstIndex, uint32_t indexCount, const Color32* colors, float alpha,
                      const std::optional<PixelRect>& clip, int screenHeight);
    void SetClip(const std::optional<PixelRect>& clip, int screenHeight);
    void PaintMaskedRun(const DrawList& list, size_t first, size_t last, int screenHeight);

    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* frameTarget_ = nullptr;     // supersampled frame
    SDL_Texture* layerTarget_ = nullptr;     // a masked run being painted
    SDL_Texture* coverageTarget_ = nullptr;  // a mask set's coverage
    SDL_Texture* isolateTarget_ = nullptr;   // a translucent layer painted opaque
    SDL_Texture* currentTarget_ = nullptr;
    int targetWidth_ = 0, targetHeight_ = 0;  // window pixels (not supersampled)
    int supersample_ = 2;
    bool masksSupported_ = true;
    bool warnedMasks_ = false;
    bool rendered_ = false;
    int multiplyBlend_ = 0, premultipliedBlend_ = 0;
    std::unique_ptr<Api> api_;
    std::unique_ptr<GpuTextureCache> textures_;
    std::vector<float> xy_;
    std::vector<Color32> colors_;
    std::vector<Color32> opaque_;
};

#include "platform/render/sdl_render_device.h"

#include <SDL.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>

#if defined(__linux__) && !defined(__ANDROID__) && !defined(__EMSCRIPTEN__)
#include <dirent.h>
#endif

#include "platform/core/log.h"
#include "platform/core/string_format.h"
#include "platform/render/draw_list.h"
#include "platform/render/png_io.h"

// GPU textures for the cache, made with this device's renderer. Rows go up in the Texture's
// memory order, so a changed rectangle is uploaded from the pixel array without a copy.
class SdlRenderDevice::Api final : public GpuTextureApi {
public:
    explicit Api(SDL_Renderer* renderer) : renderer_(renderer) {}
    void* Create(int width, int height) override {
        SDL_Texture* t = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, width, height);
        if (!t) {
            Debug::LogError(std::string("Render: SDL_CreateTexture failed: ") + SDL_GetError());
            return nullptr;
        }
        SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
        return t;
    }
    void Upload(void* handle, const PixelRect& region, const Color32* firstPixel, int pitchBytes) override {
        SDL_Rect r{region.x, region.y, region.width, region.height};
        if (SDL_UpdateTexture(static_cast<SDL_Texture*>(handle), &r, firstPixel, pitchBytes) != 0)
            Debug::LogError(std::string("Render: SDL_UpdateTexture failed: ") + SDL_GetError());
    }
    void Destroy(void* handle) override { SDL_DestroyTexture(static_cast<SDL_Texture*>(handle)); }

private:
    SDL_Renderer* renderer_;
};

namespace {
double Area(const SDL_Rect& r) { return double(std::max(0, r.w)) * double(std::max(0, r.h)); }

SDL_Rect Union(const SDL_Rect& a, const SDL_Rect& b) {
    SDL_Rect u;
    SDL_UnionRect(&a, &b, &u);
    return u;
}

double PartsArea(const std::vector<SDL_Rect>& parts) {
    double sum = 0;
    for (const SDL_Rect& r : parts) sum += Area(r);
    return sum;
}

void MergeDirtyParts(std::vector<SDL_Rect>& parts, const SDL_Rect& all) {
    // Two boxes whose union is not much larger than they are become one; past kMostParts the
    // pair that adds least becomes one. Boxes that still overlap are painted twice (the same
    // pixels both times), which costs less than what lies between them.
    constexpr size_t kMostParts = 6, kMostTried = 48;
    if (parts.size() > kMostTried) {
        parts.assign(1, all);
        return;
    }
    for (bool merged = true; merged && parts.size() > 1;) {
        merged = false;
        for (size_t i = 0; i < parts.size() && !merged; ++i)
            for (size_t j = i + 1; j < parts.size() && !merged; ++j) {
                const SDL_Rect u = Union(parts[i], parts[j]);
                if (Area(u) <= 1.25 * (Area(parts[i]) + Area(parts[j]))) {
                    parts[i] = u;
                    parts.erase(parts.begin() + std::ptrdiff_t(j));
                    merged = true;
                }
            }
    }
    while (parts.size() > kMostParts) {
        size_t bi = 0, bj = 1;
        double least = INFINITY;
        for (size_t i = 0; i < parts.size(); ++i)
            for (size_t j = i + 1; j < parts.size(); ++j) {
                const double added = Area(Union(parts[i], parts[j])) - Area(parts[i]) - Area(parts[j]);
                if (added < least) {
                    least = added;
                    bi = i;
                    bj = j;
                }
            }
        parts[bi] = Union(parts[bi], parts[bj]);
        parts.erase(parts.begin() + std::ptrdiff_t(bj));
    }
}

// Straight-alpha content, multiplied by the source's alpha: what a mask's coverage does to the
// layer under it.
SDL_BlendMode MultiplyByAlphaBlend() {
    return SDL_ComposeCustomBlendMode(SDL_BLENDFACTOR_ZERO, SDL_BLENDFACTOR_SRC_ALPHA, SDL_BLENDOPERATION_ADD,
                                      SDL_BLENDFACTOR_ZERO, SDL_BLENDFACTOR_SRC_ALPHA, SDL_BLENDOPERATION_ADD);
}
// A layer painted with ordinary blending onto transparent black holds premultiplied colour.
SDL_BlendMode PremultipliedOverBlend() {
    return SDL_ComposeCustomBlendMode(SDL_BLENDFACTOR_ONE, SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA, SDL_BLENDOPERATION_ADD,
                                      SDL_BLENDFACTOR_ONE, SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA, SDL_BLENDOPERATION_ADD);
}

inline uint8_t MulByte(uint8_t a, uint8_t b) { return uint8_t((unsigned(a) * unsigned(b) + 127u) / 255u); }

// The map from a mesh's positions to its texture coordinates. They are affine in position over
// a sprite's quad, so one triangle of non-zero area on both sides gives it; none when no
// triangle does or an index is out of range.
std::optional<Affine2D> PositionToUv(const Mesh& m) {
    for (size_t k = 0; k + 2 < m.indices.size(); k += 3) {
        const uint32_t i0 = m.indices[k], i1 = m.indices[k + 1], i2 = m.indices[k + 2];
        if (i0 >= m.uvs.size() || i1 >= m.uvs.size() || i2 >= m.uvs.size() || i0 >= m.vertices.size() ||
            i1 >= m.vertices.size() || i2 >= m.vertices.size())
            return std::nullopt;
        const Vector2 u0 = m.uvs[i0], u1 = m.uvs[i1], u2 = m.uvs[i2];
        const Affine2D U{u1.x - u0.x, u2.x - u0.x, u0.x, u1.y - u0.y, u2.y - u0.y, u0.y};
        const Vector2 p0 = m.vertices[i0], p1 = m.vertices[i1], p2 = m.vertices[i2];
        const Affine2D P{p1.x - p0.x, p2.x - p0.x, p0.x, p1.y - p0.y, p2.y - p0.y, p0.y};
        if (std::fabs(U.Determinant()) < 1e-12f || std::fabs(P.Determinant()) < 1e-12f) continue;
        return U * P.Inverse();
    }
    return std::nullopt;
}
// What the GL driver calls itself (GL_RENDERER), when the renderer runs on OpenGL or OpenGL ES
// with its context current; empty otherwise.
std::string GlRendererName() {
    if (!SDL_GL_GetCurrentContext()) return {};
    using GetString = const unsigned char* (*)(unsigned);
    auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    if (!getString) return {};
    const unsigned char* name = getString(0x1F01);  // GL_RENDERER
    return name ? reinterpret_cast<const char*>(name) : std::string();
}

// Whether the machine has a GPU a GL driver could use. Only Linux answers no (no DRM device
// under /dev/dri: a virtual display, a container); elsewhere the renderer's name decides.
bool GpuDevicePresent() {
#if defined(__linux__) && !defined(__ANDROID__) && !defined(__EMSCRIPTEN__)
    DIR* dir = opendir("/dev/dri");
    if (!dir) return false;
    bool found = false;
    while (const dirent* e = readdir(dir))
        if (std::strncmp(e->d_name, "card", 4) == 0 || std::strncmp(e->d_name, "renderD", 7) == 0) found = true;
    closedir(dir);
    return found;
#else
    return true;
#endif
}

// Whether a renderer draws on the CPU: SDL's software renderer, or a GL driver that is itself a
// software rasterizer.
bool IsCpuRenderer(const std::string& sdlName, const std::string& glName) {
    if (sdlName == "software") return true;
    std::string gl = glName;
    for (char& ch : gl) ch = char(std::tolower(static_cast<unsigned char>(ch)));
    for (const char* cpu : {"llvmpipe", "softpipe", "swrast", "software rasterizer", "swiftshader"})
        if (gl.find(cpu) != std::string::npos) return true;
    return false;
}
}  // namespace

std::unique_ptr<SdlRenderDevice> SdlRenderDevice::Create(const Options& options, std::string* error) {
    auto fail = [&](const std::string& what) {
        if (error) *error = what + ": " + SDL_GetError();
        return nullptr;
    };
    if (!SDL_WasInit(SDL_INIT_VIDEO) && SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return fail("SDL video");
    if (options.requireVisibleWindow) {
        const char* driver = SDL_GetCurrentVideoDriver();
        const char* asked = SDL_getenv("SDL_VIDEODRIVER");
        std::string d = driver ? driver : "";
        if ((d == "offscreen" || d == "dummy") && !(asked && d == asked)) {
            if (error) *error = "no display answered (SDL chose its \"" + d + "\" video driver)";
            SDL_QuitSubSystem(SDL_INIT_VIDEO);
            return nullptr;
        }
    }
    SDL_SetHint(SDL_HINT_RENDER_BATCHING, "1");

    std::unique_ptr<SdlRenderDevice> d(new SdlRenderDevice());
    Uint32 windowFlags = SDL_WINDOW_SHOWN | (options.resizable ? SDL_WINDOW_RESIZABLE : 0);
    d->window_ = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                  std::max(1, options.width), std::max(1, options.height), windowFlags);
    if (!d->window_) return fail("SDL_CreateWindow");
    if (options.frames == Options::Frames::Auto && !GpuDevicePresent()) {
        // No GPU to drive: GL could only be a CPU renderer, so the frames go to the window's
        // surface at once and no GL driver is loaded (Mesa's llvmpipe alone maps some 55 MB).
        if (d->UseCpuFrames()) {
            SDL_AddEventWatch(&SdlRenderDevice::WatchWindow, d.get());
            const Vector2Int s = d->size();
            Debug::Log(FormatIndexed("Render: no GPU device: frames painted by the software rasterizer, {0}x{1} pixels, "
                                     "changed boxes shown",
                                     s.x, s.y));
            return d;
        }
    }
    Uint32 flags = SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE | (options.vsync ? SDL_RENDERER_PRESENTVSYNC : 0);
    d->renderer_ = SDL_CreateRenderer(d->window_, -1, flags);
    if (!d->renderer_) {
        Debug::LogWarning(std::string("Render: no accelerated renderer (") + SDL_GetError() + "), using SDL's software one");
        d->renderer_ = SDL_CreateRenderer(d->window_, -1, SDL_RENDERER_TARGETTEXTURE);
    }
    if (!d->renderer_) return fail("SDL_CreateRenderer");

    d->supersample_ = std::clamp(options.supersample, 1, 4);
    d->multiplyBlend_ = int(MultiplyByAlphaBlend());
    d->premultipliedBlend_ = int(PremultipliedOverBlend());
    d->api_ = std::make_unique<Api>(d->renderer_);
    d->textures_ = std::make_unique<GpuTextureCache>(*d->api_);
    Vector2Int s = d->size();
    if (!d->EnsureFrameTarget(s.x, s.y)) return fail("render target");
    SDL_AddEventWatch(&SdlRenderDevice::WatchWindow, d.get());

    // Masks need two custom blend modes; drivers that refuse them say so here, once.
    SDL_Texture* probe = SDL_CreateTexture(d->renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_TARGET, 1, 1);
    d->masksSupported_ = probe && SDL_SetTextureBlendMode(probe, SDL_BlendMode(d->multiplyBlend_)) == 0 &&
                         SDL_SetTextureBlendMode(probe, SDL_BlendMode(d->premultipliedBlend_)) == 0;
    if (probe) SDL_DestroyTexture(probe);
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(d->renderer_, &info);
    const std::string sdlName = info.name ? info.name : "", glName = GlRendererName();
    const bool cpuDriver = IsCpuRenderer(sdlName, glName);
    if (options.frames == Options::Frames::Cpu || (options.frames == Options::Frames::Auto && cpuDriver)) {
        if (d->UseCpuFrames()) {
            s = d->size();
            Debug::Log(FormatIndexed("Render: \"{0}\" draws on the CPU: frames painted by the software rasterizer, {1}x{2} "
                                     "pixels, changed boxes shown",
                                     glName.empty() ? sdlName : glName, s.x, s.y));
            return d;
        }
        if (!d->renderer_) return fail("SDL_CreateRenderer");
    }
    Debug::Log(FormatIndexed("Render: SDL renderer \"{0}\"{5}, {1}x{2} pixels, supersampling x{3}{4}", sdlName, s.x, s.y,
                             d->supersample_, d->masksSupported_ ? "" : ", masks unsupported",
                             glName.empty() ? "" : " (" + glName + ")"));
    return d;
}

bool SdlRenderDevice::UseCpuFrames() {
    // The GL renderer goes first: it would present over the surface. The window's surface must
    // be SDL's plain one (shared memory under X11), not a GL texture in disguise.
    const bool hadRenderer = renderer_ != nullptr;
    textures_.reset();
    for (SDL_Texture** t : {&frameTarget_, &layerTarget_, &coverageTarget_, &isolateTarget_, &windowTarget_})
        if (*t) {
            SDL_DestroyTexture(*t);
            *t = nullptr;
        }
    if (renderer_) SDL_DestroyRenderer(renderer_);
    renderer_ = nullptr;
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    SDL_Surface* surface = SDL_GetWindowSurface(window_);
    if (!surface || surface->format->BytesPerPixel < 2) {
        Debug::LogWarning(std::string("Render: the window has no surface to paint on (") + SDL_GetError() +
                          "); frames stay on the GPU renderer");
        if (!hadRenderer) return false;  // the caller makes it
        Uint32 flags = SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE;
        renderer_ = SDL_CreateRenderer(window_, -1, flags);
        if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_TARGETTEXTURE);
        if (!renderer_) return false;
        api_ = std::make_unique<Api>(renderer_);
        textures_ = std::make_unique<GpuTextureCache>(*api_);
        const Vector2Int s = size();
        EnsureFrameTarget(s.x, s.y);
        return false;
    }
    // SDL's software renderer on the same surface, for the overlay only (it follows resizes).
    renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    if (!renderer_) Debug::LogWarning(std::string("Render: no software renderer for the overlay: ") + SDL_GetError());
    api_.reset();
    supersample_ = 1;
    masksSupported_ = true;
    targetWidth_ = surface->w;
    targetHeight_ = surface->h;
    soft_ = std::make_unique<SoftwareRenderDevice>(surface->w, surface->h);
    return true;
}

void SdlRenderDevice::CopyToSurface(SDL_Surface* surface, const SDL_Rect& box) {
    const Texture& frame = soft_->frame();
    const int fh = frame.height(), fw = frame.width();
    const SDL_PixelFormat* f = surface->format;
    const bool locked = SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) == 0;
    auto* base = static_cast<uint8_t*>(surface->pixels);
    for (int y = box.y; y < box.y + box.h; ++y) {
        // The frame's row 0 is the bottom of the window.
        const Color32* src = frame.data() + size_t(fh - 1 - y) * size_t(fw) + size_t(box.x);
        uint8_t* row = base + size_t(y) * size_t(surface->pitch) + size_t(box.x) * f->BytesPerPixel;
        if (f->BytesPerPixel == 4) {
            // Frames are opaque: the alpha channel, when the surface has one, is set full.
            const uint32_t rs = f->Rshift, gs = f->Gshift, bs = f->Bshift, alpha = f->Amask;
            auto* dst = reinterpret_cast<uint32_t*>(row);
            for (int x = 0; x < box.w; ++x)
                dst[x] = (uint32_t(src[x].r) << rs) | (uint32_t(src[x].g) << gs) | (uint32_t(src[x].b) << bs) | alpha;
        } else {
            SDL_ConvertPixels(box.w, 1, SDL_PIXELFORMAT_RGBA32, src, fw * 4, f->format, row, surface->pitch);
        }
    }
    if (locked) SDL_UnlockSurface(surface);
}

void SdlRenderDevice::RenderCpu(const DrawList& list, int screenHeight) {
    SDL_Surface* surface = SDL_GetWindowSurface(window_);  // made again after a resize
    if (!surface) {
        if (!warnedSurface_) Debug::LogError(std::string("Render: the window's surface is gone: ") + SDL_GetError());
        warnedSurface_ = true;
        return;
    }
    const int w = surface->w, h = surface->h;
    if (w != soft_->frame().width() || h != soft_->frame().height()) {
        soft_->Resize(w, h);
        paintedValid_ = false;
    }
    targetWidth_ = w;
    targetHeight_ = h;
    if (surface != shownSurface_) paintedValid_ = false;  // a new surface shows nothing yet
    std::optional<SDL_Rect> dirty = DirtyBox(list, screenHeight);
    const bool whole = !dirty;
    if (!whole && (dirty->w <= 0 || dirty->h <= 0) && !overlay && !overlayDrawn_) {
        painted_.swap(current_);
        paintedValid_ = true;
        lastShare_ = 0;
        return;
    }
    if (whole) dirtyParts_.assign(1, SDL_Rect{0, 0, w, h});
    for (const SDL_Rect& part : dirtyParts_) {
        // The box in the frame's pixels (row 0 at the bottom).
        soft_->Paint(list, PixelRect{part.x, h - (part.y + part.h), part.w, part.h}, float(h - screenHeight));
    }
    lastShare_ = std::min(1.0, PartsArea(dirtyParts_) / (double(w) * h));
    // The textures are current on screen: what they publish from now on is the next change.
    for (const DrawItem& item : list.items())
        if (item.texture) const_cast<Texture&>(*item.texture).TakeUploadRegion();
    for (const auto& set : list.maskSets())
        for (const DrawItem& shape : set)
            if (shape.texture) const_cast<Texture&>(*shape.texture).TakeUploadRegion();
    painted_.swap(current_);
    paintedValid_ = true;

    if (overlay || overlayDrawn_) {
        // The overlay may have drawn anywhere last frame: the whole frame goes out again.
        CopyToSurface(surface, SDL_Rect{0, 0, w, h});
        overlayDrawn_ = false;
        if (overlay && renderer_) {
            overlay();
            overlayDrawn_ = true;
            SDL_RenderPresent(renderer_);  // the whole surface
        } else {
            SDL_UpdateWindowSurface(window_);
        }
    } else if (!dirtyParts_.empty()) {
        for (const SDL_Rect& part : dirtyParts_) CopyToSurface(surface, part);
        SDL_UpdateWindowSurfaceRects(window_, dirtyParts_.data(), int(dirtyParts_.size()));
    }
    shownSurface_ = surface;
    rendered_ = true;
    repaint_ = false;
}

int SdlRenderDevice::WatchWindow(void* self, SDL_Event* e) {
    auto* d = static_cast<SdlRenderDevice*>(self);
    if (e->type == SDL_WINDOWEVENT && d->window_ && e->window.windowID == SDL_GetWindowID(d->window_)) {
        switch (e->window.event) {
            case SDL_WINDOWEVENT_EXPOSED:
            case SDL_WINDOWEVENT_SHOWN:
            case SDL_WINDOWEVENT_RESTORED:
            case SDL_WINDOWEVENT_SIZE_CHANGED: d->repaint_ = true; break;
            default: break;
        }
    }
    return 1;
}

SdlRenderDevice::~SdlRenderDevice() {
    SDL_DelEventWatch(&SdlRenderDevice::WatchWindow, this);
    textures_.reset();  // GPU copies go before their renderer
    for (SDL_Texture* t : {frameTarget_, layerTarget_, coverageTarget_, isolateTarget_, windowTarget_})
        if (t) SDL_DestroyTexture(t);
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (window_) SDL_DestroyWindow(window_);
}

Vector2Int SdlRenderDevice::size() const {
    int w = 1, h = 1;
    if (soft_ && window_) {
#if SDL_VERSION_ATLEAST(2, 26, 0)
        SDL_GetWindowSizeInPixels(window_, &w, &h);
#else
        SDL_GetWindowSize(window_, &w, &h);
#endif
        return {std::max(1, w), std::max(1, h)};
    }
    if (renderer_ && SDL_GetRendererOutputSize(renderer_, &w, &h) == 0) return {std::max(1, w), std::max(1, h)};
    if (window_) SDL_GetWindowSize(window_, &w, &h);
    return {std::max(1, w), std::max(1, h)};
}

bool SdlRenderDevice::EnsureFrameTarget(int width, int height) {
    if (frameTarget_ && width == targetWidth_ && height == targetHeight_) return true;
    // A new size: every target is remade at it (the scratch ones when next needed).
    windowTargetFailed_ = false;
    for (SDL_Texture** t : {&frameTarget_, &layerTarget_, &coverageTarget_, &isolateTarget_, &windowTarget_})
        if (*t) {
            SDL_DestroyTexture(*t);
            *t = nullptr;
        }
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(renderer_, &info);
    int maxSide = std::min(info.max_texture_width > 0 ? info.max_texture_width : 16384,
                           info.max_texture_height > 0 ? info.max_texture_height : 16384);
    // A window too large for the supersampled target gets a smaller factor, not a failure.
    while (supersample_ > 1 && (width * supersample_ > maxSide || height * supersample_ > maxSide)) --supersample_;
    targetWidth_ = width;
    targetHeight_ = height;
    frameTarget_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_TARGET, width * supersample_,
                                     height * supersample_);
    if (!frameTarget_) {
        Debug::LogError(FormatIndexed("Render: cannot make a {0}x{1} render target: {2}", width * supersample_,
                                      height * supersample_, SDL_GetError()));
        return false;
    }
    SDL_SetTextureScaleMode(frameTarget_, supersample_ > 1 ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
    SDL_SetTextureBlendMode(frameTarget_, SDL_BLENDMODE_NONE);
    return true;
}

bool SdlRenderDevice::EnsureWindowTarget() {
    if (windowTarget_) return true;
    if (windowTargetFailed_) return false;
    windowTarget_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_TARGET, targetWidth_, targetHeight_);
    if (!windowTarget_) {
        // Not fatal: the whole target is shrunk onto the window instead.
        Debug::LogWarning(std::string("Render: no window-sized target: ") + SDL_GetError());
        windowTargetFailed_ = true;
        return false;
    }
    SDL_SetTextureScaleMode(windowTarget_, SDL_ScaleModeNearest);
    SDL_SetTextureBlendMode(windowTarget_, SDL_BLENDMODE_NONE);
    return true;
}

SDL_Texture* SdlRenderDevice::Scratch(SDL_Texture*& slot, int blendMode) {
    if (!slot) {
        if (refuseScratch_) SDL_SetError("refused (test)");
        else
            slot = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_TARGET,
                                     targetWidth_ * supersample_, targetHeight_ * supersample_);
        if (!slot) {
            // Asked again next time (the driver may have room then), told once.
            if (!warnedScratch_) Debug::LogError(std::string("Render: cannot make a scratch target: ") + SDL_GetError());
            warnedScratch_ = true;
            return nullptr;
        }
        SDL_SetTextureScaleMode(slot, SDL_ScaleModeNearest);
    }
    SDL_SetTextureBlendMode(slot, SDL_BlendMode(blendMode));
    return slot;
}

// Switching targets resets SDL's clip rectangle; callers set theirs again after this.
bool SdlRenderDevice::UseTarget(SDL_Texture* target) {
    if (SDL_SetRenderTarget(renderer_, target) != 0) {
        if (!warnedTarget_) Debug::LogError(std::string("Render: a render target cannot be used: ") + SDL_GetError());
        warnedTarget_ = true;
        return false;
    }
    currentTarget_ = target;
    SetClip(std::nullopt, 0);
    return true;
}

void SdlRenderDevice::SetClip(const std::optional<PixelRect>& clip, int screenHeight) {
    // On the frame target a partial repaint keeps everything inside its box.
    const bool boxed = frameClipOn_ && currentTarget_ == frameTarget_ && frameTarget_;
    const SDL_Rect box{frameClip_[0], frameClip_[1], frameClip_[2], frameClip_[3]};
    if (!clip) {
        SDL_RenderSetClipRect(renderer_, boxed ? &box : nullptr);
        return;
    }
    const int s = supersample_;
    // Screen pixels go up from the bottom; SDL's clip rectangle goes down from the top.
    SDL_Rect r{clip->x * s, (screenHeight - clip->yMax()) * s, std::max(0, clip->width) * s, std::max(0, clip->height) * s};
    if (boxed) {
        SDL_Rect both{0, 0, 0, 0};
        if (!SDL_IntersectRect(&r, &box, &both)) both = SDL_Rect{box.x, box.y, 0, 0};
        r = both;
    }
    SDL_RenderSetClipRect(renderer_, &r);
}

void SdlRenderDevice::DrawItemNow(const DrawItem& item, int screenHeight) {
    if (!item.mesh || item.mesh->empty()) return;
    const Mesh& m = *item.mesh;
    const size_t n = m.vertices.size();
    const float s = float(supersample_);
    const Affine2D toTarget = Affine2D{s, 0, 0, 0, -s, float(screenHeight) * s} * item.toScreen;
    xy_.resize(n * 2);
    for (size_t i = 0; i < n; ++i) {
        Vector2 p = toTarget.MultiplyPoint(m.vertices[i]);
        xy_[2 * i] = p.x;
        xy_[2 * i + 1] = p.y;
    }
    // Color32 is laid out as SDL_Color (r, g, b, a bytes): untinted meshes pass theirs as is.
    const Color32* colors = m.colors.data();
    Color32 tint(item.tint);
    if (m.colors.size() != n || !(tint == Color32(255, 255, 255, 255))) {
        colors_.resize(n);
        for (size_t i = 0; i < n; ++i) {
            Color32 c = i < m.colors.size() ? m.colors[i] : Color32(255, 255, 255, 255);
            colors_[i] = Color32(MulByte(c.r, tint.r), MulByte(c.g, tint.g), MulByte(c.b, tint.b), MulByte(c.a, tint.a));
        }
        colors = colors_.data();
    }
    SDL_Texture* texture = nullptr;
    const float* uv = nullptr;
    if (item.texture && m.uvs.size() == n) {
        // Uploading is bookkeeping on the texture (its pending upload region), not a change of
        // its pixels; the draw list only holds read access.
        texture = static_cast<SDL_Texture*>(textures_->Prepare(const_cast<Texture&>(*item.texture)));
        if (!texture) return;
        SDL_SetTextureScaleMode(texture,
                                item.texture->filterMode == FilterMode::Point ? SDL_ScaleModeNearest : SDL_ScaleModeLinear);
        uv = &m.uvs[0].x;
    }
    auto draw = [&](uint32_t first, uint32_t count) {
        if (count == 0 || first + count > m.indices.size()) return;
        // One colour per layer is how shapes are built; its alpha decides whether the layer
        // must be blended as a whole.
        const uint8_t alpha = colors[m.indices[first]].a;
        if (!texture && alpha < 255 && alpha > 0 && count > 3) {
            DrawIsolated(m, first, count, colors, float(alpha) / 255.0f, item.clip, screenHeight);
            return;
        }
        SDL_RenderGeometryRaw(renderer_, texture, xy_.data(), int(sizeof(float) * 2),
                              reinterpret_cast<const SDL_Color*>(colors), int(sizeof(Color32)), uv,
                              uv ? int(sizeof(Vector2)) : 0, int(n), m.indices.data() + first, int(count), 4);
    };
    if (m.layers.empty()) {
        draw(0, uint32_t(m.indices.size()));
    } else {
        for (const MeshLayer& layer : m.layers)
            if (!layer.fringe) draw(layer.firstIndex, layer.indexCount);
    }
}

void SdlRenderDevice::DrawIsolated(const Mesh& m, uint32_t first, uint32_t count, const Color32* colors, float alpha,
                                   const std::optional<PixelRect>& clip, int screenHeight) {
    // The layer's box in target pixels, clamped to the target.
    float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
    for (uint32_t k = first; k < first + count; ++k) {
        const float x = xy_[2 * m.indices[k]], y = xy_[2 * m.indices[k] + 1];
        x0 = std::min(x0, x);
        y0 = std::min(y0, y);
        x1 = std::max(x1, x);
        y1 = std::max(y1, y);
    }
    const int tw = targetWidth_ * supersample_, th = targetHeight_ * supersample_;
    SDL_Rect box;
    box.x = std::clamp(int(std::floor(x0)) - 1, 0, tw);
    box.y = std::clamp(int(std::floor(y0)) - 1, 0, th);
    box.w = std::clamp(int(std::ceil(x1)) + 1, 0, tw) - box.x;
    box.h = std::clamp(int(std::ceil(y1)) + 1, 0, th) - box.y;
    if (box.w <= 0 || box.h <= 0) return;
    SDL_Texture* back = currentTarget_;
    SDL_Texture* scratch = Scratch(isolateTarget_, SDL_BLENDMODE_BLEND);
    if (!scratch || !UseTarget(scratch)) {
        // No scratch target: the layer is drawn straight on (its overlaps blend twice), rather
        // than not at all.
        SDL_RenderGeometryRaw(renderer_, nullptr, xy_.data(), int(sizeof(float) * 2), reinterpret_cast<const SDL_Color*>(colors),
                              int(sizeof(Color32)), nullptr, 0, int(m.vertices.size()), m.indices.data() + first, int(count), 4);
        return;
    }
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 0);
    SDL_RenderFillRect(renderer_, &box);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    opaque_.assign(colors, colors + m.vertices.size());
    for (Color32& c : opaque_) c.a = 255;
    SDL_RenderGeometryRaw(renderer_, nullptr, xy_.data(), int(sizeof(float) * 2),
                          reinterpret_cast<const SDL_Color*>(opaque_.data()), int(sizeof(Color32)), nullptr, 0,
                          int(m.vertices.size()), m.indices.data() + first, int(count), 4);

    UseTarget(back);
    SetClip(clip, screenHeight);
    SDL_SetTextureAlphaMod(scratch, ColorChannelToByte(alpha));
    SDL_RenderCopy(renderer_, scratch, &box, &box);
    SDL_SetTextureAlphaMod(scratch, 255);
}

SDL_Rect SdlRenderDevice::TargetBox(const DrawItem& item, int screenHeight) const {
    SDL_Rect box{0, 0, 0, 0};
    if (!item.mesh || item.mesh->empty()) return box;
    const float s = float(supersample_);
    const Affine2D toTarget = Affine2D{s, 0, 0, 0, -s, float(screenHeight) * s} * item.toScreen;
    float b[4];
    if (!MappedBounds(*item.mesh, toTarget, b)) return box;
    const float x0 = b[0], y0 = b[1], x1 = b[2], y1 = b[3];
    const float tw = float(targetWidth_ * supersample_), th = float(targetHeight_ * supersample_);
    // One pixel of margin for antialiased edges; clamped while still floats.
    box.x = int(std::clamp(std::floor(x0) - 1, 0.0f, tw));
    box.y = int(std::clamp(std::floor(y0) - 1, 0.0f, th));
    box.w = int(std::clamp(std::ceil(x1) + 1, 0.0f, tw)) - box.x;
    box.h = int(std::clamp(std::ceil(y1) + 1, 0.0f, th)) - box.y;
    return box;
}

bool SdlRenderDevice::PaintMaskedDirect(const DrawList& list, size_t first, size_t last, int screenHeight) {
    // One textured item under one opaque-white mask shape: the shape's own triangles, mapped
    // onto the item's texture, draw exactly the masked item, straight onto the frame.
    const auto& items = list.items();
    const auto& shapes = list.maskSets()[size_t(items[first].maskSet)];
    if (last != first + 1 || shapes.size() != 1) return false;
    const DrawItem& item = items[first];
    const DrawItem& shape = shapes[0];
    if (!item.texture || !item.mesh || !shape.mesh || shape.mesh->empty() || item.texture->width() <= 0) return false;
    const Mesh& im = *item.mesh;
    const Mesh& sm = *shape.mesh;
    if (im.uvs.size() != im.vertices.size() || im.indices.size() < 3) return false;
    // One colour over the item and one over the shape (the shape's alpha scales the coverage).
    const Color32 white(255, 255, 255, 255);
    const Color32 ic = im.colors.empty() ? white : im.colors[0];
    for (const Color32& c : im.colors)
        if (!(c == ic)) return false;
    const Color32 sc = sm.colors.empty() ? white : sm.colors[0];
    for (const Color32& c : sm.colors)
        if (!(c == sc)) return false;
    for (const MeshLayer& layer : sm.layers)
        if (!layer.fringe && &layer != &sm.layers.front()) return false;  // overlapping layers would blend twice
    const std::optional<Affine2D> uvMap = PositionToUv(im);
    if (!uvMap || std::fabs(item.toScreen.Determinant()) < 1e-12f) return false;
    const Affine2D& posToUv = *uvMap;
    // Every vertex of the item must agree with that map, and the shape must lie on the texture
    // (outside it the layer would show nothing, clamped sampling would show the edge texels).
    for (size_t i = 0; i < im.vertices.size(); ++i) {
        const Vector2 u = posToUv.MultiplyPoint(im.vertices[i]);
        if (std::fabs(u.x - im.uvs[i].x) > 1e-3f || std::fabs(u.y - im.uvs[i].y) > 1e-3f) return false;
    }
    const Affine2D shapeToUv = posToUv * item.toScreen.Inverse() * shape.toScreen;
    const size_t n = sm.vertices.size();
    uv_.resize(n);
    for (size_t i = 0; i < n; ++i) {
        const Vector2 u = shapeToUv.MultiplyPoint(sm.vertices[i]);
        if (!(u.x >= -1e-4f && u.x <= 1 + 1e-4f && u.y >= -1e-4f && u.y <= 1 + 1e-4f)) return false;
        uv_[i] = u;
    }
    SDL_Texture* texture = static_cast<SDL_Texture*>(textures_->Prepare(const_cast<Texture&>(*item.texture)));
    if (!texture) return true;  // nothing to draw (logged by the cache)
    SDL_SetTextureScaleMode(texture, item.texture->filterMode == FilterMode::Point ? SDL_ScaleModeNearest : SDL_ScaleModeLinear);
    const float s = float(supersample_);
    const Affine2D toTarget = Affine2D{s, 0, 0, 0, -s, float(screenHeight) * s} * shape.toScreen;
    xy_.resize(n * 2);
    for (size_t i = 0; i < n; ++i) {
        const Vector2 p = toTarget.MultiplyPoint(sm.vertices[i]);
        xy_[2 * i] = p.x;
        xy_[2 * i + 1] = p.y;
    }
    const Color32 tint(item.tint);
    const uint8_t maskAlpha = MulByte(sc.a, ColorChannelToByte(shape.tint.a));
    const Color32 c(MulByte(ic.r, tint.r), MulByte(ic.g, tint.g), MulByte(ic.b, tint.b),
                    MulByte(MulByte(ic.a, tint.a), maskAlpha));
    colors_.assign(n, c);
    SetClip(item.clip, screenHeight);
    auto draw = [&](uint32_t at, uint32_t count) {
        if (count == 0 || at + count > sm.indices.size()) return;
        SDL_RenderGeometryRaw(renderer_, texture, xy_.data(), int(sizeof(float) * 2),
                              reinterpret_cast<const SDL_Color*>(colors_.data()), int(sizeof(Color32)), &uv_[0].x,
                              int(sizeof(Vector2)), int(n), sm.indices.data() + at, int(count), 4);
    };
    if (sm.layers.empty()) {
        draw(0, uint32_t(sm.indices.size()));
    } else {
        for (const MeshLayer& layer : sm.layers)
            if (!layer.fringe) draw(layer.firstIndex, layer.indexCount);
    }
    return true;
}

void SdlRenderDevice::PaintMaskedRun(const DrawList& list, size_t first, size_t last, int screenHeight) {
    const auto& items = list.items();
    const auto& shapes = list.maskSets()[size_t(items[first].maskSet)];
    // Nothing shows outside the mask shapes: only their box is cleared, painted and copied.
    SDL_Rect box{0, 0, 0, 0};
    for (const DrawItem& shape : shapes) {
        const SDL_Rect b = TargetBox(shape, screenHeight);
        if (b.w <= 0 || b.h <= 0) continue;
        if (box.w <= 0) box = b;
        else SDL_UnionRect(&box, &b, &box);
    }
    if (frameClipOn_) {
        const SDL_Rect dirty{frameClip_[0], frameClip_[1], frameClip_[2], frameClip_[3]};
        SDL_Rect both{0, 0, 0, 0};
        if (!SDL_IntersectRect(&box, &dirty, &both)) return;
        box = both;
    }
    if (box.w <= 0 || box.h <= 0) return;
    if (PaintMaskedDirect(list, first, last, screenHeight)) return;
    SDL_Texture* coverage = Scratch(coverageTarget_, multiplyBlend_);
    SDL_Texture* layer = Scratch(layerTarget_, premultipliedBlend_);
    if (!coverage || !layer) return;
    auto clearBox = [&] {
        SDL_RenderSetClipRect(renderer_, &box);
        SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 0);
        SDL_RenderFillRect(renderer_, &box);
        SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    };

    if (!UseTarget(coverage)) return;  // the run is left out rather than painted over the frame
    clearBox();
    for (DrawItem shape : shapes) {
        shape.tint = Color(1, 1, 1, shape.tint.a);
        shape.clip.reset();
        DrawItemNow(shape, screenHeight);
    }

    if (!UseTarget(layer)) {
        UseTarget(frameTarget_);
        return;
    }
    clearBox();
    for (size_t i = first; i < last; ++i) {
        // Each item's own clip, within the box.
        if (items[i].clip) {
            SetClip(items[i].clip, screenHeight);
            SDL_Rect c{0, 0, 0, 0}, both{0, 0, 0, 0};
            SDL_RenderGetClipRect(renderer_, &c);
            if (!SDL_IntersectRect(&c, &box, &both)) continue;
            SDL_RenderSetClipRect(renderer_, &both);
        } else {
            SDL_RenderSetClipRect(renderer_, &box);
        }
        DrawItemNow(items[i], screenHeight);
    }
    SDL_RenderSetClipRect(renderer_, nullptr);
    SDL_RenderCopy(renderer_, coverage, &box, &box);  // layer x coverage alpha

    UseTarget(frameTarget_);
    SDL_RenderCopy(renderer_, layer, &box, &box);  // premultiplied over the frame
}

void SdlRenderDevice::Render(const DrawList& list) {
    Vector2Int s = size();
    const int screenHeight = list.screenHeight > 0 ? list.screenHeight : s.y;
    if (soft_) {
        RenderCpu(list, screenHeight);
        return;
    }
    if (!EnsureFrameTarget(s.x, s.y)) return;

    const std::optional<SDL_Rect> dirty = DirtyBox(list, screenHeight);
    if (dirty && (dirty->w <= 0 || dirty->h <= 0) && !overlay) {
        // Items differ but no pixel does (a change wholly off the target, say): the window
        // already shows this frame (an overlay, which may have changed, is drawn each frame).
        painted_.swap(current_);
        paintedValid_ = true;
        lastShare_ = 0;
        return;
    }
    frameClipOn_ = false;
    UseTarget(frameTarget_);
    Color32 c(list.clearColor);
    SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, c.a);
    const int tw = targetWidth_ * supersample_, th = targetHeight_ * supersample_;
    if (dirty) {
        frameClip_[0] = dirty->x;
        frameClip_[1] = dirty->y;
        frameClip_[2] = dirty->w;
        frameClip_[3] = dirty->h;
        frameClipOn_ = true;
        SetClip(std::nullopt, screenHeight);
        SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
        SDL_RenderFillRect(renderer_, &*dirty);
        lastShare_ = double(dirty->w) * dirty->h / (double(tw) * th);
    } else {
        SDL_RenderClear(renderer_);
        lastShare_ = 1;
    }
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);

    const auto& items = list.items();
    std::optional<PixelRect> clip;
    for (size_t i = 0; i < items.size();) {
        const DrawItem& item = items[i];
        if (dirty && item.maskSet < 0) {
            // Items wholly outside the box leave its pixels alone.
            const Painted& p = current_[i];
            if (p.x1 <= dirty->x || p.x0 >= dirty->x + dirty->w || p.y1 <= dirty->y || p.y0 >= dirty->y + dirty->h) {
                // Still on show: its GPU copy stays (and stays current) as if it were drawn.
                if (item.texture) textures_->Prepare(const_cast<Texture&>(*item.texture));
                ++i;
                continue;
            }
        }
        if (item.maskSet >= 0 && size_t(item.maskSet) < list.maskSets().size()) {
            if (masksSupported_) {
                size_t j = i + 1;
                while (j < items.size() && items[j].maskSet == item.maskSet) ++j;
                PaintMaskedRun(list, i, j, screenHeight);
                clip.reset();
                i = j;
                continue;
            }
            if (!warnedMasks_) Debug::LogWarning("Render: this driver cannot apply sprite masks; masked sprites show whole");
            warnedMasks_ = true;
        }
        if (item.clip != clip) {
            SetClip(item.clip, screenHeight);
            clip = item.clip;
        }
        DrawItemNow(item, screenHeight);
        ++i;
    }
    frameClipOn_ = false;
    painted_.swap(current_);
    paintedValid_ = true;

    if (supersample_ > 1 && EnsureWindowTarget()) {
        // Only the blocks of the repainted box are averaged down again into the window-sized
        // copy, which then goes to the window pixel for pixel: a small repaint does not read
        // the whole supersampled target.
        UseTarget(windowTarget_);
        const int ss = supersample_;
        if (dirty) {
            const int x0 = dirty->x / ss, y0 = dirty->y / ss;
            const int x1 = std::min(targetWidth_, (dirty->x + dirty->w + ss - 1) / ss);
            const int y1 = std::min(targetHeight_, (dirty->y + dirty->h + ss - 1) / ss);
            const SDL_Rect dst{x0, y0, x1 - x0, y1 - y0};
            const SDL_Rect src{x0 * ss, y0 * ss, dst.w * ss, dst.h * ss};
            SDL_RenderCopy(renderer_, frameTarget_, &src, &dst);  // bilinear: the 2 x 2 average
        } else {
            SDL_RenderCopy(renderer_, frameTarget_, nullptr, nullptr);
        }
        UseTarget(nullptr);
        SDL_RenderCopy(renderer_, windowTarget_, nullptr, nullptr);
    } else {
        UseTarget(nullptr);
        // The copy covers the whole window (no clear first: that would only write every pixel twice).
        SDL_RenderCopy(renderer_, frameTarget_, nullptr, nullptr);  // bilinear 2 x 2 average when supersampled
    }
    if (overlay) overlay();
    SDL_RenderPresent(renderer_);
    textures_->EndFrame();
    rendered_ = true;
    repaint_ = false;
}

SdlRenderDevice::Painted SdlRenderDevice::ChangedTextureBox(const DrawItem& item, const Painted& whole,
                                                            int screenHeight) const {
    const Texture& t = *item.texture;
    const Mesh& m = *item.mesh;
    PixelRect r = t.pendingUploadRegion();
    Painted none = whole;
    none.x1 = none.x0;  // empty
    if (r.empty()) return none;
    if (m.uvs.size() != m.vertices.size() || t.width() <= 0 || t.height() <= 0) return whole;
    {
        const std::optional<Affine2D> posToUv = PositionToUv(m);
        if (!posToUv) return whole;
        const float s = float(supersample_);
        const Affine2D uvToTarget = Affine2D{s, 0, 0, 0, -s, float(screenHeight) * s} * item.toScreen * posToUv->Inverse();
        // A texel more on each side: filtering reads the neighbours.
        const float w = float(t.width()), h = float(t.height());
        const float ua = float(r.x - 1) / w, ub = float(r.xMax() + 1) / w;
        const float va = float(r.y - 1) / h, vb = float(r.yMax() + 1) / h;
        float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
        for (Vector2 c : {Vector2(ua, va), Vector2(ub, va), Vector2(ua, vb), Vector2(ub, vb)}) {
            const Vector2 q = uvToTarget.MultiplyPoint(c);
            x0 = std::min(x0, q.x);
            y0 = std::min(y0, q.y);
            x1 = std::max(x1, q.x);
            y1 = std::max(y1, q.y);
        }
        if (!(x0 <= x1 && y0 <= y1)) return whole;
        Painted p = whole;
        // Within the item's own box, one pixel of margin for antialiasing.
        p.x0 = std::max(whole.x0, int(std::max(-1e9f, std::floor(x0))) - 1);
        p.y0 = std::max(whole.y0, int(std::max(-1e9f, std::floor(y0))) - 1);
        p.x1 = std::min(whole.x1, int(std::min(1e9f, std::ceil(x1))) + 1);
        p.y1 = std::min(whole.y1, int(std::min(1e9f, std::ceil(y1))) + 1);
        return p;
    }
    return whole;
}

std::optional<SDL_Rect> SdlRenderDevice::DirtyBox(const DrawList& list, int screenHeight) {
    const auto& items = list.items();
    current_.resize(items.size());
    for (size_t i = 0; i < items.size(); ++i) {
        const DrawItem& item = items[i];
        SDL_Rect b = TargetBox(item, screenHeight);
        if (item.maskSet >= 0 && size_t(item.maskSet) < list.maskSets().size()) {
            // A masked item shows only inside its mask's shapes: a picture-sized texture under
            // a region's mask changes the region's box, not the picture's.
            SDL_Rect shapes{0, 0, 0, 0};
            for (const DrawItem& shape : list.maskSets()[size_t(item.maskSet)]) {
                const SDL_Rect m = TargetBox(shape, screenHeight);
                if (m.w <= 0 || m.h <= 0) continue;
                if (shapes.w <= 0) shapes = m;
                else SDL_UnionRect(&shapes, &m, &shapes);
            }
            SDL_Rect both{0, 0, 0, 0};
            if (!SDL_IntersectRect(&b, &shapes, &both)) both = SDL_Rect{b.x, b.y, 0, 0};
            b = both;
        }
        current_[i] = {list.ItemSignature(item), item.texture ? list.ItemSignature(item, false) : 0, b.x, b.y,
                       b.x + std::max(0, b.w), b.y + std::max(0, b.h)};
    }
    const Color32 c(list.clearColor);
    // What the whole target depends on besides the items: clear colour, size, supersampling.
    const uint64_t background = (uint64_t(c.Packed()) << 32) ^ uint64_t(uint32_t(targetWidth_) << 16) ^
                                uint64_t(uint32_t(targetHeight_)) ^ (uint64_t(supersample_) << 60);
    const bool comparable = paintedValid_ && !repaint_ && background == paintedBackground_;
    paintedBackground_ = background;
    if (!comparable) return std::nullopt;
    // Items matched in order; where the lists differ in length, by digest.
    const int tw = targetWidth_ * supersample_, th = targetHeight_ * supersample_;
    int x0 = INT32_MAX, y0 = INT32_MAX, x1 = INT32_MIN, y1 = INT32_MIN;
    dirtyParts_.clear();
    auto grow = [&](const Painted& p) {
        if (p.x1 <= p.x0 || p.y1 <= p.y0) return;
        x0 = std::min(x0, p.x0);
        y0 = std::min(y0, p.y0);
        x1 = std::max(x1, p.x1);
        y1 = std::max(y1, p.y1);
        const int px0 = std::max(0, p.x0), py0 = std::max(0, p.y0);
        const int px1 = std::min(tw, p.x1), py1 = std::min(th, p.y1);
        if (px1 > px0 && py1 > py0) dirtyParts_.push_back({px0, py0, px1 - px0, py1 - py0});
    };
    if (painted_.size() == current_.size()) {
        for (size_t i = 0; i < current_.size(); ++i) {
            if (painted_[i].digest == current_[i].digest) continue;
            if (items[i].texture && painted_[i].shape == current_[i].shape) {
                // Only the texture's pixels changed (a fill being painted): just that part.
                grow(ChangedTextureBox(items[i], current_[i], screenHeight));
                continue;
            }
            grow(painted_[i]);
            grow(current_[i]);
        }
    } else {
        std::vector<uint64_t> before, after;
        for (const Painted& p : painted_) before.push_back(p.digest);
        for (const Painted& p : current_) after.push_back(p.digest);
        std::sort(before.begin(), before.end());
        std::sort(after.begin(), after.end());
        for (const Painted& p : painted_)
            if (!std::binary_search(after.begin(), after.end(), p.digest)) grow(p);
        for (const Painted& p : current_)
            if (!std::binary_search(before.begin(), before.end(), p.digest)) grow(p);
        // The same items in another order repaint everything they cover.
        if (x1 <= x0) return std::nullopt;
    }
    if (x1 <= x0 || y1 <= y0) return SDL_Rect{0, 0, 0, 0};  // the same picture
    SDL_Rect box{std::max(0, x0), std::max(0, y0), std::min(tw, x1) - std::max(0, x0), std::min(th, y1) - std::max(0, y0)};
    if (box.w <= 0 || box.h <= 0) return SDL_Rect{0, 0, 0, 0};
    MergeDirtyParts(dirtyParts_, box);
    // Past about half the target one whole pass costs less than clipping everything.
    if (PartsArea(dirtyParts_) > 0.6 * double(tw) * th) return std::nullopt;
    return box;
}

bool SdlRenderDevice::Screenshot(const std::string& path) {
    if (!rendered_) {
        Debug::LogError("Screenshot: no frame has been rendered yet (" + path + ")");
        return false;
    }
    if (soft_) return PngIO::Write(path, soft_->frame());
    const int s = supersample_, w = targetWidth_, h = targetHeight_;
    std::vector<Color32> big(size_t(w * s) * size_t(h * s));
    SDL_SetRenderTarget(renderer_, frameTarget_);
    int rc = SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, big.data(), w * s * 4);
    SDL_SetRenderTarget(renderer_, nullptr);
    if (rc != 0) {
        Debug::LogError(std::string("Screenshot: reading the frame failed: ") + SDL_GetError());
        return false;
    }
    // Average each s x s block (what the bilinear shrink onto the window shows) and turn the
    // rows over: the target's first row is the top, a Texture's is the bottom.
    std::vector<Color32> out(size_t(w) * size_t(h));
    const unsigned n = unsigned(s * s);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            unsigned r = 0, g = 0, b = 0, a = 0;
            for (int dy = 0; dy < s; ++dy)
                for (int dx = 0; dx < s; ++dx) {
                    const Color32& p = big[size_t(y * s + dy) * size_t(w * s) + size_t(x * s + dx)];
                    r += p.r;
                    g += p.g;
                    b += p.b;
                    a += p.a;
                }
            out[size_t(h - 1 - y) * size_t(w) + size_t(x)] =
                Color32(uint8_t((r + n / 2) / n), uint8_t((g + n / 2) / n), uint8_t((b + n / 2) / n), uint8_t((a + n / 2) / n));
        }
    return PngIO::Write(path, w, h, out.data());
}

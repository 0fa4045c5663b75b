#include "platform/render/sdl_render_device.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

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

    // Masks need two custom blend modes; drivers that refuse them say so here, once.
    SDL_Texture* probe = SDL_CreateTexture(d->renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_TARGET, 1, 1);
    d->masksSupported_ = probe && SDL_SetTextureBlendMode(probe, SDL_BlendMode(d->multiplyBlend_)) == 0 &&
                         SDL_SetTextureBlendMode(probe, SDL_BlendMode(d->premultipliedBlend_)) == 0;
    if (probe) SDL_DestroyTexture(probe);
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(d->renderer_, &info);
    Debug::Log(FormatIndexed("Render: SDL renderer \"{0}\", {1}x{2} pixels, supersampling x{3}{4}", info.name, s.x, s.y,
                             d->supersample_, d->masksSupported_ ? "" : ", masks unsupported"));
    return d;
}

SdlRenderDevice::~SdlRenderDevice() {
    textures_.reset();  // GPU copies go before their renderer
    for (SDL_Texture* t : {frameTarget_, layerTarget_, coverageTarget_, isolateTarget_})
        if (t) SDL_DestroyTexture(t);
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (window_) SDL_DestroyWindow(window_);
}

Vector2Int SdlRenderDevice::size() const {
    int w = 1, h = 1;
    if (renderer_ && SDL_GetRendererOutputSize(renderer_, &w, &h) == 0) return {std::max(1, w), std::max(1, h)};
    if (window_) SDL_GetWindowSize(window_, &w, &h);
    return {std::max(1, w), std::max(1, h)};
}

bool SdlRenderDevice::EnsureFrameTarget(int width, int height) {
    if (frameTarget_ && width == targetWidth_ && height == targetHeight_) return true;
    // A new size: every target is remade at it (the scratch ones when next needed).
    for (SDL_Texture** t : {&frameTarget_, &layerTarget_, &coverageTarget_, &isolateTarget_})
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

SDL_Texture* SdlRenderDevice::Scratch(SDL_Texture*& slot, int blendMode) {
    if (!slot) {
        slot = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_TARGET, targetWidth_ * supersample_,
                                 targetHeight_ * supersample_);
        if (!slot) {
            Debug::LogError(std::string("Render: cannot make a scratch target: ") + SDL_GetError());
            return nullptr;
        }
        SDL_SetTextureScaleMode(slot, SDL_ScaleModeNearest);
    }
    SDL_SetTextureBlendMode(slot, SDL_BlendMode(blendMode));
    return slot;
}

// Switching targets resets SDL's clip rectangle; callers set theirs again after this.
void SdlRenderDevice::UseTarget(SDL_Texture* target) {
    SDL_SetRenderTarget(renderer_, target);
    SDL_RenderSetClipRect(renderer_, nullptr);
    currentTarget_ = target;
}

void SdlRenderDevice::SetClip(const std::optional<PixelRect>& clip, int screenHeight) {
    if (!clip) {
        SDL_RenderSetClipRect(renderer_, nullptr);
        return;
    }
    const int s = supersample_;
    // Screen pixels go up from the bottom; SDL's clip rectangle goes down from the top.
    SDL_Rect r{clip->x * s, (screenHeight - clip->yMax()) * s, std::max(0, clip->width) * s, std::max(0, clip->height) * s};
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
    if (!scratch) return;

    UseTarget(scratch);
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

void SdlRenderDevice::PaintMaskedRun(const DrawList& list, size_t first, size_t last, int screenHeight) {
    const auto& items = list.items();
    const auto& shapes = list.maskSets()[size_t(items[first].maskSet)];
    SDL_Texture* coverage = Scratch(coverageTarget_, multiplyBlend_);
    SDL_Texture* layer = Scratch(layerTarget_, premultipliedBlend_);
    if (!coverage || !layer) return;

    UseTarget(coverage);
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 0);
    SDL_RenderClear(renderer_);
    for (DrawItem shape : shapes) {
        shape.tint = Color(1, 1, 1, shape.tint.a);
        shape.clip.reset();
        DrawItemNow(shape, screenHeight);
    }

    UseTarget(layer);
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 0);
    SDL_RenderClear(renderer_);
    for (size_t i = first; i < last; ++i) {
        SetClip(items[i].clip, screenHeight);
        DrawItemNow(items[i], screenHeight);
    }
    SDL_RenderSetClipRect(renderer_, nullptr);
    SDL_RenderCopy(renderer_, coverage, nullptr, nullptr);  // layer x coverage alpha

    UseTarget(frameTarget_);
    SDL_RenderCopy(renderer_, layer, nullptr, nullptr);  // premultiplied over the frame
}

void SdlRenderDevice::Render(const DrawList& list) {
    Vector2Int s = size();
    if (!EnsureFrameTarget(s.x, s.y)) return;
    const int screenHeight = list.screenHeight > 0 ? list.screenHeight : s.y;

    UseTarget(frameTarget_);
    Color32 c(list.clearColor);
    SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, c.a);
    SDL_RenderClear(renderer_);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);

    const auto& items = list.items();
    std::optional<PixelRect> clip;
    for (size_t i = 0; i < items.size();) {
        const DrawItem& item = items[i];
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

    UseTarget(nullptr);
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    SDL_RenderCopy(renderer_, frameTarget_, nullptr, nullptr);  // bilinear 2 x 2 average when supersampled
    if (overlay) overlay();
    SDL_RenderPresent(renderer_);
    textures_->EndFrame();
    rendered_ = true;
}

bool SdlRenderDevice::Screenshot(const std::string& path) {
    if (!rendered_) {
        Debug::LogError("Screenshot: no frame has been rendered yet (" + path + ")");
        return false;
    }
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

#include "platform/render/texture.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>
#include <system_error>
#include <thread>
#include <vector>

#if defined(__linux__)
#include <sys/mman.h>
#endif

#include "platform/core/log.h"
#include "platform/core/string_format.h"
#include "platform/render/png_io.h"

PixelRect PixelRect::Union(const PixelRect& o) const {
    if (o.empty()) return *this;
    if (empty()) return o;
    int x0 = std::min(x, o.x), y0 = std::min(y, o.y);
    int x1 = std::max(xMax(), o.xMax()), y1 = std::max(yMax(), o.yMax());
    return {x0, y0, x1 - x0, y1 - y0};
}

PixelRect PixelRect::Intersect(const PixelRect& o) const {
    int x0 = std::max(x, o.x), y0 = std::max(y, o.y);
    int x1 = std::min(xMax(), o.xMax()), y1 = std::min(yMax(), o.yMax());
    if (x1 <= x0 || y1 <= y0) return {};
    return {x0, y0, x1 - x0, y1 - y0};
}

namespace {
#if defined(__linux__)
// From this size on the pixels get pages of their own, in huge pages where the system has them:
// a picture-sized target then costs a few hundred page faults instead of a quarter million.
constexpr size_t kOwnPagesBytes = size_t(32) << 20;
// From this size on the pages are put in place at once, by several threads: a 16384-pixel
// target faulted in page by page as the first drawing reaches it costs most of a second on one
// thread. Only the pages' zeroing is shared out; their contents stay zero.
constexpr size_t kPlacedPagesBytes = size_t(128) << 20;
constexpr size_t kPlacedPerThread = size_t(64) << 20;

void PlacePages(uint8_t* p, size_t bytes) {
    if (bytes < kPlacedPagesBytes) return;
    const size_t cores = std::clamp(std::thread::hardware_concurrency(), 1u, 8u);
    const size_t threads = std::clamp<size_t>(bytes / kPlacedPerThread, 1, cores);
    const size_t share = (bytes / threads + 4095) & ~size_t(4095);
    auto touch = [p, bytes](size_t from, size_t to) {
        // A write of the zero already there: the kernel hands the page out, zeroed.
        for (size_t at = from; at < std::min(to, bytes); at += 4096) reinterpret_cast<volatile uint8_t*>(p)[at] = 0;
    };
    std::vector<std::thread> workers;
    for (size_t t = 1; t < threads; ++t) {
        try {
            workers.emplace_back(touch, t * share, (t + 1) * share);
        } catch (const std::system_error&) {
            touch(t * share, (t + 1) * share);  // no thread to be had: this one does that share
        }
    }
    touch(0, share);
    for (std::thread& w : workers) w.join();
}
#endif
}  // namespace

ZeroedPixels::ZeroedPixels(size_t count) {
    if (count == 0) return;
    if (count > SIZE_MAX / sizeof(Color32)) throw std::bad_alloc();
    const size_t bytes = count * sizeof(Color32);
    void* p = nullptr;
#if defined(__linux__)
    if (bytes >= kOwnPagesBytes) {
        p = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (p == MAP_FAILED) throw std::bad_alloc();
#if defined(MADV_HUGEPAGE)
        madvise(p, bytes, MADV_HUGEPAGE);  // advice only: without huge pages it stays as it is
#endif
        mapped_ = true;
        PlacePages(static_cast<uint8_t*>(p), bytes);
    }
#endif
    if (!p) p = std::calloc(count, sizeof(Color32));
    if (!p) throw std::bad_alloc();
    // Zero bytes are transparent black pixels (Color32 is four plain bytes).
    data_ = static_cast<Color32*>(p);
    size_ = count;
}

ZeroedPixels::ZeroedPixels(const ZeroedPixels& other) : ZeroedPixels(other.size_) {
    if (size_) std::memcpy(static_cast<void*>(data_), other.data_, size_ * sizeof(Color32));
}

ZeroedPixels& ZeroedPixels::operator=(const ZeroedPixels& other) {
    if (this != &other) ZeroedPixels(other).Swap(*this);
    return *this;
}

void ZeroedPixels::Release() noexcept {
    if (!data_) return;
#if defined(__linux__)
    if (mapped_) {
        munmap(data_, size_ * sizeof(Color32));
    } else
#endif
    {
        std::free(data_);
    }
    data_ = nullptr;
    size_ = 0;
    mapped_ = false;
}

namespace {
// No texture of the game comes near this; a larger request comes from broken data and would
// only exhaust memory.
constexpr int kMaxSide = 16384;

int CheckedSide(int side, const char* what) {
    if (side > kMaxSide) {
        Debug::LogError(FormatIndexed("Texture: {0} {1} is larger than {2}; clamped", what, side, kMaxSide));
        return kMaxSide;
    }
    return std::max(0, side);
}
}  // namespace

Texture::Texture(int width, int height, TextureFormat format, bool mipChain)
    : width_(CheckedSide(width, "width")), height_(CheckedSide(height, "height")), format_(format), mipChain_(mipChain) {
    pixels_ = ZeroedPixels(size_t(width_) * size_t(height_));
    written_ = {0, 0, width_, height_};
}

void FillPixels(Color32* p, size_t n, Color32 color) {
    if (n == 0) return;  // an empty texture has no storage at all: memset may not be given null
    // As 32-bit words: the compiler turns this into wide stores, which it does not do for the
    // four-byte struct.
    const uint32_t v = color.Packed();
    static_assert(sizeof(Color32) == sizeof(uint32_t));
    if ((v & 0xff) * 0x01010101u == v) {
        std::memset(static_cast<void*>(p), int(v & 0xff), n * sizeof(Color32));
        return;
    }
    // Eight pixels a store: the plain loop stays one 4-byte store a pixel unless the compiler
    // vectorizes it, which it does not at every optimization level.
    auto* w = reinterpret_cast<uint32_t*>(p);
    size_t i = 0;
    if (n >= 8) {
        uint32_t block[8];
        for (uint32_t& b : block) b = v;
        for (; i + 8 <= n; i += 8) std::memcpy(w + i, block, sizeof(block));
    }
    for (; i < n; ++i) w[i] = v;
}

Color32 Texture::GetPixel(int x, int y) const {
    if (pixels_.empty()) return Color32(0, 0, 0, 0);
    x = std::clamp(x, 0, width_ - 1);
    y = std::clamp(y, 0, height_ - 1);
    return pixels_[size_t(x) + size_t(y) * size_t(width_)];
}

void Texture::SetPixel(int x, int y, Color32 color) {
    ++version_;
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    pixels_[size_t(x) + size_t(y) * size_t(width_)] = color;
    if (dirty_.empty()) {
        dirty_ = {x, y, 1, 1};
        return;
    }
    // Inline growth: this runs once per painted pixel while the player fills a region.
    if (x < dirty_.x) {
        dirty_.width += dirty_.x - x;
        dirty_.x = x;
    } else if (x >= dirty_.xMax()) {
        dirty_.width = x - dirty_.x + 1;
    }
    if (y < dirty_.y) {
        dirty_.height += dirty_.y - y;
        dirty_.y = y;
    } else if (y >= dirty_.yMax()) {
        dirty_.height = y - dirty_.y + 1;
    }
}

bool Texture::SetPixels32(const std::vector<Color32>& pixels) { return SetPixels32(pixels.data(), pixels.size()); }

bool Texture::SetPixels32(const Color32* pixels, size_t count) {
    ++version_;
    if (count != pixels_.size()) {
        Debug::LogError(FormatIndexed("Texture.SetPixels32: {0} pixels given for a {1}x{2} texture", count, width_,
                                      height_));
        return false;
    }
    std::copy(pixels, pixels + count, pixels_.data());
    dirty_ = {0, 0, width_, height_};
    return true;
}

void Texture::Fill(Color32 color) {
    ++version_;
    FillPixels(pixels_.data(), pixels_.size(), color);
    dirty_ = {0, 0, width_, height_};
}

Color32* Texture::MutableData(const PixelRect& changed) {
    ++version_;
    dirty_ = dirty_.Union(changed.Intersect({0, 0, width_, height_}));
    return pixels_.data();
}

void Texture::Apply() {
    if (dirty_.empty()) return;
    published_ = published_.Union(dirty_);
    written_ = written_.Union(dirty_);
    dirty_ = {};
    ++updateCount_;
}

PixelRect Texture::TakeUploadRegion() {
    if (!uploadedOnce_) {
        uploadedOnce_ = true;
        published_ = {};
        return {0, 0, width_, height_};
    }
    PixelRect r = published_;
    published_ = {};
    return r;
}

void Texture::Resize(int width, int height) {
    ++version_;
    width_ = CheckedSide(width, "width");
    height_ = CheckedSide(height, "height");
    // A fresh array, not the old one cleared: its pages come zeroed.
    pixels_ = ZeroedPixels();
    pixels_ = ZeroedPixels(size_t(width_) * size_t(height_));
    dirty_ = {};
    published_ = {};
    written_ = {0, 0, width_, height_};
    uploadedOnce_ = false;
    ++updateCount_;
}

bool Texture::LoadImage(const std::vector<uint8_t>& encoded) {
    ++version_;
    PngImage image = PngIO::Decode(encoded.data(), encoded.size());
    if (image.empty()) return false;
    Resize(image.width, image.height);
    std::copy(image.pixels.begin(), image.pixels.end(), pixels_.data());
    dirty_ = {0, 0, width_, height_};
    return true;
}

namespace {
int WrapIndex(int i, int n, TextureWrapMode mode) {
    if (mode == TextureWrapMode::Clamp) return std::clamp(i, 0, n - 1);
    int r = i % n;
    return r < 0 ? r + n : r;
}
}  // namespace

Color Texture::Sample(float u, float v) const {
    if (pixels_.empty() || !std::isfinite(u) || !std::isfinite(v)) return Color(0, 0, 0, 0);
    // Far outside the texture only the wrap rule matters: bring the coordinates near it first,
    // so that they stay within int range.
    if (wrapMode == TextureWrapMode::Repeat) {
        u -= std::floor(u);
        v -= std::floor(v);
    } else {
        u = std::clamp(u, -1.0f, 2.0f);
        v = std::clamp(v, -1.0f, 2.0f);
    }
    float fx = u * float(width_), fy = v * float(height_);
    if (filterMode == FilterMode::Point) {
        int x = WrapIndex(int(std::floor(fx)), width_, wrapMode);
        int y = WrapIndex(int(std::floor(fy)), height_, wrapMode);
        return Color(pixels_[size_t(x) + size_t(y) * size_t(width_)]);
    }
    // Texel centres sit at half-integer coordinates; interpolate premultiplied so that
    // transparent texels do not bleed their (meaningless) colour into the edge.
    fx -= 0.5f;
    fy -= 0.5f;
    float x0f = std::floor(fx), y0f = std::floor(fy);
    float tx = fx - x0f, ty = fy - y0f;
    int x0 = WrapIndex(int(x0f), width_, wrapMode), x1 = WrapIndex(int(x0f) + 1, width_, wrapMode);
    int y0 = WrapIndex(int(y0f), height_, wrapMode), y1 = WrapIndex(int(y0f) + 1, height_, wrapMode);
    const Color32 c[4] = {pixels_[size_t(x0) + size_t(y0) * size_t(width_)],
                          pixels_[size_t(x1) + size_t(y0) * size_t(width_)],
                          pixels_[size_t(x0) + size_t(y1) * size_t(width_)],
                          pixels_[size_t(x1) + size_t(y1) * size_t(width_)]};
    const float w[4] = {(1 - tx) * (1 - ty), tx * (1 - ty), (1 - tx) * ty, tx * ty};
    float r = 0, g = 0, b = 0, a = 0;
    for (int i = 0; i < 4; ++i) {
        float wa = w[i] * float(c[i].a);
        r += wa * float(c[i].r);
        g += wa * float(c[i].g);
        b += wa * float(c[i].b);
        a += wa;
    }
    if (a <= 0) return Color(0, 0, 0, 0);
    return Color(r / a / 255.0f, g / a / 255.0f, b / a / 255.0f, a / 255.0f);
}

#pragma once
// An RGBA32 image held in CPU memory, the pixel store behind every texture of the game.
//
// Frame: pixel (x, y) is element x + y * width, with row 0 at the BOTTOM of the picture and y
// growing upwards, the way the game indexes its fill textures and masks. Units are texture
// pixels; a sprite over the texture decides how many pixels make one world unit.
//
// Uploads: every write grows a dirty rectangle of changed pixels. `Apply()` publishes it; a GPU
// backend then calls `TakeUploadRegion()` and uploads only that part. A texture that was never
// uploaded reports its whole area.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "platform/core/color.h"

/// A rectangle of whole pixels: x, y are the bottom-left pixel, width and height in pixels.
struct PixelRect {
    int x = 0, y = 0, width = 0, height = 0;
    constexpr bool empty() const { return width <= 0 || height <= 0; }
    constexpr int xMax() const { return x + width; }
    constexpr int yMax() const { return y + height; }
    /// The smallest rectangle holding both (an empty operand is ignored).
    PixelRect Union(const PixelRect& o) const;
    PixelRect Intersect(const PixelRect& o) const;
    constexpr bool operator==(const PixelRect&) const = default;
};

/// Pixel layouts the game asks for. Both are held as RGBA bytes in memory; the name only records
/// what the caller asked for (the game's fill textures ask for "32-bit ARGB").
enum class TextureFormat { RGBA32 = 4, ARGB32 = 5 };
/// How a sampler reads between texels and outside the texture.
enum class FilterMode { Point = 0, Bilinear = 1 };
enum class TextureWrapMode { Repeat = 0, Clamp = 1 };

/// The pixel array behind a texture: `size` pixels of transparent black, taken from memory the
/// system hands out already zeroed (the pages of a large one are zeroed by the kernel as they
/// are first written), so that a new texture costs no pass over its pixels.
class ZeroedPixels final {
public:
    ZeroedPixels() = default;
    /// `count` pixels, every one transparent black; throws std::bad_alloc when memory runs out.
    explicit ZeroedPixels(size_t count);
    ZeroedPixels(const ZeroedPixels& other);
    ZeroedPixels& operator=(const ZeroedPixels& other);
    ZeroedPixels(ZeroedPixels&& other) noexcept { Swap(other); }
    ZeroedPixels& operator=(ZeroedPixels&& other) noexcept {
        ZeroedPixels(std::move(other)).Swap(*this);
        return *this;
    }
    ~ZeroedPixels() { Release(); }

    size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    Color32* data() { return data_; }
    const Color32* data() const { return data_; }
    Color32& operator[](size_t i) { return data_[i]; }
    const Color32& operator[](size_t i) const { return data_[i]; }
    void Swap(ZeroedPixels& other) noexcept {
        std::swap(data_, other.data_);
        std::swap(size_, other.size_);
        std::swap(mapped_, other.mapped_);
    }

private:
    void Release() noexcept;
    Color32* data_ = nullptr;
    size_t size_ = 0;
    bool mapped_ = false;  // its own mapping of pages (a large array) rather than the heap's
};

class Texture final {
public:
    /// An empty texture of 0 × 0 pixels.
    Texture() = default;
    /// A width × height texture, every pixel transparent black. Negative sizes become 0; sides
    /// above 16384 are clamped to it with a logged error.
    Texture(int width, int height, TextureFormat format = TextureFormat::RGBA32, bool mipChain = false);

    int width() const { return width_; }
    int height() const { return height_; }
    TextureFormat format() const { return format_; }
    bool mipChain() const { return mipChain_; }
    FilterMode filterMode = FilterMode::Bilinear;
    TextureWrapMode wrapMode = TextureWrapMode::Clamp;

    /// The pixel at (x, y); coordinates outside the texture are clamped to its edge. An empty
    /// texture reads transparent black.
    Color32 GetPixel(int x, int y) const;
    /// Writes one pixel; coordinates outside the texture are ignored.
    void SetPixel(int x, int y, Color32 color);
    /// A copy of every pixel, row 0 (bottom) first.
    std::vector<Color32> GetPixels32() const { return {pixels_.data(), pixels_.data() + pixels_.size()}; }
    /// Replaces every pixel; an array of the wrong size is rejected with a logged error.
    bool SetPixels32(const std::vector<Color32>& pixels);
    bool SetPixels32(const Color32* pixels, size_t count);
    /// Every pixel set to `color`.
    void Fill(Color32 color);

    /// Read access to the pixel array (width * height entries, bottom row first).
    const Color32* data() const { return pixels_.data(); }
    /// Write access for bulk writers such as the rasterizer: `changed` is marked dirty.
    Color32* MutableData(const PixelRect& changed);

    /// Publishes the changes made since the last Apply for upload.
    void Apply();
    /// The region published by Apply and not yet uploaded, then forgets it; empty when the GPU
    /// copy is current. The first call after creation or Resize reports the whole texture.
    PixelRect TakeUploadRegion();
    /// What TakeUploadRegion would report now, without forgetting it.
    PixelRect pendingUploadRegion() const {
        return uploadedOnce_ ? published_ : PixelRect{0, 0, width_, height_};
    }
    /// Counts Apply calls that published something; lets a backend notice a change cheaply.
    uint64_t updateCount() const { return updateCount_; }
    /// Counts writes of any kind (published or not): what a reader of the CPU pixels, such as
    /// the software device, checks to know the pixels are those it saw.
    uint64_t version() const { return version_; }

    /// A box holding at least every pixel written since the texture was made or since the
    /// last ForgetWrites: what a texture kept as a copy of another must copy again.
    PixelRect writtenBox() const { return written_.Union(dirty_); }
    /// Starts writtenBox afresh from now.
    void ForgetWrites() { written_ = {}; }

    /// Reallocates to width × height; contents become transparent black.
    void Resize(int width, int height);
    /// Decodes a PNG into this texture (resizing it). On failure logs an error, leaves the
    /// texture unchanged and returns false.
    bool LoadImage(const std::vector<uint8_t>& encoded);

    /// Bilinear or point sample at texture coordinates (u, v) in 0..1 across the texture (v = 0
    /// at the bottom edge), following `filterMode` and `wrapMode`; straight (not premultiplied)
    /// colour.
    Color Sample(float u, float v) const;

private:
    int width_ = 0, height_ = 0;
    TextureFormat format_ = TextureFormat::RGBA32;
    bool mipChain_ = false;
    ZeroedPixels pixels_;
    PixelRect dirty_;
    PixelRect published_;
    PixelRect written_;  // the boxes Apply published since ForgetWrites (see writtenBox)
    bool uploadedOnce_ = false;
    uint64_t updateCount_ = 0;
    uint64_t version_ = 0;
};

/// Sets `n` pixels to `color`, fast (what Fill and the rasterizer's solid runs use).
void FillPixels(Color32* pixels, size_t n, Color32 color);

/// The name the game's code uses for its 2D textures.
using Texture2D = Texture;

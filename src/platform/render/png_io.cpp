#include "platform/render/png_io.h"

#include <png.h>
#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>

#include "platform/core/log.h"
#include "platform/core/string_format.h"
#include "platform/render/texture.h"

namespace {
// Pictures larger than this are refused rather than allocated: no texture of the game comes
// near it, and a forged header must not make us reserve gigabytes.
constexpr png_uint_32 kMaxSide = 16384;
constexpr size_t kMaxPixels = size_t(8192) * 8192;

struct ImageGuard {
    png_image image{};
    ImageGuard() {
        image.version = PNG_IMAGE_VERSION;
    }
    ~ImageGuard() { png_image_free(&image); }
};
}  // namespace

PngImage PngIO::Decode(const uint8_t* data, size_t size) {
    PngImage out;
    if (!data || size < 8 || png_sig_cmp(data, 0, 8) != 0) {
        Debug::LogError("PNG: not a PNG image");
        return out;
    }
    ImageGuard g;
    // The simplified libpng API reports errors through `message` instead of longjmp.
    if (!png_image_begin_read_from_memory(&g.image, data, size)) {
        Debug::LogError(FormatIndexed("PNG: cannot read header: {0}", g.image.message));
        return out;
    }
    if (g.image.width == 0 || g.image.height == 0 || g.image.width > kMaxSide || g.image.height > kMaxSide ||
        size_t(g.image.width) * g.image.height > kMaxPixels) {
        Debug::LogError(FormatIndexed("PNG: unsupported size {0}x{1}", g.image.width, g.image.height));
        return out;
    }
    g.image.format = PNG_FORMAT_RGBA;
    std::vector<Color32> pixels(size_t(g.image.width) * g.image.height);
    // A negative row stride makes libpng store the file's top row last: bottom row first.
    const png_int_32 stride = -png_int_32(g.image.width * 4);
    if (!png_image_finish_read(&g.image, nullptr, pixels.data(), stride, nullptr)) {
        Debug::LogError(FormatIndexed("PNG: cannot decode: {0}", g.image.message));
        return out;
    }
    out.width = int(g.image.width);
    out.height = int(g.image.height);
    out.pixels = std::move(pixels);
    return out;
}

PngImage PngIO::Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        Debug::LogError(FormatIndexed("PNG: cannot open {0}", path));
        return {};
    }
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    PngImage img = Decode(bytes.data(), bytes.size());
    if (img.empty()) Debug::LogError(FormatIndexed("PNG: {0} was not loaded", path));
    return img;
}

namespace {
// libpng reports errors by longjmp: everything that must be cleaned up lives outside the frame
// that setjmp marks (plain data only in between).
struct EncodeState {
    std::vector<uint8_t>* out;
    bool failed = false;
};
void PngWriteToVector(png_structp png, png_bytep data, png_size_t length) {
    auto* st = static_cast<EncodeState*>(png_get_io_ptr(png));
    st->out->insert(st->out->end(), data, data + length);
}
void PngFlushNothing(png_structp) {}
void PngWarning(png_structp, png_const_charp) {}
void PngError(png_structp png, png_const_charp message) {
    Debug::LogError(FormatIndexed("PNG: cannot encode: {0}", message));
    png_longjmp(png, 1);
}

// One row at a time, top row first (the texture stores the bottom row first).
bool EncodeRows(png_structp png, png_infop info, int width, int height, const Color32* pixels, int level) {
    if (setjmp(png_jmpbuf(png))) return false;
    png_set_IHDR(png, info, png_uint_32(width), png_uint_32(height), 8, PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    // The "up" filter: pictures of flat colour compress nearly as well as with every filter
    // tried per row, several times faster. At the fast levels runs of equal bytes are all zlib
    // looks for (which is most of what such a picture holds after the filter).
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_UP);
    level = std::clamp(level, 0, 9);
    png_set_compression_level(png, level);
    if (level > 0 && level <= PngIO::kFastLevel) png_set_compression_strategy(png, Z_RLE);
    png_write_info(png, info);
    for (int y = height - 1; y >= 0; --y) {
        png_write_row(png, reinterpret_cast<png_const_bytep>(pixels + size_t(y) * size_t(width)));
    }
    png_write_end(png, nullptr);
    return true;
}
}  // namespace

std::vector<uint8_t> PngIO::Encode(int width, int height, const Color32* pixels, int level) {
    std::vector<uint8_t> out;
    if (width <= 0 || height <= 0 || !pixels) return out;
    static_assert(sizeof(Color32) == 4, "Color32 must be four bytes, RGBA");
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, &PngError, &PngWarning);
    if (!png) return out;
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        return out;
    }
    EncodeState state{&out};
    out.reserve(size_t(width) * size_t(height));
    png_set_write_fn(png, &state, &PngWriteToVector, &PngFlushNothing);
    const bool ok = EncodeRows(png, info, width, height, pixels, level);
    png_destroy_write_struct(&png, &info);
    if (!ok) out.clear();
    return out;
}

bool PngIO::Write(const std::string& path, int width, int height, const Color32* pixels, int level) {
    std::vector<uint8_t> bytes = Encode(width, height, pixels, level);
    if (bytes.empty()) return false;
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    if (!f.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()))) {
        Debug::LogError(FormatIndexed("PNG: cannot write {0}", path));
        return false;
    }
    return true;
}

bool PngIO::Write(const std::string& path, const Texture& texture, int level) {
    return Write(path, texture.width(), texture.height(), texture.data(), level);
}

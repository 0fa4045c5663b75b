/*
 * Turns downloaded bytes into tightly packed RGBA pixels. Decode picks the format from the leading
 * signature bytes, has DeclaredSize read the dimensions from the header, and lets SDL_image decode
 * once those are within bounds. The decoded surface is measured again, converted to one pixel
 * format and copied out row by row. Each failing step sets the error text and returns null, after
 * freeing the surface it holds.
 */
#include "services/promo/icon_picture.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstring>

namespace {

// The picture's size as its header declares it, read before decoding so that a small file
// declaring a huge picture is refused without the decoder allocating for it. False when the
// header cannot be read.
bool DeclaredSize(const unsigned char* b, size_t n, bool png, int& w, int& h) {
    // High byte first: 0x02 0x00 gives 512. There is no bounds check here, so callers test the
    // length beforehand.
    auto be16 = [&](size_t i) { return int(b[i]) << 8 | int(b[i + 1]); };
    if (png) {
        // Signature (8), chunk length (4) and chunk type (4) come first, so width is at 16 to 19
        // and height at 20 to 23.
        if (n < 24) return false;
        auto be32 = [&](size_t i) { return uint32_t(b[i]) << 24 | uint32_t(b[i + 1]) << 16 | uint32_t(b[i + 2]) << 8 | b[i + 3]; };
        uint32_t pw = be32(16), ph = be32(20);
        if (pw > 1u << 30 || ph > 1u << 30) return false;
        w = int(pw);
        h = int(ph);
        return true;
    }
    // JPEG: walk the marker segments to the first start-of-frame.
    size_t i = 2;
    while (i + 4 <= n) {
        if (b[i] != 0xFF) return false;
        unsigned char marker = b[i + 1];
        // Extra 0xFF bytes may pad a marker, so step one byte and look again.
        if (marker == 0xFF) {
            ++i;
            continue;
        }
        // These markers stand alone, with no length field to skip by.
        if (marker == 0xD8 || (marker >= 0xD0 && marker <= 0xD7) || marker == 0x01) {
            i += 2;
            continue;
        }
        // The length counts its own two bytes: a segment at 2 with length 16 is followed by a
        // marker at 2 + 2 + 16 = 20.
        int length = be16(i + 2);
        if (length < 2) return false;
        // C4, C8 and CC lie within the range but do not start a frame, so their bytes hold no
        // size.
        bool sof = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (sof) {
            if (i + 9 > n) return false;
            h = be16(i + 5);
            w = be16(i + 7);
            return true;
        }
        i += 2 + size_t(length);
    }
    return false;
}

}  // namespace

std::shared_ptr<IconPicture> IconPicture::Decode(const std::string& bytes, std::string& error) {
    if (bytes.size() < 4) {
        error = "not a PNG or JPEG picture";
        return nullptr;
    }
    const auto* b = reinterpret_cast<const unsigned char*>(bytes.data());
    bool png = b[0] == 0x89 && b[1] == 'P' && b[2] == 'N' && b[3] == 'G';
    bool jpeg = b[0] == 0xFF && b[1] == 0xD8 && b[2] == 0xFF;
    if (!png && !jpeg) {
        error = "not a PNG or JPEG picture";
        return nullptr;
    }
    int declaredW = 0, declaredH = 0;
    if (!DeclaredSize(b, bytes.size(), png, declaredW, declaredH)) {
        error = "picture header could not be read";
        return nullptr;
    }
    if (declaredW <= 0 || declaredH <= 0 || declaredW > kMaxSide || declaredH > kMaxSide) {
        error = "picture of " + std::to_string(declaredW) + " x " + std::to_string(declaredH) + " pixels is refused";
        return nullptr;
    }
    // SDL reads straight from `bytes` without copying, so the string must stay unchanged until the
    // decode is done.
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), int(bytes.size()));
    // The 1 makes SDL_image close `rw` itself, on failure too.
    SDL_Surface* loaded = rw ? IMG_LoadTyped_RW(rw, 1, png ? "PNG" : "JPG") : nullptr;
    if (!loaded) {
        error = std::string("picture could not be decoded: ") + IMG_GetError();
        return nullptr;
    }
    if (loaded->w <= 0 || loaded->h <= 0 || loaded->w > kMaxSide || loaded->h > kMaxSide) {
        error = "picture of " + std::to_string(loaded->w) + " x " + std::to_string(loaded->h) + " pixels is refused";
        SDL_FreeSurface(loaded);
        return nullptr;
    }
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    if (!rgba) {
        error = std::string("picture could not be converted: ") + SDL_GetError();
        return nullptr;
    }
    auto out = std::make_shared<IconPicture>();
    out->width = rgba->w;
    out->height = rgba->h;
    out->rgba.resize(size_t(rgba->w) * size_t(rgba->h) * 4);
    SDL_LockSurface(rgba);
    // SDL may pad rows: at width 3 the output advances 12 bytes per row, the source by its pitch.
    for (int y = 0; y < rgba->h; ++y)
        std::memcpy(out->rgba.data() + size_t(y) * size_t(rgba->w) * 4,
                    static_cast<const uint8_t*>(rgba->pixels) + size_t(y) * size_t(rgba->pitch), size_t(rgba->w) * 4);
    SDL_UnlockSurface(rgba);
    SDL_FreeSurface(rgba);
    return out;
}

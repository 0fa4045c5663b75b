#pragma once
// PNG reading and writing for textures, screenshots and reference images.
//
// Pixels are RGBA32 with row 0 at the BOTTOM (the Texture frame); files store the top row
// first, so reading and writing flip the rows. A corrupt or unreadable PNG gives a logged error
// and an empty image, never a crash.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/color.h"

class Texture;

struct PngImage {
    int width = 0, height = 0;
    std::vector<Color32> pixels;  // width * height, bottom row first
    bool empty() const { return pixels.empty(); }
};

class PngIO final {
public:
    /// Compression levels are zlib's, 0 (stored) to 9 (smallest). The fast one: flat-colour
    /// pictures come out about a third larger than at 9, in a fraction of the time.
    static constexpr int kFastLevel = 1;
    static constexpr int kDefaultLevel = 4;

    /// Decodes PNG bytes; an empty image (and a logged error) on failure.
    static PngImage Decode(const uint8_t* data, size_t size);
    /// Reads a PNG file; an empty image (and a logged error) on failure.
    static PngImage Read(const std::string& path);
    /// Encodes to PNG bytes (8-bit RGBA) at compression `level` (0..9); empty on failure.
    static std::vector<uint8_t> Encode(int width, int height, const Color32* pixels, int level = kDefaultLevel);
    /// The fast level's encoding of a large picture (what Encode and Write do from 32 MiB of
    /// pixels on): strips of `rowsPerStrip` rows compressed side by side on up to `threads`
    /// threads into one stream. The bytes depend on the strips, never on the threads.
    static std::vector<uint8_t> EncodeFastInStrips(int width, int height, const Color32* pixels, int rowsPerStrip,
                                                   int threads);
    /// Writes a PNG file; false (and a logged error) on failure. At the fast level the bytes go
    /// to the file as they are encoded.
    static bool Write(const std::string& path, int width, int height, const Color32* pixels,
                      int level = kDefaultLevel);
    static bool Write(const std::string& path, const Texture& texture, int level = kDefaultLevel);
};

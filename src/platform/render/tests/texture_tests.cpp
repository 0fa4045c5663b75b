/*
 * Checks how Texture reads, writes, samples and publishes its pixels, then sends pictures through
 * the PNG encoder and decoder and expects identical pixels back. The larger pictures mix flat
 * areas with noise from a fixed seed, so a failure can be repeated. IdatChunks walks the encoded
 * bytes without the decoder, which lets the strip tests check the chunk layout as well as the
 * pixels.
 */
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>

#include "platform/core/log.h"
#include "platform/render/png_io.h"
#include "platform/render/texture.h"

TEST(TextureTest, RowZeroIsTheBottomAndOutOfRangeIsHarmless) {
    Texture t(3, 2);
    t.SetPixel(1, 0, Color32(10, 20, 30, 255));
    // Both writes fall just outside. Without the bounds check, (3, 1) would become index 3 + 1 * 3
    // = 6, one past the six pixels.
    t.SetPixel(-1, 0, Color32(1, 1, 1, 1));
    t.SetPixel(3, 1, Color32(1, 1, 1, 1));
    EXPECT_EQ(t.GetPixels32()[1], Color32(10, 20, 30, 255));
    EXPECT_EQ(t.GetPixel(1, -5), Color32(10, 20, 30, 255));  // clamped read
    EXPECT_EQ(t.GetPixel(0, 1), Color32(0, 0, 0, 0));
    Texture empty;
    // With no pixels GetPixel answers before it clamps, since the upper bound of the clamp would
    // be -1.
    EXPECT_EQ(empty.GetPixel(0, 0), Color32(0, 0, 0, 0));
}

TEST(TextureTest, UploadsOnlyWhatApplyPublished) {
    Texture t(100, 50);
    // The first call hands out the whole texture even though Apply has not run yet; later calls
    // return just the published region and empty it.
    EXPECT_EQ(t.TakeUploadRegion(), (PixelRect{0, 0, 100, 50}));  // first upload: everything
    EXPECT_TRUE(t.TakeUploadRegion().empty());
    t.SetPixel(10, 5, Color32(255, 0, 0, 255));
    t.SetPixel(12, 9, Color32(255, 0, 0, 255));
    t.SetPixel(8, 7, Color32(255, 0, 0, 255));
    EXPECT_TRUE(t.TakeUploadRegion().empty());  // not applied yet
    uint64_t before = t.updateCount();
    t.Apply();
    EXPECT_EQ(t.updateCount(), before + 1);
    // The three pixels span x 8 to 12 and y 5 to 9, so their bounding box starts at (8, 5) and is
    // 5 by 5, untouched pixels included.
    EXPECT_EQ(t.TakeUploadRegion(), (PixelRect{8, 5, 5, 5}));
    t.Apply();  // nothing new
    EXPECT_EQ(t.updateCount(), before + 1);
}

TEST(TextureTest, SetPixelsRejectsAWrongSize) {
    LogCapture log;
    Texture t(2, 2);
    // Three pixels for a 2x2 texture: the count must be exactly width times height, or nothing is
    // copied.
    EXPECT_FALSE(t.SetPixels32(std::vector<Color32>(3)));
    EXPECT_TRUE(log.Contains(LogType::Error, "SetPixels32"));
    EXPECT_TRUE(t.SetPixels32(std::vector<Color32>(4, Color32(1, 2, 3, 4))));
    EXPECT_EQ(t.GetPixel(1, 1), Color32(1, 2, 3, 4));
}

TEST(TextureTest, BilinearSampleIgnoresTheColourOfTransparentTexels) {
    Texture t(2, 1);
    t.SetPixel(0, 0, Color32(255, 0, 0, 255));
    t.SetPixel(1, 0, Color32(0, 0, 255, 0));
    // u 0.5 lies midway between the two texel centres, so each weighs one half. Weighted by alpha,
    // blue adds nothing: red is divided by the summed alpha and stays 1, while alpha itself drops
    // to 0.5.
    Color mid = t.Sample(0.5f, 0.5f);
    EXPECT_NEAR(mid.r, 1.0f, 1e-4);
    EXPECT_NEAR(mid.b, 0.0f, 1e-4);
    EXPECT_NEAR(mid.a, 0.5f, 1e-3);
}

TEST(PngTest, RoundTripKeepsRowsAndAlpha) {
    Texture t(4, 3);
    t.SetPixel(0, 0, Color32(255, 0, 0, 255));   // bottom-left
    t.SetPixel(3, 2, Color32(0, 0, 255, 128));   // top-right
    std::vector<uint8_t> png = PngIO::Encode(t.width(), t.height(), t.data());
    ASSERT_FALSE(png.empty());
    Texture back;
    ASSERT_TRUE(back.LoadImage(png));
    EXPECT_EQ(back.width(), 4);
    EXPECT_EQ(back.height(), 3);
    EXPECT_EQ(back.GetPixels32(), t.GetPixels32());
}

namespace {
// Flat runs longer than a match, repeated pixels and noise.
Texture MixedPicture(int width, int height) {
    Texture t(width, height);
    // The rectangle marks the whole texture as changed; the pixels are then written straight into
    // its storage, row after row from the bottom.
    Color32* p = t.MutableData({0, 0, width, height});
    uint32_t seed = 12345;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // Unsigned arithmetic wraps around, so the sequence is the same on every run. It
            // advances on flat pixels too.
            seed = seed * 1103515245u + 12345u;
            const bool noisy = y % 7 == 3 || (x > width / 2 && y > 20 && y < 40);
            // Taken from the middle bits, because the lowest bits of such a generator repeat after
            // a few steps.
            const uint8_t v = uint8_t(seed >> 16);
            p[x + size_t(y) * size_t(width)] =
                noisy ? Color32(v, uint8_t(v * 3), uint8_t(x), uint8_t(v | 1)) : Color32(10, 200, 30, 255);
        }
    return t;
}

// The number of IDAT chunks, or -1 when a chunk's CRC is wrong (a decoder may not look at those
// of the last chunks).
int IdatChunks(const std::vector<uint8_t>& png) {
    int idat = 0;
    // Skips the 8-byte PNG signature.
    size_t at = 8;
    // A chunk has 12 bytes besides its data: 4 of length, 4 of type and 4 of CRC.
    while (at + 12 <= png.size()) {
        const uint32_t length = uint32_t(png[at]) << 24 | uint32_t(png[at + 1]) << 16 | uint32_t(png[at + 2]) << 8 | png[at + 3];
        if (at + 12 + length > png.size()) return -1;
        const uint8_t* c = png.data() + at + 8 + length;
        const uint32_t crc = uint32_t(c[0]) << 24 | uint32_t(c[1]) << 16 | uint32_t(c[2]) << 8 | c[3];
        // The CRC covers the type and the data but not the length field, hence the start at +4 and
        // the length + 4.
        if (crc32(0, png.data() + at + 4, uInt(length + 4)) != crc) return -1;
        if (std::memcmp(png.data() + at + 4, "IDAT", 4) == 0) ++idat;
        at += 12 + length;
    }
    // Bytes left over after the last whole chunk also count as a failure.
    return at == png.size() ? idat : -1;
}
}  // namespace

TEST(PngTest, StripsEncodedSideBySideMakeOneValidStream) {
    const Texture t = MixedPicture(67, 41);
    const std::vector<uint8_t> whole = PngIO::Encode(t.width(), t.height(), t.data(), PngIO::kFastLevel);
    // One strip is the picture's usual encoding, byte for byte.
    EXPECT_EQ(PngIO::EncodeFastInStrips(t.width(), t.height(), t.data(), t.height(), 3), whole);
    for (int rows : {1, 2, 7, 40}) {
        const std::vector<uint8_t> png = PngIO::EncodeFastInStrips(t.width(), t.height(), t.data(), rows, 3);
        // One IDAT chunk a strip, rounded up: 41 rows in strips of 7 give (41 + 6) / 7 = 6, the
        // last strip holding 6 rows.
        EXPECT_EQ(IdatChunks(png), (t.height() + rows - 1) / rows) << rows << " rows a strip";
        PngImage back = PngIO::Decode(png.data(), png.size());
        EXPECT_EQ(back.pixels, t.GetPixels32()) << rows << " rows a strip";
        // The threads only share the work out.
        EXPECT_EQ(PngIO::EncodeFastInStrips(t.width(), t.height(), t.data(), rows, 1), png) << rows << " rows a strip";
    }
}

TEST(PngTest, ALargePictureIsWrittenAsItIsEncoded) {
    // Just above the size from which the fast level works in strips.
    const Texture t = MixedPicture(2048, 4097);
    const std::vector<uint8_t> png = PngIO::Encode(t.width(), t.height(), t.data(), PngIO::kFastLevel);
    // More than one chunk shows that the plain Encode call took the strip path by itself.
    EXPECT_GT(IdatChunks(png), 1);
    PngImage back = PngIO::Decode(png.data(), png.size());
    EXPECT_TRUE(back.pixels == t.GetPixels32());
    const std::string path = testing::TempDir() + "large_picture.png";
    ASSERT_TRUE(PngIO::Write(path, t, PngIO::kFastLevel));
    std::ifstream in(path, std::ios::binary);
    // The parentheses around the first iterator keep this from being parsed as a function
    // declaration.
    const std::vector<uint8_t> file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_TRUE(file == png);
    std::remove(path.c_str());
}

TEST(PngTest, EveryLevelDecodesToTheSamePixels) {
    // Flat runs longer than a match, repeated pixels, noise, and odd widths.
    for (int width : {1, 3, 67, 300}) {
        Texture t(width, 41);
        uint32_t seed = 12345;
        for (int y = 0; y < t.height(); ++y)
            for (int x = 0; x < width; ++x) {
                seed = seed * 1103515245u + 12345u;
                // At width 1 the second condition never holds, so just rows 3, 10, 17 and so on
                // are noisy.
                const bool noisy = y % 7 == 3 || (x > width / 2 && y > 20);
                const uint8_t v = uint8_t(seed >> 16);
                t.SetPixel(x, y, noisy ? Color32(v, uint8_t(v * 3), uint8_t(x), uint8_t(v | 1)) : Color32(10, 200, 30, 255));
            }
        for (int level : {0, PngIO::kFastLevel, PngIO::kDefaultLevel, 9}) {
            const std::vector<uint8_t> png = PngIO::Encode(t.width(), t.height(), t.data(), level);
            PngImage back = PngIO::Decode(png.data(), png.size());
            ASSERT_EQ(back.width, width) << "level " << level;
            EXPECT_EQ(back.pixels, t.GetPixels32()) << "width " << width << " level " << level;
        }
    }
}

TEST(PngTest, CorruptOrTruncatedDataGivesAnEmptyImage) {
    LogCapture log;
    Texture t(4, 4);
    std::vector<uint8_t> png = PngIO::Encode(t.width(), t.height(), t.data());
    std::vector<uint8_t> truncated(png.begin(), png.begin() + long(png.size() / 2));
    std::vector<uint8_t> garbage = {'n', 'o', 't', ' ', 'a', ' ', 'p', 'n', 'g'};
    std::vector<uint8_t> flipped = png;
    // Offset 12 follows the 8-byte signature and the 4-byte length of the first chunk.
    flipped[12] ^= 0xFF;  // the IHDR chunk type
    for (const auto* bytes : {&truncated, &garbage, &flipped}) {
        PngImage img = PngIO::Decode(bytes->data(), bytes->size());
        EXPECT_TRUE(img.empty());
    }
    Texture keep(2, 2);
    // LoadImage decodes before it resizes, so a failed load leaves the old size in place.
    EXPECT_FALSE(keep.LoadImage(garbage));
    EXPECT_EQ(keep.width(), 2);
    EXPECT_TRUE(PngIO::Read("/nonexistent/file.png").empty());
    EXPECT_TRUE(log.Contains(LogType::Error, "PNG"));
}

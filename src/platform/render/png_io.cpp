#include "platform/render/png_io.h"

#include <png.h>
#include <zlib.h>

#include <algorithm>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <exception>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>

#include "platform/core/log.h"
#include "platform/core/string_format.h"
#include "platform/render/texture.h"

namespace {
// The Adler-32 of two byte runs one after the other, from each run's own and the second's length
// (the sums of the second shift by the first's total). Done here rather than by zlib's
// adler32_combine, whose length argument changes type with the library's large-file setting.
uint32_t AdlerJoin(uint32_t first, uint32_t second, uint64_t secondLength) {
    constexpr uint32_t kMod = 65521;
    const uint32_t rem = uint32_t(secondLength % kMod);
    uint32_t sum1 = first & 0xffff;
    uint32_t sum2 = uint32_t((uint64_t(rem) * sum1) % kMod);
    sum1 += (second & 0xffff) + kMod - 1;
    sum2 += ((first >> 16) & 0xffff) + ((second >> 16) & 0xffff) + kMod - rem;
    if (sum1 >= kMod) sum1 -= kMod;
    if (sum1 >= kMod) sum1 -= kMod;
    if (sum2 >= 2 * kMod) sum2 -= 2 * kMod;
    if (sum2 >= kMod) sum2 -= kMod;
    return sum1 | (sum2 << 16);
}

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
    // tried per row, several times faster.
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_UP);
    png_set_compression_level(png, level);
    png_write_info(png, info);
    for (int y = height - 1; y >= 0; --y) {
        png_write_row(png, reinterpret_cast<png_const_bytep>(pixels + size_t(y) * size_t(width)));
    }
    png_write_end(png, nullptr);
    return true;
}
void PutBE32(std::vector<uint8_t>& out, uint32_t v) {
    const uint8_t b[4] = {uint8_t(v >> 24), uint8_t(v >> 16), uint8_t(v >> 8), uint8_t(v)};
    out.insert(out.end(), b, b + 4);
}

// The fast level's compressor: one deflate block with the fixed codes (RFC 1951), whose only
// matches are repeats of the previous pixel (distance 4) or byte (distance 1). After the "up"
// filter a flat-colour picture is mostly runs of zeros, which this codes at 12 bits per 258
// bytes, several times faster than zlib's search; the file comes out somewhat larger than
// zlib's smallest.
class FixedDeflate {
public:
    /// Opens a block at the end of `out`; `last`: the block that ends the stream.
    FixedDeflate(std::vector<uint8_t>& out, bool last) : out_(out), used_(out.size()) {
        Reserve(16);
        for (int v = 0; v < 288; ++v) {
            int code, len;
            if (v < 144) code = 0x30 + v, len = 8;
            else if (v < 256) code = 0x190 + v - 144, len = 9;
            else if (v < 280) code = v - 256, len = 7;
            else code = 0xC0 + v - 280, len = 8;
            lit_[v] = uint16_t(Reverse(code, len));
            litLen_[v] = uint8_t(len);
        }
        Put(last ? 1 : 0, 1);
        Put(1, 2);  // fixed codes
    }

    void Compress(const uint8_t* data, size_t n, size_t historyBefore) {
        // `historyBefore` bytes before `data` were compressed earlier and may be matched.
        Reserve(n + n / 4 + 16);  // at most 9 bits a byte
        size_t i = 0;
        while (i < n) {
            const size_t avail = std::min<size_t>(258, n - i);
            size_t len = 0, dist = 0;
            if (historyBefore + i >= 4) {
                len = MatchLength(data + i, data + i - 4, avail);
                dist = 4;
            }
            if (len < 3 && historyBefore + i >= 1) {
                len = MatchLength(data + i, data + i - 1, avail);
                dist = 1;
            }
            if (len >= 3) {
                Length(int(len));
                Put(dist == 1 ? 0 : Reverse(3, 5), 5);  // distance codes 0 (1) and 3 (4), no extra bits
                i += len;
            } else {
                Literal(data[i]);
                ++i;
            }
        }
    }

    /// Closes the block. One that does not end the stream is followed by an empty stored block,
    /// which brings the stream to a whole byte, so that another part may follow it there.
    void Finish(bool last) {
        Reserve(16);
        Literal(256);  // end of block
        if (!last) Put(0, 3);  // not the last, stored
        while (bits_ > 0) {
            out_[used_++] = uint8_t(acc_);
            acc_ >>= 8;
            bits_ = std::max(0, bits_ - 8);
        }
        acc_ = 0;
        bits_ = 0;
        if (!last) {
            const uint8_t empty[4] = {0x00, 0x00, 0xff, 0xff};  // length 0 and its complement
            std::memcpy(out_.data() + used_, empty, 4);
            used_ += 4;
        }
        out_.resize(used_);
    }

private:
    static uint32_t Reverse(uint32_t code, int len) {
        uint32_t r = 0;
        for (int k = 0; k < len; ++k) r |= ((code >> k) & 1u) << (len - 1 - k);
        return r;
    }
    static size_t MatchLength(const uint8_t* a, const uint8_t* b, size_t most) {
        size_t k = 0;
        while (k + 8 <= most) {
            uint64_t x, y;
            std::memcpy(&x, a + k, 8);
            std::memcpy(&y, b + k, 8);
            if (x != y) return k + size_t(__builtin_ctzll(x ^ y) / 8);
            k += 8;
        }
        while (k < most && a[k] == b[k]) ++k;
        return k;
    }
    // Room for `n` more bytes past those written (the vector grows ahead; Finish trims it).
    void Reserve(size_t n) {
        if (out_.size() < used_ + n) out_.resize(std::max(used_ + n, out_.size() * 3 / 2));
    }
    // Bits go out four bytes at a time, into room Reserve made.
    void Put(uint32_t v, int n) {
        acc_ |= uint64_t(v) << bits_;
        bits_ += n;
        if (bits_ >= 32) {
            uint8_t* w = out_.data() + used_;
            w[0] = uint8_t(acc_);
            w[1] = uint8_t(acc_ >> 8);
            w[2] = uint8_t(acc_ >> 16);
            w[3] = uint8_t(acc_ >> 24);
            used_ += 4;
            acc_ >>= 32;
            bits_ -= 32;
        }
    }
    void Literal(int v) { Put(lit_[v], litLen_[v]); }
    void Length(int len) {
        // Length codes 257..285 with their extra bits.
        static const uint16_t kBase[29] = {3,  4,  5,  6,  7,  8,  9,  10, 11,  13,  15,  17,  19,  23, 27,
                                           31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258};
        static const uint8_t kExtra[29] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
        int c = 28;
        while (kBase[c] > len) --c;
        Literal(257 + c);
        if (kExtra[c]) Put(uint32_t(len - kBase[c]), kExtra[c]);
    }

    std::vector<uint8_t>& out_;
    size_t used_;  // bytes of out_ written
    uint16_t lit_[288];
    uint8_t litLen_[288];
    uint64_t acc_ = 0;
    int bits_ = 0;
};

// "Up" filter: each byte less the one above it.
void FilterUp(uint8_t* __restrict dst, const uint8_t* __restrict cur, const uint8_t* __restrict above, size_t n) {
    for (size_t i = 0; i < n; ++i) dst[i] = uint8_t(cur[i] - above[i]);
}

// Filters file rows [r0, r1) (top row first; texture row height - 1 - r) with the "up" filter
// and compresses them into `deflater`; returns the Adler-32 of the filtered bytes.
uLong CompressRows(int width, int height, const Color32* pixels, int r0, int r1, FixedDeflate& deflater) {
    const size_t rowBytes = size_t(width) * 4 + 1;
    auto row = [&](int r) { return reinterpret_cast<const uint8_t*>(pixels + size_t(height - 1 - r) * size_t(width)); };
    // Each filtered row follows the last 4 bytes of the one before, which its first matches may
    // refer to; a part that starts further down works out those of the row above it.
    std::vector<uint8_t> buffer(rowBytes + 4, 0);
    if (r0 > 0) {
        const uint8_t* last = row(r0 - 1) + rowBytes - 5;
        if (r0 > 1) {
            FilterUp(buffer.data() + rowBytes, last, row(r0 - 2) + rowBytes - 5, 4);
        } else {
            std::memcpy(buffer.data() + rowBytes, last, 4);
        }
    }
    uLong adler = adler32(0, nullptr, 0);
    for (int r = r0; r < r1; ++r) {
        const uint8_t* cur = row(r);
        if (r > 0) std::memcpy(buffer.data(), buffer.data() + rowBytes, 4);
        uint8_t* dst = buffer.data() + 4;
        dst[0] = 2;  // up
        if (r == 0) {
            std::memcpy(dst + 1, cur, rowBytes - 1);
        } else {
            FilterUp(dst + 1, cur, row(r - 1), rowBytes - 1);
        }
        deflater.Compress(dst, rowBytes, r == 0 ? 0 : 4);
        adler = adler32(adler, dst, uInt(rowBytes));
    }
    return adler;
}

// Where the encoded bytes go, in file order; false stops the encoding.
using ByteSink = std::function<bool(const uint8_t*, size_t)>;

// A chunk: length, type, data, and the CRC of type and data (`crc` is that CRC when known).
bool SinkChunk(const ByteSink& sink, const char type[4], const uint8_t* data, size_t size, std::optional<uLong> crc = {}) {
    uint8_t head[8];
    for (int i = 0; i < 4; ++i) head[i] = uint8_t(uint32_t(size) >> (24 - 8 * i));
    std::memcpy(head + 4, type, 4);
    if (!crc) {
        crc = crc32(0, head + 4, 4);
        if (size) crc = crc32(*crc, data, uInt(size));  // (zlib answers 0 for no data at all)
    }
    uint8_t tail[4];
    for (int i = 0; i < 4; ++i) tail[i] = uint8_t(uint32_t(*crc) >> (24 - 8 * i));
    return sink(head, 8) && (size == 0 || sink(data, size)) && sink(tail, 4);
}

bool SinkHeader(const ByteSink& sink, int width, int height) {
    static const uint8_t kSignature[8] = {137, 80, 78, 71, 13, 10, 26, 10};
    uint8_t ihdr[13] = {0, 0, 0, 0, 0, 0, 0, 0, 8, 6, 0, 0, 0};  // 8-bit RGBA, no interlace
    for (int i = 0; i < 4; ++i) {
        ihdr[i] = uint8_t(uint32_t(width) >> (24 - 8 * i));
        ihdr[4 + i] = uint8_t(uint32_t(height) >> (24 - 8 * i));
    }
    return sink(kSignature, 8) && SinkChunk(sink, "IHDR", ihdr, sizeof ihdr);
}

constexpr uint8_t kZlibHeader[2] = {0x78, 0x01};  // deflate, 32K window, fastest, no dictionary

// The fast level, written here rather than through libpng: the "up" filter, FixedDeflate in a
// zlib wrapper, IDAT chunks of up to 1 GiB.
bool EncodeFast(int width, int height, const Color32* pixels, const ByteSink& sink) {
    if (!SinkHeader(sink, width, height)) return false;
    const size_t rowBytes = size_t(width) * 4 + 1;
    std::vector<uint8_t> idat;
    idat.reserve(rowBytes * size_t(height) / 16 + 1024);
    idat.assign(kZlibHeader, kZlibHeader + 2);
    FixedDeflate deflater(idat, true);
    const uLong adler = CompressRows(width, height, pixels, 0, height, deflater);
    deflater.Finish(true);
    PutBE32(idat, uint32_t(adler));
    // Chunks of at most 1 GiB (a chunk's length must stay below 2^31).
    constexpr size_t kChunk = size_t(1) << 30;
    for (size_t at = 0; at < idat.size(); at += kChunk)
        if (!SinkChunk(sink, "IDAT", idat.data() + at, std::min(kChunk, idat.size() - at))) return false;
    return SinkChunk(sink, "IEND", nullptr, 0);
}

// The fast level for a large picture: the rows cut into strips of `rowsPerStrip`, each filtered
// and compressed on its own (by up to `threads` threads) into blocks that end on a whole byte,
// so that one strip's bytes follow the other's as one deflate stream; each strip is an IDAT
// chunk of its own, and the stream's Adler-32 is combined from the strips'. Strips go out in
// order as they are done, and the workers keep at most a few ahead of the writer.
bool EncodeStriped(int width, int height, const Color32* pixels, int rowsPerStrip, int threads,
                   const ByteSink& sink) {
    if (!SinkHeader(sink, width, height)) return false;
    rowsPerStrip = std::clamp(rowsPerStrip, 1, height);
    const size_t rowBytes = size_t(width) * 4 + 1;
    const size_t count = (size_t(height) + size_t(rowsPerStrip) - 1) / size_t(rowsPerStrip);
    struct Strip {
        std::vector<uint8_t> bytes;
        uLong adler = 0, crc = 0;
        size_t rawBytes = 0;
        bool ready = false;
    };
    std::vector<Strip> strips(count);
    auto compress = [&](size_t k) {
        Strip& s = strips[k];
        const int r0 = int(k) * rowsPerStrip, r1 = std::min(height, r0 + rowsPerStrip);
        const bool last = k + 1 == count;
        s.rawBytes = rowBytes * size_t(r1 - r0);
        s.bytes.reserve(s.rawBytes / 16 + 1024);
        if (k == 0) s.bytes.assign(kZlibHeader, kZlibHeader + 2);
        FixedDeflate deflater(s.bytes, last);
        s.adler = CompressRows(width, height, pixels, r0, r1, deflater);
        deflater.Finish(last);
        s.crc = crc32(crc32(0, reinterpret_cast<const Bytef*>("IDAT"), 4), s.bytes.data(), uInt(s.bytes.size()));
    };

    std::mutex mutex;
    std::condition_variable changed;
    size_t next = 0;     // the next strip to take
    size_t written = 0;  // strips written out
    bool stop = false;   // a failure: no more strips are taken
    const size_t ahead = size_t(2 * std::max(1, threads));
    // Takes and compresses strips while there are some within reach; with `untilReady`, only
    // until that strip is done (the writer's own turn at the work).
    auto work = [&](std::unique_lock<std::mutex>& lock, const Strip* untilReady) {
        while (!stop && !(untilReady && untilReady->ready)) {
            if (next >= count || next >= written + ahead) {
                if (!untilReady && next >= count) return;
                changed.wait(lock);
                continue;
            }
            const size_t k = next++;
            lock.unlock();
            bool ok = true;
            try {
                compress(k);
            } catch (const std::exception&) {
                ok = false;  // out of memory: the encoding fails as a whole
            }
            lock.lock();
            strips[k].ready = ok;
            if (!ok) stop = true;
            changed.notify_all();
        }
    };
    std::vector<std::thread> workers;
    for (int t = 1; t < threads && size_t(t) < count; ++t) {
        try {
            workers.emplace_back([&] {
                std::unique_lock<std::mutex> lock(mutex);
                work(lock, nullptr);
            });
        } catch (const std::system_error&) {
            break;  // no more threads to be had: fewer do the work
        }
    }
    bool ok = true;
    uLong adler = adler32(0, nullptr, 0);
    for (size_t k = 0; k < count && ok; ++k) {
        Strip& s = strips[k];
        {
            std::unique_lock<std::mutex> lock(mutex);
            work(lock, &s);
            if (!s.ready) break;
        }
        adler = AdlerJoin(uint32_t(adler), uint32_t(s.adler), uint64_t(s.rawBytes));
        if (k + 1 == count) {
            uint8_t tail[4];
            for (int i = 0; i < 4; ++i) tail[i] = uint8_t(uint32_t(adler) >> (24 - 8 * i));
            s.bytes.insert(s.bytes.end(), tail, tail + 4);
            s.crc = crc32(s.crc, tail, 4);
        }
        ok = SinkChunk(sink, "IDAT", s.bytes.data(), s.bytes.size(), s.crc);
        std::vector<uint8_t>().swap(s.bytes);
        std::lock_guard<std::mutex> lock(mutex);
        written = k + 1;
        if (!ok) stop = true;
        changed.notify_all();
    }
    {
        std::lock_guard<std::mutex> lock(mutex);
        ok = ok && !stop && written == count;
        stop = true;
        changed.notify_all();
    }
    for (std::thread& t : workers) t.join();
    return ok && SinkChunk(sink, "IEND", nullptr, 0);
}

// From this size on (bytes of pixels) the fast level cuts the picture into strips of about
// kStripBytes each, encoded side by side; smaller pictures are one stream, as they always were.
constexpr size_t kStripedFromBytes = size_t(32) << 20;
constexpr size_t kStripBytes = size_t(8) << 20;

int EncoderThreads() { return int(std::clamp(std::thread::hardware_concurrency(), 1u, 8u)); }

bool EncodeFastAnySize(int width, int height, const Color32* pixels, const ByteSink& sink) {
    const size_t rowBytes = size_t(width) * 4 + 1;
    if (rowBytes * size_t(height) < kStripedFromBytes) return EncodeFast(width, height, pixels, sink);
    const int rows = int(std::max<size_t>(1, kStripBytes / rowBytes));
    return EncodeStriped(width, height, pixels, rows, EncoderThreads(), sink);
}

ByteSink AppendTo(std::vector<uint8_t>& out) {
    return [&out](const uint8_t* data, size_t n) {
        out.insert(out.end(), data, data + n);
        return true;
    };
}
}  // namespace

std::vector<uint8_t> PngIO::Encode(int width, int height, const Color32* pixels, int level) {
    std::vector<uint8_t> out;
    if (width <= 0 || height <= 0 || !pixels) return out;
    level = std::clamp(level, 0, 9);
    if (level == kFastLevel) {
        if (!EncodeFastAnySize(width, height, pixels, AppendTo(out))) out.clear();
        return out;
    }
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

std::vector<uint8_t> PngIO::EncodeFastInStrips(int width, int height, const Color32* pixels, int rowsPerStrip,
                                               int threads) {
    std::vector<uint8_t> out;
    if (width <= 0 || height <= 0 || !pixels) return out;
    if (!EncodeStriped(width, height, pixels, rowsPerStrip, threads, AppendTo(out))) out.clear();
    return out;
}

bool PngIO::Write(const std::string& path, int width, int height, const Color32* pixels, int level) {
    if (width <= 0 || height <= 0 || !pixels) return false;
    level = std::clamp(level, 0, 9);
    std::vector<uint8_t> bytes;
    if (level != kFastLevel) {
        bytes = Encode(width, height, pixels, level);
        if (bytes.empty()) return false;
    }
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    bool ok = bool(f);
    if (ok && level == kFastLevel) {
        // Straight into the file as it is encoded: a large picture's bytes are never all held.
        ok = EncodeFastAnySize(width, height, pixels, [&f](const uint8_t* data, size_t n) {
            return bool(f.write(reinterpret_cast<const char*>(data), std::streamsize(n)));
        });
    } else if (ok) {
        ok = bool(f.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size())));
    }
    if (ok) ok = bool(f.flush());
    if (!ok) {
        Debug::LogError(FormatIndexed("PNG: cannot write {0}", path));
        if (f.is_open()) {
            f.close();
            std::remove(path.c_str());  // no half-written picture left behind
        }
        return false;
    }
    return true;
}

bool PngIO::Write(const std::string& path, const Texture& texture, int level) {
    return Write(path, texture.width(), texture.height(), texture.data(), level);
}

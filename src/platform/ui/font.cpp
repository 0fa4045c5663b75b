/*
 * Opens faces through SDL_ttf, measures text with HarfBuzz and draws glyphs into shared texture
 * pages. GetGlyph is the centre: it answers from a cache keyed by size and character, and on a
 * miss Rasterize picks the face, renders the glyph and asks Pack for room. Advances uses the
 * glyphs' faces to split text into runs, shapes each run, and falls back to plain advances with
 * Kerning. File order matters throughout: index 0 is the primary face and later files fill in the
 * characters it lacks.
 */
#include "platform/ui/font.h"

#include <SDL_ttf.h>
#include <hb-ot.h>
#include <hb.h>

#include <algorithm>
#include <filesystem>

#include "platform/core/log.h"
#include "platform/engine/paths.h"

namespace {

constexpr int kPageSize = 1024;
constexpr int kPadding = 1;  // transparent texels round each glyph, so bilinear reads no neighbour

bool EnsureTtf() {
    if (TTF_WasInit()) return true;
    if (TTF_Init() != 0) {
        Debug::LogError(std::string("Font: SDL_ttf could not start: ") + TTF_GetError());
        return false;
    }
    return true;
}

// The error_code overload keeps an unreadable path from throwing; it just counts as missing. An
// empty string means no candidate exists.
std::string FirstExisting(const std::vector<std::string>& candidates) {
    std::error_code ec;
    for (const auto& c : candidates)
        if (std::filesystem::is_regular_file(c, ec)) return c;
    return {};
}

}  // namespace

std::shared_ptr<Font> Font::Default() {
    // Built once, on first use, and shared from then on. The primary goes in first because index 0
    // supplies the line metrics and the missing-character box. With no file found the result is
    // still a Font object, not null.
    static std::shared_ptr<Font> font = [] {
        std::string data = Paths::DataFolder() + "/fonts/";
        std::vector<std::string> files;
        std::string primary = FirstExisting({data + "ui.ttf", "/usr/share/fonts/truetype/quicksand/Quicksand-Medium.ttf",
                                             "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"});
        std::string cjk = FirstExisting({data + "ui_cjk.ttf", data + "ui_cjk.otf",
                                         "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc",
                                         "/usr/share/fonts/truetype/droid/DroidSansFallbackFull.ttf",
                                         "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc"});
        if (primary.empty()) Debug::LogError("Font: no UI font found (fonts/ui.ttf, Quicksand or DejaVu Sans)");
        if (cjk.empty()) Debug::LogWarning("Font: no CJK fallback font found; Chinese text will show boxes");
        if (!primary.empty()) files.push_back(primary);
        if (!cjk.empty()) files.push_back(cjk);
        return FromFiles(files);
    }();
    return font;
}

std::shared_ptr<Font> Font::FromFiles(std::vector<std::string> files) {
    std::vector<std::string> usable;
    if (EnsureTtf())
        for (auto& f : files) {
            // Opening once proves the file is a font; faces per size are opened on demand.
            if (TTF_Font* probe = TTF_OpenFont(f.c_str(), 16)) {
                TTF_CloseFont(probe);
                usable.push_back(f);
            } else {
                Debug::LogError("Font: cannot open " + f + ": " + TTF_GetError());
            }
        }
    return std::shared_ptr<Font>(new Font(std::move(usable)));
}

Font::Font(std::vector<std::string> files) : files_(std::move(files)) {}

// SDL_ttf faces must not be closed after the library has shut down, so they are skipped then. The
// HarfBuzz fonts do not depend on it and are released either way.
Font::~Font() {
    for (auto& [file, shaper] : shapers_)
        if (shaper) hb_font_destroy(shaper);
    if (!TTF_WasInit()) return;
    for (auto& [key, face] : faces_)
        if (face) TTF_CloseFont(face);
}

// Returns the face for one file at one size, opening it on first use. `fileIndex` must be a valid
// index into files_.
TTF_Font* Font::Face(int fileIndex, int pixelSize) {
    auto key = std::make_pair(fileIndex, pixelSize);
    auto it = faces_.find(key);
    if (it != faces_.end()) return it->second;
    TTF_Font* face = TTF_OpenFont(files_[size_t(fileIndex)].c_str(), pixelSize);
    if (!face) Debug::LogError("Font: cannot open " + files_[size_t(fileIndex)] + ": " + TTF_GetError());
    if (face) TTF_SetFontHinting(face, TTF_HINTING_LIGHT);
    // A failed open is stored as null too, so it is logged once for this file and size rather than
    // at every glyph.
    faces_[key] = face;
    return face;
}

// Taken from the primary face alone, like the descent and line height, so a line keeps its metrics
// when a fallback face draws some of its characters.
float Font::Ascent(int pixelSize) {
    pixelSize = std::clamp(pixelSize, 1, 512);
    TTF_Font* f = valid() ? Face(0, pixelSize) : nullptr;
    return f ? float(TTF_FontAscent(f)) : 0.0f;
}

float Font::Descent(int pixelSize) {
    pixelSize = std::clamp(pixelSize, 1, 512);
    TTF_Font* f = valid() ? Face(0, pixelSize) : nullptr;
    // SDL_ttf gives the descent as an offset from the baseline, normally negative.
    return f ? float(TTF_FontDescent(f)) : 0.0f;
}

float Font::LineHeight(int pixelSize) {
    pixelSize = std::clamp(pixelSize, 1, 512);
    TTF_Font* f = valid() ? Face(0, pixelSize) : nullptr;
    return f ? float(TTF_FontLineSkip(f)) : 0.0f;
}

// One shaper per file serves all sizes, so a caller has to set the scale before shaping. A file
// HarfBuzz cannot use is remembered as null.
hb_font_t* Font::Shaper(int fileIndex) {
    auto it = shapers_.find(fileIndex);
    if (it != shapers_.end()) return it->second;
    hb_font_t* font = nullptr;
    // A file that cannot be read yields an empty blob rather than null, hence the length test.
    hb_blob_t* blob = hb_blob_create_from_file(files_[size_t(fileIndex)].c_str());
    if (hb_blob_get_length(blob) > 0) {
        // Face 0 is also what TTF_OpenFont takes from a collection, so shaping and drawing use the
        // same one. The font keeps its own reference to the face, and the face to the blob, so the
        // destroy calls below only drop ours.
        hb_face_t* face = hb_face_create(blob, 0);
        if (hb_face_get_glyph_count(face) > 0) font = hb_font_create(face);
        hb_face_destroy(face);
    }
    hb_blob_destroy(blob);
    shapers_[fileIndex] = font;
    return font;
}

// Fills `out` with one advance in pixels per character. If the primary face draws two letters and
// a fallback draws the Chinese character after them, the runs are [0, 2) and [2, 3). Finding the
// runs goes through GetGlyph, so measuring also rasterizes characters not seen before.
void Font::Advances(const uint32_t* codepoints, size_t count, int pixelSize, std::vector<float>& out) {
    pixelSize = std::clamp(pixelSize, 1, 512);
    out.assign(count, 0.0f);
    size_t i = 0;
    while (i < count) {
        // A run of characters drawn by one face.
        int face = GetGlyph(codepoints[i], pixelSize).face;
        size_t j = i + 1;
        while (j < count && GetGlyph(codepoints[j], pixelSize).face == face) ++j;
        hb_font_t* shaper = face >= 0 ? Shaper(face) : nullptr;
        bool shaped = false;
        if (shaper) {
            hb_buffer_t* buf = hb_buffer_create();
            // Keeps characters in clusters of their own where possible, so that each advance can
            // be credited to the right one.
            hb_buffer_set_cluster_level(buf, HB_BUFFER_CLUSTER_LEVEL_CHARACTERS);
            // Passing the whole array with an offset lets HarfBuzz see the text around the run,
            // and makes cluster values index the whole array, as `out` does.
            hb_buffer_add_utf32(buf, codepoints, int(count), unsigned(i), int(j - i));
            hb_buffer_guess_segment_properties(buf);
            // Scale in 1/64 pixel; one glyph per character.
            hb_font_set_scale(shaper, pixelSize * 64, pixelSize * 64);
            static const hb_feature_t kFeatures[] = {{HB_TAG('l', 'i', 'g', 'a'), 0, 0, unsigned(-1)},
                                                     {HB_TAG('c', 'l', 'i', 'g'), 0, 0, unsigned(-1)}};
            // With ligatures on, an f and an i could become one glyph, and the count would no
            // longer match the characters.
            hb_shape(shaper, buf, kFeatures, 2);
            unsigned n = 0;
            hb_glyph_info_t* info = hb_buffer_get_glyph_infos(buf, &n);
            hb_glyph_position_t* pos = hb_buffer_get_glyph_positions(buf, &n);
            if (n == j - i) {
                shaped = true;
                for (unsigned g = 0; g < n; ++g) {
                    // Right-to-left runs come back in visual order, so the cluster, not the loop
                    // index, says which character a glyph belongs to.
                    size_t at = info[g].cluster;
                    if (at < i || at >= j) {
                        shaped = false;
                        break;
                    }
                    out[at] += float(pos[g].x_advance) / 64.0f;
                }
            }
            hb_buffer_destroy(buf);
        }
        // Plain assignment here overwrites anything a run abandoned halfway had already added.
        // Kerning is added to the first character of a pair, so the last one in the run gets none.
        if (!shaped)
            for (size_t k = i; k < j; ++k)
                out[k] = GetGlyph(codepoints[k], pixelSize).advance +
                         (k + 1 < j ? Kerning(codepoints[k], codepoints[k + 1], pixelSize) : 0.0f);
        i = j;
    }
}

float Font::Kerning(uint32_t previous, uint32_t codepoint, int pixelSize) {
    pixelSize = std::clamp(pixelSize, 1, 512);
    const Glyph& a = GetGlyph(previous, pixelSize);
    const Glyph& b = GetGlyph(codepoint, pixelSize);
    // Kerning exists only within one face; a negative index means no face draws the character.
    if (a.face < 0 || a.face != b.face) return 0;
    TTF_Font* f = Face(a.face, pixelSize);
    return f ? float(TTF_GetFontKerningSizeGlyphs32(f, previous, codepoint)) : 0.0f;
}

const Font::Glyph& Font::GetGlyph(uint32_t codepoint, int pixelSize) {
    pixelSize = std::clamp(pixelSize, 1, 512);
    // The size fills the high 32 bits and the character the low 32, so two pairs cannot share a
    // key. Size 32 with character 65 gives 32 * 2^32 + 65.
    uint64_t key = (uint64_t(uint32_t(pixelSize)) << 32) | codepoint;
    auto it = glyphs_.find(key);
    if (it != glyphs_.end()) return it->second;
    // Failed glyphs are cached as well and are not tried again.
    return glyphs_.emplace(key, Rasterize(codepoint, pixelSize)).first->second;
}

// Fills the newest page in shelves, left to right, each as high as its tallest box. With shelfX_
// at 1000, a box 40 wide would reach 1040, past 1024, so it starts a new shelf. Earlier pages are
// not revisited. False means the box is larger than a whole page.
bool Font::Pack(int w, int h, int& x, int& y, Texture*& page) {
    if (w > kPageSize || h > kPageSize) return false;
    if (pages_.empty() || shelfX_ + w > kPageSize) {
        shelfY_ += shelfHeight_;
        shelfX_ = 0;
        shelfHeight_ = 0;
    }
    // Also tested when the box fits the current shelf sideways, since it may be taller than the
    // room left below the page's end.
    if (pages_.empty() || shelfY_ + h > kPageSize) {
        auto tex = std::make_unique<Texture>(kPageSize, kPageSize);
        tex->filterMode = FilterMode::Bilinear;
        pages_.push_back(std::move(tex));
        shelfX_ = shelfY_ = shelfHeight_ = 0;
    }
    x = shelfX_;
    y = shelfY_;
    shelfX_ += w;
    shelfHeight_ = std::max(shelfHeight_, h);
    page = pages_.back().get();
    return true;
}

// Builds the glyph in stages, and an early return keeps what is set so far. A character that
// cannot be drawn may therefore still have a face and an advance, and takes up its width without a
// texture.
Font::Glyph Font::Rasterize(uint32_t codepoint, int pixelSize) {
    Glyph g;
    if (!valid()) return g;
    // The first face that has the character draws it; if none has it, the primary face draws
    // its "missing" box.
    int faceIndex = 0;
    for (int i = 0; i < int(files_.size()); ++i) {
        TTF_Font* f = Face(i, pixelSize);
        if (f && TTF_GlyphIsProvided32(f, codepoint)) {
            faceIndex = i;
            break;
        }
    }
    TTF_Font* face = Face(faceIndex, pixelSize);
    if (!face) return g;
    g.face = faceIndex;
    int minx = 0, maxx = 0, miny = 0, maxy = 0, advance = 0;
    if (TTF_GlyphMetrics32(face, codepoint, &minx, &maxx, &miny, &maxy, &advance) == 0) g.advance = float(advance);
    // These characters keep their advance but are not rendered, as a face might draw a box for
    // them.
    if (codepoint == '\n' || codepoint == '\r' || codepoint == '\t') return g;

    SDL_Surface* s = TTF_RenderGlyph32_Blended(face, codepoint, SDL_Color{255, 255, 255, 255});
    if (!s) return g;
    // With one known pixel layout, alpha is always the top byte. The surface is reused if it
    // already has that layout, so the end of the method frees `argb` only when it is a separate
    // copy.
    SDL_Surface* argb = s->format->format == SDL_PIXELFORMAT_ARGB8888 ? s : SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
    if (!argb) {
        SDL_FreeSurface(s);
        return g;
    }
    SDL_LockSurface(argb);
    auto alphaAt = [&](int x, int y) {
        // Rows may be padded at the end, so they are stepped by pitch in bytes and not by width.
        auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(argb->pixels) + y * argb->pitch);
        return uint8_t(row[x] >> 24);
    };
    // The ink's box inside the surface (rows counted from the top).
    int x0 = argb->w, x1 = -1, y0 = argb->h, y1 = -1;
    for (int y = 0; y < argb->h; ++y)
        for (int x = 0; x < argb->w; ++x)
            if (alphaAt(x, y)) {
                x0 = std::min(x0, x);
                x1 = std::max(x1, x);
                y0 = std::min(y0, y);
                y1 = std::max(y1, y);
            }
    // A glyph without ink leaves x1 at -1. It keeps its advance and takes no room on a page.
    if (x1 >= x0) {
        int w = x1 - x0 + 1, h = y1 - y0 + 1;
        int px = 0, py = 0;
        Texture* page = nullptr;
        if (Pack(w + 2 * kPadding, h + 2 * kPadding, px, py, page)) {
            // Ink of 12 by 20 reserves 14 by 22, one texel of padding on every side.
            PixelRect area{px, py, w + 2 * kPadding, h + 2 * kPadding};
            Color32* pixels = page->MutableData(area);
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x) {
                    // Texture rows go up from the bottom; the surface's go down from the top.
                    int tx = px + kPadding + x, ty = py + kPadding + (h - 1 - y);
                    // For 20 rows, surface row 0 lands at py + 1 + 19, the top of the ink area,
                    // and row 19 at py + 1. The colour is plain white; the shape is in the alpha.
                    pixels[size_t(tx) + size_t(ty) * size_t(page->width())] = Color32(255, 255, 255, alphaAt(x0 + x, y0 + y));
                }
            page->Apply();
            float tw = float(page->width()), th = float(page->height());
            g.texture = page;
            // Covers the ink only, as fractions of the page; the padding stays outside.
            g.uv = {float(px + kPadding) / tw, float(py + kPadding) / th, float(w) / tw, float(h) / th};
            g.size = {float(w), float(h)};
            // Surface column 0 is the pen position moved left by any negative bearing; row 0 is
            // the face's ascent above the baseline.
            float left = float(std::min(0, minx));
            float ascent = float(TTF_FontAscent(face));
            // Gives the ink's lower left corner relative to the pen, y up. With an ascent of 30,
            // ink ending at row 29 gives 30 - 29 - 1 = 0 and sits on the baseline; ending at row
            // 35 it gives -6, below it.
            g.offset = {left + float(x0), ascent - float(y1) - 1.0f};
        }
    }
    SDL_UnlockSurface(argb);
    if (argb != s) SDL_FreeSurface(argb);
    SDL_FreeSurface(s);
    return g;
}

#pragma once
// A typeface for UI text: one or more font files tried in order for each character (a Latin face
// first, a CJK face as fallback), rasterized by SDL2_ttf at whole pixel sizes into shared glyph
// atlas textures. Each glyph is rasterized once per pixel size and kept.
//
// Units: pixels of the rasterized size, y up, measured from the pen position on the baseline.
//
// Shaping: `Advances` places a run of characters with HarfBuzz (the same shaper SDL_ttf uses
// for whole strings), face by face, so the OpenType kerning and positioning of each face apply;
// ligatures are left off so every character keeps its own glyph (glyphs are rasterized per
// character). Without HarfBuzz data for a face, its glyph advances and legacy kerning are used.
//
// Default faces: `Font::Default()` uses the game's font folder (assets/fonts: "ui.ttf", then
// "ui_cjk.ttf"/"ui_cjk.otf") when present, else the system's Quicksand Medium (fonts-quicksand; DejaVu
// Sans from fonts-dejavu-core without it) with WenQuanYi Micro Hei (fonts-wqy-microhei; Droid Sans
// Fallback from fonts-droid-fallback without it) for Chinese, Japanese and Korean characters.
// A missing font is logged once; text then measures and draws as nothing.
//
// Main thread only.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/core/rect.h"
#include "platform/core/vector2.h"
#include "platform/render/texture.h"

typedef struct _TTF_Font TTF_Font;
typedef struct hb_font_t hb_font_t;

class Font final {
public:
    struct Glyph {
        const Texture* texture = nullptr;  // null for glyphs with no ink (spaces)
        Rect uv;                           // 0..1 in the texture, v up
        Vector2 offset;                    // quad's bottom-left from the pen, pixels
        Vector2 size;                      // quad size, pixels
        float advance = 0;                 // pen movement, pixels
        int face = -1;                     // which file drew it (for kerning); -1 none
    };

    /// The shared default font (see above); never null, but may have no faces.
    static std::shared_ptr<Font> Default();
    /// A font from files tried in order; files that cannot be opened are skipped with an error.
    static std::shared_ptr<Font> FromFiles(std::vector<std::string> files);

    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    bool valid() const { return !files_.empty(); }
    const std::vector<std::string>& files() const { return files_; }

    /// The glyph of `codepoint` at `pixelSize` (clamped to 1..512), rasterized on first use.
    const Glyph& GetGlyph(uint32_t codepoint, int pixelSize);
    /// The pen movement after each of `count` characters drawn in a row at `pixelSize`, shaped
    /// (see above), pixels.
    void Advances(const uint32_t* codepoints, size_t count, int pixelSize, std::vector<float>& out);
    /// Extra pen movement between two characters drawn by the same face, pixels.
    float Kerning(uint32_t previous, uint32_t codepoint, int pixelSize);
    /// Height above the baseline of the primary face, pixels.
    float Ascent(int pixelSize);
    /// Depth below the baseline (negative), pixels.
    float Descent(int pixelSize);
    /// Distance between baselines, pixels.
    float LineHeight(int pixelSize);

    /// Atlas textures made so far (tests, memory reports).
    size_t pageCount() const { return pages_.size(); }

private:
    explicit Font(std::vector<std::string> files);
    TTF_Font* Face(int fileIndex, int pixelSize);
    Glyph Rasterize(uint32_t codepoint, int pixelSize);
    bool Pack(int w, int h, int& x, int& y, Texture*& page);

    hb_font_t* Shaper(int fileIndex);

    std::vector<std::string> files_;
    std::map<std::pair<int, int>, TTF_Font*> faces_;  // (file, pixel size)
    std::map<int, hb_font_t*> shapers_;               // per file; null when HarfBuzz cannot read it
    std::unordered_map<uint64_t, Glyph> glyphs_;      // (pixel size << 32) | codepoint
    std::vector<std::unique_ptr<Texture>> pages_;
    // Shelf packing of the newest page.
    int shelfX_ = 0, shelfY_ = 0, shelfHeight_ = 0;
};


/*
 * Lays out a string as lines of glyphs and turns them into textured quads. SetText decodes the
 * text, records where lines may break and raises a version number. CurrentLayout compares a Key of
 * the layout inputs with the last one and runs LayoutAt only when they differ. Populate then
 * rebuilds the meshes if needed and hands them to the draw context. LayoutAt measures in
 * rasterized pixels; the other methods multiply by unitsPerPixel to get canvas units. The const
 * queries share the mutable cache, so a query can itself trigger a new layout.
 */
#include "platform/ui/text.h"

#include <algorithm>
#include <cmath>

#include <linebreak.h>

#include "platform/core/math.h"
#include "platform/core/utf8.h"
#include "platform/render/draw_list.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"

namespace {

bool IsSpace(uint32_t cp) { return cp == ' ' || cp == '\t' || cp == 0x3000; }

constexpr char kNoBreak = LINEBREAK_NOBREAK;

// Marks that close or end a phrase: a segment cut because it is wider than the line keeps them
// on the line they follow.
bool IsClosingMark(uint32_t cp) {
    static constexpr char32_t kMarks[] = U",.!?:;)]}%\u2019\u201D\u2026\u3001\u3002\u300B\u300D\u300F\u3011\uFF01\uFF09\uFF0C\uFF0E\uFF1A\uFF1B\uFF1F";
    // The literal's terminating zero is part of the array; the `m &&` test keeps a zero code point
    // from matching it.
    for (char32_t m : kMarks)
        if (m && cp == uint32_t(m)) return true;
    return false;
}

}  // namespace

void Text::SetText(std::string text) {
    // Setting equal text leaves the version alone, so the cached layout and meshes stay valid.
    if (text == text_) return;
    text_ = std::move(text);
    const std::u32string decoded = DecodeUtf8(text_);
    codepoints_.assign(decoded.begin(), decoded.end());
    // Where lines may break, by the Unicode line breaking rules: breaks_[i] tells whether a
    // line may end after character i.
    static const bool ready = [] {
        init_linebreak();
        return true;
    }();
    (void)ready;
    breaks_.assign(codepoints_.size(), kNoBreak);
    if (!codepoints_.empty())
        set_linebreaks_utf32(reinterpret_cast<const utf32_t*>(codepoints_.data()), codepoints_.size(), nullptr,
                             breaks_.data());
    ++textVersion_;
}

Font& Text::UsedFont() const { return font ? *font : *Font::Default(); }

float Text::CanvasScale() const {
    Canvas* c = Canvas::RootCanvasOf(this);
    return c ? c->scaleFactor() : 1.0f;
}

// Fills lines greedily, segment by segment, and writes a line number and pen x for each character.
// For example, size 40 at scale 0.5 gives pixelSize 20 and unitsPerPixel 2, so a width of 300
// units becomes 150 pixels.
void Text::LayoutAt(float size, float maxWidthUnits, bool wrap, Layout& out) const {
    Font& f = UsedFont();
    float scale = CanvasScale();
    // Past the clamp, unitsPerPixel makes up the difference, so the text keeps its size in canvas
    // units while its glyphs are scaled.
    out.pixelSize = std::clamp(Mathf::RoundToInt(size * scale), 1, 512);
    out.unitsPerPixel = size > 0 ? size / float(out.pixelSize) : 0.0f;
    out.ascent = f.Ascent(out.pixelSize);
    out.descent = f.Descent(out.pixelSize);
    out.lineHeight = f.LineHeight(out.pixelSize);
    const size_t n = codepoints_.size();
    out.charLine.assign(n, 0);
    out.charX.assign(n, 0);
    out.lineWidths.clear();
    out.cutWords = false;
    float maxW = out.unitsPerPixel > 0 ? maxWidthUnits / out.unitsPerPixel : 0;
    // A zero width turns wrapping off; otherwise almost every character would land on its own
    // line.
    wrap = wrap && maxW > 0;

    int line = 0;
    // x is the pen and includes spaces; inkEnd stops at the last visible character and becomes the
    // line's width, so trailing spaces do not shift aligned text.
    float x = 0, inkEnd = 0;
    auto newLine = [&] {
        out.lineWidths.push_back(inkEnd);
        ++line;
        x = inkEnd = 0;
    };
    // The shaped pen movement after each character (kerning to the next one included).
    std::vector<float> shaped;
    f.Advances(codepoints_.data(), n, out.pixelSize, shaped);
    auto advance = [&](size_t i) { return shaped[i]; };

    size_t i = 0;
    while (i < n) {
        uint32_t cp = codepoints_[i];
        if (cp == '\n') {
            out.charLine[i] = line;
            out.charX[i] = x;
            newLine();
            ++i;
            continue;
        }
        // A carriage return takes no width and starts no line, so "\r\n" breaks once.
        if (cp == '\r') {
            out.charLine[i] = line;
            out.charX[i] = x;
            ++i;
            continue;
        }
        // A segment runs to the next place where a line may break (Unicode line breaking):
        // a word with the spaces after it, one CJK character with any closing punctuation
        // that must stay on its line, a number with its unit...
        size_t j = i;
        while (j < n && codepoints_[j] != '\n' && codepoints_[j] != '\r') {
            ++j;
            if (breaks_[j - 1] != kNoBreak) break;
        }
        // Its width without the spaces that end it (those may hang past the line's end).
        size_t inkLast = j;
        while (inkLast > i && IsSpace(codepoints_[inkLast - 1])) --inkLast;
        float wordWidth = 0;
        for (size_t k = i; k < inkLast; ++k) wordWidth += advance(k);
        // Moves the whole segment down when its visible part would pass the edge: with maxW 100
        // and the pen at 60, a word of 45 moves and one of 40 stays, even if its trailing space
        // hangs over. Requiring inkEnd > 0 avoids leaving a blank line above a long first word.
        if (wrap && inkEnd > 0 && inkLast > i && x + wordWidth > maxW) newLine();
        for (size_t k = i; k < j; ++k) {
            out.charLine[k] = line;  // set before advance() so kerning sees the same line
            uint32_t c = codepoints_[k];
            if (IsSpace(c)) {
                out.charX[k] = x;
                x += c == '\t' ? f.GetGlyph(' ', out.pixelSize).advance * 4.0f : advance(k);
                continue;
            }
            float a = advance(k);
            // Requiring x > 0 keeps a character wider than the line from starting new lines
            // forever on empty ones. With maxW 100, six characters of 30 are cut into two lines of
            // 90.
            if (wrap && x > 0 && x + a > maxW && wordWidth > maxW && !IsClosingMark(c)) {
                // A segment wider than the line is cut between characters.
                out.cutWords = true;
                newLine();
                out.charLine[k] = line;
            }
            out.charX[k] = x;
            x += a;
            inkEnd = x;
        }
        i = j;
    }
    // The last line has no newline to close it. This push keeps lineWidths one entry longer than
    // the highest line number, so charLine values can index it directly.
    out.lineWidths.push_back(inkEnd);
}

// The first line counts in full and lineSpacing scales only the steps after it: three lines of
// height 50 at spacing 1.2 give 50 + 2 * 60 = 170 pixels.
float Text::BlockHeightUnits(const Layout& l) const {
    if (l.lineWidths.empty() || codepoints_.empty()) return 0;
    float lines = float(l.lineWidths.size());
    return (l.lineHeight + (lines - 1) * l.lineHeight * lineSpacing) * l.unitsPerPixel;
}

float Text::BlockWidthUnits(const Layout& l) const {
    float w = 0;
    for (float lw : l.lineWidths) w = std::max(w, lw);
    return w * l.unitsPerPixel;
}

// A new property that affects layout must be added here and to Key, or changing it would leave
// stale results. Colour is left out because Populate reads it on each draw.
Text::Key Text::CurrentKey() const {
    Key k;
    k.textVersion = textVersion_;
    k.font = &UsedFont();
    k.fontSize = fontSize;
    RectTransform* rt = rectTransform();
    Vector2 s = rt ? rt->size() : Vector2{};
    k.width = s.x;
    k.height = s.y;
    k.lineSpacing = lineSpacing;
    k.scale = CanvasScale();
    k.alignment = int(alignment);
    k.hwrap = int(horizontalOverflow);
    k.vwrap = int(verticalOverflow);
    k.bestFit = bestFit;
    k.bestMin = bestFitMinSize;
    k.bestMax = bestFitMaxSize;
    return k;
}

// Returns a reference to the one shared layout, which the next change of inputs overwrites in
// place. The meshes are dropped with the old layout, as their quads were built from it.
const Text::Layout& Text::CurrentLayout() const {
    Key k = CurrentKey();
    if (haveLayout_ && k == key_) return layout_;
    key_ = k;
    haveLayout_ = true;
    meshes_.clear();
    bool wrap = horizontalOverflow == HorizontalWrap::Wrap;
    float size = fontSize;
    if (bestFit && k.height > 0) {
        // Whole sizes from the largest down: the first that fits wins.
        int hi = int(std::floor(bestFitMaxSize)), lo = std::max(1, int(std::ceil(bestFitMinSize)));
        // The smallest size is used when no size fits.
        size = float(lo);
        for (int s = hi; s >= lo; --s) {
            LayoutAt(float(s), k.width, wrap, layout_);
            bool fitsH = BlockHeightUnits(layout_) <= k.height + 0.01f;
            // With wrapping, a size fits in width when no segment was cut; without it, the widest
            // line is measured.
            bool fitsW = wrap ? !layout_.cutWords : BlockWidthUnits(layout_) <= k.width + 0.01f;
            if (fitsH && fitsW) {
                size = float(s);
                break;
            }
        }
    }
    resolvedSize_ = size;
    LayoutAt(size, k.width, wrap, layout_);
    return layout_;
}

float Text::resolvedFontSize() const {
    // Called for its side effect: it brings resolvedSize_ up to date.
    CurrentLayout();
    return resolvedSize_;
}

// Has its own cache, measured at fontSize even with bestFit, so asking for it does not disturb the
// layout being drawn.
float Text::preferredWidth() const {
    Key k = CurrentKey();
    k.width = k.height = 0;  // the unwrapped width does not depend on the rectangle
    if (!havePreferred_ || !(k == preferredKey_)) {
        Layout l;
        LayoutAt(fontSize, 0, false, l);
        preferredWidth_ = codepoints_.empty() ? 0 : BlockWidthUnits(l);
        preferredKey_ = k;
        havePreferred_ = true;
    }
    return preferredWidth_;
}

float Text::preferredHeight() const {
    if (bestFit) return BlockHeightUnits(CurrentLayout());
    const Layout& l = CurrentLayout();
    return BlockHeightUnits(l);
}

// LayoutAt records one line of zero width even for empty text, so that case is answered here.
int Text::lineCount() const { return codepoints_.empty() ? 0 : int(CurrentLayout().lineWidths.size()); }

bool Text::cutsWords() const { return !codepoints_.empty() && CurrentLayout().cutWords; }

int Text::LineOf(size_t index) const {
    const Layout& l = CurrentLayout();
    return index < l.charLine.size() ? l.charLine[index] : 0;
}

float Text::lineHeight() const {
    const Layout& l = CurrentLayout();
    return l.lineHeight * lineSpacing * l.unitsPerPixel;
}

Vector2 Text::CaretPosition(size_t index) const {
    const Layout& l = CurrentLayout();
    RectTransform* rt = rectTransform();
    Rect r = rt ? rt->rect() : Rect{};
    float k = l.unitsPerPixel;
    float blockH = BlockHeightUnits(l);
    // Empty text has no block height, so the caret is placed as if there were one line.
    if (codepoints_.empty()) blockH = l.lineHeight * k;
    float row = AnchorRowFromTop(alignment);
    // Row 0 puts the block's top at yMax and row 1 puts its bottom at yMin. A 40-high block in a
    // 100-high rectangle at row 0.5 starts 30 below the top.
    float top = r.yMax() - (r.height - blockH) * row;
    float lineStep = l.lineHeight * lineSpacing * k;
    int line = 0;
    float x = 0;
    if (index < codepoints_.size()) {
        line = l.charLine[index];
        x = l.charX[index];
    } else if (!codepoints_.empty()) {
        // Past the end, the caret follows the last character's advance, or starts the next line if
        // that character is a newline.
        size_t last = codepoints_.size() - 1;
        line = l.charLine[last];
        x = l.charX[last] + UsedFont().GetGlyph(codepoints_[last], l.pixelSize).advance;
        if (codepoints_[last] == '\n') {
            ++line;
            x = 0;
        }
    }
    float lineWidth = size_t(line) < l.lineWidths.size() ? l.lineWidths[size_t(line)] : 0;
    float startX = r.xMin() + (r.width - lineWidth * k) * AnchorColumn(alignment);
    // Splits the line's spare height evenly above and below the glyphs. With lineHeight 50, ascent
    // 38 and descent -10 the gap is 1, so the baseline lies 39 pixels below the line's top.
    float gap = (l.lineHeight - (l.ascent - l.descent)) * 0.5f;
    float baseline = top - (gap + l.ascent) * k - float(line) * lineStep;
    return {startX + x * k, baseline};
}

// Builds one quad per visible glyph, grouped into one mesh per texture. The line placement repeats
// the arithmetic in CaretPosition, so the two must change together or carets drift from the
// glyphs.
void Text::RebuildMeshes(const Layout& l) const {
    meshes_.clear();
    RectTransform* rt = rectTransform();
    if (!rt || codepoints_.empty()) return;
    Rect r = rt->rect();
    meshRect_ = r;
    Font& f = UsedFont();
    float k = l.unitsPerPixel;
    float blockH = BlockHeightUnits(l);
    float top = r.yMax() - (r.height - blockH) * AnchorRowFromTop(alignment);
    float lineStep = l.lineHeight * lineSpacing * k;
    float gap = (l.lineHeight - (l.ascent - l.descent)) * 0.5f;
    bool truncate = verticalOverflow == VerticalWrap::Truncate;
    for (size_t i = 0; i < codepoints_.size(); ++i) {
        uint32_t cp = codepoints_[i];
        if (cp == '\n' || cp == '\r' || IsSpace(cp)) continue;
        const Font::Glyph& g = f.GetGlyph(cp, l.pixelSize);
        if (!g.texture) continue;
        int line = l.charLine[i];
        float baseline = top - (gap + l.ascent) * k - float(line) * lineStep;
        // The baseline is shared by the whole line, so a line whose descent passes the bottom edge
        // is dropped entire, not clipped.
        if (truncate && baseline + l.descent * k < r.yMin() - 0.01f) continue;
        float startX = r.xMin() + (r.width - l.lineWidths[size_t(line)] * k) * AnchorColumn(alignment);
        float x0 = startX + (l.charX[i] + g.offset.x) * k;
        float y0 = baseline + g.offset.y * k;
        float x1 = x0 + g.size.x * k, y1 = y0 + g.size.y * k;

        auto it = std::find_if(meshes_.begin(), meshes_.end(), [&](const PageMesh& m) { return m.texture == g.texture; });
        if (it == meshes_.end()) {
            meshes_.push_back({g.texture, Mesh{}});
            it = meshes_.end() - 1;
        }
        Mesh& m = it->mesh;
        // Taken before the corners are added, so the indices point at this glyph's own four: the
        // third glyph in a mesh has base 8 and uses 8, 9, 10 and 8, 10, 11.
        auto base = uint32_t(m.vertices.size());
        m.vertices.insert(m.vertices.end(), {{x0, y0}, {x0, y1}, {x1, y1}, {x1, y0}});
        Rect uv = g.uv;
        m.uvs.insert(m.uvs.end(), {{uv.xMin(), uv.yMin()}, {uv.xMin(), uv.yMax()}, {uv.xMax(), uv.yMax()}, {uv.xMax(), uv.yMin()}});
        // Vertices stay white because Populate passes the colour separately, so a colour change
        // needs no rebuild.
        for (int c = 0; c < 4; ++c) m.colors.push_back(Color32(255, 255, 255, 255));
        // Each glyph is a layer of its own: a layer's texture mapping is one affine map, and
        // glyphs sit at unrelated places of the atlas.
        m.layers.push_back({uint32_t(m.indices.size()), 6, false});
        for (uint32_t idx : {0u, 1u, 2u, 0u, 2u, 3u}) m.indices.push_back(base + idx);
    }
}

void Text::Populate(const UIDrawContext& ctx) {
    RectTransform* rt = rectTransform();
    if (!rt || codepoints_.empty()) return;
    // Must be read before CurrentLayout, which stores the new key.
    bool changed = !haveLayout_ || !(CurrentKey() == key_);
    const Layout& l = CurrentLayout();
    // Empty meshes also reveal a layout that an earlier query refreshed. The rectangle is compared
    // too, since the key holds only its size and the rectangle can move without resizing.
    if (changed || meshes_.empty() || !(rt->rect() == meshRect_)) RebuildMeshes(l);
    const Affine2D& toScreen = ctx.toScreen;
    Color c = drawColor();
    for (const PageMesh& m : meshes_) ctx.Add(&m.mesh, m.texture, toScreen, c);
}

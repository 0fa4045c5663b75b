#pragma once
// A text element: UTF-8 text laid out inside its rectangle with a Font.
//
// Units: `fontSize` is canvas units (the height the font's em would have on the 1080-wide
// design); glyphs are rasterized at fontSize x canvas scale pixels so they stay sharp on every
// screen. Lines break at '\n' and, with `horizontalOverflow` Wrap, where the Unicode line breaking
// rules allow (libunibreak: between words, between CJK characters, never before a closing
// punctuation mark such as "，" or "!") when a line would pass the rectangle's width; a word
// longer than the width is cut between characters. `alignment` places the block of lines in the rectangle and
// each line across it. `lineSpacing` multiplies the distance between baselines.
//
// With `verticalOverflow` Truncate, lines that do not fit the rectangle's height are not drawn;
// with Overflow (the default) they run past it. With `bestFit`, the size is the largest one from
// `bestFitMaxSize` down to `bestFitMinSize` at which the text fits the rectangle without cutting
// a word.
//
// Layout results are kept until the text, the size, the rectangle or the screen scale change.
#include <memory>
#include <string>
#include <vector>

#include "platform/render/mesh.h"
#include "platform/ui/font.h"
#include "platform/ui/graphic.h"
#include "platform/ui/ui_types.h"

class Text : public Graphic {
public:
    enum class HorizontalWrap { Wrap, Overflow };
    enum class VerticalWrap { Truncate, Overflow };

    /// Null: Font::Default().
    std::shared_ptr<Font> font;
    float fontSize = 40;
    TextAnchor alignment = TextAnchor::UpperLeft;
    float lineSpacing = 1;
    HorizontalWrap horizontalOverflow = HorizontalWrap::Wrap;
    VerticalWrap verticalOverflow = VerticalWrap::Overflow;
    bool bestFit = false;
    float bestFitMinSize = 10;
    float bestFitMaxSize = 40;

    const std::string& text() const { return text_; }
    void SetText(std::string text);

    void Populate(const UIDrawContext& ctx) override;
    /// The width of the longest line without wrapping, canvas units.
    float preferredWidth() const override;
    /// The height of all lines wrapped at the current width, canvas units.
    float preferredHeight() const override;

    /// The number of lines at the current width.
    int lineCount() const;
    /// Distance between baselines, canvas units.
    float lineHeight() const;
    /// Where a caret before character `index` (code points, 0..length) sits: the pen position on
    /// that character's baseline, in the element's local frame (canvas units).
    Vector2 CaretPosition(size_t index) const;
    /// The line (0-based, at the current width) that character `index` (code points) is on.
    int LineOf(size_t index) const;
    /// Number of code points in the text.
    size_t length() const { return codepoints_.size(); }
    /// Whether a word wider than the rectangle had to be cut between characters at the size drawn.
    bool cutsWords() const;
    /// The size actually used (differs from fontSize with bestFit).
    float resolvedFontSize() const;

private:
    struct Layout {
        int pixelSize = 0;
        float unitsPerPixel = 1;  // canvas units per rasterized pixel
        std::vector<int> charLine;
        std::vector<float> charX;      // pen x before each character, pixels from the line start
        std::vector<float> lineWidths;  // pixels, trailing spaces left out
        float ascent = 0, descent = 0, lineHeight = 0;
        bool cutWords = false;  // a word wider than the line had to be cut
    };
    struct Key {
        uint64_t textVersion = 0;
        const Font* font = nullptr;
        float fontSize = 0, width = 0, height = 0, lineSpacing = 0, scale = 0;
        int alignment = 0, hwrap = 0, vwrap = 0;
        bool bestFit = false;
        float bestMin = 0, bestMax = 0;
        bool operator==(const Key&) const = default;
    };

    Font& UsedFont() const;
    float CanvasScale() const;
    void LayoutAt(float size, float maxWidthUnits, bool wrap, Layout& out) const;
    float BlockHeightUnits(const Layout& l) const;
    float BlockWidthUnits(const Layout& l) const;
    /// The layout for the current rectangle (cached).
    const Layout& CurrentLayout() const;
    Key CurrentKey() const;
    void RebuildMeshes(const Layout& l) const;

    std::string text_;
    std::vector<uint32_t> codepoints_;
    std::vector<char> breaks_;  // line-break opportunities after each character (libunibreak)
    uint64_t textVersion_ = 1;

    mutable Key key_;
    mutable bool haveLayout_ = false;
    mutable Layout layout_;
    mutable float resolvedSize_ = 0;
    struct PageMesh {
        const Texture* texture;
        Mesh mesh;
    };
    mutable std::vector<PageMesh> meshes_;
    mutable Rect meshRect_;

    mutable Key preferredKey_;
    mutable bool havePreferred_ = false;
    mutable float preferredWidth_ = 0;
};

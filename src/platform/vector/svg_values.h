#pragma once
// Readers for the value syntaxes of SVG attributes: numbers, lengths, colours, paints and
// transform lists. They never throw; a value that does not parse reports false (or an empty
// optional) and the caller falls back to the property's default, as SVG asks.
#include <cstring>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/affine2d.h"
#include "platform/core/color.h"

namespace svg_number_detail {
inline constexpr double kPow10[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                    1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
}  // namespace svg_number_detail

/// A cursor over attribute text with the SVG number and separator rules.
class SvgScanner final {
public:
    explicit SvgScanner(std::string_view text) : begin_(text.data()), p_(text.data()), end_(text.data() + text.size()) {}

    bool AtEnd() const { return p_ >= end_; }
    char Peek() const { return p_ < end_ ? *p_ : '\0'; }
    void Advance() { ++p_; }
    size_t Offset() const { return size_t(p_ - begin_); }
    std::string_view Rest() const { return {p_, size_t(end_ - p_)}; }

    static bool IsWsp(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; }
    void SkipWsp() {
        while (p_ < end_ && IsWsp(*p_)) ++p_;
    }
    /// Skips white space and at most one comma (with white space around it).
    void SkipCommaWsp() { p_ = CommaWspEnd(p_, end_); }
    /// Reads an SVG number ([+-] digits [. digits] [e[+-]digits]); false (cursor unchanged) if
    /// none is there or it overflows a float.
    bool Number(float& out) {
        if (const char* q = PlainNumber(p_, end_, out)) {
            p_ = q;
            outOfRange_ = false;
            return true;
        }
        return NumberByCharacters(out);
    }
    /// Reads `count` numbers, each after white space and at most one comma, as SkipCommaWsp and
    /// Number would; false at the first that is not there (the cursor stays before it).
    bool Numbers(float* out, int count) {
        // The cursor stays in a register for the run of numbers.
        const char* p = p_;
        for (int i = 0; i < count; ++i) {
            p = CommaWspEnd(p, end_);
            if (const char* q = PlainNumber(p, end_, out[i])) {
                p = q;
                continue;
            }
            p_ = p;
            if (!NumberByCharacters(out[i])) return false;
            p = p_;
        }
        p_ = p;
        outOfRange_ = false;
        return true;
    }
    /// Whether the last Number call refused a number for being beyond the float range.
    bool OutOfRange() const { return outOfRange_; }
    /// Reads an arc flag: exactly one '0' or '1' character.
    bool Flag(bool& out);
    /// Reads letters and '%' after a number (a unit).
    std::string_view Unit();
    /// Consumes `word` if the text continues with it (ASCII case-insensitive when asked).
    bool Consume(std::string_view word, bool ignoreCase = false);

private:
    static const char* CommaWspEnd(const char* p, const char* end) {
        while (p < end && IsWsp(*p)) ++p;
        if (p < end && *p == ',') {
            ++p;
            while (p < end && IsWsp(*p)) ++p;
        }
        return p;
    }
    // The common form of a number, [sign] digits [. digits] with at most 15 digits and no
    // exponent, read in one pass (path data is mostly such numbers): the end of the number, or
    // null when the text at `p` has another form (NumberByCharacters reads it, to the same value).
    static const char* PlainNumber(const char* p, const char* end, float& out) {
        const bool neg = p < end && *p == '-';
        p += p < end && (*p == '-' || *p == '+');
        const char* const start = p;
        uint64_t mant = 0;
        for (; p < end && unsigned(*p - '0') < 10; ++p) mant = mant * 10 + unsigned(*p - '0');
        int frac = 0;
        const bool dot = p < end && *p == '.';
        if (dot) {
            const char* const fracStart = ++p;
            for (; p < end && unsigned(*p - '0') < 10; ++p) mant = mant * 10 + unsigned(*p - '0');
            frac = int(p - fracStart);
            if (frac == 0 && p - 1 == start) return nullptr;  // a lone "."
        } else if (p == start) {
            return nullptr;
        }
        if (p - start - dot > 15 || (p < end && (*p == 'e' || *p == 'E'))) return nullptr;
        // Up to 15 digits fit a double exactly, and one division by an exact power of ten rounds
        // correctly. The sign is set without a branch (signs alternate unpredictably in path
        // data); rounding is symmetric, so this is the float of the negated quotient.
        const float magnitude = float(double(int64_t(mant)) / svg_number_detail::kPow10[frac]);
        // Through memcpy rather than std::bit_cast, which the browser build's library lacks.
        uint32_t bits;
        std::memcpy(&bits, &magnitude, sizeof bits);
        bits |= uint32_t(neg) << 31;
        std::memcpy(&out, &bits, sizeof bits);
        return p;
    }
    bool NumberByCharacters(float& out);

    const char* begin_;
    const char* p_;
    const char* end_;
    bool outOfRange_ = false;
};

/// What a percentage of a length attribute refers to.
enum class SvgLengthAxis { Horizontal, Vertical, Other };

/// Context for resolving lengths to scene units.
struct SvgLengthContext {
    float viewportWidth = 100, viewportHeight = 100;
    float fontSize = 16;
    float dpi = 96;
};

class SvgValues final {
public:
    /// A number with an optional unit: px, in, cm, mm, pt, pc, em, ex or %; false for other
    /// units or trailing text.
    static bool ParseLength(std::string_view text, SvgLengthAxis axis, const SvgLengthContext& ctx, float& out);
    /// Resolves one number + unit already read.
    static bool ResolveLength(float value, std::string_view unit, SvgLengthAxis axis, const SvgLengthContext& ctx,
                              float& out);
    /// A bare number (no unit), e.g. opacity or miter limit.
    static bool ParseNumber(std::string_view text, float& out);
    /// A number or a percentage, as opacities allow; the result is not clamped.
    static bool ParseNumberOrPercent(std::string_view text, float& out);
    /// A list of lengths separated by commas and/or white space (dash arrays).
    static bool ParseLengthList(std::string_view text, SvgLengthAxis axis, const SvgLengthContext& ctx,
                                std::vector<float>& out);
    /// A colour: #rgb, #rgba, #rrggbb, #rrggbbaa, rgb(), rgba(), hsl(), hsla(), a named colour
    /// or "transparent". `currentColor` and `none` are not colours (see ParsePaint).
    static std::optional<Color> ParseColor(std::string_view text);
    /// A transform list; false (and identity) when it does not parse.
    static bool ParseTransform(std::string_view text, Affine2D& out);
    static std::string_view Trim(std::string_view s);
};

/// A fill or stroke paint as written.
struct SvgPaint {
    enum class Kind { None, Color, CurrentColor, Url };
    Kind kind = Kind::None;
    Color color;
    std::string url;                 // the id, without '#', for Kind::Url
    bool hasFallback = false;
    Kind fallbackKind = Kind::None;  // None, Color or CurrentColor
    Color fallbackColor;

    /// Parses a paint; an unrecognised value gives nullopt (the property keeps its default).
    static std::optional<SvgPaint> Parse(std::string_view text);
};

#pragma once
// Readers for the value syntaxes of SVG attributes: numbers, lengths, colours, paints and
// transform lists. They never throw; a value that does not parse reports false (or an empty
// optional) and the caller falls back to the property's default, as SVG asks.
#include <bit>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/affine2d.h"
#include "platform/core/color.h"

namespace svg_number_detail {
// The bytes of `v` (eight characters, the first in the lowest byte) that are not ASCII digits,
// flagged by their high bits. Only the lowest flagged byte is exact: carries run upwards from it.
inline uint64_t NonDigitBytes(uint64_t v) {
    const uint64_t x = v ^ 0x3030303030303030ull;  // '0'..'9' become 0..9, everything else more
    return ((x + 0x7676767676767676ull) | x) & 0x8080808080808080ull;
}

// The value of the first `n` (1..7) characters of `v`, all digits.
inline uint64_t DigitsValue(uint64_t v, int n) {
    // Shifted up, the digits are preceded by zeros: an eight-digit number with leading zeros.
    uint64_t x = (v ^ 0x3030303030303030ull) << (64 - 8 * n);
    x = x * 10 + (x >> 8);  // pairs
    x = (((x & 0x000000FF000000FFull) * (100 + (1000000ull << 32))) +
         (((x >> 16) & 0x000000FF000000FFull) * (1 + (10000ull << 32)))) >>
        32;
    return uint32_t(x);
}

inline constexpr double kPow10[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                    1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
inline constexpr int64_t kPow10Int[] = {1, 10, 100, 1000, 10000, 100000, 1000000, 10000000};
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
    void SkipCommaWsp() {
        SkipWsp();
        if (p_ < end_ && *p_ == ',') {
            ++p_;
            SkipWsp();
        }
    }
    /// Reads an SVG number ([+-] digits [. digits] [e[+-]digits]); false (cursor unchanged) if
    /// none is there or it overflows a float.
    bool Number(float& out) {
        // The common form, [sign] up to seven digits [. up to seven digits] with no exponent and
        // eight characters to read at each run of digits, is read here eight characters at a
        // time (path data is mostly such numbers). Anything else is read character by
        // character; both give the same value.
        using namespace svg_number_detail;
        const char* p = p_;
        const bool neg = p < end_ && *p == '-';
        p += p < end_ && (*p == '-' || *p == '+');
        if (std::endian::native == std::endian::little && end_ - p >= 8) {
            uint64_t v;
            std::memcpy(&v, p, 8);
            const uint64_t flags = NonDigitBytes(v);
            const int n = flags ? std::countr_zero(flags) >> 3 : 8;
            if (n < 8) {
                int64_t mant = n ? int64_t(DigitsValue(v, n)) : 0;
                int frac = 0;
                const char* q = p + n;
                bool ok = n > 0;
                if (*q == '.') {
                    ++q;
                    ok = false;
                    if (end_ - q >= 8) {
                        std::memcpy(&v, q, 8);
                        const uint64_t f = NonDigitBytes(v);
                        frac = f ? std::countr_zero(f) >> 3 : 8;
                        if (frac < 8 && (n > 0 || frac > 0)) {
                            if (frac) mant = mant * kPow10Int[frac] + int64_t(DigitsValue(v, frac));
                            q += frac;
                            ok = true;
                        }
                    }
                }
                if (ok && (q >= end_ || (*q != 'e' && *q != 'E'))) {
                    // Up to 14 digits fit a double exactly, and one division by an exact power of
                    // ten rounds correctly. The sign is set without a branch (signs alternate
                    // unpredictably in path data); rounding is symmetric, so this is the float
                    // of the negated quotient.
                    outOfRange_ = false;
                    const float magnitude = float(double(mant) / kPow10[frac]);
                    out = std::bit_cast<float>(std::bit_cast<uint32_t>(magnitude) | (uint32_t(neg) << 31));
                    p_ = q;
                    return true;
                }
            }
        }
        return NumberByCharacters(out);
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

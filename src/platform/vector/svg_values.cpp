/*
 * Reads the small value types of SVG attributes: numbers, lengths, colours, transforms and paints.
 * The SvgScanner methods move a pointer through the text and step forward only on a match, and the
 * SvgValues functions build on them. Those functions mostly trim the text, scan it and then demand
 * that nothing is left, so trailing text makes a value invalid. Failure is reported by false or an
 * empty optional, not by an exception. SvgPaint::Parse sits on top and hands its colours to
 * ParseColor.
 */
#include "platform/vector/svg_values.h"

#include "platform/core/hex.h"

#include <fast_float/fast_float.h>

#include <algorithm>
#include <cmath>
#include <cfloat>
#include <cstdint>
#include <cstring>

#include "platform/core/math.h"

namespace {
inline bool IsWsp(char c) { return SvgScanner::IsWsp(c); }
inline bool IsDigit(char c) { return c >= '0' && c <= '9'; }
inline bool IsAlpha(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
// Changes ASCII letters only and does not depend on the locale; other bytes pass through
// unchanged.
inline char Lower(char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; }

bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (Lower(a[i]) != Lower(b[i])) return false;
    return true;
}

// A keyword in lower case and its colour packed as 0xRRGGBB. Lookup is a binary search, so a new
// entry must go in its alphabetical place or it, and others, may not be found.
struct NamedColor {
    const char* name;
    uint32_t rgb;
};
// The CSS colour keywords, sorted by name for binary search.
constexpr NamedColor kNamedColors[] = {
    {"aliceblue", 0xf0f8ff}, {"antiquewhite", 0xfaebd7}, {"aqua", 0x00ffff}, {"aquamarine", 0x7fffd4},
    {"azure", 0xf0ffff}, {"beige", 0xf5f5dc}, {"bisque", 0xffe4c4}, {"black", 0x000000},
    {"blanchedalmond", 0xffebcd}, {"blue", 0x0000ff}, {"blueviolet", 0x8a2be2}, {"brown", 0xa52a2a},
    {"burlywood", 0xdeb887}, {"cadetblue", 0x5f9ea0}, {"chartreuse", 0x7fff00}, {"chocolate", 0xd2691e},
    {"coral", 0xff7f50}, {"cornflowerblue", 0x6495ed}, {"cornsilk", 0xfff8dc}, {"crimson", 0xdc143c},
    {"cyan", 0x00ffff}, {"darkblue", 0x00008b}, {"darkcyan", 0x008b8b}, {"darkgoldenrod", 0xb8860b},
    {"darkgray", 0xa9a9a9}, {"darkgreen", 0x006400}, {"darkgrey", 0xa9a9a9}, {"darkkhaki", 0xbdb76b},
    {"darkmagenta", 0x8b008b}, {"darkolivegreen", 0x556b2f}, {"darkorange", 0xff8c00}, {"darkorchid", 0x9932cc},
    {"darkred", 0x8b0000}, {"darksalmon", 0xe9967a}, {"darkseagreen", 0x8fbc8f}, {"darkslateblue", 0x483d8b},
    {"darkslategray", 0x2f4f4f}, {"darkslategrey", 0x2f4f4f}, {"darkturquoise", 0x00ced1}, {"darkviolet", 0x9400d3},
    {"deeppink", 0xff1493}, {"deepskyblue", 0x00bfff}, {"dimgray", 0x696969}, {"dimgrey", 0x696969},
    {"dodgerblue", 0x1e90ff}, {"firebrick", 0xb22222}, {"floralwhite", 0xfffaf0}, {"forestgreen", 0x228b22},
    {"fuchsia", 0xff00ff}, {"gainsboro", 0xdcdcdc}, {"ghostwhite", 0xf8f8ff}, {"gold", 0xffd700},
    {"goldenrod", 0xdaa520}, {"gray", 0x808080}, {"green", 0x008000}, {"greenyellow", 0xadff2f},
    {"grey", 0x808080}, {"honeydew", 0xf0fff0}, {"hotpink", 0xff69b4}, {"indianred", 0xcd5c5c},
    {"indigo", 0x4b0082}, {"ivory", 0xfffff0}, {"khaki", 0xf0e68c}, {"lavender", 0xe6e6fa},
    {"lavenderblush", 0xfff0f5}, {"lawngreen", 0x7cfc00}, {"lemonchiffon", 0xfffacd}, {"lightblue", 0xadd8e6},
    {"lightcoral", 0xf08080}, {"lightcyan", 0xe0ffff}, {"lightgoldenrodyellow", 0xfafad2}, {"lightgray", 0xd3d3d3},
    {"lightgreen", 0x90ee90}, {"lightgrey", 0xd3d3d3}, {"lightpink", 0xffb6c1}, {"lightsalmon", 0xffa07a},
    {"lightseagreen", 0x20b2aa}, {"lightskyblue", 0x87cefa}, {"lightslategray", 0x778899}, {"lightslategrey", 0x778899},
    {"lightsteelblue", 0xb0c4de}, {"lightyellow", 0xffffe0}, {"lime", 0x00ff00}, {"limegreen", 0x32cd32},
    {"linen", 0xfaf0e6}, {"magenta", 0xff00ff}, {"maroon", 0x800000}, {"mediumaquamarine", 0x66cdaa},
    {"mediumblue", 0x0000cd}, {"mediumorchid", 0xba55d3}, {"mediumpurple", 0x9370db}, {"mediumseagreen", 0x3cb371},
    {"mediumslateblue", 0x7b68ee}, {"mediumspringgreen", 0x00fa9a}, {"mediumturquoise", 0x48d1cc},
    {"mediumvioletred", 0xc71585}, {"midnightblue", 0x191970}, {"mintcream", 0xf5fffa}, {"mistyrose", 0xffe4e1},
    {"moccasin", 0xffe4b5}, {"navajowhite", 0xffdead}, {"navy", 0x000080}, {"oldlace", 0xfdf5e6},
    {"olive", 0x808000}, {"olivedrab", 0x6b8e23}, {"orange", 0xffa500}, {"orangered", 0xff4500},
    {"orchid", 0xda70d6}, {"palegoldenrod", 0xeee8aa}, {"palegreen", 0x98fb98}, {"paleturquoise", 0xafeeee},
    {"palevioletred", 0xdb7093}, {"papayawhip", 0xffefd5}, {"peachpuff", 0xffdab9}, {"peru", 0xcd853f},
    {"pink", 0xffc0cb}, {"plum", 0xdda0dd}, {"powderblue", 0xb0e0e6}, {"purple", 0x800080},
    {"rebeccapurple", 0x663399}, {"red", 0xff0000}, {"rosybrown", 0xbc8f8f}, {"royalblue", 0x4169e1},
    {"saddlebrown", 0x8b4513}, {"salmon", 0xfa8072}, {"sandybrown", 0xf4a460}, {"seagreen", 0x2e8b57},
    {"seashell", 0xfff5ee}, {"sienna", 0xa0522d}, {"silver", 0xc0c0c0}, {"skyblue", 0x87ceeb},
    {"slateblue", 0x6a5acd}, {"slategray", 0x708090}, {"slategrey", 0x708090}, {"snow", 0xfffafa},
    {"springgreen", 0x00ff7f}, {"steelblue", 0x4682b4}, {"tan", 0xd2b48c}, {"teal", 0x008080},
    {"thistle", 0xd8bfd8}, {"tomato", 0xff6347}, {"turquoise", 0x40e0d0}, {"violet", 0xee82ee},
    {"wheat", 0xf5deb3}, {"white", 0xffffff}, {"whitesmoke", 0xf5f5f5}, {"yellow", 0xffff00},
    {"yellowgreen", 0x9acd32},
};

// ParseColor takes a negative result to mean that the character is not a hex digit.
int HexValue(char c) { return HexDigitValue(c); }

// Splits the packed value into channels from 0 to 1: 0xffa500 gives 255/255, 165/255 and 0.
Color FromRgb(uint32_t rgb, float a = 1) {
    return {float((rgb >> 16) & 0xff) / 255.0f, float((rgb >> 8) & 0xff) / 255.0f, float(rgb & 0xff) / 255.0f, a};
}

// One channel of an HSL colour, with h counted in turns. The channel climbs from m1 to m2 over the
// first sixth, stays at m2 up to one half, falls back until two thirds and is m1 for the rest. One
// wrap each way is enough because the caller is at most a third of a turn outside 0 to 1.
float HueToRgb(float m1, float m2, float h) {
    if (h < 0) h += 1;
    if (h > 1) h -= 1;
    if (h * 6 < 1) return m1 + (m2 - m1) * h * 6;
    if (h * 2 < 1) return m2;
    if (h * 3 < 2) return m1 + (m2 - m1) * (2.0f / 3.0f - h) * 6;
    return m1;
}

// Arguments of rgb()/hsl(): numbers or percentages, separated by commas or spaces, an optional
// alpha after a comma or '/'.
bool ParseColorArgs(SvgScanner& s, float v[4], bool pct[4], int& count) {
    count = 0;
    s.SkipWsp();
    while (!s.AtEnd() && s.Peek() != ')') {
        // Checked before the arrays are written, since they hold four entries; a fifth argument
        // makes the colour invalid.
        if (count == 4) return false;
        float x;
        if (!s.Number(x)) return false;
        bool isPct = false;
        if (s.Peek() == '%') {
            s.Advance();
            isPct = true;
        } else if (IsAlpha(s.Peek())) {
            // The unit is consumed and not recorded, so "120deg" and "120" give the same value.
            std::string_view unit = s.Unit();
            if (!EqualsIgnoreCase(unit, "deg")) return false;  // hue in degrees
        }
        v[count] = x;
        pct[count] = isPct;
        ++count;
        s.SkipWsp();
        // At most one separator is skipped here, and a comma and a slash count the same in any
        // position.
        if (s.Peek() == ',' || s.Peek() == '/') {
            s.Advance();
            s.SkipWsp();
        }
    }
    if (s.Peek() != ')') return false;
    s.Advance();
    s.SkipWsp();
    // Only white space may follow the bracket. With three arguments v[3] is not written and keeps
    // the caller's value.
    return s.AtEnd() && (count == 3 || count == 4);
}
}  // namespace

// Reads one number at the current position and moves p_ only on success, so after a failure the
// offset still points at the number. For "12.5" the mantissa is 125 with one digit after the
// point, and 125 / 10 gives 12.5.
bool SvgScanner::NumberByCharacters(float& out) {
    // One pass reads the sign, the digits and the point; short plain decimals are converted
    // here: up to 15 significant digits fit a double exactly, and one division by an exact power
    // of ten rounds correctly. A longer mantissa or an exponent goes through fast_float (also
    // correctly rounded).
    outOfRange_ = false;
    const char* p = p_;
    const char* const start = p;
    const char* const end = end_;
    bool neg = false;
    if (p < end && (*p == '+' || *p == '-')) neg = *p++ == '-';
    const char* const intStart = p;
    uint64_t mant = 0;
    int digits = 0, frac = 0;  // significant digits (leading zeros of the integer part aside); after the point
    for (; p < end && IsDigit(*p); ++p) {
        const unsigned d = unsigned(*p - '0');
        // Leading zeros do not use up the 15 digits. Zeros after the point do count, so digits is
        // never smaller than frac: "0.001" has mantissa 1, digits 3 and frac 3.
        if (digits == 0 && d == 0) continue;
        ++digits;
        // A very long number can wrap around here, which is harmless: with more than 15 digits the
        // mantissa is not used.
        mant = mant * 10 + d;
    }
    bool any = p > intStart;
    if (p < end && *p == '.') {
        const char* const fracStart = ++p;
        for (; p < end && IsDigit(*p); ++p) {
            ++digits;
            mant = mant * 10 + unsigned(*p - '0');
        }
        // Digits on one side of the point are enough, so both "5." and ".5" are numbers.
        frac = int(p - fracStart);
        if (frac == 0 && !any) return false;  // a lone "."
        any = true;
    }
    if (!any) return false;
    // An exponent only when digits follow: "1em" is the number 1 with the unit "em".
    bool exponent = false;
    if (p < end && (*p == 'e' || *p == 'E')) {
        // q looks ahead while p stays on the letter, so if no digits follow, the "e" remains for
        // the unit.
        const char* q = p + 1;
        if (q < end && (*q == '+' || *q == '-')) ++q;
        if (q < end && IsDigit(*q)) {
            while (q < end && IsDigit(*q)) ++q;
            p = q;
            exponent = true;
        }
    }
    if (!exponent && digits <= 15) {
        // digits is at most 15 here and frac is no larger, so the table index is at most 15.
        const double v = double(mant) / svg_number_detail::kPow10[frac];
        out = float(neg ? -v : v);
        p_ = p;
        return true;
    }
    // from_chars does not take a leading plus sign, so it is stepped over; a minus is passed on.
    const char* numStart = (*start == '+') ? start + 1 : start;
    double value = 0;
    // The end given is the end found above, so the conversion cannot run into a unit, and the
    // check on res.ptr demands that it used all of the text.
    auto res = fast_float::from_chars(numStart, p, value);
    outOfRange_ = res.ec == std::errc::result_out_of_range;
    if (res.ec != std::errc() || res.ptr != p) return false;
    // A value can fit a double and still be too big for a float, such as 1e39. It is marked as out
    // of range so that the path reader can tell it apart from text that is not a number.
    if (!std::isfinite(value) || std::fabs(value) > double(FLT_MAX)) return (outOfRange_ = true, false);
    out = float(value);
    p_ = p;
    return true;
}

// Takes exactly one character and skips no white space, so flags written without separators can be
// read one by one.
bool SvgScanner::Flag(bool& out) {
    if (p_ < end_ && (*p_ == '0' || *p_ == '1')) {
        out = *p_ == '1';
        ++p_;
        return true;
    }
    return false;
}

// Returns a percent sign or a run of letters, or an empty view when neither follows. The view
// points into the scanned text and lives only as long as that text. ParseTransform also uses it to
// read function names.
std::string_view SvgScanner::Unit() {
    const char* s = p_;
    if (p_ < end_ && *p_ == '%') {
        ++p_;
        return {s, 1};
    }
    while (p_ < end_ && IsAlpha(*p_)) ++p_;
    return {s, size_t(p_ - s)};
}

bool SvgScanner::Consume(std::string_view word, bool ignoreCase) {
    // Comparing the remaining length first keeps the view below from reaching past the end.
    if (size_t(end_ - p_) < word.size()) return false;
    std::string_view here(p_, word.size());
    if (ignoreCase ? !EqualsIgnoreCase(here, word) : here != word) return false;
    // Only the given characters are matched, not a whole word: what follows them is not looked at.
    p_ += word.size();
    return true;
}

// Narrows the view without copying; text made only of white space becomes empty.
std::string_view SvgValues::Trim(std::string_view s) {
    while (!s.empty() && IsWsp(s.front())) s.remove_prefix(1);
    while (!s.empty() && IsWsp(s.back())) s.remove_suffix(1);
    return s;
}

// Converts a value with its unit to pixels. `out` is written only on success, and an unknown unit
// is a failure.
bool SvgValues::ResolveLength(float v, std::string_view unit, SvgLengthAxis axis, const SvgLengthContext& ctx,
                              float& out) {
    // A zero or negative dpi falls back to 96, at which 72pt, 6pc, 2.54cm and 1in all come to 96
    // pixels.
    const float dpi = ctx.dpi > 0 ? ctx.dpi : 96.0f;
    double r;
    if (unit.empty() || EqualsIgnoreCase(unit, "px")) r = v;
    else if (unit == "%") {
        // A percentage refers to the viewport's width or height by axis. Other lengths use the
        // root mean square of the two: for 300 by 400 that is sqrt((90000 + 160000) / 2), about
        // 353.6, so 10% gives about 35.4.
        double ref;
        if (axis == SvgLengthAxis::Horizontal) ref = ctx.viewportWidth;
        else if (axis == SvgLengthAxis::Vertical) ref = ctx.viewportHeight;
        else ref = std::sqrt((double(ctx.viewportWidth) * ctx.viewportWidth + double(ctx.viewportHeight) * ctx.viewportHeight) / 2.0);
        r = v / 100.0 * ref;
    } else if (EqualsIgnoreCase(unit, "in")) r = double(v) * dpi;
    else if (EqualsIgnoreCase(unit, "cm")) r = double(v) * dpi / 2.54;
    else if (EqualsIgnoreCase(unit, "mm")) r = double(v) * dpi / 25.4;
    else if (EqualsIgnoreCase(unit, "pt")) r = double(v) * dpi / 72.0;
    else if (EqualsIgnoreCase(unit, "pc")) r = double(v) * dpi / 6.0;
    else if (EqualsIgnoreCase(unit, "em")) r = double(v) * ctx.fontSize;
    else if (EqualsIgnoreCase(unit, "ex")) r = double(v) * ctx.fontSize / 2.0;
    else return false;
    // Tested while still a double, because converting a value beyond the float range is undefined.
    if (!std::isfinite(r) || std::fabs(r) > double(FLT_MAX)) return false;
    out = float(r);
    return true;
}

bool SvgValues::ParseLength(std::string_view text, SvgLengthAxis axis, const SvgLengthContext& ctx, float& out) {
    SvgScanner s(Trim(text));
    float v;
    if (!s.Number(v)) return false;
    // The unit is read directly after the number with no white space skipped between them; only
    // after the unit is white space allowed.
    std::string_view unit = s.Unit();
    s.SkipWsp();
    if (!s.AtEnd()) return false;
    return ResolveLength(v, unit, axis, ctx, out);
}

// Unlike ParseLength, this accepts no unit: any text after the number makes it fail, and `out`
// then keeps its old value.
bool SvgValues::ParseNumber(std::string_view text, float& out) {
    SvgScanner s(Trim(text));
    float v;
    if (!s.Number(v)) return false;
    s.SkipWsp();
    if (!s.AtEnd()) return false;
    out = v;
    return true;
}

bool SvgValues::ParseNumberOrPercent(std::string_view text, float& out) {
    SvgScanner s(Trim(text));
    float v;
    if (!s.Number(v)) return false;
    if (s.Peek() == '%') {
        s.Advance();
        // A percentage becomes a fraction, so 50% gives 0.5. Nothing is clamped: 150% gives 1.5.
        v /= 100.0f;
    }
    s.SkipWsp();
    if (!s.AtEnd()) return false;
    out = v;
    return true;
}

// Each entry carries its own unit and is resolved separately. Empty text succeeds with an empty
// list. On a failure `out` is not cleared again and still holds the entries before the bad one, so
// a caller must check the result.
bool SvgValues::ParseLengthList(std::string_view text, SvgLengthAxis axis, const SvgLengthContext& ctx,
                                std::vector<float>& out) {
    out.clear();
    SvgScanner s(Trim(text));
    while (!s.AtEnd()) {
        float v;
        if (!s.Number(v)) return false;
        std::string_view unit = s.Unit();
        float r;
        if (!ResolveLength(v, unit, axis, ctx, r)) return false;
        out.push_back(r);
        s.SkipCommaWsp();
    }
    return true;
}

// Tries the forms in order: hex digits, the rgb and hsl functions, `transparent`, then the keyword
// table. Once a hex or function form has been recognised, an error in it ends the attempt.
std::optional<Color> SvgValues::ParseColor(std::string_view text) {
    text = Trim(text);
    if (text.empty()) return std::nullopt;
    if (text[0] == '#') {
        std::string_view h = text.substr(1);
        int d[8];
        if (h.size() != 3 && h.size() != 4 && h.size() != 6 && h.size() != 8) return std::nullopt;
        for (size_t i = 0; i < h.size(); ++i)
            if ((d[i] = HexValue(h[i])) < 0) return std::nullopt;
        // A short form repeats each digit, which is the same as multiplying by 17: f gives 15 * 17
        // = 255 and 8 gives 136, or 0x88.
        if (h.size() <= 4) {
            Color c(float(d[0] * 17) / 255.0f, float(d[1] * 17) / 255.0f, float(d[2] * 17) / 255.0f, 1);
            if (h.size() == 4) c.a = float(d[3] * 17) / 255.0f;
            return c;
        }
        Color c(float(d[0] * 16 + d[1]) / 255.0f, float(d[2] * 16 + d[3]) / 255.0f, float(d[4] * 16 + d[5]) / 255.0f, 1);
        if (h.size() == 8) c.a = float(d[6] * 16 + d[7]) / 255.0f;
        return c;
    }
    SvgScanner s(text);
    // The bracket is part of the matched word, so no space may stand before it. Either spelling
    // takes three or four arguments, because only the count is checked later.
    const bool rgb = s.Consume("rgba(", true) || s.Consume("rgb(", true);
    const bool hsl = !rgb && (s.Consume("hsla(", true) || s.Consume("hsl(", true));
    if (rgb || hsl) {
        float v[4] = {0, 0, 0, 1};
        bool pct[4] = {false, false, false, false};
        int n = 0;
        if (!ParseColorArgs(s, v, pct, n)) return std::nullopt;
        float alpha = n == 4 ? (pct[3] ? v[3] / 100.0f : v[3]) : 1.0f;
        alpha = Mathf::Clamp01(alpha);
        if (rgb) {
            // The channels are all numbers or all percentages; a percentage alpha goes only with
            // percentage channels. Anything else is not a colour (the paint's default applies).
            if (pct[0] != pct[1] || pct[1] != pct[2] || (n == 4 && pct[3] && !pct[0])) return std::nullopt;
            float ch[3];
            for (int i = 0; i < 3; ++i) {
                // 50% becomes 127.5, is rounded to 128 and is stored as 128/255. Values outside 0
                // to 255 are clamped, not refused.
                float x = pct[i] ? v[i] * 255.0f / 100.0f : v[i];
                // Channel values are rounded to whole bytes, as browsers store them.
                ch[i] = std::round(std::clamp(x, 0.0f, 255.0f)) / 255.0f;
            }
            return Color(ch[0], ch[1], ch[2], alpha);
        }
        // fmod keeps the sign of its input, so a hue of -30 stays negative and needs the extra
        // turn to become 330.
        float h = std::fmod(v[0], 360.0f);
        if (h < 0) h += 360.0f;
        h /= 360.0f;
        // Both are read on a scale of 100 whether or not a percent sign was written.
        const float sat = Mathf::Clamp01(v[1] / 100.0f), light = Mathf::Clamp01(v[2] / 100.0f);
        // m2 and m1 are the highest and lowest level a channel can reach. For hsl(120, 100%, 50%)
        // they are 1 and 0, and the green channel, at a third of a turn, lies on the m2 plateau.
        const float m2 = light <= 0.5f ? light * (sat + 1) : light + sat - light * sat;
        const float m1 = light * 2 - m2;
        auto q = [](float x) { return std::round(Mathf::Clamp01(x) * 255.0f) / 255.0f; };
        // Red is read a third of a turn ahead of the hue and blue a third behind it.
        return Color(q(HueToRgb(m1, m2, h + 1.0f / 3.0f)), q(HueToRgb(m1, m2, h)), q(HueToRgb(m1, m2, h - 1.0f / 3.0f)),
                     alpha);
    }
    // Handled apart from the table, whose entries all come out with alpha 1.
    if (EqualsIgnoreCase(text, "transparent")) return Color(0, 0, 0, 0);
    // Keeps the copy below inside lower[32]. The longest keyword in the table has 20 letters, so
    // no match is lost.
    if (text.size() > 24) return std::nullopt;
    char lower[32];
    for (size_t i = 0; i < text.size(); ++i) lower[i] = Lower(text[i]);
    std::string_view key(lower, text.size());
    auto it = std::lower_bound(std::begin(kNamedColors), std::end(kNamedColors), key,
                               [](const NamedColor& c, std::string_view k) { return std::string_view(c.name) < k; });
    // lower_bound gives the first name that is not smaller than the key, which may be a different
    // name, so equality must still be tested.
    if (it != std::end(kNamedColors) && it->name == key) return FromRgb(it->rgb);
    return std::nullopt;
}

bool SvgValues::ParseTransform(std::string_view text, Affine2D& out) {
    // The result is built in m and copied at the end, so a failure part way leaves the identity in
    // `out`. Empty text succeeds, also with the identity.
    out = Affine2D{};
    SvgScanner s(text);
    Affine2D m;
    s.SkipWsp();
    while (!s.AtEnd()) {
        std::string_view name = s.Unit();
        if (name.empty()) return false;
        s.SkipWsp();
        if (s.Peek() != '(') return false;
        s.Advance();
        float a[6];
        int n = 0;
        s.SkipWsp();
        while (!s.AtEnd() && s.Peek() != ')') {
            // The count is tested before a[n] is written, so a seventh argument fails without
            // running past the array.
            if (n == 6 || !s.Number(a[n])) return false;
            ++n;
            s.SkipCommaWsp();
        }
        if (s.Peek() != ')') return false;
        s.Advance();
        Affine2D t;
        if (name == "matrix" && n == 6) {
            // The text lists the matrix by columns while Affine2D takes it by rows: matrix(1 0 0 1
            // 5 6) becomes {1, 0, 5, 0, 1, 6}.
            t = {a[0], a[2], a[4], a[1], a[3], a[5]};
        } else if (name == "translate" && (n == 1 || n == 2)) {
            t = Affine2D::Translate({a[0], n == 2 ? a[1] : 0.0f});
        } else if (name == "scale" && (n == 1 || n == 2)) {
            // A single factor applies to both axes, whereas translate above takes a missing second
            // value as 0.
            t = Affine2D::Scale({a[0], n == 2 ? a[1] : a[0]});
        } else if (name == "rotate" && (n == 1 || n == 3)) {
            // On a y-down page a positive angle turns clockwise: the same matrix as a
            // counter-clockwise rotation in a y-up frame.
            t = Affine2D::Rotate(a[0] * Mathf::Deg2Rad);
            // The rightmost factor acts first: the centre is moved to the origin, the rotation is
            // applied and the centre is moved back.
            if (n == 3) t = Affine2D::Translate({a[1], a[2]}) * t * Affine2D::Translate({-a[1], -a[2]});
        } else if (name == "skewX" && n == 1) {
            t = {1, std::tan(a[0] * Mathf::Deg2Rad), 0, 0, 1, 0};
        } else if (name == "skewY" && n == 1) {
            t = {1, 0, 0, std::tan(a[0] * Mathf::Deg2Rad), 1, 0};
        } else {
            return false;
        }
        // Multiplying on the right makes the transform written last act first on a point:
        // "translate(10) scale(2)" takes x = 1 to 2 and then to 12.
        m = m * t;
        s.SkipCommaWsp();
    }
    out = m;
    return true;
}

// Recognises the keywords and url() itself and leaves the rest to ParseColor. "none" must be in
// lower case, while currentColor matches in any case.
std::optional<SvgPaint> SvgPaint::Parse(std::string_view text) {
    text = SvgValues::Trim(text);
    SvgPaint p;
    if (!text.empty() && text[0] == '#') {  // the usual paint: nothing else starts so
        if (auto c = SvgValues::ParseColor(text)) {
            p.kind = Kind::Color;
            p.color = *c;
            return p;
        }
        return std::nullopt;
    }
    if (text == "none") {
        p.kind = Kind::None;
        return p;
    }
    if (EqualsIgnoreCase(text, "currentColor")) {
        p.kind = Kind::CurrentColor;
        return p;
    }
    if (text.substr(0, 4) == "url(") {
        // The reference ends at the first closing bracket, even inside quotes.
        size_t close = text.find(')');
        if (close == std::string_view::npos) return std::nullopt;
        std::string_view ref = SvgValues::Trim(text.substr(4, close - 4));
        // The length test stops a lone quote from being taken as both the opening and the closing
        // one.
        if (ref.size() >= 2 && (ref.front() == '\'' || ref.front() == '"') && ref.back() == ref.front())
            ref = ref.substr(1, ref.size() - 2);
        // Only references that begin with '#' are accepted. The sign is removed, so "url(#g)"
        // stores "g".
        if (ref.empty() || ref[0] != '#') return std::nullopt;
        p.kind = Kind::Url;
        p.url = std::string(ref.substr(1));
        std::string_view rest = SvgValues::Trim(text.substr(close + 1));
        // Text after the reference names the paint to fall back on. If it cannot be read, the url
        // paint is still returned, without a fallback set.
        if (!rest.empty()) {
            if (rest == "none") {
                p.hasFallback = true;
                p.fallbackKind = Kind::None;
            } else if (EqualsIgnoreCase(rest, "currentColor")) {
                p.hasFallback = true;
                p.fallbackKind = Kind::CurrentColor;
            } else if (auto c = SvgValues::ParseColor(rest)) {
                p.hasFallback = true;
                p.fallbackKind = Kind::Color;
                p.fallbackColor = *c;
            }
        }
        return p;
    }
    // What remains is a colour function or keyword; anything ParseColor refuses is not a paint.
    if (auto c = SvgValues::ParseColor(text)) {
        p.kind = Kind::Color;
        p.color = *c;
        return p;
    }
    return std::nullopt;
}

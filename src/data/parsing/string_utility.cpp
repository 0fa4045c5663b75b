/*
 * Turns the text of table cells into numbers, vectors, colours and arrays of them, and offers some
 * helpers for display text. Array parsing is layered: ParseRows splits a cell into rows, ParseEach
 * splits a row into elements, Components splits an element into its parts, and the scalar parsers
 * read each part. Bad scalars become 0 or false instead of stopping the parse, so later elements
 * keep their positions. The text helpers decode UTF-8 into code points, work on those, and encode
 * the result again; several measure length in UTF-16 units. The functions share no mutable state
 * of their own.
 */
#include "data/parsing/string_utility.h"

#include "platform/core/utf8.h"

#include <fast_float/fast_float.h>

#include <cmath>
#include <limits>

#include "data/parsing/unicode_categories.h"
#include "platform/core/random.h"

namespace {

// Strips ASCII blanks only; a full-width space (U+3000) stays and makes a number unparsable. The
// result is a view into the caller's text, so it must not outlive it.
std::string_view TrimBlanks(std::string_view s) {
    auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; };
    while (!s.empty() && blank(s.front())) s.remove_prefix(1);
    while (!s.empty() && blank(s.back())) s.remove_suffix(1);
    return s;
}

// Folds ASCII letters only, without consulting the locale; other bytes must match exactly.
bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z') x = char(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z') y = char(y - 'A' + 'a');
        if (x != y) return false;
    }
    return true;
}

// ---- UTF-8 ---------------------------------------------------------------------------------

constexpr char32_t kReplacement = 0xFFFD;

// Decodes one code point at `i` and advances `i`; malformed bytes become U+FFFD one by one.
char32_t DecodeAt(std::string_view s, size_t& i) {
    // Plain char may be signed, in which case bytes from 0x80 up would be negative and pass the
    // ASCII test below.
    auto byte = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
    unsigned char b0 = byte(i);
    if (b0 < 0x80) {
        ++i;
        return b0;
    }
    int extra = 0;
    char32_t cp = 0;
    // The high bits of the lead byte tell how many continuation bytes follow, and its remaining
    // low bits start the code point.
    if ((b0 & 0xE0) == 0xC0) {
        extra = 1;
        cp = b0 & 0x1F;
    } else if ((b0 & 0xF0) == 0xE0) {
        extra = 2;
        cp = b0 & 0x0F;
    } else if ((b0 & 0xF8) == 0xF0) {
        extra = 3;
        cp = b0 & 0x07;
    } else {
        // A continuation byte without a lead, or a byte from 0xF8 up, cannot start a character.
        ++i;
        return kReplacement;
    }
    // The last byte needed is at i + extra, which must lie inside the text. Only one byte is
    // consumed on failure, so whatever follows is decoded on its own.
    if (i + size_t(extra) >= s.size()) {
        ++i;
        return kReplacement;
    }
    for (int k = 1; k <= extra; ++k) {
        unsigned char b = byte(i + k);
        if ((b & 0xC0) != 0x80) {
            ++i;
            return kReplacement;
        }
        cp = (cp << 6) | (b & 0x3F);
    }
    // The smallest code point that needs each length, indexed by the number of continuation bytes.
    // It rejects overlong forms: C0 80 would give 0, below the 0x80 that two bytes require.
    // Surrogate values and anything past U+10FFFF are rejected as well.
    static constexpr char32_t kMin[] = {0, 0x80, 0x800, 0x10000};
    if (cp < kMin[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
        ++i;
        return kReplacement;
    }
    // For E4 BD A0 the parts 0x4, 0x3D and 0x20 combine to U+4F60, and i moves on by 3.
    i += size_t(extra) + 1;
    return cp;
}

std::u32string Decode(std::string_view s) {
    std::u32string out;
    out.reserve(s.size());
    // There is no increment in the loop header because DecodeAt moves i by at least one byte on
    // every path, which also guarantees that the loop ends. For the same reason the byte count
    // reserved above is enough.
    for (size_t i = 0; i < s.size();) out.push_back(DecodeAt(s, i));
    return out;
}

void Append(std::string& out, char32_t c) { AppendUtf8CodePoint(out, c); }

std::string Encode(std::u32string_view s) {
    std::string out;
    out.reserve(s.size());
    for (char32_t c : s) Append(out, c);
    return out;
}

// Lengths and widths in this code follow UTF-16, where a character above U+FFFF takes two units.
size_t Utf16Units(char32_t c) { return c > 0xFFFF ? 2 : 1; }

size_t Utf16Length(std::u32string_view s) {
    size_t n = 0;
    for (char32_t c : s) n += Utf16Units(c);
    return n;
}

// The four character classes removed by FilterEmoji.
bool IsFilteredCodePoint(char32_t c) {
    if (c > 0xFFFF) return true;                 // a surrogate pair in UTF-16
    if (c >= 0xE000 && c <= 0xF8FF) return true;  // private use
    // Reached only by values up to U+FFFF, since the first test has already returned for the rest.
    if (IsUnassignedBmpCodePoint(c)) return true;
    return c >= 0x2702 && c <= 0x27B0;            // dingbats
}

// ---- shared shapes of the array parsers ------------------------------------------------------

template <class T, class F>
std::vector<T> ParseEach(std::string_view valueStr, std::string_view splitSign, F parse) {
    std::vector<T> out;
    // Split would return one empty piece for empty text, which would become a single 0 or empty
    // element; an empty cell must give no elements. Empty pieces inside a text do count: 1||3
    // split at | gives the integers 1, 0, 3.
    if (valueStr.empty()) return out;
    auto pieces = StringUtility::Split(valueStr, splitSign);
    out.reserve(pieces.size());
    for (std::string_view piece : pieces) out.push_back(parse(piece));
    return out;
}

template <class Wrapper, class F>
std::vector<Wrapper> ParseRows(std::string_view valueStr, std::string_view splitSign1, std::string_view splitSign2,
                               F parseRow) {
    std::vector<Wrapper> out;
    if (valueStr.empty()) return out;
    // The braces put the parsed row into the wrapper's `array`. With & between rows and | within
    // them, 1|2&3|4 gives {1,2} and {3,4}. An empty row still gets its wrapper, so row numbers
    // stay aligned.
    for (std::string_view row : StringUtility::Split(valueStr, splitSign1)) out.push_back({parseRow(row, splitSign2)});
    return out;
}

// Components of a vector or colour; `needed` pieces or more, else nothing.
std::vector<std::string_view> Components(std::string_view valueStr, std::string_view splitSign, size_t needed) {
    if (valueStr.empty()) return {};
    auto pieces = StringUtility::Split(valueStr, splitSign);
    // An empty result is the failure signal that callers test. Surplus pieces are passed on, which
    // lets the colour parsers find an optional fourth one.
    if (pieces.size() < needed) return {};
    return pieces;
}

}  // namespace

// ---- scalars ---------------------------------------------------------------------------------

bool StringUtility::TryParseInt(std::string_view text, int& value) {
    text = TrimBlanks(text);
    // from_chars accepts no leading plus, so it is removed here. A second sign must then be
    // refused, or "+-5" would be read as -5.
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
        if (!text.empty() && (text.front() == '-' || text.front() == '+')) return false;
    }
    if (text.empty()) return false;
    int v = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    // Both conditions matter: ec catches overflow such as 2147483648, and the end check catches
    // leftovers such as "12abc" or "3.5". The caller's value is written only after both pass.
    if (ec != std::errc() || end != text.data() + text.size()) return false;
    value = v;
    return true;
}

bool StringUtility::TryParseFloat(std::string_view text, float& value) {
    text = TrimBlanks(text);
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
        if (!text.empty() && (text.front() == '-' || text.front() == '+')) return false;
    }
    if (text.empty()) return false;
    float v = 0;
    // The general format takes both 1.5 and 1e3 and always uses a point as the decimal sign,
    // whatever the locale.
    auto [end, ec] = fast_float::from_chars(text.data(), text.data() + text.size(), v, fast_float::chars_format::general);
    // The parser also understands words such as "inf" and "nan"; the finite test turns those into
    // failures, so no such value gets into table data.
    if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(v)) return false;
    value = v;
    return true;
}

// Accepts just the two words, in any letter case and with blanks around them; "1" and "0" fail and
// leave the value unchanged.
bool StringUtility::TryParseBool(std::string_view text, bool& value) {
    text = TrimBlanks(text);
    if (EqualsIgnoreCase(text, "true")) {
        value = true;
        return true;
    }
    if (EqualsIgnoreCase(text, "false")) {
        value = false;
        return true;
    }
    return false;
}

bool StringUtility::TryParseByte(std::string_view text, uint8_t& value) {
    int v = 0;
    // The range is checked on the int before narrowing; otherwise 256 would wrap to 0 and count as
    // a success.
    if (!TryParseInt(text, v) || v < 0 || v > 255) return false;
    value = uint8_t(v);
    return true;
}

int StringUtility::StringToInt(std::string_view valueStr) {
    int v = 0;
    // Bad or empty text is indistinguishable from a real 0 here; callers that must tell them apart
    // need TryParseInt.
    return TryParseInt(valueStr, v) ? v : 0;
}

float StringUtility::StringToFloat(std::string_view valueStr) {
    float v = 0;
    return TryParseFloat(valueStr, v) ? v : 0.0f;
}

bool StringUtility::StringToBool(std::string_view valueStr) {
    bool v = false;
    // Unparsable text and the word "false" both give false.
    return TryParseBool(valueStr, v) && v;
}

uint8_t StringUtility::StringToByte(std::string_view valueStr) {
    uint8_t v = 0;
    return TryParseByte(valueStr, v) ? v : uint8_t(0);
}

// Cuts at each separator and keeps empty pieces, so n separators give n + 1 pieces: "a||b" at "|"
// gives "a", "" and "b", and a trailing separator gives an empty last piece. The pieces are views
// into `text` and are valid only as long as its storage is.
std::vector<std::string_view> StringUtility::Split(std::string_view text, std::string_view separator) {
    std::vector<std::string_view> pieces;
    // An empty separator would be found at `start` every time without moving it on, and the loop
    // below would never end.
    if (separator.empty()) {
        pieces.push_back(text);
        return pieces;
    }
    size_t start = 0;
    while (true) {
        size_t at = text.find(separator, start);
        if (at == std::string_view::npos) {
            pieces.push_back(text.substr(start));
            return pieces;
        }
        pieces.push_back(text.substr(start, at - start));
        // At most text.size(), so the next find and substr stay valid even after a separator at
        // the very end.
        start = at + separator.size();
    }
}

// ---- arrays of scalars -------------------------------------------------------------------------

std::vector<std::string> StringUtility::StringToStringArray(std::string_view valueStr, std::string_view splitSign) {
    // Copies each piece, so the result does not depend on the lifetime of the cell text. Blanks
    // around a piece are kept, unlike in the numeric forms.
    return ParseEach<std::string>(valueStr, splitSign, [](std::string_view p) { return std::string(p); });
}

std::vector<int> StringUtility::StringToIntArray(std::string_view valueStr, std::string_view splitSign) {
    // An element that is no integer becomes 0 in its place: 1|x|3 split at | gives 1, 0, 3.
    return ParseEach<int>(valueStr, splitSign, StringToInt);
}

std::vector<float> StringUtility::StringToFloatArray(std::string_view valueStr, std::string_view splitSign) {
    return ParseEach<float>(valueStr, splitSign, StringToFloat);
}

std::vector<bool> StringUtility::StringToBoolArray(std::string_view valueStr, std::string_view splitSign) {
    return ParseEach<bool>(valueStr, splitSign, StringToBool);
}

std::vector<StringArr> StringUtility::StringToStringArray2D(std::string_view valueStr, std::string_view splitSign1,
                                                            std::string_view splitSign2) {
    // Unlike the other element types, an empty row is split as it is and so holds one empty
    // string rather than nothing.
    return ParseRows<StringArr>(valueStr, splitSign1, splitSign2, [](std::string_view row, std::string_view sep) {
        std::vector<std::string> cells;
        // Calls Split directly because ParseEach would return nothing for an empty row. A wholly
        // empty cell still gives no rows, since ParseRows returns before reaching this.
        for (std::string_view p : Split(row, sep)) cells.emplace_back(p);
        return cells;
    });
}

std::vector<IntArr> StringUtility::StringToIntArray2D(std::string_view valueStr, std::string_view splitSign1,
                                                      std::string_view splitSign2) {
    return ParseRows<IntArr>(valueStr, splitSign1, splitSign2,
                             [](std::string_view row, std::string_view sep) { return StringToIntArray(row, sep); });
}

std::vector<FloatArr> StringUtility::StringToFloatArray2D(std::string_view valueStr, std::string_view splitSign1,
                                                          std::string_view splitSign2) {
    return ParseRows<FloatArr>(valueStr, splitSign1, splitSign2,
                               [](std::string_view row, std::string_view sep) { return StringToFloatArray(row, sep); });
}

std::vector<BoolArr> StringUtility::StringToBoolArray2D(std::string_view valueStr, std::string_view splitSign1,
                                                        std::string_view splitSign2) {
    return ParseRows<BoolArr>(valueStr, splitSign1, splitSign2,
                              [](std::string_view row, std::string_view sep) { return StringToBoolArray(row, sep); });
}

// ---- vectors and colours ------------------------------------------------------------------------

Vector2 StringUtility::StringToVector2(std::string_view valueStr, std::string_view splitSign) {
    // Too few components give the default vector and a warning; extra ones are ignored, so 1,2,3
    // split at commas gives (1, 2). A component that is present but unparsable becomes 0 without a
    // warning.
    auto c = Components(valueStr, splitSign, 2);
    if (c.empty()) {
        Debug::LogWarning("String to Vector2 error");
        return {};
    }
    return {StringToFloat(c[0]), StringToFloat(c[1])};
}

Vector3 StringUtility::StringToVector3(std::string_view valueStr, std::string_view splitSign) {
    auto c = Components(valueStr, splitSign, 3);
    if (c.empty()) {
        Debug::LogWarning("String to Vector3 error");
        return {};
    }
    return {StringToFloat(c[0]), StringToFloat(c[1]), StringToFloat(c[2])};
}

Vector2Int StringUtility::StringToVector2Int(std::string_view valueStr, std::string_view splitSign) {
    auto c = Components(valueStr, splitSign, 2);
    if (c.empty()) {
        Debug::LogWarning("String to Vector2Int error");
        return {};
    }
    return {StringToInt(c[0]), StringToInt(c[1])};
}

Vector3Int StringUtility::StringToVector3Int(std::string_view valueStr, std::string_view splitSign) {
    auto c = Components(valueStr, splitSign, 3);
    if (c.empty()) {
        // The integer form reports with the same text as the float form.
        Debug::LogWarning("String to Vector3 error");
        return {};
    }
    return {StringToInt(c[0]), StringToInt(c[1]), StringToInt(c[2])};
}

Color StringUtility::StringToColor(std::string_view valueStr, std::string_view splitSign) {
    auto c = Components(valueStr, splitSign, 3);
    // Unlike the vector parsers, falls back to white without logging, also for an empty cell.
    if (c.empty()) return Color::white();
    // Components are taken as written, with no clamping or scaling; a missing alpha means fully
    // opaque.
    return {StringToFloat(c[0]), StringToFloat(c[1]), StringToFloat(c[2]), c.size() > 3 ? StringToFloat(c[3]) : 1.0f};
}

Color32 StringUtility::StringToColor32(std::string_view valueStr, std::string_view splitSign) {
    auto c = Components(valueStr, splitSign, 3);
    if (c.empty()) return {255, 255, 255, 255};
    // Components outside 0 to 255 are not clamped: 300 fails the byte parse and becomes 0. Only an
    // absent alpha gets 255; an unparsable one becomes 0.
    return {StringToByte(c[0]), StringToByte(c[1]), StringToByte(c[2]),
            c.size() > 3 ? StringToByte(c[3]) : uint8_t(255)};
}

std::vector<Vector2> StringUtility::StringToVector2Array(std::string_view valueStr, std::string_view splitSign) {
    // The element is split with StringToVector2's default separator, so `splitSign` has to be a
    // different one, or the components would be torn apart. A malformed element stays in the array
    // as a default vector, with a warning for each.
    return ParseEach<Vector2>(valueStr, splitSign, [](std::string_view p) { return StringToVector2(p); });
}

std::vector<Vector3> StringUtility::StringToVector3Array(std::string_view valueStr, std::string_view splitSign) {
    return ParseEach<Vector3>(valueStr, splitSign, [](std::string_view p) { return StringToVector3(p); });
}

std::vector<Vector2Int> StringUtility::StringToVector2IntArray(std::string_view valueStr, std::string_view splitSign) {
    return ParseEach<Vector2Int>(valueStr, splitSign, [](std::string_view p) { return StringToVector2Int(p); });
}

std::vector<Vector3Int> StringUtility::StringToVector3IntArray(std::string_view valueStr, std::string_view splitSign) {
    return ParseEach<Vector3Int>(valueStr, splitSign, [](std::string_view p) { return StringToVector3Int(p); });
}

std::vector<Color> StringUtility::StringToColorArray(std::string_view valueStr, std::string_view splitSign) {
    // A malformed element becomes white and keeps its place in the array.
    return ParseEach<Color>(valueStr, splitSign, [](std::string_view p) { return StringToColor(p); });
}

std::vector<Color32> StringUtility::StringToColor32Array(std::string_view valueStr, std::string_view splitSign) {
    return ParseEach<Color32>(valueStr, splitSign, [](std::string_view p) { return StringToColor32(p); });
}

std::vector<Vector2Arr> StringUtility::StringToVector2Array2D(std::string_view valueStr, std::string_view splitSign1,
                                                              std::string_view splitSign2) {
    // Three levels of splitting meet here: splitSign1 separates rows, splitSign2 separates
    // vectors, and the default separator of StringToVector2 separates components. The three must
    // differ for a cell to be read as intended.
    return ParseRows<Vector2Arr>(valueStr, splitSign1, splitSign2, [](std::string_view row, std::string_view sep) {
        return StringToVector2Array(row, sep);
    });
}

std::vector<Vector3Arr> StringUtility::StringToVector3Array2D(std::string_view valueStr, std::string_view splitSign1,
                                                              std::string_view splitSign2) {
    return ParseRows<Vector3Arr>(valueStr, splitSign1, splitSign2, [](std::string_view row, std::string_view sep) {
        return StringToVector3Array(row, sep);
    });
}

std::vector<Vector2IntArr> StringUtility::StringToVector2IntArray2D(std::string_view valueStr,
                                                                    std::string_view splitSign1,
                                                                    std::string_view splitSign2) {
    return ParseRows<Vector2IntArr>(valueStr, splitSign1, splitSign2, [](std::string_view row, std::string_view sep) {
        return StringToVector2IntArray(row, sep);
    });
}

std::vector<Vector3IntArr> StringUtility::StringToVector3IntArray2D(std::string_view valueStr,
                                                                    std::string_view splitSign1,
                                                                    std::string_view splitSign2) {
    return ParseRows<Vector3IntArr>(valueStr, splitSign1, splitSign2, [](std::string_view row, std::string_view sep) {
        return StringToVector3IntArray(row, sep);
    });
}

std::vector<ColorArr> StringUtility::StringToColorArray2D(std::string_view valueStr, std::string_view splitSign1,
                                                          std::string_view splitSign2) {
    return ParseRows<ColorArr>(valueStr, splitSign1, splitSign2,
                               [](std::string_view row, std::string_view sep) { return StringToColorArray(row, sep); });
}

std::vector<Color32Arr> StringUtility::StringToColor32Array2D(std::string_view valueStr, std::string_view splitSign1,
                                                              std::string_view splitSign2) {
    // An empty row gives a wrapper with an empty array, not one holding a white colour, because
    // the one-dimensional parser returns early on empty text.
    return ParseRows<Color32Arr>(valueStr, splitSign1, splitSign2, [](std::string_view row, std::string_view sep) {
        return StringToColor32Array(row, sep);
    });
}

void StringUtility::LogEnumError(std::string_view typeName, std::string_view text) {
    Debug::LogError(FormatIndexed("解析枚举错误 {0} : {1}", typeName, text));
}

// ---- text helpers -------------------------------------------------------------------------------

std::string StringUtility::AddColor(std::string_view str, Color color) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string hex;
    for (float channel : {color.r, color.g, color.b, color.a}) {
        // Each channel becomes two hex digits, high half first: a byte of 200 gives 12 and 8,
        // written C8. With alpha last, the tag always carries eight digits.
        uint8_t b = ColorChannelToByte(channel);
        hex.push_back(kHex[b >> 4]);
        hex.push_back(kHex[b & 15]);
    }
    return FormatIndexed("<color=#{0}>{1}</color>", hex, str);
}

std::string StringUtility::AddColor(std::string_view str1, std::string_view str2, Color color) {
    // Joins first and colours afterwards, so one pair of tags encloses the whole text.
    return AddColor(std::string(str1) + std::string(str2), color);
}

std::string StringUtility::AddColor(std::string_view str1, std::string_view str2, std::string_view str3, Color color) {
    return AddColor(std::string(str1) + std::string(str2) + std::string(str3), color);
}

std::string StringUtility::AbbrevStringWithinLength(std::string_view targetStr, int targetLength,
                                                    std::string_view abbrevPostfix) {
    std::u32string chars = Decode(targetStr);
    // No UTF-16 unit is wider than 2, so a target of at least twice the unit count can never be
    // exceeded and the measuring is skipped. The test for targets below 1 has to come first,
    // because a negative value cast to size_t would be huge.
    if (targetLength < 1 || targetStr.empty() || size_t(targetLength) >= 2 * Utf16Length(chars))
        return std::string(targetStr);
    long long width = 0;
    for (size_t i = 0; i < chars.size(); ++i) {
        char32_t c = chars[i];
        // A character above U+FFFF is two UTF-16 units of width 1 each; a cut never splits it.
        width += (c >= 0x4E00 && c <= 0x9FBB) ? 2 : static_cast<long long>(Utf16Units(c));
        // Cuts before the first character that would exceed the target. With target 5, "ab你好"
        // reaches widths 1, 2, 4, 6 and becomes "ab你" plus the postfix. The postfix is not
        // counted, so the result may be wider than the target.
        if (width > targetLength) return Encode(std::u32string_view(chars).substr(0, i)) + std::string(abbrevPostfix);
    }
    return std::string(targetStr);
}

std::string StringUtility::GetRandomString(int length) {
    static constexpr std::string_view kAlphabet = "abcdefghijklmnopqrstuvwxyzo0123456789QWERTYUIOPASDFGHJKLZXCCVBMN";
    // Ties the alphabet's size to the bounds of the draw below, so each index stays inside it.
    // Changing one means changing the other.
    static_assert(kAlphabet.size() == 64);
    std::string out;
    // A zero or negative length skips the loop and gives an empty string.
    for (int i = 0; i < length; ++i) out.push_back(kAlphabet[size_t(Random::Range(0, 63))]);
    return out;
}

std::string StringUtility::ToDBC(std::string_view input) {
    std::u32string chars = Decode(input);
    for (char32_t& c : chars) {
        // The full-width space lies outside the block handled below, so the fixed offset would not
        // turn it into a plain space.
        if (c == 0x3000)
            c = U' ';
        else if (c >= 0xFF01 && c <= 0xFF5E)
            c -= 0xFEE0;
    }
    return Encode(chars);
}

int StringUtility::Asc(std::string_view character) {
    std::u32string chars = Decode(character);
    // Rejects empty text, several characters, and a single character above U+FFFF, which counts as
    // two units. After this chars[0] is sure to exist.
    if (Utf16Length(chars) != 1) {
        Debug::LogError("Character is not valid.");
        return -1;
    }
    // Characters outside ASCII answer 63, the code of the question mark, and not the -1 used for
    // invalid input.
    return chars[0] < 0x80 ? int(chars[0]) : int('?');
}

std::string StringUtility::Chr(int asciiCode) {
    if (asciiCode < 0 || asciiCode > 255) {
        Debug::LogError("ASCII Code is not valid.");
        return "";
    }
    // A lone byte from 0x80 up is not valid UTF-8, so codes 128 to 255 give a question mark. For 0
    // to 127 this is the inverse of Asc; code 0 gives a string of one zero character, not an empty
    // one.
    return std::string(1, asciiCode < 0x80 ? char(asciiCode) : '?');
}

std::string StringUtility::FilterEmoji(std::string_view str) {
    std::string out;
    out.reserve(str.size());
    for (size_t i = 0; i < str.size();) {
        char32_t c = DecodeAt(str, i);
        // Dropping everything above U+FFFF also removes rarer Chinese characters encoded there,
        // not just emoji.
        if (!IsFilteredCodePoint(c)) Append(out, c);
    }
    return out;
}

// Uses the same test as FilterEmoji and stops at the first hit, so it answers true exactly when
// that function would drop something.
bool StringUtility::IsFilterEmoji(std::string_view str) {
    for (size_t i = 0; i < str.size();)
        if (IsFilteredCodePoint(DecodeAt(str, i))) return true;
    return false;
}

// Splits text into prefix, middle and trailing digits: "Item_ab12" with prefix "Item_" gives
// "Item_", "ab" and "12". Only the prefix's length is used; `str` is not compared with it, and the
// first segment is the argument itself.
std::tuple<std::string, std::string, std::string> StringUtility::Get3Segment(std::string_view str,
                                                                            std::string_view prefix) {
    std::u32string chars = Decode(str);
    // Skip as many UTF-16 units as the prefix has.
    size_t skipUnits = Utf16Length(Decode(prefix));
    size_t begin = 0;
    // Stops at the end of the text when the prefix is longer, which leaves the other two segments
    // empty. A character of two units is skipped whole even if only one unit was left to skip.
    for (size_t units = 0; begin < chars.size() && units < skipUnits; ++begin) units += Utf16Units(chars[begin]);
    // Walks back from the end and never past `begin`, so digits in the skipped part are not taken.
    // Only the final run counts: "a1b22" with an empty prefix gives "a1b" and "22", and without
    // trailing digits the third segment is empty.
    size_t digitsFrom = chars.size();
    while (digitsFrom > begin && chars[digitsFrom - 1] >= U'0' && chars[digitsFrom - 1] <= U'9') --digitsFrom;
    std::u32string_view view(chars);
    return {std::string(prefix), Encode(view.substr(begin, digitsFrom - begin)), Encode(view.substr(digitsFrom))};
}

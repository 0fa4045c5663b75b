#pragma once
// Turns the text of a table cell into typed values, and a few text helpers.
//
// Cell syntax with the default separators: a scalar is the whole cell (12); a one-dimensional
// array separates its elements by "|" (1|2|3); a two-dimensional array separates rows by "&"
// and elements by "|" (1|2&3|4); vectors and colours separate components by "," (0.5,1 and
// 1,0,0,1); arrays of vectors use "|" between elements (0,0|1,2) and "&" between rows.
//
// The parsers never fail: text that does not parse gives the type's zero value, an empty text
// gives an empty array ("no array": a parsed array always has at least one element, because
// splitting keeps empty pieces, so 1||2 has three). Only the vector parsers (warnings) and the
// enum parser (errors) write to the log. The table generator, which must reject malformed
// cells instead, uses the Try* forms.
//
// Texts are UTF-8. Where a rule counts characters (AbbrevStringWithinLength, Asc), it counts
// UTF-16 code units, so that a character outside the Basic Multilingual Plane counts as two.
#include <charconv>
#include <cstdint>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "data/parsing/array_wrappers.h"
#include "data/parsing/enum_traits.h"
#include "platform/core/color.h"
#include "platform/core/log.h"
#include "platform/core/string_format.h"
#include "platform/core/vector2.h"
#include "platform/core/vector3.h"

class StringUtility final {
public:
    // ---- scalars ----------------------------------------------------------------------
    // Plain decimal notation, optional sign, surrounding blanks allowed; floats also take an
    // exponent. Anything else (and out-of-range values) gives 0 / false.
    static int StringToInt(std::string_view valueStr);
    static float StringToFloat(std::string_view valueStr);
    /// True only for the word true in any letter case.
    static bool StringToBool(std::string_view valueStr);
    static uint8_t StringToByte(std::string_view valueStr);

    static bool TryParseInt(std::string_view text, int& value);
    /// Finite values only.
    static bool TryParseFloat(std::string_view text, float& value);
    static bool TryParseBool(std::string_view text, bool& value);
    static bool TryParseByte(std::string_view text, uint8_t& value);

    /// Splits at every occurrence of `separator`, keeping empty pieces ("a||b" has three).
    /// An empty separator leaves the text whole.
    static std::vector<std::string_view> Split(std::string_view text, std::string_view separator);

    // ---- one- and two-dimensional arrays of scalars -----------------------------------------
    static std::vector<std::string> StringToStringArray(std::string_view valueStr, std::string_view splitSign = "|");
    static std::vector<int> StringToIntArray(std::string_view valueStr, std::string_view splitSign = "|");
    static std::vector<float> StringToFloatArray(std::string_view valueStr, std::string_view splitSign = "|");
    static std::vector<bool> StringToBoolArray(std::string_view valueStr, std::string_view splitSign = "|");

    /// Rows split by `splitSign1`; an empty row is a row holding one empty string.
    static std::vector<StringArr> StringToStringArray2D(std::string_view valueStr, std::string_view splitSign1 = "&",
                                                        std::string_view splitSign2 = "|");
    /// Rows split by `splitSign1`; an empty row gives a wrapper with an empty `array`.
    static std::vector<IntArr> StringToIntArray2D(std::string_view valueStr, std::string_view splitSign1 = "&",
                                                  std::string_view splitSign2 = "|");
    static std::vector<FloatArr> StringToFloatArray2D(std::string_view valueStr, std::string_view splitSign1 = "&",
                                                      std::string_view splitSign2 = "|");
    static std::vector<BoolArr> StringToBoolArray2D(std::string_view valueStr, std::string_view splitSign1 = "&",
                                                    std::string_view splitSign2 = "|");

    // ---- vectors and colours ---------------------------------------------------------------
    // Components that do not parse are 0; pieces beyond the ones used are ignored. Too few
    // pieces: the vectors log a warning and give zero, the colours give opaque white.
    static Vector2 StringToVector2(std::string_view valueStr, std::string_view splitSign = ",");
    static Vector3 StringToVector3(std::string_view valueStr, std::string_view splitSign = ",");
    static Vector2Int StringToVector2Int(std::string_view valueStr, std::string_view splitSign = ",");
    static Vector3Int StringToVector3Int(std::string_view valueStr, std::string_view splitSign = ",");
    /// r,g,b or r,g,b,a with floats 0..1; alpha 1 when absent.
    static Color StringToColor(std::string_view valueStr, std::string_view splitSign = ",");
    /// r,g,b or r,g,b,a with bytes 0..255; alpha 255 when absent.
    static Color32 StringToColor32(std::string_view valueStr, std::string_view splitSign = ",");

    // Elements split by `splitSign`, components always by ",".
    static std::vector<Vector2> StringToVector2Array(std::string_view valueStr, std::string_view splitSign = "|");
    static std::vector<Vector3> StringToVector3Array(std::string_view valueStr, std::string_view splitSign = "|");
    static std::vector<Vector2Int> StringToVector2IntArray(std::string_view valueStr, std::string_view splitSign = "|");
    static std::vector<Vector3Int> StringToVector3IntArray(std::string_view valueStr, std::string_view splitSign = "|");
    static std::vector<Color> StringToColorArray(std::string_view valueStr, std::string_view splitSign = "|");
    static std::vector<Color32> StringToColor32Array(std::string_view valueStr, std::string_view splitSign = "|");

    static std::vector<Vector2Arr> StringToVector2Array2D(std::string_view valueStr, std::string_view splitSign1 = "&",
                                                          std::string_view splitSign2 = "|");
    static std::vector<Vector3Arr> StringToVector3Array2D(std::string_view valueStr, std::string_view splitSign1 = "&",
                                                          std::string_view splitSign2 = "|");
    static std::vector<Vector2IntArr> StringToVector2IntArray2D(std::string_view valueStr,
                                                                std::string_view splitSign1 = "&",
                                                                std::string_view splitSign2 = "|");
    static std::vector<Vector3IntArr> StringToVector3IntArray2D(std::string_view valueStr,
                                                                std::string_view splitSign1 = "&",
                                                                std::string_view splitSign2 = "|");
    static std::vector<ColorArr> StringToColorArray2D(std::string_view valueStr, std::string_view splitSign1 = "&",
                                                      std::string_view splitSign2 = "|");
    static std::vector<Color32Arr> StringToColor32Array2D(std::string_view valueStr, std::string_view splitSign1 = "&",
                                                          std::string_view splitSign2 = "|");

    // ---- enums -----------------------------------------------------------------------------
    /// The value named by the text (letter case matters) or given by its integer. Empty text
    /// gives the zero value quietly; an unknown name or an undefined number is logged as an
    /// error and gives the zero value.
    template <TableEnum T>
    static T StringToEnum(std::string_view valueStr);
    template <TableEnum T>
    static std::vector<T> StringToEnumArray(std::string_view valueStr, std::string_view splitSign = "|");
    template <TableEnum T>
    static std::vector<EnumArr<T>> StringToEnumArray2D(std::string_view valueStr, std::string_view splitSign1 = "&",
                                                       std::string_view splitSign2 = "|");

    // ---- text helpers ----------------------------------------------------------------------
    /// "<color=#RRGGBBAA>str</color>", the rich-text colour markup of the UI texts.
    static std::string AddColor(std::string_view str, Color color);
    static std::string AddColor(std::string_view str1, std::string_view str2, Color color);
    static std::string AddColor(std::string_view str1, std::string_view str2, std::string_view str3, Color color);
    /// Anything that is not text gets no markup and comes back as it is.
    template <class T>
        requires(!std::is_convertible_v<const T&, std::string_view>)
    static T AddColor(T obj, Color /*color*/) {
        return obj;
    }

    /// Shortens `targetStr` to a display width of `targetLength`, where a CJK ideograph
    /// (U+4E00..U+9FBB) is two wide and every other character one, and appends
    /// `abbrevPostfix` (whose own width is not counted) when it had to cut.
    static std::string AbbrevStringWithinLength(std::string_view targetStr, int targetLength,
                                                std::string_view abbrevPostfix);
    /// `length` characters from the 64-character alphabet below, drawn with the shared random
    /// generator. The index is drawn from 63 values, so the alphabet's last letter never comes.
    static std::string GetRandomString(int length);

    /// The elements' texts separated by `join`; nothing for an empty array.
    template <class T>
    static std::optional<std::string> Join(const std::vector<T>& arr, std::string_view join = ",");

    /// Full-width to half-width: U+3000 becomes a space, U+FF01..U+FF5E become U+0021..U+007E.
    static std::string ToDBC(std::string_view input);
    /// The ASCII code of a one-character text (63, the question mark, outside ASCII); any
    /// other length logs "Character is not valid." and gives -1.
    static int Asc(std::string_view character);
    /// The one-character text of an ASCII code 0..255 (128..255 decode to "?"); any other
    /// value logs "ASCII Code is not valid." and gives "".
    static std::string Chr(int asciiCode);
    /// Removes every character above U+FFFF (where most emoji lie), private-use and unassigned
    /// characters, and the dingbats U+2702..U+27B0.
    static std::string FilterEmoji(std::string_view str);
    static bool IsFilterEmoji(std::string_view str);

    /// Splits a key such as item_count12 into (prefix, middle, trailing digits): only the
    /// prefix's length is used, the key is not checked to start with it. The trailing digit
    /// run never reaches back into the prefix.
    static std::tuple<std::string, std::string, std::string> Get3Segment(std::string_view str,
                                                                        std::string_view prefix = {});

    /// Groups the entries whose key starts with `prefix` by the key's trailing number: with
    /// prefix item_, the keys item_name1, item_count1, item_name2 give group "1" holding
    /// (name, v1), (count, v2) and group "2" holding (name, v3). Groups come in order of first
    /// appearance, pairs in the map's order. `dic` is any range of (string key, value) pairs.
    template <class Map>
    static auto GetValuesWithoutPrefix(const Map& dic, std::string_view prefix = {});

    /// The text form used by Join: shortest round-trip for floats, True/False for booleans.
    template <class T>
    static std::string ValueText(const T& value);

private:
    static void LogEnumError(std::string_view typeName, std::string_view text);
};

// ---- template definitions ---------------------------------------------------------------

template <TableEnum T>
T StringUtility::StringToEnum(std::string_view valueStr) {
    using U = std::underlying_type_t<T>;
    using Traits = EnumTraits<T>;
    if (valueStr.empty()) return T{};
    auto defined = [](long long v) {
        for (const auto& e : Traits::entries)
            if (static_cast<long long>(static_cast<U>(e.value)) == v) return true;
        return false;
    };
    auto trim = [](std::string_view s) {
        while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
        while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
        return s;
    };
    auto parseNumber = [](std::string_view s, long long& v) {
        if (!s.empty() && s.front() == '+') s.remove_prefix(1);
        auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
        return !s.empty() && ec == std::errc() && end == s.data() + s.size();
    };

    // An integer text of a defined value.
    int asInt = 0;
    if (TryParseInt(valueStr, asInt) && defined(asInt)) return static_cast<T>(asInt);

    // A value name, or several joined by "," whose values combine, or a number.
    std::string_view text = trim(valueStr);
    long long combined = 0;
    bool parsed = true;
    if (!parseNumber(text, combined)) {
        combined = 0;
        for (std::string_view piece : Split(text, ",")) {
            piece = trim(piece);
            bool found = false;
            for (const auto& e : Traits::entries) {
                if (e.name == piece) {
                    combined |= static_cast<long long>(static_cast<U>(e.value));
                    found = true;
                    break;
                }
            }
            if (!found) {
                Debug::LogError(FormatIndexed("Requested value '{0}' was not found.", piece));
                parsed = false;
                break;
            }
        }
    }
    if (parsed && defined(combined)) return static_cast<T>(static_cast<U>(combined));
    LogEnumError(Traits::typeName, valueStr);
    return T{};
}

template <TableEnum T>
std::vector<T> StringUtility::StringToEnumArray(std::string_view valueStr, std::string_view splitSign) {
    std::vector<T> out;
    if (valueStr.empty()) return out;
    for (std::string_view piece : Split(valueStr, splitSign)) out.push_back(StringToEnum<T>(piece));
    return out;
}

template <TableEnum T>
std::vector<EnumArr<T>> StringUtility::StringToEnumArray2D(std::string_view valueStr, std::string_view splitSign1,
                                                           std::string_view splitSign2) {
    std::vector<EnumArr<T>> out;
    if (valueStr.empty()) return out;
    for (std::string_view row : Split(valueStr, splitSign1)) out.push_back({StringToEnumArray<T>(row, splitSign2)});
    return out;
}

template <class T>
std::string StringUtility::ValueText(const T& value) {
    if constexpr (std::is_same_v<T, bool>) {
        return value ? "True" : "False";
    } else if constexpr (std::is_floating_point_v<T>) {
        char buffer[64];
        auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
        return ec == std::errc() ? std::string(buffer, end) : std::string();
    } else if constexpr (std::is_convertible_v<const T&, std::string_view>) {
        return std::string(std::string_view(value));
    } else if constexpr (std::is_enum_v<T>) {
        if constexpr (TableEnum<T>) {
            for (const auto& e : EnumTraits<T>::entries)
                if (e.value == value) return std::string(e.name);
        }
        return std::to_string(static_cast<long long>(value));
    } else {
        std::ostringstream os;
        os << value;
        return os.str();
    }
}

template <class T>
std::optional<std::string> StringUtility::Join(const std::vector<T>& arr, std::string_view join) {
    if (arr.empty()) return std::nullopt;
    std::string out;
    for (size_t i = 0; i < arr.size(); ++i) {
        if (i) out += join;
        out += ValueText(static_cast<const T&>(arr[i]));
    }
    return out;
}

template <class Map>
auto StringUtility::GetValuesWithoutPrefix(const Map& dic, std::string_view prefix) {
    using Value = std::decay_t<decltype(std::begin(dic)->second)>;
    using Group = std::pair<std::string, std::vector<std::pair<std::string, Value>>>;
    std::vector<Group> groups;
    for (const auto& [key, value] : dic) {
        std::string_view k(key);
        if (k.substr(0, prefix.size()) != prefix) continue;
        auto [p, middle, number] = Get3Segment(k, prefix);
        Group* group = nullptr;
        for (auto& g : groups)
            if (g.first == number) group = &g;
        if (!group) group = &groups.emplace_back(number, std::vector<std::pair<std::string, Value>>{});
        group->second.emplace_back(middle, value);
    }
    return groups;
}

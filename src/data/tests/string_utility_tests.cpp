/*
 * Fixes how StringUtility turns table text into values, and what each kind does with text it
 * cannot read. By default | parts elements, & parts rows and a comma parts vector components; a
 * grid is rows of arrays of scalars, so the later tests build on the scalar rules. Numbers fall
 * back to zero, vectors to zero with a warning, colours to white silently and enums to their zero
 * value with an error, which LogCapture checks. The text tests cover markup, random strings,
 * abbreviation, character filtering and splitting keys.
 */
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "data/parsing/string_utility.h"
#include "platform/core/log.h"
#include "platform/core/random.h"

namespace {
// The gap between 1 and 4 lets the tests tell a value from a position and leaves undefined values
// such as 5 and 7.
enum class Mood { 开心 = 0, Sad = 1, Calm = 4 };
}  // namespace

// StringToEnum gets the names from here. The specialization has to come before the first use with
// Mood, which would otherwise instantiate the general template.
template <>
struct EnumTraits<Mood> {
    static constexpr std::string_view typeName = "Mood";
    static constexpr EnumEntry<Mood> entries[] = {{"开心", Mood::开心}, {"Sad", Mood::Sad}, {"Calm", Mood::Calm}};
};

TEST(StringUtilityScalars, ParseOrGiveZero) {
    // Spaces around a number and one sign are accepted. Other text gives 0 as a whole: 1.5 is not
    // cut to 1, and 99999999999, above the int limit 2147483647, does not wrap.
    struct IntCase {
        const char* text;
        int value;
    } ints[] = {{"12", 12}, {" -7 ", -7}, {"+3", 3}, {"", 0}, {"1.5", 0}, {"x", 0}, {"99999999999", 0}, {"+-1", 0}};
    for (auto c : ints) EXPECT_EQ(StringUtility::StringToInt(c.text), c.value) << c.text;
    EXPECT_EQ(StringUtility::StringToFloat("0.25"), 0.25f);
    EXPECT_EQ(StringUtility::StringToFloat("1e2"), 100.0f);
    EXPECT_EQ(StringUtility::StringToFloat("abc"), 0.0f);
    EXPECT_EQ(StringUtility::StringToFloat("inf"), 0.0f);
    for (const char* t : {"true", "True", "TRUE", " true "}) EXPECT_TRUE(StringUtility::StringToBool(t)) << t;
    for (const char* t : {"false", "1", "yes", ""}) EXPECT_FALSE(StringUtility::StringToBool(t)) << t;
    EXPECT_EQ(StringUtility::StringToByte("255"), 255);
    EXPECT_EQ(StringUtility::StringToByte("256"), 0);
    // A byte out of range gives 0 without wrapping, or -1 would read as 255.
    EXPECT_EQ(StringUtility::StringToByte("-1"), 0);
}

TEST(StringUtilityArrays, SplittingKeepsEmptyPiecesAndEmptyTextIsNoArray) {
    EXPECT_TRUE(StringUtility::StringToIntArray("").empty());
    // Three pieces: 1, an empty one and x; the last two read as 0 and keep their places.
    EXPECT_EQ(StringUtility::StringToIntArray("1||x"), (std::vector<int>{1, 0, 0}));
    EXPECT_EQ(StringUtility::StringToIntArray("1;2", ";"), (std::vector<int>{1, 2}));
    EXPECT_EQ(StringUtility::StringToStringArray("a||b"), (std::vector<std::string>{"a", "", "b"}));
    EXPECT_EQ(StringUtility::StringToFloatArray("0.5|2"), (std::vector<float>{0.5f, 2}));
    EXPECT_EQ(StringUtility::StringToBoolArray("true|no"), (std::vector<bool>{true, false}));

    auto strings = StringUtility::StringToStringArray2D("a|b&");
    ASSERT_EQ(strings.size(), 2u);
    EXPECT_EQ(strings[0].array, (std::vector<std::string>{"a", "b"}));
    // The row after the final & is empty text: for strings that is one empty piece, for numbers an
    // array of no elements, as the next case shows.
    EXPECT_EQ(strings[1].array, (std::vector<std::string>{""}));
    auto ints = StringUtility::StringToIntArray2D("1|2&");
    ASSERT_EQ(ints.size(), 2u);
    EXPECT_EQ(ints[0].array, (std::vector<int>{1, 2}));
    EXPECT_TRUE(ints[1].array.empty());
    EXPECT_TRUE(StringUtility::StringToIntArray2D("").empty());
    // The first separator given parts rows and the second elements, so 1;2 makes two rows of one
    // number.
    EXPECT_EQ(StringUtility::StringToFloatArray2D("1;2", ";", ",").size(), 2u);
    EXPECT_EQ(StringUtility::StringToBoolArray2D("true&false|true")[1].array, (std::vector<bool>{false, true}));
}

TEST(StringUtilityVectors, ComponentsAndFallbacks) {
    LogCapture log;
    EXPECT_EQ(StringUtility::StringToVector2("3"), Vector2(0, 0));
    EXPECT_TRUE(log.Contains(LogType::Warning, "String to Vector2 error"));
    // Too few components fail the whole vector, spare ones are ignored, and a component that does
    // not parse becomes 0 by itself.
    EXPECT_EQ(StringUtility::StringToVector2("1,2,3"), Vector2(1, 2));
    EXPECT_EQ(StringUtility::StringToVector2("1,x"), Vector2(1, 0));
    EXPECT_EQ(StringUtility::StringToVector3("1,2,3"), Vector3(1, 2, 3));
    EXPECT_EQ(StringUtility::StringToVector2Int("4;5", ";"), Vector2Int(4, 5));
    log.Clear();
    EXPECT_EQ(StringUtility::StringToVector3Int("1,2"), Vector3Int(0, 0, 0));
    EXPECT_TRUE(log.Contains(LogType::Warning, "String to Vector3 error"));
    log.Clear();
    EXPECT_EQ(StringUtility::StringToVector3(""), Vector3(0, 0, 0));
    EXPECT_TRUE(log.Contains("String to Vector3 error"));

    log.Clear();
    EXPECT_EQ(StringUtility::StringToColor("1,0,0"), Color(1, 0, 0, 1));
    EXPECT_EQ(StringUtility::StringToColor("1,0,0,0.5"), Color(1, 0, 0, 0.5f));
    EXPECT_EQ(StringUtility::StringToColor("x"), Color::white());
    EXPECT_EQ(StringUtility::StringToColor32("255,0,0"), Color32(255, 0, 0, 255));
    // A missing fourth component gives full alpha, 255, but one that is present and unreadable
    // gives 0.
    EXPECT_EQ(StringUtility::StringToColor32("255,0,0,x"), Color32(255, 0, 0, 0));
    EXPECT_EQ(StringUtility::StringToColor32("1"), Color32(255, 255, 255, 255));
    EXPECT_TRUE(log.Lines().empty()) << "colours fall back without a message";

    EXPECT_EQ(StringUtility::StringToVector2Array("0,0|1,2"), (std::vector<Vector2>{{0, 0}, {1, 2}}));
    // With "&" as element separator the whole text is one element whose second component,
    // the text 2|3, does not parse.
    EXPECT_EQ(StringUtility::StringToVector2Array("1,2|3,4", "&"), (std::vector<Vector2>{{1, 0}}));
    auto rows = StringUtility::StringToVector2Array2D("0,0|1,1&2,2");
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[1].array, (std::vector<Vector2>{{2, 2}}));
    EXPECT_TRUE(StringUtility::StringToColorArray("").empty());
    // An empty row yields no colours rather than one white fallback.
    EXPECT_EQ(StringUtility::StringToColor32Array2D("1,2,3&")[1].array.size(), 0u);
    EXPECT_EQ(StringUtility::StringToVector3IntArray("1,2,3|4,5,6")[1], Vector3Int(4, 5, 6));
}

TEST(StringUtilityEnums, NamesNumbersAndErrors) {
    LogCapture log;
    EXPECT_EQ(StringUtility::StringToEnum<Mood>(""), Mood::开心);
    EXPECT_EQ(StringUtility::StringToEnum<Mood>("4"), Mood::Calm);
    EXPECT_EQ(StringUtility::StringToEnum<Mood>("Sad"), Mood::Sad);
    EXPECT_EQ(StringUtility::StringToEnum<Mood>("开心"), Mood::开心);
    EXPECT_TRUE(log.Lines().empty());

    // 7 reads as a number but no entry has that value, so there is one error; an unknown name such
    // as sad logs two.
    EXPECT_EQ(StringUtility::StringToEnum<Mood>("7"), Mood::开心);
    EXPECT_TRUE(log.Contains(LogType::Error, "解析枚举错误 Mood : 7"));
    EXPECT_EQ(log.Lines().size(), 1u);
    log.Clear();
    EXPECT_EQ(StringUtility::StringToEnum<Mood>("sad"), Mood::开心);  // letter case matters
    EXPECT_TRUE(log.Contains(LogType::Error, "Requested value 'sad' was not found."));
    EXPECT_TRUE(log.Contains(LogType::Error, "解析枚举错误 Mood : sad"));
    log.Clear();
    // Combined names combine their values; 1 | 4 is not a value of Mood.
    EXPECT_EQ(StringUtility::StringToEnum<Mood>("Sad, Calm"), Mood::开心);
    // Both names exist, so the name lookup reports nothing, and only the check of the combined
    // value 5 fails.
    EXPECT_EQ(log.Count("解析枚举错误"), 1);
    EXPECT_EQ(log.Count("Requested value"), 0);

    EXPECT_EQ(StringUtility::StringToEnumArray<Mood>("Sad|4"), (std::vector<Mood>{Mood::Sad, Mood::Calm}));
    EXPECT_TRUE(StringUtility::StringToEnumArray<Mood>("").empty());
    auto grid = StringUtility::StringToEnumArray2D<Mood>("Sad&Calm|0");
    ASSERT_EQ(grid.size(), 2u);
    EXPECT_EQ(grid[1].array, (std::vector<Mood>{Mood::Calm, Mood::开心}));
}

TEST(StringUtilityText, ColourMarkupJoinAndRandomStrings) {
    // 0.5 x 255 = 127.5 rounds up to 128, hex 80.
    EXPECT_EQ(StringUtility::AddColor("hi", Color(1, 0.5f, 0, 1)), "<color=#FF8000FF>hi</color>");
    EXPECT_EQ(StringUtility::AddColor("a", "b", Color::black()), "<color=#000000FF>ab</color>");
    EXPECT_EQ(StringUtility::AddColor("a", "b", "c", Color::clear()), "<color=#00000000>abc</color>");
    EXPECT_EQ(StringUtility::AddColor(42, Color::red()), 42);

    EXPECT_EQ(StringUtility::Join(std::vector<int>{}), std::nullopt);
    EXPECT_EQ(StringUtility::Join(std::vector<int>{1, 2, 3}), "1,2,3");
    EXPECT_EQ(StringUtility::Join(std::vector<float>{0.5f, 1.0f}, "|"), "0.5|1");
    EXPECT_EQ(StringUtility::Join(std::vector<bool>{true, false}), "True,False");
    EXPECT_EQ(StringUtility::Join(std::vector<std::string>{"a", "b"}, " & "), "a & b");

    // A fixed seed keeps the check for M from depending on chance: drawn evenly from the first 63
    // characters, M is expected about 63 times in 4000.
    Random::InitState(7);
    const std::string alphabet = "abcdefghijklmnopqrstuvwxyzo0123456789QWERTYUIOPASDFGHJKLZXCCVBMN";
    std::string s = StringUtility::GetRandomString(4000);
    EXPECT_EQ(s.size(), 4000u);
    std::set<char> seen(s.begin(), s.end());
    for (char c : seen) EXPECT_NE(alphabet.find(c), std::string::npos);
    EXPECT_EQ(seen.count('N'), 0u) << "the alphabet's last character is never drawn";
    EXPECT_EQ(seen.count('M'), 1u);
    EXPECT_EQ(StringUtility::GetRandomString(0), "");
}

TEST(StringUtilityText, AbbreviationByDisplayWidth) {
    struct Case {
        const char* text;
        int length;
        const char* out;
    } cases[] = {
        {"ab图集", 3, "ab..."},        // widths 1, 1, 2: the third character brings 4 > 3
        {"ab图集", 4, "ab图..."},
        {"ab图集", 6, "ab图集"},        // never exceeds
        {"abcdef", 12, "abcdef"},     // at least twice the length: unchanged
        {"abcdef", 0, "abcdef"},
        {"", 3, ""},
        {"图集图集图集", 5, "图集..."},
        {"a\xF0\x9F\x98\x80z", 2, "a..."},  // a character above U+FFFF is two wide and never split
    };
    // Widths add up until a character would pass the limit, and the text is cut before it: 图集图集图集
    // with 5 goes 2, 4, 6, so two characters stay. The dots come on top of the limit.
    for (auto c : cases) EXPECT_EQ(StringUtility::AbbrevStringWithinLength(c.text, c.length, "..."), c.out) << c.text;
}

TEST(StringUtilityText, FullWidthAsciiAndEmoji) {
    // Full-width forms lie 0xFEE0 above ASCII, so U+FF21 becomes U+0041, the letter A; the wide
    // space U+3000 is outside that run and needs its own case.
    EXPECT_EQ(StringUtility::ToDBC("ＡＢＣ　１２３！～"), "ABC 123!~");
    EXPECT_EQ(StringUtility::ToDBC("图集5"), "图集5");

    LogCapture log;
    EXPECT_EQ(StringUtility::Asc("A"), 65);
    // 63 is the question mark, given for a character outside ASCII; -1 means the text is not a
    // single UTF-16 unit.
    EXPECT_EQ(StringUtility::Asc("图"), 63);
    EXPECT_EQ(StringUtility::Asc("AB"), -1);
    EXPECT_TRUE(log.Contains(LogType::Error, "Character is not valid."));
    EXPECT_EQ(StringUtility::Asc("\xF0\x9F\x98\x80"), -1);  // two UTF-16 units
    EXPECT_EQ(StringUtility::Chr(65), "A");
    EXPECT_EQ(StringUtility::Chr(0), std::string(1, '\0'));
    // 200 is within 0 to 255 but not ASCII, so it becomes a question mark, while 256 is refused.
    EXPECT_EQ(StringUtility::Chr(200), "?");
    log.Clear();
    EXPECT_EQ(StringUtility::Chr(-1), "");
    EXPECT_TRUE(log.Contains(LogType::Error, "ASCII Code is not valid."));
    EXPECT_EQ(StringUtility::Chr(256), "");

    // An emoji above U+FFFF, a private-use character, an unassigned one and a dingbat go.
    const std::string text = "好\xF0\x9F\x98\x80" "a\xEE\x80\x80" "b\xCD\xB8" "c\xE2\x9C\x82" "d\xE2\x9C\x81";
    // The literal is broken after escapes because a hex escape swallows the hex digits that follow
    // it, and a, b, c and d are such digits.
    EXPECT_EQ(StringUtility::FilterEmoji(text), "好abcd" "\xE2\x9C\x81");  // U+2701 lies before the range
    EXPECT_TRUE(StringUtility::IsFilterEmoji(text));
    EXPECT_FALSE(StringUtility::IsFilterEmoji("好abc ✁"));
}

TEST(StringUtilityText, PrefixedKeysSplitAndGroup) {
    using T = std::tuple<std::string, std::string, std::string>;
    EXPECT_EQ(StringUtility::Get3Segment("item_count12", "item_"), (T{"item_", "count", "12"}));
    EXPECT_EQ(StringUtility::Get3Segment("item_name", "item_"), (T{"item_", "name", ""}));
    EXPECT_EQ(StringUtility::Get3Segment("abc7"), (T{"", "abc", "7"}));
    EXPECT_EQ(StringUtility::Get3Segment("xyzname3", "item"), (T{"item", "ame", "3"}));  // only the length counts
    EXPECT_EQ(StringUtility::Get3Segment("lv1", "lv1"), (T{"lv1", "", ""}));  // digits never reach into the prefix

    std::vector<std::pair<std::string, int>> dic = {
        {"item_name1", 10}, {"other", 0}, {"item_count1", 20}, {"item_name2", 30}, {"item_x", 40}};
    // Groups follow the first appearance of each trailing number: item_name2 opens group 2. The
    // key item_x has no number and goes to the group with an empty name; the key other lacks the
    // prefix and is left out.
    auto groups = StringUtility::GetValuesWithoutPrefix(dic, "item_");
    ASSERT_EQ(groups.size(), 3u);
    EXPECT_EQ(groups[0].first, "1");
    EXPECT_EQ(groups[0].second, (std::vector<std::pair<std::string, int>>{{"name", 10}, {"count", 20}}));
    EXPECT_EQ(groups[1].first, "2");
    EXPECT_EQ(groups[1].second, (std::vector<std::pair<std::string, int>>{{"name", 30}}));
    EXPECT_EQ(groups[2].first, "");
    std::map<std::string, int> all = {{"a1", 1}, {"b1", 2}};
    EXPECT_EQ(StringUtility::GetValuesWithoutPrefix(all).size(), 1u);
}

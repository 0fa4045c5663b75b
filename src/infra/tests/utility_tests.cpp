/*
 * Checks the MD5 helpers and the `UtilityTool` functions for searching, shuffling, number and
 * colour texts, clamping and repeated callbacks. Most tests run a table of inputs against expected
 * results and name the failing input in the message. Conversions that report bad input through the
 * log are checked with a `LogCapture`, the others by the exception they throw. The repeat tests
 * need an engine scope, because their calls come as game time advances.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "infra/md5_utils.h"
#include "platform/core/md5.h"
#include "infra/utility_tool.h"
#include "platform/core/log.h"
#include "platform/core/random.h"

namespace {
TEST(MD5Utils, DigestsOfKnownTexts) {
    struct Case {
        const char* in;
        const char* hex;
    } cases[] = {
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"The quick brown fox jumps over the lazy dog", "9e107d9d372bb6826bd81d3542a419d6"},
        {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
         "57edf4a22be3c955ac49da2e2107b67a"},
        {"涂色", "4ebb446380c288bd58375cce0af96f8b"},  // UTF-8 bytes e6 b6 82 e8 89 b2
    };
    for (auto c : cases) EXPECT_EQ(MD5Utils::GetMD5Hash(c.in), c.hex) << c.in;
}

// The browser build's own digest gives OpenSSL's answer for every length around the padding
// boundaries (55/56/64 bytes and their multiples) and for bytes of every value.
TEST(MD5Utils, OwnDigestMatchesOpenSsl) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string text;
    for (int length = 0; length <= 300; ++length) {
        std::string hex;
        // Taken as unsigned, so the shift gives an index from 0 to 15 for bytes above 127 as well.
        for (unsigned char b : Md5Digest(text)) {
            hex += kHex[b >> 4];
            hex += kHex[b & 15];
        }
        ASSERT_EQ(hex, MD5Utils::GetMD5Hash(text)) << "length " << length;
        // Appended after the check, so `text` has exactly `length` bytes when it is hashed. 37 is
        // odd, so 256 consecutive lengths give 256 different byte values, starting 11, 48, 85.
        text += static_cast<char>((length * 37 + 11) & 0xff);
    }
}

TEST(UtilityTool, IndexOfAndContain) {
    int arr[] = {4, 7, 7, 9};
    EXPECT_EQ(UtilityTool::IndexOf(arr, 7), 1);
    EXPECT_EQ(UtilityTool::IndexOf(arr, 5), -1);
    std::vector<std::string> names{"a", "b"};
    EXPECT_TRUE(UtilityTool::Contain(names, std::string("b")));
    EXPECT_FALSE(UtilityTool::Contain(std::vector<int>{}, 0));
}

TEST(UtilityTool, ShuffleKeepsEveryElementAndEmptiesTheInput) {
    // A fixed seed makes the shuffles below repeatable.
    Random::InitState(3);
    std::vector<int> input{1, 2, 3, 4, 5, 6, 7, 8};
    std::vector<int> out = UtilityTool::ShuffleList(input);
    EXPECT_TRUE(input.empty());
    std::vector<int> sorted = out;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(sorted, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8}));
    // Every element reaches the first place over many shuffles.
    std::vector<int> firsts(3, 0);
    for (int i = 0; i < 300; ++i) {
        // Rebuilt on each pass, because shuffling empties the list it is given.
        std::vector<int> small{0, 1, 2};
        ++firsts[size_t(UtilityTool::ShuffleList(small).front())];
    }
    // An even shuffle gives about 100 of the 300 to each value; 50 leaves ample room for chance.
    for (int n : firsts) EXPECT_GT(n, 50);
}

TEST(UtilityTool, NumberTexts) {
    struct Case {
        const char* in;
        int value;
    } cases[] = {{"42", 42},   {"-7", -7},  {"+5", 5},        {" 12 ", 12}, {"", 0},          {"x", 0},
                 {"1.5", 0},   {"12a", 0},  {"2147483647", 2147483647}, {"2147483648", 0}, {"-", 0}, {"+-1", 0}};
    // Failure gives 0, the same as a real zero, so callers cannot tell them apart. Outer spaces
    // and one sign are accepted, and a value one past the `int` maximum gives 0 instead of
    // wrapping.
    for (auto c : cases) EXPECT_EQ(UtilityTool::StringToInt(c.in), c.value) << c.in;

    LogCapture log;
    EXPECT_EQ(UtilityTool::StringToIntList("1,x,3", ','), (std::vector<int>{1, 3}));
    EXPECT_TRUE(log.Contains(LogType::Error, "x不能转化为 int 型数据!"));
    EXPECT_EQ(UtilityTool::StringToIntList("4,,5", ','), (std::vector<int>{4, 5}));
    // The count runs over both calls: one message for x, one for the gap in "4,,5".
    EXPECT_EQ(log.Count("不能转化为 int 型数据!"), 2);  // the empty part too

    // Empty parts are kept, so three separators give four parts, and an empty text gives one empty
    // part.
    EXPECT_EQ(UtilityTool::StringToStringList("a||b|", '|'), (std::vector<std::string>{"a", "", "b", ""}));
    EXPECT_EQ(UtilityTool::StringToStringList("", '|'), (std::vector<std::string>{""}));
    EXPECT_EQ(UtilityTool::GetIntArrByString("3;1;2", ';'), (std::vector<int>{3, 1, 2}));
    // Unlike `StringToIntList`, which logs and skips a bad part, this one throws.
    EXPECT_THROW(UtilityTool::GetIntArrByString("3;;2", ';'), std::invalid_argument);
}

TEST(UtilityTool, ColourTexts) {
    // Eight digits carry their own alpha, so 0x80 = 128 wins over the argument 7.
    Color red = UtilityTool::HexToColor("#FF000080", 7);
    EXPECT_EQ(Color32(red), Color32(255, 0, 0, 128));
    EXPECT_FLOAT_EQ(red.a, 128 / 255.0f);
    // With six digits the alpha comes from the argument. The 0x prefix and lower case are
    // accepted.
    EXPECT_EQ(Color32(UtilityTool::HexToColor("0x00ff7f", 200)), Color32(0, 255, 127, 200));
    EXPECT_EQ(Color32(UtilityTool::HexToColor("10203040506")), Color32(0x10, 0x20, 0x30, 255));  // not 8: alpha given
    EXPECT_THROW(UtilityTool::HexToColor("#12345"), std::invalid_argument);
    EXPECT_THROW(UtilityTool::HexToColor("GG0000"), std::invalid_argument);

    EXPECT_EQ(UtilityTool::ColorToHex(Color32(255, 128, 0, 255)), "FF8000FF");
    // 0.5 * 255 = 127.5 is rounded to 128, written as 80.
    EXPECT_EQ(UtilityTool::ColorToHex(Color(0.5f, 0, 1, 0)), "8000FF00");
    EXPECT_EQ(UtilityTool::ColorToHex(UtilityTool::HexToColor("1A2B3C4D")), "1A2B3C4D");
}

TEST(UtilityTool, Clamp) {
    EXPECT_EQ(UtilityTool::Clamp(5, 0, 3), 3);
    EXPECT_EQ(UtilityTool::Clamp(-1, 0, 3), 0);
    EXPECT_EQ(UtilityTool::Clamp(2, 0, 3), 2);
    EXPECT_FLOAT_EQ(UtilityTool::Clamp(0.5f, 1.0f, 2.0f), 1.0f);
}
}  // namespace

#include "platform/engine/test_support.h"

namespace {
TEST(UtilityTool, RepeatIntervalCallsEachLoopAndEndsOnTheLast) {
    struct Case {
        bool trigger;
        int count;
        int expectedRepeats;  // after 2 s of 0.25 s loops
        int expectedEnds;
    } cases[] = {{false, 3, 3, 1}, {true, 3, 4, 1}, {false, 0, 1, 1}, {true, -1, 9, 0}};
    for (auto c : cases) {
        EngineTestScope scope;
        int repeats = 0, ends = 0;
        // Two seconds hold eight loops of 0.25 s. The trigger adds one call at the start, so a
        // count of 3 gives 4 repeats. A count of 0 behaves as one loop, and -1 runs on without an
        // end: 1 + 8 = 9.
        UtilityTool::RepeatInterval(c.trigger, c.count, 0.25f, [&] { ++repeats; }, [&] { ++ends; });
        scope.AdvanceSeconds(2.0, 0.125);
        EXPECT_EQ(repeats, c.expectedRepeats) << c.trigger << " " << c.count;
        EXPECT_EQ(ends, c.expectedEnds) << c.trigger << " " << c.count;
    }
    EngineTestScope scope;
    int repeats = 0, ends = 0;
    Tween t = UtilityTool::RepeatInterval(false, 5, 0.25f, [&] { ++repeats; }, [&] { ++ends; });
    scope.AdvanceSeconds(0.5, 0.125);
    // Killed after two of five loops: the repeats stop at 2 and the end callback is not called.
    t.Kill();
    scope.AdvanceSeconds(2.0, 0.125);
    EXPECT_EQ(repeats, 2);
    EXPECT_EQ(ends, 0);
}
}  // namespace

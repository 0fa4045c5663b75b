/*
 * Checks the codec against a table of well-formed and broken byte sequences, then against single
 * code points at the limits of the encoding. Each table row runs through validation, search,
 * repair and decoding, so the functions are also held to agree with one another. The expected
 * repairs are built from the replacement character's bytes, one copy for each ill-formed subpart.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/core/utf8.h"

namespace {

// U+FFFD in its three-byte UTF-8 form.
constexpr char kFFFD[] = "\xEF\xBF\xBD";

std::string Repeat(const char* s, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += s;
    return out;
}

// One replacement per maximal ill-formed subpart, as browsers decode.
TEST(Utf8, IllFormedSubpartsBecomeReplacementCharacters) {
    // A hex escape swallows every hex digit after it, so a letter placed straight after one must
    // not be a to f; the rows use z.
    struct Case {
        const char* name;
        std::string in;
        std::string valid;  // ToValidUtf8
        size_t firstBad;    // FindInvalidUtf8
    } cases[] = {
        {"ascii", "plain", "plain", std::string::npos},
        {"two scripts", "\xC3\xA9\xE4\xBD\xA0", "\xC3\xA9\xE4\xBD\xA0", std::string::npos},
        {"four bytes", "\xF0\x9F\x8E\xA8", "\xF0\x9F\x8E\xA8", std::string::npos},
        {"highest code point", "\xF4\x8F\xBF\xBF", "\xF4\x8F\xBF\xBF", std::string::npos},
        {"stray byte", "a\xFFz", "a" + Repeat(kFFFD, 1) + "z", 1},
        {"lone continuation", "\x80", Repeat(kFFFD, 1), 0},
        {"overlong two bytes", "\xC0\xAF", Repeat(kFFFD, 2), 0},
        {"overlong three bytes", "x\xE0\x80\xAF", "x" + Repeat(kFFFD, 3), 1},
        {"surrogate", "\xED\xA0\x80", Repeat(kFFFD, 3), 0},
        {"past U+10FFFF", "\xF4\x90\x80\x80", Repeat(kFFFD, 4), 0},
        {"no such lead", "\xF5\x80", Repeat(kFFFD, 2), 0},
        {"cut short", "\xE4\xBD", Repeat(kFFFD, 1), 0},
        {"cut short before ascii", "\xF0\x9F\x8Ez", Repeat(kFFFD, 1) + "z", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // An npos offset doubles as the mark of a valid row.
        EXPECT_EQ(IsValidUtf8(c.in), c.firstBad == std::string::npos);
        EXPECT_EQ(FindInvalidUtf8(c.in), c.firstBad);
        EXPECT_EQ(ToValidUtf8(c.in), c.valid);
        // Decoding agrees with the repaired text.
        EXPECT_EQ(DecodeUtf8(c.in), DecodeUtf8(c.valid));
        // For broken input the round trip yields the repaired text, not the original bytes.
        EXPECT_EQ(EncodeUtf8(DecodeUtf8(c.in)), c.valid);
    }
}

TEST(Utf8, DecodesCodePointsAndEncodesOnlyScalarValues) {
    // One code point of each encoded length, from one byte to four.
    EXPECT_EQ(DecodeUtf8("a\xC3\xA9\xE4\xB8\xAD\xF0\x9F\x98\x80"), (std::u32string{U'a', 0xE9, 0x4E2D, 0x1F600}));
    EXPECT_EQ(EncodeUtf8(std::u32string{U'a', 0xE9, 0x4E2D, 0x1F600}), "a\xC3\xA9\xE4\xB8\xAD\xF0\x9F\x98\x80");
    // Surrogates and values past U+10FFFF are no characters: they are written as U+FFFD.
    EXPECT_EQ(EncodeUtf8(std::u32string{0xD800, U'x', 0xDFFF, 0x110000}),
              Repeat(kFFFD, 1) + "x" + Repeat(kFFFD, 2));
    // 0x7FF is the last two-byte value and 0x800 the first three-byte one; the leading b shows
    // that appending keeps existing text.
    std::string out = "b";
    AppendUtf8(out, 0x7FF);
    AppendUtf8(out, 0x800);
    EXPECT_EQ(out, "b\xDF\xBF\xE0\xA0\x80");
}

}  // namespace

/*
 * Decides for each code point whether a line may end after it, from that code point and the next
 * one alone. The helpers sort characters into classes, and the first matching rule in the loop
 * wins, so the order of the rules is part of the result. No state is kept between calls.
 */
#include "linebreak.h"

static int is_mandatory(utf32_t c) {
    return c == 0x0A || c == 0x0B || c == 0x0C || c == 0x0D || c == 0x85 || c == 0x2028 || c == 0x2029;
}
static int is_space(utf32_t c) { return c == 0x20 || c == 0x09 || c == 0x3000; }
static int is_cjk(utf32_t c) {
    return (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xAC00 && c <= 0xD7AF) || (c >= 0xF900 && c <= 0xFAFF) ||
           (c >= 0xFF01 && c <= 0xFF60) || (c >= 0x20000 && c <= 0x3FFFF);
}
/* Characters a line never starts with. */
static int is_closing(utf32_t c) {
    static const utf32_t list[] = {')', ']', '}', ',', '.', '!', '?', ':', ';', '%', 0x2019, 0x201D, 0x2026,
                                   0x3001, 0x3002, 0x3009, 0x300B, 0x300D, 0x300F, 0x3011, 0x3015, 0x3017,
                                   0x30FB, 0x30FC, 0xFF01, 0xFF09, 0xFF0C, 0xFF0E, 0xFF1A, 0xFF1B, 0xFF1F,
                                   0xFF3D, 0xFF5D, 0x3041, 0x3043, 0x3045, 0x3047, 0x3049, 0x3063, 0x30A1,
                                   0x30A3, 0x30A5, 0x30A7, 0x30A9, 0x30C3};
    for (size_t i = 0; i < sizeof list / sizeof list[0]; ++i)
        if (list[i] == c) return 1;
    return 0;
}
/* Characters a line never ends with. */
static int is_opening(utf32_t c) {
    static const utf32_t list[] = {'(', '[', '{', 0x2018, 0x201C, 0x3008, 0x300A, 0x300C, 0x300E,
                                   0x3010, 0x3014, 0x3016, 0xFF08, 0xFF3B, 0xFF5B};
    for (size_t i = 0; i < sizeof list / sizeof list[0]; ++i)
        if (list[i] == c) return 1;
    return 0;
}

void init_linebreak(void) {}

void set_linebreaks_utf32(const utf32_t* s, size_t len, const char* lang, char* brks) {
    (void)lang;
    for (size_t i = 0; i < len; ++i) {
        utf32_t c = s[i];
        /* The end of the text counts as a mandatory break, which also keeps s[i + 1] inside the
           array below. */
        if (i + 1 == len) {
            brks[i] = LINEBREAK_MUSTBREAK;
            continue;
        }
        utf32_t n = s[i + 1];
        char b = LINEBREAK_NOBREAK;
        /* Must precede the mandatory test, or the line would break between the two halves of one
           line ending. */
        if (c == 0x0D && n == 0x0A) {
            b = LINEBREAK_NOBREAK;
        } else if (is_mandatory(c)) {
            b = LINEBREAK_MUSTBREAK;
        } else if (is_space(n) || is_mandatory(n) || is_closing(n) || is_opening(c)) {
            /* Comes before the allowing rule, so a CJK character followed by 0x3002 stays with it. */
            b = LINEBREAK_NOBREAK;
        } else if (is_space(c) || is_cjk(c) || is_cjk(n) || ((c == '-' || c == 0x2010) && n > 0x40)) {
            /* A hyphen allows a break only before code points above 0x40, so "-5" stays together. */
            b = LINEBREAK_ALLOWBREAK;
        }
        brks[i] = b;
    }
}

#pragma once
#include <string>

#include "platform/core/color.h"

// The value of one hexadecimal digit (either case), or -1 for any other character.
inline int HexDigitValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

/// Eight upper-case hex digits RRGGBBAA.
inline std::string HexRGBA(Color32 c) {
    static constexpr char digits[] = "0123456789ABCDEF";
    std::string out;
    for (uint8_t b : {c.r, c.g, c.b, c.a}) {
        out += digits[b >> 4];
        out += digits[b & 15];
    }
    return out;
}

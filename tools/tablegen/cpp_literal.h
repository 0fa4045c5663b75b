#pragma once
// A text as a C++ string literal; bytes outside printable ASCII become octal escapes (at most
// three digits, so a following digit cannot be swallowed).
#include <cstdio>
#include <string>

inline std::string Literal(const std::string& s) {
    std::string out = "\"";
    for (unsigned char c : s) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += char(c);
        } else if (c >= 0x20 && c < 0x7F) {
            out += char(c);
        } else {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\%03o", c);
            out += buf;
        }
    }
    return out + "\"";
}

/*
 * Checks and repairs UTF-8 with one shared step, SequenceAt, which measures the sequence at a
 * position; validation stops at the first bad one, repair replaces it and goes on.
 */
#include "platform/web/web_text.h"

#include "platform/core/utf8.h"

namespace {

// Length of the well-formed sequence starting at `i`, or 0 with `bad` = the length of the
// maximal ill-formed subpart to replace.
size_t SequenceAt(std::string_view s, size_t i, size_t& bad) {
    auto byte = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
    unsigned char b0 = byte(i);
    if (b0 < 0x80) return 1;
    size_t need = 0;
    // Only the second byte has a narrowed range; later ones take 80 to BF. ED A0 therefore fails
    // at A0, since ED lowers `hi` to 9F.
    unsigned char lo = 0x80, hi = 0xBF;
    if (b0 >= 0xC2 && b0 <= 0xDF) {
        need = 1;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
        need = 2;
        if (b0 == 0xE0) lo = 0xA0;  // overlong
        if (b0 == 0xED) hi = 0x9F;  // surrogates
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
        need = 3;
        if (b0 == 0xF0) lo = 0x90;  // overlong
        if (b0 == 0xF4) hi = 0x8F;  // above U+10FFFF
    } else {
        bad = 1;
        return 0;
    }
    size_t k = 1;
    for (; k <= need; ++k) {
        if (i + k >= s.size()) break;
        unsigned char b = byte(i + k);
        unsigned char l = k == 1 ? lo : 0x80, h = k == 1 ? hi : 0xBF;
        if (b < l || b > h) break;
    }
    if (k > need) return need + 1;
    // `k` counts the bytes accepted so far, at least 1, so callers always advance. E2 82 41 gives
    // 2: one replacement character, then the 41 is read again as "A".
    bad = k;
    return 0;
}

}  // namespace

bool IsValidUtf8(std::string_view bytes) {
    for (size_t i = 0; i < bytes.size();) {
        size_t bad = 0;
        size_t n = SequenceAt(bytes, i, bad);
        if (n == 0) return false;
        i += n;
    }
    return true;
}

std::string ToValidUtf8(std::string_view bytes) {
    if (IsValidUtf8(bytes)) return std::string(bytes);
    std::string out;
    out.reserve(bytes.size() + 8);
    for (size_t i = 0; i < bytes.size();) {
        size_t bad = 0;
        size_t n = SequenceAt(bytes, i, bad);
        if (n) {
            out.append(bytes.substr(i, n));
            i += n;
        } else {
            out.append("\xEF\xBF\xBD");
            i += bad;
        }
    }
    return out;
}

void AppendUtf8(std::string& out, char32_t c) { AppendUtf8CodePoint(out, c); }

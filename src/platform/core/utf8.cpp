/*
 * Validates, repairs and converts UTF-8 on top of utfcpp. ToValidUtf8 and DecodeUtf8 share Scan,
 * which splits the input into well-formed runs and ill-formed subparts, so both place their
 * replacements identically. Encoding goes through AppendUtf8, one code point at a time.
 */
#include "platform/core/utf8.h"

#include <utf8.h>

namespace {

constexpr char32_t kReplacement = 0xFFFD;

// Length of the maximal ill-formed subpart at `i` (at least 1): the longest start of a
// well-formed sequence that is cut short, or the single byte that can start none.
size_t IllFormedLength(std::string_view s, size_t i) {
    // char may be signed, and bytes from 0x80 up would then compare as negative.
    auto byte = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
    const unsigned char b0 = byte(i);
    size_t need = 0;
    // The range allowed for the second byte; some lead bytes narrow it below, while later bytes
    // take the full 80 to BF.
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
        if (b0 == 0xF4) hi = 0x8F;  // past U+10FFFF
    } else {
        return 1;
    }
    size_t k = 1;
    // k counts the bytes accepted so far, lead included. E4 BD at the end of the text gives 2,
    // hence one replacement. In E0 80 AF the 80 is below A0, so the length is 1, and the two
    // leftover bytes then fail singly, making three.
    for (; k <= need && i + k < s.size(); ++k) {
        const unsigned char b = byte(i + k);
        if (b < (k == 1 ? lo : 0x80) || b > (k == 1 ? hi : 0xBF)) break;
    }
    return k;
}

// Calls `valid(begin, end)` for each well-formed run and `bad()` for each ill-formed subpart.
template <class Valid, class Bad>
void Scan(std::string_view s, Valid valid, Bad bad) {
    const char* p = s.data();
    const char* end = p + s.size();
    while (p != end) {
        const char* stop = utf8::find_invalid(p, end);
        if (stop != p) valid(p, stop);
        if (stop == end) return;
        // The length is at least 1, so the loop always advances.
        p = stop + IllFormedLength(s, size_t(stop - s.data()));
        bad();
    }
}

}  // namespace

bool IsValidUtf8(std::string_view bytes) { return utf8::is_valid(bytes.begin(), bytes.end()); }

size_t FindInvalidUtf8(std::string_view bytes) {
    const char* stop = utf8::find_invalid(bytes.data(), bytes.data() + bytes.size());
    return stop == bytes.data() + bytes.size() ? std::string_view::npos : size_t(stop - bytes.data());
}

std::string ToValidUtf8(std::string_view bytes) {
    std::string out;
    // Only a first guess: a stray byte grows into three bytes when replaced.
    out.reserve(bytes.size());
    Scan(bytes, [&](const char* b, const char* e) { out.append(b, e); }, [&] { AppendUtf8(out, kReplacement); });
    return out;
}

std::u32string DecodeUtf8(std::string_view bytes) {
    std::u32string out;
    // Enough for any input, since each code point or replacement uses up at least one byte.
    out.reserve(bytes.size());
    // The unchecked decoder does no validation; it relies on Scan handing over well-formed runs
    // only.
    Scan(
        bytes,
        [&](const char* b, const char* e) {
            while (b != e) out.push_back(char32_t(utf8::unchecked::next(b)));
        },
        [&] { out.push_back(kReplacement); });
    return out;
}

std::string EncodeUtf8(std::u32string_view codePoints) {
    std::string out;
    out.reserve(codePoints.size());
    for (char32_t c : codePoints) AppendUtf8(out, c);
    return out;
}

void AppendUtf8(std::string& out, char32_t codePoint) {
    // Must come before the unchecked append, which would encode these values as they are.
    if ((codePoint >= 0xD800 && codePoint <= 0xDFFF) || codePoint > 0x10FFFF) codePoint = kReplacement;
    utf8::unchecked::append(uint32_t(codePoint), std::back_inserter(out));
}

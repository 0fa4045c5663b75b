/*
 * Replaces backslash escapes in UTF-8 text in a single pass from left to right. RegexUnescape
 * copies the runs between backslashes through Output::Bytes and hands each decoded escape to
 * Output::Unit as a UTF-16 unit. Output holds back a high surrogate until the next piece shows
 * whether it completes a pair, so a last FlushHigh is needed at the end. Malformed escapes leave
 * through Fail, which throws.
 */
#include "services/net/regex_unescape.h"

#include "platform/core/hex.h"
#include "platform/core/string_format.h"
#include "platform/web/web_text.h"

namespace {

int HexValue(char c) { return HexDigitValue(c); }

bool IsAsciiWordChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

[[noreturn]] void Fail(size_t offset, const std::string& what) {
    throw UnescapeException(FormatIndexed("Invalid escape at offset {0}: {1}", offset, what));
}

// Collects the result; escapes yield UTF-16 code units so that surrogate pairs written as two
// \u escapes can be joined.
struct Output {
    std::string out;
    // A high surrogate waiting for its low half; 0 means none, which is no surrogate value itself.
    char16_t pendingHigh = 0;

    void FlushHigh() {
        if (pendingHigh) {
            AppendUtf8(out, 0xFFFD);
            pendingHigh = 0;
        }
    }
    void Unit(char16_t u) {
        if (u >= 0xD800 && u <= 0xDBFF) {
            // Two high halves in a row: the earlier one can no longer be paired and becomes
            // U+FFFD.
            FlushHigh();
            pendingHigh = u;
            return;
        }
        if (u >= 0xDC00 && u <= 0xDFFF) {
            if (pendingHigh) {
                char32_t c = 0x10000 + ((char32_t(pendingHigh) - 0xD800) << 10) + (char32_t(u) - 0xDC00);
                pendingHigh = 0;
                AppendUtf8(out, c);
            } else {
                AppendUtf8(out, 0xFFFD);
            }
            return;
        }
        FlushHigh();
        AppendUtf8(out, u);
    }
    void Bytes(std::string_view b) {
        // Plain text between two halves breaks the pair, and the flush must come before the append
        // to keep the order.
        FlushHigh();
        out.append(b);
    }
};

}  // namespace

std::string RegexUnescape(std::string_view text) {
    if (text.find('\\') == std::string_view::npos) return std::string(text);
    Output o;
    o.out.reserve(text.size());
    size_t i = 0;
    while (i < text.size()) {
        // Searching bytes is sound in UTF-8, because the bytes of a multi-byte character are all
        // 0x80 or above and cannot look like a backslash.
        size_t slash = text.find('\\', i);
        if (slash == std::string_view::npos) {
            o.Bytes(text.substr(i));
            break;
        }
        if (slash > i) o.Bytes(text.substr(i, slash - i));
        // Kept for the error messages, which name the offset of the backslash while i moves on.
        size_t at = slash;
        i = slash + 1;
        if (i >= text.size()) Fail(at, "a backslash at the end of the text");
        char c = text[i++];
        if (c >= '0' && c <= '7') {
            int value = c - '0';
            // Takes at most two more octal digits: \101 goes 1, 8, 65 and gives "A". \18 stops
            // after the 1 and leaves the 8 as plain text.
            for (int n = 1; n < 3 && i < text.size() && text[i] >= '0' && text[i] <= '7'; ++n) value = value * 8 + (text[i++] - '0');
            // The cut turns \777, which is 511, into 255. That is the character U+00FF, written as
            // two UTF-8 bytes, and not a raw byte 0xFF.
            o.Unit(char16_t(value & 0xFF));
            continue;
        }
        switch (c) {
            case 'x':
            case 'u': {
                int digits = c == 'x' ? 2 : 4;
                int value = 0;
                for (int n = 0; n < digits; ++n) {
                    // The end of the text counts as a bad digit, so a cut-off escape fails without
                    // reading past the end.
                    int h = i < text.size() ? HexValue(text[i]) : -1;
                    if (h < 0) Fail(at, FormatIndexed("\\{0} needs {1} hex digits", c, digits));
                    value = value * 16 + h;
                    ++i;
                }
                o.Unit(char16_t(value));
                break;
            }
            case 'a': o.Unit(0x07); break;
            case 'b': o.Unit(0x08); break;
            case 'e': o.Unit(0x1B); break;
            case 'f': o.Unit(0x0C); break;
            case 'n': o.Unit(0x0A); break;
            case 'r': o.Unit(0x0D); break;
            case 't': o.Unit(0x09); break;
            case 'v': o.Unit(0x0B); break;
            case 'c': {
                if (i >= text.size()) Fail(at, "\\c needs a control letter");
                char k = text[i++];
                if (k >= 'a' && k <= 'z') k = char(k - 'a' + 'A');
                // Control characters lie 64 below their letters: \cj becomes "J", 74 - 64 = 10, a
                // line feed. "@" gives 0 and "_" gives 31, the two ends of the range.
                int value = k - '@';
                if (value < 0 || value >= 0x20) Fail(at, "unrecognised control character");
                o.Unit(char16_t(value));
                break;
            }
            default:
                // Letters, digits, underscore and any non-ASCII character (letters of other
                // scripts) have no meaning after a backslash.
                if (static_cast<unsigned char>(c) >= 0x80) Fail(at, "unrecognised escape sequence before a non-ASCII character");
                if (IsAsciiWordChar(c)) Fail(at, FormatIndexed("unrecognised escape sequence \\{0}", c));
                o.Unit(char16_t(c));
        }
    }
    // A high surrogate at the very end of the text has nothing left to pair with and becomes
    // U+FFFD.
    o.FlushHigh();
    return o.out;
}

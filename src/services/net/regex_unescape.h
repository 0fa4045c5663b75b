#pragma once
// The unescaping that the publisher's servers rely on: every escape sequence of the usual
// regular-expression syntax in a text is replaced by the character it stands for, so a server
// may send any text as \u escapes. Understood: \a \b \t \n \v \f \r \e, \x with two hex digits,
// \u with four (a pair of \u surrogates makes one character), up to three octal digits after
// \0..\7 (the value cut to one byte), \c with a letter or @[\]^_ (a control character), and a
// backslash before any character that is not a letter, digit or underscore (that character).
// Anything else is an error.
#include <stdexcept>
#include <string>
#include <string_view>

class UnescapeException final : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// `text` (UTF-8) with its escape sequences replaced; throws UnescapeException on a sequence
/// without meaning. A lone surrogate becomes U+FFFD so the result is always valid UTF-8.
std::string RegexUnescape(std::string_view text);

#pragma once
// Text taken from the network: answers are bytes, the game's texts are UTF-8.
#include <string>
#include <string_view>

/// Whether `bytes` is well-formed UTF-8 (no overlong forms, no surrogates, nothing above
/// U+10FFFF).
bool IsValidUtf8(std::string_view bytes);

/// `bytes` with every ill-formed sequence replaced by U+FFFD, one replacement per maximal
/// ill-formed subpart (the way browsers decode). Well-formed input comes back unchanged.
std::string ToValidUtf8(std::string_view bytes);

/// Appends the UTF-8 form of `codePoint`; surrogates and values above U+10FFFF become U+FFFD.
void AppendUtf8(std::string& out, char32_t codePoint);

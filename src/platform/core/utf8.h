#pragma once
// The game's one UTF-8 codec (utfcpp underneath). Ill-formed input (stray or cut-short bytes,
// overlong forms, surrogates, values past U+10FFFF) becomes U+FFFD, one replacement per maximal
// ill-formed subpart, the way browsers decode; well-formed text passes through unchanged.
#include <cstddef>
#include <string>
#include <string_view>

/// Whether `bytes` is well-formed UTF-8.
bool IsValidUtf8(std::string_view bytes);

/// Offset of the first ill-formed byte of `bytes`, or std::string_view::npos when it is valid.
size_t FindInvalidUtf8(std::string_view bytes);

/// `bytes` with every ill-formed subpart replaced by U+FFFD.
std::string ToValidUtf8(std::string_view bytes);

/// The code points of `bytes`, ill-formed subparts read as U+FFFD.
std::u32string DecodeUtf8(std::string_view bytes);

/// The UTF-8 form of `codePoints`; surrogates and values past U+10FFFF are written as U+FFFD.
std::string EncodeUtf8(std::u32string_view codePoints);

/// Appends the UTF-8 form of one code point (surrogates and values past U+10FFFF as U+FFFD).
void AppendUtf8(std::string& out, char32_t codePoint);

#pragma once
// Character classes used by the emoji filter of StringUtility, by code point.

/// A Basic Multilingual Plane code point that the Unicode 14.0 character database leaves
/// unassigned (general category Cn). Code points above U+FFFF are never asked about: the
/// filter removes all of them.
bool IsUnassignedBmpCodePoint(char32_t c);

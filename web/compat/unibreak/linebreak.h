/* Line-break opportunities for the browser build, with the interface of libunibreak (whose
 * source Debian's archive here does not carry). The rules are a compact subset of the Unicode
 * line breaking algorithm: mandatory breaks after line and paragraph separators, breaks after
 * spaces and hyphens, and between CJK characters, never before closing punctuation or after
 * opening punctuation. Desktop and phone builds link the real library. */
#ifndef GAME_WEB_LINEBREAK_H
#define GAME_WEB_LINEBREAK_H
#include <stddef.h>
#ifdef __cplusplus
extern "C" {
#endif
typedef unsigned int utf32_t;
#define LINEBREAK_MUSTBREAK 0
#define LINEBREAK_ALLOWBREAK 1
#define LINEBREAK_NOBREAK 2
#define LINEBREAK_INSIDEACHAR 3
void init_linebreak(void);
/* brks[i] tells whether a line may (or must) end after s[i]; lang is ignored. */
void set_linebreaks_utf32(const utf32_t* s, size_t len, const char* lang, char* brks);
#ifdef __cplusplus
}
#endif
#endif

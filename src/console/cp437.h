#pragma once
// Code page 437: the glyph of every byte, and the way back from the
// characters a UTF-8 terminal types to the bytes the program works with.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace giro {

// The Unicode character that shows the byte's glyph (NUL shows as a blank).
char32_t cp437Glyph(std::uint8_t byte);
// Whether a character shows ink. A blank and a no-break space (byte 0xFF's
// glyph) show only their background: their foreground cannot be seen.
bool showsInk(char32_t glyph);
// The byte whose glyph is cp. Only bytes 32..126 and 128..255 come back: the
// glyphs of the control bytes never do, so typing ☺ can never become Ctrl+A.
std::optional<std::uint8_t> cp437FromUnicode(char32_t cp);
// A printable ASCII character that stands in for the byte's glyph on a
// terminal without UTF-8; never a control byte.
char asciiStandIn(std::uint8_t byte);
// Whether the Linux console's usual fonts show the byte's glyph: the kernel's
// own font has all of code page 437, but the Lat15 fonts that distributions
// load in its place lack the pictures of the control bytes, some blocks,
// most Greek letters and a few signs.
bool consoleFontShows(std::uint8_t byte);
// Appends cp in UTF-8; a value that is no character gives U+FFFD.
void appendUtf8(std::string& out, char32_t cp);
// How many bytes the UTF-8 character opened by lead has; 0 for a byte that
// cannot open one (a continuation byte, an overlong or out-of-range lead).
std::size_t utf8Length(unsigned char lead);
// The character of a complete UTF-8 sequence, its length as its lead says and
// its continuation bytes checked by the caller; nothing for an overlong form,
// a surrogate or a value beyond U+10FFFF.
std::optional<char32_t> decodeUtf8(std::string_view bytes);

}  // namespace giro

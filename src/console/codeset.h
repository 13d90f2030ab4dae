#pragma once
// Whether the locale the environment names writes UTF-8, told from the
// names alone: loading the locale would cost more memory and time than all
// the rest of the program's start.

#include <string_view>

namespace giro {

// The first of LC_ALL, LC_CTYPE and LANG that is set and not empty decides,
// as it does for setlocale: UTF-8 when its codeset (after '.', before '@')
// is UTF-8 or utf8, in any case. None set: the C locale, no UTF-8.
bool namesUtf8(std::string_view lcAll, std::string_view lcCtype, std::string_view lang);

}  // namespace giro

/*
 * Cuts the codeset out of one locale name and compares it with the known spellings of UTF-8.
 */
#include "console/codeset.h"

#include <algorithm>
#include <array>
#include <cctype>

namespace giro {
namespace {

constexpr std::array<std::string_view, 2> kUtf8Names = {"utf-8", "utf8"};

bool sameLetters(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           // tolower is undefined for a negative char, hence the casts.
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

}  // namespace

bool namesUtf8(std::string_view lcAll, std::string_view lcCtype, std::string_view lang) {
  // LC_ALL=C still wins over a UTF-8 LANG, and then gives false.
  const std::string_view name = !lcAll.empty() ? lcAll : !lcCtype.empty() ? lcCtype : lang;
  const std::size_t dot = name.find('.');
  if (dot == std::string_view::npos) return false;
  std::string_view codeset = name.substr(dot + 1);
  // Without '@', find gives npos and substr keeps everything: "de_DE.UTF-8@euro" and "de_DE.UTF-8"
  // both leave "UTF-8".
  codeset = codeset.substr(0, codeset.find('@'));
  return std::any_of(kUtf8Names.begin(), kUtf8Names.end(),
                     [&](std::string_view utf8) { return sameLetters(codeset, utf8); });
}

}  // namespace giro

/*
 * Tests how namesUtf8 judges the values of LC_ALL, LC_CTYPE and LANG: the first of them that isn't
 * empty decides alone, and it counts as UTF-8 just when its codeset part, spelled UTF-8, Utf-8 or
 * utf8, says so.
 */
#include "console/codeset.h"

#include <gtest/gtest.h>

#include <vector>

namespace giro {
namespace {

TEST(Codeset, TheFirstLocaleVariableSetSaysWhetherItIsUtf8) {
  struct Case {
    const char* lcAll;
    const char* lcCtype;
    const char* lang;
    bool utf8;
  };
  const std::vector<Case> cases = {
      {"", "", "C.UTF-8", true},
      {"", "", "it_IT.UTF-8", true},
      {"", "", "it_IT.utf8", true},
      {"", "", "de_DE.UTF-8@euro", true},
      {"", "", "en_US.Utf-8", true},
      {"C", "", "C.UTF-8", false},  // LC_ALL over LANG
      {"", "POSIX", "C.UTF-8", false},
      {"", "it_IT.UTF-8", "C", true},  // LC_CTYPE over LANG
      {"", "", "it_IT", false},        // no codeset named: the locale's own, Latin-1
      {"", "", "it_IT.ISO-8859-15@euro", false},
      {"", "", "en_US.UTF-16", false},
      {"", "", "", false},
      {"", "", "C", false},
  };
  // EXPECT lets the later rows run after a mismatch, so the message names the three inputs.
  for (const Case& k : cases)
    EXPECT_EQ(namesUtf8(k.lcAll, k.lcCtype, k.lang), k.utf8) << k.lcAll << "|" << k.lcCtype << "|" << k.lang;
}

}  // namespace
}  // namespace giro

#include "console/cp437.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace giro {
namespace {

struct KnownGlyph {
  std::uint8_t byte;
  char32_t cp;
};

// Taken from the IBM PC character set chart, not from the table.
constexpr KnownGlyph kKnownGlyphs[] = {
    {0x01, 0x263A}, {0x02, 0x263B}, {0x03, 0x2665}, {0x0D, 0x266A}, {0x18, 0x2191}, {0x1B, 0x2190},
    {0x1F, 0x25BC}, {0x20, 0x0020}, {0x41, 0x0041}, {0x7E, 0x007E}, {0x7F, 0x2302}, {0x80, 0x00C7},
    {0x81, 0x00FC}, {0x82, 0x00E9}, {0x85, 0x00E0}, {0x8A, 0x00E8}, {0x8D, 0x00EC}, {0x95, 0x00F2},
    {0x97, 0x00F9}, {0x9C, 0x00A3}, {0x9E, 0x20A7}, {0xA8, 0x00BF}, {0xB0, 0x2591}, {0xB3, 0x2502},
    {0xBA, 0x2551}, {0xBB, 0x2557}, {0xC4, 0x2500}, {0xC8, 0x255A}, {0xC9, 0x2554}, {0xCD, 0x2550},
    {0xDA, 0x250C}, {0xDB, 0x2588}, {0xDF, 0x2580}, {0xE1, 0x00DF}, {0xE3, 0x03C0}, {0xF8, 0x00B0},
    {0xFD, 0x00B2}, {0xFE, 0x25A0}, {0xFF, 0x00A0},
};

TEST(Cp437, KnownGlyphsAndTheWayBack) {
  for (const KnownGlyph& known : kKnownGlyphs) {
    SCOPED_TRACE(testing::Message() << "byte 0x" << std::hex << int{known.byte});
    EXPECT_EQ(cp437Glyph(known.byte), known.cp);
    // Byte 0x03 shows as the heart U+2665, yet the heart gives no byte back, so that a typed glyph
    // can't turn into a control key.
    if (known.byte >= 32 && known.byte != 127) {
      EXPECT_EQ(cp437FromUnicode(known.cp), known.byte);
    } else {
      EXPECT_EQ(cp437FromUnicode(known.cp), std::nullopt);
    }
  }
}

TEST(Cp437, EveryMappableByteComesBack) {
  for (int byte = 32; byte < 256; ++byte) {
    if (byte == 127) continue;
    const auto b = static_cast<std::uint8_t>(byte);
    EXPECT_EQ(cp437FromUnicode(cp437Glyph(b)), b) << "byte " << byte;
  }
}

TEST(Cp437, ControlGlyphsNeverComeBackAsControlBytes) {
  for (int byte = 0; byte < 32; ++byte) {
    const auto back = cp437FromUnicode(cp437Glyph(static_cast<std::uint8_t>(byte)));
    // Byte 0 is why a result of 32 or more is let through: it shows as a blank, and the blank
    // comes back as 32.
    EXPECT_TRUE(!back || *back >= 32) << "byte " << byte;
  }
  EXPECT_EQ(cp437FromUnicode(cp437Glyph(127)), std::nullopt);
  for (char32_t cp = 0; cp < 32; ++cp) EXPECT_EQ(cp437FromUnicode(cp), std::nullopt);
  EXPECT_EQ(cp437FromUnicode(0x7F), std::nullopt);
}

TEST(Cp437, CharactersOutsideThePageHaveNoByte) {
  for (const char32_t cp : {0x00C0u, 0x00F0u, 0x20ACu, 0x1F600u, 0xFFFDu, 0x110000u}) {
    EXPECT_EQ(cp437FromUnicode(cp), std::nullopt) << std::hex << std::uint32_t{cp};
  }
}

// NUL shows as a blank, like the space; every other byte has a glyph of its own.
TEST(Cp437, GlyphsAreDistinct) {
  std::set<char32_t> seen;
  for (int byte = 1; byte < 256; ++byte) {
    EXPECT_TRUE(seen.insert(cp437Glyph(static_cast<std::uint8_t>(byte))).second) << "byte " << byte;
  }
  EXPECT_EQ(cp437Glyph(0), U' ');
}

TEST(Cp437, StandInsArePrintableAscii) {
  for (int byte = 0; byte < 256; ++byte) {
    const char c = asciiStandIn(static_cast<std::uint8_t>(byte));
    EXPECT_GE(c, 32) << "byte " << byte;
    EXPECT_LE(c, 126) << "byte " << byte;
  }
  for (int byte = 32; byte < 127; ++byte) EXPECT_EQ(asciiStandIn(static_cast<std::uint8_t>(byte)), byte);
}

TEST(Cp437, StandInsOfTheProgramsOwnCharacters) {
  struct Case {
    std::uint8_t byte;
    char standIn;
  };
  // Accented letters lose their accent, lines and corners become -, | or +, blocks become #, and
  // the glyphs of bytes 1 and 127 become a question mark.
  const Case cases[] = {
      {0x82, 'e'}, {0x85, 'a'}, {0x8A, 'e'}, {0x8D, 'i'}, {0x95, 'o'}, {0x97, 'u'}, {0x80, 'C'}, {0x90, 'E'},
      {0x9C, 'L'}, {0xC4, '-'}, {0xCD, '-'}, {0xB3, '|'}, {0xBA, '|'}, {0xC9, '+'}, {0xBB, '+'}, {0xDA, '+'},
      {0xC5, '+'}, {0xDB, '#'}, {0xB1, '#'}, {0xDF, '#'}, {0x01, '?'}, {0x7F, '?'},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(asciiStandIn(c.byte), c.standIn) << "byte 0x" << std::hex << int{c.byte};
  }
}

TEST(Cp437, Utf8Encoding) {
  struct Case {
    char32_t cp;
    std::string bytes;
  };
  // The values sit at the ends of the lengths: U+07FF is the last with two bytes, U+0800 the first
  // with three. U+00E9 splits into 3 and 0x29, giving 0xC0 + 3 and 0x80 + 0x29. A surrogate or a
  // value above U+10FFFF is written as U+FFFD, EF BF BD.
  const Case cases[] = {
      {U'A', "A"},
      {0x00E9, "\xC3\xA9"},
      {0x07FF, "\xDF\xBF"},
      {0x0800, "\xE0\xA0\x80"},
      {0x2550, "\xE2\x95\x90"},
      {0xFFFF, "\xEF\xBF\xBF"},
      {0x10000, "\xF0\x90\x80\x80"},
      {0x10FFFF, "\xF4\x8F\xBF\xBF"},
      {0xD800, "\xEF\xBF\xBD"},
      {0x110000, "\xEF\xBF\xBD"},
  };
  for (const Case& c : cases) {
    // The x already there must survive: appendUtf8 adds to the string and does not replace it.
    std::string out = "x";
    appendUtf8(out, c.cp);
    EXPECT_EQ(out, "x" + c.bytes) << std::hex << std::uint32_t{c.cp};
  }
}

}  // namespace
}  // namespace giro

/*
 * Checks how screen cells become console attributes, with the foreground in the low four bits and
 * the background in the high four. A cell's colour number first goes through the palette to a
 * colour code, and the code then to the nearest of the sixteen console colours. The last test
 * covers the variant that puts the console's own default colours in place of light grey ink and
 * black background.
 */
#include "console/console_attributes.h"

#include <gtest/gtest.h>

#include <vector>

namespace giro {
namespace {

// The program's palette: colour 0 shown as blue, colour 1 as green.
constexpr Palette kPlayPalette = {1, 2, 2, 3, 4, 5, 20, 7, 56, 57, 58, 59, 60, 61, 62, 63};

// Attributes as the console takes them: blue 1, green 2, red 4, intensity 8,
// the background the same shifted by 4.
TEST(ConsoleAttributes, EachColourNumberOnTheBlueBackground) {
  // Background 0 has code 1, blue, hence the high digit 1 throughout. Colours 1 and 2 share code 2
  // and so give the same 0x12, while colour 6 has code 20 and gives 0x16.
  const std::vector<std::uint16_t> expected = {0x11, 0x12, 0x12, 0x13, 0x14, 0x15, 0x16, 0x17,
                                               0x18, 0x19, 0x1A, 0x1B, 0x1C, 0x1D, 0x1E, 0x1F};
  for (std::uint8_t fg = 0; fg < 16; ++fg)
    EXPECT_EQ(consoleAttribute(Cell{'x', fg, 0}, kPlayPalette), expected[fg]) << "colour " << int{fg};
}

TEST(ConsoleAttributes, TheStandardPaletteGivesTheStandardColours) {
  // The background is shifted up by four bits: 14 on 1 gives 0x10 + 0x0E = 0x1E.
  EXPECT_EQ(consoleAttribute(Cell{' ', 7, 0}, kStandardPalette), 0x07);
  EXPECT_EQ(consoleAttribute(Cell{' ', 14, 1}, kStandardPalette), 0x1E);
  EXPECT_EQ(consoleAttribute(Cell{' ', 6, 4}, kStandardPalette), 0x46);
}

TEST(ConsoleAttributes, CodesOutsideTheSixteenTakeTheNearest) {
  struct Case {
    std::uint8_t code;
    int colour;
  };
  // 6 (170,170,0) is nearest brown, 36 (255,0,0) red, 9 (0,0,255) blue,
  // 24 (0,85,85) grey.
  const std::vector<Case> cases = {{0, 0}, {1, 1}, {20, 6}, {63, 15}, {6, 6}, {36, 4}, {9, 1}, {24, 8}};
  // By squared distance, code 36 lies 7225 from red but 14450 from bright red. The code is widened
  // to int for the message, as a uint8_t would print as a character.
  for (const Case& c : cases) EXPECT_EQ(consoleColour(c.code), c.colour) << "code " << int{c.code};
}

TEST(ConsoleAttributes, TheTableHoldsTheVgaColours) {
  // The index is the attribute's own number, so blue is 1 and red is 4, the reverse of the ANSI
  // order. Entry 6 has green at 85, not 170, which makes it brown.
  const std::array<Rgb, 16> expected = {{
      {0, 0, 0},
      {0, 0, 170},
      {0, 170, 0},
      {0, 170, 170},
      {170, 0, 0},
      {170, 0, 170},
      {170, 85, 0},
      {170, 170, 170},
      {85, 85, 85},
      {85, 85, 255},
      {85, 255, 85},
      {85, 255, 255},
      {255, 85, 85},
      {255, 85, 255},
      {255, 255, 85},
      {255, 255, 255},
  }};
  EXPECT_EQ(consoleColourTable(), expected);
}

// Black on the console's default of bright white on dark cyan (0x3F).
TEST(ConsoleAttributes, TheLastScreenTakesTheConsolesOwnDefaults) {
  struct Case {
    const char* what;
    Cell cell;
    std::uint16_t defaults;
    std::uint16_t attribute;
  };
  // Ink 7 takes the low digit of the defaults and background 0 the high one; other colours stay.
  // Yellow, 14, on 0 with 0x3F gives 3 and E, 0x3E. Colour 0 is replaced as a background but not
  // as ink, as the last row shows.
  const std::vector<Case> cases = {
      {"light grey on black: the defaults", {'a', 7, 0}, 0x3F, 0x3F},
      {"light grey on black, grey on black defaults", {'a', 7, 0}, 0x07, 0x07},
      {"yellow on black: yellow on the default background", {'a', 14, 0}, 0x3F, 0x3E},
      {"magenta on black", {'a', 5, 0}, 0xF0, 0xF5},
      {"light grey on red: the default ink on red", {'a', 7, 4}, 0x3F, 0x4F},
      {"black ink stays black", {'a', 0, 0}, 0x3F, 0x30},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ownColourAttribute(c.cell, kStandardPalette, c.defaults), c.attribute) << c.what;
}

}  // namespace
}  // namespace giro

/*
 * Plays showTitle on a test rig with scripted keys, and checks the screen it draws, the key it
 * consumes, the beep and the result that says whether the program goes on. The rig keeps a copy of
 * the screen at each wait for a key; the tests compare those copies with expected text and
 * colours, and with the screen left after the key.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "console/keys.h"
#include "consultation/consultation.h"
#include "support/consultation_rig.h"
#include "support/expected_screens.h"

namespace giro::test {
namespace {

// The text is 70 characters long with its two leading blanks, which is the width of the colour
// check on row 2.
const std::string kPrompt = "  Premere ESC per terminare, qualsiasi altro tasto per farsi visitare.";

// Rows 7..13, columns 28..50: the frame and its diagonal sweep.
const std::vector<std::string> kFrameRows = {
    "***********************", "*                     *", "*  I L   D O T T O R  *",
    "*                     *", "* G I R O S C O P I O *", "*                     *",
    "***********************",
};
// One hex digit for each cell. With row i and column j counted from 0, the colour is the smaller
// of i+j+1 and 30-i-j: i+j = 14 and 15 both give f, and 16 gives e. The one exception is the top
// left corner, which has 2 instead of 1.
const std::vector<std::string> kFrameColours = {
    "223456789abcdeffedcba98", "23456789abcdeffedcba987", "3456789abcdeffedcba9876",
    "456789abcdeffedcba98765", "56789abcdeffedcba987654", "6789abcdeffedcba9876543",
    "789abcdeffedcba98765432",
};

// Returns the screen as it stood at the first wait for a key, or a default Screen if there was no
// wait. The result of showTitle goes into goesOn.
Screen titleShownWith(Rig& rig, std::vector<std::string> keys, bool& goesOn) {
  // Leftovers of an earlier screen must not survive the title.
  rig.con.screen.at(20, 5).ch = 'x';
  rig.con.screen.at(1, 80).ch = 'x';
  script(rig.host, {burst(std::move(keys))});
  play([&] { goesOn = showTitle(rig.con); });
  return rig.keyWaitScreens.empty() ? Screen{} : rig.keyWaitScreens.front();
}

TEST(Title, FrameAndPromptCellByCell) {
  Rig rig;
  bool goesOn = false;
  const Screen s = titleShownWith(rig, {"x"}, goesOn);

  std::map<int, std::string> rows{{2, kPrompt}};
  // 27 blanks put the frame's first character in column 28.
  for (int i = 0; i < 7; ++i) rows[7 + i] = std::string(27, ' ') + kFrameRows[i];
  EXPECT_EQ(screenText(s), screenWith(rows));
  EXPECT_EQ(screenText(s), expectedScreen("title"));

  for (int i = 0; i < 7; ++i) {
    EXPECT_EQ(textAt(s, 7 + i, 28, 23), kFrameRows[i]) << "row " << 7 + i;
    EXPECT_EQ(coloursAt(s, 7 + i, 28, 23), kFrameColours[i]) << "row " << 7 + i;
  }
  EXPECT_EQ(s.at(7, 28).fg, 2) << "the raised corner";
  EXPECT_EQ(s.at(7, 29).fg, 2);
  for (int i = 0; i < 7; ++i)
    for (int j : {15 - i, 16 - i}) EXPECT_EQ(s.at(7 + i, 27 + j).fg, 15) << "i=" << i << " j=" << j;

  EXPECT_EQ(coloursAt(s, 2, 1, 70), std::string(70, '5'));
  EXPECT_EQ(s.row, 3);
  EXPECT_EQ(s.col, 1);
  // Fatal, so that a wrong background is reported once and not for cell after cell.
  for (const Cell& c : s.cells) ASSERT_EQ(c.bg, 0);
}

struct KeyCase {
  const char* what;
  std::string key;
  bool goesOn;
  int beeps;
  friend void PrintTo(const KeyCase& c, std::ostream* os) { *os << c.what; }
};

class TitleKey : public testing::TestWithParam<KeyCase> {};

TEST_P(TitleKey, OnlyEscEndsAndEveryOtherKeyBeepsOnce) {
  const KeyCase& k = GetParam();
  Rig rig;
  // Starts as the opposite of the expected result, so the test fails if showTitle never sets it.
  bool goesOn = !k.goesOn;
  const Screen waiting = titleShownWith(rig, {k.key, "q"}, goesOn);
  EXPECT_EQ(goesOn, k.goesOn);
  EXPECT_EQ(rig.host.beeps, k.beeps);
  EXPECT_EQ(screenText(rig.con.screen), screenText(waiting)) << "nothing more is written";
  EXPECT_EQ(rig.con.screen.cells, waiting.cells);
  // The key is consumed, the one typed after it still waits.
  EXPECT_EQ(rig.con.typeAhead, std::deque<std::string>{"q"});
}

// The "scan 27" case is an extended key whose code equals the ASCII number of Esc; it must count
// as any other key.
INSTANTIATE_TEST_SUITE_P(Keys, TitleKey,
                         testing::Values(KeyCase{"Esc", charKey(kEsc), false, 0},
                                         KeyCase{"lower", "a", true, 1}, KeyCase{"upper", "Z", true, 1},
                                         KeyCase{"Enter", charKey(kEnter), true, 1},
                                         KeyCase{"digit", "1", true, 1},
                                         KeyCase{"F1", extendedKey(Scan::F1), true, 1},
                                         KeyCase{"Up", extendedKey(Scan::Up), true, 1},
                                         KeyCase{"scan 27", extendedKey(27), true, 1}),
                         [](const auto& info) {
                           // GoogleTest allows only letters, digits and underscores in these
                           // names, so "scan 27" becomes "scan_27".
                           std::string name = info.param.what;
                           for (char& c : name)
                             if (c == ' ') c = '_';
                           return name;
                         });

TEST(Title, WaitsThroughIdleWaitsWithoutRedrawing) {
  Rig rig;
  // Two empty bursts come before the key, which makes three waits in all.
  script(rig.host, {burst({}), burst({}), burst({"k"})});
  bool goesOn = false;
  play([&] { goesOn = showTitle(rig.con); });
  EXPECT_TRUE(goesOn);
  EXPECT_EQ(rig.host.beeps, 1);
  ASSERT_EQ(rig.keyWaitScreens.size(), 3u);
  EXPECT_EQ(rig.keyWaitScreens[2].cells, rig.keyWaitScreens[0].cells);
}

}  // namespace
}  // namespace giro::test

/*
 * Checks the two ways numbers become text: set into the fixed field of a picture string, and in
 * free form as a returned string. The field tests read the result back from the screen, so they
 * attach a fresh console to a scripted host and place the cursor before each print. The free-form
 * test compares strings directly and needs no console.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/screen_ops.h"
#include "support/script_host.h"

namespace giro {
namespace {

// Ten literal characters, then a field two places wide.
constexpr const char* kAgePicture = "    ETA': ##";

TEST(PrintNumberUsing, SetsTheRoundedNumberIntoTheField) {
  struct Case {
    double x;
    std::string field;
  };
  // Halves round away from zero, and the width is judged after rounding: 99.5 becomes 100, needs
  // three places and is printed whole behind a percent sign. A minus sign takes a place too, so -5
  // fits and -42 does not.
  const std::vector<Case> cases = {
      {5, " 5"},    {42, "42"},  {0, " 0"},    {100, "%100"}, {110, "%110"},
      {2.5, " 3"},  {3.5, " 4"}, {2.4, " 2"},  {9.5, "10"},   {99.5, "%100"},
      {-2.5, "-3"}, {-5, "-5"},  {-0.4, " 0"}, {-42, "%-42"}, {1234567, "%1234567"},
  };
  for (const Case& c : cases) {
    test::ScriptHost host;
    Console con;
    test::attach(con, host);
    moveTo(con, 5, 1);
    printNumberUsing(con, kAgePicture, c.x);
    const std::string line = "    ETA': " + c.field;
    EXPECT_EQ(test::rowText(con.screen, 5), line + std::string(80 - line.size(), ' ')) << c.x;
    EXPECT_EQ(con.screen.row, 6) << c.x;
    EXPECT_EQ(con.screen.col, 1) << c.x;
  }
}

TEST(PrintNumberUsing, WritesByTheCoreRuleAcrossTheEdge) {
  test::ScriptHost host;
  Console con;
  test::attach(con, host);
  // Six of the twelve characters fit in columns 75 to 80. The rest go on from column 1 of row 6,
  // and the closing line break leads to row 7.
  moveTo(con, 5, 75);
  printNumberUsing(con, kAgePicture, 42);
  EXPECT_EQ(test::rowText(con.screen, 5).substr(74), "    ET");
  EXPECT_EQ(test::rowText(con.screen, 6).substr(0, 7), "A': 42 ");
  EXPECT_EQ(con.screen.row, 7);
  EXPECT_EQ(con.screen.col, 1);
}

TEST(FormatNumber, StandardTextForm) {
  struct Case {
    double x;
    const char* text;
  };
  // Plain notation lasts while sixteen digits are enough, counting zeros after the point: 1e-16
  // still fits and 1e-17 needs an exponent. That is why .0125 stays plain while
  // 0.01234567890123456, with seventeen decimals, does not.
  const std::vector<Case> cases = {
      {0, " 0"},
      {-0.0, " 0"},
      {7, " 7"},
      {-3, "-3"},
      {30000, " 30000"},
      {90000, " 90000"},
      {0.5, " .5"},
      {-0.5, "-.5"},
      {2.25, " 2.25"},
      {1234.5, " 1234.5"},
      {0.1, " .1"},
      {0.1 + 0.2, " .3"},
      {1.0 / 3, " .3333333333333333"},
      {2.0 / 3, " .6666666666666666"},
      {0.123456789012345678, " .1234567890123457"},
      {1e15, " 1000000000000000"},
      {9999999999999998, " 9999999999999998"},
      {1e16, " 1D+16"},
      {-1e16, "-1D+16"},
      {12345678901234567.0, " 1.234567890123457D+16"},
      {1e300, " 1D+300"},
      {1e-16, " .0000000000000001"},
      {1e-17, " 1D-17"},
      {1.5e-17, " 1.5D-17"},
      {0.0125, " .0125"},
      {0.01234567890123456, " 1.234567890123456D-02"},
  };
  for (const Case& c : cases) EXPECT_EQ(formatNumber(c.x), c.text) << c.text;
}

}  // namespace
}  // namespace giro

/*
 * Table tests of how a typed line becomes a text or a number, with no console involved.
 * convertText gives an empty optional for a line it refuses, while convertNumber gives an outcome,
 * and the value is checked only where that outcome is Number. Failure messages put the line in
 * brackets so that blanks at its ends can be seen.
 */
#include "console/line_conversion.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

namespace giro {
namespace {

using Outcome = NumberConversion::Outcome;

TEST(ConvertText, Lines) {
  struct Case {
    std::string line;
    std::optional<std::string> text;  // none: unacceptable
  };
  const std::vector<Case> cases = {
      {"Mario", "Mario"},
      {"   Mario", "Mario"},
      {"Mario   ", "Mario"},
      {"  De Rossi  ", "De Rossi"},
      {"", ""},
      {"     ", ""},
      {"\"Rossi, Mario\"", "Rossi, Mario"},
      {"  \" a, b \"  ", " a, b "},
      {"\"\"", ""},
      {"\"Rossi, Mario", "Rossi, Mario"},
      // Without its closing quote the text runs to the end of the line,
      // blanks at both ends included.
      {"  \"  Rossi, Mario  ", "  Rossi, Mario  "},
      {"\" ", " "},
      {"\"", ""},
      {"perch\x82 \x9C", "perch\x82 \x9C"},
      {"Rossi, Mario", std::nullopt},
      {"Rossi,", std::nullopt},
      {",", std::nullopt},
      {"\"Rossi\" Mario", std::nullopt},
      {"\"Rossi\",Mario", std::nullopt},
      {"\"Rossi\"\"", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(convertText(c.line), c.text) << '[' << c.line << ']';
}

TEST(ConvertNumber, FortyTwoInItsForms) {
  // Blanks are skipped even between digits, D marks an exponent as E does, and a single # or ! may
  // close the number.
  for (const char* line : {"42", " 4 2 ", "+42", "42#", "42!", "4.2E1", "4.2e+1", "4.2D1", "4.2d1", "420e-1",
                           ".42e2", "42.", "0042", " 4 . 2 E 1 ", "42 #"}) {
    const NumberConversion n = convertNumber(line);
    EXPECT_EQ(n.outcome, Outcome::Number) << '[' << line << ']';
    EXPECT_EQ(n.value, 42) << '[' << line << ']';
  }
}

TEST(ConvertNumber, OtherNumbers) {
  struct Case {
    const char* line;
    double value;
  };
  // An empty or blank line is a valid 0, not an unacceptable line.
  const std::vector<Case> cases = {
      {"", 0},      {"   ", 0},  {"-3", -3},       {"-3.5", -3.5},
      {"0.5", 0.5}, {".5", 0.5}, {"1e308", 1e308}, {"-7!", -7},
  };
  for (const Case& c : cases) {
    const NumberConversion n = convertNumber(c.line);
    EXPECT_EQ(n.outcome, Outcome::Number) << '[' << c.line << ']';
    EXPECT_EQ(n.value, c.value) << '[' << c.line << ']';
  }
}

TEST(ConvertNumber, UnacceptableLines) {
  // Near misses of the accepted forms: an exponent mark without digits, a second sign, point or
  // suffix, or anything after the suffix refuses the whole line instead of yielding the part read
  // so far.
  for (const char* line : {"42 abc", "abc", "4,2", "--4", "4-", "+-4", "1.2.3", "1E", "1E+", "#", "!", "+",
                           ".", "E5", "42##", "42#!", "42#1", "4 2 x", "\"42\""}) {
    EXPECT_EQ(convertNumber(line).outcome, Outcome::Unacceptable) << '[' << line << ']';
  }
}

TEST(ConvertNumber, BeyondDoublePrecisionIsOverflow) {
  // The whole value decides, not the exponent alone: 0.001e312 is 1e309, above the largest double
  // of about 1.8e308, and 400 nines overflow without any exponent.
  for (const std::string& line :
       {std::string("1E400"), std::string("-1e400"), std::string("2e308"), std::string(400, '9'),
        std::string("1e99999999999999999999"), std::string("0.001e312")}) {
    EXPECT_EQ(convertNumber(line).outcome, Outcome::Overflow) << '[' << line << ']';
  }
}

// Below the smallest double a number is accepted as 0 (or a denormal), never Overflow.
TEST(ConvertNumber, TinyNumbersAreAccepted) {
  for (const std::string& line :
       {std::string("1e-400"), std::string("-1e-400"), std::string("1e-310"),
        std::string("1e-99999999999999999999"), "." + std::string(400, '0') + "1", std::string("0e99999")}) {
    const NumberConversion n = convertNumber(line);
    EXPECT_EQ(n.outcome, Outcome::Number) << '[' << line << ']';
    // The bound takes in 0, a denormal such as 1e-310, and either sign; 0e99999 is 0 however large
    // its exponent.
    EXPECT_LT(std::abs(n.value), 1e-300) << '[' << line << ']';
  }
}

}  // namespace
}  // namespace giro

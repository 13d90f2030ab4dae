/*
 * Runs convertText and convertNumber over tables of sample lines and compares the results with
 * what the tables expect. The tables come from line_conversion_cases.h, so a new sample added
 * there is covered without a new test. Number lines are grouped by the outcome they must give,
 * with one test for each group. Failures print the line in square brackets, which makes blanks at
 * its ends visible.
 */
#include "console/line_conversion.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "unit/line_conversion_cases.h"

namespace giro {
namespace {

using namespace conversion_cases;
using Outcome = NumberConversion::Outcome;

TEST(ConvertText, Lines) {
  for (const TextCase& c : kTexts) EXPECT_EQ(convertText(c.line), c.text) << '[' << c.line << ']';
}

TEST(ConvertNumber, FortyTwoInItsForms) {
  for (const std::string& line : kFortyTwo) {
    const NumberConversion n = convertNumber(line);
    EXPECT_EQ(n.outcome, Outcome::Number) << '[' << line << ']';
    EXPECT_EQ(n.value, 42) << '[' << line << ']';
  }
}

TEST(ConvertNumber, OtherNumbers) {
  for (const NumberCase& c : kOtherNumbers) {
    const NumberConversion n = convertNumber(c.line);
    EXPECT_EQ(n.outcome, Outcome::Number) << '[' << c.line << ']';
    EXPECT_EQ(n.value, c.value) << '[' << c.line << ']';
  }
}

TEST(ConvertNumber, UnacceptableLines) {
  for (const std::string& line : kUnacceptableNumbers) {
    EXPECT_EQ(convertNumber(line).outcome, Outcome::Unacceptable) << '[' << line << ']';
  }
}

TEST(ConvertNumber, BeyondDoublePrecisionIsOverflow) {
  for (const std::string& line : kOverflowNumbers) {
    EXPECT_EQ(convertNumber(line).outcome, Outcome::Overflow) << '[' << line << ']';
  }
}

TEST(ConvertNumber, TinyNumbersAreAccepted) {
  for (const std::string& line : kTinyNumbers) {
    const NumberConversion n = convertNumber(line);
    EXPECT_EQ(n.outcome, Outcome::Number) << '[' << line << ']';
    // Only the size is checked, so a result of exactly 0 passes as well.
    EXPECT_LT(std::abs(n.value), 1e-300) << '[' << line << ']';
  }
}

}  // namespace
}  // namespace giro

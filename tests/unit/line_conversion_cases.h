#pragma once
// Typed lines and what the line conversions make of them. The unit test
// checks every case; the line entry's fuzz target starts from them.

#include <optional>
#include <string>
#include <vector>

namespace giro::conversion_cases {

struct TextCase {
  std::string line;
  std::optional<std::string> text;  // none: unacceptable
};
inline const std::vector<TextCase> kTexts = {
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

inline const std::vector<std::string> kFortyTwo = {"42",    " 4 2 ",  "+42",   "42#",         "42!",
                                                   "4.2E1", "4.2e+1", "4.2D1", "4.2d1",       "420e-1",
                                                   ".42e2", "42.",    "0042",  " 4 . 2 E 1 ", "42 #"};

struct NumberCase {
  std::string line;
  double value;
};
inline const std::vector<NumberCase> kOtherNumbers = {
    {"", 0}, {"   ", 0}, {"-3", -3}, {"-3.5", -3.5}, {"0.5", 0.5}, {".5", 0.5}, {"1e308", 1e308}, {"-7!", -7},
};

inline const std::vector<std::string> kUnacceptableNumbers = {
    "42 abc", "abc", "4,2", "--4", "4-",   "+-4",  "1.2.3", "1E",    "1E+",   "#",
    "!",      "+",   ".",   "E5",  "42##", "42#!", "42#1",  "4 2 x", "\"42\""};

inline const std::vector<std::string> kOverflowNumbers = {
    "1E400", "-1e400", "2e308", std::string(400, '9'), "1e99999999999999999999", "0.001e312"};

// Below the smallest double a number is accepted as 0 (or a denormal), never Overflow.
inline const std::vector<std::string> kTinyNumbers = {
    "1e-400", "-1e-400", "1e-310", "1e-99999999999999999999", "." + std::string(400, '0') + "1", "0e99999"};

}  // namespace giro::conversion_cases

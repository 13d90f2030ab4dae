/*
 * Turns a typed line into a text or a number without touching the screen. An unacceptable line is
 * reported through the result, and the line entry then asks again. A line of blanks is acceptable
 * to both conversions and gives the empty text or 0. Text may be quoted to keep its outer blanks
 * and its commas, while a number loses its blanks wherever they stand.
 */
#include "console/line_conversion.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>

namespace giro {

namespace {

bool onlyBlanks(std::string_view s) { return s.find_first_not_of(' ') == std::string_view::npos; }

bool isDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

std::optional<std::string> convertText(std::string_view line) {
  const std::size_t first = line.find_first_not_of(' ');
  if (first == std::string_view::npos) return std::string();
  line.remove_prefix(first);

  if (line.front() == '"') {
    line.remove_prefix(1);
    const std::size_t close = line.find('"');
    // An unclosed quote takes the rest of the line as it is, commas and trailing blanks included.
    if (close == std::string_view::npos) return std::string(line);
    if (!onlyBlanks(line.substr(close + 1))) return std::nullopt;
    return std::string(line.substr(0, close));
  }

  const std::size_t comma = line.find(',');
  if (comma != std::string_view::npos) return std::nullopt;  // only blanks may follow the text
  const std::size_t last = line.find_last_not_of(' ');
  return std::string(line.substr(0, last + 1));
}

NumberConversion convertNumber(std::string_view line) {
  using Outcome = NumberConversion::Outcome;
  std::string s;  // the line without its blanks, which count for nothing
  for (char c : line)
    if (c != ' ') s += c;
  if (s.empty()) return {Outcome::Number, 0};

  // sign? digits [. digits] [(E|D) sign? digits] [# | !]
  std::size_t i = 0;
  // The parts are kept apart so that they can be joined in a form strtod reads whole: -.5D3
  // becomes -0.5e+3, which gives -500.
  std::string mantissaSign, integerDigits, fractionDigits, exponentDigits;
  char exponentSign = '+';
  if (s[i] == '+' || s[i] == '-') mantissaSign = s[i++] == '-' ? "-" : "";
  while (i < s.size() && isDigit(s[i])) integerDigits += s[i++];
  if (i < s.size() && s[i] == '.') {
    ++i;
    while (i < s.size() && isDigit(s[i])) fractionDigits += s[i++];
  }
  // Digits on one side of the point are enough, so 5. and .5 pass but a lone sign or point does
  // not. The empty braces mean Unacceptable, the default outcome.
  if (integerDigits.empty() && fractionDigits.empty()) return {};
  if (i < s.size() && std::string_view("EeDd").find(s[i]) != std::string_view::npos) {
    ++i;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) exponentSign = s[i++];
    while (i < s.size() && isDigit(s[i])) exponentDigits += s[i++];
    if (exponentDigits.empty()) return {};
  }
  if (i < s.size() && (s[i] == '#' || s[i] == '!')) ++i;
  if (i != s.size()) return {};

  // The program sets no numeric locale, so strtod reads the point as a point.
  const std::string normal = mantissaSign + (integerDigits.empty() ? "0" : integerDigits) + "." +
                             fractionDigits + "e" + exponentSign +
                             (exponentDigits.empty() ? "0" : exponentDigits);
  // strtod sets errno on a range error but never clears it.
  errno = 0;
  const double value = std::strtod(normal.c_str(), nullptr);
  // ERANGE can also report a number too small for a double; the isinf test keeps that one a
  // Number.
  if (errno == ERANGE && std::isinf(value)) return {Outcome::Overflow, 0};
  return {Outcome::Number, value};
}

}  // namespace giro

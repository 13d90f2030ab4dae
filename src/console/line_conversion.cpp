#include "console/line_conversion.h"

#include <cctype>
#include <charconv>
#include <system_error>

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
  std::string mantissaSign, integerDigits, fractionDigits, exponentDigits;
  char exponentSign = '+';
  if (s[i] == '+' || s[i] == '-') mantissaSign = s[i++] == '-' ? "-" : "";
  while (i < s.size() && isDigit(s[i])) integerDigits += s[i++];
  if (i < s.size() && s[i] == '.') {
    ++i;
    while (i < s.size() && isDigit(s[i])) fractionDigits += s[i++];
  }
  if (integerDigits.empty() && fractionDigits.empty()) return {};
  if (i < s.size() && std::string_view("EeDd").find(s[i]) != std::string_view::npos) {
    ++i;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) exponentSign = s[i++];
    while (i < s.size() && isDigit(s[i])) exponentDigits += s[i++];
    if (exponentDigits.empty()) return {};
  }
  if (i < s.size() && (s[i] == '#' || s[i] == '!')) ++i;
  if (i != s.size()) return {};

  std::string normal = mantissaSign + (integerDigits.empty() ? "0" : integerDigits) + "." +
                       fractionDigits + "e" + exponentSign + (exponentDigits.empty() ? "0" : exponentDigits);
  double value = 0;
  const auto [end, error] = std::from_chars(normal.data(), normal.data() + normal.size(), value);
  if (error == std::errc::result_out_of_range) {
    // Too large or too small: which one follows from where the first significant digit stands.
    const std::string digits = integerDigits + fractionDigits;
    const std::size_t firstSignificant = digits.find_first_not_of('0');
    if (firstSignificant == std::string::npos) return {Outcome::Number, 0};
    const long long pointShift = static_cast<long long>(integerDigits.size()) -
                                 static_cast<long long>(firstSignificant);
    // A huge exponent text only needs its sign and size to decide.
    const bool bigExponent = exponentDigits.find_first_not_of('0') != std::string::npos &&
                             exponentDigits.size() - exponentDigits.find_first_not_of('0') > 6;
    const long long exponent = bigExponent ? 10000000 : std::stoll(exponentDigits.empty() ? "0" : exponentDigits);
    const long long magnitude = pointShift + (exponentSign == '-' ? -exponent : exponent);
    if (magnitude > 0) return {Outcome::Overflow, 0};
    return {Outcome::Number, mantissaSign.empty() ? 0.0 : -0.0};
  }
  if (error != std::errc() || end != normal.data() + normal.size()) return {};
  return {Outcome::Number, value};
}

}  // namespace giro

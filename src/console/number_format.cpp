// The standard text form of a number, and number pictures.

#include <cmath>
#include <cstdio>
#include <string>

#include "console/screen_ops.h"
#include "console/whole_numbers.h"

namespace giro {

namespace {

// At 16 digits 0.1 comes out as .1; a 17th would show it as .10000000000000001.
constexpr int kSignificantDigits = 16;

// The digits of a rounded whole number, with "-" when it is negative.
std::string wholeNumberText(double x) {
  const double rounded = roundOf(x);  // halves away from zero
  // The largest double has 309 digits before the point, so the sign and the terminator fit too.
  char buffer[400];
  std::snprintf(buffer, sizeof buffer, "%.0f", rounded);
  std::string text = buffer;
  if (text == "-0") text = "0";
  return text;
}

}  // namespace

// The first place holds the sign or a blank, and no 0 stands before the point: 0.5 gives " .5" and
// -2.5 gives "-2.5".
std::string formatNumber(double x) {
  std::string out = x < 0 ? "-" : " ";
  const double magnitude = std::fabs(x);
  if (magnitude == 0) return out + "0";
  if (!std::isfinite(magnitude)) return out + "1D+309";  // beyond double precision

  // d.ddddddddddddddde±x: the 16 significant digits and the decimal exponent.
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.*e", kSignificantDigits - 1, magnitude);
  const std::string text = buffer;
  const std::size_t ePos = text.find('e');
  std::string digits = text.substr(0, 1) + text.substr(2, ePos - 2);
  // Read from the rounded text, because rounding can carry into the next power of ten.
  const int exponent = std::stoi(text.substr(ePos + 1));
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
  const int count = static_cast<int>(digits.size());

  const int placesBefore = exponent + 1;
  // Places the plain form needs after the point: 0.00123 has digits 123 and exponent -3, so 3 + 3
  // - 1 = 5, as in .00123.
  const int placesAfter = exponent >= 0 ? count - placesBefore : count - exponent - 1;
  // 1E15 needs 16 places and is written out; 1E16 needs 17 and becomes 1D+16.
  if (placesBefore > kSignificantDigits || placesAfter > kSignificantDigits) {
    out += digits.substr(0, 1);
    if (count > 1) out += "." + digits.substr(1);
    char expText[16];
    std::snprintf(expText, sizeof expText, "D%c%02d", exponent < 0 ? '-' : '+', std::abs(exponent));
    return out + expText;
  }
  if (exponent >= 0) {
    // Trailing zeros were stripped above and come back here: 1200 has digits 12 and 4 places, so
    // two zeros follow.
    if (count <= placesBefore) return out + digits + std::string(placesBefore - count, '0');
    return out + digits.substr(0, placesBefore) + "." + digits.substr(placesBefore);
  }
  return out + "." + std::string(-exponent - 1, '0') + digits;
}

// The first run of # is the field, and the text around it is written as it stands. In ### the
// number 42 is set to the right after one blank, while 1234 does not fit and is written whole as
// %1234.
void printNumberUsing(Console& con, std::string_view picture, double x) {
  const std::size_t fieldStart = picture.find('#');
  const std::size_t fieldEnd =
      fieldStart == std::string_view::npos ? picture.size() : picture.find_first_not_of('#', fieldStart);
  // Without a # both ends fall at the picture's end and the width is 0, so the number follows the
  // whole picture with a % before it.
  const std::size_t start = fieldStart == std::string_view::npos ? picture.size() : fieldStart;
  const std::size_t end = fieldEnd == std::string_view::npos ? picture.size() : fieldEnd;
  const std::size_t width = end - start;

  const std::string number = wholeNumberText(x);
  writeText(con.screen, picture.substr(0, start));
  if (number.size() <= width)
    writeText(con.screen, std::string(width - number.size(), ' ') + number);
  else
    writeText(con.screen, "%" + number);
  writeText(con.screen, picture.substr(end));
  lineEnd(con.screen);
}

}  // namespace giro

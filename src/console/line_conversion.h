#pragma once
// How a typed line becomes a text or a number. Pure functions.

#include <optional>
#include <string>
#include <string_view>

namespace giro {

// The text of the line, or nothing when the line is unacceptable.
std::optional<std::string> convertText(std::string_view line);

struct NumberConversion {
  enum class Outcome { Number, Unacceptable, Overflow } outcome = Outcome::Unacceptable;
  double value = 0;
};
NumberConversion convertNumber(std::string_view line);

}  // namespace giro

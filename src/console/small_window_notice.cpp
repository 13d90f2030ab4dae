#include "console/small_window_notice.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace giro {
namespace {

// The whole notice takes two rows at most, so that the window shows it as
// a sentence; narrower, only the size it asks for, with or without a word.
constexpr int kMostRowsOfTheWholeNotice = 2;

struct Form {
  std::string_view text;
  int mostRows;
};

constexpr int kAnyRows = 1 << 30;

constexpr std::array<Form, 3> kForms = {{
    {"Finestra troppo piccola: servono almeno 80 colonne e 24 righe.", kMostRowsOfTheWholeNotice},
    {"Servono 80x24", kAnyRows},
    {"80x24", kAnyRows},
}};

// The text broken at blanks into rows of at most `cols` characters, each row
// holding as many words as fit; none when a word is wider than that.
std::vector<std::string> wrapped(std::string_view text, int cols) {
  std::vector<std::string> lines;
  std::size_t at = 0;
  while (at < text.size()) {
    std::size_t end = text.find(' ', at);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view word = text.substr(at, end - at);
    if (static_cast<int>(word.size()) > cols) return {};
    if (!lines.empty() && static_cast<int>(lines.back().size() + 1 + word.size()) <= cols)
      (lines.back() += ' ') += word;
    else
      lines.emplace_back(word);
    at = end + 1;
  }
  return lines;
}

}  // namespace

std::vector<std::string> smallWindowNotice(int cols, int rows) {
  for (const Form& form : kForms) {
    std::vector<std::string> lines = wrapped(form.text, cols);
    const std::size_t count = lines.size();
    if (count == 0 || static_cast<int>(count) > std::min(rows, form.mostRows)) continue;
    // As even as the rows can be: the narrowest width that needs no more.
    for (int narrower = cols - 1; narrower > 0; --narrower) {
      std::vector<std::string> even = wrapped(form.text, narrower);
      if (even.empty() || even.size() > count) break;
      lines.swap(even);
    }
    return lines;
  }
  return {};
}

}  // namespace giro

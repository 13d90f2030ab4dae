#include "texts/text_tables.h"

#include <cstddef>
#include <string>
#include <string_view>

#include "texts/builtin_texts.h"

namespace giro {

namespace {

// Questions are kept lower-case and bare; the patient sees them capitalised
// and asked. Every stored question begins with a letter a..z.
std::string askedForm(std::string_view stored) {
  std::string asked(stored);
  asked[0] = static_cast<char>(asked[0] - 32);
  asked += '?';
  return asked;
}

}  // namespace

void loadTextTables(TextTables& tables) {
  std::size_t next = 0;
  for (int group = 1; group <= 6; ++group)
    for (int number = 1; number <= 10; ++number)
      tables.questions[number][group] = askedForm(builtinTexts[next++]);
  for (int kind = 1; kind <= 3; ++kind)
    for (int variant = 1; variant <= 4; ++variant)
      tables.leadIns[variant][kind] = std::string(builtinTexts[next++]);
  for (int kind = 1; kind <= 3; ++kind)
    for (int group = 1; group <= 6; ++group)
      for (int number = 1; number <= 10; ++number)
        tables.items[kind][number][group] = std::string(builtinTexts[next++]);
}

}  // namespace giro

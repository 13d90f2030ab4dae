/*
 * Reads the hand-written text tables into vectors, line by line: a heading picks the table that
 * the numbered rows after it go into, and row and group numbers are checked against their
 * position.
 */
#include "support/written_texts.h"

#include <gtest/gtest.h>

#include <cctype>
#include <fstream>
#include <sstream>

namespace giro {
namespace {

// "1 | a | b" gives {"a", "b"} after checking the number.
std::vector<std::string> fields(const std::string& line, std::size_t number) {
  std::vector<std::string> out;
  std::stringstream in(line);
  std::string field;
  while (std::getline(in, field, '|')) {
    const std::size_t first = field.find_first_not_of(' ');
    const std::size_t last = field.find_last_not_of(' ');
    // A blank field is kept as an empty string, so the fields after it keep their places.
    out.push_back(first == std::string::npos ? "" : field.substr(first, last - first + 1));
  }
  // The caller skips empty lines, so there is a first field to read.
  EXPECT_EQ(out.front(), std::to_string(number)) << line;
  out.erase(out.begin());
  return out;
}

}  // namespace

WrittenTables readWrittenTables() {
  WrittenTables w;
  std::ifstream file(GIROSCOPIO_TEST_DATA "/texts.txt");
  EXPECT_TRUE(file) << "tests/data/texts.txt cannot be read";
  std::string line;
  std::vector<std::vector<std::string>>* table = nullptr;
  while (std::getline(file, line)) {
    if (line.empty() || line[0] == '#') continue;
    if (line == "lead-ins") {
      table = &w.leadIns;
    } else if (line.rfind("group ", 0) == 0) {
      w.groups.emplace_back();
      EXPECT_EQ(line, "group " + std::to_string(w.groups.size()));
      // Taken anew for each group, since emplace_back may move the groups already there.
      table = &w.groups.back();
    } else if (table) {
      table->push_back(fields(line, table->size() + 1));
    }
  }
  return w;
}

std::string asked(std::string stored) {
  stored[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(stored[0])));
  return stored + "?";
}

}  // namespace giro

#pragma once
// The consultation's texts as written out by hand in tests/data/texts.txt,
// in UTF-8: what the tests hold the built-in tables and the screens to.

#include <string>
#include <vector>

namespace giro {

struct WrittenTables {
  std::vector<std::vector<std::string>> leadIns;              // [variant - 1]: diagnosis, advice, prohibition
  std::vector<std::vector<std::vector<std::string>>> groups;  // [group - 1][number - 1]: question, 3 items
};

// Reads the file; a row out of its order or a line it cannot read is a test failure.
WrittenTables readWrittenTables();

// The question as the program asks it: the stored text capitalised, with a question mark.
std::string asked(std::string stored);

}  // namespace giro

#pragma once
// Whole screens that several suites expect, kept as text in tests/data/screens
// (one line per row, trailing blanks removed): the scripted consultation, the
// terminal in tmux and the page in a browser all read the same files.

#include <string>
#include <string_view>

namespace giro::test {

// The screen tests/data/screens/<name>.txt; a missing file fails the test.
std::string expectedScreen(std::string_view name);

}  // namespace giro::test

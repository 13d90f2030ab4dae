/*
 * Reads the expected screen byte for byte; if the file cannot be opened, it records a test failure
 * and returns an empty string.
 */
#include "support/expected_screens.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace giro::test {

std::string expectedScreen(std::string_view name) {
  const std::string path = std::string(GIROSCOPIO_TEST_DATA) + "/screens/" + std::string(name) + ".txt";
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    ADD_FAILURE() << "no expected screen " << path;
    return {};
  }
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

}  // namespace giro::test

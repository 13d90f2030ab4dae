#pragma once
// A terminfo directory of its own, with the entries of one source compiled
// into it by tic; removed with the object.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <system_error>

namespace giro::test {

struct PrivateEntry {
  std::string dir = testing::TempDir() + "giro-terminfo-XXXXXX";

  explicit PrivateEntry(const char* source) {
    if (!mkdtemp(dir.data())) throw std::runtime_error("cannot make a directory for the entry");
    std::ofstream(dir + "/entry.src") << source << "\n";
    const std::string tic = "tic -x -o '" + dir + "' '" + dir + "/entry.src'";
    if (std::system(tic.c_str()) != 0) {
      removeFolder();
      throw std::runtime_error("tic refused the entry");
    }
  }
  ~PrivateEntry() { removeFolder(); }
  PrivateEntry(const PrivateEntry&) = delete;
  PrivateEntry& operator=(const PrivateEntry&) = delete;

 private:
  void removeFolder() noexcept {
    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);
  }
};

}  // namespace giro::test

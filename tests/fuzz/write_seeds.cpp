// Writes the first corpus of the fuzz targets from the unit tests' cases,
// one file per input, into FOLDER/<target>/:
// - fuzz_key_decoder: the bytes of every key decoder case but the longest,
//   pushed whole, and a short case's also a byte at a time, each after a
//   pause past every deadline;
// - fuzz_line_entry: the keys every key decoder case gives, typed at the
//   name line, and the line of every conversion case, typed at the name
//   line or the age line as the case is a text or a number.
// Usage: write_fuzz_seeds FOLDER

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "console/keys.h"
#include "unit/key_decoder_cases.h"
#include "unit/line_conversion_cases.h"

namespace {

namespace fs = std::filesystem;

// The key decoder target reads pieces: a head byte (bits 0..4 the length
// less one, bit 5 an expiry first), a byte of silence before the piece in
// units of 2 ms, then the piece's bytes.
constexpr std::size_t kLongestPiece = 32;
constexpr char kExpireFirst = 0x20;
constexpr char kNoPause = 0;
constexpr char kLongPause = static_cast<char>(150);  // 300 ms
// Longer cases are pushed whole only, and the longest (strings of
// thousands of bytes) not at all: the fuzzer makes inputs as long as its
// longest seed, and runs the fewer of them.
constexpr std::size_t kSlowSeedBytes = 64;
constexpr std::size_t kLongestSeedBytes = 1024;

std::string inPieces(const std::string& bytes, std::size_t length, char head, char pause) {
  std::string data;
  for (std::size_t at = 0; at < bytes.size(); at += length) {
    const std::string piece = bytes.substr(at, length);
    data += static_cast<char>(head | static_cast<char>(piece.size() - 1));
    data += pause;
    data += piece;
  }
  return data;
}

// The line entry target reads the row and the column (less one) where
// typing starts, which lines are numbers (bit i for line i), then keys:
// a byte each, NUL and a scan code for a key that produces no character,
// Enter between lines.
constexpr char kPromptRow = 4, kPromptEnd = 10;
constexpr char kTextLines = 0, kNumberLines = static_cast<char>(0xFF);

std::string typed(const std::vector<std::string>& keys, char lines) {
  std::string data = {kPromptRow, kPromptEnd, lines};
  for (const std::string& key : keys) data += key;
  return data;
}

std::string typedLine(const std::string& line, char lines) {
  return typed({line, giro::charKey(giro::kEnter)}, lines);
}

struct Corpus {
  fs::path folder;
  std::size_t count = 0;
  void add(const std::string& data) {
    char name[16];
    std::snprintf(name, sizeof name, "seed-%04zu", count++);
    std::ofstream(folder / name, std::ios::binary) << data;
  }
};

Corpus corpus(const fs::path& root, const char* target) {
  Corpus c{root / target};
  fs::create_directories(c.folder);
  return c;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
    return 2;
  }
  const fs::path root = argv[1];
  Corpus decoder = corpus(root, "fuzz_key_decoder");
  Corpus lineEntry = corpus(root, "fuzz_line_entry");
  using namespace giro;
  for (const auto* table : decoder_cases::kAllTables) {
    for (const decoder_cases::Case& c : *table) {
      if (c.bytes.size() <= kLongestSeedBytes) decoder.add(inPieces(c.bytes, kLongestPiece, 0, kNoPause));
      if (c.bytes.size() <= kSlowSeedBytes) decoder.add(inPieces(c.bytes, 1, kExpireFirst, kLongPause));
      lineEntry.add(typed(c.keys, kTextLines));
    }
  }
  using namespace conversion_cases;
  for (const TextCase& c : kTexts) lineEntry.add(typedLine(c.line, kTextLines));
  for (const NumberCase& c : kOtherNumbers) lineEntry.add(typedLine(c.line, kNumberLines));
  for (const auto* lines : {&kFortyTwo, &kUnacceptableNumbers, &kOverflowNumbers, &kTinyNumbers})
    for (const std::string& line : *lines) lineEntry.add(typedLine(line, kNumberLines));
  return 0;
}

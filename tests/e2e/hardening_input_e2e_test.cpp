// Hostile input: long streams of random bytes and broken escape sequences,
// typed at the card's first line and at a question. The program must go on
// answering, show nothing but what it accepts, and keep its memory bounded.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <ostream>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "console/cp437.h"
#include "e2e/sanitized.h"
#include "support/e2e/consultation_play.h"

namespace giro::e2e::hardening {
namespace {

constexpr long kMemoryLimitKb = 16 * 1024;

constexpr std::size_t kStreamBytes = 200 * 1024;
// Small enough for one tmux command.
constexpr std::size_t kChunkBytes = 2048;
// Longer than the 250 ms after which the program gives up a sequence or a
// control string cut short: a random stream may end inside one, and keys
// sent sooner would go on it.
constexpr auto kSilenceAfterStream = 500ms;

// The name line: rows 5 to 8 hold the prompt and up to 255 characters.
constexpr int kNameRow = 5, kNameLastRow = 8;
constexpr std::string_view kNamePrompt = "    NOME: ";
constexpr std::size_t kMaxLine = 255;

// Bytes left out of a random stream: Ctrl+C and ESC always (the first ends
// the program at the card, the second empties the line), Enter at the card
// (it would take the line) and the answers at a question.
std::string randomStream(const std::string& leftOut) {
  std::mt19937 bits(20240611);
  std::string stream;
  while (stream.size() < kStreamBytes) {
    const char b = static_cast<char>(bits() >> 24);
    if (leftOut.find(b) == std::string::npos) stream += b;
  }
  return stream;
}

std::vector<std::string> inChunks(const std::string& bytes) {
  std::vector<std::string> chunks;
  for (std::size_t at = 0; at < bytes.size(); at += kChunkBytes)
    chunks.push_back(bytes.substr(at, kChunkBytes));
  return chunks;
}

// A broken sequence, what follows it, and what the line shows for both. What
// follows ends the sequence as it would end if its time ran out first, so
// the outcome does not depend on timing. (A digit would not do: it carries
// an unfinished ESC [ on.)
struct Broken {
  std::string sequence, after;
  std::string shown;  // UTF-8
};

std::vector<Broken> brokenSequences() {
  return {
      {"\x1b[", "é", "é"},                                 // CSI cut short by a letter in UTF-8
      {"\x1b[999999;99999999X", "a", "a"},                 // huge parameters, unknown final
      {"\x1b[1;2", "è", "è"},                              // parameters, no final
      {"\x1bO", "ò", "ò"},                                 // SS3 with no final
      {"\xc3", "b", "b"},                                  // half a two-byte character
      {"\xe2\x82", "c", "c"},                              // two thirds of a three-byte one
      {"\xf0\x9f\x98", "d", "d"},                          // three quarters of a four-byte one
      {"\x80\xbf", "e", "e"},                              // continuation bytes with no lead
      {"\x1b[[", "zz", "z"},                               // the Linux console's F-key prefix eats one
      {"\x1b[" + std::string(1500, '9') + "X", "f", "f"},  // far longer than any sequence
      {"\x1bO" + std::string(1500, '5') + "A", "g", "g"},  // the same, SS3
      {"\x1b[?1049h", "i", "i"},                           // a private mode, not a key
      {"\x1b[<0;10;10M", "j", "j"},                        // a mouse report
      {"\x1b[200~", "k", "k"},                             // a paste bracket
      {"\x1b[1 q", "l", "l"},                              // an intermediate byte
      {"\xc0\xaf\xed\xa0\x80", "m", "m"},                  // an overlong form and a surrogate
      {"\x1b[12", "à", "à"},                               // parameters cut short by a letter
      {"\xc3", "", ""},  // half a character at the very end: whatever key comes next ends it
  };
}

enum class Stream { Random, Broken };

struct HostileCase {
  Phase phase;
  Stream stream;
};
void PrintTo(const HostileCase& c, std::ostream* out) {
  *out << (c.stream == Stream::Random ? "RandomBytes" : "BrokenSequences") << "_" << phaseName(c.phase);
}

std::vector<std::string> piecesFor(const HostileCase& c) {
  if (c.stream == Stream::Random)
    return inChunks(randomStream(c.phase == Phase::Typing ? std::string("\x03\x1b\r")
                                                          : std::string("\x03\x1b"
                                                                        "123")));
  std::vector<std::string> pieces;
  for (const Broken& b : brokenSequences()) pieces.push_back(b.sequence + b.after);
  return pieces;
}

// The glyphs of every byte that the line takes as a character.
std::set<std::string> typeableGlyphs() {
  const std::set<int> notTyped = {0, 3, 7, 8, 9, 10, 11, 12, 13, 27, 28, 29, 30, 31, 127};
  std::set<std::string> glyphs;
  for (int b = 0; b < 256; ++b) {
    if (notTyped.count(b)) continue;
    std::string glyph;
    appendUtf8(glyph, cp437Glyph(static_cast<std::uint8_t>(b)));
    glyphs.insert(glyph);
  }
  return glyphs;
}

// The cells after the prompt, rows 5 to 8, in order.
std::vector<std::string> lineCells(const Capture& cap) {
  std::vector<std::string> cells;
  for (int r = kNameRow; r <= kNameLastRow; ++r)
    for (int c = (r == kNameRow ? static_cast<int>(kNamePrompt.size()) + 1 : 1); c <= cap.cols; ++c)
      cells.push_back(cap.at(r, c).text);
  return cells;
}

void expectOtherRowsAsBefore(const Capture& now, const Capture& before) {
  for (int r = 1; r <= now.rows; ++r) {
    if (r >= kNameRow && r <= kNameLastRow) continue;
    EXPECT_EQ(now.rowText(r), before.rowText(r)) << "row " << r;
    for (int c = 1; c <= now.cols; ++c)
      EXPECT_TRUE(now.at(r, c).bg == before.at(r, c).bg) << "background at row " << r << " col " << c;
  }
  EXPECT_EQ(now.rowText(kNameRow).substr(0, kNamePrompt.size()), kNamePrompt);
}

void expectOnlyTypeableGlyphs(const Capture& now) {
  static const std::set<std::string> typeable = typeableGlyphs();
  const std::vector<std::string> cells = lineCells(now);
  EXPECT_NE(std::count(cells.begin(), cells.end(), " "), static_cast<long>(cells.size()))
      << "nothing was typed";
  for (std::size_t i = 0; i < cells.size(); ++i) {
    if (i >= kMaxLine) {
      EXPECT_EQ(cells[i], " ") << "beyond the longest line, place " << i + 1;
    } else {
      EXPECT_TRUE(cells[i] == " " || typeable.count(cells[i])) << "\"" << cells[i] << "\" at place " << i + 1;
    }
  }
}

std::string brokenLine() {
  std::string line = std::string(kNamePrompt) + "Mario";
  for (const Broken& b : brokenSequences()) line += b.shown;
  return line;
}

class HostileInput : public testing::TestWithParam<HostileCase> {};

TEST_P(HostileInput, GoesOnShowingOnlyWhatItTakesWithBoundedMemory) {
  const HostileCase& c = GetParam();
  SessionOptions options = programSession();
  // What the sanitizer holds back of the freed memory would swamp the figure.
  if (kSanitized) options.environment.push_back({"ASAN_OPTIONS", "quarantine_size_mb=1"});
  TmuxSession tmux(options);
  ASSERT_TRUE(playTo(tmux, c.phase));
  const Capture before = settledScreen(tmux);
  const long memoryBefore = tmux.programMemoryKb("VmHWM");
  ASSERT_GT(memoryBefore, 0);

  const long readBefore = tmux.programBytesRead();
  ASSERT_GE(readBefore, 0);
  long sent = 0;
  for (const std::string& piece : piecesFor(c)) {
    tmux.sendBytes(piece);
    sent += static_cast<long>(piece.size());
  }
  // All of it read, and the program idle again, waiting for a key.
  ASSERT_TRUE(eventually(
      [&] { return tmux.programBytesRead() >= readBefore + sent && tmux.programState() == 'S'; }, 120s))
      << "read " << tmux.programBytesRead() - readBefore << " of " << sent << " bytes";
  ASSERT_FALSE(tmux.exitStatus()) << "the program ended";

  const Capture after = settledScreen(tmux);
  if (c.phase == Phase::Question) {
    EXPECT_TRUE(screensAgree(after, before)) << cellDifferences(after, before) << after.text();
  } else if (c.stream == Stream::Broken) {
    EXPECT_EQ(trimmedRow(after, kNameRow), brokenLine());
    expectOtherRowsAsBefore(after, before);
  } else {
    expectOtherRowsAsBefore(after, before);
    expectOnlyTypeableGlyphs(after);
  }
  const long memory = tmux.programMemoryKb("VmHWM");
  EXPECT_LE(kSanitized ? memory - memoryBefore : memory, kMemoryLimitKb)
      << "peak memory " << memory << " kB, " << memoryBefore << " kB before";

  std::this_thread::sleep_for(kSilenceAfterStream);

  if (c.phase == Phase::Question) {
    ASSERT_TRUE(goOnFrom(tmux, Phase::Question));
  } else {
    // ESC empties the line; a plain name then goes through.
    tmux.sendKeys({"Escape"});
    ASSERT_TRUE(cameAbout(
        tmux,
        [](const Capture& s) {
          std::string rest;
          for (int r = kNameRow + 1; r <= kNameLastRow; ++r) rest += trimmedRow(s, r);
          return trimmedRow(s, kNameRow) == "    NOME:" && rest.empty();
        },
        "the line emptied"));
    tmux.sendText("Anna");
    tmux.sendKeys({"Enter"});
    ASSERT_TRUE(cameAbout(
        tmux,
        [](const Capture& s) {
          return trimmedRow(s, kNameRow) == "    NOME: ANNA" && trimmedRow(s, kNameRow + 1) == " COGNOME:";
        },
        "the name ANNA taken and COGNOME asked"));
  }
}

INSTANTIATE_TEST_SUITE_P(hardening, HostileInput,
                         testing::Values(HostileCase{Phase::Typing, Stream::Random},
                                         HostileCase{Phase::Typing, Stream::Broken},
                                         HostileCase{Phase::Question, Stream::Random},
                                         HostileCase{Phase::Question, Stream::Broken}));

// Keys and reports that come in one packet at the name line, "Mario" typed:
// what rows 5 and 6 show once the program has read them.
struct PacketCase {
  std::string name;
  std::string bytes;
  std::string row5, row6;
};
void PrintTo(const PacketCase& c, std::ostream* out) { *out << c.name; }

std::vector<PacketCase> packetCases() {
  return {
      // ESC empties the line, Enter takes it empty and so has it asked again.
      {"EscapeThenEnter", "\x1b\rLuca\r", "    NOME: LUCA", " COGNOME:"},
      {"EscapeThenCtrlC", "\x1b\x03", "    NOME: *Break*", "Hit any key to return to system"},
      // Reports a terminal sends unasked leave the line as it was; the
      // letter after them shows that the decoder reads keys again.
      {"OscColourReport", "\x1b]11;rgb:0000/0000/0000\x1b\\x", "    NOME: Mariox", ""},
      {"OscColourReportEndedByBell", "\x1b]10;rgb:ffff/ffff/ffff\x07x", "    NOME: Mariox", ""},
      {"DcsCapabilityReply", "\x1bP1+r544e=787465726d\x1b\\x", "    NOME: Mariox", ""},
      {"ApcReply", "\x1b_Gi=31;OK\x1b\\x", "    NOME: Mariox", ""},
      {"ModeReport", "\x1b[1;2$yx", "    NOME: Mariox", ""},
      {"MouseClickReport", "\x1b[M !!\x1b[M#!!x", "    NOME: Mariox", ""},
      // A string longer than any report, one that ends with the 8-bit ST,
      // and a mouse report whose column is a UTF-8 character (mode 1005).
      {"OscStringOf5000Bytes", "\x1b]0;" + std::string(5000, 'q') + "\x07x", "    NOME: Mariox", ""},
      {"OscEndedByEightBitSt", "\x1b]0;title\x9cx", "    NOME: Mariox", ""},
      {"MouseReportWithUtf8Column", "\x1b[M \xc3\xa0!x", "    NOME: Mariox", ""},
  };
}

class OnePacket : public testing::TestWithParam<PacketCase> {};

TEST_P(OnePacket, GivesEachKeyAndSwallowsEachReport) {
  const PacketCase& c = GetParam();
  TmuxSession tmux(programSession());
  ASSERT_TRUE(playTo(tmux, Phase::Typing));
  tmux.sendBytes(c.bytes);
  ASSERT_TRUE(cameAbout(
      tmux,
      [&](const Capture& s) {
        return trimmedRow(s, kNameRow) == c.row5 && trimmedRow(s, kNameRow + 1) == c.row6;
      },
      "rows 5 and 6: \"" + c.row5 + "\", \"" + c.row6 + "\"", 5s));
}

INSTANTIATE_TEST_SUITE_P(hardening, OnePacket, testing::ValuesIn(packetCases()));

}  // namespace
}  // namespace giro::e2e::hardening

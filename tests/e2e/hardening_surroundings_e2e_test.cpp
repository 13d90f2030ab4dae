// Terminals other than the usual one: a locale that is not UTF-8, where the
// glyphs go out as ASCII stand-ins; only sixteen colours; only 24 rows.

#include <gtest/gtest.h>

#include <array>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "support/e2e/consultation_play.h"

namespace giro::e2e::hardening {
namespace {

using Environment = std::vector<std::pair<std::string, std::string>>;

// The ANSI colour that shows each of the program's colour numbers (red and
// blue trade places between the two orders).
constexpr std::array<int, 16> kAnsiOfColour = {0, 4, 2, 6, 1, 5, 3, 7, 8, 12, 10, 14, 9, 13, 11, 15};
constexpr int kBlue = 1, kMagenta = 5;

// The title frame's sweep along its diagonals: up to 15 and down again, never below 2.
int frameColour(int line, int position) {
  int v = line + position;
  if (v > 15) v = 31 - v;
  return v < 2 ? 2 : v;
}

bool allAscii(const Capture& cap) {
  for (const CapturedCell& cell : cap.cells)
    if (cell.text.size() != 1 || static_cast<unsigned char>(cell.text[0]) >= 0x80) return false;
  return true;
}

void expectAsciiStandIns(TmuxSession& tmux) {
  ASSERT_TRUE(playTo(tmux, Phase::Title));
  Capture cap = settledScreen(tmux);
  EXPECT_TRUE(allAscii(cap)) << cap.text();
  // The terminal still sends UTF-8; the ò comes out as a plain o, and stays
  // so when the name is upper-cased (which changes only a to z).
  Card card;
  card.name = {"Niccolò", "Niccolo", "NICCOLo"};
  ASSERT_TRUE(playOn(tmux, Phase::Title, Phase::Question, card));
  cap = settledScreen(tmux);
  EXPECT_TRUE(allAscii(cap)) << cap.text();
  ASSERT_TRUE(playOn(tmux, Phase::Question, Phase::FinalWait, card));
  cap = settledScreen(tmux);
  EXPECT_TRUE(allAscii(cap)) << cap.text();
  const std::string report = reportText(cap);
  EXPECT_NE(report.find("NICCOLo ROSSI, si puo accomodare dalla mia segretaria. Mi deve L"),
            std::string::npos)
      << report;
  ASSERT_TRUE(goOnFrom(tmux, Phase::FinalWait));
}

void expectSixteenColourTitle(TmuxSession& tmux) {
  ASSERT_TRUE(playTo(tmux, Phase::Title));
  const Capture cap = settledScreen(tmux);
  int wrong = 0;
  for (const CapturedCell& cell : cap.cells) wrong += !(cell.bg == TermColour::palette(kAnsiOfColour[kBlue]));
  EXPECT_EQ(wrong, 0) << "cells not on the blue of the sixteen colours";
  for (int i = 0; i < 7; ++i)
    for (int j = 1; j <= 23; ++j) {
      const CapturedCell& cell = cap.at(7 + i, 27 + j);
      if (cell.text == " ") continue;
      EXPECT_EQ(describe(cell.fg), describe(TermColour::palette(kAnsiOfColour[frameColour(i, j)])))
          << "frame at row " << 7 + i << " col " << 27 + j;
    }
  for (int col = 1; col <= cap.cols; ++col) {
    if (cap.at(2, col).text == " ") continue;
    EXPECT_EQ(describe(cap.at(2, col).fg), describe(TermColour::palette(kAnsiOfColour[kMagenta])))
        << "prompt at col " << col;
  }
  ASSERT_TRUE(goOnFrom(tmux, Phase::Title));
  const Capture card = settledScreen(tmux);
  EXPECT_TRUE(allOnOneBackground(card, card.rows) &&
              card.at(1, 1).bg == TermColour::palette(kAnsiOfColour[kBlue]))
      << "the card on the blue of the sixteen colours";
}

// Row 25 is never written, so 24 rows show everything, on the blue throughout.
void expectTwentyFourRows(TmuxSession& tmux) {
  const auto whole = [](const Capture& c) {
    return c.rows == 24 && c.cols == 80 && allOnOneBackground(c, 24) && !c.contains("Finestra");
  };
  ASSERT_TRUE(playTo(tmux, Phase::Title));
  EXPECT_TRUE(whole(settledScreen(tmux)));
  ASSERT_TRUE(playOn(tmux, Phase::Title, Phase::Question));
  EXPECT_TRUE(whole(settledScreen(tmux)));
  ASSERT_TRUE(playOn(tmux, Phase::Question, Phase::FinalWait));
  const Capture report = settledScreen(tmux);
  EXPECT_TRUE(whole(report)) << report.text();
  EXPECT_NE(report.rowText(2).find("* IL DOTTOR GIROSCOPIO *"), std::string::npos) << report.text();
  EXPECT_NE(reportText(report).find(", si pu\xc3\xb2 accomodare"), std::string::npos) << report.text();
  ASSERT_TRUE(goOnFrom(tmux, Phase::FinalWait));
}

struct Surrounding {
  std::string name;
  Environment environment;
  int rows;
  void (*expect)(TmuxSession&);
};
void PrintTo(const Surrounding& s, std::ostream* out) { *out << s.name; }

const Surrounding kSurroundings[] = {
    {"LangC", {{"TERM", "tmux-256color"}, {"LANG", "C"}}, 25, expectAsciiStandIns},
    {"LcAllCOverUtf8",
     {{"TERM", "tmux-256color"}, {"LANG", "C.UTF-8"}, {"LC_ALL", "C"}},
     25,
     expectAsciiStandIns},
    // COLORTERM comes along into screen and old types: 16 colours all the same.
    {"SixteenColoursScreen",
     {{"TERM", "screen"}, {"COLORTERM", "truecolor"}, {"LANG", "C.UTF-8"}},
     25,
     expectSixteenColourTitle},
    {"SixteenColoursVt100",
     {{"TERM", "vt100"}, {"COLORTERM", "truecolor"}, {"LANG", "C.UTF-8"}},
     25,
     expectSixteenColourTitle},
    {"TwentyFourRows", {{"TERM", "tmux-256color"}, {"LANG", "C.UTF-8"}}, 24, expectTwentyFourRows},
};

class UnusualTerminal : public testing::TestWithParam<Surrounding> {};

TEST_P(UnusualTerminal, ShowsTheConsultationAsWellAsItCan) {
  const Surrounding& s = GetParam();
  SessionOptions options = programSession();
  options.environment = s.environment;
  options.rows = s.rows;
  TmuxSession tmux(options);
  s.expect(tmux);
}

INSTANTIATE_TEST_SUITE_P(hardening, UnusualTerminal, testing::ValuesIn(kSurroundings));

}  // namespace
}  // namespace giro::e2e::hardening

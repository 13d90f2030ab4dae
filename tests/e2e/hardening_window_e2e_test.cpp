// The window changing size under the program. Below 80x24 the program shows
// a short notice in place of its screen; once the window is large enough
// again, the whole screen comes back and the consultation goes on from where
// it was, however many changes came and however fast.

#include <gtest/gtest.h>

#include <csignal>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "support/e2e/consultation_play.h"

namespace giro::e2e::hardening {
namespace {

struct WindowSize {
  int cols, rows;
};

// The notice as each too small width shows it: whole where it fits, else in
// two rows broken between words.
std::vector<std::string_view> noticeRows(int cols) {
  if (cols >= 62) return {"Finestra troppo piccola: servono almeno 80 colonne e 24 righe."};
  return {"Finestra troppo piccola: servono", "almeno 80 colonne e 24 righe."};
}

// Too narrow, too short, and both.
constexpr WindowSize kTooSmall[] = {{60, 20}, {79, 25}, {80, 23}};

// A storm of changes, some too small and some large enough, ending at 80x25.
constexpr WindowSize kStorm[] = {{60, 20}, {100, 30}, {79, 25}, {120, 40}, {80, 24},
                                 {40, 12}, {81, 26},  {80, 23}, {132, 50}, {80, 25}};
constexpr int kStormRounds = 3;

// The notice on the first rows, and nothing else: no cell in any colour but
// the default ones.
bool onlyTheNotice(const Capture& cap, WindowSize size) {
  if (cap.cols != size.cols || cap.rows != size.rows) return false;
  const std::vector<std::string_view> notice = noticeRows(size.cols);
  for (int r = 1; r <= cap.rows; ++r)
    if (trimmedRow(cap, r) != (r <= static_cast<int>(notice.size()) ? notice[r - 1] : "")) return false;
  for (const CapturedCell& cell : cap.cells)
    if (describe(cell.bg) != "default") return false;
  return true;
}

std::string sizeName(WindowSize size) { return std::to_string(size.cols) + "x" + std::to_string(size.rows); }

void blowStorm(TmuxSession& tmux) {
  for (int round = 0; round < kStormRounds; ++round)
    for (WindowSize size : kStorm) tmux.resize(size.cols, size.rows);
}

class WindowTooSmall : public testing::TestWithParam<Phase> {};

TEST_P(WindowTooSmall, ShowsANoticeThenTheWholeScreenAgainAndTheConsultationGoesOn) {
  const Phase phase = GetParam();
  TmuxSession tmux(programSession());
  ASSERT_TRUE(playTo(tmux, phase));
  const Capture before = settledScreen(tmux);
  for (WindowSize small : kTooSmall) {
    SCOPED_TRACE(sizeName(small));
    tmux.resize(small.cols, small.rows);
    ASSERT_TRUE(cameAbout(
        tmux, [&](const Capture& c) { return onlyTheNotice(c, small); }, "the notice"));
    tmux.resize(80, 25);
    ASSERT_TRUE(screenComesBack(tmux, before));
  }
  ASSERT_TRUE(goOnFrom(tmux, phase));
}

INSTANTIATE_TEST_SUITE_P(hardening, WindowTooSmall,
                         testing::Values(Phase::Title, Phase::Typing, Phase::Question));

// While the program is stopped its window changes go to the shell: back in
// the foreground it must look at the size afresh.
TEST(WindowChangedWhileStopped, IsSeenWhenTheProgramComesBack) {
  SessionOptions options = programSession();
  options.asJob = true;
  TmuxSession tmux(options);
  ASSERT_TRUE(playTo(tmux, Phase::Title));
  const Capture before = settledScreen(tmux);
  constexpr WindowSize kSmall{60, 20};

  tmux.signalProgram(SIGTSTP);
  ASSERT_TRUE(eventually([&] { return tmux.programState() == 'T'; })) << "the program did not stop";
  tmux.resize(kSmall.cols, kSmall.rows);
  tmux.continueJob();
  ASSERT_TRUE(cameAbout(
      tmux, [&](const Capture& c) { return onlyTheNotice(c, kSmall); }, "the notice"));

  tmux.resize(80, 25);
  ASSERT_TRUE(screenComesBack(tmux, before));
  ASSERT_TRUE(goOnFrom(tmux, Phase::Title));
}

// The thinking screen at any moment: the letters of "MUMBLE, MUMBLE..." so
// far on row 10 from column 31, on the blue of the whole screen.
bool thinkingOnScreen(const Capture& cap) {
  constexpr std::string_view kThinking = "MUMBLE, MUMBLE...";
  if (cap.cols != 80 || cap.rows != 25 || !allOnOneBackground(cap, 25)) return false;
  for (int r = 1; r <= 25; ++r)
    if (r != 10 && !trimmedRow(cap, r).empty()) return false;
  const std::string row = trimmedRow(cap, 10);
  if (row.size() <= 30 || row.find_first_not_of(' ') != 30) return false;
  return kThinking.substr(0, row.size() - 30) == row.substr(30);
}

bool reportOnItsBlue(const Capture& cap) {
  return cap.cols == 80 && cap.rows == 25 && allOnOneBackground(cap, 25) &&
         cap.rowText(2).find("* IL DOTTOR GIROSCOPIO *") != std::string::npos &&
         cap.rowText(5).substr(23).starts_with("PREMERE UN TASTO PER CONTINUARE") &&
         !cap.contains("Finestra");
}

struct StormCase {
  std::string name;
  Phase phase;  // where the storm blows; at the title: from the program's start, while it draws
  bool (*whole)(const Capture&);  // the phase's screen, whole, once the storm is over
  bool (*next)(const Capture&);   // the next screen, whole, after going on
};
void PrintTo(const StormCase& c, std::ostream* out) { *out << c.name; }

bool titleOnItsBlue(const Capture& cap) {
  return cap.cols == 80 && cap.rows == 25 && titleOnScreen(cap) && allOnOneBackground(cap, 25);
}
bool thinkingOrReport(const Capture& cap) { return thinkingOnScreen(cap) || reportOnItsBlue(cap); }
bool cardOnItsBlue(const Capture& cap) { return allOnOneBackground(cap, 25) && !cap.contains("Finestra"); }

const StormCase kStormCases[] = {
    {"WhileTheTitleIsDrawn", Phase::Title, titleOnItsBlue, cardOnItsBlue},
    {"WhileTheDoctorThinks", Phase::Thinking, thinkingOrReport, reportOnItsBlue},
};

class WindowStorm : public testing::TestWithParam<StormCase> {};

TEST_P(WindowStorm, EndsOnTheWholeScreenAndTheConsultationGoesOn) {
  const StormCase& c = GetParam();
  TmuxSession tmux(programSession());
  if (c.phase != Phase::Title) {
    ASSERT_TRUE(playTo(tmux, c.phase));
  }
  blowStorm(tmux);
  ASSERT_TRUE(cameAbout(tmux, c.whole, "the whole screen at 80x25"));
  ASSERT_TRUE(goOnFrom(tmux, c.phase));
  ASSERT_TRUE(cameAbout(tmux, c.next, "the next screen, whole"));
}

INSTANTIATE_TEST_SUITE_P(hardening, WindowStorm, testing::ValuesIn(kStormCases));

}  // namespace
}  // namespace giro::e2e::hardening

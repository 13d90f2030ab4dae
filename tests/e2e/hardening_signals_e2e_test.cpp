// Signals from outside at every moment of a consultation. One that ends the
// program must leave the terminal as the program found it: the same modes,
// the cursor shown, the default colours for whatever is written next, and
// the exit status a shell expects of a death by that signal. A stop gives
// the terminal back for the while, and the continue takes it again and draws
// the whole screen anew, whatever was written on it meanwhile.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <ostream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "support/e2e/consultation_play.h"

namespace giro::e2e::hardening {
namespace {

struct SignalAtPhase {
  int signal;
  std::string signalName;
  Phase phase;
  // One the C library keeps for itself: started from a test, the program
  // would find it ignored (see kept_signals_at_default.cpp).
  bool keptByTheLibrary = false;
};

// Names the case in test lists: "SIGTERM_AtTheTitle".
void PrintTo(const SignalAtPhase& c, std::ostream* out) { *out << c.signalName << "_" << phaseName(c.phase); }

std::vector<SignalAtPhase> signalsAtPhases() {
  const std::pair<int, const char*> signals[] = {
      {SIGTERM, "SIGTERM"}, {SIGHUP, "SIGHUP"}, {SIGINT, "SIGINT"}, {SIGQUIT, "SIGQUIT"}};
  std::vector<SignalAtPhase> cases;
  for (auto [signal, name] : signals)
    for (Phase phase : {Phase::Title, Phase::Typing, Phase::Thinking, Phase::FinalWait})
      cases.push_back({signal, name, phase});
  // Signals nobody sends to a game, but whose default would end it all the same.
  const std::pair<int, const char*> others[] = {
      {SIGUSR1, "SIGUSR1"},     {SIGUSR2, "SIGUSR2"}, {SIGALRM, "SIGALRM"}, {SIGVTALRM, "SIGVTALRM"},
      {SIGPROF, "SIGPROF"},     {SIGPIPE, "SIGPIPE"}, {SIGIO, "SIGIO"},
#ifdef SIGPWR
      {SIGPWR, "SIGPWR"},
#endif
#ifdef SIGSTKFLT
      {SIGSTKFLT, "SIGSTKFLT"},
#endif
  };
  for (auto [signal, name] : others) cases.push_back({signal, name, Phase::Title});
    // The real-time signals as the system numbers them.
#if defined(SIGRTMIN) && defined(SIGRTMAX)
  for (auto [signal, name] : {std::pair<int, const char*>{SIGRTMIN, "SIGRTMIN"},
                              {SIGRTMIN + 5, "SIGRTMIN5"},
                              {SIGRTMAX, "SIGRTMAX"}})
    cases.push_back({signal, name, Phase::Title});
#endif
    // Those the C library keeps below SIGRTMIN (glibc: 32 and 33), which kill
    // still delivers.
#if defined(__linux__) && defined(__SIGRTMIN) && (defined(__x86_64__) || defined(__aarch64__))
  for (int signal = __SIGRTMIN; signal < SIGRTMIN; ++signal)
    cases.push_back({signal, "Signal" + std::to_string(signal), Phase::Title, true});
#endif
  cases.push_back({SIGPIPE, "SIGPIPE", Phase::Typing});
  return cases;
}

// What the pane prints once the program has ended.
constexpr std::string_view kEndMarker = "@@FINE@@";

// The cells where the marker stands, found by their characters.
std::vector<CapturedCell> markerCells(const Capture& cap) {
  const int length = static_cast<int>(kEndMarker.size());
  for (int r = 1; r <= cap.rows; ++r)
    for (int c = 1; c + length - 1 <= cap.cols; ++c) {
      bool here = true;
      for (int i = 0; i < length && here; ++i) here = cap.at(r, c + i).text == std::string(1, kEndMarker[i]);
      if (!here) continue;
      std::vector<CapturedCell> cells;
      for (int i = 0; i < length; ++i) cells.push_back(cap.at(r, c + i));
      return cells;
    }
  return {};
}

// The program's session, with the marker printed once the program has ended.
SessionOptions markedSession() {
  SessionOptions options = programSession();
  options.afterExit = kEndMarker;
  return options;
}

// A hidden cursor may stand anywhere.
bool sameCursor(const CursorState& a, const CursorState& b) {
  return a.visible == b.visible && (!a.visible || (a.row == b.row && a.col == b.col));
}

// The program ends with the status of a death by the signal, the modes as
// found, the cursor shown and the default colours for whatever comes next;
// the last screen, with the end marker on it, is left in last.
testing::AssertionResult endsByTheSignalWithTheTerminalAsFound(TmuxSession& tmux, int signal, Capture& last) {
  if (!tmux.waitForExit(15s)) return testing::AssertionFailure() << "the program did not end";
  if (tmux.exitStatus() != 128 + signal)
    return testing::AssertionFailure() << "exit status " << tmux.exitStatus().value_or(-1);
  const auto start = tmux.modesAtStart(), end = tmux.modesAtEnd();
  if (!start || !end || *start != *end)
    return testing::AssertionFailure()
           << "the terminal's modes (stty -g) were " << start.value_or("?") << ", are " << end.value_or("?");
  if (!tmux.waitFor([](const Capture& cap) { return !markerCells(cap).empty(); }, 10s, &last))
    return testing::AssertionFailure() << "the text written after the end never showed:\n" << last.text();
  for (const CapturedCell& cell : markerCells(last))
    if (describe(cell.fg) != "default" || describe(cell.bg) != "default")
      return testing::AssertionFailure()
             << "text written after the end in " << describe(cell.fg) << " on " << describe(cell.bg);
  if (!tmux.cursor().visible) return testing::AssertionFailure() << "the cursor is hidden";
  return testing::AssertionSuccess();
}

// The terminal as the program has it: the screen, the cursor, the modes.
struct HeldTerminal {
  Capture screen;
  CursorState cursor;
  std::string modes;
};

HeldTerminal heldTerminal(TmuxSession& tmux) {
  HeldTerminal held;
  held.screen = settledScreen(tmux);
  held.cursor = tmux.cursor();
  held.modes = tmux.paneModes();
  return held;
}

// Whether the program has the terminal again as it had it.
testing::AssertionResult takenAgain(TmuxSession& tmux, const HeldTerminal& held) {
  if (auto screen = screenComesBack(tmux, held.screen); !screen) return screen;
  if (!eventually([&] { return tmux.paneModes() == held.modes; }))
    return testing::AssertionFailure()
           << "the terminal's modes are " << tmux.paneModes() << ", not the program's " << held.modes;
  if (!eventually([&] { return sameCursor(tmux.cursor(), held.cursor); }))
    return testing::AssertionFailure() << "the cursor is not as it was";
  return testing::AssertionSuccess();
}

int cellsOn(const Capture& cap, const TermColour& background) {
  int cells = 0;
  for (const CapturedCell& cell : cap.cells) cells += cell.bg == background;
  return cells;
}

class EndedBySignal : public testing::TestWithParam<SignalAtPhase> {};

TEST_P(EndedBySignal, LeavesTheTerminalAsFoundAndDiesBy128PlusTheSignal) {
  const SignalAtPhase& c = GetParam();
  SessionOptions options = markedSession();
  if (c.keptByTheLibrary) options.command.insert(options.command.begin(), KEPT_SIGNALS_AT_DEFAULT);
  TmuxSession tmux(options);
  ASSERT_TRUE(playTo(tmux, c.phase));
  const TermColour background = tmux.capture().at(1, 1).bg;
  ASSERT_NE(describe(background), "default");

  tmux.signalProgram(c.signal);
  Capture last;
  ASSERT_TRUE(endsByTheSignalWithTheTerminalAsFound(tmux, c.signal, last));
  // The last screen stays, in the standard colours: the blue is gone.
  EXPECT_EQ(cellsOn(last, background), 0) << last.text();
}

INSTANTIATE_TEST_SUITE_P(hardening, EndedBySignal, testing::ValuesIn(signalsAtPhases()));

// Ending signals that came while the program was stopped unawares are all
// there at once when it goes on: the first ends it, and the others waiting
// behind it must not cost it its last screen.
TEST(EndedBySignalsQueuedWhileStopped, StillLeavesTheLastScreenInStandardColours) {
  TmuxSession tmux(markedSession());
  ASSERT_TRUE(playTo(tmux, Phase::Title));
  const TermColour background = tmux.capture().at(1, 1).bg;
  ASSERT_NE(describe(background), "default");

  tmux.signalProgram(SIGSTOP);
  ASSERT_TRUE(eventually([&] { return tmux.programState() == 'T'; })) << "the program did not stop";
  tmux.signalProgram(SIGTERM);
  tmux.signalProgram(SIGHUP);
  tmux.signalProgram(SIGCONT);
  ASSERT_TRUE(tmux.waitForExit(15s));
  // The kernel hands the waiting signals over lowest number first.
  const int first = tmux.exitStatus() == 128 + SIGTERM ? SIGTERM : SIGHUP;
  Capture last;
  ASSERT_TRUE(endsByTheSignalWithTheTerminalAsFound(tmux, first, last));
  EXPECT_EQ(cellsOn(last, background), 0) << last.text();
}

// Signals ignored where the program was started (nohup, a shell's
// background job) stay ignored: they neither end it nor reach its handlers.
TEST(IgnoredAtTheStart, SignalsStayIgnoredAndThePlayGoesOn) {
  SessionOptions options = markedSession();
  std::vector<int> ignored = {SIGINT, SIGHUP, SIGUSR1};
#ifdef SIGRTMIN
  ignored.push_back(SIGRTMIN);
#endif
  // The shell is given the numbers, which the system knows: not every
  // shell knows RTMIN by its name.
  std::string trap = "trap ''";
  for (int signal : ignored) trap += " " + std::to_string(signal);
  options.command = {"/bin/sh", "-c", trap + "; exec \"$0\"", GIROSCOPIO_BINARY};
  TmuxSession tmux(options);
  ASSERT_TRUE(playTo(tmux, Phase::Title));
  for (int signal : ignored) tmux.signalProgram(signal);
  EXPECT_FALSE(tmux.waitForExit(500ms)) << "ended by an ignored signal";
  tmux.sendKeys({"Escape"});
  ASSERT_TRUE(tmux.waitForExit());
  EXPECT_EQ(tmux.exitStatus(), 0);
  EXPECT_TRUE(modesKept(tmux));
}

// A fault of the program, here sent from outside: the handler gives the
// terminal back with the steps built beforehand, and the program dies by the
// signal's own default, so the shell sees what happened.
class EndedByFault : public testing::TestWithParam<SignalAtPhase> {};

TEST_P(EndedByFault, GivesTheTerminalBackAndDiesByTheSignal) {
  const SignalAtPhase& c = GetParam();
  TmuxSession tmux(markedSession());
  ASSERT_TRUE(playTo(tmux, c.phase));

  tmux.signalProgram(c.signal);
  Capture last;
  EXPECT_TRUE(endsByTheSignalWithTheTerminalAsFound(tmux, c.signal, last));
}

INSTANTIATE_TEST_SUITE_P(hardening, EndedByFault,
                         testing::Values(SignalAtPhase{SIGSEGV, "SIGSEGV", Phase::Title},
                                         SignalAtPhase{SIGSEGV, "SIGSEGV", Phase::Typing},
                                         SignalAtPhase{SIGBUS, "SIGBUS", Phase::Title},
                                         SignalAtPhase{SIGFPE, "SIGFPE", Phase::Title},
                                         SignalAtPhase{SIGILL, "SIGILL", Phase::Title},
                                         SignalAtPhase{SIGABRT, "SIGABRT", Phase::Thinking},
                                         SignalAtPhase{SIGTRAP, "SIGTRAP", Phase::Title},
                                         SignalAtPhase{SIGSYS, "SIGSYS", Phase::Title},
                                         SignalAtPhase{SIGXCPU, "SIGXCPU", Phase::Title}));

// Writes on the pane's terminal as another program would, over the screen.
void scribbleOn(const std::string& tty) {
  const int fd = open(tty.c_str(), O_WRONLY | O_NOCTTY);
  ASSERT_GE(fd, 0) << "cannot open " << tty;
  const std::string junk =
      "\x1b[0m\x1b[2J\x1b[H\x1b[41;33mJUNK JUNK JUNK\r\n\x1b[12;30H\x1b[42;35mmore junk "
      "here\x1b[25;70Hend\x1b[?25l";
  EXPECT_EQ(write(fd, junk.data(), junk.size()), static_cast<ssize_t>(junk.size()));
  close(fd);
}

// As a job of a shell with job control, the way a person runs the program
// and stops it with kill -TSTP, and later brings it back with fg. SIGTTIN and
// SIGTTOU sent from outside stop it the same way.
class StoppedAndContinued : public testing::TestWithParam<SignalAtPhase> {};

TEST_P(StoppedAndContinued, GivesTheTerminalBackMeanwhileThenRedrawsTheWholeScreenAndGoesOn) {
  const Phase phase = GetParam().phase;
  SessionOptions options = programSession();
  options.asJob = true;
  TmuxSession tmux(options);
  ASSERT_TRUE(playTo(tmux, phase));
  const HeldTerminal held = heldTerminal(tmux);

  tmux.signalProgram(GetParam().signal);
  ASSERT_TRUE(eventually([&] { return tmux.programState() == 'T'; })) << "the program did not stop";
  const auto start = tmux.modesAtStart();
  ASSERT_TRUE(start);
  EXPECT_EQ(tmux.paneModes(), *start) << "the terminal's modes while the program is stopped";
  EXPECT_TRUE(eventually([&] { return tmux.cursor().visible; })) << "the cursor while the program is stopped";

  scribbleOn(tmux.paneTty());
  ASSERT_TRUE(cameAbout(
      tmux, [](const Capture& c) { return c.contains("more junk here"); }, "the junk"));

  tmux.continueJob();
  ASSERT_TRUE(takenAgain(tmux, held));
  ASSERT_TRUE(goOnFrom(tmux, phase));
}

// Stops and continues in a burst, the last a continue: the kernel drops a
// stop still pending when SIGCONT comes, and the program drops one it has
// not acted on yet the same way. A stop it acted on meanwhile has the shell
// take the terminal, and one fg brings the program back; after that it runs.
TEST(StopsAndContinuesInABurst, EndingInAContinueLeaveTheProgramRunningAfterOneFgAtMost) {
  SessionOptions options = programSession();
  options.asJob = true;
  TmuxSession tmux(options);
  ASSERT_TRUE(playTo(tmux, Phase::Title));
  const HeldTerminal held = heldTerminal(tmux);
  const int pid = tmux.programPid();
  for (int i = 0; i < 100; ++i) {
    kill(pid, SIGTSTP);
    kill(pid, SIGCONT);
  }
  int fgs = 0;
  for (;;) {
    // Stopped, or running for a while.
    std::this_thread::sleep_for(300ms);
    if (tmux.programState() != 'T') break;
    ASSERT_LT(fgs, 2) << "stopped again after " << fgs << " fg";
    tmux.continueJob();
    ++fgs;
    ASSERT_TRUE(eventually([&] { return tmux.programState() != 'T'; })) << "fg did not continue the program";
  }
  ASSERT_TRUE(takenAgain(tmux, held));
  ASSERT_TRUE(goOnFrom(tmux, Phase::Title));
}

// A stop signal aimed at the moment the program, continued, takes its
// terminal again (each change to raw modes is made slow here): the program
// must still give the terminal back before it stops, not stop with it raw.
TEST(StopSignalWhileTakingTheTerminalAgain, StopsWithTheTerminalGivenBack) {
  SessionOptions options = programSession();
  options.asJob = true;
  options.environment.push_back({"LD_PRELOAD", SLOW_RAW_MODES_LIBRARY});
  // A sanitized program's runtime would want to come first.
  options.environment.push_back({"ASAN_OPTIONS", "verify_asan_link_order=0"});
  TmuxSession tmux(options);
  ASSERT_TRUE(playTo(tmux, Phase::Title));
  const HeldTerminal held = heldTerminal(tmux);
  const auto start = tmux.modesAtStart();
  ASSERT_TRUE(start);

  tmux.signalProgram(SIGSTOP);
  ASSERT_TRUE(eventually([&] { return tmux.programState() == 'T'; })) << "the program did not stop";
  tmux.continueJob();
  ASSERT_TRUE(eventually([&] { return tmux.programState() != 'T'; })) << "fg did not continue the program";
  std::this_thread::sleep_for(100ms);
  tmux.signalProgram(SIGTTOU);
  ASSERT_TRUE(eventually([&] { return tmux.programState() == 'T'; })) << "SIGTTOU did not stop the program";
  EXPECT_TRUE(eventually([&] { return tmux.paneModes() == *start; }, 3s))
      << "the terminal's modes while the program is stopped: " << tmux.paneModes();
  EXPECT_TRUE(eventually([&] { return tmux.cursor().visible; }, 3s))
      << "the cursor while the program is stopped";

  tmux.continueJob();
  ASSERT_TRUE(takenAgain(tmux, held));
  ASSERT_TRUE(goOnFrom(tmux, Phase::Title));
}

INSTANTIATE_TEST_SUITE_P(hardening, StoppedAndContinued,
                         testing::Values(SignalAtPhase{SIGTSTP, "SIGTSTP", Phase::Title},
                                         SignalAtPhase{SIGTSTP, "SIGTSTP", Phase::Typing},
                                         SignalAtPhase{SIGTTIN, "SIGTTIN", Phase::Title},
                                         SignalAtPhase{SIGTTOU, "SIGTTOU", Phase::Typing}));

// SIGSTOP cannot be caught: the program stops with the terminal as it had
// it, raw, and whoever stopped it may use the terminal meanwhile, as a shell
// would, putting its own modes back and writing over the screen. SIGCONT must
// take the terminal again, its modes and the whole screen.
class StoppedUnawares : public testing::TestWithParam<Phase> {};

TEST_P(StoppedUnawares, BySigstopThenSigcontTakesTheTerminalAgainAndGoesOn) {
  const Phase phase = GetParam();
  TmuxSession tmux(programSession());
  ASSERT_TRUE(playTo(tmux, phase));
  const HeldTerminal held = heldTerminal(tmux);
  const auto start = tmux.modesAtStart();
  ASSERT_TRUE(start);
  ASSERT_NE(held.modes, *start) << "the program has the terminal raw";

  tmux.signalProgram(SIGSTOP);
  ASSERT_TRUE(eventually([&] { return tmux.programState() == 'T'; })) << "the program did not stop";
  tmux.setPaneModes(*start);
  scribbleOn(tmux.paneTty());
  ASSERT_TRUE(cameAbout(
      tmux, [](const Capture& c) { return c.contains("more junk here"); }, "the junk"));

  tmux.signalProgram(SIGCONT);
  ASSERT_TRUE(takenAgain(tmux, held));
  ASSERT_TRUE(goOnFrom(tmux, phase));
}

INSTANTIATE_TEST_SUITE_P(hardening, StoppedUnawares, testing::Values(Phase::Title, Phase::Typing));

// Run straight in a terminal window, with no shell above it, the program's
// process group is orphaned: the kernel discards a stop signal, and no
// SIGCONT will ever come. The program must not stay with the terminal half
// given back.
class StopSignalWithNobodyToContinue : public testing::TestWithParam<Phase> {};

TEST_P(StopSignalWithNobodyToContinue, TakesTheTerminalAgainAtOnceAndGoesOn) {
  const Phase phase = GetParam();
  TmuxSession tmux(programSession());
  ASSERT_TRUE(playTo(tmux, phase));
  const HeldTerminal held = heldTerminal(tmux);

  tmux.signalProgram(SIGTSTP);
  ASSERT_TRUE(takenAgain(tmux, held));
  ASSERT_TRUE(goOnFrom(tmux, phase));
}

INSTANTIATE_TEST_SUITE_P(hardening, StopSignalWithNobodyToContinue,
                         testing::Values(Phase::Title, Phase::Typing));

}  // namespace
}  // namespace giro::e2e::hardening

#pragma once
// The real program in tmux, played up to a chosen moment of a consultation,
// and the screen checks that the hardening tests share: whole screens
// compared cell by cell, and waits for the screen to come back as it was.

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <ostream>
#include <string>
#include <string_view>

#include "e2e/tmux_session.h"

namespace giro::e2e::hardening {

using namespace std::chrono_literals;

// The moments of a consultation where the tests step in, in their order.
enum class Phase {
  Title,      // the title screen, waiting for a key
  Typing,     // the card, "Mario" typed after NOME: and no Enter yet
  Question,   // the first question, waiting for its answer
  Thinking,   // the doctor's "MUMBLE, MUMBLE..." under way
  FinalWait,  // the report shown, waiting for a key
};
// For test names: "AtTheTitle", "WhileTyping", ...
std::string phaseName(Phase phase);
void PrintTo(Phase phase, std::ostream* out);

// The first name as typed, as the line echoes it, and as the card shows it
// once taken (upper-cased).
struct TypedName {
  std::string keys = "Mario", echoed = "Mario", taken = "MARIO";
};

// What the wrapper prints on the pane once the program has ended.
inline constexpr std::string_view kEndMarker = "@@FINE@@";

// The program in a pane of 80x25, its terminal's modes noted around it and
// kEndMarker printed after it.
SessionOptions programOptions();

// From the program's start, plays until the phase is on the screen.
testing::AssertionResult playTo(TmuxSession& tmux, Phase phase, const TypedName& name = {});
// From one phase on the screen, plays on until a later one is.
testing::AssertionResult playOn(TmuxSession& tmux, Phase from, Phase to, const TypedName& name = {});
// From the phase, the step a person takes next, and what it must bring: the
// card after a key at the title, the name taken after more letters and Enter,
// the next question after an answer, the report after the thinking, the
// title again after a key at the report.
testing::AssertionResult goOnFrom(TmuxSession& tmux, Phase phase);

// Polls until the condition holds; false if the deadline passed first.
bool eventually(const std::function<bool()>& condition, std::chrono::milliseconds timeout = 20s);
// Waits until the condition holds; on failure the message tells what never
// came and shows the last screen.
testing::AssertionResult cameAbout(TmuxSession& tmux, const std::function<bool(const Capture&)>& condition,
                                   std::string_view what, std::chrono::milliseconds timeout = 20s);

// The row without its trailing blanks.
std::string rowWithoutBlanks(const Capture& cap, int row);
// Whether the screen is the whole title screen, as far as its rows reach.
bool titleOnScreen(const Capture& cap);
// Whether every cell shows in one background that is not the default one:
// the program's whole screen, as opposed to a notice or a foreign screen.
bool allOnOneBackground(const Capture& cap, int rows);

// Same size, and every cell with the same character and colours (a blank's
// foreground does not count).
bool screensAgree(const Capture& a, const Capture& b);
// The cells where the capture differs from the one expected, the first dozen.
std::string cellDifferences(const Capture& shown, const Capture& expected);
// Captures until two captures in a row agree.
Capture settledScreen(TmuxSession& tmux);
// Waits until the screen agrees with the one expected.
testing::AssertionResult screenComesBack(TmuxSession& tmux, const Capture& expected,
                                         std::chrono::milliseconds timeout = 20s);

}  // namespace giro::e2e::hardening

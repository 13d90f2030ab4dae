#pragma once
// The real program in a tmux pane of its own, played as a person plays it up
// to a chosen moment of a consultation, and what its screens are expected
// to show: the title, the questions of a group, the report.

#include <gtest/gtest.h>

#include <ostream>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "support/e2e/screen_checks.h"
#include "support/e2e/tmux_session.h"

namespace giro::e2e {

// A 24-bit colour terminal in a UTF-8 locale.
Environment trueColourTerminal();

// The program in a pane of 80x25, with the terminal's modes noted before it
// starts and after it ends; the pane stays as the program left it.
SessionOptions programSession(const Environment& environment = trueColourTerminal());
// Whether the program has ended and the modes it found are back.
testing::AssertionResult modesKept(TmuxSession& tmux);

// The title screen, as it is drawn on the blue background; the same cells in
// black once the program has given the terminal back.
Picture titlePicture(Rgb background);
// Whether the screen shows the title's text, as far as its rows reach.
bool titleOnScreen(const Capture& cap);
inline constexpr std::string_view kTitlePrompt =
    "  Premere ESC per terminare, qualsiasi altro tasto per farsi visitare.";
inline constexpr std::string_view kBanner = "* IL DOTTOR GIROSCOPIO * Studio medico, Genova *";

// The moments of a consultation where the tests step in, in their order.
enum class Phase {
  Title,      // the title screen, waiting for a key
  Typing,     // the card, the first name typed after NOME: and no Enter yet
  Question,   // the first question, waiting for its answer
  Thinking,   // the doctor's "MUMBLE, MUMBLE..." under way, after three answers 1
  FinalWait,  // the report shown, waiting for a key
};
// For test names: "AtTheTitle", "WhileTyping", ...
std::string phaseName(Phase phase);
void PrintTo(Phase phase, std::ostream* out);

// A line of the card as typed, as the line editor echoes it, and as the
// card shows it once taken (upper-cased).
struct TypedLine {
  std::string keys, echoed, taken;
};

// A patient's card: each line and key sent only once the program asks for it.
struct Card {
  TypedLine name{"Mario", "Mario", "MARIO"};
  TypedLine surname{"Rossi", "Rossi", "ROSSI"};
  std::string age = "40";
  std::string sex = "m", category = "1", complaint = "2";  // single keys
};

// From the program's start, plays until the phase is on the screen.
testing::AssertionResult playTo(TmuxSession& tmux, Phase phase, const Card& card = {});
// From one phase on the screen, plays on until a later one is.
testing::AssertionResult playOn(TmuxSession& tmux, Phase from, Phase to, const Card& card = {});
// From the phase, the step a person takes next, and what it must bring: the
// card after a key at the title, the name taken after more letters and Enter,
// the next question after an answer, the report after the thinking, the
// title again after a key at the report.
testing::AssertionResult goOnFrom(TmuxSession& tmux, Phase phase);

// The ten questions of a group, as written out by hand, as the terminal shows them.
std::set<std::string> questionsOfGroup(int group);
// The question shown on row 8 once a question screen is complete, or "".
std::string shownQuestion(const Capture& cap);

// The report's rows, from row 10 down to the first empty one.
std::vector<std::string> reportRows(const Capture& cap);
// The report as one text: each row was broken at a blank that is not shown.
std::string reportText(const Capture& cap);
// Whether the report is on the screen, with its prompt to press a key.
bool reportShown(const Capture& cap);

}  // namespace giro::e2e

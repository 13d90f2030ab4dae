#pragma once
// The real program in a tmux pane of its own, and what its tests keep
// asking of the screen: expected pictures, colours at a colour depth, rows
// as text, the bell and the cursor, and the steps a person takes through the
// card.

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <functional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "console/colour.h"
#include "console/screen.h"
#include "e2e/tmux_session.h"

namespace giro::e2e {

using Environment = std::vector<std::pair<std::string, std::string>>;

// A 24-bit colour terminal in a UTF-8 locale.
Environment trueColourTerminal();

// The sixteen colours by colour number in the standard palette (VGA
// values). The program shows its background, colour 0, in colour 1's blue.
// clang-format off
inline constexpr std::array<Rgb, 16> kVgaColours = {{
    {0, 0, 0},       {0, 0, 170},     {0, 170, 0},     {0, 170, 170},
    {170, 0, 0},     {170, 0, 170},   {170, 85, 0},    {170, 170, 170},
    {85, 85, 85},    {85, 85, 255},   {85, 255, 85},   {85, 255, 255},
    {255, 85, 85},   {255, 85, 255},  {255, 255, 85},  {255, 255, 255},
}};
// clang-format on
inline constexpr Rgb kBlue = kVgaColours[1];
inline constexpr Rgb kBlack = kVgaColours[0];

// Whether the terminal shows `want` as closely as the depth allows: the
// exact value in 24 bits, a near entry of the fixed 256-colour palette
// (16..255), or the ANSI colour with that VGA value.
bool shows(const TermColour& shown, Rgb want, ColourDepth depth);

// Text written from a place, each character in a colour number (one number
// for all of them, or one per character). Blanks carry no visible ink, so
// only their background counts.
struct Stroke {
  int row = 1, col = 1;
  std::string text;  // UTF-8
  std::vector<int> colours;
};

// A whole screen: the strokes, and every other cell a blank.
struct Picture {
  std::vector<Stroke> strokes;
  Rgb background{0, 0, 0};
};

// What differs between the capture and the stroke or picture, one line per
// cell ("row 7 col 28: ..."); empty when they agree.
std::vector<std::string> strokeFaults(const Capture& cap, const Stroke& stroke, Rgb background,
                                      ColourDepth depth);
std::vector<std::string> pictureFaults(const Capture& cap, const Picture& picture, ColourDepth depth);
// The faults as one message, at most the first dozen.
std::string listed(const std::vector<std::string>& faults);

// The UTF-8 text split into its characters.
std::vector<std::string> characters(std::string_view text);
// A row without its trailing blanks.
std::string trimmedRow(const Capture& cap, int row);
// The text shown on a row from a column, `length` cells.
std::string textAt(const Capture& cap, int row, int col, int length);

// The title screen, as it is drawn on the blue background; the same cells in
// black once the program has given the terminal back.
Picture titlePicture(Rgb background);
inline constexpr std::string_view kTitlePrompt =
    "  Premere ESC per terminare, qualsiasi altro tasto per farsi visitare.";
inline constexpr std::string_view kBanner = "* IL DOTTOR GIROSCOPIO * Studio medico, Genova *";

// The program in a pane of its own, with the terminal's modes noted before it
// starts and after it ends; the pane stays as the program left it.
SessionOptions programSession(const Environment& environment = trueColourTerminal());
// Whether the program has ended and the modes it found are back.
testing::AssertionResult modesKept(TmuxSession& tmux);

// Whether the terminal bell has rung in the pane since the session began.
bool bellRang(TmuxSession& tmux);
bool waitForBell(TmuxSession& tmux, std::chrono::milliseconds timeout = std::chrono::seconds(10));
bool waitForCursor(TmuxSession& tmux, int row, int col, bool visible,
                   std::chrono::milliseconds timeout = std::chrono::seconds(10));
// Sends the key again whenever `seen` has not come about within a while:
// for keys that the program may drop while it clears its type-ahead.
bool pressUntil(TmuxSession& tmux, std::string_view key, const std::function<bool()>& seen,
                std::chrono::milliseconds timeout = std::chrono::seconds(10));

// A patient's card as typed: each line and key sent only once the program
// asks for it.
struct CardEntry {
  std::string name, surname, age;
  std::string sex, category, complaint;  // single keys
};
// From the title screen to the first question; false when a step never came.
bool registerPatient(TmuxSession& tmux, const CardEntry& card);
// The ten questions of a group, as the terminal shows them.
std::set<std::string> questionsOfGroup(int group);
// The question shown on row 8 once a question screen is complete, or "".
std::string shownQuestion(const Capture& cap);

}  // namespace giro::e2e

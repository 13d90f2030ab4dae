#pragma once
// What the end-to-end tests ask of a captured screen: colours as well as a
// colour depth shows them, expected strokes and whole pictures, screens
// compared cell by cell, and waits with a message that shows the last screen.

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "console/colour.h"
#include "console/screen.h"
#include "support/e2e/capture.h"
#include "support/e2e/tmux_session.h"

namespace giro::e2e {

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
  // The last screen: its standard black background and light grey ink show
  // in the terminal's default colours, the other colours in its 16.
  bool ownColours = false;
};

// What differs between the capture and the stroke or picture, one line per
// cell ("row 7 col 28: ..."); empty when they agree.
std::vector<std::string> strokeFaults(const Capture& cap, const Stroke& stroke, Rgb background,
                                      ColourDepth depth, bool ownColours = false);
std::vector<std::string> pictureFaults(const Capture& cap, const Picture& picture, ColourDepth depth);
// The faults as one message, at most the first dozen.
std::string listed(const std::vector<std::string>& faults);

// Whether every cell of the first rows shows in one background that is not
// the default one: the program's whole screen, as opposed to a notice or a
// foreign screen.
bool allOnOneBackground(const Capture& cap, int rows);
// Same size, and every cell with the same character and colours (a blank's
// foreground does not count).
bool screensAgree(const Capture& a, const Capture& b);
// The cells where the capture differs from the one expected, the first dozen.
std::string cellDifferences(const Capture& shown, const Capture& expected);

// Waits until the condition holds; on failure the message tells what never
// came and shows the last screen.
testing::AssertionResult cameAbout(TmuxSession& tmux, const std::function<bool(const Capture&)>& condition,
                                   std::string_view what, std::chrono::milliseconds timeout = 20s);
// Captures until two captures in a row agree; a screen that is still
// changing at the deadline fails the test (the last capture is returned).
Capture settledScreen(TmuxSession& tmux, std::chrono::milliseconds timeout = 10s);
// Waits until the screen agrees with the one expected.
testing::AssertionResult screenComesBack(TmuxSession& tmux, const Capture& expected,
                                         std::chrono::milliseconds timeout = 20s);

// Whether the terminal bell has rung in the pane since the session began.
bool bellRang(TmuxSession& tmux);
bool waitForBell(TmuxSession& tmux, std::chrono::milliseconds timeout = 10s);
bool waitForCursor(TmuxSession& tmux, int row, int col, bool visible,
                   std::chrono::milliseconds timeout = 10s);
// Sends the key again whenever `seen` has not come about within a while:
// for keys that the program may drop while it clears its type-ahead.
bool pressUntil(TmuxSession& tmux, std::string_view key, const std::function<bool()>& seen,
                std::chrono::milliseconds timeout = 10s);

}  // namespace giro::e2e

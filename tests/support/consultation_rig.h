#pragma once
// A console on a script host, ready to play phases of a consultation: the
// texts loaded, and the screen kept at every key wait and every pause.

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "console/console.h"
#include "support/script_host.h"
#include "texts/text_tables.h"

namespace giro::test {

// The largest value rnd can give.
inline const double kJustBelowOne = std::nextafter(1.0, 0.0);

struct Rig {
  ScriptHost host;
  Console con;
  TextTables texts;
  std::vector<Screen> keyWaitScreens;
  std::vector<Screen> pauseScreens;
  std::vector<int> pauses;           // milliseconds of each counted pause, in order
  std::optional<Screen> firstShown;  // the screen at the first wait of any kind

  Rig();
  Rig(const Rig&) = delete;
  Rig& operator=(const Rig&) = delete;
};

// A typed line: its characters and Enter, arriving together.
Burst line(const std::string& text);
// Keys arriving together at one wait.
Burst burst(std::vector<std::string> keys);
void script(ScriptHost& host, const std::vector<Burst>& bursts);

// The value of rnd with which a draw from 1..n gives `value`.
double drawing(int value, int n);

// Runs a phase; a script that runs dry fails the test and shows the screen.
template <class Phase>
void play(Phase&& phase) {
  try {
    phase();
  } catch (const ScriptExhausted& e) {
    ADD_FAILURE() << "the script ran dry: " << e.what;
  }
}

// The whole screen as screenText gives it: these rows (trailing blanks
// dropped), all others empty.
std::string screenWith(const std::map<int, std::string>& rows);
// `length` cells from (row, col): their characters, and their colours as hex digits.
std::string textAt(const Screen& s, int row, int col, int length);
std::string coloursAt(const Screen& s, int row, int col, int length);
// The colours of the characters that show, row by row: a hex digit for each
// cell that is not blank, "." for a blank (its foreground cannot be seen).
std::string inkOf(const Screen& s);
// The row's text without its trailing blanks.
std::string trimmedRow(const Screen& s, int row);

}  // namespace giro::test

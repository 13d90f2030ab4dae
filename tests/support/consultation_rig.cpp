/*
 * Builds a console that runs on a script host and turns its screens into strings that tests can
 * compare. During play the wait hook copies the screen at key waits and counted pauses; the other
 * functions queue keys in the host or read rows back as text and colour digits.
 */
#include "support/consultation_rig.h"

#include "console/screen_ops.h"

namespace giro::test {

Rig::Rig() {
  attach(con, host);
  // The hook holds this, so the Rig has to stay where it was built.
  host.onWait = [this](const Console& c, const Wait& w) {
    if (!firstShown) firstShown = c.screen;
    if (w.untilKey) {
      keyWaitScreens.push_back(c.screen);
    } else if (w.milliseconds > 0) {
      pauseScreens.push_back(c.screen);
      pauses.push_back(w.milliseconds);
    }
  };
  setTextMode(con);
  clearScreen(con);
  loadTextTables(texts);
}

Burst line(const std::string& text) { return Burst{keysOf(text + "\r")}; }

Burst burst(std::vector<std::string> keys) { return Burst{std::move(keys)}; }

void script(ScriptHost& host, const std::vector<Burst>& bursts) {
  host.bursts.insert(host.bursts.end(), bursts.begin(), bursts.end());
}

// Aims at the middle of the value's slice, clear of rounding at its edges: drawing(3, 10) is 2.5 /
// 10 = 0.25, inside 0.2 to 0.3.
double drawing(int value, int n) { return (value - 0.5) / n; }

std::string screenWith(const std::map<int, std::string>& rows) {
  std::string text;
  for (int r = 1; r <= kRows; ++r) {
    const auto found = rows.find(r);
    // A row of blanks gives npos, and npos + 1 wraps to 0, so it comes out empty.
    if (found != rows.end()) text += found->second.substr(0, found->second.find_last_not_of(' ') + 1);
    text += "\n";
  }
  return text;
}

std::string textAt(const Screen& s, int row, int col, int length) {
  return rowText(s, row).substr(col - 1, length);
}

std::string coloursAt(const Screen& s, int row, int col, int length) {
  return rowColours(s, row).substr(col - 1, length);
}

std::string inkOf(const Screen& s) {
  std::string ink;
  for (int r = 1; r <= kRows; ++r) {
    const std::string text = rowText(s, r);
    const std::string colours = rowColours(s, r);
    for (int c = 0; c < kCols; ++c) ink += text[c] == ' ' ? '.' : colours[c];
    ink += '\n';
  }
  return ink;
}

std::string trimmedRow(const Screen& s, int row) {
  std::string text = rowText(s, row);
  return text.substr(0, text.find_last_not_of(' ') + 1);
}

}  // namespace giro::test

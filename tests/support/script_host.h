#pragma once
// A host for tests: keys and random values come from a script, waits pass at
// once and are added up, the end of the program is thrown as ProgramEnded.

#include <deque>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "console/console.h"

namespace giro::test {

struct ProgramEnded {
  int status;
};
struct ScriptExhausted {
  std::string what;
};

// One entry of the key script: the keys that arrive together at the next
// wait for a key. An entry with `runOut` lets a counted key wait run out,
// its keys (if any) arriving just as it does.
struct Burst {
  std::vector<std::string> keys;
  bool runOut = false;
};

struct ScriptHost {
  std::deque<Burst> bursts;
  std::deque<double> draws;
  long pausedMilliseconds = 0;  // counted pauses (not key waits)
  int beeps = 0;
  int keyWaits = 0;
  // Every wait the program asked for, in order: how long, and whether a key ends it.
  std::vector<std::pair<int, bool>> waits;
  bool closed = false;
  std::vector<std::string> beepScreens;  // the screen as text at each beep
  // Called at every wait before the script answers it, with the screen as
  // the display would show it then (polls, pauses and key waits alike).
  std::function<void(const Console&, const Wait&)> onWait;
};

// Connects the console to the script host (both must outlive the console's use).
void attach(Console& con, ScriptHost& host);

// Each character of the text as one key.
std::vector<std::string> keysOf(const std::string& text);
// The keys arrive one at a time, each at its own wait.
void typeSlowly(ScriptHost& host, const std::string& text);
void typeKeys(ScriptHost& host, std::vector<std::string> keys);  // one burst
void runOut(ScriptHost& host);

// The row as text (code page 437 bytes, trailing blanks kept).
std::string rowText(const Screen& s, int row);
// The row's foreground colours as hex digits, one per cell.
std::string rowColours(const Screen& s, int row);
// The screen's rows 1..25 as text, trailing blanks removed, one per line.
std::string screenText(const Screen& s);

}  // namespace giro::test

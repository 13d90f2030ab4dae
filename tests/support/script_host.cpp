/*
 * Answers a Console's host calls from a ScriptHost, so a program gets through its waits without
 * time passing. A key wait takes one burst off the queue and types its keys; a key wait or random
 * draw with nothing left throws ScriptExhausted, so a script that is too short ends the run
 * instead of hanging it. The other functions fill the queue and turn screens into text to compare.
 */
#include "support/script_host.h"

namespace giro::test {

void attach(Console& con, ScriptHost& host) {
  con.host.wait = [&host](Console& c, Wait w) -> int {
    if (host.onWait) host.onWait(c, w);
    host.waits.emplace_back(w.milliseconds, w.untilKey);
    if (!w.untilKey) {
      if (w.milliseconds > 0) host.pausedMilliseconds += w.milliseconds;
      return w.milliseconds > 0 ? w.milliseconds : 0;
    }
    ++host.keyWaits;
    if (host.bursts.empty()) throw ScriptExhausted{"no more keys\n" + screenText(c.screen)};
    Burst burst = std::move(host.bursts.front());
    host.bursts.pop_front();
    for (auto& key : burst.keys) typeKey(c, key);
    if (burst.runOut) {
      if (w.milliseconds < 0) throw ScriptExhausted{"a wait without limit cannot run out"};
      // A wait that runs out returns its full length, where one ended by keys returns 0.
      return w.milliseconds;
    }
    return 0;
  };
  con.host.bell = [&host](Console& c) {
    ++host.beeps;
    host.beepScreens.push_back(screenText(c.screen));
  };
  con.host.close = [&host](Console&) { host.closed = true; };
  // Thrown because a plain return would let the program run on past its exit.
  con.host.exit = [](Console&, int status) { throw ProgramEnded{status}; };
  con.host.random = [&host](Console&) {
    if (host.draws.empty()) throw ScriptExhausted{"no more random values"};
    const double value = host.draws.front();
    host.draws.pop_front();
    return value;
  };
}

std::vector<std::string> keysOf(const std::string& text) {
  std::vector<std::string> keys;
  for (char c : text) keys.emplace_back(1, c);
  return keys;
}

void typeSlowly(ScriptHost& host, const std::string& text) {
  for (auto& key : keysOf(text)) host.bursts.push_back(Burst{{key}});
}

void typeKeys(ScriptHost& host, std::vector<std::string> keys) {
  host.bursts.push_back(Burst{std::move(keys)});
}

void runOut(ScriptHost& host) { host.bursts.push_back(Burst{{}, true}); }

std::string rowText(const Screen& s, int row) {
  std::string text;
  for (int c = 1; c <= kCols; ++c) text += static_cast<char>(s.at(row, c).ch);
  return text;
}

std::string rowColours(const Screen& s, int row) {
  static const char kHex[] = "0123456789abcdef";
  std::string text;
  for (int c = 1; c <= kCols; ++c) text += kHex[s.at(row, c).fg & 15];
  return text;
}

std::string screenText(const Screen& s) {
  std::string text;
  for (int r = 1; r <= kRows; ++r) {
    std::string row = rowText(s, r);
    // On a blank row the search gives npos, and npos + 1 wraps to 0, so the whole row is erased.
    row.erase(row.find_last_not_of(' ') + 1);
    text += row + "\n";
  }
  return text;
}

}  // namespace giro::test

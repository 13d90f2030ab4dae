#pragma once
// A host that plays the program on the screen model from a script: each wait
// for a key gets the next scripted key, every rnd the next scripted value,
// and pauses pass at once. At the waits it takes the pictures asked for.

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "console/console.h"

namespace giro::snapshot {

// A picture is taken at the first wait for a key whose screen it fits.
struct PictureRule {
  std::string name;
  std::function<bool(const Screen&, const Wait&)> fits;
};

struct Picture {
  std::string name;
  Screen screen;
};

struct PictureHost {
  std::deque<std::string> keys;
  std::deque<double> draws;
  std::vector<PictureRule> rules;
  std::vector<Picture> pictures;  // in the order taken
};

// The script went wrong: it ran dry, or the program ended by another way.
struct ScriptFailed {
  std::string what;
};

// Connects the console to the host (both must outlive the console's use).
void attach(Console& con, PictureHost& host);

// True when the row holds the text.
bool rowShows(const Screen& s, int row, const std::string& text);

}  // namespace giro::snapshot

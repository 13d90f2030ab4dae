/*
 * Fills in the console's host functions with lambdas that feed it from the script in PictureHost.
 * They hold that object by reference, so keys and draws are used up and pictures added in the
 * caller's own copy. A script that runs dry, or an exit, leaves through a ScriptFailed exception.
 */
#include "snapshot/picture_host.h"

#include <algorithm>

namespace giro::snapshot {

namespace {

bool taken(const PictureHost& host, const std::string& name) {
  return std::any_of(host.pictures.begin(), host.pictures.end(),
                     [&](const Picture& p) { return p.name == name; });
}

void takePictures(PictureHost& host, const Screen& screen, const Wait& w) {
  // The screen is copied into the picture, so later drawing does not alter it. One wait may
  // satisfy several rules.
  for (const PictureRule& rule : host.rules)
    if (!taken(host, rule.name) && rule.fits(screen, w)) host.pictures.push_back(Picture{rule.name, screen});
}

}  // namespace

void attach(Console& con, PictureHost& host) {
  con.host.wait = [&host](Console& c, Wait w) -> int {
    if (!w.untilKey) return std::max(w.milliseconds, 0);
    // Comes before the key is typed, so the picture shows the screen still waiting.
    takePictures(host, c.screen, w);
    if (host.keys.empty()) throw ScriptFailed{"the keys ran out"};
    typeKey(c, std::move(host.keys.front()));
    host.keys.pop_front();
    return 0;
  };
  con.host.bell = [](Console&) {};
  con.host.close = [](Console&) {};
  con.host.exit = [](Console&, int status) {
    throw ScriptFailed{"the program ended from inside a visit, status " + std::to_string(status)};
  };
  con.host.random = [&host](Console&) {
    if (host.draws.empty()) throw ScriptFailed{"the random values ran out"};
    const double value = host.draws.front();
    host.draws.pop_front();
    return value;
  };
}

bool rowShows(const Screen& s, int row, const std::string& text) {
  std::string line;
  for (int c = 1; c <= kCols; ++c) line += static_cast<char>(s.at(row, c).ch);
  return line.find(text) != std::string::npos;
}

}  // namespace giro::snapshot

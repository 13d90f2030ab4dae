// Draws the README's pictures from the screen model: it plays one visit from
// a script and writes the title, the filled card and the report as SVG files
// into the folder it is given.

#include <array>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "consultation/consultation.h"
#include "snapshot/picture_host.h"
#include "snapshot/svg_screen.h"

namespace {

using giro::Screen;
using giro::Wait;
using giro::snapshot::PictureRule;

// A scripted rnd: the value with which a draw from 1..outOf gives `value`.
// Pauses take any value; {1, 2} keeps them short.
struct Draw {
  int value;
  int outOf;
};
constexpr Draw kPause = {1, 2};

// A gastric patient who bathes in the Bisagno (yes), likes vermouth (a
// little) and eats many sweets (no).
// clang-format off
constexpr std::array<std::string_view, 12> kTyped = {
    " ",                           // title: any key but ESC
    "Mario\r", "Rossi\r", "42\r",  // the card's lines
    "m",                           // sex
    "4",                           // category: DIPENDENTE
    "3",                           // complaint: GASTRICI
    "1", "3", "2",                 // the answers
    " ",                           // the report, back to the title
    "\x1b",                        // and the end
};

constexpr std::array<Draw, 24> kDraws = {{
    // the questions, each followed by a pause
    {5, 10}, kPause, {7, 10}, kPause, {8, 10}, kPause,
    // the thinking's pauses, and the order stays as asked
    kPause, kPause, kPause, {1, 3}, {2, 3}, {3, 3},
    // disease: a lead-in, the answer yes takes its own item
    {2, 4}, kPause, kPause,
    // advice: a lead-in, the answer "a little" adds a second item
    {1, 4}, kPause, {2, 10}, kPause,
    // prohibition: a lead-in, the answer no draws an item
    {3, 4}, kPause, {9, 10}, kPause,
    // the bill
    {3, 5},
}};
// clang-format on

bool screenShows(const Screen& s, const std::string& text) {
  for (int row = 1; row <= giro::kRows; ++row)
    if (giro::snapshot::rowShows(s, row, text)) return true;
  return false;
}

std::vector<PictureRule> pictureRules() {
  return {
      {"title", [](const Screen& s, const Wait&) { return screenShows(s, "I L   D O T T O R"); }},
      // The card complete up to the category, with its menu.
      {"card", [](const Screen& s, const Wait&) { return screenShows(s, "In quale di queste categorie"); }},
      // The report's own wait is the one with a limit.
      {"report",
       [](const Screen& s, const Wait& w) {
         return w.milliseconds > 0 && screenShows(s, "PREMERE UN TASTO PER CONTINUARE");
       }},
  };
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fputs("usage: giroscopio_snapshot FOLDER\n", stderr);
    return 2;
  }
  giro::snapshot::PictureHost host;
  for (std::string_view text : kTyped)
    for (char c : text) host.keys.emplace_back(1, c);
  for (const Draw& d : kDraws) host.draws.push_back((d.value - 0.5) / d.outOf);
  host.rules = pictureRules();

  giro::Console con;
  giro::snapshot::attach(con, host);
  try {
    giro::runProgram(con, 0.0);
  } catch (const giro::snapshot::ScriptFailed& failed) {
    std::fprintf(stderr, "giroscopio_snapshot: %s\n", failed.what.c_str());
    return 1;
  }
  if (host.pictures.size() != host.rules.size() || !host.keys.empty() || !host.draws.empty()) {
    std::fputs("giroscopio_snapshot: the visit did not go as scripted\n", stderr);
    return 1;
  }

  const std::filesystem::path folder = argv[1];
  std::filesystem::create_directories(folder);
  for (const giro::snapshot::Picture& picture : host.pictures) {
    const std::filesystem::path file = folder / (picture.name + ".svg");
    std::ofstream out(file, std::ios::binary);
    out << giro::snapshot::svgOf(picture.screen);
    if (!out.flush()) {
      std::fprintf(stderr, "giroscopio_snapshot: cannot write %s\n", file.string().c_str());
      return 1;
    }
  }
  return 0;
}

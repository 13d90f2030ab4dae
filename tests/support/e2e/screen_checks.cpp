/*
 * Judges captured terminal screens and turns what differs into readable faults. A wanted picture
 * is checked stroke by stroke, then cell by cell for what no stroke covers, with each colour
 * compared through showsIn and shows under the rules of the colour depth. Two captures are
 * compared through cellsAgree, which serves settling, coming back and listing differences alike.
 * The waiting helpers poll the tmux session until a condition holds or time runs out, and the one
 * that presses a key sends it again while nothing shows.
 */
#include "support/e2e/screen_checks.h"

#include <algorithm>
#include <cstdlib>
#include <thread>

namespace giro::e2e {
namespace {

// How long a key that showed nothing is given before it is sent again.
constexpr auto kKeyGrace = 2s;

// The 16 ANSI colours at their VGA values, in ANSI order (red before blue).
// clang-format off
constexpr std::array<Rgb, 16> kAnsiColours = {{
    {0, 0, 0},       {170, 0, 0},     {0, 170, 0},     {170, 85, 0},
    {0, 0, 170},     {170, 0, 170},   {0, 170, 170},   {170, 170, 170},
    {85, 85, 85},    {255, 85, 85},   {85, 255, 85},   {255, 255, 85},
    {85, 85, 255},   {255, 85, 255},  {85, 255, 255},  {255, 255, 255},
}};
// clang-format on
// The levels of xterm's 6x6x6 colour cube.
constexpr std::array<int, 6> kCubeLevels = {0, 95, 135, 175, 215, 255};

// Takes indexes from 16 up; a lower one would index kCubeLevels below zero, so callers test the
// range first. From 232 on the greys rise in tens: 232 gives 8,8,8. Below that the index less 16
// is a base-6 number of red, green and blue: 19 leaves 3, so the levels are 0,0,175.
Rgb fixed256(int index) {
  if (index >= 232) {
    auto v = static_cast<std::uint8_t>(8 + 10 * (index - 232));
    return {v, v, v};
  }
  const int i = index - 16;
  auto level = [](int l) { return static_cast<std::uint8_t>(kCubeLevels[l]); };
  return {level(i / 36), level(i / 6 % 6), level(i % 6)};
}

// The cube lacks the exact VGA levels, so each channel may be off by 10: 170 is met by 175 (5
// away) and 85 by 95, just at the limit.
bool near(Rgb a, Rgb b) {
  return std::abs(a.r - b.r) <= 10 && std::abs(a.g - b.g) <= 10 && std::abs(a.b - b.b) <= 10;
}

std::string describeRgb(Rgb c) {
  return "rgb " + std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b);
}

std::string place(int row, int col) { return "row " + std::to_string(row) + " col " + std::to_string(col); }

// A blank shows no ink, so its foreground cannot be seen: the program leaves
// it at whatever the pen holds.
bool cellsAgree(const CapturedCell& a, const CapturedCell& b) {
  // The texts are already known to be equal here, so testing one for a blank covers both. Bold
  // takes no part in the comparison.
  return a.text == b.text && a.bg == b.bg && (a.fg == b.fg || a.text == " ");
}

}  // namespace

bool shows(const TermColour& shown, Rgb want, ColourDepth depth) {
  switch (depth) {
    case ColourDepth::TrueColour:
      return shown == TermColour::direct(want);
    case ColourDepth::Cube256:
      // The kind and the index are tested before fixed256 is called, since it cannot take an index
      // below 16.
      return shown.kind == TermColour::Kind::Palette && shown.index >= 16 &&
             near(fixed256(shown.index), want);
    case ColourDepth::Ansi16:
    case ColourDepth::LinuxConsole:
      break;
  }
  // Reached by the two 16-colour depths only. The match is exact, through the terminal's own
  // order: index 4 is 0,0,170, so it shows blue.
  return shown.kind == TermColour::Kind::Palette && shown.index < 16 && kAnsiColours[shown.index] == want;
}

// The colour as the capture must show it. The last screen leaves the
// standard colours to the terminal: its default for `standard`, one of its
// 16 for the others, whatever the depth.
bool showsIn(const TermColour& shown, Rgb want, ColourDepth depth, bool own, Rgb standard) {
  // Only the default kind passes here: palette 0 is refused for a standard black although its
  // value is the same.
  if (own && want == standard) return shown.kind == TermColour::Kind::Default;
  return shows(shown, want, own ? ColourDepth::Ansi16 : depth);
}

// Follows the same cases as showsIn, so that a fault names what was really asked for.
std::string describeWanted(Rgb want, bool own, Rgb standard) {
  if (!own) return describeRgb(want);
  return want == standard ? "the terminal's own" : "the terminal's 16 at " + describeRgb(want);
}

std::vector<std::string> strokeFaults(const Capture& cap, const Stroke& stroke, Rgb background,
                                      ColourDepth depth, bool ownColours) {
  std::vector<std::string> faults;
  const std::vector<std::string> chars = characters(stroke.text);
  for (std::size_t i = 0; i < chars.size(); ++i) {
    const int col = stroke.col + static_cast<int>(i);
    // Must come before cap.at, which does not check its bounds. Rows and columns count from 1.
    if (stroke.row > cap.rows || col > cap.cols) {
      faults.push_back(place(stroke.row, col) + ": off the screen");
      continue;
    }
    const CapturedCell& cell = cap.at(stroke.row, col);
    const std::string where = place(stroke.row, col) + " \"" + chars[i] + "\": ";
    if (cell.text != chars[i]) faults.push_back(where + "shows \"" + cell.text + "\"");
    if (!showsIn(cell.bg, background, depth, ownColours, kBlack))
      faults.push_back(where + "background " + describe(cell.bg) + ", want " +
                       describeWanted(background, ownColours, kBlack));
    // A blank has had its text and background checked by now; its ink cannot be seen.
    if (chars[i] == " ") continue;
    // A single colour serves the whole stroke. Otherwise there is one for each character, blanks
    // included, because i counts characters and not visible ones.
    const int colour = stroke.colours.size() == 1 ? stroke.colours[0] : stroke.colours.at(i);
    if (!showsIn(cell.fg, kVgaColours[colour], depth, ownColours, kVgaColours[7]))
      faults.push_back(where + "ink " + describe(cell.fg) + ", want colour " + std::to_string(colour) + " (" +
                       describeWanted(kVgaColours[colour], ownColours, kVgaColours[7]) + ")");
  }
  return faults;
}

std::vector<std::string> pictureFaults(const Capture& cap, const Picture& picture, ColourDepth depth) {
  std::vector<std::string> faults;
  // Marks the cells that strokes cover, blanks within them too, row by row from 0: row 2, column 3
  // of an 80-column screen is entry 82. Parts off the screen are not marked, which keeps the index
  // in range.
  std::vector<bool> drawn(static_cast<std::size_t>(cap.rows * cap.cols), false);
  for (const Stroke& stroke : picture.strokes) {
    for (std::string& f : strokeFaults(cap, stroke, picture.background, depth, picture.ownColours))
      faults.push_back(std::move(f));
    const int length = static_cast<int>(characters(stroke.text).size());
    for (int c = stroke.col; c < stroke.col + length && c <= cap.cols; ++c)
      if (stroke.row <= cap.rows)
        drawn[static_cast<std::size_t>((stroke.row - 1) * cap.cols + (c - 1))] = true;
  }
  // Whatever no stroke covers must be a blank on the picture's background, so stray leftovers
  // count as faults.
  for (int r = 1; r <= cap.rows; ++r)
    for (int c = 1; c <= cap.cols; ++c) {
      if (drawn[static_cast<std::size_t>((r - 1) * cap.cols + (c - 1))]) continue;
      const CapturedCell& cell = cap.at(r, c);
      if (cell.text != " ") faults.push_back(place(r, c) + ": shows \"" + cell.text + "\", want a blank");
      if (!showsIn(cell.bg, picture.background, depth, picture.ownColours, kBlack))
        faults.push_back(place(r, c) + ": background " + describe(cell.bg) + ", want " +
                         describeWanted(picture.background, picture.ownColours, kBlack));
    }
  return faults;
}

std::string listed(const std::vector<std::string>& faults) {
  std::string text = std::to_string(faults.size()) + " cells wrong";
  // The count above is of all faults, but only the first 12 are spelt out.
  for (std::size_t i = 0; i < faults.size() && i < 12; ++i) text += "\n  " + faults[i];
  return text;
}

testing::AssertionResult cameAbout(TmuxSession& tmux, const std::function<bool(const Capture&)>& condition,
                                   std::string_view what, std::chrono::milliseconds timeout) {
  Capture last;
  if (tmux.waitFor(condition, timeout, &last)) return testing::AssertionSuccess();
  return testing::AssertionFailure() << "never came: " << what << "\nthe screen:\n" << last.text();
}

bool allOnOneBackground(const Capture& cap, int rows) {
  const TermColour background = cap.at(1, 1).bg;
  // A screen in the terminal's default background fails at once, even if it is uniform: it has not
  // been painted.
  if (background == TermColour{}) return false;
  for (int r = 1; r <= rows; ++r)
    for (int c = 1; c <= cap.cols; ++c)
      if (!(cap.at(r, c).bg == background)) return false;
  return true;
}

bool screensAgree(const Capture& a, const Capture& b) {
  // Equal cell counts would not be enough: 80x25 and 25x80 hold as many cells.
  if (a.rows != b.rows || a.cols != b.cols) return false;
  for (std::size_t i = 0; i < a.cells.size(); ++i)
    if (!cellsAgree(a.cells[i], b.cells[i])) return false;
  return true;
}

std::string cellDifferences(const Capture& shown, const Capture& expected) {
  // Returns before the loop, which reads both captures at the same positions and needs them equal
  // in size.
  if (shown.rows != expected.rows || shown.cols != expected.cols)
    return "the screen is " + std::to_string(shown.cols) + "x" + std::to_string(shown.rows) + ", not " +
           std::to_string(expected.cols) + "x" + std::to_string(expected.rows) + "\n";
  std::string list;
  int listed = 0;
  for (int r = 1; r <= shown.rows && listed < 12; ++r)
    for (int c = 1; c <= shown.cols && listed < 12; ++c) {
      const CapturedCell &x = shown.at(r, c), &y = expected.at(r, c);
      if (cellsAgree(x, y)) continue;
      ++listed;
      list += "row " + std::to_string(r) + " col " + std::to_string(c) + ": \"" + x.text + "\" " +
              describe(x.fg) + " on " + describe(x.bg) + ", expected \"" + y.text + "\" " + describe(y.fg) +
              " on " + describe(y.bg) + "\n";
    }
  return list;
}

// Settled means that two captures 50 ms apart agree, so a program that merely pauses also counts.
// At the deadline the test is marked as failed but goes on with the latest screen.
Capture settledScreen(TmuxSession& tmux, std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  Capture last = tmux.capture();
  for (;;) {
    std::this_thread::sleep_for(50ms);
    Capture next = tmux.capture();
    if (screensAgree(next, last)) return next;
    // Tested after the comparison, so even a zero timeout compares two captures.
    if (std::chrono::steady_clock::now() >= deadline) {
      ADD_FAILURE() << "the screen never settled within " << timeout.count() << " ms; the last screen:\n"
                    << next.text();
      return next;
    }
    last = std::move(next);
  }
}

testing::AssertionResult screenComesBack(TmuxSession& tmux, const Capture& expected,
                                         std::chrono::milliseconds timeout) {
  Capture last;
  if (tmux.waitFor([&](const Capture& c) { return screensAgree(c, expected); }, timeout, &last))
    return testing::AssertionSuccess();
  return testing::AssertionFailure() << "the screen did not come back as it was:\n"
                                     << cellDifferences(last, expected) << "the screen:\n"
                                     << last.text() << "expected:\n"
                                     << expected.text();
}

bool bellRang(TmuxSession& tmux) {
  // rfind from position 0 only tests the start of the answer, so the line end after the flag does
  // not matter.
  return tmux.tmux({"display", "-p", "-t", tmux.pane(), "#{window_bell_flag}"}).rfind("1", 0) == 0;
}

bool waitForBell(TmuxSession& tmux, std::chrono::milliseconds timeout) {
  return eventually([&] { return bellRang(tmux); }, timeout);
}

bool waitForCursor(TmuxSession& tmux, int row, int col, bool visible, std::chrono::milliseconds timeout) {
  return eventually(
      [&] {
        // Position and visibility come from one reading, so they belong to the same moment.
        const CursorState c = tmux.cursor();
        return c.row == row && c.col == col && c.visible == visible;
      },
      timeout);
}

// The key may arrive more than once, so a repeat must do no harm. With a timeout of 5 s and
// nothing seen it is sent at about 0, 2 and 4 s, the last wait being cut to the second left. With
// a zero timeout no key is sent.
bool pressUntil(TmuxSession& tmux, std::string_view key, const std::function<bool()>& seen,
                std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (std::chrono::steady_clock::now() < deadline) {
    tmux.sendKeys({key});
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (eventually(seen, std::min<std::chrono::milliseconds>(kKeyGrace, left))) return true;
  }
  // One last look, for an effect that showed just as the time ran out.
  return seen();
}

}  // namespace giro::e2e

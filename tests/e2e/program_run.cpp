/*
 * Checks a tmux capture of the program's screen against expected text and colours, and drives the
 * program through its first screens. Expected pictures are lists of strokes; the checks compare
 * them cell by cell, turn each difference into a line of text, and judge colours by what the
 * terminal's depth can show. The waiting helpers poll the pane until a condition holds or time
 * runs out, and the patient registration is built on them, sending each entry only after its
 * prompt has appeared. Nothing is kept between calls: what changes lives in the tmux session
 * passed in.
 */
#include "e2e/program_run.h"

#include <algorithm>
#include <cstdlib>
#include <thread>

#include "console/cp437.h"
#include "texts/text_tables.h"

namespace giro::e2e {
namespace {

using namespace std::chrono_literals;

constexpr auto kPollInterval = 20ms;
// How long a key that showed nothing is given before it is sent again.
constexpr auto kKeyGrace = 2s;

// The title frame, line by line, with the colour of each of its cells: a
// sweep along the diagonals that peaks at 15 and never goes below 2.
// clang-format off
constexpr std::array<std::string_view, 7> kFrame = {
    "***********************",
    "*                     *",
    "*  I L   D O T T O R  *",
    "*                     *",
    "* G I R O S C O P I O *",
    "*                     *",
    "***********************",
};
// clang-format on
constexpr int kFrameColours[7][23] = {
    {2, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 15, 14, 13, 12, 11, 10, 9, 8},
    {2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 15, 14, 13, 12, 11, 10, 9, 8, 7},
    {3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 15, 14, 13, 12, 11, 10, 9, 8, 7, 6},
    {4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5},
    {5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4},
    {6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3},
    {7, 8, 9, 10, 11, 12, 13, 14, 15, 15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2},
};

// The 16 ANSI colours at their VGA values, in ANSI order (red before blue).
// clang-format off
constexpr std::array<Rgb, 16> kAnsiColours = {{
    {0, 0, 0},       {170, 0, 0},     {0, 170, 0},     {170, 85, 0},
    {0, 0, 170},     {170, 0, 170},   {0, 170, 170},   {170, 170, 170},
    {85, 85, 85},    {255, 85, 85},   {85, 255, 85},   {255, 255, 85},
    {85, 85, 255},   {255, 85, 255},  {85, 255, 255},  {255, 255, 255},
}};
// clang-format on
constexpr std::array<int, 6> kCubeLevels = {0, 95, 135, 175, 215, 255};

// Computes the colour of a palette entry from its index, which must be 16 to 255; shows() rules
// out the lower ones before calling. From 232 on the entries are greys in steps of 10, from 8 to
// 238. The others form a 6x6x6 cube with red as the slowest digit: index 19 gives i = 3, so levels
// 0, 0 and 3, which is rgb 0,0,175.
Rgb fixed256(int index) {
  if (index >= 232) {
    auto v = static_cast<std::uint8_t>(8 + 10 * (index - 232));
    return {v, v, v};
  }
  const int i = index - 16;
  auto level = [](int l) { return static_cast<std::uint8_t>(kCubeLevels[l]); };
  return {level(i / 36), level(i / 6 % 6), level(i % 6)};
}

// Allows each channel to be off by at most 10, because the cube has no exact VGA levels in
// between: 170 is met by 175 and 85 by 95, the latter just within the limit.
bool near(Rgb a, Rgb b) {
  return std::abs(a.r - b.r) <= 10 && std::abs(a.g - b.g) <= 10 && std::abs(a.b - b.b) <= 10;
}

std::string describeRgb(Rgb c) {
  return "rgb " + std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b);
}

std::string place(int row, int col) { return "row " + std::to_string(row) + " col " + std::to_string(col); }

// Searching backwards from position 0 can match only at the start of the row, so the text must
// begin in column 1, leading blanks included.
bool rowStartsWith(const Capture& cap, int row, std::string_view text) {
  return cap.rowText(row).rfind(text, 0) == 0;
}

bool waitForRow(TmuxSession& tmux, int row, std::string_view text) {
  return tmux.waitFor([&](const Capture& cap) { return rowStartsWith(cap, row, text); });
}

}  // namespace

Environment trueColourTerminal() {
  return {{"TERM", "xterm-256color"}, {"COLORTERM", "truecolor"}, {"LANG", "C.UTF-8"}};
}

bool shows(const TermColour& shown, Rgb want, ColourDepth depth) {
  switch (depth) {
    case ColourDepth::TrueColour:
      return shown == TermColour::direct(want);
    case ColourDepth::Cube256:
      // The first sixteen entries are refused even if they look right, since fixed256() has values
      // only from 16 on.
      return shown.kind == TermColour::Kind::Palette && shown.index >= 16 &&
             near(fixed256(shown.index), want);
    case ColourDepth::Ansi16:
      break;
  }
  // Comparing by value bridges the two orders of the sixteen colours: blue is number 1 in
  // kVgaColours but index 4 here, so a wanted 0,0,170 is met only by palette index 4.
  return shown.kind == TermColour::Kind::Palette && shown.index < 16 && kAnsiColours[shown.index] == want;
}

std::vector<std::string> characters(std::string_view text) {
  std::vector<std::string> out;
  for (std::size_t i = 0; i < text.size();) {
    const auto lead = static_cast<unsigned char>(text[i]);
    // The high bits of the first byte give the length of the character: 0xxxxxxx is one byte,
    // 110xxxxx two, 1110xxxx three, and the rest is taken as four.
    std::size_t n = lead < 0x80 ? 1 : (lead >> 5) == 6 ? 2 : (lead >> 4) == 14 ? 3 : 4;
    // A character cut off at the end of the text yields the bytes that are left, so substr and the
    // loop stay within the text.
    n = std::min(n, text.size() - i);
    out.emplace_back(text.substr(i, n));
    i += n;
  }
  return out;
}

std::string trimmedRow(const Capture& cap, int row) {
  std::string text = cap.rowText(row);
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

std::string textAt(const Capture& cap, int row, int col, int length) {
  std::string text;
  // Stops at the right edge, so the result covers fewer cells than asked when the range runs past
  // the last column.
  for (int c = col; c < col + length && c <= cap.cols; ++c) text += cap.at(row, c).text;
  return text;
}

// Takes one cell per character of the stroke, so the text must hold only characters that are one
// column wide. A cell can give several faults: for its text, its background and its ink.
std::vector<std::string> strokeFaults(const Capture& cap, const Stroke& stroke, Rgb background,
                                      ColourDepth depth) {
  std::vector<std::string> faults;
  const std::vector<std::string> chars = characters(stroke.text);
  for (std::size_t i = 0; i < chars.size(); ++i) {
    const int col = stroke.col + static_cast<int>(i);
    // A cell outside the capture is reported and skipped before cap.at() is asked for it, as on a
    // terminal with fewer rows than the picture.
    if (stroke.row > cap.rows || col > cap.cols) {
      faults.push_back(place(stroke.row, col) + ": off the screen");
      continue;
    }
    const CapturedCell& cell = cap.at(stroke.row, col);
    const std::string where = place(stroke.row, col) + " \"" + chars[i] + "\": ";
    if (cell.text != chars[i]) faults.push_back(where + "shows \"" + cell.text + "\"");
    if (!shows(cell.bg, background, depth))
      faults.push_back(where + "background " + describe(cell.bg) + ", want " + describeRgb(background));
    if (chars[i] == " ") continue;
    // With more than one colour there must be one for each character, blanks included; at() throws
    // if the list is too short.
    const int colour = stroke.colours.size() == 1 ? stroke.colours[0] : stroke.colours.at(i);
    if (!shows(cell.fg, kVgaColours[colour], depth))
      faults.push_back(where + "ink " + describe(cell.fg) + ", want colour " + std::to_string(colour) + " (" +
                       describeRgb(kVgaColours[colour]) + ")");
  }
  return faults;
}

std::vector<std::string> pictureFaults(const Capture& cap, const Picture& picture, ColourDepth depth) {
  std::vector<std::string> faults;
  // One flag per screen cell, row after row from zero: on 80 columns, row 2 column 1 is flag 80.
  // It marks the cells that strokes have already answered for.
  std::vector<bool> drawn(static_cast<std::size_t>(cap.rows * cap.cols), false);
  for (const Stroke& stroke : picture.strokes) {
    for (std::string& f : strokeFaults(cap, stroke, picture.background, depth))
      faults.push_back(std::move(f));
    const int length = static_cast<int>(characters(stroke.text).size());
    // Blanks inside a stroke are marked too, since strokeFaults() has checked their text and
    // background. The limits on row and column keep the index within the flags.
    for (int c = stroke.col; c < stroke.col + length && c <= cap.cols; ++c)
      if (stroke.row <= cap.rows)
        drawn[static_cast<std::size_t>((stroke.row - 1) * cap.cols + (c - 1))] = true;
  }
  for (int r = 1; r <= cap.rows; ++r)
    for (int c = 1; c <= cap.cols; ++c) {
      // What no stroke covers must be a blank on the picture's background, which catches leftovers
      // of an earlier screen.
      if (drawn[static_cast<std::size_t>((r - 1) * cap.cols + (c - 1))]) continue;
      const CapturedCell& cell = cap.at(r, c);
      if (cell.text != " ") faults.push_back(place(r, c) + ": shows \"" + cell.text + "\", want a blank");
      if (!shows(cell.bg, picture.background, depth))
        faults.push_back(place(r, c) + ": background " + describe(cell.bg) + ", want " +
                         describeRgb(picture.background));
    }
  return faults;
}

std::string listed(const std::vector<std::string>& faults) {
  std::string text = std::to_string(faults.size()) + " cells wrong";
  for (std::size_t i = 0; i < faults.size() && i < 12; ++i) text += "\n  " + faults[i];
  return text;
}

// The prompt has a single colour for its whole length, while each frame line carries 23 colours
// for its 23 characters. The frame takes rows 7 to 13 and columns 28 to 50.
Picture titlePicture(Rgb background) {
  Picture picture;
  picture.background = background;
  picture.strokes.push_back({2, 1, std::string(kTitlePrompt), {5}});
  for (int i = 0; i < static_cast<int>(kFrame.size()); ++i)
    picture.strokes.push_back({7 + i, 28, std::string(kFrame[i]),
                               std::vector<int>(std::begin(kFrameColours[i]), std::end(kFrameColours[i]))});
  return picture;
}

SessionOptions programSession(const Environment& environment) {
  SessionOptions options;
  options.environment = environment;
  options.command = {GIROSCOPIO_BINARY};
  // modesKept() depends on this: it compares the modes noted at the start and at the end.
  options.recordTerminalModes = true;
  return options;
}

testing::AssertionResult modesKept(TmuxSession& tmux) {
  // Either note may be absent, and each absence fails with its own message, so that two missing
  // notes are not taken for equal modes.
  const std::optional<std::string> start = tmux.modesAtStart(), end = tmux.modesAtEnd();
  if (!start) return testing::AssertionFailure() << "no modes noted before the program started";
  if (!end) return testing::AssertionFailure() << "no modes noted after the program ended";
  if (*start != *end) return testing::AssertionFailure() << "modes were " << *start << ", are " << *end;
  return testing::AssertionSuccess();
}

bool bellRang(TmuxSession& tmux) {
  // Only the first character of tmux's answer is looked at, so a line end after it makes no
  // difference.
  return tmux.tmux({"display", "-p", "-t", tmux.pane(), "#{window_bell_flag}"}).rfind("1", 0) == 0;
}

bool waitForBell(TmuxSession& tmux, std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  // The bell is looked at before the clock, so even a zero timeout gets one look.
  while (!bellRang(tmux)) {
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(kPollInterval);
  }
  return true;
}

bool waitForCursor(TmuxSession& tmux, int row, int col, bool visible, std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    // Row, column and visibility come from one reading, so a match cannot be pieced together from
    // different moments.
    const CursorState c = tmux.cursor();
    if (c.row == row && c.col == col && c.visible == visible) return true;
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(kPollInterval);
  }
}

// Sends the key, polls for up to kKeyGrace, then sends it again. With the default ten seconds and
// nothing seen, that makes about five presses, one every two seconds. A program that is merely
// slow may get the key more than once, so use it for keys where a repeat does no harm.
bool pressUntil(TmuxSession& tmux, std::string_view key, const std::function<bool()>& seen,
                std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (std::chrono::steady_clock::now() < deadline) {
    tmux.sendKeys({key});
    // The last wait is cut at the deadline, so a key sent late does not stretch the timeout by a
    // whole grace period.
    const auto resend = std::min(deadline, std::chrono::steady_clock::now() + kKeyGrace);
    while (std::chrono::steady_clock::now() < resend) {
      if (seen()) return true;
      std::this_thread::sleep_for(kPollInterval);
    }
  }
  // One last look for an effect that came about during the final sleep.
  return seen();
}

// Turns each CP437 byte of the tables into the UTF-8 glyph a terminal shows, so that the result of
// shownQuestion() can be looked up in the set. Equal questions would merge into one entry.
std::set<std::string> questionsOfGroup(int group) {
  TextTables texts;
  loadTextTables(texts);
  std::set<std::string> questions;
  for (int n = 1; n <= 10; ++n) {
    std::string shown;
    for (char c : texts.questions[n][group]) appendUtf8(shown, cp437Glyph(static_cast<std::uint8_t>(c)));
    questions.insert(shown);
  }
  return questions;
}

std::string shownQuestion(const Capture& cap) {
  // All three choices must stand in the same capture as the question; without them the screen
  // counts as unfinished and the result is empty.
  const bool choices = textAt(cap, 10, 10, 5) == "1) SI" && textAt(cap, 11, 10, 5) == "2) NO" &&
                       textAt(cap, 12, 10, 16) == "3) POCO/TALVOLTA";
  std::string question = trimmedRow(cap, 8);
  const std::size_t first = question.find_first_not_of(' ');
  if (!choices || first == std::string::npos) return {};
  return question.substr(first);
}

bool registerPatient(TmuxSession& tmux, const CardEntry& card) {
  struct Line {
    std::string_view typed;
    int nextRow;  // where the next prompt comes once the line is taken
    std::string_view nextPrompt;
  };
  // Each entry is paired with the prompt that follows it, not its own: once the name is taken, the
  // surname's prompt must appear on row 6.
  const Line lines[] = {
      {card.name, 6, " COGNOME: "},
      {card.surname, 7, "    ETA': "},
      {card.age, 8, "   SESSO: M/F"},
  };
  if (!tmux.waitForText(kTitlePrompt)) return false;
  tmux.sendKeys({"Space"});
  if (!waitForRow(tmux, 5, "    NOME: ")) return false;
  for (const Line& line : lines) {
    tmux.sendText(line.typed);
    tmux.sendKeys({"Enter"});
    if (!waitForRow(tmux, line.nextRow, line.nextPrompt)) return false;
  }
  // From here on the answers are single keys, sent without Enter.
  tmux.sendText(card.sex);
  if (!waitForRow(tmux, 11, " In quale di queste categorie si riconosce?")) return false;
  tmux.sendText(card.category);
  // Blanking the category menu drops keys typed meanwhile: the complaint waits for its own menu.
  if (!waitForRow(tmux, 11, " Di che genere di disturbi soffre?")) return false;
  tmux.sendText(card.complaint);
  return tmux.waitFor([](const Capture& cap) { return !shownQuestion(cap).empty(); });
}

}  // namespace giro::e2e

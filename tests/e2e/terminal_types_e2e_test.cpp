// The program under the terminal types people use, shown by tmux: the Linux
// console's colours by its own intensity rule, and blanks erased only where
// the type's erase fills with the background.

#include <gtest/gtest.h>

#include <cctype>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "support/e2e/consultation_play.h"
#include "support/e2e/nested_run.h"
#include "support/private_entry.h"

namespace giro::e2e {
namespace {

using test::PrivateEntry;

// The title and then the card, settled, as the type shows them.
std::vector<Capture> titleAndCard(const std::string& programEnvironment) {
  NestedRun run(programEnvironment);
  TmuxSession& tmux = run.tmux();
  std::vector<Capture> shown;
  if (!tmux.waitFor(titleOnScreen)) return shown;
  shown.push_back(settledScreen(tmux));
  tmux.sendKeys({"Space"});
  if (!tmux.waitForText("NOME:")) return shown;
  shown.push_back(settledScreen(tmux));
  return shown;
}

// On the console SGR 90-97 switch intensity on for good and 30-37 leave it as
// it is: each cell must carry the intensity of its colour itself, so the
// colours are 0..7 and bright means bold.
TEST(LinuxConsole, EveryGlyphOfTheTitleAndCardHasTheIntensityItIsMeantToHave) {
  const std::vector<Capture> sixteen = titleAndCard("TERM=screen COLORTERM=truecolor LANG=C.UTF-8");
  const std::vector<Capture> console = titleAndCard("TERM=linux COLORTERM=truecolor LANG=C.UTF-8");
  ASSERT_EQ(sixteen.size(), 2u);
  ASSERT_EQ(console.size(), 2u);
  for (std::size_t screen = 0; screen < 2; ++screen) {
    SCOPED_TRACE(screen == 0 ? "title" : "card");
    int coloured = 0;
    std::vector<std::string> faults;
    for (std::size_t i = 0; i < sixteen[screen].cells.size(); ++i) {
      const CapturedCell &want = sixteen[screen].cells[i], &got = console[screen].cells[i];
      const std::string where = "cell " + std::to_string(i) + " \"" + got.text + "\": ";
      if (got.text != want.text) faults.push_back(where + "want \"" + want.text + "\"");
      if (!(got.bg == TermColour::palette(4))) faults.push_back(where + "background " + describe(got.bg));
      if (got.text == " ") continue;
      ++coloured;
      ASSERT_EQ(want.fg.kind, TermColour::Kind::Palette);
      const bool bright = want.fg.index >= 8;
      if (!(got.fg == TermColour::palette(want.fg.index % 8)) || got.bold != bright)
        faults.push_back(where + describe(got.fg) + (got.bold ? " bold" : "") + ", want colour " +
                         std::to_string(want.fg.index));
    }
    EXPECT_GT(coloured, 50);
    EXPECT_TRUE(faults.empty()) << faults.size() << " wrong, first: " << faults.front();
  }
}

struct EraseCase {
  const char* term;
  bool erases;  // the type's entry has bce
  ColourDepth depth;
  // The first screen goes out as the built-in table has the type, before the
  // entry is read; when the entry tells otherwise, it is drawn again.
  bool tableAgrees;
  const char* entry = nullptr;  // the source of a private entry; none: the system's
};
void PrintTo(const EraseCase& c, std::ostream* out) { *out << c.term; }

class ErasedBlanks : public testing::TestWithParam<EraseCase> {};

// Whether an SGR parameter list selects a background.
bool setsBackground(const std::string& params) {
  std::vector<int> n{0};
  for (char c : params) c == ';' ? n.push_back(0) : void(n.back() = n.back() * 10 + (c - '0'));
  for (std::size_t i = 0; i < n.size(); ++i) {
    if (n[i] == 38) {
      i += i + 1 < n.size() && n[i + 1] == 2 ? 4 : 2;
      continue;
    }
    if ((n[i] >= 40 && n[i] <= 49) || (n[i] >= 100 && n[i] <= 107)) return true;
  }
  return false;
}

TEST_P(ErasedBlanks, ShowTheBlueBackgroundAndAreUsedOnlyWhereTheTypeHasBce) {
  const EraseCase& k = GetParam();
  std::optional<PrivateEntry> entry;
  if (k.entry) entry.emplace(k.entry);
  NestedRun run(std::string("TERM=") + k.term + " LANG=C.UTF-8" + (entry ? " TERMINFO=" + entry->dir : ""));
  std::string log;
  {
    TmuxSession& tmux = run.tmux();
    Capture cap;
    const Picture title = titlePicture(kBlue);
    EXPECT_TRUE(
        tmux.waitFor([&](const Capture& c) { return pictureFaults(c, title, k.depth).empty(); }, 10s, &cap))
        << listed(pictureFaults(cap, title, k.depth)) << "\n"
        << cap.text();
    // The card clears the title: every cell on the blue again.
    tmux.sendKeys({"Space"});
    EXPECT_TRUE(tmux.waitFor(
        [](const Capture& c) { return c.contains("NOME:") && allOnOneBackground(c, c.rows); }, 10s, &cap))
        << cap.text();
    EXPECT_TRUE(shows(cap.at(1, 1).bg, kBlue, k.depth)) << describe(cap.at(1, 1).bg);
    log = run.log();
  }

  ASSERT_NE(log.find("NOME:"), std::string::npos) << "the log holds the card";
  // The screen is drawn again only when the entry tells otherwise; what the
  // entry decided goes out from its full clear on.
  const std::size_t firstClear = log.find("\x1b[2J"), lastClear = log.rfind("\x1b[2J");
  ASSERT_NE(firstClear, std::string::npos);
  if (k.tableAgrees) {
    EXPECT_EQ(firstClear, lastClear) << "drawn again for nothing";
  } else {
    EXPECT_LT(firstClear, lastClear) << "not drawn again as the entry has it";
  }
  const std::string_view byEntry = std::string_view(log).substr(lastClear);
  const bool erasedRows =
      byEntry.find("\x1b[K") != std::string::npos || byEntry.find("\x1b[J") != std::string::npos;
  EXPECT_EQ(erasedRows, k.erases);
  // Without bce the clear is in the terminal's own background: right after
  // a reset that sets no background.
  if (!k.erases) {
    ASSERT_GT(lastClear, 0u);
    ASSERT_EQ(log[lastClear - 1], 'm');
    const std::size_t sgr = log.rfind("\x1b[", lastClear - 1);
    const std::string params = log.substr(sgr + 2, lastClear - 1 - (sgr + 2));
    EXPECT_TRUE(params.empty() || params.starts_with("0;")) << params;
    EXPECT_FALSE(setsBackground(params)) << params;
  }
}

// The entry has the last word: screen-bce has bce although screen has not,
// and xterm-r6 has none although xterm has; so have entries of types the
// table knows otherwise or not at all, and one that shows 24-bit colour.
INSTANTIATE_TEST_SUITE_P(
    TerminalTypes, ErasedBlanks,
    testing::Values(
        EraseCase{"xterm-256color", true, ColourDepth::Cube256, true},
        EraseCase{"screen-256color", false, ColourDepth::Cube256, true},
        EraseCase{"screen-256color-bce", true, ColourDepth::Cube256, false},
        EraseCase{"xterm-r6", false, ColourDepth::Ansi16, false},
        EraseCase{"xterm-giro-256color", false, ColourDepth::Cube256, false,
                  "xterm-giro-256color|xterm-256color without bce,\n\tbce@, use=xterm-256color,"},
        EraseCase{"giro-256color", true, ColourDepth::Cube256, false,
                  "giro-256color|unknown to the table with bce,\n\tuse=xterm-256color,"},
        EraseCase{
            "giro-direct", true, ColourDepth::TrueColour, false,
            "giro-direct|unknown to the table with bce and 24-bit colour,\n\tRGB, use=xterm-256color,"}));

// The SGR parameter lists in the bytes, each with a ';' on either side.
std::vector<std::string> sgrLists(std::string_view bytes) {
  std::vector<std::string> lists;
  for (std::size_t i = bytes.find("\x1b["); i != std::string_view::npos; i = bytes.find("\x1b[", i + 1)) {
    std::size_t j = i + 2;
    while (j < bytes.size() && ((bytes[j] >= '0' && bytes[j] <= '9') || bytes[j] == ';')) ++j;
    if (j < bytes.size() && bytes[j] == 'm')
      lists.push_back(";" + std::string(bytes.substr(i + 2, j - i - 2)) + ";");
  }
  return lists;
}

// What a log or a screen reader takes from the bytes: the characters, each
// control sequence and move left out.
std::string charactersOnly(std::string_view bytes) {
  std::string text;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (bytes[i] == '\x1b') {
      while (i + 1 < bytes.size() && !std::isalpha(static_cast<unsigned char>(bytes[i + 1]))) ++i;
      ++i;
    } else if (bytes[i] != '\r' && bytes[i] != '\n' && bytes[i] != '\b' && bytes[i] != '\a') {
      text += bytes[i];
    }
  }
  return text;
}

// The report is coloured by column; its words still go out in reading order,
// row by row.
TEST(ReadingOrder, TheReportsRowsReachTheTerminalWholeAndInOrder) {
  for (const char* environment : {"TERM=xterm-256color LANG=C.UTF-8", "TERM=tmux-256color LANG=C.UTF-8"}) {
    SCOPED_TRACE(environment);
    NestedRun run(environment);
    TmuxSession& tmux = run.tmux();
    ASSERT_TRUE(playTo(tmux, Phase::FinalWait));
    const std::vector<std::string> rows = reportRows(settledScreen(tmux));
    ASSERT_GE(rows.size(), 3u);
    const std::string text = charactersOnly(run.log());
    std::size_t at = text.rfind("IL DOTTOR GIROSCOPIO");  // the banner above the report
    ASSERT_NE(at, std::string::npos);
    for (std::string row : rows) {
      row.erase(0, row.find_first_not_of(' '));  // a blank already shown need not go again
      const std::size_t found = text.find(row, at);
      EXPECT_NE(found, std::string::npos) << "not whole, or out of order: " << row;
      if (found != std::string::npos) at = found + row.size();
    }
  }
}

struct LastScreenCase {
  const char* name;
  const char* environment;
  std::vector<const char*> black, blue;  // the background parameters of each
};
void PrintTo(const LastScreenCase& c, std::ostream* out) { *out << c.name; }

class LastScreen : public testing::TestWithParam<LastScreenCase> {};

// After ESC the title is drawn once more, its black background and grey ink
// the terminal's own: neither the standard black nor the blue is asked for.
TEST_P(LastScreen, AsksForNoStandardBlackBackground) {
  const LastScreenCase& k = GetParam();
  NestedRun run(k.environment);
  TmuxSession& tmux = run.tmux();
  ASSERT_TRUE(tmux.waitFor(titleOnScreen));
  settledScreen(tmux);
  const std::size_t before = run.log().size();
  tmux.sendKeys({"Escape"});
  std::string log;
  EXPECT_TRUE(eventually([&] {
    log = run.log();
    return log.size() > before && log.find("\x1b[?25h", before) != std::string::npos;
  }));
  const std::string last = log.substr(std::min(before, log.size()));
  EXPECT_NE(last.find("Premere ESC"), std::string::npos) << "the last screen is drawn again";
  for (const std::string& list : sgrLists(last)) {
    for (const char* black : k.black) EXPECT_EQ(list.find(black), std::string::npos) << list;
    for (const char* blue : k.blue) EXPECT_EQ(list.find(blue), std::string::npos) << list;
  }
}

INSTANTIATE_TEST_SUITE_P(
    TerminalTypes, LastScreen,
    testing::Values(LastScreenCase{"xterm", "TERM=xterm LANG=C.UTF-8", {";40;"}, {";44;"}},
                    LastScreenCase{
                        "xterm256", "TERM=xterm-256color LANG=C.UTF-8", {";48;5;16;"}, {";48;5;19;"}},
                    LastScreenCase{"truecolor",
                                   "TERM=xterm-256color COLORTERM=truecolor LANG=C.UTF-8",
                                   {";48;2;0;0;0;"},
                                   {";48;2;0;0;170;"}}),
    [](const testing::TestParamInfo<LastScreenCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace giro::e2e

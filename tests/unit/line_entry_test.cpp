/*
 * Plays scripted keys into inputLine and inputNumber and checks the returned value, the screen,
 * the cursor and the beeps. A Desk joins a console to a scripted host and keeps a copy of the
 * screen each time the entry waits for a key. With one key arriving per such wait, atWaits[n] is
 * the screen after n keys, and tests find the moment they want by counting keys. The keys must be
 * queued before the entry is called, because it does not return until the line is accepted or a
 * break ends the program.
 */
#include "console/line_entry.h"

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "console/keys.h"
#include "console/screen_ops.h"
#include "support/script_host.h"

namespace giro {
namespace {

const std::string kLeftKey = extendedKey(Scan::Left);
const std::string kRightKey = extendedKey(Scan::Right);
const std::string kHomeKey = extendedKey(Scan::Home);
const std::string kEndKey = extendedKey(Scan::End);
const std::string kInsKey = extendedKey(Scan::Ins);
const std::string kDelKey = extendedKey(Scan::Del);
const std::string kEnterKey = charKey(kEnter);
const std::string kEscKey = charKey(kEsc);
const std::string kBackspaceKey = charKey(kBackspace);

// Both prompts take 10 columns, so text typed after one that starts in column 1 begins in column
// 11. shown() drops their last blank, which is why the expected row of an empty entry ends at the
// colon.
constexpr const char* kName = "    NOME: ";
constexpr const char* kAge = "    ETA': ";

// Each plain text stands for its characters typed one by one; an extended key stays whole.
std::vector<std::string> keys(const std::vector<std::string>& parts) {
  std::vector<std::string> out;
  for (const std::string& part : parts) {
    if (isExtended(part))
      out.push_back(part);
    else
      for (char c : part) out.emplace_back(1, c);
  }
  return out;
}

// 'a'..'z' over and over, so that every shifted character shows.
std::string pattern(std::size_t n) {
  std::string s;
  for (std::size_t i = 0; i < n; ++i) s += static_cast<char>('a' + i % 26);
  return s;
}

// A blank console in text mode. Keys come one per wait; the screen is kept
// as each key wait begins, that is with every earlier key handled.
struct Desk {
  test::ScriptHost host;
  Console con;
  std::vector<Screen> atWaits;
  Desk() {
    test::attach(con, host);
    auto scripted = con.host.wait;
    con.host.wait = [this, scripted](Console& c, Wait w) {
      // The copy is taken before the scripted wait hands over its key, so atWaits[0] holds the
      // prompt alone. Waits without untilKey are passed on unrecorded; counting them would break
      // the match between index and keys handled.
      if (w.untilKey) atWaits.push_back(c.screen);
      return scripted(c, w);
    };
    setTextMode(con);
    clearScreen(con);
  }
  // The wait hook holds `this`, so a copied Desk would go on recording into the original.
  Desk(const Desk&) = delete;
  void type(const std::vector<std::string>& parts) {
    // One typeKeys call per key makes each a burst of its own, delivered by a separate wait. The
    // break tests call typeKeys directly with several keys where these must arrive together.
    for (const std::string& key : keys(parts)) test::typeKeys(host, {key});
  }
  void put(int row, const std::string& text) {
    // Characters go straight into the cells from column 1, leaving colours and cursor as they are.
    // The text must fit in the row, as nothing wraps here.
    for (std::size_t i = 0; i < text.size(); ++i)
      con.screen.at(row, static_cast<int>(i) + 1).ch = static_cast<std::uint8_t>(text[i]);
  }
};

// The row as shown, trailing blanks removed.
std::string shown(const Screen& s, int row) {
  std::string text = test::rowText(s, row);
  // On a blank row find_last_not_of gives npos, and npos + 1 wraps round to 0, so the whole string
  // is erased and the row compares equal to "".
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

using Rows = std::vector<std::pair<int, std::string>>;

void expectRows(const Screen& s, const Rows& rows, const std::string& what) {
  // Rows that are not listed go unchecked, so a row that must stay blank has to be listed with "".
  for (const auto& [row, text] : rows) EXPECT_EQ(shown(s, row), text) << what << ", row " << row;
}

// Keys typed in groups, the screen checked once each group is handled.
struct Step {
  std::vector<std::string> keys;
  Rows rows;
  int row, col;  // the cursor
};

// Types the steps and then Enter into `entry`; checks every step on the way.
void walk(Desk& d, const std::vector<Step>& steps, const std::function<void()>& entry) {
  for (const Step& step : steps) d.type(step.keys);
  d.type({kEnterKey});
  entry();
  std::size_t handled = 0;
  for (std::size_t i = 0; i < steps.size(); ++i) {
    // The count runs on from step to step: groups of 0, 4 and 2 keys read atWaits[0], atWaits[4]
    // and atWaits[6]. An extended key counts as one.
    handled += keys(steps[i].keys).size();
    // The closing Enter makes this hold: n keys and Enter give n + 1 waits, the last at index n. A
    // failed ASSERT leaves only walk; the calling test goes on.
    ASSERT_LT(handled, d.atWaits.size());
    const Screen& s = d.atWaits[handled];
    const std::string what = "step " + std::to_string(i);
    expectRows(s, steps[i].rows, what);
    EXPECT_EQ(s.row, steps[i].row) << what;
    EXPECT_EQ(s.col, steps[i].col) << what;
  }
}

TEST(LineEntry, EveryEditIsShownAtOnce) {
  Desk d;
  std::string got;
  // The steps build on one another. After "abcd" the cursor is in column 15; two Lefts put it on
  // the c in column 13, and X overwrites that c. Ins then makes Y push the d along. Where Right
  // appends a blank, shown() trims it from the row, so only the cursor's move from 13 to 14
  // reveals it until z is typed.
  walk(d,
       {
           {{}, {{1, "    NOME:"}}, 1, 11},
           {{"abcd"}, {{1, "    NOME: abcd"}}, 1, 15},
           {{kLeftKey, kLeftKey}, {{1, "    NOME: abcd"}}, 1, 13},
           {{"X"}, {{1, "    NOME: abXd"}}, 1, 14},
           {{kInsKey, "Y"}, {{1, "    NOME: abXYd"}}, 1, 15},
           {{kBackspaceKey}, {{1, "    NOME: abXd"}}, 1, 14},
           {{kDelKey}, {{1, "    NOME: abX"}}, 1, 14},
           {{kHomeKey}, {{1, "    NOME: abX"}}, 1, 11},
           {{kDelKey}, {{1, "    NOME: bX"}}, 1, 11},
           {{kEndKey}, {{1, "    NOME: bX"}}, 1, 13},
           {{kRightKey}, {{1, "    NOME: bX"}}, 1, 14},
           {{"z"}, {{1, "    NOME: bX z"}}, 1, 15},
           {{kEscKey}, {{1, "    NOME:"}}, 1, 11},
           {{"ok"}, {{1, "    NOME: ok"}, {2, ""}}, 1, 13},
       },
       [&] { got = inputLine(d.con, kName); });
  EXPECT_EQ(got, "ok");
  EXPECT_EQ(d.host.beeps, 0);
  EXPECT_EQ(d.con.screen.row, 2);
  EXPECT_EQ(d.con.screen.col, 1);
}

TEST(LineEntry, EditingKeysGiveTheText) {
  struct Case {
    const char* what;
    std::vector<std::string> keys;
    std::string text;
  };
  // The Ctrl+A literals are split in two because "\x01b" would be read as the single escape \x1b,
  // which is a different character.
  const std::vector<Case> cases = {
      {"plain typing", {"Mario"}, "Mario"},
      {"typing overwrites at the start", {"abc", kHomeKey, "X"}, "Xbc"},
      {"Ins twice goes back to overwriting", {"abc", kHomeKey, kInsKey, kInsKey, "X"}, "Xbc"},
      {"Left stops at the start", {"ab", kHomeKey, kLeftKey, "X"}, "Xb"},
      {"Right moves over a character", {"abc", kHomeKey, kRightKey, "X"}, "aXc"},
      {"Right at the end appends a blank", {"ab", kRightKey, "c"}, "ab c"},
      {"Backspace at the start does nothing", {"ab", kHomeKey, kBackspaceKey, "X"}, "Xb"},
      {"Del at the end does nothing", {"ab", kDelKey, "c"}, "abc"},
      {"Enter anywhere takes the whole text", {"abc", kHomeKey, kRightKey}, "abc"},
      {"ESC and new text", {"abc", kEscKey, "d"}, "d"},
      {"Ctrl+A is typed text",
       {"a\x01"
        "b"},
       "a\x01"
       "b"},
      {"code page characters", {"perch\x82 \x9C"}, "perch\x82 \x9C"},
      {"blanks around are dropped", {"  ciao  "}, "ciao"},
      {"quotes keep the comma", {" \"Rossi, Mario\" "}, "Rossi, Mario"},
  };
  for (const Case& c : cases) {
    Desk d;
    d.type(c.keys);
    d.type({kEnterKey});
    EXPECT_EQ(inputLine(d.con, kName), c.text) << c.what;
    // Left and Backspace at the start and Del at the end must be silent as well as harmless; a
    // beep is for keys that are refused.
    EXPECT_EQ(d.host.beeps, 0) << c.what;
  }
}

TEST(LineEntry, KeysWithNoRoleBeepAndLeaveTheText) {
  for (const std::string& key :
       {extendedKey(Scan::Up), extendedKey(Scan::Down), extendedKey(Scan::PgUp), extendedKey(Scan::PgDn),
        extendedKey(Scan::F1), extendedKey(Scan::F12), extendedKey(16), charKey(kTab), charKey(7),
        charKey(10), charKey(11), charKey(12), charKey(28), charKey(29), charKey(30), charKey(31),
        charKey(0)}) {
    Desk d;
    d.type({"ab", key, "c", kEnterKey});
    const std::string what = "key " + std::to_string(static_cast<unsigned char>(key.back()));
    // The c typed after the refused key must land right behind "ab", so the edit position has to
    // be unchanged too.
    EXPECT_EQ(inputLine(d.con, kName), "abc") << what;
    // An ASSERT, because the next line reads beepScreens[0]. That line compares only the text up
    // to the first newline, the top row at the moment of the beep.
    ASSERT_EQ(d.host.beeps, 1) << what;
    EXPECT_EQ(d.host.beepScreens[0].substr(0, d.host.beepScreens[0].find('\n')), "    NOME: ab") << what;
  }
}

TEST(LineEntry, ThePromptIsWrittenAsPassedAtTheCursor) {
  struct Case {
    const char* what;
    int row, col;
    const char* prompt;
    Rows rows;             // after the prompt
    int textRow, textCol;  // where the typed text starts
  };
  // From column 75 the 10-character prompt leaves six characters on row 4 and four on row 5, so
  // typing starts in column 5. From column 71 it ends exactly in column 80 and typing starts on
  // the next row.
  const std::vector<Case> cases = {
      {"at the start of a row", 1, 1, kName, {{1, "    NOME:"}}, 1, 11},
      {"in mid row", 3, 5, " COGNOME: ", {{3, "     COGNOME:"}}, 3, 15},
      {"across the right edge, with no fit rule",
       4,
       75,
       kName,
       {{4, std::string(74, ' ') + "    NO"}, {5, "ME:"}},
       5,
       5},
      {"ending at column 80", 4, 71, kName, {{4, std::string(70, ' ') + "    NOME:"}, {5, ""}}, 5, 1},
      {"ending at column 80 of row 24", 24, 71, kName, {{24, std::string(70, ' ') + "    NOME:"}}, 24, 1},
  };
  for (const Case& c : cases) {
    Desk d;
    moveTo(d.con, c.row, c.col);
    d.type({"x", kEnterKey});
    EXPECT_EQ(inputLine(d.con, c.prompt), "x") << c.what;
    ASSERT_EQ(d.atWaits.size(), 2u);
    // For the prompt that fills row 24, the first wait still shows it there. The scroll comes only
    // when the x needs a place, and the x then stands in column 1 of row 24.
    expectRows(d.atWaits[0], c.rows, c.what);
    EXPECT_EQ(d.atWaits[1].at(c.textRow, c.textCol).ch, 'x') << c.what;
    // The prompt must stand alone, with no question mark added to it.
    EXPECT_EQ(test::screenText(d.con.screen).find('?'), std::string::npos) << c.what;
  }
}

TEST(LineEntry, TheCursorShowsOnlyWhileALineIsTyped) {
  Desk d;
  d.type({"a,b", kEnterKey, "ok", kEnterKey});
  EXPECT_FALSE(d.con.screen.cursorVisible);
  EXPECT_EQ(inputLine(d.con, kName), "ok");
  EXPECT_FALSE(d.con.screen.cursorVisible);
  // Four waits for "a,b" and Enter, then three for "ok" and Enter. The refused first line is
  // included, so the cursor must be visible again for the second try.
  ASSERT_EQ(d.atWaits.size(), 7u);
  for (const Screen& s : d.atWaits) EXPECT_TRUE(s.cursorVisible);
}

TEST(LineEntry, EachEntryStartsFresh) {
  Desk d;
  // The first entry ends with insertion switched on. Were that kept, X typed at the start of "cd"
  // would give "Xcd" instead of "Xd".
  d.type({"ab", kInsKey, kEnterKey, "cd", kHomeKey, "X", kEnterKey});
  EXPECT_EQ(inputLine(d.con, kName), "ab");
  EXPECT_EQ(inputLine(d.con, kName), "Xd");
}

TEST(LineEntry, EmptyEntriesAreAccepted) {
  Desk d;
  moveTo(d.con, 3, 1);
  // A line of blanks counts as empty too, and for a number both mean 0.
  d.type({kEnterKey, "   ", kEnterKey});
  EXPECT_EQ(inputLine(d.con, kName), "");
  EXPECT_EQ(inputNumber(d.con, kAge), 0);
  EXPECT_EQ(d.con.screen.row, 5);
  expectRows(d.con.screen, {{3, "    NOME:"}, {4, "    ETA':"}, {5, ""}}, "empty entries");
}

// The notice skips a row, leaving it as it was; Overflow comes before it.
TEST(LineEntry, RefusedLinesGiveTheRedoNotice) {
  struct Case {
    const char* what;
    bool number;
    std::string refused;
    Rows rows;
    int cursorRow;  // after the accepted line
  };
  const std::vector<Case> cases = {
      {"a comma outside quotes",
       false,
       "a,b",
       {{7, "    NOME: a,b"}, {8, "keep8"}, {9, "Redo from start"}, {10, "    NOME: 7"}},
       11},
      {"text after a closing quote",
       false,
       "\"a\"b",
       {{7, "    NOME: \"a\"b"}, {8, "keep8"}, {9, "Redo from start"}, {10, "    NOME: 7"}},
       11},
      {"letters for a number",
       true,
       "abc",
       {{7, "    ETA': abc"}, {8, "keep8"}, {9, "Redo from start"}, {10, "    ETA': 7"}},
       11},
      {"two numbers",
       true,
       "4,2",
       {{7, "    ETA': 4,2"}, {8, "keep8"}, {9, "Redo from start"}, {10, "    ETA': 7"}},
       11},
      {"a number beyond double precision",
       true,
       "1e400",
       {{7, "    ETA': 1e400"}, {8, "Overflow"}, {9, "keep9"}, {10, "Redo from start"}, {11, "    ETA': 7"}},
       12},
  };
  for (const Case& c : cases) {
    Desk d;
    // Enter on row 7 leads to row 8, which is skipped, and the notice replaces "keep9" on row 9.
    // When "Overflow" takes row 8, the skipped row is 9, so "keep9" must survive and the rest
    // moves one row down.
    d.put(8, "keep8");
    d.put(9, "keep9");
    moveTo(d.con, 7, 1);
    // The answer "7" is acceptable both as text and as a number, so one key sequence serves both
    // kinds of entry.
    d.type({c.refused, kEnterKey, "7", kEnterKey});
    if (c.number)
      EXPECT_EQ(inputNumber(d.con, kAge), 7) << c.what;
    else
      EXPECT_EQ(inputLine(d.con, kName), "7") << c.what;
    expectRows(d.con.screen, c.rows, c.what);
    EXPECT_EQ(d.con.screen.row, c.cursorRow) << c.what;
    EXPECT_EQ(d.con.screen.col, 1) << c.what;
  }
}

TEST(LineEntry, RepeatedRefusalsWalkDownAndScroll) {
  Desk d;
  d.put(25, "row25");
  moveTo(d.con, 20, 1);
  // The second prompt lands on row 23. From there the skipped row, the notice and the last Enter
  // each push the screen up by one, three rows in all, so the first prompt ends on row 17 instead
  // of 20. Row 25 takes no part in the scrolling.
  d.type({"x", kEnterKey, "x", kEnterKey, "7", kEnterKey});
  EXPECT_EQ(inputNumber(d.con, kAge), 7);
  Rows rows;
  for (int r = 1; r <= 16; ++r) rows.push_back({r, ""});
  for (const auto& row : Rows{{17, "    ETA': x"},
                              {18, ""},
                              {19, "Redo from start"},
                              {20, "    ETA': x"},
                              {21, ""},
                              {22, "Redo from start"},
                              {23, "    ETA': 7"},
                              {24, ""},
                              {25, "row25"}})
    rows.push_back(row);
  expectRows(d.con.screen, rows, "after two refusals");
  EXPECT_EQ(d.con.screen.row, 24);
  EXPECT_EQ(d.con.screen.col, 1);
}

// A line typed on row 24 scrolls when it wraps; editing goes on at the right cells.
TEST(LineEntry, ALongLineWrapsAndScrolls) {
  Desk d;
  d.put(25, "row25");
  moveTo(d.con, 24, 1);
  const std::string t = pattern(70);
  const std::string prompt = kName;
  // A starting value other than "" proves that the final empty result came from inputLine.
  std::string got = "unset";
  // Prompt and text fill row 24 exactly, and column 81 means the cursor stands past the last cell
  // without having wrapped. The inserted W is the 81st character: the screen scrolls once and the
  // line now starts on row 23. V stays within the two rows, so row 22 must remain blank. Backspace
  // empties row 24 and brings the cursor back to column 81 of row 23. ESC clears both rows but
  // does not undo the scroll.
  walk(d,
       {
           {{t}, {{23, ""}, {24, prompt + t}}, 24, 81},
           {{kHomeKey}, {{24, prompt + t}}, 24, 11},
           {{kInsKey, "W"}, {{22, ""}, {23, prompt + "W" + t.substr(0, 69)}, {24, t.substr(69)}}, 23, 12},
           {{"V"}, {{22, ""}, {23, prompt + "WV" + t.substr(0, 68)}, {24, t.substr(68)}}, 23, 13},
           {{kDelKey}, {{23, prompt + "WV" + t.substr(1, 68)}, {24, t.substr(69)}}, 23, 13},
           {{kEndKey}, {{24, t.substr(69)}}, 24, 2},
           {{kBackspaceKey}, {{23, prompt + "WV" + t.substr(1, 68)}, {24, ""}}, 23, 81},
           {{"Q"}, {{22, ""}, {23, prompt + "WV" + t.substr(1, 68)}, {24, "Q"}}, 24, 2},
           {{kEscKey}, {{22, ""}, {23, "    NOME:"}, {24, ""}, {25, "row25"}}, 23, 11},
       },
       [&] { got = inputLine(d.con, kName); });
  EXPECT_EQ(got, "");
  EXPECT_EQ(d.con.screen.row, 24);
  EXPECT_EQ(d.con.screen.col, 1);
}

TEST(LineEntry, EnterEndsTheLineFromTheCursorsRow) {
  // 75 characters after the prompt: 0..69 on row 1, 70..74 on row 2.
  struct Case {
    const char* what;
    std::vector<std::string> moves;
    int rowAfter;
  };
  // Typing leaves the edit position at 75. Six Lefts reach position 69, in column 80 of row 1, and
  // five reach position 70, in column 1 of row 2. Enter goes to the row below the cursor, so in
  // the first two cases it ends on row 2, which still holds the tail of the text.
  const std::vector<Case> cases = {
      {"at the start", {kHomeKey}, 2},
      {"on the last character of row 1", {kLeftKey, kLeftKey, kLeftKey, kLeftKey, kLeftKey, kLeftKey}, 2},
      {"on the first character of row 2", {kLeftKey, kLeftKey, kLeftKey, kLeftKey, kLeftKey}, 3},
      {"at the end", {kEndKey}, 3},
  };
  const std::string t = pattern(75);
  for (const Case& c : cases) {
    Desk d;
    d.type({t});
    d.type(c.moves);
    d.type({kEnterKey});
    EXPECT_EQ(inputLine(d.con, kName), t) << c.what;
    EXPECT_EQ(d.con.screen.row, c.rowAfter) << c.what;
    EXPECT_EQ(d.con.screen.col, 1) << c.what;
    expectRows(d.con.screen, {{1, kName + t.substr(0, 70)}, {2, t.substr(70)}}, c.what);
  }
}

TEST(LineEntry, TheCursorStandsOnTheCharacterAtTheEditPosition) {
  Desk d;
  const std::string t = pattern(75);
  d.type({t, kLeftKey, kLeftKey, kLeftKey, kLeftKey, kLeftKey, kEnterKey});
  inputLine(d.con, kName);
  // The screen at the wait for Enter: position 70, column 1 of row 2.
  const Screen& s = d.atWaits[d.atWaits.size() - 1];
  // Position 70 holds a character here, so the cursor goes to that character's cell. At the end of
  // a text that fills the row it would stay in column 81 of row 1 instead.
  EXPECT_EQ(s.row, 2);
  EXPECT_EQ(s.col, 1);
}

TEST(LineEntry, The256thCharacterIsRefused) {
  Desk d;
  const std::string t = pattern(kMaxLineLength);
  // The b is refused because the line is full, and the d because inserting would lengthen it. The
  // c between them is accepted, since overwriting keeps the length the same.
  d.type({t, "b", kHomeKey, "c", kInsKey, "d", kEnterKey});
  EXPECT_EQ(inputLine(d.con, kName), "c" + t.substr(1));
  EXPECT_EQ(d.host.beeps, 2);
  // The last character at row 4, column 25 (the prompt takes 10 places).
  const Screen& full = d.atWaits[kMaxLineLength];
  // One key further on than `full`: the wait after the refused b.
  const Screen& refused = d.atWaits[kMaxLineLength + 1];
  EXPECT_EQ(full.at(4, 25).ch, static_cast<std::uint8_t>(t.back()));
  EXPECT_EQ(refused.at(4, 26).ch, ' ');
  EXPECT_EQ(refused.cells, full.cells);
  EXPECT_EQ(refused.col, full.col);
}

// Right at the end of a full line would append a blank: refused like a character.
TEST(LineEntry, RightAtTheEndOfAFullLineIsRefused) {
  Desk d;
  const std::string t = pattern(kMaxLineLength);
  // The first and last Right are refused. The one after Left only moves back over an existing
  // character to the end, so it must not beep, which makes two beeps in all.
  d.type({t, kRightKey, kLeftKey, kRightKey, kRightKey, kEnterKey});
  EXPECT_EQ(inputLine(d.con, kName), t);
  EXPECT_EQ(d.host.beeps, 2);
  const Screen& full = d.atWaits[kMaxLineLength];
  const Screen& refused = d.atWaits[kMaxLineLength + 1];
  EXPECT_EQ(refused.cells, full.cells);
  EXPECT_EQ(refused.col, full.col);
}

// The echo, its blanks and the entry's messages are all written in the
// colour in force; nothing of the entry sets one.
TEST(LineEntry, EchoAndMessagesTakeTheCurrentColour) {
  for (int colour : {12, 2}) {
    Desk d;
    // rowColours gives one hex digit per cell, so colour 12 is compared as 'c' and colour 2 as
    // '2'.
    const char hex = "0123456789abcdef"[colour];
    setColor(d.con, colour);
    moveTo(d.con, 3, 1);
    // Two refusals in one entry: "1e400" overflows, and "2," is rejected for its comma. The three
    // Backspaces between them blank columns 11 to 13 of row 7, and "2," fills only the first two
    // again.
    d.type({"1e400", kEnterKey, "4xy", kBackspaceKey, kBackspaceKey, kBackspaceKey, "2,", kEnterKey, "42",
            kEnterKey});
    EXPECT_EQ(inputNumber(d.con, kAge), 42);
    expectRows(d.con.screen,
               {{3, "    ETA': 1e400"},
                {4, "Overflow"},
                {6, "Redo from start"},
                {7, "    ETA': 2,"},
                {9, "Redo from start"},
                {10, "    ETA': 42"}},
               "colour " + std::to_string(colour));
    for (int row : {3, 4, 6, 7, 9, 10}) {
      // The colours are cut to the length of the visible text, because the cells beyond it need
      // not have been written by the entry.
      const std::string ink = test::rowColours(d.con.screen, row).substr(0, shown(d.con.screen, row).size());
      EXPECT_EQ(ink, std::string(ink.size(), hex)) << "row " << row << ", colour " << colour;
    }
    // The place that Backspace blanked last on row 7 too.
    EXPECT_EQ(test::rowText(d.con.screen, 7).substr(12, 1), " ") << colour;
    EXPECT_EQ(test::rowColours(d.con.screen, 7).substr(12, 1), std::string(1, hex)) << colour;
    EXPECT_EQ(d.con.screen.fg, colour);
  }
}

// Ctrl+C or Ctrl+Break: "*Break*" after the typed text, the type-ahead
// emptied, and the end after a key.
TEST(LineEntry, CtrlCAndCtrlBreakEndTheProgram) {
  // The length is given for the second key because a string built from the literal alone would
  // stop at its first NUL and be empty.
  for (const std::string& breaking : {std::string("\x03"), std::string("\0\0", 2)}) {
    const std::string what = breaking == "\x03" ? "Ctrl+C" : "Ctrl+Break";
    Desk d;
    moveTo(d.con, 3, 1);
    // Home puts the cursor on the a, so "*Break*" must go to the end of the text and not to the
    // cursor, where it would overwrite "abc".
    d.type({"abc", kHomeKey});
    // x and y arrive in the same burst as the break and so are already typed ahead when it is
    // handled; k comes in a later burst and is the key that may end the program.
    test::typeKeys(d.host, {breaking, "x", "y"});
    test::typeKeys(d.host, {"k"});
    // A changed palette, so that the check against kStandardPalette below shows it was put back on
    // the way out.
    setPalette(d.con, 0, 1);
    try {
      inputLine(d.con, kName);
      ADD_FAILURE() << what << ": the entry returned";
    } catch (const test::ProgramEnded& end) {
      EXPECT_EQ(end.status, 0) << what;
    }
    expectRows(d.con.screen, {{3, "    NOME: abc*Break*"}, {4, "Hit any key to return to system"}}, what);
    // Had x or y been kept, it would have answered the message and left k waiting in the bursts.
    EXPECT_TRUE(d.host.bursts.empty()) << what << ": the keys typed ahead of the break must be dropped";
    EXPECT_TRUE(d.host.closed) << what;
    EXPECT_TRUE(d.con.screen.cursorVisible) << what;
    EXPECT_EQ(d.con.screen.palette, kStandardPalette) << what;
  }
}

// The keyboard is emptied twice on the way out: before "*Break*" is written
// and again after "Hit any key to return to system", each time with the keys
// still unread in the terminal. Only a key typed after the message ends the
// program.
TEST(LineEntry, BreakEmptiesTheKeyboardBeforeAndAfterItsMessage) {
  Desk d;
  // Keys the terminal holds unread, handed over one group at each wait that
  // gathers input once the break has come.
  std::deque<std::vector<std::string>> unread = {{"u", "v"}, {"w"}};
  std::vector<Screen> gathered;
  bool broken = false;
  // This is the Desk's own hook, so wrapping it keeps atWaits recording.
  auto typed = d.con.host.wait;
  d.con.host.wait = [&](Console& c, Wait w) {
    if (broken && !w.untilKey && w.milliseconds == 0) {
      // The screen is copied before the group is typed in, so `gathered` shows what had been
      // written when each emptying began.
      gathered.push_back(c.screen);
      if (!unread.empty()) {
        for (const std::string& key : unread.front()) typeKey(c, key);
        unread.pop_front();
      }
    }
    const int elapsed = typed(c, w);
    // Checked after the wrapped wait, so the wait that delivers Ctrl+C is not itself taken for an
    // emptying. Once set, `broken` stays set even when the key has left the type-ahead.
    for (const std::string& key : c.typeAhead) broken = broken || key == charKey(kCtrlC);
    return elapsed;
  };
  moveTo(d.con, 3, 1);
  d.type({"abc"});
  test::typeKeys(d.host, {charKey(kCtrlC), "x"});
  test::typeKeys(d.host, {"k"});
  EXPECT_THROW(inputLine(d.con, kName), test::ProgramEnded);
  // Both groups must have been handed over, which takes at least two gathering waits after the
  // break.
  EXPECT_TRUE(unread.empty());
  EXPECT_TRUE(d.host.bursts.empty()) << "the program ended on a key typed before the message";
  ASSERT_GE(gathered.size(), 2u);
  EXPECT_EQ(shown(gathered[0], 3), "    NOME: abc") << "the first emptying comes before *Break*";
  EXPECT_EQ(shown(gathered[1], 4), "Hit any key to return to system") << "the second after the message";
  // The last wait for a key must come with the message already on screen; it is the one that k
  // answers.
  const Screen& last = d.atWaits.back();
  EXPECT_EQ(shown(last, 4), "Hit any key to return to system");
}

}  // namespace
}  // namespace giro

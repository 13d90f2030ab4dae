// The patient card of the real program, typed into a real terminal the way a
// person types: with slips, corrections and refused lines.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "support/e2e/consultation_play.h"

namespace giro::e2e {
namespace {

using Rows = std::vector<std::pair<int, std::string>>;

// Whether every row given comes to show exactly its text (trailing blanks aside).
testing::AssertionResult showsRows(TmuxSession& tmux, const Rows& rows) {
  Capture cap;
  const bool shown = tmux.waitFor(
      [&](const Capture& c) {
        return std::all_of(rows.begin(), rows.end(),
                           [&](const auto& r) { return trimmedRow(c, r.first) == r.second; });
      },
      10s, &cap);
  if (shown) return testing::AssertionSuccess();
  testing::AssertionResult failure = testing::AssertionFailure();
  for (const auto& [row, expected] : rows)
    failure << "row " << row << ": \"" << trimmedRow(cap, row) << "\", want \"" << expected << "\"\n";
  return failure;
}

TEST(PatientCard, FilledInWithSlipsAndRefusedLines) {
  TmuxSession tmux(programSession());
  ASSERT_TRUE(tmux.waitForText(kTitlePrompt));
  tmux.sendKeys({"Space"});
  ASSERT_TRUE(tmux.waitForText("    NOME: "));
  EXPECT_TRUE(waitForCursor(tmux, 5, 11, true));

  // Two letters swapped, put right by typing over them.
  tmux.sendText("mraia");
  EXPECT_TRUE(showsRows(tmux, {{5, "    NOME: mraia"}}));
  tmux.sendKeys({"Left", "Left", "Left", "Left"});
  EXPECT_TRUE(waitForCursor(tmux, 5, 12, true));
  tmux.sendText("ar");
  EXPECT_TRUE(showsRows(tmux, {{5, "    NOME: maria"}}));
  // A wrong last letter, rubbed out, and an accented one in its place.
  tmux.sendKeys({"End"});
  tmux.sendText(" josx");
  EXPECT_TRUE(showsRows(tmux, {{5, "    NOME: maria josx"}}));
  tmux.sendKeys({"BSpace"});
  EXPECT_TRUE(showsRows(tmux, {{5, "    NOME: maria jos"}}));
  tmux.sendText("é");
  EXPECT_TRUE(showsRows(tmux, {{5, "    NOME: maria josé"}}));
  tmux.sendKeys({"Enter"});
  EXPECT_TRUE(showsRows(tmux, {{5, "    NOME: MARIA JOSé"}, {6, " COGNOME:"}}));

  // A comma outside quotes: the line is refused and asked for again below.
  tmux.sendText("rossi, mario");
  tmux.sendKeys({"Enter"});
  EXPECT_TRUE(
      showsRows(tmux, {{6, " COGNOME: rossi, mario"}, {7, ""}, {8, "Redo from start"}, {9, " COGNOME:"}}));
  EXPECT_TRUE(waitForCursor(tmux, 9, 11, true));
  tmux.sendText("rossi");
  tmux.sendKeys({"Enter"});
  EXPECT_TRUE(showsRows(
      tmux, {{6, " COGNOME: ROSSI"}, {7, "    ETA':"}, {8, "Redo from start"}, {9, " COGNOME: rossi"}}));

  tmux.sendText("abc");
  tmux.sendKeys({"Enter"});
  EXPECT_TRUE(showsRows(tmux, {{7, "    ETA': abc"}, {9, "Redo from start"}, {10, "    ETA':"}}));
  tmux.sendText("42");
  tmux.sendKeys({"Enter"});
  Capture cap;
  EXPECT_TRUE(
      tmux.waitFor([](const Capture& c) { return c.rowText(8).rfind("   SESSO: M/F", 0) == 0; }, 10s, &cap))
      << cap.text();
  EXPECT_EQ(trimmedRow(cap, 7), "    ETA': 42");
  EXPECT_FALSE(tmux.cursor().visible);

  tmux.sendText("f");
  // The notice and the repeated age stay beside the menu until it is blanked.
  EXPECT_TRUE(showsRows(tmux, {{8, "   SESSO: F"},
                               {9, "Redo from start"},
                               {10, "    ETA': 42"},
                               {11, " In quale di queste categorie si riconosce?"},
                               {12, ""},
                               {13, "     1) DISOCCUPATO"},
                               {17, "     5) CASALINGA/O"}}));
  tmux.sendText("3");
  EXPECT_TRUE(showsRows(tmux, {{9, ""},
                               {10, ""},
                               {11, " Di che genere di disturbi soffre?"},
                               {13, "     1) SESSUALI"},
                               {14, "     2) RESPIRATORI"},
                               {17, "     5) CARDIACI"}}));

  // The card as it stands once the menus are done with.
  cap = tmux.capture();
  const Stroke card[] = {
      {1, 16, std::string(kBanner), {2,  2,  2,  3,  3,  3,  3,  4,  4,  4,  4,  5,  5,  5,  5,  6,
                                     6,  6,  6,  7,  7,  7,  7,  8,  8,  8,  8,  9,  9,  9,  9,  10,
                                     10, 10, 10, 11, 11, 11, 11, 12, 12, 12, 12, 13, 13, 13, 13, 14}},
      {3, 19, "Buon giorno. Si sieda e riempia la scheda.", {15}},
      {5, 1, "    NOME: MARIA JOSé", {2}},
      {6, 1, " COGNOME: ROSSI", {2}},
      {7, 1, "    ETA': 42", {2}},
      {8, 1, "   SESSO: F", {2}},
  };
  for (const Stroke& stroke : card)
    EXPECT_EQ(strokeFaults(cap, stroke, kBlue, ColourDepth::TrueColour), std::vector<std::string>{})
        << stroke.text;
  EXPECT_EQ(trimmedRow(cap, 1), std::string(15, ' ') + std::string(kBanner));
  for (int row : {2, 4}) EXPECT_EQ(trimmedRow(cap, row), "");

  // Respiratory complaints: the questions of the third group.
  tmux.sendText("2");
  std::string question;
  EXPECT_TRUE(
      tmux.waitFor([&](const Capture& c) { return !(question = shownQuestion(c)).empty(); }, 10s, &cap))
      << cap.text();
  const int length = static_cast<int>(characters(question).size());
  const int column = (79 - length) / 2;
  EXPECT_EQ(cap.rowText(8).find_first_not_of(' '), static_cast<std::size_t>(column - 1)) << question;
  EXPECT_EQ(questionsOfGroup(3).count(question), 1u) << question;
  const Stroke screen[] = {
      {8, column, question, {10}},
      {10, 10, "1) SI", {3}},
      {11, 10, "2) NO", {5}},
      {12, 10, "3) POCO/TALVOLTA", {7}},
  };
  const Picture picture{{std::begin(screen), std::end(screen)}, kBlue};
  EXPECT_EQ(pictureFaults(cap, picture, ColourDepth::TrueColour), std::vector<std::string>{}) << cap.text();
}

TEST(PatientCard, CtrlCWhileTypingTheNameEndsTheProgram) {
  TmuxSession tmux(programSession());
  ASSERT_TRUE(tmux.waitForText(kTitlePrompt));
  tmux.sendKeys({"Space"});
  ASSERT_TRUE(tmux.waitForText("    NOME: "));
  tmux.sendText("mario");
  EXPECT_TRUE(showsRows(tmux, {{5, "    NOME: mario"}}));
  tmux.sendKeys({"C-c"});
  EXPECT_TRUE(showsRows(tmux, {{5, "    NOME: mario*Break*"}, {6, "Hit any key to return to system"}}));
  // The keys typed before the notice are dropped: the key goes again until one is taken.
  EXPECT_TRUE(pressUntil(tmux, "Space", [&] { return tmux.exitStatus().has_value(); }));
  EXPECT_EQ(tmux.exitStatus(), 0);

  const Capture cap = tmux.capture();
  EXPECT_EQ(strokeFaults(cap, {6, 1, "Hit any key to return to system", {2}}, kBlack, ColourDepth::TrueColour,
                         true),
            std::vector<std::string>{});
  const CursorState cursor = tmux.cursor();
  EXPECT_TRUE(cursor.visible);
  EXPECT_EQ(cursor.row, 7);
  EXPECT_EQ(cursor.col, 1);
  EXPECT_TRUE(modesKept(tmux));
}

}  // namespace
}  // namespace giro::e2e

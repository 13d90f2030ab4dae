/*
 * Runs runProgram from the opening lines to ESC against a scripted host, with keys and draws
 * queued beforehand, and compares what the screen showed when the program waited for a key. The
 * rig collects those screens; screensWhere picks out the titles, reports or cards by a text at a
 * known place, and expectReport checks one report in text and colour. Scripts must be queued
 * before play starts the run.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/keys.h"
#include "consultation/consultation.h"
#include "support/consultation_rig.h"
#include "support/consultation_scripts.h"

namespace giro::test {
namespace {

const std::string kTitlePrompt = "  Premere ESC per terminare, qualsiasi altro tasto per farsi visitare.";
const std::string kReportPrompt = "PREMERE UN TASTO PER CONTINUARE";
const std::string kBanner = "* IL DOTTOR GIROSCOPIO * Studio medico, Genova *";
// One hex digit for the colour of each column: it rises by one every six columns, from 2 in
// columns 1 to 6 up to e in columns 73 to 78.
const std::string kRowColours =
    "222222333333444444555555666666777777888888999999aaaaaabbbbbbccccccddddddeeeeee";

std::vector<Screen> screensWhere(const std::vector<Screen>& screens, int row, int col,
                                 const std::string& text) {
  // The copies keep the order in which they were caught, and a screen caught at two waits counts
  // twice, so callers check the number found before they use an index.
  std::vector<Screen> found;
  for (const Screen& s : screens)
    if (textAt(s, row, col, static_cast<int>(text.size())) == text) found.push_back(s);
  return found;
}

void expectReport(const Screen& s, const std::vector<std::string>& rows) {
  std::map<int, std::string> expected{{2, std::string(15, ' ') + kBanner},
                                      {5, std::string(23, ' ') + kReportPrompt}};
  for (std::size_t i = 0; i < rows.size(); ++i) expected[10 + static_cast<int>(i)] = rows[i];
  EXPECT_EQ(screenText(s), screenWith(expected));
  for (std::size_t i = 0; i + 1 < rows.size(); ++i)
    EXPECT_EQ(coloursAt(s, 10 + static_cast<int>(i), 1, static_cast<int>(rows[i].size())),
              kRowColours.substr(0, rows[i].size()));
  // The last row and the prompt on row 5 take the colour in which the row above the last one
  // ended, so rows must hold at least two strings. A row of 78 characters ends in kRowColours[77],
  // which is e.
  const std::size_t rest = rows.back().size();
  const char last = kRowColours[rows[rows.size() - 2].size() - 1];
  EXPECT_EQ(coloursAt(s, 9 + static_cast<int>(rows.size()), 1, static_cast<int>(rest)),
            std::string(rest, last));
  EXPECT_EQ(coloursAt(s, 5, 24, 31), std::string(31, last));
}

TEST(Consultation, TwoPatientsInOneRunThenEsc) {
  Rig rig;
  firstConsultation(rig.host);
  secondConsultation(rig.host);
  script(rig.host, {burst({charKey(kEsc)})});
  int status = -1;
  play([&] { status = runProgram(rig.con, 12345.67); });

  EXPECT_EQ(status, 0);
  EXPECT_TRUE(rig.host.closed);
  // Empty queues show that the run used up all the scripted keys and draws.
  EXPECT_TRUE(rig.host.bursts.empty());
  EXPECT_TRUE(rig.host.draws.empty());
  EXPECT_EQ(rig.host.beeps, 3) << "two title keys and one report key";

  // The opening lines, shown before the first title.
  ASSERT_TRUE(rig.firstShown.has_value());
  const Screen& opening = *rig.firstShown;
  EXPECT_EQ(screenText(opening), screenWith({{2, " IL DOTTOR GIROSCOPIO"}, {3, " Studio medico, Genova"}}));
  EXPECT_EQ(coloursAt(opening, 2, 1, 21), std::string(21, '3'));
  EXPECT_EQ(coloursAt(opening, 3, 1, 22), std::string(22, '4'));
  EXPECT_EQ(opening.palette[0], 1) << "the background shows blue";
  EXPECT_EQ(opening.palette[1], 2);
  EXPECT_EQ(opening.row, 4);
  EXPECT_EQ(opening.col, 1);
  // The cells keep background 0: the blue comes from palette entry 0, not from what is written.
  for (const Cell& c : opening.cells) ASSERT_EQ(c.bg, 0);

  // Every title is drawn afresh on a cleared screen.
  const std::vector<Screen> titles = screensWhere(rig.keyWaitScreens, 2, 1, kTitlePrompt);
  ASSERT_EQ(titles.size(), 3u);
  for (std::size_t i = 1; i < titles.size(); ++i) {
    EXPECT_EQ(screenText(titles[i]), screenText(titles[0])) << "title " << i + 1;
    EXPECT_EQ(inkOf(titles[i]), inkOf(titles[0])) << "title " << i + 1;
  }
  EXPECT_EQ(textAt(titles[0], 9, 28, 23), "*  I L   D O T T O R  *");

  const std::vector<Screen> reports = screensWhere(rig.keyWaitScreens, 5, 24, kReportPrompt);
  ASSERT_EQ(reports.size(), 2u);
  // Screen text is in code page 437 bytes: 0x95 is the o grave and 0x9C the pound sign.
  expectReport(reports[0], {" Certamente lei soffre di asma e polmonite. Le consiglio di usare lo sciroppo",
                            "espettorante. Si astenga dal fumare. Arrivederci a presto Sig. MARIO ROSSI, si",
                            "pu\x95 accomodare dalla mia segretaria. Mi deve \x9c 40000."});
  expectReport(reports[1],
               {" Lei sta per morire di leucorrea e frigidit\x85. Dovrebbe fare uso di calmanti.",
                "Le sconsiglio di usare schiuma da barba e mangiare cibi crudi. Addio Sig.ra",
                "GIULIA BIANCHI, si pu\x95 accomodare dalla mia segretaria. Mi deve \x9c 90000."});

  // The second card asked for every field again.
  const std::vector<Screen> cards =
      screensWhere(rig.keyWaitScreens, 11, 1, " Di che genere di disturbi soffre?");
  ASSERT_EQ(cards.size(), 2u);
  EXPECT_EQ(trimmedRow(cards[1], 5), "    NOME: GIULIA");
  EXPECT_EQ(trimmedRow(cards[1], 7), "    ETA':  7");
  EXPECT_EQ(trimmedRow(cards[1], 8), "   SESSO: F");

  // ESC leaves the title shown, in the standard colours, the cursor below the prompt.
  EXPECT_EQ(screenText(rig.con.screen), screenText(titles[0]));
  EXPECT_EQ(inkOf(rig.con.screen), inkOf(titles[0]));
  EXPECT_EQ(rig.con.screen.palette, kStandardPalette);
  EXPECT_TRUE(rig.con.screen.cursorVisible);
  EXPECT_EQ(rig.con.screen.row, 3);
  EXPECT_EQ(rig.con.screen.col, 1);
}

// ESC is taken at the title without a beep and before any consultation, so one key wait is the
// whole run and no draw needs a script.
TEST(Consultation, EscAsTheVeryFirstKey) {
  Rig rig;
  script(rig.host, {burst({charKey(kEsc)})});
  int status = -1;
  play([&] { status = runProgram(rig.con, 0.0); });
  EXPECT_EQ(status, 0);
  EXPECT_TRUE(rig.host.closed);
  EXPECT_EQ(rig.host.beeps, 0);
  EXPECT_EQ(rig.host.keyWaits, 1);
  EXPECT_EQ(textAt(rig.con.screen, 2, 1, 70), kTitlePrompt);
}

}  // namespace
}  // namespace giro::test

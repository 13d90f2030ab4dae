/*
 * Runs the closing part of a consultation report on a scripted console and compares the resulting
 * screen, leftover text, beeps and waits with expected values. Most tests go through finish, which
 * sets up the diagnosis screen, scripts the keys and the random draw, calls finishReport and hands
 * back copies of the end state. The wrapping tests call printWrapped directly on the same starting
 * screen. Both calls change their text argument in place: the completed rows go to the screen and
 * the unbroken remainder stays in the string. The helpers that read rows back rely on the report
 * starting at row 10.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "console/keys.h"
#include "console/screen_ops.h"
#include "consultation/consultation.h"
#include "support/consultation_rig.h"

namespace giro::test {
namespace {

// The trailing blank matters: bill appends the farewell directly, so without it "freddo." and
// "Arrivederci" would run together.
const std::string kSentences =
    "Credo proprio che soffra di vaiolo. Dovrebbe disinfettare la casa. D'ora in poi non deve prendere "
    "freddo. ";
const std::string kBanner = "* IL DOTTOR GIROSCOPIO * Studio medico, Genova *";
const std::string kPrompt = "PREMERE UN TASTO PER CONTINUARE";
// Six positions a colour, the same on every row.
const std::string kRowColours =
    "222222333333444444555555666666777777888888999999aaaaaabbbbbbccccccddddddeeeeee";

Patient patient(std::string name, std::string surname, std::string sex, int complaint) {
  Patient p;
  p.name = std::move(name);
  p.surname = std::move(surname);
  p.sex = std::move(sex);
  p.complaint = complaint;
  return p;
}

// The diagnosis screen as composeDiagnosis leaves it.
void diagnosisScreen(Console& con) {
  // Clearing comes first because the expected screens are blank apart from the rows they name. The
  // banner starts at column 16, hence the 15 blanks before it in the expected rows. The last
  // moveTo puts the cursor at the row where reportRows starts reading.
  clearScreen(con);
  moveTo(con, 2, 16);
  setColor(con, 15);
  print(con, kBanner);
  moveTo(con, 10, 1);
}

// The printed rows of the report, from row 10 to the first empty row.
std::vector<std::string> reportRows(const Screen& s) {
  // An empty row ends the collection, so a report with an empty first row would give an empty
  // list. That does not arise through finish, whose text opens with short words; the wrapping
  // cases that do leave row 10 empty compare rows by number instead.
  std::vector<std::string> rows;
  for (int r = 10; r <= kTextAreaRows && !trimmedRow(s, r).empty(); ++r) rows.push_back(trimmedRow(s, r));
  return rows;
}

// The rows joined again at the blanks they were broken at.
std::string rejoined(const Screen& s) {
  // The first row keeps its leading blank, which is why bill starts with one. A blank is put back
  // at every row change, so the result equals the source text only if no word was cut; the test
  // with 255-character names therefore compares without blanks.
  std::string text;
  for (const std::string& row : reportRows(s)) text += (text.empty() ? "" : " ") + row;
  return text;
}

// What remains after finishReport, held by value because the rig it came from is local to finish.
// The rest is the report string after the call, and typeAhead holds the keys still unread.
struct Finished {
  Screen end;
  std::string rest;
  ScriptHost host;
  std::deque<std::string> typeAhead;
};

// By default the script offers a burst without keys, so the final wait runs out and no beep is
// expected. Exactly one random number is supplied, the one behind the fee.
Finished finish(const Patient& p, int diagnosisVariant, double feeDraw,
                std::vector<Burst> bursts = {Burst{{}, true}}, std::size_t typedAhead = 0) {
  Rig rig;
  diagnosisScreen(rig.con);
  rig.host.draws = {feeDraw};
  script(rig.host, bursts);
  // The keys alternate, F1 at even indexes and "1" at odd ones, so a leftover key tells how many
  // were taken. With 102 keys the last has index 101 and is a "1", as the last FinalWait case
  // expects.
  for (std::size_t i = 0; i < typedAhead; ++i) typeKey(rig.con, i % 2 ? "1" : extendedKey(Scan::F1));
  Interview interview;
  // The second entry alone varies between tests; the Farewell cases show that 4 in that place
  // changes the goodbye to "Addio".
  interview.variant = {0, diagnosisVariant, 4, 4};
  std::string report = kSentences;
  play([&] { finishReport(rig.con, p, interview, report); });
  // An unused draw would mean that the fee no longer depends on the scripted number.
  EXPECT_TRUE(rig.host.draws.empty());
  return {rig.con.screen, report, rig.host, rig.con.typeAhead};
}

// Gives the whole report for MARIO ROSSI in the form rejoined returns, leading blank included. A
// hex escape takes in every hex digit that follows it, so the blanks after \x95 and \x9c also end
// the escapes; a digit placed directly after one would become part of it.
std::string bill(const std::string& farewell, const std::string& address, const std::string& fee) {
  return " " + kSentences + farewell + " " + address +
         " MARIO ROSSI, si pu\x95 accomodare dalla mia segretaria. Mi deve \x9c " + fee + ".";
}

struct FeeCase {
  int complaint;
  double draw;
  std::string fee;
  friend void PrintTo(const FeeCase& c, std::ostream* os) {
    *os << "complaint " << c.complaint << ", " << c.fee;
  }
};

class Fee : public testing::TestWithParam<FeeCase> {};

TEST_P(Fee, FromTheComplaintAndADrawnTerm) {
  const FeeCase& c = GetParam();
  const Finished f = finish(patient("MARIO", "ROSSI", "M", c.complaint), 1, c.draw);
  EXPECT_EQ(rejoined(f.end), bill("Arrivederci a presto", "Sig.", c.fee));
  EXPECT_EQ(f.rest, reportRows(f.end).back()) << "the rest is the last row";
}

// The figures fit 60000 less 10000 per complaint number, plus a drawn term from 0 to 40000.
// Complaint 3 with draw 0.5 gives 30000 + 20000 = 50000; the draws 0.0 and just below one give the
// two ends of the range.
INSTANTIATE_TEST_SUITE_P(Extremes, Fee,
                         testing::Values(FeeCase{1, 0.0, "50000"}, FeeCase{1, kJustBelowOne, "90000"},
                                         FeeCase{2, 0.0, "40000"}, FeeCase{2, kJustBelowOne, "80000"},
                                         FeeCase{3, 0.0, "30000"}, FeeCase{3, kJustBelowOne, "70000"},
                                         FeeCase{4, 0.0, "20000"}, FeeCase{4, kJustBelowOne, "60000"},
                                         FeeCase{5, 0.0, "10000"}, FeeCase{5, kJustBelowOne, "50000"},
                                         FeeCase{3, 0.5, "50000"}));

struct FarewellCase {
  int variant;
  std::string sex;
  std::string farewell;
  std::string address;
  friend void PrintTo(const FarewellCase& c, std::ostream* os) { *os << c.variant << c.sex; }
};

class Farewell : public testing::TestWithParam<FarewellCase> {};

TEST_P(Farewell, AddioOnlyAfterTheDeadlyDiagnosis) {
  const FarewellCase& c = GetParam();
  // Complaint 3 with draw 0.0 fixes the fee at 30000, so the cases differ just in farewell and
  // form of address.
  const Finished f = finish(patient("MARIO", "ROSSI", c.sex, 3), c.variant, 0.0);
  EXPECT_EQ(rejoined(f.end), bill(c.farewell, c.address, "30000"));
}

INSTANTIATE_TEST_SUITE_P(Variants, Farewell,
                         testing::Values(FarewellCase{1, "M", "Arrivederci a presto", "Sig."},
                                         FarewellCase{2, "F", "Arrivederci a presto", "Sig.ra"},
                                         FarewellCase{3, "M", "Arrivederci a presto", "Sig."},
                                         FarewellCase{4, "M", "Addio", "Sig."},
                                         FarewellCase{4, "F", "Addio", "Sig.ra"}));

TEST(Report, GoldenScreenWithTheRestInTheLastColour) {
  const Finished f = finish(patient("PIERLUIGI", "BRAMBILLASCHI", "M", 3), 1, 0.0);
  // This row has 76 characters. The blank after "in" is at position 77 and the next one at 81,
  // beyond the first 79, so "poi" moves down. The second row ends at 65 for the same reason:
  // "BRAMBILLASCHI," would reach position 80.
  const std::string first = " Credo proprio che soffra di vaiolo. Dovrebbe disinfettare la casa. D'ora in";
  const std::string second = "poi non deve prendere freddo. Arrivederci a presto Sig. PIERLUIGI";
  const std::string rest = "BRAMBILLASCHI, si pu\x95 accomodare dalla mia segretaria. Mi deve \x9c 30000.";
  EXPECT_EQ(screenText(f.end), screenWith({{2, std::string(15, ' ') + kBanner},
                                           {5, std::string(23, ' ') + kPrompt},
                                           {10, first},
                                           {11, second},
                                           {12, rest}}));
  // The colour at position p is 2 + (p - 1) / 6 in whole numbers, written as a hex digit. Position
  // 76 gives 2 + 12 = 14, or 'e', and position 65 gives 2 + 10 = 12, or 'c'.
  EXPECT_EQ(coloursAt(f.end, 10, 1, 76), kRowColours.substr(0, 76));
  EXPECT_EQ(coloursAt(f.end, 11, 1, 65), kRowColours.substr(0, 65));
  // Position 65 has colour 12: the rest and the prompt keep it.
  EXPECT_EQ(coloursAt(f.end, 12, 1, static_cast<int>(rest.size())), std::string(rest.size(), 'c'));
  EXPECT_EQ(coloursAt(f.end, 5, 24, 31), std::string(31, 'c'));
  // The prompt stands on row 5 and ends its line, so the cursor rests at the start of row 6, above
  // the report.
  EXPECT_EQ(f.end.row, 6);
  EXPECT_EQ(f.end.col, 1);
  EXPECT_EQ(f.rest, rest);
}

// Letters that do not repeat within a row, so that a shifted row shows.
std::string run(std::size_t length, char first = 'a') {
  std::string text;
  for (std::size_t i = 0; i < length; ++i) text += static_cast<char>(first + i % 26);
  return text;
}

// One text for printWrapped: the rows it must print and the remainder it must leave in the string.
// An empty entry in rows stands for a row that is passed over blank.
struct WrapCase {
  const char* what;
  std::string text;
  std::vector<std::string> rows;
  std::string rest;
  friend void PrintTo(const WrapCase& c, std::ostream* os) { *os << c.what; }
};

class PrintWrapped : public testing::TestWithParam<WrapCase> {};

TEST_P(PrintWrapped, RowsBrokenAtTheLastBlankAndColouredByPosition) {
  const WrapCase& c = GetParam();
  Rig rig;
  diagnosisScreen(rig.con);
  std::string text = c.text;
  play([&] { printWrapped(rig.con, text); });
  const Screen& s = rig.con.screen;
  EXPECT_EQ(text, c.rest) << c.what;
  for (std::size_t i = 0; i < c.rows.size(); ++i) {
    const int row = 10 + static_cast<int>(i);
    // The whole 80 columns are compared, so a stray character to the right of the text fails the
    // test too.
    EXPECT_EQ(rowText(s, row), c.rows[i] + std::string(80 - c.rows[i].size(), ' '))
        << c.what << ", row " << row;
    EXPECT_EQ(coloursAt(s, row, 1, static_cast<int>(c.rows[i].size())),
              kRowColours.substr(0, c.rows[i].size()))
        << c.what << ", row " << row;
  }
  // The remainder must not be printed yet: the row below the last completed one is still empty,
  // with the cursor waiting at its first column.
  EXPECT_EQ(trimmedRow(s, 10 + static_cast<int>(c.rows.size())), "") << c.what;
  EXPECT_EQ(s.row, 10 + static_cast<int>(c.rows.size())) << c.what;
  EXPECT_EQ(s.col, 1) << c.what;
}

// A blank is put before the text, and a row is broken off while more than 78 characters remain. 77
// letters make 78 with the blank and stay whole. In the second case the blank at position 79 ends
// a row of 78. A first word of 78 reaches position 79, so the last blank among the first 79 is the
// leading one and row 10 stays empty. 200 letters without a blank give an empty row, two rows of
// 78 and a remainder of 44.
INSTANTIATE_TEST_SUITE_P(
    Texts, PrintWrapped,
    testing::Values(
        WrapCase{"short", "Ciao.", {}, " Ciao."},
        WrapCase{"77 characters fit with the leading blank", run(77), {}, " " + run(77)},
        WrapCase{"a blank at position 79 makes a row of 78", run(77) + " bbb", {" " + run(77)}, "bbb"},
        WrapCase{
            "the last blank among the first 79", run(40) + " " + run(37, 'A'), {" " + run(40)}, run(37, 'A')},
        WrapCase{"words", run(70) + " " + run(10, 'A') + " zz", {" " + run(70)}, run(10, 'A') + " zz"},
        WrapCase{"three rows",
                 run(50) + " " + run(30, 'A') + " " + run(40, 'a') + " " + run(20, 'A') + " fine.",
                 {" " + run(50), run(30, 'A') + " " + run(40, 'a')},
                 run(20, 'A') + " fine."},
        WrapCase{"a first word of 78 leaves the first row empty", run(78) + " bbb", {"", run(78)}, "bbb"},
        WrapCase{"a run without blanks is cut after 78",
                 run(200),
                 {"", run(78), run(200).substr(78, 78)},
                 run(200).substr(156)},
        WrapCase{
            "words after a cut run", run(100) + " fine.", {"", run(78)}, run(100).substr(78) + " fine."}));

// A key script and its traces: beeps, waits for a key, bursts not fetched from the script and keys
// still in the type-ahead.
struct WaitCase {
  const char* what;
  std::size_t typedAhead;
  std::vector<Burst> bursts;
  int beeps;
  int keyWaits;
  std::size_t burstsLeft;
  std::deque<std::string> typeAheadLeft;
  friend void PrintTo(const WaitCase& c, std::ostream* os) { *os << c.what; }
};

class FinalWait : public testing::TestWithParam<WaitCase> {};

TEST_P(FinalWait, OneBeepForAKeyNoneWhenItRunsOut) {
  const WaitCase& c = GetParam();
  const Finished f = finish(patient("MARIO", "ROSSI", "M", 2), 1, 0.0, c.bursts, c.typedAhead);
  EXPECT_EQ(f.host.beeps, c.beeps) << c.what;
  EXPECT_EQ(f.host.keyWaits, c.keyWaits) << c.what;
  EXPECT_EQ(f.host.bursts.size(), c.burstsLeft) << c.what;
  EXPECT_EQ(f.typeAhead, c.typeAheadLeft) << c.what;
  // Where no beep is expected this loop has nothing to check; the count above covers that case.
  for (const std::string& shown : f.host.beepScreens)
    EXPECT_NE(shown.find(std::string(23, ' ') + kPrompt + "\n"), std::string::npos)
        << "the beep follows the prompt";
}

const Burst kRunOut{{}, true};

// Up to 100 typed-ahead keys are discarded before the final wait. With 101, the last one answers
// the wait at once: one beep, no wait for a key, and the scripted burst stays unused. With two
// keys in one burst the first ends the wait and "y" is left over.
INSTANTIATE_TEST_SUITE_P(
    Keys, FinalWait,
    testing::Values(WaitCase{"a key", 0, {burst({"x"})}, 1, 1, 0, {}},
                    WaitCase{"Esc is just a key here", 0, {burst({charKey(kEsc)})}, 1, 1, 0, {}},
                    WaitCase{"an extended key", 0, {burst({extendedKey(Scan::F1)})}, 1, 1, 0, {}},
                    WaitCase{"two keys at once", 0, {burst({"x", "y"})}, 1, 1, 0, {"y"}},
                    WaitCase{"no key", 0, {kRunOut}, 0, 1, 0, {}},
                    WaitCase{"100 typed ahead, then no key", 100, {kRunOut}, 0, 1, 0, {}},
                    WaitCase{"100 typed ahead, then a key", 100, {burst({"x"})}, 1, 1, 0, {}},
                    WaitCase{"101 typed ahead", 101, {kRunOut}, 1, 0, 1, {}},
                    WaitCase{"102 typed ahead", 102, {kRunOut}, 1, 0, 1, {"1"}}));

// After the printing nothing waits but the 100 discarding polls and the
// final wait: its first poll, the 99999 others as one wait of 0.6 ms a poll
// that a key would end, and the poll that 59999 ms fell short of.
TEST(Report, TheFinalWaitLastsOneHundredThousandPolls) {
  const Finished f = finish(patient("MARIO", "ROSSI", "M", 2), 1, 0.0);
  std::vector<std::pair<int, bool>> expected(101, {0, false});
  // 99999 polls of 0.6 ms come to 59999.4 ms, which appears here as 59999 whole milliseconds.
  expected.insert(expected.end(), {{59999, true}, {0, false}});
  EXPECT_EQ(f.host.waits, expected);
}

TEST(Report, NamesWithoutBlanksAreCutAndKeptWhole) {
  // Letters for the name and digits for the surname make a lost or swapped piece visible in the
  // comparison.
  const std::string name = run(255, 'A');
  std::string surname;
  for (int i = 0; i < 255; ++i) surname += static_cast<char>('0' + i % 10);
  const Finished f = finish(patient(name, surname, "F", 4), 2, 0.0);

  const std::string full = kSentences + "Arrivederci a presto Sig.ra " + name + " " + surname +
                           ", si pu\x95 accomodare dalla mia segretaria. Mi deve \x9c 20000.";
  std::string printed;
  for (const std::string& row : reportRows(f.end)) {
    EXPECT_LE(row.size(), 78u) << row;
    printed += row;
  }
  std::string expected = full;
  // Words are cut here, so a row end may or may not stand for a blank. Removing the blanks on both
  // sides leaves the characters and their order to compare.
  std::erase(expected, ' ');
  std::erase(printed, ' ');
  EXPECT_EQ(printed, expected) << "every character once, in order";
  EXPECT_EQ(f.rest, reportRows(f.end).back());
  // Nothing scrolled and nothing landed outside the report rows.
  const std::size_t rows = reportRows(f.end).size();
  // Scrolling would have moved the banner off row 2. The check below starts after the last report
  // row, since the prompt on row 5 is expected.
  EXPECT_EQ(trimmedRow(f.end, 2), std::string(15, ' ') + kBanner);
  for (int r = 10 + static_cast<int>(rows); r <= kRows; ++r) EXPECT_EQ(trimmedRow(f.end, r), "") << r;
  EXPECT_EQ(f.host.beeps, 0);
}

}  // namespace
}  // namespace giro::test

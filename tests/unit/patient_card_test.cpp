/*
 * Plays whole patient cards against a scripted console, then checks the stored patient and the
 * screen as it stood at each wait for a key. CardKeys holds the typed input line by line, fill()
 * feeds it to fillPatientCard in the order the card asks, and the returned Card carries the
 * results. A test replaces just the parts it is about. Because one burst answers one wait, the
 * sizes of the parts also tell which recorded screen belongs to which question.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "console/keys.h"
#include "consultation/consultation.h"
#include "support/consultation_rig.h"
#include "support/expected_screens.h"

namespace giro::test {
namespace {

const std::string kBanner = "* IL DOTTOR GIROSCOPIO * Studio medico, Genova *";
// One hex digit of foreground colour for each of the 48 banner characters: three in colour 2, four
// in each colour from 3 to d, and the last asterisk in e.
const std::string kBannerColours =
    "222"
    "3333"
    "4444"
    "5555"
    "6666"
    "7777"
    "8888"
    "9999"
    "aaaa"
    "bbbb"
    "cccc"
    "dddd"
    "e";
const std::string kGreeting = "Buon giorno. Si sieda e riempia la scheda.";
const std::vector<std::string> kCategoryMenu = {" In quale di queste categorie si riconosce?",
                                                "",
                                                "     1) DISOCCUPATO",
                                                "     2) STUDENTE",
                                                "     3) LIBERO PROFESSIONISTA",
                                                "     4) DIPENDENTE",
                                                "     5) CASALINGA/O"};
const std::vector<std::string> kComplaintMenu = {" Di che genere di disturbi soffre?",
                                                 "",
                                                 "     1) SESSUALI",
                                                 "     2) RESPIRATORI",
                                                 "     3) GASTRICI",
                                                 "     4) NERVOSI",
                                                 "     5) CARDIACI"};

// The bursts of each card line, one wait each.
struct CardKeys {
  // The defaults make a valid card with six waits. A part needs one burst for each time its line
  // is asked, refused attempts included, or the later parts would be used for the wrong question.
  std::vector<Burst> name{line("mario")};
  std::vector<Burst> surname{line("rossi")};
  std::vector<Burst> age{line("42")};
  std::vector<Burst> sex{burst({"m"})};
  std::vector<Burst> category{burst({"2"})};
  std::vector<Burst> complaint{burst({"3"})};

  // Index in Card::waits of the first wait at the category menu, which equals the number of bursts
  // used up before it. The defaults give 4 here and 5 for complaintWait(); a second age line would
  // make them 5 and 6.
  std::size_t categoryWait() const { return name.size() + surname.size() + age.size() + sex.size(); }
  std::size_t complaintWait() const { return categoryWait() + category.size(); }
};

// The outcome of one played card, copied out of the rig because the rig is gone once fill()
// returns.
struct Card {
  Patient patient;
  Screen end;
  std::vector<Screen> waits;
  int beeps = 0;
  // Scripted bursts that were not asked for. Zero shows that each attempt was used; a rest means
  // that keys typed ahead answered a question before its own burst was needed.
  std::size_t burstsLeft = 0;
};

Card fill(const CardKeys& keys) {
  Rig rig;
  // The host keeps a single queue and does not know which question a burst is meant for, so this
  // order has to match the order of the prompts.
  for (const auto* part : {&keys.name, &keys.surname, &keys.age, &keys.sex, &keys.category, &keys.complaint})
    script(rig.host, *part);
  Card card;
  play([&] { card.patient = fillPatientCard(rig.con); });
  card.end = rig.con.screen;
  card.waits = rig.keyWaitScreens;
  card.beeps = rig.host.beeps;
  card.burstsLeft = rig.host.bursts.size();
  return card;
}

// Places a menu from row 11 down, one entry to a row, so its seven entries end at row 17. The
// empty second entry stands for the blank row under the heading.
std::map<int, std::string> menuRows(const std::vector<std::string>& menu) {
  std::map<int, std::string> rows;
  for (std::size_t i = 0; i < menu.size(); ++i) rows[11 + static_cast<int>(i)] = menu[i];
  return rows;
}

std::map<int, std::string> withCard(std::map<int, std::string> rows) {
  // Inserting leaves a row that is already in the map unchanged, so the caller's rows win over
  // these. Menu rows start at 11 and do not meet them.
  rows.insert({{1, std::string(15, ' ') + kBanner},
               {3, std::string(18, ' ') + kGreeting},
               {5, "    NOME: MARIO"},
               {6, " COGNOME: ROSSI"},
               {7, "    ETA': 42"},
               {8, "   SESSO: M"}});
  return rows;
}

TEST(PatientCard, ScreensOfTheWholeCard) {
  const CardKeys keys;
  const Card card = fill(keys);
  // The tests below index the waits directly, so the count is asserted first to stop the test
  // before a read past the end.
  ASSERT_EQ(card.waits.size(), 6u);

  const Screen& first = card.waits[0];
  EXPECT_EQ(screenText(first), screenWith({{1, std::string(15, ' ') + kBanner},
                                           {3, std::string(18, ' ') + kGreeting},
                                           {5, "    NOME: "}}));
  EXPECT_EQ(coloursAt(first, 1, 16, 48), kBannerColours);
  EXPECT_EQ(coloursAt(first, 3, 19, 42), std::string(42, 'f'));
  EXPECT_EQ(coloursAt(first, 5, 1, 10), std::string(10, '2'));

  // Wait 3 is the sex prompt. The M/F hint stands there during the wait and is replaced by the
  // chosen letter, which is what withCard() expects from then on.
  EXPECT_EQ(rowText(card.waits[3], 8), "   SESSO: M/F" + std::string(67, ' '));

  const Screen& category = card.waits[keys.categoryWait()];
  EXPECT_EQ(screenText(category), screenWith(withCard(menuRows(kCategoryMenu))));
  // Everything from the first card line to the last menu row is in colour 2. Blank cells are left
  // out because only printed characters are held to that colour.
  for (int row = 5; row <= 17; ++row)
    for (int col = 1; col <= kCols; ++col)
      if (category.at(row, col).ch != ' ') {
        EXPECT_EQ(category.at(row, col).fg, 2) << "row " << row << " column " << col;
      }

  EXPECT_EQ(screenText(card.waits[keys.complaintWait()]), screenWith(withCard(menuRows(kComplaintMenu))));
  // An empty map leaves the card lines alone: the complaint menu must be blanked again after its
  // answer.
  EXPECT_EQ(screenText(card.end), screenWith(withCard({})));
  EXPECT_EQ(card.patient.name, "MARIO");
  EXPECT_EQ(card.patient.surname, "ROSSI");
  EXPECT_EQ(card.patient.age, 42);
  EXPECT_EQ(card.patient.sex, "M");
  EXPECT_EQ(card.patient.category, 2);
  EXPECT_EQ(card.patient.complaint, 3);
  EXPECT_EQ(card.beeps, 0);
}

// The card that the browser tests expect, from the same file.
TEST(PatientCard, TheSharedExpectedCardAtTheComplaintMenu) {
  CardKeys keys;
  keys.name = {line("maria")};
  keys.sex = {burst({"f"})};
  keys.category = {burst({"3"})};
  keys.complaint = {burst({"1"})};
  const Card card = fill(keys);
  // The size must be above the index, not equal to it, for the screen at that index to exist.
  ASSERT_GT(card.waits.size(), keys.complaintWait());
  EXPECT_EQ(screenText(card.waits[keys.complaintWait()]), expectedScreen("card"));
}

// The lines typed at one prompt in turn, of which the last is accepted, and the text that must be
// stored for it.
struct NameCase {
  std::vector<std::string> lines;
  std::string stored;
  friend void PrintTo(const NameCase& c, std::ostream* os) { *os << testing::PrintToString(c.stored); }
};

class NameLine : public testing::TestWithParam<NameCase> {};

// Both lines: asked again while empty, at the same place, then upper-cased.
TEST_P(NameLine, AskedAgainWhileEmptyAndShownUpperCased) {
  const NameCase& c = GetParam();
  std::vector<Burst> typed;
  for (const std::string& l : c.lines) typed.push_back(line(l));
  // The number of lines typed is also the number of waits the prompt takes, so it gives the index
  // of the first wait after it.
  const std::size_t attempts = typed.size();

  CardKeys asName;
  asName.name = typed;
  const Card byName = fill(asName);
  EXPECT_EQ(byName.patient.name, c.stored);
  // Ten is the width of the prompt. One column more than the name is compared, so a leftover of
  // longer typed text, such as the outer blanks and letters of "  de luca  ", would show.
  EXPECT_EQ(rowText(byName.end, 5).substr(0, 10 + c.stored.size() + 1), "    NOME: " + c.stored + " ");
  ASSERT_GT(byName.waits.size(), attempts);
  // When the surname is asked, nothing of the repeated name prompts is left below row 5.
  EXPECT_EQ(screenText(byName.waits[attempts]), screenWith({{1, std::string(15, ' ') + kBanner},
                                                            {3, std::string(18, ' ') + kGreeting},
                                                            {5, "    NOME: " + c.stored},
                                                            {6, " COGNOME: "}}));

  // The same lines again for the surname. The default name uses wait 0, so the indexes below are
  // one higher than above.
  CardKeys asSurname;
  asSurname.surname = typed;
  const Card bySurname = fill(asSurname);
  EXPECT_EQ(bySurname.patient.surname, c.stored);
  EXPECT_EQ(rowText(bySurname.end, 6).substr(0, 10 + c.stored.size() + 1), " COGNOME: " + c.stored + " ");
  ASSERT_GT(bySurname.waits.size(), 1 + attempts);
  EXPECT_EQ(screenText(bySurname.waits[1 + attempts]), screenWith({{1, std::string(15, ' ') + kBanner},
                                                                   {3, std::string(18, ' ') + kGreeting},
                                                                   {5, "    NOME: MARIO"},
                                                                   {6, " COGNOME: " + c.stored},
                                                                   {7, "    ETA': "}}));
}

// The cases cover trimming, with a line of blanks counting as empty, and the limits of
// upper-casing: only a to z change. The neighbours ` and { stay as they are, and so do bytes above
// 127, which a locale-aware conversion might alter.
INSTANTIATE_TEST_SUITE_P(Lines, NameLine,
                         testing::Values(NameCase{{"mario"}, "MARIO"},                                      //
                                         NameCase{{"", "", "anna maria"}, "ANNA MARIA"},                    //
                                         NameCase{{"   ", "  de luca  "}, "DE LUCA"},                       //
                                         NameCase{{"jos\x82-\x85nna\x95\x8d"}, "JOS\x82-\x85NNA\x95\x8d"},  //
                                         NameCase{{"`az{~@AZ"}, "`AZ{~@AZ"},                                //
                                         NameCase{{"O'Brien 2"}, "O'BRIEN 2"}));

// Lines typed at the age prompt, the age finally stored, and the row as it must look afterwards,
// without its trailing blanks.
struct AgeCase {
  std::vector<std::string> lines;
  int age;
  std::string shown;
  friend void PrintTo(const AgeCase& c, std::ostream* os) { *os << "age " << c.age; }
};

class AgeLine : public testing::TestWithParam<AgeCase> {};

TEST_P(AgeLine, WholePartWithoutSignBetweenOneAnd110) {
  const AgeCase& c = GetParam();
  CardKeys keys;
  // The default line has to go first, or 42 would be accepted before the lines under test.
  keys.age.clear();
  for (const std::string& l : c.lines) keys.age.push_back(line(l));
  const Card card = fill(keys);
  EXPECT_EQ(card.patient.age, c.age);
  // With nothing left over, each refused line really was asked for and turned down; an early
  // acceptance would shift the remaining lines to the sex prompt.
  EXPECT_EQ(card.burstsLeft, 0u);
  EXPECT_EQ(rowText(card.end, 7), c.shown + std::string(80 - c.shown.size(), ' '));
  // A refused value is asked again silently: nothing below the SESSO line.
  ASSERT_GT(card.waits.size(), keys.categoryWait());
  EXPECT_EQ(rowText(card.waits[keys.categoryWait()], 9), std::string(80, ' '));
  EXPECT_EQ(rowText(card.waits[keys.categoryWait()], 10), std::string(80, ' '));
}

// The results follow from rounding down first and dropping the sign second: -7.9 goes to -8 and is
// stored as 8, and -0.5 becomes 1. The range is tested on that whole number, so 0.9 is refused as
// 0 while 110.9 passes as 110. Ages of three digits overflow the two-place field and are shown
// with a percent sign.
INSTANTIATE_TEST_SUITE_P(Ages, AgeLine,
                         testing::Values(AgeCase{{"7.9"}, 7, "    ETA':  7"},                //
                                         AgeCase{{"-7.9"}, 8, "    ETA':  8"},               //
                                         AgeCase{{"-0.5"}, 1, "    ETA':  1"},               //
                                         AgeCase{{"0.9", "0", "", "5"}, 5, "    ETA':  5"},  //
                                         AgeCase{{"42"}, 42, "    ETA': 42"},                //
                                         AgeCase{{"-0", "3"}, 3, "    ETA':  3"},            //
                                         AgeCase{{"110.9"}, 110, "    ETA': %110"},          //
                                         AgeCase{{"111", "100"}, 100, "    ETA': %100"}));

TEST(PatientCard, RedoNoticeOfTheAgeStaysBesideTheCategoryMenu) {
  CardKeys keys;
  // A line that is not a number is refused differently from one out of range: a notice is printed
  // and the prompt is repeated under it, instead of a silent return to row 7.
  keys.age = {line("quaranta"), line("42")};
  const Card card = fill(keys);
  EXPECT_EQ(card.patient.age, 42);
  // Six waits come before the complaint here, as the age took two, and the complaint itself is the
  // seventh.
  ASSERT_EQ(card.waits.size(), keys.complaintWait() + 1);
  std::map<int, std::string> atCategory = withCard(menuRows(kCategoryMenu));
  // Rows 9 and 10 lie above the menu, so drawing it does not cover them. They go when the area is
  // blanked after the category answer, and the complaint screen below must be free of them.
  atCategory[9] = "Redo from start";
  atCategory[10] = "    ETA': 42";
  EXPECT_EQ(screenText(card.waits[keys.categoryWait()]), screenWith(atCategory));
  EXPECT_EQ(screenText(card.waits[keys.complaintWait()]), screenWith(withCard(menuRows(kComplaintMenu))));
}

// Keys pressed one per wait at the sex prompt; only the last one is valid, and the capital letter
// is stored.
struct SexCase {
  std::vector<std::string> keys;
  std::string sex;
  friend void PrintTo(const SexCase& c, std::ostream* os) { *os << c.keys.size() << " keys to " << c.sex; }
};

class SexLine : public testing::TestWithParam<SexCase> {};

TEST_P(SexLine, OnlyMAndFInEitherCaseAreTaken) {
  const SexCase& c = GetParam();
  CardKeys keys;
  keys.sex.clear();
  for (const std::string& k : c.keys) keys.sex.push_back(burst({k}));
  const Card card = fill(keys);
  EXPECT_EQ(card.patient.sex, c.sex);
  EXPECT_EQ(card.beeps, 0);
  EXPECT_EQ(card.burstsLeft, 0u);
  // An exact count: each refused key costs one wait and nothing else in the card asks again.
  ASSERT_EQ(card.waits.size(), keys.complaintWait() + 1);
  const Screen& asked = card.waits[3];
  EXPECT_EQ(rowText(asked, 8), "   SESSO: M/F" + std::string(67, ' '));
  // Compares the screen after each refused key with the first one. With a single key the range is
  // empty, since the category wait is then 4.
  for (std::size_t i = 4; i < keys.categoryWait(); ++i)
    EXPECT_EQ(card.waits[i].cells, asked.cells) << "a refused key wrote something, wait " << i;
  EXPECT_EQ(rowText(card.end, 8), "   SESSO: " + c.sex + std::string(69, ' '));
}

// The long case mixes a letter, a digit, control keys, an extended key and a byte above 127, so a
// test on the length or the first byte alone would not pass unnoticed.
INSTANTIATE_TEST_SUITE_P(
    Keys, SexLine,
    testing::Values(SexCase{{"m"}, "M"}, SexCase{{"f"}, "F"}, SexCase{{"M"}, "M"}, SexCase{{"F"}, "F"},
                    SexCase{{"x", "1", charKey(kEsc), charKey(kEnter), extendedKey(Scan::F1), "\x8a", "f"},
                            "F"},
                    SexCase{{"n", "L", "g", extendedKey(Scan::Up), "m"}, "M"}));

// Keys each menu must ignore silently.
const std::vector<std::string> kNotAnswers = {"0",
                                              "6",
                                              "9",
                                              "a",
                                              "M",
                                              "/",
                                              ":",
                                              charKey(kEsc),
                                              charKey(kEnter),
                                              extendedKey(Scan::F1),
                                              extendedKey(49)};  // Alt+N: its scan code is the byte of "1"

// Runs each digit from 1 to 5 through both menus, after all the keys that must be refused. These
// include the near misses 0 and 6, and the characters / and : that stand on either side of the
// digits in ASCII.
class MenuChoice : public testing::TestWithParam<int> {};

TEST_P(MenuChoice, OnlyTheKeysOneToFiveAnswer) {
  const int choice = GetParam();
  for (bool categoryMenu : {true, false}) {
    CardKeys keys;
    std::vector<Burst> bursts;
    // One burst per key, so that each refused key gets its own wait and its own recorded screen.
    // Sent together they would count as typed ahead and could be swallowed.
    for (const std::string& k : kNotAnswers) bursts.push_back(burst({k}));
    bursts.push_back(burst({std::to_string(choice)}));
    (categoryMenu ? keys.category : keys.complaint) = bursts;
    const Card card = fill(keys);
    SCOPED_TRACE(categoryMenu ? "category" : "complaint");
    EXPECT_EQ(categoryMenu ? card.patient.category : card.patient.complaint, choice);
    EXPECT_EQ(card.beeps, 0);
    EXPECT_EQ(card.burstsLeft, 0u);
    const std::size_t first = categoryMenu ? keys.categoryWait() : keys.complaintWait();
    // The wait at first + kNotAnswers.size() is the one that the valid digit answers, so it has to
    // exist for the loop below.
    ASSERT_GT(card.waits.size(), first + kNotAnswers.size());
    // Wait first + i shows the screen after i refused keys, which must equal the untouched menu.
    for (std::size_t i = 1; i <= kNotAnswers.size(); ++i)
      EXPECT_EQ(card.waits[first + i].cells, card.waits[first].cells) << "after " << i << " refused keys";
  }
}

INSTANTIATE_TEST_SUITE_P(Digits, MenuChoice, testing::Values(1, 2, 3, 4, 5));

std::vector<std::string> repeated(const std::string& key, int count) {
  return std::vector<std::string>(static_cast<std::size_t>(count), key);
}

// Keys that arrive in the same burst as the category answer, with the complaint and the number of
// unused bursts that must result.
struct AheadCase {
  const char* what;
  std::vector<std::string> afterCategory;  // typed together with the category answer
  int complaint;
  std::size_t burstsLeft;
  friend void PrintTo(const AheadCase& c, std::ostream* os) { *os << c.what; }
};

class TypedAhead : public testing::TestWithParam<AheadCase> {};

TEST_P(TypedAhead, BlankingTheMenuAreaSwallowsNineKeys) {
  const AheadCase& c = GetParam();
  CardKeys keys;
  // The leading 2 answers the category, and the keys behind it are still queued when the menu area
  // is blanked.
  std::vector<std::string> together{"2"};
  together.insert(together.end(), c.afterCategory.begin(), c.afterCategory.end());
  keys.category = {burst(together)};
  // The fallback answer, used when no queued key has answered the complaint. A stored 4 therefore
  // means that the queue ran out first.
  keys.complaint = {burst({"4"})};
  const Card card = fill(keys);
  EXPECT_EQ(card.patient.category, 2);
  EXPECT_EQ(card.patient.complaint, c.complaint) << c.what;
  EXPECT_EQ(card.burstsLeft, c.burstsLeft) << c.what;
}

// Nine fillers, then the keys under test. The filler is a valid answer, so swallowing one too few
// would store complaint 1.
std::vector<std::string> nineThen(std::vector<std::string> more) {
  std::vector<std::string> keys = repeated("1", 9);
  keys.insert(keys.end(), more.begin(), more.end());
  return keys;
}

// With nine fillers and a 5, the tenth key answers and the burst with 4 stays unused, hence one
// left. With a 7 in that place the key is refused, the queue is empty, and the 4 is fetched after
// all.
INSTANTIATE_TEST_SUITE_P(Keys, TypedAhead,
                         testing::Values(AheadCase{"one ahead", {"5"}, 4, 0},                           //
                                         AheadCase{"nine ahead", repeated("5", 9), 4, 0},               //
                                         AheadCase{"nine and a fifth", nineThen({"5"}), 5, 1},          //
                                         AheadCase{"nine and a refused tenth", nineThen({"7"}), 4, 0},  //
                                         AheadCase{"nine, a refused tenth, a third", nineThen({"x", "3"}), 3,
                                                   1}));

TEST(PatientCard, NineKeysAfterTheComplaintAreSwallowedToo) {
  // Builds the rig by hand instead of calling fill(), because the keys left in the console's queue
  // are what counts and Card does not carry them.
  Rig rig;
  std::vector<std::string> together{"5"};
  for (const char* k : {"a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k"}) together.push_back(k);
  script(rig.host, {line("mario"), line("rossi"), line("42"), burst({"f"}), burst({"1"}), burst(together)});
  Patient p;
  play([&] { p = fillPatientCard(rig.con); });
  EXPECT_EQ(p.complaint, 5);
  // Eleven letters follow the answer. The first nine, a to i, are swallowed and the last two must
  // still be there in order.
  EXPECT_EQ(rig.con.typeAhead, (std::deque<std::string>{"j", "k"}));
}

struct GroupCase {
  int complaint;
  std::string sexKey;
  int group;
  friend void PrintTo(const GroupCase& c, std::ostream* os) { *os << c.complaint << c.sexKey; }
};

class Group : public testing::TestWithParam<GroupCase> {};

// The group depends on the sex for complaint 1 alone, which splits into 1 and 2. The other
// complaints give their own number plus one, so complaint 5 ends in group 6 for both.
TEST_P(Group, FromComplaintAndSex) {
  const GroupCase& c = GetParam();
  CardKeys keys;
  keys.sex = {burst({c.sexKey})};
  keys.complaint = {burst({std::to_string(c.complaint)})};
  const Card card = fill(keys);
  EXPECT_EQ(card.patient.complaint, c.complaint);
  EXPECT_EQ(card.patient.group, c.group);
}

// All ten pairs of complaint and sex are listed, so a change to the mapping shows up whichever
// pair it touches.
INSTANTIATE_TEST_SUITE_P(All, Group,
                         testing::Values(GroupCase{1, "m", 1}, GroupCase{1, "f", 2}, GroupCase{2, "m", 3},
                                         GroupCase{2, "f", 3}, GroupCase{3, "m", 4}, GroupCase{3, "f", 4},
                                         GroupCase{4, "m", 5}, GroupCase{4, "f", 5}, GroupCase{5, "m", 6},
                                         GroupCase{5, "f", 6}));

}  // namespace
}  // namespace giro::test

/*
 * Runs the three-question interview with scripted random draws and keys, and checks the screens,
 * the numbers chosen, the answers stored and the pauses. Draws are consumed in a fixed order, a
 * question's numbers first and its pause after the answer, so the scripts have to interleave them
 * the same way. Screens are recorded both at key waits and at pauses. The last suite tests the
 * random pause by itself.
 */
#include <gtest/gtest.h>

#include <array>
#include <ostream>
#include <string>
#include <vector>

#include "console/keys.h"
#include "consultation/consultation.h"
#include "support/consultation_rig.h"

namespace giro::test {
namespace {

// The numbers drawn for each question in turn, and the pause after each answer.
struct QuestionDraws {
  // A list longer than one holds repeats that must be drawn again; its last entry is the number
  // that stays.
  std::array<std::vector<int>, 3> numbers;
  std::array<double, 3> pauses{0.0, 0.0, 0.0};
};

void scriptDraws(ScriptHost& host, const QuestionDraws& d) {
  for (int k = 0; k < 3; ++k) {
    // Each number is scripted as a random value that a draw out of ten turns into n.
    for (int n : d.numbers[k]) host.draws.push_back(drawing(n, 10));
    host.draws.push_back(d.pauses[k]);
  }
}

// Columns count from 1, so a question at column 21 has 20 blanks before it. The choices stay at
// column 10 whatever the question's length.
std::string questionScreen(const std::string& question, int column) {
  return screenWith({{8, std::string(column - 1, ' ') + question},
                     {10, "         1) SI"},
                     {11, "         2) NO"},
                     {12, "         3) POCO/TALVOLTA"}});
}

// A question picked by group and number, with its expected column and length written out, so that
// they do not depend on the formula used in the test.
struct ScreenCase {
  int group;
  int number;
  int column;
  std::size_t length;
  friend void PrintTo(const ScreenCase& c, std::ostream* os) {
    *os << "group " << c.group << " number " << c.number;
  }
};

class QuestionScreen : public testing::TestWithParam<ScreenCase> {};

TEST_P(QuestionScreen, CentredQuestionAndTheThreeChoices) {
  const ScreenCase& c = GetParam();
  Rig rig;
  // Three different numbers from 1 to 10, wrapping after 10, so that no draw is refused as a
  // repeat: 6 gives 6, 7 and 8.
  const std::array<int, 3> numbers{c.number, c.number % 10 + 1, (c.number + 1) % 10 + 1};
  scriptDraws(rig.host, {{{{numbers[0]}, {numbers[1]}, {numbers[2]}}}});
  script(rig.host, {burst({"1"}), burst({"2"}), burst({"3"})});
  Interview interview;
  play([&] { askQuestions(rig.con, rig.texts, interview, c.group); });
  ASSERT_EQ(rig.keyWaitScreens.size(), 3u);
  ASSERT_EQ(rig.pauseScreens.size(), 3u);

  const std::string& first = rig.texts.questions[c.number][c.group];
  EXPECT_EQ(first.size(), c.length);
  for (int k = 0; k < 3; ++k) {
    const std::string& question = rig.texts.questions[numbers[k]][c.group];
    // Integer division rounds the column down. A text of 37 characters gives (79 - 37) / 2 = 21.
    const int column = (79 - static_cast<int>(question.size())) / 2;
    if (k == 0) {
      EXPECT_EQ(column, c.column);
    }
    const Screen& s = rig.keyWaitScreens[k];
    SCOPED_TRACE("question " + std::to_string(k + 1));
    EXPECT_EQ(screenText(s), questionScreen(question, column));
    EXPECT_EQ(coloursAt(s, 8, column, static_cast<int>(question.size())), std::string(question.size(), 'a'));
    EXPECT_EQ(coloursAt(s, 10, 10, 5), "33333");
    EXPECT_EQ(coloursAt(s, 11, 10, 5), "55555");
    EXPECT_EQ(coloursAt(s, 12, 10, 16), std::string(16, '7'));
    // The choices are printed in colours 3, 5 and 7, so the colour must have been set back to 10
    // by the time the key is awaited.
    EXPECT_EQ(s.fg, 10);
    // The answer is not echoed and the pause shows the same screen.
    EXPECT_EQ(rig.pauseScreens[k].cells, s.cells);
  }
  EXPECT_EQ(screenText(rig.con.screen), screenText(rig.keyWaitScreens[2])) << "the last question stays shown";
  // Questions are stored from index 1; slot 0 stays zero.
  EXPECT_EQ(interview.questionNumber, (std::array<int, 4>{0, numbers[0], numbers[1], numbers[2]}));
  EXPECT_EQ(interview.answer, (std::array<int, 4>{0, 1, 2, 3}));
}

INSTANTIATE_TEST_SUITE_P(Examples, QuestionScreen,
                         testing::Values(ScreenCase{1, 1, 21, 37},  // "Avverte un forte prurito ai genitali?"
                                         ScreenCase{6, 6, 33, 13},  // the shortest
                                         ScreenCase{2, 2, 14, 51}));  // the longest

TEST(Questionnaire, OnlyOneTwoOrThreeAnswer) {
  // Extended key 50 has a scan code equal to the byte of "2", so reading the second byte without
  // looking at the first would take it for an answer.
  const std::vector<std::string> refused = {"0",
                                            "4",
                                            "9",
                                            "a",
                                            "S",
                                            charKey(kEsc),
                                            charKey(kEnter),
                                            extendedKey(Scan::Up),
                                            extendedKey(Scan::F1),
                                            extendedKey(50)};
  Rig rig;
  scriptDraws(rig.host, {{{{2}, {4}, {6}}}});
  for (const char* answer : {"3", "1", "2"}) {
    for (const std::string& k : refused) script(rig.host, {burst({k})});
    script(rig.host, {burst({answer})});
  }
  Interview interview;
  play([&] { askQuestions(rig.con, rig.texts, interview, 4); });
  EXPECT_EQ(interview.answer, (std::array<int, 4>{0, 3, 1, 2}));
  EXPECT_EQ(rig.host.beeps, 0);
  EXPECT_TRUE(rig.host.bursts.empty());
  // Ten refused keys and one answer make eleven waits per question, 33 in all, so question k
  // starts at wait 11 * k.
  const std::size_t perQuestion = refused.size() + 1;
  ASSERT_EQ(rig.keyWaitScreens.size(), 3 * perQuestion);
  for (std::size_t k = 0; k < 3; ++k)
    for (std::size_t i = 1; i < perQuestion; ++i)
      EXPECT_EQ(rig.keyWaitScreens[k * perQuestion + i].cells, rig.keyWaitScreens[k * perQuestion].cells)
          << "question " << k + 1 << ", after " << i << " refused keys";
}

struct RepeatCase {
  const char* what;
  QuestionDraws draws;
  std::array<int, 3> numbers;
  std::array<int, 3> discarded;  // polls that throw away a key typed ahead, per question
  friend void PrintTo(const RepeatCase& c, std::ostream* os) { *os << c.what; }
};

class RepeatCheck : public testing::TestWithParam<RepeatCase> {};

// Every question's keys are typed ahead: as many fillers ("2") as it discards,
// then its answer "1". A poll too few lets a filler answer, one too many
// swallows the answer.
TEST_P(RepeatCheck, DrawsAgainAndDiscardsOnePollPerComparison) {
  // The expected polls come to one per question plus one per comparison with an earlier number,
  // newest first. For earlier numbers 4 and 6 and the draws 6, 4, 9 that is 1 + 1 + 2 + 2 = 6, as
  // a match ends the comparing.
  const RepeatCase& c = GetParam();
  Rig rig;
  scriptDraws(rig.host, c.draws);
  for (int k = 0; k < 3; ++k) {
    for (int i = 0; i < c.discarded[k]; ++i) typeKey(rig.con, "2");
    typeKey(rig.con, "1");
  }
  // What the previous consultation left must play no part.
  Interview interview;
  // The old slots hold the very numbers about to be drawn. Comparing with a slot not yet filled in
  // this interview would report a repeat and ask for a draw that the script does not have.
  interview.questionNumber = {0, c.numbers[0], c.numbers[1], c.numbers[2]};
  play([&] { askQuestions(rig.con, rig.texts, interview, 3); });
  EXPECT_EQ(interview.questionNumber, (std::array<int, 4>{0, c.numbers[0], c.numbers[1], c.numbers[2]}))
      << c.what;
  EXPECT_EQ(interview.answer, (std::array<int, 4>{0, 1, 1, 1})) << c.what;
  EXPECT_TRUE(rig.con.typeAhead.empty()) << c.what;
  EXPECT_TRUE(rig.host.draws.empty()) << c.what;
  // Each answer must come from the keys typed ahead, without a wait at the host.
  EXPECT_EQ(rig.host.keyWaits, 0) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Draws, RepeatCheck,
    testing::Values(
        RepeatCase{"no repeat", {{{{3}, {5}, {7}}}}, {3, 5, 7}, {1, 2, 3}},
        RepeatCase{"second repeats the first twice", {{{{4}, {4, 4, 6}, {9}}}}, {4, 6, 9}, {1, 4, 3}},
        RepeatCase{"third repeats the second", {{{{9}, {8}, {8, 7}}}}, {9, 8, 7}, {1, 2, 4}},
        RepeatCase{"third repeats the first", {{{{10}, {1}, {10, 5}}}}, {10, 1, 5}, {1, 2, 5}},
        RepeatCase{"third repeats both", {{{{4}, {4, 4, 6}, {6, 4, 9}}}}, {4, 6, 9}, {1, 4, 6}},
        RepeatCase{"all the same draws", {{{{1}, {1, 1, 1, 2}, {2, 1, 2, 1, 3}}}}, {1, 2, 3}, {1, 5, 9}}));

TEST(Questionnaire, PausesAfterEachAnswerOfTheDrawnLength) {
  Rig rig;
  // Each length is the whole part of 1500 * value + 1, so the three values give the shortest
  // pause, a middle one of 751 and the longest.
  scriptDraws(rig.host, {{{{1}, {2}, {3}}}, {0.0, 0.5, kJustBelowOne}});
  for (const char* k : {"1", "2", "3"}) script(rig.host, {burst({k})});
  Interview interview;
  play([&] { askQuestions(rig.con, rig.texts, interview, 5); });
  EXPECT_EQ(rig.pauses, (std::vector<int>{1, 751, 1500}));  // milliseconds: a count lasts 1 ms
}

TEST(Questionnaire, DrawsReachBothEndsOfTheGroup) {
  Rig rig;
  // Number and pause alternate: 0.0 draws question 1, the value just below one draws 10, and 0.5
  // draws 6. The raw values are written out to test the conversion itself, which the drawing()
  // helper would hide.
  rig.host.draws = {0.0, 0.0, kJustBelowOne, 0.0, 0.5, 0.0};
  for (const char* k : {"1", "2", "3"}) script(rig.host, {burst({k})});
  Interview interview;
  play([&] { askQuestions(rig.con, rig.texts, interview, 6); });
  EXPECT_EQ(interview.questionNumber, (std::array<int, 4>{0, 1, 10, 6}));
  ASSERT_EQ(rig.keyWaitScreens.size(), 3u);
  const std::string shown = trimmedRow(rig.keyWaitScreens[1], 8);
  // Strips the centring blanks, so the whole text of question 10 is compared without relying on
  // its column.
  EXPECT_EQ(shown.substr(shown.find_first_not_of(' ')), rig.texts.questions[10][6]);
}

struct PauseCase {
  double value;
  long counts;
  friend void PrintTo(const PauseCase& c, std::ostream* os) { *os << c.counts << " counts"; }
};

class RandomPause : public testing::TestWithParam<PauseCase> {};

TEST_P(RandomPause, CountsTheWholePartOf1500TimesRndPlusOne) {
  Rig rig;
  rig.host.draws = {GetParam().value};
  play([&] { randomPause(rig.con); });
  EXPECT_EQ(rig.host.pausedMilliseconds, GetParam().counts);  // a count lasts 1 ms
  // The full length must be requested as one pause, not as many short ones that add up to it.
  EXPECT_EQ(rig.pauses.size(), 1u);
  EXPECT_TRUE(rig.host.draws.empty());
}

// The values lie around the steps of the whole part: 0.0006 gives 1.9 and counts 1, 0.001 gives
// 2.5 and counts 2. A value below one cannot reach 1501.
INSTANTIATE_TEST_SUITE_P(Values, RandomPause,
                         testing::Values(PauseCase{0.0, 1}, PauseCase{0.0006, 1}, PauseCase{0.001, 2},
                                         PauseCase{0.5, 751}, PauseCase{0.999, 1499},
                                         PauseCase{kJustBelowOne, 1500}));

}  // namespace
}  // namespace giro::test

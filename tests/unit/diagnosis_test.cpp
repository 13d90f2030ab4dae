/*
 * Tests composeDiagnosis with its random draws scripted. compose queues the draws in the order
 * they are taken, fills an interview, runs the call and checks that no draw is left; the tests
 * then read the report, the shuffled order, the variants and the screens caught at the pauses.
 * Kinds, questions and answers count from 1 in the program's arrays, while the helper structs here
 * are indexed from 0, hence the k - 1.
 */
#include <gtest/gtest.h>

#include <array>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "consultation/consultation.h"
#include "support/consultation_rig.h"

namespace giro::test {
namespace {

const std::string kThinking = "MUMBLE, MUMBLE...";
const std::string kThinkingColours = "23445677899abccde";
const std::string kBanner = "* IL DOTTOR GIROSCOPIO * Studio medico, Genova *";

// What composeDiagnosis draws, in the order it draws it.
struct DiagnosisDraws {
  std::array<int, 3> shuffle{1, 2, 3};  // 1, 2, 3 leaves the order as asked
  std::array<int, 3> variants{1, 1, 1};
  std::array<std::vector<int>, 3> items{};  // by kind: every item drawn, repeats included
  double pause = 0.0;
};

// A draw queued out of place would be read as another one, so the sequence is fixed: three
// thinking pauses, three shuffle draws of 3, then for each sentence the variant of 4, a pause, its
// item draws of 10 and a pause. That makes nine pauses whatever the items.
void scriptDraws(ScriptHost& host, const DiagnosisDraws& d) {
  for (int i = 0; i < 3; ++i) host.draws.push_back(d.pause);
  for (int r : d.shuffle) host.draws.push_back(drawing(r, 3));
  for (int k = 0; k < 3; ++k) {
    host.draws.push_back(drawing(d.variants[k], 4));
    host.draws.push_back(d.pause);
    for (int r : d.items[k]) host.draws.push_back(drawing(r, 10));
    host.draws.push_back(d.pause);
  }
}

struct Asked {
  std::array<int, 3> numbers;
  std::array<int, 3> answers;
};

struct Composed {
  std::string report;
  Interview interview;
};

Composed compose(Rig& rig, const Asked& asked, int group, const DiagnosisDraws& draws) {
  scriptDraws(rig.host, draws);
  Composed out;
  // Old text and the impossible 9s below must be gone afterwards; the tests compare whole values,
  // so anything left over shows.
  out.report = "left from the consultation before. ";
  for (int k = 1; k <= 3; ++k) {
    out.interview.questionNumber[k] = asked.numbers[k - 1];
    out.interview.answer[k] = asked.answers[k - 1];
    out.interview.order[k] = 9;
    out.interview.variant[k] = 9;
  }
  play([&] { composeDiagnosis(rig.con, rig.texts, out.interview, out.report, group); });
  EXPECT_TRUE(rig.host.draws.empty()) << "draws left over";
  return out;
}

TEST(Diagnosis, ThinkingLetterByLetterAfterEachWait) {
  Rig rig;
  // The questionnaire's screen is still shown when the thinking starts.
  rig.con.screen.at(8, 20).ch = 'Q';
  rig.con.screen.at(12, 10).ch = '3';
  compose(rig, {{1, 2, 3}, {1, 1, 1}}, 1, {});
  // 18 fixed steps, one for each of the 17 letters and one for the final colour, then the nine
  // drawn pauses.
  ASSERT_EQ(rig.pauses.size(), 18u + 9u);
  for (int i = 0; i < 18; ++i) EXPECT_EQ(rig.pauses[i], 100) << "step " << i + 1;  // 100 counts of 1 ms

  // At the wait of step i the letters before it stand on row 10 from column 31.
  for (int i = 0; i <= 18; ++i) {
    // Wait 4 shows MUM in colours 2, 3 and 4. Comparing the whole screen also proves that the Q
    // and the 3 were cleared before the first wait.
    const Screen& s = rig.pauseScreens[i];
    const int shown = i < 17 ? i : 17;
    SCOPED_TRACE("wait " + std::to_string(i + 1));
    EXPECT_EQ(screenText(s), screenWith({{10, std::string(30, ' ') + kThinking.substr(0, shown)}}));
    EXPECT_EQ(coloursAt(s, 10, 31, shown), kThinkingColours.substr(0, shown));
  }
  EXPECT_EQ(rig.pauseScreens[18].fg, 15) << "step 18 only sets its colour";
  for (int i = 19; i < 21; ++i) EXPECT_EQ(rig.pauseScreens[i].cells, rig.pauseScreens[18].cells);
}

TEST(Diagnosis, LeavesTheBannerInColour15AndTheCursorOnRow10) {
  Rig rig;
  // Question 2 is answered 3 and its first draw is 2, its own item, so it needs the second draw,
  // 5; an answer of 1 draws nothing.
  compose(rig, {{1, 2, 3}, {2, 3, 1}}, 2, {.items = {{{4}, {2, 5}, {}}}});
  const Screen& s = rig.con.screen;
  EXPECT_EQ(screenText(s), screenWith({{2, std::string(15, ' ') + kBanner}}));
  EXPECT_EQ(coloursAt(s, 2, 16, 48), std::string(48, 'f'));
  EXPECT_EQ(s.row, 10);
  EXPECT_EQ(s.col, 1);
  EXPECT_EQ(s.fg, 15);
  // Composing the sentences shows nothing.
  ASSERT_EQ(rig.pauseScreens.size(), 27u);
  for (std::size_t i = 21; i < 27; ++i) EXPECT_EQ(rig.pauseScreens[i].cells, s.cells) << "pause " << i + 1;
}

std::array<int, 3> shuffled(const std::array<int, 3>& draws) {
  Rig rig;
  // Three answers of 1 need no item draws, so the shuffle draws are all that differ between runs.
  const Composed c = compose(rig, {{1, 2, 3}, {1, 1, 1}}, 3, {.shuffle = draws});
  return {c.interview.order[1], c.interview.order[2], c.interview.order[3]};
}

TEST(Diagnosis, ShuffleOfAllTwentySevenDrawSequences) {
  std::map<std::array<int, 3>, int> outcomes;
  for (int a = 1; a <= 3; ++a)
    for (int b = 1; b <= 3; ++b)
      for (int c = 1; c <= 3; ++c) ++outcomes[shuffled({a, b, c})];
  // 27 sequences can't fall evenly on six orders: exchanging places 1, 2 and 3 in turn with any of
  // the three gives 4 or 5 to each, and the counts pin that down.
  const std::map<std::array<int, 3>, int> expected = {{{1, 2, 3}, 4}, {{1, 3, 2}, 5}, {{2, 1, 3}, 5},
                                                      {{2, 3, 1}, 5}, {{3, 1, 2}, 4}, {{3, 2, 1}, 4}};
  EXPECT_EQ(outcomes, expected);
}

TEST(Diagnosis, ShuffleExchangesWithTheDrawnPlace) {
  // Places 1, 2 and 3 are exchanged in turn with the place drawn. For draws 2, 3, 1 the order goes
  // 2 1 3, then 2 3 1, then 1 3 2.
  const std::vector<std::pair<std::array<int, 3>, std::array<int, 3>>> cases = {
      {{1, 1, 1}, {3, 1, 2}}, {{1, 2, 3}, {1, 2, 3}}, {{2, 1, 1}, {3, 2, 1}},
      {{3, 3, 3}, {3, 1, 2}}, {{2, 3, 1}, {1, 3, 2}}, {{3, 1, 2}, {2, 1, 3}}};
  for (const auto& [draws, order] : cases)
    EXPECT_EQ(shuffled(draws), order) << "draws " << draws[0] << draws[1] << draws[2];
}

struct SentenceCase {
  const char* what;
  int group;
  Asked asked;
  DiagnosisDraws draws;
  std::array<std::vector<int>, 3> shownItems;  // by kind: the items of its sentence, in order
  // One key is polled for each item draw of a question answered 3, the accepted draw included:
  // draws 4 4 7, 1 and 10 10 10 9 make 3 + 1 + 4 = 8.
  int discardedPolls;
  friend void PrintTo(const SentenceCase& c, std::ostream* os) { *os << c.what; }
};

class Sentences : public testing::TestWithParam<SentenceCase> {};

TEST_P(Sentences, LeadInAndTheItemsTheAnswerChooses) {
  const SentenceCase& c = GetParam();
  Rig rig;
  for (int i = 0; i <= c.discardedPolls; ++i) typeKey(rig.con, "k");
  const Composed out = compose(rig, c.asked, c.group, c.draws);

  std::string expected;
  for (int k = 1; k <= 3; ++k) {
    expected += rig.texts.leadIns[c.draws.variants[k - 1]][k] + " ";
    for (std::size_t i = 0; i < c.shownItems[k - 1].size(); ++i)
      expected += (i ? " e " : "") + rig.texts.items[k][c.shownItems[k - 1][i]][c.group];
    expected += ". ";
  }
  EXPECT_EQ(out.report, expected) << c.what;
  EXPECT_EQ(out.interview.variant,
            (std::array<int, 4>{0, c.draws.variants[0], c.draws.variants[1], c.draws.variants[2]}));
  EXPECT_EQ(rig.con.typeAhead.size(), 1u) << c.what << ": one key poll before each redraw";
}

// An answer of 1 names the question's own item, 2 a single drawn item, 3 a drawn item other than
// its own and then its own. In the last case draws 3, 3, 3 give the order 3 1 2, so the first
// sentence uses the third question, number 7 answered 3: it draws 7, then 3, and shows 3 and 7.
INSTANTIATE_TEST_SUITE_P(
    Rules, Sentences,
    testing::Values(
        SentenceCase{"all yes", 4, {{2, 5, 9}, {1, 1, 1}}, {.variants = {1, 2, 3}}, {{{2}, {5}, {9}}}, 0},
        SentenceCase{"no: a drawn item",
                     5,
                     {{3, 6, 1}, {2, 2, 2}},
                     {.variants = {4, 3, 2}, .items = {{{7}, {10}, {1}}}},
                     {{{7}, {10}, {1}}},
                     0},
        SentenceCase{"no: the drawn item may be the question's own",
                     6,
                     {{3, 6, 1}, {2, 2, 2}},
                     {.items = {{{3}, {6}, {1}}}},
                     {{{3}, {6}, {1}}},
                     0},
        SentenceCase{"a little: drawn again until another item",
                     1,
                     {{4, 8, 10}, {3, 3, 3}},
                     {.variants = {2, 4, 1}, .items = {{{4, 4, 7}, {1}, {10, 10, 10, 9}}}},
                     {{{7, 4}, {1, 8}, {9, 10}}},
                     8},
        SentenceCase{"mixed answers",
                     2,
                     {{5, 6, 7}, {1, 2, 3}},
                     {.variants = {3, 3, 3}, .items = {{{}, {2}, {7, 1}}}},
                     {{{5}, {2}, {1, 7}}},
                     2},
        SentenceCase{"each sentence rests on its shuffled question",
                     2,
                     {{5, 6, 7}, {1, 2, 3}},
                     {.shuffle = {3, 3, 3}, .items = {{{7, 3}, {}, {6}}}},
                     {{{3, 7}, {5}, {6}}},
                     2}));

TEST(Diagnosis, WorkedExamplesOfGroupThree) {
  Rig rig;
  // Question 8 is answered 3, so the drawn item 5 comes before item 8; question 3 is answered 2,
  // so the drawn item 6 is named; question 10 is answered 1 and names its own item.
  const Composed out =
      compose(rig, {{8, 3, 10}, {3, 2, 1}}, 3, {.variants = {2, 1, 4}, .items = {{{5}, {6}, {}}}});
  EXPECT_EQ(out.report,
            "Certamente lei soffre di asma e polmonite. "
            "Le consiglio di usare lo sciroppo espettorante. "
            "Si astenga dal fumare. ");
  EXPECT_EQ(out.interview.order, (std::array<int, 4>{0, 1, 2, 3}));
  EXPECT_EQ(out.interview.variant, (std::array<int, 4>{0, 2, 1, 4}));
}

TEST(Diagnosis, DeathOpensWithItsLeadIn) {
  Rig rig;
  const Composed out = compose(rig, {{2, 3, 4}, {1, 1, 1}}, 6, {.variants = {4, 2, 2}});
  // rfind from position 0 tries that place alone, so this tests how the report begins.
  EXPECT_EQ(out.report.rfind("Lei sta per morire di tachicardia. ", 0), 0u) << out.report;
}

}  // namespace
}  // namespace giro::test

// A whole visit to the real program in a real terminal, as a patient plays
// it: card, three questions, the doctor's thinking, the report with the bill,
// and back to the title.

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <string_view>

#include "support/e2e/consultation_play.h"
#include "support/written_texts.h"

namespace giro::e2e {
namespace {

constexpr int kReportRow = 10;
// Sexual complaints of a woman: the second group of texts.
constexpr int kGroup = 2;
// Sexual complaints cost 5 to 9 times ten thousand lire. The program seeds
// its draws from the time of day, so no visit here can be scripted: the
// scenario tests pin the exact fee for given draws, and this accepts only
// the fees the complaint allows.
const std::vector<std::string> kFees = {"50000", "60000", "70000", "80000", "90000"};
constexpr std::string_view kBill = " Sig.ra MARIA ROSSI, si può accomodare dalla mia segretaria. Mi deve £ ";

struct Answered {
  int number;  // the question's row in its group, 1..10
  int answer;  // 1 yes, 2 no, 3 a little
};

// The sentences of a kind (1 diagnosis, 2 advice, 3 prohibition) that may
// rest on an answered question: a lead-in of the kind, then by the answer the
// question's own item, any item of the group, or another item of the group
// and then the question's own.
std::vector<std::string> sentencesFor(const WrittenTables& w, int kind, Answered q) {
  const std::vector<std::vector<std::string>>& rows = w.groups.at(kGroup - 1);
  auto item = [&](int number) { return rows.at(number - 1).at(kind); };
  std::vector<std::string> sentences;
  for (const std::vector<std::string>& leadIns : w.leadIns) {
    const std::string lead = leadIns.at(kind - 1) + " ";
    if (q.answer == 1) sentences.push_back(lead + item(q.number) + ". ");
    for (int other = 1; other <= 10; ++other) {
      if (q.answer == 2) sentences.push_back(lead + item(other) + ". ");
      if (q.answer == 3 && other != q.number)
        sentences.push_back(lead + item(other) + " e " + item(q.number) + ". ");
    }
  }
  return sentences;
}

// Whether the report from `at` is the sentences of kinds `kind` to 3, each
// resting on another of the questions left, and then the farewell that the
// diagnosis calls for and the bill with one of the fees.
bool followsTheAnswers(const WrittenTables& w, const std::string& report, std::size_t at, int kind,
                       const std::vector<Answered>& left, const std::string& diagnosis) {
  if (kind > 3) {
    const bool death = diagnosis.rfind(w.leadIns.at(3).at(0) + " ", 0) == 0;
    for (const std::string& fee : kFees)
      if (report.substr(at) == (death ? "Addio" : "Arrivederci a presto") + std::string(kBill) + fee + ".")
        return true;
    return false;
  }
  for (std::size_t i = 0; i < left.size(); ++i)
    for (const std::string& sentence : sentencesFor(w, kind, left[i])) {
      if (report.compare(at, sentence.size(), sentence) != 0) continue;
      std::vector<Answered> others = left;
      others.erase(others.begin() + static_cast<std::ptrdiff_t>(i));
      if (followsTheAnswers(w, report, at + sentence.size(), kind + 1, others,
                            kind == 1 ? sentence : diagnosis))
        return true;
    }
  return false;
}

// Whether the rows are broken as the report is printed: what is left is cut
// at the last blank among its first 79 characters, that blank not shown, as
// long as 79 or more are left. So no row but the last holds a blank where
// the next row's first word would have fitted within 78 columns.
testing::AssertionResult brokenAtTheLastBlank(const std::vector<std::string>& rows) {
  for (std::size_t r = 0; r < rows.size(); ++r) {
    const std::size_t length = characters(rows[r]).size();
    if (length > 78)
      return testing::AssertionFailure() << "row " << r + 1 << " has " << length << " characters";
    if (r + 1 == rows.size()) break;
    const std::vector<std::string> next = characters(rows[r + 1]);
    const std::size_t word =
        static_cast<std::size_t>(std::find(next.begin(), next.end(), " ") - next.begin());
    if (length + 1 + word <= 78)
      return testing::AssertionFailure()
             << "row " << r + 1 << " broke before \"" << rows[r + 1].substr(0, word) << "\", which fitted:\n"
             << rows[r] << "\n"
             << rows[r + 1];
  }
  return testing::AssertionSuccess();
}

// The question's row in the group, 0 when it is none of them.
int questionNumber(const WrittenTables& w, const std::string& shown) {
  const std::vector<std::vector<std::string>>& rows = w.groups.at(kGroup - 1);
  for (std::size_t n = 0; n < rows.size(); ++n)
    if (asked(rows[n].at(0)) == shown) return static_cast<int>(n) + 1;
  return 0;
}

TEST(Consultation, AWholeVisitFromTheCardToTheBillAndBackToTheTitle) {
  TmuxSession tmux(programSession());
  // Sexual complaints of a woman: the second group of questions.
  Card card;
  card.name = {"maria", "maria", "MARIA"};
  card.surname = {"rossi", "rossi", "ROSSI"};
  card.age = "42";
  card.sex = "f";
  card.category = "3";
  card.complaint = "1";
  ASSERT_TRUE(playTo(tmux, Phase::Question, card));
  const WrittenTables w = readWrittenTables();

  std::vector<Answered> answered;
  std::set<std::string> questions;
  for (int answer : {1, 2, 3}) {
    SCOPED_TRACE("answer " + std::to_string(answer));
    std::string question;
    Capture cap;
    // The next question comes after a pause of its own.
    ASSERT_TRUE(tmux.waitFor(
        [&](const Capture& c) {
          question = shownQuestion(c);
          return !question.empty() && !questions.count(question);
        },
        10s, &cap))
        << cap.text();
    const int number = questionNumber(w, question);
    ASSERT_NE(number, 0) << "not a question of the group: " << question;
    questions.insert(question);
    answered.push_back({number, answer});
    tmux.sendText(std::to_string(answer));
  }

  Capture cap;
  const std::vector<int> thinking = {2, 3, 4, 4, 5, 6, 7, 7, 8, 9, 9, 10, 11, 12, 12, 13, 14};
  const Stroke mumble{10, 31, "MUMBLE, MUMBLE...", thinking};
  EXPECT_TRUE(tmux.waitFor(
      [&](const Capture& c) { return strokeFaults(c, mumble, kBlue, ColourDepth::TrueColour).empty(); }, 10s,
      &cap))
      << listed(strokeFaults(cap, mumble, kBlue, ColourDepth::TrueColour)) << "\n"
      << cap.text();

  // Nine pauses of up to a second and a half each build the report.
  ASSERT_TRUE(tmux.waitFor(reportShown, 30s, &cap)) << cap.text();
  cap = settledScreen(tmux);
  const std::vector<std::string> rows = reportRows(cap);
  const std::string report = reportText(cap);
  EXPECT_EQ(strokeFaults(cap, {2, 16, std::string(kBanner), {15}}, kBlue, ColourDepth::TrueColour),
            std::vector<std::string>{});
  for (int row : {1, 3, 4, 6, 7, 8, 9, kReportRow + static_cast<int>(rows.size())})
    EXPECT_EQ(trimmedRow(cap, row), "") << "row " << row;
  EXPECT_GE(rows.size(), 2u);
  EXPECT_TRUE(brokenAtTheLastBlank(rows));
  // A blank before the report, then the three sentences on the answers given.
  EXPECT_EQ(report.front(), ' ');
  EXPECT_TRUE(followsTheAnswers(w, report, 1, 1, answered, "")) << report;
  // The rainbow: six columns a colour, from 2 at the left edge to 14. The
  // rest after the last full row, and the prompt, keep the last colour used.
  int last = 2;
  for (int r = 0; r + 1 < static_cast<int>(rows.size()); ++r) {
    std::vector<int> rainbow;
    for (int col = 1; col <= static_cast<int>(characters(rows[r]).size()); ++col)
      rainbow.push_back((col - 1) / 6 + 2);
    last = rainbow.back();
    EXPECT_EQ(strokeFaults(cap, {kReportRow + r, 1, rows[r], rainbow}, kBlue, ColourDepth::TrueColour),
              std::vector<std::string>{});
  }
  EXPECT_EQ(strokeFaults(cap, {kReportRow + static_cast<int>(rows.size()) - 1, 1, rows.back(), {last}}, kBlue,
                         ColourDepth::TrueColour),
            std::vector<std::string>{});
  EXPECT_EQ(
      strokeFaults(cap, {5, 24, "PREMERE UN TASTO PER CONTINUARE", {last}}, kBlue, ColourDepth::TrueColour),
      std::vector<std::string>{});

  // A key brings the title back, with nothing of the visit left; the first
  // keys after the report is shown may still be swallowed.
  const Picture title = titlePicture(kBlue);
  EXPECT_TRUE(pressUntil(tmux, "Space", [&] {
    return pictureFaults(tmux.capture(), title, ColourDepth::TrueColour).empty();
  })) << listed(pictureFaults(tmux.capture(), title, ColourDepth::TrueColour));
  tmux.sendKeys({"Escape"});
  ASSERT_TRUE(tmux.waitForExit());
  EXPECT_EQ(tmux.exitStatus(), 0);
  EXPECT_TRUE(modesKept(tmux));
}

}  // namespace
}  // namespace giro::e2e

// A whole visit to the real program in a real terminal, as a patient plays
// it: card, three questions, the doctor's thinking, the report with the bill,
// and back to the title.

#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "support/e2e/consultation_play.h"

namespace giro::e2e {
namespace {

constexpr int kReportRow = 10;

// The fee when the report ends with the bill: "Mi deve £ ", digits, a full stop.
std::optional<long> billedFee(const std::string& report) {
  constexpr std::string_view kBill = "Mi deve £ ";
  const std::size_t at = report.rfind(kBill);
  if (at == std::string::npos || report.back() != '.') return std::nullopt;
  const std::string digits = report.substr(at + kBill.size(), report.size() - at - kBill.size() - 1);
  if (digits.empty() || digits.find_first_not_of("0123456789") != std::string::npos) return std::nullopt;
  return std::stol(digits);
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
  const std::set<std::string> group = questionsOfGroup(2);

  std::set<std::string> asked;
  for (const char* answer : {"1", "2", "3"}) {
    SCOPED_TRACE(std::string("answer ") + answer);
    std::string question;
    Capture cap;
    // The next question comes after a pause of its own.
    ASSERT_TRUE(tmux.waitFor(
        [&](const Capture& c) {
          question = shownQuestion(c);
          return !question.empty() && !asked.count(question);
        },
        10s, &cap))
        << cap.text();
    EXPECT_TRUE(group.count(question)) << question;
    asked.insert(question);
    tmux.sendText(answer);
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
  for (const std::string& row : rows) EXPECT_LE(characters(row).size(), 78u) << row;
  EXPECT_EQ(report.front(), ' ');
  EXPECT_NE(report.find(" Sig.ra MARIA ROSSI, si può accomodare dalla mia segretaria. Mi deve £ "),
            std::string::npos)
      << report;
  // The farewell tells whether the diagnosis was a sentence of death.
  const bool death = report.rfind(" Lei sta per morire di ", 0) == 0;
  EXPECT_NE(report.find(death ? ". Addio Sig.ra" : ". Arrivederci a presto Sig.ra"), std::string::npos)
      << report;
  // Sexual complaints cost 5 to 9 times ten thousand lire.
  const long fee = billedFee(report).value_or(0);
  EXPECT_EQ(fee % 10000, 0) << fee;
  EXPECT_GE(fee, 50000);
  EXPECT_LE(fee, 90000);
  // The rainbow: six columns a colour, from 2 at the left edge to 14. The
  // rest after the last full row, and the prompt, keep the last colour used.
  int last = 2;
  for (int r = 0; r + 1 < static_cast<int>(rows.size()); ++r) {
    std::vector<int> rainbow;
    for (int col = 1; col <= static_cast<int>(characters(rows[r]).size()); ++col)
      rainbow.push_back(col * 13 / 79 + 2);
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

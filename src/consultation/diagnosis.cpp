/*
 * Plays the thinking animation, then builds the three sentences of the diagnosis from the answers
 * in the Interview record. Each kind of sentence reaches one asked question through a shuffled
 * order, and joins a drawn lead-in to items that depend on the answer. The report itself is not
 * printed here: it is left in reportText, with the cursor at the report's row, for finishReport to
 * extend and print.
 */
#include <string>
#include <string_view>
#include <utility>

#include "console/keyboard.h"
#include "console/random.h"
#include "console/screen_ops.h"
#include "consultation/consultation.h"
#include "consultation/layout.h"

namespace giro {

namespace {

constexpr std::string_view kThinking = "MUMBLE, MUMBLE...";
constexpr int kThinkingSteps = 18;  // one more than the letters: the last step only waits
constexpr long kThinkingStepCounts = 100;

void think(Console& con) {
  // The integer division runs the colour from 2 at step 1 (13 / 18 is 0) to 15 at step 18.
  for (int i = 1; i <= kThinkingSteps; ++i) {
    moveTo(con, kThinkingRow, kThinkingColumn + i);
    setColor(con, 13 * i / kThinkingSteps + 2);
    waitCounts(con, kThinkingStepCounts);
    printLine(con, i <= static_cast<int>(kThinking.size()) ? kThinking.substr(i - 1, 1) : "");
  }
}

// Three exchanges with a drawn partner each: deliberately not uniform.
void shuffleOrder(Console& con, Interview& interview) {
  for (int i = 1; i <= 3; ++i) {
    const int r = drawFrom(con, 3);
    std::swap(interview.order[i], interview.order[r]);
  }
}

// The banner again, in the colour the thinking left.
void drawPlainBanner(Console& con) {
  const int length = static_cast<int>(kHeaderBanner.size());
  for (int i = 1; i <= length; ++i) {
    moveTo(con, kDiagnosisBannerRow, centredBefore(length) + i);
    printLine(con, kHeaderBanner.substr(i - 1, 1));
  }
}

// The items of a sentence, chosen by the answer to the sentence's question.
std::string itemsFor(Console& con, const TextTables& texts, int kind, int number, int answer, int group) {
  const auto& items = texts.items[kind];
  switch (answer) {
    case 1:
      return items[number][group];
    case 2:
      return items[drawFrom(con, 10)][group];
    default: {
      int other = 0;
      // Drawing again until other differs from number keeps the sentence from naming the same item
      // twice.
      do {
        pollKey(con);
        other = drawFrom(con, 10);
      } while (other == number);
      return items[other][group] + " e " + items[number][group];
    }
  }
}

}  // namespace

void composeDiagnosis(Console& con, const TextTables& texts, Interview& interview, std::string& reportText,
                      int group) {
  clearScreen(con);
  think(con);
  for (int i = 1; i <= 3; ++i) {
    // Refilled before the shuffle, whose swaps only permute it, so each sentence rests on a
    // different question.
    interview.order[i] = i;
    randomPause(con);
  }
  shuffleOrder(con, interview);
  clearScreen(con);
  drawPlainBanner(con);
  moveTo(con, kReportRow, 1);
  reportText.clear();

  for (int kind = 1; kind <= 3; ++kind) {
    // finishReport reads the variant of kind 1 to choose its farewell.
    interview.variant[kind] = drawFrom(con, 4);
    reportText += texts.leadIns[interview.variant[kind]][kind] + " ";
    randomPause(con);
    const int asked = interview.order[kind];
    reportText += itemsFor(con, texts, kind, interview.questionNumber[asked], interview.answer[asked], group);
    reportText += ". ";
    randomPause(con);
  }
}

}  // namespace giro

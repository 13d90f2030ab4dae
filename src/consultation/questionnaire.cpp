/*
 * Asks three different questions, drawn among ten, and stores each number and answer in the
 * Interview record at the position it was asked. The record outlives a consultation, so a draw is
 * compared only with the positions already filled in this round. randomPause takes its length from
 * the console's random numbers, so adding or moving a pause shifts the draws after it.
 */
#include <string>

#include "console/keyboard.h"
#include "console/random.h"
#include "console/screen_ops.h"
#include "console/whole_numbers.h"
#include "consultation/consultation.h"
#include "consultation/layout.h"

namespace giro {

namespace {

// Draws question k until it differs from the earlier ones; every comparison
// costs one discarded poll.
int drawNewQuestion(Console& con, const Interview& interview, int k) {
  for (;;) {
    const int number = drawFrom(con, 10);
    bool repeated = false;
    for (int j = k - 1; j >= 1 && !repeated; --j) {
      pollKey(con);
      repeated = number == interview.questionNumber[j];
    }
    if (!repeated) return number;
  }
}

void showQuestion(Console& con, const std::string& question) {
  setColor(con, 10);
  // A question may hold at most kCols - 3 characters; one more gives column 0, outside the 1-based
  // range.
  moveTo(con, kQuestionRow, centredBefore(static_cast<int>(question.size())));
  printLine(con, question);
  printLine(con, "");
  setColor(con, 3);
  tabTo(con, kChoiceColumn);
  printLine(con, "1) SI");
  setColor(con, 5);
  tabTo(con, kChoiceColumn);
  printLine(con, "2) NO");
  setColor(con, 7);
  tabTo(con, kChoiceColumn);
  printLine(con, "3) POCO/TALVOLTA");
  setColor(con, 10);
}

}  // namespace

void randomPause(Console& con) {
  const double limit = 1500 * rnd(con);
  // The + 1 makes the wait at least one count: a draw of 0.5 gives 750, so 751.
  waitCounts(con, static_cast<long>(floorOf(limit)) + 1);
}

void askQuestions(Console& con, const TextTables& texts, Interview& interview, int group) {
  for (int k = 1; k <= 3; ++k) {
    clearScreen(con);
    pollKey(con);
    interview.questionNumber[k] = drawNewQuestion(con, interview, k);
    showQuestion(con, texts.questions[interview.questionNumber[k]][group]);
    interview.answer[k] = waitDigitKey(con, '3');
    randomPause(con);
  }
}

}  // namespace giro

#include <string>

#include "console/keyboard.h"
#include "console/program_end.h"
#include "console/random.h"
#include "console/screen_ops.h"
#include "consultation/consultation.h"

namespace giro {

namespace {

void startUp(Console& con, TextTables& texts, double seed) {
  setTextMode(con);
  randomize(con, seed);
  setPalette(con, 0, 1);  // the background shows blue
  setPalette(con, 1, 2);
  clearScreen(con);
  printLine(con, "");
  setColor(con, 3);
  printLine(con, " IL DOTTOR GIROSCOPIO");
  setColor(con, 4);
  printLine(con, " " + std::string(kCreditText));
  // A pause of no counts while the texts load. The title clears the opening
  // lines before any wait that takes time, so a host need not show them.
  waitCounts(con, 0);
  loadTextTables(texts);
}

}  // namespace

int runProgram(Console& con, double seed) {
  TextTables texts;
  startUp(con, texts, seed);
  Interview interview;
  std::string reportText;
  while (showTitle(con)) {
    const Patient patient = fillPatientCard(con);
    askQuestions(con, texts, interview, patient.group);
    composeDiagnosis(con, texts, interview, reportText, patient.group);
    finishReport(con, patient, interview, reportText);
  }
  closeConsole(con);
  return 0;
}

}  // namespace giro

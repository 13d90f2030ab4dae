#include <string>
#include <string_view>

#include "console/keyboard.h"
#include "console/random.h"
#include "console/screen_ops.h"
#include "console/whole_numbers.h"
#include "consultation/consultation.h"
#include "consultation/layout.h"

namespace giro {

namespace {

constexpr std::size_t kRowWidth = 79;   // a row is broken within its first 79 characters
constexpr std::size_t kHardBreak = 78;  // a run without blanks is cut after this many
constexpr int kDiscardedPolls = 100;
constexpr long kFinalWaitPolls = 100000;
constexpr int kDeathVariant = 4;  // "Lei sta per morire di"

int colourAt(std::size_t position) { return static_cast<int>(position * 13 / kRowWidth) + 2; }

}  // namespace

void printWrapped(Console& con, std::string& reportText) {
  reportText.insert(0, 1, ' ');
  while (reportText.size() >= kRowWidth) {
    // The last blank among the first 79 characters (1-based p); a run with no
    // blank at all is cut hard and loses nothing.
    std::size_t p = kRowWidth;
    while (p > 0 && reportText[p - 1] != ' ') --p;
    const bool hard = p == 0;
    const std::size_t printed = hard ? kHardBreak : p - 1;
    for (std::size_t i = 1; i <= printed; ++i) {
      setColor(con, colourAt(i));
      print(con, reportText.substr(i - 1, 1));
    }
    printLine(con, "");
    reportText.erase(0, hard ? kHardBreak : p);
  }
}

void finishReport(Console& con, const Patient& patient, const Interview& interview, std::string& reportText) {
  const double fee = ((6 - patient.complaint) + floorOf(rnd(con) * 5)) * 10000;
  const std::string_view farewell = interview.variant[1] == kDeathVariant ? "Addio" : "Arrivederci a presto";
  const std::string_view address = patient.sex == "F" ? "Sig.ra" : "Sig.";
  reportText += std::string(farewell) + " ";
  reportText += std::string(address) + " " + patient.name + " " + patient.surname +
                ", si pu\x95 accomodare dalla mia segretaria. Mi deve \x9c";
  reportText += formatNumber(fee) + ".";

  printWrapped(con, reportText);
  print(con, reportText);
  printLine(con, "");
  moveTo(con, kReportPromptRow, kReportPromptColumn);
  printLine(con, "PREMERE UN TASTO PER CONTINUARE");

  for (int i = 0; i < kDiscardedPolls; ++i) pollKey(con);
  if (!waitKeyWithin(con, kFinalWaitPolls).empty()) beep(con);
}

}  // namespace giro

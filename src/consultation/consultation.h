#pragma once
// The records of one consultation, and the phases that fill them. Each phase
// receives the console and the records it reads or writes.

#include <array>
#include <string>

#include "console/console.h"
#include "texts/text_tables.h"

namespace giro {

struct Patient {
  std::string name;
  std::string surname;
  int age = 0;
  std::string sex;  // "M" or "F"
  int category = 0;
  int complaint = 0;  // 1 sexual, 2 respiratory, 3 gastric, 4 nervous, 5 cardiac
  int group = 0;      // which texts the consultation uses, 1..6
};

// 1-based like the consultation itself: index 0 is unused.
struct Interview {
  std::array<int, 4> questionNumber{};  // by the position the question was asked in
  std::array<int, 4> answer{};          // 1 yes, 2 no, 3 a little / sometimes
  std::array<int, 4> order{};           // by kind: which asked question the sentence rests on
  std::array<int, 4> variant{};         // by kind: which lead-in opened the sentence
};

inline constexpr std::string_view kCreditText = "Studio medico, Genova";
inline constexpr std::string_view kHeaderBanner = "* IL DOTTOR GIROSCOPIO * Studio medico, Genova *";
static_assert(kCreditText.size() == 21 && kHeaderBanner.size() == 48 &&
              kHeaderBanner.substr(25, 21) == kCreditText);

bool showTitle(Console& con);
Patient fillPatientCard(Console& con);
void askQuestions(Console& con, const TextTables& texts, Interview& interview, int group);
void randomPause(Console& con);
void composeDiagnosis(Console& con, const TextTables& texts, Interview& interview, std::string& reportText,
                      int group);
void finishReport(Console& con, const Patient& patient, const Interview& interview, std::string& reportText);
void printWrapped(Console& con, std::string& reportText);

// Waits for a single digit key from "1" to `highest` and gives its value;
// every other key, extended keys included, is ignored without a sound.
int waitDigitKey(Console& con, char highest);

// Start-up, the consultations one after another, and the end: the exit status.
int runProgram(Console& con, double seed);

}  // namespace giro

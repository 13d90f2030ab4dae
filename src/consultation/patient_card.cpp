/*
 * Fills the patient's record from the keyboard, field by field, and turns the complaint and the
 * sex into the group of texts the consultation uses. Each field is asked on its own row, which is
 * then blanked and written again in its final form. The two menus share one area of the screen,
 * blanked after each choice. Some steps start where the previous one left the cursor, so their
 * order matters.
 */
#include <array>
#include <cmath>
#include <string>
#include <string_view>

#include "console/keyboard.h"
#include "console/line_entry.h"
#include "console/screen_ops.h"
#include "console/whole_numbers.h"
#include "consultation/consultation.h"
#include "consultation/layout.h"

namespace giro {

namespace {

constexpr std::string_view kGreeting = "Buon giorno. Si sieda e riempia la scheda.";
constexpr int kOldestAge = 110;

struct Menu {
  std::string_view question;
  std::array<std::string_view, 5> options;
};

constexpr Menu kCategoryMenu = {
    " In quale di queste categorie si riconosce?",
    {"     1) DISOCCUPATO", "     2) STUDENTE", "     3) LIBERO PROFESSIONISTA", "     4) DIPENDENTE",
     "     5) CASALINGA/O"},
};

constexpr Menu kComplaintMenu = {
    " Di che genere di disturbi soffre?",
    {"     1) SESSUALI", "     2) RESPIRATORI", "     3) GASTRICI", "     4) NERVOSI", "     5) CARDIACI"},
};

// Only the letters a..z change.
std::string upperCased(std::string text) {
  for (char& c : text)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return text;
}

void blankRow(Console& con, int row) {
  moveTo(con, row, 1);
  printLine(con, std::string(kCols, ' '));
}

void drawBanner(Console& con) {
  const int length = static_cast<int>(kHeaderBanner.size());
  const int start = centredBefore(length);
  for (int j = 1; j <= length; ++j) {
    // The integer division changes the colour every four characters: 2 for j = 1 to 3, 14 at j =
    // 48.
    setColor(con, j / 4 + 2);
    moveTo(con, kCardBannerRow, start + j);
    printLine(con, kHeaderBanner.substr(j - 1, 1));
  }
}

// A name line: asked again while empty, then shown upper-cased.
std::string askName(Console& con, int row, std::string_view prompt) {
  std::string text;
  do {
    moveTo(con, row, 1);
    text = inputLine(con, prompt);
  } while (text.empty());
  text = upperCased(text);
  blankRow(con, row);
  moveTo(con, row, 1);
  print(con, prompt);
  printLine(con, text);
  return text;
}

int askAge(Console& con) {
  double age = 0;
  do {
    moveTo(con, kAgeRow, 1);
    // The floor comes before the sign is dropped: -30.5 gives -31, then 31. An entry of 0.5 gives
    // 0 and is asked again.
    age = std::fabs(floorOf(inputNumber(con, "    ETA': ")));
  } while (age == 0 || age > kOldestAge);
  blankRow(con, kAgeRow);
  moveTo(con, kAgeRow, 1);
  printNumberUsing(con, "    ETA': ##", age);
  return static_cast<int>(age);
}

std::string askSex(Console& con) {
  moveTo(con, kSexRow, 1);
  printLine(con, "   SESSO: M/F");
  std::string sex;
  do sex = upperCased(waitKey(con));
  while (sex != "M" && sex != "F");
  blankRow(con, kSexRow);
  moveTo(con, kSexRow, 1);
  print(con, "   SESSO: ");
  printLine(con, sex);
  return sex;
}

void showMenu(Console& con, const Menu& menu) {
  printLine(con, menu.question);
  printLine(con, "");
  for (std::string_view option : menu.options) printLine(con, option);
}

// Blanks the menu area, dropping one key typed ahead per row.
void clearMenuArea(Console& con) {
  for (int row = kMenuAreaFirstRow; row <= kMenuAreaLastRow; ++row) {
    blankRow(con, row);
    pollKey(con);
  }
}

}  // namespace

Patient fillPatientCard(Console& con) {
  Patient p;
  clearScreen(con);
  drawBanner(con);
  setColor(con, 15);
  moveTo(con, kGreetingRow, kGreetingColumn);
  printLine(con, kGreeting);
  setColor(con, 2);

  p.name = askName(con, kNameRow, "    NOME: ");
  p.surname = askName(con, kSurnameRow, " COGNOME: ");
  p.age = askAge(con);
  p.sex = askSex(con);

  // The cursor stands on the row below the sex, so two empty lines bring the first menu to
  // kMenuQuestionRow, where moveTo puts the second. From there the question, an empty line and
  // five options fill rows 11 to 17, down to kMenuAreaLastRow.
  printLine(con, "");
  printLine(con, "");
  showMenu(con, kCategoryMenu);
  p.category = waitDigitKey(con, '5');
  clearMenuArea(con);

  moveTo(con, kMenuQuestionRow, 1);
  showMenu(con, kComplaintMenu);
  p.complaint = waitDigitKey(con, '5');
  clearMenuArea(con);

  // Only complaint 1 has a group for each sex, 1 or 2; the others move up by one, so complaint 3
  // uses group 4.
  const int sexualGroup = p.sex == "M" ? 1 : 2;
  p.group = p.complaint == 1 ? sexualGroup : p.complaint + 1;
  return p;
}

}  // namespace giro

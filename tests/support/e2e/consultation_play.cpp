/*
 * Plays the program through a tmux session, phase by phase, as a person at the keyboard would.
 * Each step waits until the screen shows what it expects, sends the next keys and waits again, so
 * keys are not sent ahead of the screen they are meant for. A step starts from the screen the one
 * before it left, which is why phases have to be played in order. The screen readers at the end
 * recognise the title, a question and the report from a capture, and the steps use them as their
 * conditions.
 */
#include "support/e2e/consultation_play.h"

#include <algorithm>
#include <array>

#include "support/written_texts.h"

namespace giro::e2e {
namespace {

// The title frame, line by line, with the colour of each of its cells: a
// sweep along the diagonals that peaks at 15 and never goes below 2.
// clang-format off
constexpr std::array<std::string_view, 7> kFrame = {
    "***********************",
    "*                     *",
    "*  I L   D O T T O R  *",
    "*                     *",
    "* G I R O S C O P I O *",
    "*                     *",
    "***********************",
};
// clang-format on
constexpr int kFrameColours[7][23] = {
    {2, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 15, 14, 13, 12, 11, 10, 9, 8},
    {2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 15, 14, 13, 12, 11, 10, 9, 8, 7},
    {3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 15, 14, 13, 12, 11, 10, 9, 8, 7, 6},
    {4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5},
    {5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4},
    {6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3},
    {7, 8, 9, 10, 11, 12, 13, 14, 15, 15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2},
};

// With 7 lines of 23 characters the frame covers rows 7 to 13 and columns 28 to 50.
constexpr int kFrameRow = 7, kFrameCol = 28;

constexpr int kReportRow = 10;

// The report leaves the doctor time to think: nine pauses of up to 1.5 s.
constexpr auto kReportTimeout = 60s;

// The row loses its trailing blanks before the comparison, so the expected text must not end in a
// blank. The row must lie within the capture, because reading a cell does not check its bounds.
bool rowIs(const Capture& cap, int row, std::string_view text) { return trimmedRow(cap, row) == text; }

// A question screen, complete, with another question than the one before.
bool questionOnScreen(const Capture& cap, const std::string& previous) {
  // An empty result means that no complete question is showing. With an empty previous text, any
  // complete question counts as new.
  const std::string question = shownQuestion(cap);
  return !question.empty() && question != previous;
}

// The empty row 6 tells this moment from the later one when COGNOME is already being asked below
// the name.
bool cardPromptOnScreen(const Capture& cap) { return rowIs(cap, 5, "    NOME:") && rowIs(cap, 6, ""); }

// One line of the card: typed once its prompt shows, then taken with Enter.
testing::AssertionResult fillLine(TmuxSession& tmux, int row, const std::string& prompt,
                                  const TypedLine& line) {
  if (auto asked = cameAbout(
          tmux, [&](const Capture& c) { return rowIs(c, row, prompt); }, prompt);
      !asked)
    return asked;
  tmux.sendText(line.keys);
  tmux.sendKeys({"Enter"});
  // What the program makes of the line can differ from the keys typed, so the wait is for the
  // taken form. It must not be empty: the expected text would then end in a blank and match no
  // row.
  return cameAbout(
      tmux, [&](const Capture& c) { return rowIs(c, row, prompt + " " + line.taken); },
      prompt + " " + line.taken);
}

testing::AssertionResult menuChoice(TmuxSession& tmux, std::string_view question, std::string_view lastOption,
                                    std::string_view key) {
  // Both menus use rows 11 and 17, so the question text tells them apart, and the last option
  // shows that the menu is drawn to its end before the key is sent.
  auto shown = [&](const Capture& c) { return rowIs(c, 11, question) && rowIs(c, 17, lastOption); };
  if (auto asked = cameAbout(tmux, shown, question); !asked) return asked;
  tmux.sendText(key);
  // Returns without waiting for the key to take effect; the next step's wait does that.
  return testing::AssertionSuccess();
}

// Leaves the question it answered in previous, so that the next call can tell a new question from
// a screen that has not changed yet. Two questions in a row must therefore differ, or the second
// wait runs out.
testing::AssertionResult answerQuestion(TmuxSession& tmux, std::string& previous) {
  auto shown = [&](const Capture& c) { return questionOnScreen(c, previous); };
  if (auto asked = cameAbout(tmux, shown, "a question after \"" + previous + "\""); !asked) return asked;
  // The question stays up until it is answered, so a fresh capture before the key is sent still
  // shows the one just waited for.
  previous = shownQuestion(tmux.capture());
  tmux.sendText("1");
  return testing::AssertionSuccess();
}

testing::AssertionResult playStep(TmuxSession& tmux, Phase phase, const Card& card) {
  switch (phase) {
    case Phase::Title:
      return cameAbout(tmux, titleOnScreen, "the title screen");
    case Phase::Typing:
      tmux.sendText("x");
      if (auto asked = cameAbout(tmux, cardPromptOnScreen, "the card asking for NOME"); !asked) return asked;
      // The name is left without Enter, so this phase ends in the middle of a line; the Question
      // step begins with the missing Enter.
      tmux.sendText(card.name.keys);
      return cameAbout(
          tmux, [&](const Capture& c) { return rowIs(c, 5, "    NOME: " + card.name.echoed); },
          card.name.keys + " typed");
    case Phase::Question: {
      tmux.sendKeys({"Enter"});
      if (auto taken = cameAbout(
              tmux, [&](const Capture& c) { return rowIs(c, 5, "    NOME: " + card.name.taken); },
              "the name taken");
          !taken)
        return taken;
      if (auto r = fillLine(tmux, 6, " COGNOME:", card.surname); !r) return r;
      // The age reads the same as typed, as echoed and as taken, so one string serves for all
      // three.
      if (auto r = fillLine(tmux, 7, "    ETA':", {card.age, card.age, card.age}); !r) return r;
      if (auto r = cameAbout(
              tmux, [](const Capture& c) { return rowIs(c, 8, "   SESSO: M/F"); }, "SESSO");
          !r)
        return r;
      // SESSO is answered by the key alone, without Enter; the wait for the category menu shows
      // that it was accepted.
      tmux.sendText(card.sex);
      if (auto r = menuChoice(tmux, " In quale di queste categorie si riconosce?", "     5) CASALINGA/O",
                              card.category);
          !r)
        return r;
      // Blanking the category menu drops keys typed meanwhile: the complaint waits for its own menu.
      if (auto r = menuChoice(tmux, " Di che genere di disturbi soffre?", "     5) CARDIACI", card.complaint);
          !r)
        return r;
      return cameAbout(
          tmux, [](const Capture& c) { return questionOnScreen(c, ""); }, "the first question");
    }
    case Phase::Thinking: {
      // Starting empty lets the question already on the screen, where the previous phase stopped,
      // count as the first of the three.
      std::string previous;
      for (int k = 1; k <= 3; ++k)
        if (auto r = answerQuestion(tmux, previous); !r) return r;
      return cameAbout(
          tmux, [](const Capture& c) { return c.rowText(10).find("MUMBLE") != std::string::npos; }, "MUMBLE");
    }
    case Phase::FinalWait:
      return cameAbout(tmux, reportShown, "the report", kReportTimeout);
  }
  return testing::AssertionFailure() << "no such phase";
}

}  // namespace

Environment trueColourTerminal() {
  return {{"TERM", "tmux-256color"}, {"COLORTERM", "truecolor"}, {"LANG", "C.UTF-8"}};
}

SessionOptions programSession(const Environment& environment) {
  SessionOptions options;
  options.environment = environment;
  options.command = {GIROSCOPIO_BINARY};
  return options;
}

testing::AssertionResult modesKept(TmuxSession& tmux) {
  // Both notes are checked for presence before they are compared, because two empty optionals are
  // equal and would pass as modes kept.
  const std::optional<std::string> start = tmux.modesAtStart(), end = tmux.modesAtEnd();
  if (!start) return testing::AssertionFailure() << "no modes noted before the program started";
  if (!end) return testing::AssertionFailure() << "no modes noted after the program ended";
  if (*start != *end) return testing::AssertionFailure() << "modes were " << *start << ", are " << *end;
  return testing::AssertionSuccess();
}

Picture titlePicture(Rgb background) {
  Picture picture;
  picture.background = background;
  // The prompt carries a single colour, while each frame line below carries one for each of its 23
  // cells.
  picture.strokes.push_back({2, 1, std::string(kTitlePrompt), {5}});
  for (int i = 0; i < static_cast<int>(kFrame.size()); ++i)
    picture.strokes.push_back({kFrameRow + i, kFrameCol, std::string(kFrame[i]),
                               std::vector<int>(std::begin(kFrameColours[i]), std::end(kFrameColours[i]))});
  return picture;
}

bool titleOnScreen(const Capture& cap) {
  // The size comes first, since cells are read without a bounds check: the frame needs 7 + 7 - 1 =
  // 13 rows.
  if (cap.cols < 80 || cap.rows < kFrameRow + static_cast<int>(kFrame.size()) - 1) return false;
  for (int r = 1; r <= std::min(cap.rows, 25); ++r) {
    // Rows other than the prompt and the frame are expected to be empty, so a title drawn over the
    // remains of another screen does not count.
    std::string expected;
    if (r == 2) expected = kTitlePrompt;
    if (r >= kFrameRow && r < kFrameRow + static_cast<int>(kFrame.size()))
      expected = std::string(kFrameCol - 1, ' ') + std::string(kFrame[r - kFrameRow]);
    if (trimmedRow(cap, r) != expected) return false;
  }
  return true;
}

std::string phaseName(Phase phase) {
  // Indexed by the phase's numeric value, so the names must stand in the order in which Phase
  // declares its values.
  constexpr std::array<std::string_view, 5> kNames = {"AtTheTitle", "WhileTyping", "AtAQuestion",
                                                      "WhileThinking", "AtTheFinalWait"};
  return std::string(kNames[static_cast<std::size_t>(phase)]);
}

// GoogleTest finds this by argument-dependent lookup and prints the name in place of the raw
// value.
void PrintTo(Phase phase, std::ostream* out) { *out << phaseName(phase); }

testing::AssertionResult playTo(TmuxSession& tmux, Phase phase, const Card& card) {
  // The title needs a step of its own, because playOn leaves out the phase it starts from.
  if (auto r = playStep(tmux, Phase::Title, card); !r)
    return r << " (on the way to " << phaseName(phase) << ")";
  return playOn(tmux, Phase::Title, phase, card);
}

testing::AssertionResult playOn(TmuxSession& tmux, Phase from, Phase to, const Card& card) {
  constexpr std::array kOrder = {Phase::Title, Phase::Typing, Phase::Question, Phase::Thinking,
                                 Phase::FinalWait};
  // Plays what lies after from, up to and including to: from Typing to Thinking runs Question and
  // Thinking. Equal phases play nothing and succeed. The comparisons need Phase to declare its
  // values in the order of kOrder.
  for (Phase step : kOrder) {
    if (step <= from) continue;
    if (step > to) break;
    if (auto r = playStep(tmux, step, card); !r) return r << " (on the way to " << phaseName(to) << ")";
  }
  return testing::AssertionSuccess();
}

// Takes the program one visible change further from a phase already reached, giving each phase the
// input it waits for; Thinking needs none and is only waited out.
testing::AssertionResult goOnFrom(TmuxSession& tmux, Phase phase) {
  switch (phase) {
    case Phase::Title:
      tmux.sendText("x");
      return cameAbout(tmux, cardPromptOnScreen, "the card asking for NOME");
    case Phase::Typing:
      // Completes a name left half typed, so the card played up to here must have a name that
      // reads MARIO so far.
      tmux.sendText("ne");
      tmux.sendKeys({"Enter"});
      return cameAbout(
          tmux, [](const Capture& c) { return rowIs(c, 5, "    NOME: MARIONE") && rowIs(c, 6, " COGNOME:"); },
          "the name MARIONE taken and COGNOME asked");
    case Phase::Question: {
      // Read before the key is sent; afterwards the capture could already hold the next question,
      // and the wait would then look for the one after it.
      const std::string previous = shownQuestion(tmux.capture());
      tmux.sendText("1");
      return cameAbout(
          tmux, [&](const Capture& c) { return questionOnScreen(c, previous); },
          "the question after \"" + previous + "\"");
    }
    case Phase::Thinking:
      return cameAbout(tmux, reportShown, "the report", kReportTimeout);
    case Phase::FinalWait:
      // The report's first polls swallow keys by design: press again until
      // the title answers.
      for (int tries = 0; tries < 10; ++tries) {
        tmux.sendText("x");
        // Returning at the first sight of the title keeps another x from starting a new
        // consultation. Each try waits up to 2 s, so ten take about 20 s.
        if (tmux.waitFor(titleOnScreen, 2s)) return testing::AssertionSuccess();
      }
      // One last wait without a key, which also supplies the failure message if the title has
      // still not come.
      return cameAbout(tmux, titleOnScreen, "the title screen again");
  }
  return testing::AssertionFailure() << "no such phase";
}

std::set<std::string> questionsOfGroup(int group) {
  const WrittenTables written = readWrittenTables();
  std::set<std::string> questions;
  // Groups count from 1, and at() throws for a number outside the table. The first entry of each
  // row is the question, and the set keeps equal ones once.
  for (const std::vector<std::string>& row : written.groups.at(group - 1)) questions.insert(asked(row[0]));
  return questions;
}

std::string shownQuestion(const Capture& cap) {
  // The three choices must stand in their places under the question, so a screen still being drawn
  // gives an empty result. The capture needs at least 12 rows.
  const bool choices = textAt(cap, 10, 10, 5) == "1) SI" && textAt(cap, 11, 10, 5) == "2) NO" &&
                       textAt(cap, 12, 10, 16) == "3) POCO/TALVOLTA";
  std::string question = trimmedRow(cap, 8);
  const std::size_t first = question.find_first_not_of(' ');
  if (!choices || first == std::string::npos) return {};
  return question.substr(first);
}

std::vector<std::string> reportRows(const Capture& cap) {
  std::vector<std::string> rows;
  // The first empty row ends the report, so no row in the result is empty, which reportShown
  // relies on when it takes the last character.
  for (int r = kReportRow; r <= cap.rows && !trimmedRow(cap, r).empty(); ++r)
    rows.push_back(trimmedRow(cap, r));
  return rows;
}

std::string reportText(const Capture& cap) {
  std::string text;
  // Joins the rows with one blank each, so a sentence broken over two rows can be compared as
  // running text.
  for (const std::string& row : reportRows(cap)) text += (text.empty() ? "" : " ") + row;
  return text;
}

bool reportShown(const Capture& cap) {
  // Row 10 also holds MUMBLE while the doctor thinks, so rows alone prove nothing: the prompt in
  // row 5, at least two rows and a closing full stop are needed too. The count is tested before
  // the last row is read, as there may be none.
  const std::vector<std::string> rows = reportRows(cap);
  return textAt(cap, 5, 24, 31) == "PREMERE UN TASTO PER CONTINUARE" && rows.size() >= 2 &&
         rows.back().back() == '.';
}

}  // namespace giro::e2e

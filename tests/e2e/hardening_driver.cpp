/*
 * Plays the program in a tmux pane by alternating keys and waits, reading its progress from the
 * screen alone. playTo waits for the title and hands over to playOn, which runs playStep for each
 * later phase in order; a step relies on the phase before it being on the screen. The steps wait
 * through cameAbout, so a failure carries the last screen seen. The question text is passed from
 * answer to answer, because a new question shows on the same row as the old one. The other helpers
 * compare whole captures cell by cell.
 */
#include "e2e/hardening_driver.h"

#include <algorithm>
#include <array>
#include <thread>

namespace giro::e2e::hardening {

namespace {

constexpr std::string_view kTitlePromptLine =
    "  Premere ESC per terminare, qualsiasi altro tasto per farsi visitare.";
constexpr std::array<std::string_view, 7> kTitleFrameLines = {
    "***********************", "*                     *", "*  I L   D O T T O R  *",
    "*                     *", "* G I R O S C O P I O *", "*                     *",
    "***********************",
};
// The frame is 7 lines of 23 characters, so it fills rows 7 to 13 and columns 28 to 50.
constexpr int kTitleFrameRow = 7, kTitleFrameCol = 28;

// The last thing a question screen draws is its third choice.
constexpr int kQuestionRow = 8, kLastChoiceRow = 12;
constexpr std::string_view kLastChoice = "         3) POCO/TALVOLTA";

// The report leaves the doctor time to think: nine pauses of up to 1.5 s.
constexpr auto kReportTimeout = 60s;

// A blank shows no ink, so its foreground cannot be seen: the program leaves
// it at whatever the pen holds.
bool cellsAgree(const CapturedCell& a, const CapturedCell& b) {
  // The texts are already known to be equal here, so testing one of them for a blank covers both.
  // The background of a blank still counts.
  return a.text == b.text && a.bg == b.bg && (a.fg == b.fg || a.text == " ");
}

// Only trailing blanks are dropped: the text must bring its own leading blanks, and anything
// further on the row makes it fail.
bool rowIs(const Capture& cap, int row, std::string_view text) { return rowWithoutBlanks(cap, row) == text; }

// The previous question can still be on the screen with its choices, so its text must differ from
// the new one. An empty previous accepts whatever question is shown.
bool questionOnScreen(const Capture& cap, const std::string& previous) {
  const std::string question = rowWithoutBlanks(cap, kQuestionRow);
  return rowIs(cap, kLastChoiceRow, kLastChoice) && !question.empty() && question != previous;
}

bool reportOnScreen(const Capture& cap) {
  return cap.rowText(5).find("PREMERE UN TASTO PER CONTINUARE") != std::string::npos;
}

// Matches only while no name is typed, since the row must end at the prompt, and before COGNOME
// appears below.
bool cardPromptOnScreen(const Capture& cap) { return rowIs(cap, 5, "    NOME:") && rowIs(cap, 6, ""); }

// One line of the card: typed once its prompt shows, then taken with Enter.
testing::AssertionResult fillLine(TmuxSession& tmux, int row, std::string_view prompt, std::string_view text,
                                  std::string_view shown) {
  if (auto asked = cameAbout(
          tmux, [&](const Capture& c) { return rowIs(c, row, prompt); }, prompt);
      !asked)
    return asked;
  tmux.sendText(text);
  tmux.sendKeys({"Enter"});
  // The prompt and the taken text share the row, so this wait ends only when the card shows the
  // final form, such as "Rossi" turned into "ROSSI". The next line is not typed before that.
  return cameAbout(
      tmux, [&](const Capture& c) { return rowIs(c, row, shown); }, std::string(shown));
}

testing::AssertionResult menuChoice(TmuxSession& tmux, std::string_view question, std::string_view lastOption,
                                    std::string_view key) {
  // Both menus use the same rows: the heading on row 11 tells them apart, and the last option on
  // row 17 tells that the list is complete.
  auto shown = [&](const Capture& c) { return rowIs(c, 11, question) && rowIs(c, 17, lastOption); };
  if (auto asked = cameAbout(tmux, shown, question); !asked) return asked;
  // A menu takes its key without Enter. What the key brings is left to the next step's wait.
  tmux.sendText(key);
  return testing::AssertionSuccess();
}

testing::AssertionResult answerQuestion(TmuxSession& tmux, std::string& previous) {
  auto shown = [&](const Capture& c) { return questionOnScreen(c, previous); };
  if (auto asked = cameAbout(tmux, shown, "a question after \"" + previous + "\""); !asked) return asked;
  // Read before the answer goes out, while the question is still on the screen; the next call
  // needs it to recognise a new one.
  previous = rowWithoutBlanks(tmux.capture(), kQuestionRow);
  tmux.sendText("1");
  return testing::AssertionSuccess();
}

// Each case sends the keys that lead from the phase before it and then waits for its own screen.
// The title case sends none, as the program gets there by itself.
testing::AssertionResult playStep(TmuxSession& tmux, Phase phase, const TypedName& name) {
  switch (phase) {
    case Phase::Title:
      return cameAbout(tmux, titleOnScreen, "the title screen");
    case Phase::Typing:
      tmux.sendText("x");
      if (auto card = cameAbout(tmux, cardPromptOnScreen, "the card asking for NOME"); !card) return card;
      // Enter is held back so that the phase ends with the line still open; the Question step
      // begins by sending it.
      tmux.sendText(name.keys);
      return cameAbout(
          tmux, [&](const Capture& c) { return rowIs(c, 5, "    NOME: " + name.echoed); },
          name.keys + " typed");
    case Phase::Question: {
      tmux.sendKeys({"Enter"});
      // Row 5 changes from the echoed name to the taken one, "Mario" to "MARIO" by default, which
      // shows that Enter was handled.
      if (auto taken = cameAbout(
              tmux, [&](const Capture& c) { return rowIs(c, 5, "    NOME: " + name.taken); },
              "the name taken");
          !taken)
        return taken;
      if (auto r = fillLine(tmux, 6, " COGNOME:", "Rossi", " COGNOME: ROSSI"); !r) return r;
      if (auto r = fillLine(tmux, 7, "    ETA':", "40", "    ETA': 40"); !r) return r;
      if (auto r = cameAbout(
              tmux, [](const Capture& c) { return rowIs(c, 8, "   SESSO: M/F"); }, "SESSO");
          !r)
        return r;
      tmux.sendText("m");
      if (auto r =
              menuChoice(tmux, " In quale di queste categorie si riconosce?", "     5) CASALINGA/O", "1");
          !r)
        return r;
      if (auto r = menuChoice(tmux, " Di che genere di disturbi soffre?", "     5) CARDIACI", "2"); !r)
        return r;
      return cameAbout(
          tmux, [](const Capture& c) { return questionOnScreen(c, ""); }, "the first question");
    }
    case Phase::Thinking: {
      std::string previous;
      // The first two answers each bring another question, which the next round waits for; the
      // third brings the thinking.
      for (int k = 1; k <= 3; ++k)
        if (auto r = answerQuestion(tmux, previous); !r) return r;
      return cameAbout(
          tmux, [](const Capture& c) { return c.rowText(10).find("MUMBLE") != std::string::npos; }, "MUMBLE");
    }
    case Phase::FinalWait:
      // No key is sent: the report follows the thinking by itself. Nine pauses of 1.5 s make 13.5
      // s, well within the timeout.
      return cameAbout(tmux, reportOnScreen, "the report", kReportTimeout);
  }
  return testing::AssertionFailure() << "no such phase";
}

}  // namespace

std::string phaseName(Phase phase) {
  // Indexed by the value of the phase, so the names must stay in the order of the enumerators.
  constexpr std::array<std::string_view, 5> kNames = {"AtTheTitle", "WhileTyping", "AtAQuestion",
                                                      "WhileThinking", "AtTheFinalWait"};
  return std::string(kNames[static_cast<std::size_t>(phase)]);
}

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of Phase.
void PrintTo(Phase phase, std::ostream* out) { *out << phaseName(phase); }

SessionOptions programOptions() {
  SessionOptions options;
  options.command = {GIROSCOPIO_BINARY};
  options.recordTerminalModes = true;
  options.afterExit = std::string(kEndMarker);
  return options;
}

testing::AssertionResult playTo(TmuxSession& tmux, Phase phase, const TypedName& name) {
  if (auto r = playStep(tmux, Phase::Title, name); !r)
    return r << " (on the way to " << phaseName(phase) << ")";
  // With Title as the goal, playOn has no step to play and succeeds at once.
  return playOn(tmux, Phase::Title, phase, name);
}

testing::AssertionResult playOn(TmuxSession& tmux, Phase from, Phase to, const TypedName& name) {
  constexpr std::array kOrder = {Phase::Title, Phase::Typing, Phase::Question, Phase::Thinking,
                                 Phase::FinalWait};
  for (Phase step : kOrder) {
    // The enumerators compare in the order they are declared. From Typing to Thinking, for
    // example, Title and Typing are skipped, Question and Thinking are played, and FinalWait ends
    // the loop.
    if (step <= from) continue;
    if (step > to) break;
    if (auto r = playStep(tmux, step, name); !r) return r << " (on the way to " << phaseName(to) << ")";
  }
  return testing::AssertionSuccess();
}

testing::AssertionResult goOnFrom(TmuxSession& tmux, Phase phase) {
  switch (phase) {
    case Phase::Title:
      tmux.sendText("x");
      return cameAbout(tmux, cardPromptOnScreen, "the card asking for NOME");
    case Phase::Typing:
      // Continues the default name: "Mario" and "ne" are taken as "MARIONE". A session played with
      // another TypedName would not match.
      tmux.sendText("ne");
      tmux.sendKeys({"Enter"});
      return cameAbout(
          tmux, [](const Capture& c) { return rowIs(c, 5, "    NOME: MARIONE") && rowIs(c, 6, " COGNOME:"); },
          "the name MARIONE taken and COGNOME asked");
    case Phase::Question: {
      std::string previous = rowWithoutBlanks(tmux.capture(), kQuestionRow);
      tmux.sendText("1");
      return cameAbout(
          tmux, [&](const Capture& c) { return questionOnScreen(c, previous); },
          "the question after \"" + previous + "\"");
    }
    case Phase::Thinking:
      return cameAbout(tmux, reportOnScreen, "the report", kReportTimeout);
    case Phase::FinalWait:
      // The report's first polls swallow keys by design: press again until
      // the title answers.
      for (int tries = 0; tries < 10; ++tries) {
        tmux.sendText("x");
        if (tmux.waitFor(titleOnScreen, 2s)) return testing::AssertionSuccess();
      }
      // Ten tries of 2 s have passed by now; this last wait also supplies the failure message with
      // the screen.
      return cameAbout(tmux, titleOnScreen, "the title screen again");
  }
  return testing::AssertionFailure() << "no such phase";
}

bool eventually(const std::function<bool()>& condition, std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  // The condition is tested before the clock, so it gets at least one try even with a timeout of
  // zero.
  while (!condition()) {
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(20ms);
  }
  return true;
}

testing::AssertionResult cameAbout(TmuxSession& tmux, const std::function<bool(const Capture&)>& condition,
                                   std::string_view what, std::chrono::milliseconds timeout) {
  Capture last;
  if (tmux.waitFor(condition, timeout, &last)) return testing::AssertionSuccess();
  return testing::AssertionFailure() << "never came: " << what << "\nthe screen:\n" << last.text();
}

std::string rowWithoutBlanks(const Capture& cap, int row) {
  std::string text = cap.rowText(row);
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

bool titleOnScreen(const Capture& cap) {
  // Row 13 is the last of the frame, so a pane with fewer rows cannot show the whole title.
  if (cap.cols < 80 || cap.rows < kTitleFrameRow + 6) return false;
  for (int r = 1; r <= std::min(cap.rows, 25); ++r) {
    std::string expected;
    if (r == 2) expected = kTitlePromptLine;
    if (r >= kTitleFrameRow && r < kTitleFrameRow + static_cast<int>(kTitleFrameLines.size()))
      expected = std::string(kTitleFrameCol - 1, ' ') + std::string(kTitleFrameLines[r - kTitleFrameRow]);
    if (rowWithoutBlanks(cap, r) != expected) return false;
  }
  return true;
}

bool allOnOneBackground(const Capture& cap, int rows) {
  const TermColour background = cap.at(1, 1).bg;
  // The first cell sets the colour for the others, so ruling out the default colour here rules it
  // out for the whole area.
  if (background == TermColour{}) return false;
  for (int r = 1; r <= rows; ++r)
    for (int c = 1; c <= cap.cols; ++c)
      if (!(cap.at(r, c).bg == background)) return false;
  return true;
}

bool screensAgree(const Capture& a, const Capture& b) {
  // With equal sizes, one index means the same cell in both captures.
  if (a.rows != b.rows || a.cols != b.cols) return false;
  for (std::size_t i = 0; i < a.cells.size(); ++i)
    if (!cellsAgree(a.cells[i], b.cells[i])) return false;
  return true;
}

std::string cellDifferences(const Capture& shown, const Capture& expected) {
  if (shown.rows != expected.rows || shown.cols != expected.cols)
    return "the screen is " + std::to_string(shown.cols) + "x" + std::to_string(shown.rows) + ", not " +
           std::to_string(expected.cols) + "x" + std::to_string(expected.rows) + "\n";
  std::string list;
  int listed = 0;
  // Both loops test the count, so the list stops in the middle of a row once it has twelve cells.
  for (int r = 1; r <= shown.rows && listed < 12; ++r)
    for (int c = 1; c <= shown.cols && listed < 12; ++c) {
      const CapturedCell &x = shown.at(r, c), &y = expected.at(r, c);
      // The same test as in screensAgree, so no cell is listed that the comparison had let pass.
      if (cellsAgree(x, y)) continue;
      ++listed;
      list += "row " + std::to_string(r) + " col " + std::to_string(c) + ": \"" + x.text + "\" " +
              describe(x.fg) + " on " + describe(x.bg) + ", expected \"" + y.text + "\" " + describe(y.fg) +
              " on " + describe(y.bg) + "\n";
    }
  return list;
}

Capture settledScreen(TmuxSession& tmux) {
  const auto deadline = std::chrono::steady_clock::now() + 10s;
  Capture last = tmux.capture();
  for (;;) {
    std::this_thread::sleep_for(50ms);
    Capture next = tmux.capture();
    // Settled means two captures, taken about 50 ms apart, that agree. After 10 s the newest
    // capture is returned even if the screen is still changing.
    if (screensAgree(next, last) || std::chrono::steady_clock::now() >= deadline) return next;
    last = std::move(next);
  }
}

testing::AssertionResult screenComesBack(TmuxSession& tmux, const Capture& expected,
                                         std::chrono::milliseconds timeout) {
  Capture last;
  if (tmux.waitFor([&](const Capture& c) { return screensAgree(c, expected); }, timeout, &last))
    return testing::AssertionSuccess();
  // The differing cells come first, then both whole screens, so the message shows where to look as
  // well as what was there.
  return testing::AssertionFailure() << "the screen did not come back as it was:\n"
                                     << cellDifferences(last, expected) << "the screen:\n"
                                     << last.text() << "expected:\n"
                                     << expected.text();
}

}  // namespace giro::e2e::hardening

/*
 * Checks the tables filled by loadTextTables in several ways: samples typed in by hand, rules of
 * form, lengths and repeats, and a full comparison with the tables that readWrittenTables
 * supplies. The collecting functions flatten the tables into lists of cells, each with its place
 * as a label, so that a failure names the cell. Indices start at 1: questions by number and group,
 * lead-ins by row and kind, items by kind, number and group. The last test leaves the loaded
 * tables aside and compares the built-in sequence they are set against with the written one,
 * position by position.
 */
#include "texts/text_tables.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "support/written_texts.h"
#include "texts/builtin_texts.h"

namespace giro {
namespace {

TextTables loaded() {
  TextTables tables;
  loadTextTables(tables);
  return tables;
}

// The pointer leads into the TextTables the cell was collected from, so those tables must be held
// in a variable that outlives the list. Passing loaded() directly to a collector would leave the
// pointers dangling.
struct Cell {
  std::string where;
  const std::string* text;
};

// The label lists the indices in the order given, so callers pass them as the table is
// subscripted: at("questions", 10, 6) gives "questions[10][6]".
std::string at(const char* table, int a, int b) {
  return std::string(table) + "[" + std::to_string(a) + "][" + std::to_string(b) + "]";
}

std::string at(const char* table, int a, int b, int c) {
  return at(table, a, b) + "[" + std::to_string(c) + "]";
}

// Collects 60 cells. The group is the outer loop although it is the second index, so
// questions[1][1] to questions[10][1] come first.
std::vector<Cell> questionCells(const TextTables& t) {
  std::vector<Cell> cells;
  for (int g = 1; g <= 6; ++g)
    for (int n = 1; n <= 10; ++n) cells.push_back({at("questions", n, g), &t.questions[n][g]});
  return cells;
}

std::vector<Cell> leadInCells(const TextTables& t) {
  std::vector<Cell> cells;
  for (int k = 1; k <= 3; ++k)
    for (int v = 1; v <= 4; ++v) cells.push_back({at("leadIns", v, k), &t.leadIns[v][k]});
  return cells;
}

// Collects 180 cells, by kind, then group, then number. The repeat test relies on this order:
// items[3][1][1] is listed before items[3][3][2].
std::vector<Cell> itemCells(const TextTables& t) {
  std::vector<Cell> cells;
  for (int k = 1; k <= 3; ++k)
    for (int g = 1; g <= 6; ++g)
      for (int n = 1; n <= 10; ++n) cells.push_back({at("items", k, n, g), &t.items[k][n][g]});
  return cells;
}

// Joins 60 questions, 12 lead-ins and 180 items into 252 cells. The loop copies labels and
// pointers, not the texts themselves.
std::vector<Cell> allCells(const TextTables& t) {
  std::vector<Cell> cells = questionCells(t);
  for (auto part : {leadInCells(t), itemCells(t)}) cells.insert(cells.end(), part.begin(), part.end());
  return cells;
}

// Printable ASCII plus four accented letters of code page 437. The parameter is unsigned because
// 0x82 in a signed char is negative and would match none of these tests.
bool allowedByte(unsigned char c) {
  return (c >= 32 && c <= 126) || c == 0x82 || c == 0x85 || c == 0x8D || c == 0x95;
}

// Counts bytes, which equal characters here since code page 437 uses one byte for each. An empty
// list gives 0.
std::size_t longest(const std::vector<Cell>& cells) {
  std::size_t most = 0;
  for (const Cell& c : cells) most = std::max(most, c.text->size());
  return most;
}

// Holds a reference to the table's own string, so the tables must outlive the list of cases.
struct Expected {
  std::string where;
  const std::string& actual;
  std::string_view text;
};

void expectTexts(const std::vector<Expected>& cases) {
  for (const Expected& e : cases) EXPECT_EQ(e.actual, e.text) << e.where;
}

// A hex escape in a literal takes in every hex digit that follows it. These texts work because a
// space, a punctuation mark or the closing quote comes right after each escape; keep to that when
// adding a case.
TEST(TextTables, EdgeCellsHoldTheirTexts) {
  const TextTables t = loaded();
  expectTexts({
      {"questions[1][1]", t.questions[1][1], "Avverte un forte prurito ai genitali?"},
      {"questions[10][6]", t.questions[10][6], "Ha difficolt\x85 a fare lunghe corse?"},
      {"questions[3][1]", t.questions[3][1], "E' un tipo poco sensuale?"},
      {"questions[4][1]", t.questions[4][1], "Secondo lei Ciro Tavolo \x82 un bell'uomo?"},
      {"questions[9][5]", t.questions[9][5], "Vede i films di Gigi Fumarola?"},
      {"leadIns[4][1]", t.leadIns[4][1], "Lei sta per morire di"},
      {"leadIns[3][3]", t.leadIns[3][3], "Non dovrebbe pi"},
      {"items[2][7][3]", t.items[2][7][3], "prendere quattro capsule di antibiotico al d\x8D"},
      {"items[3][7][5]", t.items[3][7][5], "rubare oggetti... e non mi tocchi il mouse"},
      {"items[2][6][1]", t.items[2][6][1], "sperare in un miracolo (andare a Lourdes)"},
      {"items[3][1][1]", t.items[3][1][1], "trascurare l'igiene intima"},
      {"items[3][3][2]", t.items[3][3][2], "trascurare l'igiene intima"},
      {"items[3][10][6]", t.items[3][10][6], "fare lunghe corse"},
  });
  // Calling back() on an empty string is undefined, so the test must stop here if the cell is
  // empty.
  ASSERT_FALSE(t.items[2][7][3].empty());
  EXPECT_EQ(static_cast<unsigned char>(t.items[2][7][3].back()), 0x8D);
}

// One cell per group and kind, spread over the numbers, with the texts'
// own spellings and typos.
TEST(TextTables, SampledCellsInEveryGroupAndKind) {
  const TextTables t = loaded();
  expectTexts({
      {"questions[6][1]", t.questions[6][1], "Ha avuto gli orecchioni dopo la pubert\x85?"},
      {"questions[2][2]", t.questions[2][2], "Gli uomini le fanno perdere letteralmente la testa?"},
      {"questions[10][3]", t.questions[10][3], "Ha i muscoli sternocleidomastoidei sporgenti?"},
      {"questions[9][4]", t.questions[9][4], "Ha bevuto latte non serilizzato?"},
      {"questions[7][5]", t.questions[7][5], "Ruba mai al supermarket?"},
      {"questions[8][6]", t.questions[8][6], "Ha gi\x85 fatto testamento?"},

      {"leadIns[1][1]", t.leadIns[1][1], "La sua malattia \x82"},
      {"leadIns[3][1]", t.leadIns[3][1], "Credo proprio che soffra di"},
      {"leadIns[4][2]", t.leadIns[4][2], "E' indispensabile"},
      {"leadIns[2][3]", t.leadIns[2][3], "Le sconsiglio di"},

      {"items[1][4][1]", t.items[1][4][1], "tendeze omosessuali provocate da un trauma infantile"},
      {"items[1][1][2]", t.items[1][1][2], "frigidit\x85"},
      {"items[1][10][3]", t.items[1][10][3], "enfisema polmonare"},
      {"items[1][6][4]", t.items[1][6][4], "vermiculite"},
      {"items[1][2][5]", t.items[1][2][5], "morbo di Parkinson"},
      {"items[1][9][6]", t.items[1][9][6], "tiflite"},

      {"items[2][8][1]", t.items[2][8][1], "risalire alle cause del truma"},
      {"items[2][6][2]", t.items[2][6][2], "mangiare banane fino alla nausea (della tenia)"},
      {"items[2][4][3]", t.items[2][4][3], "praticare l'agopuntura"},
      {"items[2][2][4]", t.items[2][2][4], "operarsi al pi presto"},
      {"items[2][3][4]", t.items[2][3][4], "condurre una vita piu' serena"},
      {"items[2][8][4]", t.items[2][8][4], "dimagrire di 10 Kg"},
      {"items[2][5][5]", t.items[2][5][5], "bere decotti di valeriana e infusi di camomilla"},
      {"items[2][3][6]", t.items[2][3][6], "iniettarsi PROGENIL-PAPAVERINA"},

      {"items[3][9][1]", t.items[3][9][1], "mangiare avocados"},
      {"items[3][10][2]", t.items[3][10][2], "portare senza ragione le dita agli occhi"},
      {"items[3][7][3]", t.items[3][7][3], "mettere in bocca tutto ci\x95 che capita"},
      {"items[3][8][4]", t.items[3][8][4], "mangiare la Sacher-Torte"},
      {"items[3][1][5]", t.items[3][1][5], "cimentarsi in attivit\x85 intellettuali impegnative"},
      {"items[3][5][6]", t.items[3][5][6], "bere caff\x82"},
      {"items[3][9][6]", t.items[3][9][6], "affaticarsi eccessivamente (evitare gli abusi sessuali)"},
  });
}

TEST(TextTables, EveryCellIsCleanText) {
  const TextTables t = loaded();
  for (const Cell& c : allCells(t)) {
    const std::string& s = *c.text;
    // Fatal, because front() and back() below need at least one character.
    ASSERT_FALSE(s.empty()) << c.where;
    EXPECT_EQ(s.find_first_of(",\""), std::string::npos) << c.where << ": " << s;
    EXPECT_NE(s.front(), ' ') << c.where;
    EXPECT_NE(s.back(), ' ') << c.where;
    EXPECT_TRUE(
        std::all_of(s.begin(), s.end(), [](char ch) { return allowedByte(static_cast<unsigned char>(ch)); }))
        << c.where << ": " << s;
  }
}

TEST(TextTables, QuestionsAreAskedInCapitals) {
  const TextTables t = loaded();
  for (const Cell& c : questionCells(t)) {
    const std::string& s = *c.text;
    // Fatal as well: it guards front() and keeps size() - 1 below from wrapping round on an empty
    // string.
    ASSERT_GE(s.size(), 13u) << c.where;
    EXPECT_LE(s.size(), 51u) << c.where;
    EXPECT_TRUE(s.front() >= 'A' && s.front() <= 'Z') << c.where << ": " << s;
    // The first question mark must also be the last character, which rules out a missing one and a
    // second one in a single check.
    EXPECT_EQ(s.find('?'), s.size() - 1) << c.where << ": " << s;
  }
  for (auto part : {leadInCells(t), itemCells(t)}) {
    for (const Cell& c : part) EXPECT_EQ(c.text->find('?'), std::string::npos) << c.where;
  }
}

TEST(TextTables, LengthExtremes) {
  const TextTables t = loaded();
  const std::vector<Cell> questions = questionCells(t);
  EXPECT_EQ(longest(questions), 51u);
  EXPECT_EQ(t.questions[2][2].size(), 51u);
  EXPECT_EQ(t.questions[6][6], "Lavora molto?");
  // "Lavora molto?" has 13 characters and sets the lower bound, so a shorter question anywhere
  // fails here.
  for (const Cell& c : questions) EXPECT_GE(c.text->size(), t.questions[6][6].size()) << c.where;
  EXPECT_EQ(longest(leadInCells(t)), 27u);
  EXPECT_EQ(longest(itemCells(t)), 55u);
}

// A text typed twice or dropped shifts its neighbours into copies of each
// other; the only text that legitimately appears twice is this one.
TEST(TextTables, OnlyTheIntimateHygieneProhibitionRepeats) {
  const TextTables t = loaded();
  std::map<std::string, std::vector<std::string>> seen;
  // Groups the places by text. Each list keeps the order of allCells, and none is empty, so
  // front() and back() below are valid.
  for (const Cell& c : allCells(t)) seen[*c.text].push_back(c.where);
  for (const auto& [text, places] : seen) {
    if (text == "trascurare l'igiene intima") {
      EXPECT_EQ(places, (std::vector<std::string>{"items[3][1][1]", "items[3][3][2]"}));
    } else {
      EXPECT_EQ(places.size(), 1u) << text << " at " << places.front() << " and " << places.back();
    }
  }
}

// The data file is UTF-8; the program holds code page 437.
std::string codePage437(const std::string& utf8) {
  // Each key is the two-byte UTF-8 form of a letter: the bytes C3 A9 become the single byte 0x82.
  static const std::map<std::string, char> kLetters = {
      {"\u00e9", '\x82'}, {"\u00e0", '\x85'}, {"\u00ec", '\x8D'}, {"\u00f2", '\x95'}, {"\u00a3", '\x9C'}};
  std::string out;
  // The step is left out of the loop header because an ASCII byte advances by one and an accented
  // letter by two.
  for (std::size_t i = 0; i < utf8.size();) {
    if (static_cast<unsigned char>(utf8[i]) < 0x80) {
      out += utf8[i++];
      continue;
    }
    // At the end of the string substr gives a single byte, which matches no key, so a letter cut
    // short is reported like an unknown one.
    const auto found = kLetters.find(utf8.substr(i, 2));
    if (found == kLetters.end()) {
      ADD_FAILURE() << "a letter the texts do not use in: " << utf8;
      return out;
    }
    out += found->second;
    i += 2;
  }
  return out;
}

// The tables written out by hand, in the program's code page.
WrittenTables writtenInCodePage437() {
  // The texts are converted in place through references; the layout of rows and groups stays as it
  // was read.
  WrittenTables w = readWrittenTables();
  for (auto& row : w.leadIns)
    for (std::string& text : row) text = codePage437(text);
  for (auto& group : w.groups)
    for (auto& row : group)
      for (std::string& text : row) text = codePage437(text);
  return w;
}

// Every text, by its place and with its partners, against the tables written
// out by hand: a letter changed or two texts exchanged anywhere shows here.
TEST(TextTables, EveryTextIsTheWrittenOneInItsPlace) {
  const WrittenTables w = writtenInCodePage437();
  // The sizes are checked fatally before they are relied on, since operator[] on a vector does not
  // check its range.
  ASSERT_EQ(w.leadIns.size(), 4u);
  ASSERT_EQ(w.groups.size(), 6u);
  const TextTables t = loaded();
  for (int v = 1; v <= 4; ++v) {
    ASSERT_EQ(w.leadIns[v - 1].size(), 3u) << "lead-ins, row " << v;
    for (int k = 1; k <= 3; ++k) EXPECT_EQ(t.leadIns[v][k], w.leadIns[v - 1][k - 1]) << at("leadIns", v, k);
  }
  for (int g = 1; g <= 6; ++g) {
    ASSERT_EQ(w.groups[g - 1].size(), 10u) << "group " << g;
    for (int n = 1; n <= 10; ++n) {
      // The written rows count from 0 and the tables from 1, hence the subtractions. Column 0 is
      // the question and columns 1 to 3 are the items of those kinds, so k indexes the row
      // unchanged.
      const std::vector<std::string>& row = w.groups[g - 1][n - 1];
      ASSERT_EQ(row.size(), 4u) << "group " << g << ", row " << n;
      // The loaded question is compared with the written one after asked(), while the sequence
      // test below compares the built-in text with the written one as it stands.
      EXPECT_EQ(t.questions[n][g], asked(row[0])) << at("questions", n, g);
      for (int k = 1; k <= 3; ++k) EXPECT_EQ(t.items[k][n][g], row[k]) << at("items", k, n, g);
    }
  }
}

// The built-in sequence itself: questions group by group, lead-ins kind by
// kind, items kind by kind, group by group, number by number.
TEST(TextTables, TheBuiltInSequenceRunsInItsOrder) {
  const WrittenTables w = writtenInCodePage437();
  ASSERT_EQ(w.leadIns.size(), 4u);
  ASSERT_EQ(w.groups.size(), 6u);
  std::vector<std::string> sequence;
  for (const auto& group : w.groups)
    for (const auto& row : group) sequence.push_back(row.at(0));
  // Here the kind is the outer loop, so the lead-ins run down one column before the next. With ten
  // rows in each group, they take positions 61 to 72 and the items start at 73.
  for (int k = 1; k <= 3; ++k)
    for (const auto& row : w.leadIns) sequence.push_back(row.at(k - 1));
  for (int k = 1; k <= 3; ++k)
    for (const auto& group : w.groups)
      for (const auto& row : group) sequence.push_back(row.at(k));
  // Fatal, because the loop below indexes both sequences with the same p.
  ASSERT_EQ(sequence.size(), builtinTexts.size());
  for (std::size_t p = 0; p < sequence.size(); ++p)
    EXPECT_EQ(builtinTexts[p], sequence[p]) << "position " << p + 1;
}

}  // namespace
}  // namespace giro

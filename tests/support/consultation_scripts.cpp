/*
 * Writes two plays into a script host as two separate queues, bursts of keys and values for rnd.
 * Each queue must hold its entries in the order the program asks for them, since one value too
 * many or too few shifts the draws after it. The calls therefore follow the consultation:
 * questions, shuffle, three sentences, then the fee.
 */
#include "support/consultation_scripts.h"

#include <vector>

#include "console/keys.h"
#include "support/consultation_rig.h"

namespace giro::test {
namespace {

// With several numbers, the earlier ones repeat questions already drawn: in the second play {6, 2,
// 1} gives 6 and 2 again before 1 is new.
void drawQuestion(ScriptHost& host, std::vector<int> numbers, double pause) {
  for (int n : numbers) host.draws.push_back(drawing(n, 10));
  host.draws.push_back(pause);
}

// Variant, pause, the items drawn, pause: one sentence of the diagnosis.
void drawSentence(ScriptHost& host, int variant, std::vector<int> items) {
  host.draws.push_back(drawing(variant, 4));
  host.draws.push_back(0.25);
  for (int r : items) host.draws.push_back(drawing(r, 10));
  host.draws.push_back(0.75);
}

void drawShuffle(ScriptHost& host, std::vector<int> exchanges) {
  // Three values of 0.1 come before the exchanges, each of which picks one of three: {1, 2, 3}
  // becomes 1/6, 1/2 and 5/6.
  for (int i = 0; i < 3; ++i) host.draws.push_back(0.1);
  for (int r : exchanges) host.draws.push_back(drawing(r, 3));
}

}  // namespace

void firstConsultation(ScriptHost& host) {
  script(host,
         {burst({"x"}), line("mario"), line("rossi"), line("42"), burst({"m"}), burst({"2"}), burst({"2"})});
  drawQuestion(host, {8}, 0.0);
  drawQuestion(host, {3}, 0.5);
  drawQuestion(host, {10}, kJustBelowOne);
  script(host, {burst({"3"}), burst({"2"}), burst({"1"})});
  drawShuffle(host, {1, 2, 3});
  drawSentence(host, 2, {5});
  drawSentence(host, 1, {6});
  drawSentence(host, 4, {});
  host.draws.push_back(0.0);
  script(host, {burst({"k"})});
}

void secondConsultation(ScriptHost& host) {
  script(host, {burst({extendedKey(Scan::F1)}), line("giulia"), line("bianchi"), line("7"), burst({"F"}),
                burst({"5"}), burst({"1"})});
  drawQuestion(host, {2}, 0.0);
  drawQuestion(host, {2, 6}, 0.0);
  drawQuestion(host, {6, 2, 1}, 0.0);
  script(host, {burst({"1"}), burst({"3"}), burst({"3", "1", "2", "3", extendedKey(Scan::Up), "y"})});
  drawShuffle(host, {3, 3, 3});
  drawSentence(host, 4, {1, 9});
  drawSentence(host, 3, {});
  drawSentence(host, 2, {4});
  host.draws.push_back(kJustBelowOne);
  script(host, {Burst{{}, true}});
}

}  // namespace giro::test

/*
 * Looks up private terminfo entries derived from xterm-256color, and one name without an entry,
 * and compares the facts returned.
 */
#include "terminal/terminfo.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <string>
#include <vector>

#include "support/private_entry.h"

namespace giro {
namespace {

// Entries of types the program cannot know by their names, each saying
// otherwise on one fact.
constexpr const char* kEntries =
    "giro-plain|no bce and no ech,\n\tbce@, ech@, use=xterm-256color,\n"
    "giro-bce|bce and no ech,\n\tech@, use=xterm-256color,\n"
    "giro-direct|24-bit colour,\n\tRGB, use=xterm-256color,\n";

TEST(TerminfoLookup, AnswersWhatTheEntrySaysAndNothingForATypeWithout) {
  const test::PrivateEntry entry(kEntries);
  ASSERT_EQ(setenv("TERMINFO", entry.dir.c_str(), 1), 0);
  struct Case {
    const char* term;
    // An @ cancels a capability before use= brings in the rest: giro-bce loses only ech, while
    // giro-direct adds RGB and inherits both others. Without an entry every fact is false.
    bool found, directColour, backgroundErase, eraseCharacters;
  };
  const std::vector<Case> cases = {
      {"giro-plain", true, false, false, false},
      {"giro-bce", true, false, true, false},
      {"giro-direct", true, true, true, true},
      {"giro-unheard-of", false, false, false, false},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.term);
    const TerminfoFacts facts = lookUpTerminfo(k.term).facts;
    EXPECT_EQ(facts.found, k.found);
    EXPECT_EQ(facts.directColour, k.directColour);
    EXPECT_EQ(facts.backgroundErase, k.backgroundErase);
    EXPECT_EQ(facts.eraseCharacters, k.eraseCharacters);
  }
  // The variable belongs to the whole process, so later tests would inherit it; the loop's EXPECT
  // checks do not return early, so this line is reached.
  unsetenv("TERMINFO");
}

}  // namespace
}  // namespace giro

/*
 * Checks which request askedFor reads from the arguments, and the exact text versionText builds
 * around a version number.
 */
#include "console/command_line.h"

#include <gtest/gtest.h>

#include <vector>

namespace giro {
namespace {

TEST(CommandLine, TheFirstHelpOrVersionDecidesAndTheRestIsIgnored) {
  struct Case {
    std::vector<const char*> argv;
    Asked asked;
  };
  // Arguments are matched whole: "--help=yes" and "-h" ask for nothing. In the fifth row "x" is
  // passed over and "--version" wins because it comes before "--help".
  const std::vector<Case> cases = {
      {{"giroscopio"}, Asked::Play},
      {{"giroscopio", "--help"}, Asked::Help},
      {{"giroscopio", "--version"}, Asked::Version},
      {{"giroscopio", "-h", "--verbose", "help"}, Asked::Play},
      {{"giroscopio", "x", "--version", "--help"}, Asked::Version},
      {{"giroscopio", "--help", "--version"}, Asked::Help},
      {{"giroscopio", "--help=yes"}, Asked::Play},
  };
  for (const Case& c : cases) {
    // The vectors hold no closing null pointer, so the count alone marks the end of the arguments.
    EXPECT_EQ(askedFor(static_cast<int>(c.argv.size()), c.argv.data()), c.asked) << c.argv.back();
  }
}

TEST(CommandLine, TheVersionTextNamesTheVersionAndTheLicence) {
  EXPECT_EQ(versionText("1.2.3"),
            "giroscopio 1.2.3\nCopyright (c) 2026 Giroscopio developers\nLicence: MIT, with no warranty.\n");
}

}  // namespace
}  // namespace giro

/*
 * Scans the arguments for a request to print help or the version instead of playing, and builds
 * the version text.
 */
#include "console/command_line.h"

namespace giro {

Asked askedFor(int argc, const char* const* argv) {
  // Starts at 1 because argv[0] is conventionally the program's name.
  for (int i = 1; i < argc; ++i) {
    const std::string_view argument = argv[i];
    if (argument == "--help") return Asked::Help;
    if (argument == "--version") return Asked::Version;
  }
  return Asked::Play;
}

std::string versionText(std::string_view version) {
  std::string text = "giroscopio ";
  text += version;
  text += "\nCopyright (c) 2026 Giroscopio developers\nLicence: MIT, with no warranty.\n";
  return text;
}

}  // namespace giro

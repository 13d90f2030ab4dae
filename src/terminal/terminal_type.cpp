/*
 * Chooses the renderer's options from the terminal's type and terminfo facts; the console font
 * follows from the colour depth, so depth is settled first.
 */
#include "terminal/terminal_type.h"

namespace giro {

RenderOptions renderOptionsFor(const TerminalType& type, const TerminfoFacts& facts) {
  RenderOptions options;
  options.depth = colourDepthFor(type.term, type.colorterm, facts);
  options.backgroundErase = erasesInBackground(type.term, facts);
  options.eraseCharacters = erasesCharacters(type.term, facts);
  options.consoleFont = options.depth == ColourDepth::LinuxConsole;
  options.utf8 = type.utf8;
  return options;
}

}  // namespace giro

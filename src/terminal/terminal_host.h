#pragma once
// The host of a real run: mirrors the console's screen to the terminal,
// decodes the keys it sends, sleeps through waits and acts on signals.

#include <memory>
#include <string>

#include "console/console.h"
#include "console/key_decoder.h"
#include "console/renderer.h"
#include "terminal/terminal.h"
#include "terminal/terminal_io.h"
#include "terminal/terminal_type.h"

namespace giro {

struct TerminalHost {
  Terminal terminal;
  TerminalType type;
  bool entryRead = false;  // the type's terminfo entry has been looked up
  Renderer renderer;
  KeyDecoder decoder;
  SignalQueue signals;
  std::string output;        // everything to send at the next flush, in one write
  bool outputStuck = false;  // a write was given up: the terminal was not reading
  bool givenBack = false;
  int terminfoReader = 0;  // a reader killed for its silence, to be reaped once it has gone
  // The last screen is drawn from here, made at the start: the way out takes
  // no screen's worth of the stack, which may be nearly full then.
  std::unique_ptr<Screen> lastScreen;
};

// Takes the terminal (raw mode, hidden cursor, signal handlers) and connects
// the console to it. False when the terminal cannot be set up.
bool openTerminalHost(TerminalHost& host, Console& con, const TerminalType& type);

}  // namespace giro

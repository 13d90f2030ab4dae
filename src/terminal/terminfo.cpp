#include "terminal/terminfo.h"

#ifdef GIROSCOPIO_TERMINFO
#include <term.h>
#include <unistd.h>
#endif

namespace giro {

TerminfoFacts lookUpTerminfo([[maybe_unused]] const char* term) {
  TerminfoFacts facts;
#ifdef GIROSCOPIO_TERMINFO
  int status = 0;
  // With a status to fill in, a type without an entry is no error message.
  if (term == nullptr || setupterm(term, STDOUT_FILENO, &status) != 0 || status != 1) return facts;
  auto flag = [](const char* name) { return tigetflag(name) > 0; };
  facts.found = true;
  facts.directColour = flag("RGB") || flag("Tc");
  facts.backgroundErase = flag("bce");
  del_curterm(cur_term);
#endif
  return facts;
}

}  // namespace giro

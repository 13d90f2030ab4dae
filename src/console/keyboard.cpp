#include "console/keyboard.h"

#include <algorithm>

#include "console/keys.h"

namespace giro {

namespace {

// The oldest waiting key; a Ctrl+Break before it is dropped unless the
// caller types a line.
std::string takeKey(Console& con, bool breakToo) {
  while (!con.typeAhead.empty()) {
    std::string key = std::move(con.typeAhead.front());
    con.typeAhead.pop_front();
    if (breakToo || key != breakKey()) return key;
  }
  return {};
}

// The key wait takes what input is already there first, so it needs no
// poll of its own before it.
std::string waitFor(Console& con, bool breakToo) {
  for (;;) {
    while (con.typeAhead.empty()) con.host.wait(con, Wait{-1, true});
    std::string key = takeKey(con, breakToo);
    if (!key.empty()) return key;
  }
}

}  // namespace

std::string pollKey(Console& con) {
  if (con.typeAhead.empty()) con.host.wait(con, Wait{0, false});
  return takeKey(con, false);
}

std::string waitKey(Console& con) { return waitFor(con, false); }

std::string waitTypedKey(Console& con) { return waitFor(con, true); }

std::string waitKeyWithin(Console& con, long polls) {
  long remaining = polls;
  while (remaining > 0) {
    std::string key = pollKey(con);
    --remaining;
    if (!key.empty()) return key;
    if (remaining == 0) break;
    // The polls still to come, served as one wait that a key ends at once.
    const long limit = remaining * kPollMicroseconds / 1000;
    const long elapsed = con.host.wait(con, Wait{static_cast<int>(limit), true});
    remaining -= elapsed * 1000 / kPollMicroseconds;
    if (!con.typeAhead.empty()) remaining = std::max(remaining, 1L);  // a key that came is taken
  }
  return {};
}

void waitCounts(Console& con, long counts) {
  con.host.wait(con, Wait{static_cast<int>(counts * kCountMilliseconds), false});
}

void emptyKeyboard(Console& con) {
  con.host.wait(con, Wait{0, false});
  con.typeAhead.clear();
}

void beep(Console& con) { con.host.bell(con); }

}  // namespace giro

#pragma once
// Single keys, the bell, and the waits of the consultation. Waits are
// counted (counts of a pause, polls of a key wait); the host turns a run of
// them into one sleep, so a waiting program does not spin.

#include <string>

#include "console/console.h"

namespace giro {

// Never waits: the oldest waiting key, or the empty text. Ctrl+Break is
// no key here: it is dropped.
std::string pollKey(Console& con);
// pollKey over and over until a key comes.
std::string waitKey(Console& con);
// The same for a line being typed, where Ctrl+Break is a key.
std::string waitTypedKey(Console& con);
// At most `polls` polls; the key, or the empty text when none came.
std::string waitKeyWithin(Console& con, long polls);
// An empty counting loop of `counts` counts.
void waitCounts(Console& con, long counts);
void beep(Console& con);
// Drops every key typed so far, those not yet read from the terminal too.
void emptyKeyboard(Console& con);

}  // namespace giro

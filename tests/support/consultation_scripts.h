#pragma once
// Two whole consultations as scripts of keys and random values, for the
// tests that play the program through.

#include "support/script_host.h"

namespace giro::test {

// Respiratory complaints of Mario Rossi: three questions without repeats, a
// yes, a no and a little; the fee's lowest term; a key ends the report.
void firstConsultation(ScriptHost& host);
// Sexual complaints of Giulia Bianchi: repeated questions, the order
// shuffled, the deadly diagnosis, the fee's highest term; keys typed ahead
// with the last answer are swallowed, and the report's wait runs out.
void secondConsultation(ScriptHost& host);

}  // namespace giro::test

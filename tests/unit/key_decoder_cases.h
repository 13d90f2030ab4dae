/*
 * Pairs terminal input, as raw bytes, with the list of keys the decoder must make of it. Each
 * table gathers one family of input: characters, escape sequences by terminal, control strings,
 * mouse reports, and the ways in which these are cut short. The silence after the bytes is part of
 * each case, because a lone ESC or an unfinished sequence is settled by it. Letters such as x, y
 * and z around a sequence show that it neither leaks bytes nor swallows its neighbours. The last
 * list holds the addresses of the tables, so a new table must be added there to reach code that
 * walks through all of them.
 */
#pragma once
// What the key decoder makes of terminal bytes pushed at once and followed
// by silence, case by case. The unit test checks every case; the fuzz
// targets start from their bytes and their keys.

#include <cstdint>
#include <string>
#include <vector>

#include "console/keys.h"

namespace giro::decoder_cases {

using namespace std::string_literals;
using Keys = std::vector<std::string>;

// The cast matters for bytes past 127: where char is signed, '\x82' is -126, and the cast turns it
// back into 130.
inline std::string ch(char c) { return charKey(static_cast<std::uint8_t>(c)); }
// For keys that have a name in Scan. Rows for Alt with a letter call extendedKey with the letter
// key's scan code instead: 44 for Z, 24 for O, 25 for P and 45 for X.
inline std::string ext(Scan scan) { return extendedKey(scan); }

// The keys are listed in the order they must come out, one string for each key; an empty list
// means that the bytes give no key at all. The bytes are a std::string because some cases contain
// a NUL, which needs the s suffix on the literal.
struct Case {
  const char* what;
  std::string bytes;
  Keys keys;
};

// The brackets and the O have a special meaning just after an ESC; without one they are ordinary
// characters.
inline const std::vector<Case> kPlainCharacters = {
    {"letters and digits", "aZ09", {ch('a'), ch('Z'), ch('0'), ch('9')}},
    {"blank and punctuation", " !~'\"", {ch(' '), ch('!'), ch('~'), ch('\''), ch('"')}},
    {"brackets and O alone", "[O]", {ch('['), ch('O'), ch(']')}},
};

// DEL and BS both give Backspace, as terminals differ in which they send for that key, while a
// line feed stays apart from Enter. NUL must be dropped because an extended key's text starts with
// one: passed through, NUL and H (0x48) would read as the Up key.
inline const std::vector<Case> kControlKeys = {
    {"Enter", "\r", {charKey(kEnter)}},
    {"line feed", "\n", {ch('\n')}},
    {"DEL is Backspace", "\x7f", {charKey(kBackspace)}},
    {"BS is Backspace", "\b", {charKey(kBackspace)}},
    {"Tab", "\t", {charKey(kTab)}},
    {"Ctrl+A and Ctrl+Z", "\x01\x1a", {ch('\x01'), ch('\x1a')}},
    {"Ctrl+C", "\x03", {charKey(kCtrlC)}},
    {"C0 bytes 28..31", "\x1c\x1d\x1e\x1f", {ch('\x1c'), ch('\x1d'), ch('\x1e'), ch('\x1f')}},
    {"NUL is dropped", "a\0b"s, {ch('a'), ch('b')}},
    {"NUL never starts an extended key", "\0H"s, {ch('H')}},
};

// Two steps are checked together, decoding and the change to the code page. C3 A9 decodes to (3 <<
// 6) + 0x29 = U+00E9, which is byte 0x82 of the page. E2 95 91 gives U+2551 and byte 0xBA.
inline const std::vector<Case> kUtf8CharactersBecomeCodePageBytes = {
    {"e acute", "\xC3\xA9", {ch('\x82')}},
    {"a grave", "\xC3\xA0", {ch('\x85')}},
    {"i grave", "\xC3\xAC", {ch('\x8D')}},
    {"o grave", "\xC3\xB2", {ch('\x95')}},
    {"u grave", "\xC3\xB9", {ch('\x97')}},
    {"pound", "\xC2\xA3", {ch('\x9C')}},
    {"C cedilla", "\xC3\x87", {ch('\x80')}},
    {"no-break space", "\xC2\xA0", {ch('\xFF')}},
    {"double vertical line", "\xE2\x95\x91", {ch('\xBA')}},
    {"full block", "\xE2\x96\x88", {ch('\xDB')}},
    {"in a word", "perch\xC3\xA9!", {ch('p'), ch('e'), ch('r'), ch('c'), ch('h'), ch('\x82'), ch('!')}},
};

// These are well formed, yet give no key and leave the letters beside them alone. The smiley and
// the house are the page's pictures for bytes 1 and 0x7F; turned into those bytes, a pasted symbol
// would act as a control key.
inline const std::vector<Case> kCharactersWithoutCodePageByteAreDropped = {
    {"emoji", "a\xF0\x9F\x98\x80z", {ch('a'), ch('z')}},
    {"smiley glyph of Ctrl+A", "a\xE2\x98\xBAz", {ch('a'), ch('z')}},
    {"house glyph of DEL", "\xE2\x8C\x82", {}},
    {"euro", "\xE2\x82\xAC", {}},
    {"E grave", "\xC3\x88", {}},
};

// A broken character is dropped with all the bytes it had gathered, but the byte that broke it is
// read afresh: after C3 C3 A9 the first C3 is lost and the other two still give e acute. Overlong
// forms must not be decoded, or C0 AF would become a slash. ED A0 80 would be U+D800, a surrogate,
// and F4 90 80 80 would be U+110000, one past the last code point.
inline const std::vector<Case> kMalformedUtf8IsDroppedWhole = {
    {"stray continuation byte", "a\x80z", {ch('a'), ch('z')}},
    {"lead byte cut short by ASCII", "\xC3z", {ch('z')}},
    {"three-byte cut short", "\xE2\x95x", {ch('x')}},
    {"cut short at the end", "a\xE2\x95", {ch('a')}},
    {"overlong two-byte", "\xC0\xAFz", {ch('z')}},
    {"overlong three-byte", "\xE0\x80\xAF", {}},
    {"surrogate", "\xED\xA0\x80", {}},
    {"beyond U+10FFFF", "\xF4\x90\x80\x80", {}},
    {"bytes that never start a character", "\xF8\xFF\xFEz", {ch('z')}},
    {"cut short by a sequence", "\xC3\x1b[A", {ext(Scan::Up)}},
    {"two lead bytes", "\xC3\xC3\xA9", {ch('\x82')}},
};

// The same key may come as ESC [ or as ESC O, depending on the terminal's cursor key mode, and
// both forms must give the same result. The numbers before the tilde have gaps: F5 is 15 but F6 is
// 17, and F10 is 21 but F11 is 23, so they cannot be counted on from one start.
inline const std::vector<Case> kXtermAndVteSequences = {
    {"CSI Up", "\x1b[A", {ext(Scan::Up)}},       {"CSI Down", "\x1b[B", {ext(Scan::Down)}},
    {"CSI Right", "\x1b[C", {ext(Scan::Right)}}, {"CSI Left", "\x1b[D", {ext(Scan::Left)}},
    {"CSI Home", "\x1b[H", {ext(Scan::Home)}},   {"CSI End", "\x1b[F", {ext(Scan::End)}},
    {"SS3 Up", "\x1bOA", {ext(Scan::Up)}},       {"SS3 Down", "\x1bOB", {ext(Scan::Down)}},
    {"SS3 Right", "\x1bOC", {ext(Scan::Right)}}, {"SS3 Left", "\x1bOD", {ext(Scan::Left)}},
    {"SS3 Home", "\x1bOH", {ext(Scan::Home)}},   {"SS3 End", "\x1bOF", {ext(Scan::End)}},
    {"F1", "\x1bOP", {ext(Scan::F1)}},           {"F2", "\x1bOQ", {ext(Scan::F2)}},
    {"F3", "\x1bOR", {ext(Scan::F3)}},           {"F4", "\x1bOS", {ext(Scan::F4)}},
    {"F5", "\x1b[15~", {ext(Scan::F5)}},         {"F6", "\x1b[17~", {ext(Scan::F6)}},
    {"F7", "\x1b[18~", {ext(Scan::F7)}},         {"F8", "\x1b[19~", {ext(Scan::F8)}},
    {"F9", "\x1b[20~", {ext(Scan::F9)}},         {"F10", "\x1b[21~", {ext(Scan::F10)}},
    {"F11", "\x1b[23~", {ext(Scan::F11)}},       {"F12", "\x1b[24~", {ext(Scan::F12)}},
    {"Ins", "\x1b[2~", {ext(Scan::Ins)}},        {"Del", "\x1b[3~", {ext(Scan::Del)}},
    {"PgUp", "\x1b[5~", {ext(Scan::PgUp)}},      {"PgDn", "\x1b[6~", {ext(Scan::PgDn)}},
};

// The modifier is read and dropped, so Ctrl+Up is plain Up. It is 1 plus Shift 1, Alt 2 and Ctrl
// 4: 5 is Ctrl, 6 is Ctrl+Shift and 8 is all three. Before a letter, a single number is a modifier
// as well, so ESC [ 5 A is Up, whereas before a tilde the first number names the key and ESC [ 5 ~
// is PgUp.
inline const std::vector<Case> kModifiersLeaveTheKey = {
    {"Ctrl+Up", "\x1b[1;5A", {ext(Scan::Up)}},
    {"Shift+Down", "\x1b[1;2B", {ext(Scan::Down)}},
    {"Alt+Right", "\x1b[1;3C", {ext(Scan::Right)}},
    {"Ctrl+Left", "\x1b[1;5D", {ext(Scan::Left)}},
    {"Ctrl+Home", "\x1b[1;5H", {ext(Scan::Home)}},
    {"Shift+End", "\x1b[1;2F", {ext(Scan::End)}},
    {"Shift+F1", "\x1b[1;2P", {ext(Scan::F1)}},
    {"Ctrl+F2", "\x1b[1;5Q", {ext(Scan::F2)}},
    {"Alt+F3", "\x1b[1;3R", {ext(Scan::F3)}},
    {"Ctrl+Shift+F4", "\x1b[1;6S", {ext(Scan::F4)}},
    {"Shift+Del", "\x1b[3;2~", {ext(Scan::Del)}},
    {"Ctrl+PgUp", "\x1b[5;5~", {ext(Scan::PgUp)}},
    {"Shift+F5", "\x1b[15;2~", {ext(Scan::F5)}},
    {"Ctrl+Alt+Shift+F12", "\x1b[24;8~", {ext(Scan::F12)}},
    {"older xterm, modifier first, CSI", "\x1b[5A", {ext(Scan::Up)}},
    {"older xterm, modifier first, SS3", "\x1bO5A", {ext(Scan::Up)}},
    {"older xterm Shift+F1", "\x1bO2P", {ext(Scan::F1)}},
    {"leading zero in the key number", "\x1b[03~", {ext(Scan::Del)}},
};

// Here modifiers show in the last byte: small letters for the arrows, and ^, $ or @ in place of
// the tilde. By the general grammar a dollar is an intermediate byte and another byte should
// follow it. After one plain number such as 3 it has to end the sequence instead, or the b in the
// last row would be lost.
inline const std::vector<Case> kRxvtSequences = {
    {"Home", "\x1b[7~", {ext(Scan::Home)}},
    {"End", "\x1b[8~", {ext(Scan::End)}},
    {"F1", "\x1b[11~", {ext(Scan::F1)}},
    {"F2", "\x1b[12~", {ext(Scan::F2)}},
    {"F3", "\x1b[13~", {ext(Scan::F3)}},
    {"F4", "\x1b[14~", {ext(Scan::F4)}},
    {"Shift+Up", "\x1b[a", {ext(Scan::Up)}},
    {"Shift+Down", "\x1b[b", {ext(Scan::Down)}},
    {"Shift+Right", "\x1b[c", {ext(Scan::Right)}},
    {"Shift+Left", "\x1b[d", {ext(Scan::Left)}},
    {"Ctrl+Up", "\x1bOa", {ext(Scan::Up)}},
    {"Ctrl+Down", "\x1bOb", {ext(Scan::Down)}},
    {"Ctrl+Right", "\x1bOc", {ext(Scan::Right)}},
    {"Ctrl+Left", "\x1bOd", {ext(Scan::Left)}},
    {"Ctrl+Del", "\x1b[3^", {ext(Scan::Del)}},
    {"Shift+Del", "\x1b[3$", {ext(Scan::Del)}},
    {"Ctrl+Shift+Del", "\x1b[3@", {ext(Scan::Del)}},
    {"Shift+Ins", "\x1b[2$", {ext(Scan::Ins)}},
    {"Ctrl+F1", "\x1b[11^", {ext(Scan::F1)}},
    {"Ctrl+Home", "\x1b[7^", {ext(Scan::Home)}},
    {"Shift+F12", "\x1b[24$", {ext(Scan::F12)}},
    {"Shift+Del between letters", "a\x1b[3$b", {ch('a'), ext(Scan::Del), ch('b')}},
};

// ESC [ [ needs a rule of its own, because the second bracket would end an ordinary sequence and
// the letter after it would come out as a typed key. Home and End are 1 and 4 here and 7 and 8 in
// the table above; both pairs must work.
inline const std::vector<Case> kLinuxConsoleAndTmuxSequences = {
    {"F1", "\x1b[[A", {ext(Scan::F1)}},
    {"F2", "\x1b[[B", {ext(Scan::F2)}},
    {"F3", "\x1b[[C", {ext(Scan::F3)}},
    {"F4", "\x1b[[D", {ext(Scan::F4)}},
    {"F5", "\x1b[[E", {ext(Scan::F5)}},
    {"Home", "\x1b[1~", {ext(Scan::Home)}},
    {"End", "\x1b[4~", {ext(Scan::End)}},
    {"Ins", "\x1b[2~", {ext(Scan::Ins)}},
    {"Del", "\x1b[3~", {ext(Scan::Del)}},
    {"PgUp", "\x1b[5~", {ext(Scan::PgUp)}},
    {"PgDn", "\x1b[6~", {ext(Scan::PgDn)}},
    {"F6", "\x1b[17~", {ext(Scan::F6)}},
    {"F1 between letters", "x\x1b[[Ay", {ch('x'), ext(Scan::F1), ch('y')}},
};

// Keypad keys give the same characters as the main keys. The final letter is mostly the character
// plus 0x40: j (0x6A) stands for * (0x2A), p for 0 and M for Enter (0x0D). X for the equals sign
// does not follow this.
inline const std::vector<Case> kApplicationKeypad = {
    {"Enter", "\x1bOM", {charKey(kEnter)}},
    {"Tab", "\x1bOI", {charKey(kTab)}},
    {"equals", "\x1bOX", {ch('=')}},
    {"operators",
     "\x1bOj\x1bOk\x1bOl\x1bOm\x1bOn\x1bOo",
     {ch('*'), ch('+'), ch(','), ch('-'), ch('.'), ch('/')}},
    {"digits", "\x1bOp\x1bOq\x1bOu\x1bOy", {ch('0'), ch('1'), ch('5'), ch('9')}},
};

// The whole character after the ESC goes, both bytes of e acute included, so that no half of it is
// left to be read. ESC [ and ESC O also open sequences, and silence decides: the bracket then
// gives nothing, but O gives Alt+O with scan code 24. The first row joins two strings because
// "\x1b1x" would read the digit as part of the hex escape.
inline const std::vector<Case> kAltWithOtherKeysIsDropped = {
    {"Alt+digit", "\x1b"s + "1x", {ch('x')}},
    {"Alt+blank", "\x1b x", {ch('x')}},
    {"Alt+e acute, the whole character", "\x1b\xC3\xA9x", {ch('x')}},
    {"Alt+bracket before silence", "\x1b[", {}},
    {"Alt+O before silence", "\x1bO", {extendedKey(24)}},
};

// Built by a function called on the spot, since one sequence is put together first and then used
// in a row. What is unknown must still be followed to its end, as a decoder that gave up early
// would pass the rest on as typed characters.
inline const std::vector<Case> kUnknownSequencesAreSwallowedWhole = [] {
  // Forty digits and a final A, which would mean Up in a short sequence but must give no key here.
  const std::string longCsi = "\x1b[" + std::string(40, '1') + "A";
  // The paste marks go but the text between them stays. An overlong key number must not be cut
  // down to a known one: 1003 shortened to its last digit would be Del. The colon is a parameter
  // byte, so 1:5A is one sequence to its end, yet it does not count as Ctrl+Up.
  return std::vector<Case>{
      {"bracketed paste marks", "a\x1b[200~b\x1b[201~", {ch('a'), ch('b')}},
      {"private parameters", "a\x1b[?1;2cb", {ch('a'), ch('b')}},
      {"back tab", "a\x1b[Zb", {ch('a'), ch('b')}},
      {"unknown key number", "x\x1b[99~y", {ch('x'), ch('y')}},
      {"key number too long", "x\x1b[1003~y", {ch('x'), ch('y')}},
      {"intermediate byte", "x\x1b[ qy", {ch('x'), ch('y')}},
      {"dollar without a number", "x\x1b[$qy", {ch('x'), ch('y')}},
      {"sub-parameters", "x\x1b[1:5Ay", {ch('x'), ch('y')}},
      {"unknown SS3", "x\x1bOzy", {ch('x'), ch('y')}},
      {"unknown Linux function key", "x\x1b[[Zy", {ch('x'), ch('y')}},
      {"numbered final without number", "x\x1b[~y", {ch('x'), ch('y')}},
      {"overlong CSI up to its final byte", "x" + longCsi + "y", {ch('x'), ch('y')}},
      {"overlong CSI with intermediates", "x\x1b[" + std::string(50, ';') + "  qy", {ch('x'), ch('y')}},
  };
}();

// A byte that cannot continue the sequence ends it: what came before is dropped and the byte is
// then read on its own terms, as a key, a character or the ESC of a new sequence. ESC O directly
// before Enter still counts as Alt+O, but once a parameter has followed, as in ESC O 5, nothing of
// the start is kept. The NUL breaks its sequence too and gives no key itself.
inline const std::vector<Case> kInterruptedSequencesDropTheirStart = {
    {"control byte in a CSI", "\x1b[1;\x01", {ch('\x01')}},
    {"DEL in a CSI", "\x1b[12\x7f", {charKey(kBackspace)}},
    {"UTF-8 in a CSI", "\x1b[1\xC3\xA9", {ch('\x82')}},
    {"ESC in a CSI", "\x1b[1;5\x1b[B", {ext(Scan::Down)}},
    {"Enter after SS3", "\x1bO\rx", {extendedKey(24), charKey(kEnter), ch('x')}},
    {"Enter after SS3 parameters", "\x1bO5\rx", {charKey(kEnter), ch('x')}},
    {"ESC after SS3 parameters", "\x1bO5\x1bOA", {ext(Scan::Up)}},
    {"ESC after ESC [ [", "\x1b[[\x1b[A", {ext(Scan::Up)}},
    {"NUL in a CSI", "\x1b[2\0x"s, {ch('x')}},
    {"overlong CSI cut by a control byte", "\x1b[" + std::string(40, '2') + "\tz", {charKey(kTab), ch('z')}},
};

// An ESC may be the key or the start of a sequence, and what follows decides. A second ESC makes
// the first a key and is itself open again: ESC ESC [ A is Esc and then Up, and ESC ESC z is Esc
// and then Alt+Z, scan code 44. The last ESC in a row becomes a key through the silence.
inline const std::vector<Case> kEscapeKey = {
    {"ESC alone", "\x1b", {charKey(kEsc)}},
    {"ESC ESC", "\x1b\x1b", {charKey(kEsc), charKey(kEsc)}},
    {"ESC then a sequence", "\x1b\x1b[A", {charKey(kEsc), ext(Scan::Up)}},
    {"ESC then Alt+letter", "\x1b\x1bz", {charKey(kEsc), extendedKey(44)}},
    {"three ESCs", "\x1b\x1b\x1b", {charKey(kEsc), charKey(kEsc), charKey(kEsc)}},
};

// Typed fast, or sent in one packet by a terminal that turns Alt into ESC:
// a control key cannot go on a sequence, so the ESC was a key of its own.
inline const std::vector<Case> kEscapeThenAControlKeyIsBothKeys = {
    {"ESC Enter", "\x1b\r", {charKey(kEsc), charKey(kEnter)}},
    {"ESC Ctrl+C", "\x1b\x03", {charKey(kEsc), charKey(kCtrlC)}},
    {"ESC Tab", "\x1b\tx", {charKey(kEsc), charKey(kTab), ch('x')}},
    {"ESC DEL", "\x1b\x7fx", {charKey(kEsc), charKey(kBackspace), ch('x')}},
    {"ESC BS", "\x1b\bx", {charKey(kEsc), charKey(kBackspace), ch('x')}},
    {"ESC line feed", "\x1b\n", {charKey(kEsc), ch('\n')}},
    {"ESC NUL keeps only the ESC", "\x1b\0x"s, {charKey(kEsc), ch('x')}},
    {"ESC ESC Enter", "\x1b\x1b\r", {charKey(kEsc), charKey(kEsc), charKey(kEnter)}},
    {"ESC [ Enter: Alt+[ means nothing", "\x1b[\r", {charKey(kEnter)}},
};

// CSI by its grammar: parameter bytes 0x30..0x3F, intermediates 0x20..0x2F,
// one final 0x40..0x7E. Reports that some terminals send unasked, and
// anything else not in the table, leave nothing behind.
inline const std::vector<Case> kSequencesByTheGrammarAreSwallowedWhole = {
    {"mode report with dollar", "x\x1b[1;2$yz", {ch('x'), ch('z')}},
    {"private mode report", "x\x1b[?1;2$yz", {ch('x'), ch('z')}},
    {"mode report of mode 2", "x\x1b[2;1$yz", {ch('x'), ch('z')}},
    {"dollar after a separator", "x\x1b[3;$yz", {ch('x'), ch('z')}},
    {"secondary attributes", "x\x1b[>0;276;0cz", {ch('x'), ch('z')}},
    {"cursor style with a blank", "x\x1b[6 qz", {ch('x'), ch('z')}},
    {"two intermediates", "x\x1b[1;0 $pz", {ch('x'), ch('z')}},
    {"parameter after an intermediate", "x\x1b[1;2$3yz", {ch('x'), ch('z')}},
    {"rxvt final with a modifier parameter", "x\x1b[3;5^z", {ch('x'), ch('z')}},
    {"rxvt Shift+Del stays", "x\x1b[3$z", {ch('x'), ext(Scan::Del), ch('z')}},
    {"rxvt Shift+PgDn stays", "\x1b[6$", {ext(Scan::PgDn)}},
    {"rxvt Ctrl+Shift+F2 stays", "\x1b[12@", {ext(Scan::F2)}},
};

// OSC, DCS, SOS, PM and APC strings end at ST (ESC \) or BEL.
inline const std::vector<Case> kControlStringsAreSwallowedWhole = [] {
  // Used once for the row named after the limit and twice over for one far beyond it. In the
  // longer row the "yz" before the BEL still belongs to the string, so a decoder that stopped
  // swallowing early would give y and z in addition to the final z.
  const std::string longString(4096, 'x');
  // Where a letter from a to f or a digit follows a hex escape, the literal is split in two:
  // "\x07b" would be read as the single escape 0x7B. An ESC not followed by a backslash cuts the
  // string short and starts anew, so ESC [ B gives Down and ESC z gives Alt+Z. With nothing after
  // them, ESC P and ESC X are Alt with a capital letter, scan codes 25 and 45, while ESC ] gives
  // nothing. A string still open at the silence leaves no key.
  return std::vector<Case>{
      {"OSC colour report, ST", "a\x1b]11;rgb:0000/0000/0000\x1b\\b", {ch('a'), ch('b')}},
      {"OSC colour report, BEL",
       "a\x1b]10;rgb:ffff/ffff/ffff\x07"
       "b",
       {ch('a'), ch('b')}},
      {"OSC title with controls and UTF-8", "\x1b]2;t\xC3\xA9\x01\r\x03x\x07", {}},
      {"DCS capability reply", "a\x1bP1+r544e=787465726d\x1b\\b", {ch('a'), ch('b')}},
      {"DCS with parameters", "\x1bP>|xterm(388)\x1b\\", {}},
      {"APC graphics reply", "\x1b_Gi=31;OK\x1b\\", {}},
      {"PM", "\x1b^private\x1b\\", {}},
      {"SOS", "\x1bXa string\x07", {}},
      {"a key right after", "\x1b]11;?\x07\x1b[A", {ext(Scan::Up)}},
      {"empty OSC", "\x1b]\x07z", {ch('z')}},
      {"cut short by a sequence", "\x1b]11;rgb\x1b[Bz", {ext(Scan::Down), ch('z')}},
      {"cut short by ESC and Enter", "\x1b]0;x\x1b\r", {charKey(kEsc), charKey(kEnter)}},
      {"cut short by ESC and a letter", "\x1b]0;x\x1bz", {extendedKey(44)}},
      {"as long as the limit", "\x1b]" + longString + "\x07z", {ch('z')}},
      {"far longer, swallowed to its end", "\x1b]" + longString + longString + "yz\x07z", {ch('z')}},
      {"far longer, up to ST", "a\x1bP" + std::string(5000, 'q') + "\x1b\\b", {ch('a'), ch('b')}},
      {"unterminated, then silence", "\x1b]11;rgb:0000/00", {}},
      {"Alt+] before silence", "\x1b]", {}},
      {"Alt+Shift+P before silence", "\x1bP", {extendedKey(25)}},
      {"Alt+Shift+X before silence", "\x1bX", {extendedKey(45)}},
  };
}();

// How a string ends or is cut short, as terminals read it: ESC, CAN, SUB
// and the C1 controls end it wherever they come; the rest is its text.
inline const std::vector<Case> kControlStringsEndAsTerminalsReadThem = {
    {"8-bit ST, the key after stays",
     "a\x1b]0;title\x9c"
     "b",
     {ch('a'), ch('b')}},
    {"ST as a UTF-8 character",
     "\x1b]0;title\xC2\x9C"
     "b",
     {ch('b')}},
    {"5,000 bytes up to an 8-bit ST", "\x1b]" + std::string(5000, '9') + "\x9cz", {ch('z')}},
    {"0x9C inside a UTF-8 character is text", "\x1b]0;\xF0\x9F\x98\x9C \xC5\x9C\x07z", {ch('z')}},
    {"0x9C after a character cut short is ST", "\x1b]0;\xC3x\x9cz", {ch('z')}},
    {"CAN cancels it, no Ctrl+X",
     "\x1b]0;ab\x18"
     "c",
     {ch('c')}},
    {"CAN after its end is Ctrl+X", "\x1b]0;a\x07\x18", {ch('\x18')}},
    {"SUB cancels it, no Ctrl+Z",
     "\x1bPab\x1a"
     "c",
     {ch('c')}},
    {"ESC [1;2H cuts it short: Shift+Home", "\x1b]0;a\x1b[1;2Hb", {ext(Scan::Home), ch('b')}},
    {"ESC ESC cuts it short: ESC twice", "\x1b]0;a\x1b\x1b", {charKey(kEsc), charKey(kEsc)}},
    {"ESC ESC and a letter: ESC, Alt+letter", "\x1b]0;a\x1b\x1bz", {charKey(kEsc), extendedKey(44)}},
    {"a string cut short by a string", "\x1b]0;a\x1bPq\x1b\\z", {ch('z')}},
    {"8-bit CSI cuts it short",
     "\x1b]0;a\x9b"
     "Az",
     {ch('z')}},
    {"CSI as a UTF-8 character cuts it short",
     "\x1b_a\xC2\x9b"
     "Bz",
     {ch('z')}},
    {"8-bit OSC cuts it short",
     "\x1bPa\x9d"
     "b\x07z",
     {ch('z')}},
    {"another C1 ends it", "\x1b]0;a\x85z", {ch('z')}},
    {"controls inside are text", "\x1b]0;\r\x03\x7f\x08\t\x07z", {ch('z')}},
};

// A C1 control is ESC and the byte 0x40 below it, whether it comes as one
// byte (a terminal sending 8-bit controls) or as a UTF-8 character: a lone
// byte 0x80..0x9F is no character of UTF-8 input. A CSI or SS3 sequence so
// begun is swallowed whole and gives no key: keys come as ESC sequences,
// the program never asking for 8-bit controls.
inline const std::vector<Case> kC1ControlsActAsTheirEscapeSequences = {
    {"8-bit OSC",
     "a\x9d"
     "0;title\x07"
     "b",
     {ch('a'), ch('b')}},
    {"8-bit DCS to 8-bit ST",
     "a\x90"
     "1+r544e\x9c"
     "b",
     {ch('a'), ch('b')}},
    {"8-bit SOS, PM and APC",
     "\x98"
     "x\x9c\x9e"
     "x\x9c\x9f"
     "x\x9c"
     "b",
     {ch('b')}},
    {"OSC as a UTF-8 character",
     "a\xC2\x9D"
     "0;title\x07"
     "b",
     {ch('a'), ch('b')}},
    {"DCS as a UTF-8 character, to ST as one",
     "\xC2\x90q\xC2\x9C"
     "b",
     {ch('b')}},
    {"8-bit CSI A, no Up",
     "\x9b"
     "Az",
     {ch('z')}},
    {"8-bit CSI 3;5~, no Del",
     "\x9b"
     "3;5~z",
     {ch('z')}},
    {"8-bit CSI report", "x\x9b?1;2cz", {ch('x'), ch('z')}},
    {"CSI as a UTF-8 character, A, no Up",
     "\xC2\x9b"
     "Az",
     {ch('z')}},
    {"8-bit SS3 P, no F1", "\x8fPz", {ch('z')}},
    {"8-bit SS3 q, no keypad 1", "\x8fqz", {ch('z')}},
    {"SS3 as a UTF-8 character, q, no keypad 1", "\xC2\x8fqz", {ch('z')}},
    {"8-bit SS3 alone is no Alt+O", "\x8f", {}},
    {"8-bit SS3 before Enter is no Alt+O", "\x8f\r", {charKey(kEnter)}},
    {"8-bit DCS alone is no Alt+Shift+P", "\x90", {}},
    {"8-bit ST alone means nothing",
     "a\x9c"
     "b",
     {ch('a'), ch('b')}},
    {"other C1 controls mean nothing",
     "a\x85\x80\xC2\x85"
     "b",
     {ch('a'), ch('b')}},
    {"ESC before a C1 is the ESC key",
     "\x1b\x9b"
     "Az",
     {charKey(kEsc), ch('z')}},
    {"ESC before a UTF-8 C1 is the ESC key",
     "\x1b\xC2\x9b"
     "Az",
     {charKey(kEsc), ch('z')}},
    {"C1 cuts a CSI short",
     "\x1b[1;\x9b"
     "Bz",
     {ch('z')}},
    {"0x9C inside a character is that character", "\xC3\x9C", {ch('\x9A')}},
};

// ESC [ M and three characters: button, column and row plus 32, each a byte
// of any value, or a two-byte UTF-8 character past 127 (mode 1005).
inline const std::vector<Case> kOldestMouseReportsAreSwallowedWhole = {
    {"a click", "x\x1b[M !!y", {ch('x'), ch('y')}},
    {"bytes that would open sequences", "x\x1b[M\x1b[\xC3y", {ch('x'), ch('y')}},
    {"a release far right", "\x1b[M#\xFF\x38z", {ch('z')}},
    {"two in a row", "\x1b[M !!\x1b[M#!!z", {ch('z')}},
    {"cut short by silence", "\x1b[M !", {}},
    {"with parameters it is no mouse report", "\x1b[1Mz", {ch('z')}},
    {"a UTF-8 column (mode 1005)", "x\x1b[M \xC3\xA0!y", {ch('x'), ch('y')}},
    {"a UTF-8 row, last", "x\x1b[M !\xC3\xA0y", {ch('x'), ch('y')}},
    {"all three UTF-8", "\x1b[M\xC2\x80\xDF\xBF\xC4\x80z", {ch('z')}},
    {"a lead byte standing alone", "\x1b[M \xC3!z", {ch('z')}},
    {"a lead byte standing alone, last", "\x1b[M !\xC3z", {ch('z')}},
    {"8-bit CSI M", "\x9bM !!z", {ch('z')}},
};

// Every table above.
inline const std::vector<const std::vector<Case>*> kAllTables = {
    &kPlainCharacters,
    &kControlKeys,
    &kUtf8CharactersBecomeCodePageBytes,
    &kCharactersWithoutCodePageByteAreDropped,
    &kMalformedUtf8IsDroppedWhole,
    &kXtermAndVteSequences,
    &kModifiersLeaveTheKey,
    &kRxvtSequences,
    &kLinuxConsoleAndTmuxSequences,
    &kApplicationKeypad,
    &kAltWithOtherKeysIsDropped,
    &kUnknownSequencesAreSwallowedWhole,
    &kInterruptedSequencesDropTheirStart,
    &kEscapeKey,
    &kEscapeThenAControlKeyIsBothKeys,
    &kSequencesByTheGrammarAreSwallowedWhole,
    &kControlStringsAreSwallowedWhole,
    &kControlStringsEndAsTerminalsReadThem,
    &kC1ControlsActAsTheirEscapeSequences,
    &kOldestMouseReportsAreSwallowedWhole,
};

}  // namespace giro::decoder_cases

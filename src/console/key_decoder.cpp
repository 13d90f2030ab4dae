#include "console/key_decoder.h"

#include <algorithm>
#include <array>

#include "console/cp437.h"
#include "console/keys.h"

namespace giro {
namespace {

// What a sequence stands for: a character key or an extended key.
struct KeyCode {
  bool extended;
  std::uint8_t value;
};
constexpr KeyCode ext(Scan scan) { return {true, static_cast<std::uint8_t>(scan)}; }
constexpr KeyCode chr(std::uint8_t c) { return {false, c}; }

struct SequenceKey {
  std::string_view form;  // see sequenceForm
  KeyCode key;
};

// Every sequence we know, in the form sequenceForm gives it: the introducer
// ("[" for ESC [, "O" for ESC O, "[[" for ESC [ [), then for the VT220 style
// "ESC [ n ~" the key number n, then the final byte. Modifier parameters are
// not part of the form, so Shift, Ctrl and Alt leave the key as it is:
// "ESC [ 1 ; 5 A" and the older "ESC [ 5 A" are Up, "ESC [ 3 ; 2 ~" is Del.
// clang-format off
constexpr std::array kSequenceKeys = {
  // Cursor keys, Home and End in normal cursor mode: xterm, VTE (gnome-terminal
  // and friends), rxvt, the Linux console, tmux and screen.
  SequenceKey{"[A", ext(Scan::Up)},   SequenceKey{"[B", ext(Scan::Down)},
  SequenceKey{"[C", ext(Scan::Right)}, SequenceKey{"[D", ext(Scan::Left)},
  SequenceKey{"[H", ext(Scan::Home)}, SequenceKey{"[F", ext(Scan::End)},
  // The same in application cursor mode (SS3), as xterm, VTE, tmux and screen
  // send them once a full-screen program has asked for it.
  SequenceKey{"OA", ext(Scan::Up)},   SequenceKey{"OB", ext(Scan::Down)},
  SequenceKey{"OC", ext(Scan::Right)}, SequenceKey{"OD", ext(Scan::Left)},
  SequenceKey{"OH", ext(Scan::Home)}, SequenceKey{"OF", ext(Scan::End)},
  // rxvt: Shift+arrow "ESC [ a".."ESC [ d", Ctrl+arrow "ESC O a".."ESC O d".
  SequenceKey{"[a", ext(Scan::Up)},   SequenceKey{"[b", ext(Scan::Down)},
  SequenceKey{"[c", ext(Scan::Right)}, SequenceKey{"[d", ext(Scan::Left)},
  SequenceKey{"Oa", ext(Scan::Up)},   SequenceKey{"Ob", ext(Scan::Down)},
  SequenceKey{"Oc", ext(Scan::Right)}, SequenceKey{"Od", ext(Scan::Left)},
  // F1..F4 as SS3 (xterm, VTE, tmux, screen), and as CSI once modified
  // ("ESC [ 1 ; 2 P", xterm and VTE).
  SequenceKey{"OP", ext(Scan::F1)}, SequenceKey{"OQ", ext(Scan::F2)},
  SequenceKey{"OR", ext(Scan::F3)}, SequenceKey{"OS", ext(Scan::F4)},
  SequenceKey{"[P", ext(Scan::F1)}, SequenceKey{"[Q", ext(Scan::F2)},
  SequenceKey{"[R", ext(Scan::F3)}, SequenceKey{"[S", ext(Scan::F4)},
  // The Linux console's F1..F5: "ESC [ [ A".."ESC [ [ E".
  SequenceKey{"[[A", ext(Scan::F1)}, SequenceKey{"[[B", ext(Scan::F2)},
  SequenceKey{"[[C", ext(Scan::F3)}, SequenceKey{"[[D", ext(Scan::F4)},
  SequenceKey{"[[E", ext(Scan::F5)},
  // VT220 style "ESC [ n ~", sent by every family for the editing keys and
  // F5..F12. 1 and 4 are Home and End on the Linux console, tmux and screen;
  // 7 and 8 are rxvt's Home and End; 11..14 are F1..F4 on rxvt and old xterm.
  // rxvt marks modifiers with the final ^ (Ctrl), $ (Shift) or @ (Ctrl+Shift)
  // in place of ~; those read as ~.
  SequenceKey{"[1~", ext(Scan::Home)}, SequenceKey{"[2~", ext(Scan::Ins)},
  SequenceKey{"[3~", ext(Scan::Del)},  SequenceKey{"[4~", ext(Scan::End)},
  SequenceKey{"[5~", ext(Scan::PgUp)}, SequenceKey{"[6~", ext(Scan::PgDn)},
  SequenceKey{"[7~", ext(Scan::Home)}, SequenceKey{"[8~", ext(Scan::End)},
  SequenceKey{"[11~", ext(Scan::F1)},  SequenceKey{"[12~", ext(Scan::F2)},
  SequenceKey{"[13~", ext(Scan::F3)},  SequenceKey{"[14~", ext(Scan::F4)},
  SequenceKey{"[15~", ext(Scan::F5)},  SequenceKey{"[17~", ext(Scan::F6)},
  SequenceKey{"[18~", ext(Scan::F7)},  SequenceKey{"[19~", ext(Scan::F8)},
  SequenceKey{"[20~", ext(Scan::F9)},  SequenceKey{"[21~", ext(Scan::F10)},
  SequenceKey{"[23~", ext(Scan::F11)}, SequenceKey{"[24~", ext(Scan::F12)},
  // The numeric keypad in application mode (VT100): Tab, Enter, = and the
  // operators and digits come back as the characters they carry.
  SequenceKey{"OI", chr(kTab)}, SequenceKey{"OM", chr(kEnter)}, SequenceKey{"OX", chr('=')},
  SequenceKey{"Oj", chr('*')}, SequenceKey{"Ok", chr('+')}, SequenceKey{"Ol", chr(',')},
  SequenceKey{"Om", chr('-')}, SequenceKey{"On", chr('.')}, SequenceKey{"Oo", chr('/')},
  SequenceKey{"Op", chr('0')}, SequenceKey{"Oq", chr('1')}, SequenceKey{"Or", chr('2')},
  SequenceKey{"Os", chr('3')}, SequenceKey{"Ot", chr('4')}, SequenceKey{"Ou", chr('5')},
  SequenceKey{"Ov", chr('6')}, SequenceKey{"Ow", chr('7')}, SequenceKey{"Ox", chr('8')},
  SequenceKey{"Oy", chr('9')},
};
// clang-format on

constexpr unsigned char kBel = 7;
constexpr unsigned char kCan = 0x18;
constexpr unsigned char kSub = 0x1A;
// Finals of the VT220 style, rxvt's modified ones included.
constexpr std::string_view kNumberedFinals = "~^$@";
// What opens a control string after ESC: OSC, DCS, SOS, PM and APC.
constexpr std::string_view kStringIntroducers = "]PX^_";
// A key number longer than this is no key.
constexpr std::size_t kMaxKeyNumberDigits = 3;

bool isC1(char32_t c) { return c >= 0x80 && c <= 0x9F; }
bool isContinuation(unsigned char b) { return (b & 0xC0) == 0x80; }
bool isParameterByte(unsigned char b) { return b >= 0x30 && b <= 0x3F; }
bool isIntermediateByte(unsigned char b) { return b >= 0x20 && b <= 0x2F; }
bool isFinalByte(unsigned char b) { return b >= 0x40 && b <= 0x7E; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isLetter(unsigned char b) { return (b >= 'a' && b <= 'z') || (b >= 'A' && b <= 'Z'); }

std::string keyText(KeyCode key) { return key.extended ? extendedKey(key.value) : charKey(key.value); }

// The form under which a complete sequence stands in kSequenceKeys, or the
// empty text when it cannot be a key (private markers, sub-parameters,
// intermediates, a VT220 final without a key number).
std::string sequenceForm(std::string_view sequence) {
  const std::string_view introducer = sequence.substr(1, 1);
  if (sequence.substr(1, 2) == "[[") return std::string(sequence.substr(1));
  const std::string_view body = sequence.substr(2, sequence.size() - 3);
  const char final = sequence.back();
  if (!std::all_of(body.begin(), body.end(), [](char c) { return isDigit(c) || c == ';'; })) return {};
  // Built by appending: GCC 12 at -O3 takes string + char for an overlapping
  // copy and warns (-Wrestrict).
  std::string form(introducer);
  if (introducer == "O" || kNumberedFinals.find(final) == std::string_view::npos) {
    form += final;
    return form;
  }
  // rxvt sends its modified keys with the key number alone.
  if (final != '~' && body.find(';') != std::string_view::npos) return {};
  std::string_view number = body.substr(0, body.find(';'));
  while (number.size() > 1 && number.front() == '0') number.remove_prefix(1);
  if (number.empty() || number.size() > kMaxKeyNumberDigits) return {};
  form += number;
  form += '~';
  return form;
}

// A sequence begun by a C1 control is no key: keys come as ESC sequences,
// and the program never asks a terminal for 8-bit controls.
void emitSequence(const KeyDecoder& d, std::vector<std::string>& out) {
  if (d.overlong || d.byC1) return;
  const std::string form = sequenceForm(d.pending);
  const auto found = std::find_if(kSequenceKeys.begin(), kSequenceKeys.end(),
                                  [&form](const SequenceKey& entry) { return entry.form == form; });
  if (found != kSequenceKeys.end()) out.push_back(keyText(found->key));
}

void reset(KeyDecoder& d) {
  d.state = DecoderState::Idle;
  d.pending.clear();
  d.overlong = false;
  d.afterEscape = false;
  d.byC1 = false;
  d.stringLength = 0;
  d.mouseFields = 0;
  d.utf8Lead = 0;
  d.continuationsDue = 0;
}

void begin(KeyDecoder& d, DecoderState state, unsigned char b) {
  reset(d);
  d.state = state;
  d.pending.push_back(static_cast<char>(b));
}

void keep(KeyDecoder& d, unsigned char b) {
  if (d.pending.size() < kSequenceCapacity) {
    d.pending.push_back(static_cast<char>(b));
  } else {
    d.overlong = true;
  }
}

void startUtf8(KeyDecoder& d, unsigned char lead, bool afterEscape) {
  if (utf8Length(lead) == 0) {
    reset(d);
    return;
  }
  begin(d, DecoderState::Utf8, lead);
  d.afterEscape = afterEscape;
}

bool feedEscape(KeyDecoder& d, unsigned char b, std::vector<std::string>& out);

// A C1 control stands for ESC and the byte 0x40 below it (CSI for ESC [,
// ST for ESC \): those that open a sequence or a string open it, and the
// others mean nothing to keys. It comes as one byte 0x80..0x9F, which UTF-8
// input never holds outside a character, or as a UTF-8 character.
void feedC1(KeyDecoder& d, unsigned char c1, std::vector<std::string>& out) {
  const auto escForm = static_cast<unsigned char>(c1 - 0x40);
  reset(d);
  if (escForm != '[' && escForm != 'O' &&
      kStringIntroducers.find(static_cast<char>(escForm)) == std::string_view::npos)
    return;
  begin(d, DecoderState::Escape, kEsc);
  d.byC1 = true;
  feedEscape(d, escForm, out);
}

void feedIdle(KeyDecoder& d, unsigned char b, std::vector<std::string>& out) {
  if (b == kEsc) {
    begin(d, DecoderState::Escape, b);
  } else if (isC1(b)) {
    feedC1(d, b, out);
  } else if (b >= 0x80) {
    startUtf8(d, b, false);
  } else if (b == 127) {
    out.push_back(charKey(kBackspace));
  } else if (b != 0) {  // NUL would read as the start of an extended key
    out.push_back(charKey(b));
  }
}

// ESC with O, P or X opens a sequence or a string, so Alt+Shift with these
// letters only shows when nothing follows the letter.
bool onlyLetterAfterEscape(const KeyDecoder& d) {
  return !d.byC1 && d.pending.size() == 2 && d.stringLength == 0 &&
         isLetter(static_cast<unsigned char>(d.pending[1])) &&
         (d.state == DecoderState::Ss3 || d.state == DecoderState::ControlString);
}

// Each of these returns false when b cannot go on the pending sequence: the
// sequence is then dropped and b read afresh.

bool feedEscape(KeyDecoder& d, unsigned char b, std::vector<std::string>& out) {
  if (b == '[') {
    d.state = DecoderState::Csi;
    keep(d, b);
  } else if (b == 'O') {
    d.state = DecoderState::Ss3;
    keep(d, b);
  } else if (kStringIntroducers.find(static_cast<char>(b)) != std::string_view::npos) {
    d.state = DecoderState::ControlString;
    keep(d, b);
  } else if (b == kEsc) {
    out.push_back(charKey(kEsc));
    begin(d, DecoderState::Escape, b);
  } else if (isLetter(b)) {
    out.push_back(altLetterKey(static_cast<char>(b)));
    reset(d);
  } else if (b >= 0x80 && !isC1(b)) {
    startUtf8(d, b, true);
  } else if (b >= 0x20 && b < 0x7F) {
    reset(d);  // Alt with a key other than a letter means nothing here
  } else {
    // A control key (Enter, Ctrl+C, Backspace) or a C1 control goes on no
    // sequence: the ESC before it, however close, was a key of its own.
    out.push_back(charKey(kEsc));
    return false;
  }
  return true;
}

bool feedCsi(KeyDecoder& d, unsigned char b, std::vector<std::string>& out) {
  const std::string_view body = std::string_view(d.pending).substr(2);
  // rxvt's Shift form "ESC [ 3 $" ends on an intermediate byte; right after
  // a parameter digit it is taken as the final.
  // With more parameters it is an intermediate, as in the report
  // "ESC [ 1 ; 2 $ y".
  const bool rxvtShiftFinal =
      b == '$' && !d.overlong && !body.empty() && std::all_of(body.begin(), body.end(), isDigit);
  if (body.empty() && b == '[') {
    d.state = DecoderState::LinuxFunction;
    keep(d, b);
  } else if (body.empty() && b == 'M') {
    // No key sends ESC [ M: it is a mouse report (X10 form), as a program
    // that ended badly may have left the terminal sending them.
    d.state = DecoderState::MouseReport;
    keep(d, b);
  } else if (rxvtShiftFinal || isFinalByte(b)) {
    keep(d, b);
    emitSequence(d, out);
    reset(d);
  } else if (isParameterByte(b) || isIntermediateByte(b)) {
    keep(d, b);
  } else {
    return false;
  }
  return true;
}

bool feedLinuxFunction(KeyDecoder& d, unsigned char b, std::vector<std::string>& out) {
  if (!isIntermediateByte(b) && !isParameterByte(b) && !isFinalByte(b)) return false;
  keep(d, b);
  emitSequence(d, out);
  reset(d);
  return true;
}

// Besides the one final byte, SS3 takes parameter bytes before it: older
// xterms send a modified key as "ESC O 5 A".
bool feedSs3(KeyDecoder& d, unsigned char b, std::vector<std::string>& out) {
  if (isParameterByte(b)) {
    keep(d, b);
  } else if (isIntermediateByte(b) || isFinalByte(b)) {
    keep(d, b);
    emitSequence(d, out);
    reset(d);
  } else {
    if (onlyLetterAfterEscape(d)) out.push_back(altLetterKey('O'));
    return false;
  }
  return true;
}

// A control string as terminals read one (the DEC and ECMA-48 parser), the
// same for OSC, DCS, SOS, PM and APC, begun by ESC or by the C1 control:
//
//   what comes                      what becomes of the string, and of it
//   BEL, ESC \, ST (0x9C, C2 9C)    ends it; nothing typed
//   CAN, SUB                        cancels it; dropped with it, no key
//   ESC and anything but \          cuts it short; the ESC begins a
//                                   sequence, read as if no string had been
//   a C1 control, 8-bit or UTF-8    cuts it short; it opens its own
//                                   sequence or string, or means nothing
//   other bytes, UTF-8 characters   part of it, however many: counted, not
//                                   kept, never typed (a 0x9C inside a
//                                   character is part of that character)
//   250 ms of silence               gives it up, and an ESC at its end that
//                                   may have begun ST: what comes later is
//                                   keys, since a terminal sends its string
//                                   whole and ESC ] may have been Alt+]
bool feedControlString(KeyDecoder& d, unsigned char b, std::vector<std::string>& out) {
  if (d.continuationsDue > 0 && isContinuation(b)) {
    if (d.utf8Lead == 0xC2 && isC1(b)) {
      feedC1(d, b, out);  // the C1 control as a UTF-8 character: C2 and the byte itself
      return true;
    }
    --d.continuationsDue;
    ++d.stringLength;
    return true;
  }
  d.continuationsDue = 0;  // a character cut short is text like any other
  if (b == kBel) {
    reset(d);
  } else if (b == kEsc) {
    d.state = DecoderState::StringEscape;
  } else if (b == kCan || b == kSub) {
    reset(d);
  } else if (isC1(b)) {
    feedC1(d, b, out);
  } else {
    d.utf8Lead = b;
    d.continuationsDue = static_cast<std::uint8_t>(utf8Length(b) > 0 ? utf8Length(b) - 1 : 0);
    ++d.stringLength;
  }
  return true;
}

// Button, column and row, a character each: a byte of any value (X10), or
// a two-byte UTF-8 character for values past 95 (xterm's mode 1005). A byte
// that could lead such a character and is not followed by a continuation
// byte was one of its own.
constexpr std::uint8_t kMouseReportFields = 3;

bool feedMouseReport(KeyDecoder& d, unsigned char b) {
  if (d.continuationsDue > 0) {
    d.continuationsDue = 0;
    if (++d.mouseFields == kMouseReportFields) {
      reset(d);
      return isContinuation(b);
    }
    if (isContinuation(b)) return true;
  }
  if (utf8Length(b) == 2) {
    d.continuationsDue = 1;
  } else if (++d.mouseFields == kMouseReportFields) {
    reset(d);
  }
  return true;
}

bool feedStringEscape(KeyDecoder& d, unsigned char b, std::vector<std::string>& out) {
  if (b == '\\') {
    reset(d);
    return true;
  }
  // Any other ESC cuts the string short and begins a sequence of its own.
  begin(d, DecoderState::Escape, kEsc);
  return feedEscape(d, b, out);
}

bool feedUtf8(KeyDecoder& d, unsigned char b, std::vector<std::string>& out) {
  if (!isContinuation(b)) return false;
  d.pending.push_back(static_cast<char>(b));
  const auto lead = static_cast<unsigned char>(d.pending[0]);
  if (d.pending.size() < utf8Length(lead)) return true;
  const std::optional<char32_t> cp = decodeUtf8(d.pending);
  if (cp && isC1(*cp)) {
    if (d.afterEscape) out.push_back(charKey(kEsc));
    feedC1(d, static_cast<unsigned char>(*cp), out);
    return true;
  }
  const std::optional<std::uint8_t> byte = cp ? cp437FromUnicode(*cp) : std::nullopt;
  if (byte && !d.afterEscape) out.push_back(charKey(*byte));
  reset(d);
  return true;
}

bool feedPending(KeyDecoder& d, unsigned char b, std::vector<std::string>& out) {
  switch (d.state) {
    case DecoderState::Escape:
      return feedEscape(d, b, out);
    case DecoderState::Csi:
      return feedCsi(d, b, out);
    case DecoderState::LinuxFunction:
      return feedLinuxFunction(d, b, out);
    case DecoderState::Ss3:
      return feedSs3(d, b, out);
    case DecoderState::ControlString:
      return feedControlString(d, b, out);
    case DecoderState::StringEscape:
      return feedStringEscape(d, b, out);
    case DecoderState::MouseReport:
      return feedMouseReport(d, b);
    case DecoderState::Utf8:
      return feedUtf8(d, b, out);
    case DecoderState::Idle:
      break;
  }
  return false;
}

void feedByte(KeyDecoder& d, unsigned char b, std::vector<std::string>& out) {
  if (d.state != DecoderState::Idle && feedPending(d, b, out)) return;
  reset(d);
  feedIdle(d, b, out);
}

}  // namespace

void pushBytes(KeyDecoder& d, std::string_view bytes, std::int64_t nowMs, std::vector<std::string>& out) {
  for (const char c : bytes) feedByte(d, static_cast<unsigned char>(c), out);
  if (!bytes.empty()) d.lastByteMs = nowMs;
}

std::optional<std::int64_t> decoderDeadline(const KeyDecoder& d) {
  if (d.state == DecoderState::Idle) return std::nullopt;
  const std::int64_t wait = d.state == DecoderState::Escape ? kEscapeMilliseconds : kSequenceMilliseconds;
  return d.lastByteMs + wait;
}

void expire(KeyDecoder& d, std::int64_t nowMs, std::vector<std::string>& out) {
  const std::optional<std::int64_t> deadline = decoderDeadline(d);
  if (!deadline || nowMs < *deadline) return;
  // Alt+[ and Alt with the other introducers that are no letters mean
  // nothing here.
  if (d.state == DecoderState::Escape) {
    out.push_back(charKey(kEsc));
  } else if (onlyLetterAfterEscape(d)) {
    out.push_back(altLetterKey(d.pending[1]));
  }
  reset(d);
}

}  // namespace giro

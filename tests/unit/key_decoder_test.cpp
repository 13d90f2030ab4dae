/*
 * Feeds byte strings to a key decoder and compares the keys that come out, with every time passed
 * in as a number so that no test sleeps. Bytes go in through pushBytes, which appends finished
 * keys to the caller's list. What is still undecided stays in the decoder until more bytes settle
 * it or expire is called at or after decoderDeadline. Table-driven tests run each case through
 * decode on a fresh decoder, while the timing tests drive one decoder step by step, and the last
 * test checks that cutting the input differently changes nothing.
 */
#include "console/key_decoder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/keys.h"
#include "unit/key_decoder_cases.h"

namespace giro {
namespace {

using namespace decoder_cases;

// Milliseconds, on the same scale as the times given to pushBytes. It must stay later than any
// deadline a test can leave pending, or keys that only silence decides would be missing from the
// result.
constexpr std::int64_t kLongAfter = 1'000'000;

// Everything in one push, then silence long enough for any deadline.
Keys decode(std::string_view bytes) {
  KeyDecoder d;
  Keys out;
  pushBytes(d, bytes, 0, out);
  // Without this a trailing ESC would never show up, since the decoder holds it back in case a
  // sequence follows.
  expire(d, kLongAfter, out);
  return out;
}

void expectCases(const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    EXPECT_EQ(decode(c.bytes), c.keys) << c.what;
  }
}

TEST(KeyDecoder, PlainCharacters) { expectCases(kPlainCharacters); }

TEST(KeyDecoder, ControlKeys) { expectCases(kControlKeys); }

TEST(KeyDecoder, Utf8CharactersBecomeCodePageBytes) { expectCases(kUtf8CharactersBecomeCodePageBytes); }

TEST(KeyDecoder, CharactersWithoutCodePageByteAreDropped) {
  expectCases(kCharactersWithoutCodePageByteAreDropped);
}

TEST(KeyDecoder, MalformedUtf8IsDroppedWhole) { expectCases(kMalformedUtf8IsDroppedWhole); }

TEST(KeyDecoder, XtermAndVteSequences) { expectCases(kXtermAndVteSequences); }

TEST(KeyDecoder, ModifiersLeaveTheKey) { expectCases(kModifiersLeaveTheKey); }

TEST(KeyDecoder, RxvtSequences) { expectCases(kRxvtSequences); }

TEST(KeyDecoder, LinuxConsoleAndTmuxSequences) { expectCases(kLinuxConsoleAndTmuxSequences); }

TEST(KeyDecoder, ApplicationKeypad) { expectCases(kApplicationKeypad); }

// Scan codes follow the rows of the PC keyboard.
TEST(KeyDecoder, AltWithLetters) {
  const struct {
    std::string_view letters;
    std::uint8_t firstScan;
  } rows[] = {{"qwertyuiop", 16}, {"asdfghjkl", 30}, {"zxcvbnm", 44}};
  for (const auto& row : rows) {
    for (std::size_t i = 0; i < row.letters.size(); ++i) {
      const char lower = row.letters[i];
      const char upper = static_cast<char>(lower - 'a' + 'A');
      // The scan code is the row's first code plus the letter's place in the row: o is at index 8
      // of the first row, so 16 + 8 = 24.
      const std::string expected = extendedKey(static_cast<std::uint8_t>(row.firstScan + i));
      // The "!" must come out as a key of its own, which shows that the sequence ended at the
      // letter and took nothing after it.
      EXPECT_EQ(decode("\x1b"s + lower + "!"), (Keys{expected, ch('!')})) << "Alt+" << lower;
      // ESC O opens SS3, so Alt+Shift+O is only known by the silence after it.
      EXPECT_EQ(decode("\x1b"s + upper), Keys{expected}) << "Alt+Shift+" << lower;
    }
  }
}

TEST(KeyDecoder, AltWithOtherKeysIsDropped) { expectCases(kAltWithOtherKeysIsDropped); }

TEST(KeyDecoder, UnknownSequencesAreSwallowedWhole) { expectCases(kUnknownSequencesAreSwallowedWhole); }

TEST(KeyDecoder, InterruptedSequencesDropTheirStart) { expectCases(kInterruptedSequencesDropTheirStart); }

TEST(KeyDecoder, EscapeKey) { expectCases(kEscapeKey); }

TEST(KeyDecoder, EscapeThenAControlKeyIsBothKeys) {
  expectCases(kEscapeThenAControlKeyIsBothKeys);
  // Both at once, with no wait for a deadline.
  KeyDecoder d;
  Keys out;
  pushBytes(d, "\x1b\r", 0, out);
  EXPECT_EQ(out, (Keys{charKey(kEsc), charKey(kEnter)}));
  EXPECT_EQ(decoderDeadline(d), std::nullopt);
}

TEST(KeyDecoder, SequencesByTheGrammarAreSwallowedWhole) {
  expectCases(kSequencesByTheGrammarAreSwallowedWhole);
}

TEST(KeyDecoder, ControlStringsAreSwallowedWhole) { expectCases(kControlStringsAreSwallowedWhole); }

TEST(KeyDecoder, ControlStringsEndAsTerminalsReadThem) { expectCases(kControlStringsEndAsTerminalsReadThem); }

TEST(KeyDecoder, C1ControlsActAsTheirEscapeSequences) { expectCases(kC1ControlsActAsTheirEscapeSequences); }

TEST(KeyDecoder, OldestMouseReportsAreSwallowedWhole) { expectCases(kOldestMouseReportsAreSwallowedWhole); }

TEST(KeyDecoder, ControlStringWaitsForItsRest) {
  KeyDecoder d;
  Keys out;
  pushBytes(d, "\x1b]11;rgb:0000/", 100, out);
  // The literals tie this test to a wait of 250 ms: 100 + 250 here, and 300 + 250 after the second
  // push. They have to change along with kSequenceMilliseconds.
  EXPECT_EQ(decoderDeadline(d), 350);
  pushBytes(d, "0000/0000\x1b", 300, out);
  EXPECT_EQ(decoderDeadline(d), 550) << "an ESC inside the string waits as long as the string";
  // One millisecond before the deadline nothing may be given up, so the backslash that follows
  // still completes the terminator.
  expire(d, 549, out);
  pushBytes(d, "\\", 549, out);
  EXPECT_EQ(decoderDeadline(d), std::nullopt);
  pushBytes(d, "k", 600, out);
  EXPECT_EQ(out, Keys{ch('k')});
}

TEST(KeyDecoder, LoneEscapeOnlyAfterItsDeadline) {
  KeyDecoder d;
  Keys out;
  EXPECT_EQ(decoderDeadline(d), std::nullopt);
  pushBytes(d, "\x1b", 1000, out);
  EXPECT_EQ(decoderDeadline(d), 1000 + kEscapeMilliseconds);
  expire(d, 1000 + kEscapeMilliseconds - 1, out);
  EXPECT_TRUE(out.empty());
  // The deadline itself already counts as expired; the millisecond before it does not.
  expire(d, 1000 + kEscapeMilliseconds, out);
  EXPECT_EQ(out, Keys{charKey(kEsc)});
  EXPECT_EQ(decoderDeadline(d), std::nullopt);
  // The ESC has been handed out as a key by now, so these bytes no longer form an arrow key and
  // arrive as plain characters.
  pushBytes(d, "[A", 1100, out);
  EXPECT_EQ(out, (Keys{charKey(kEsc), ch('['), ch('A')}));
}

TEST(KeyDecoder, SequenceUnderWayWaitsLonger) {
  KeyDecoder d;
  Keys out;
  pushBytes(d, "\x1b", 0, out);
  pushBytes(d, "[", 10, out);
  // The second push replaces the short wait for a lone ESC with the longer one, counted from that
  // push and not from the ESC.
  EXPECT_EQ(decoderDeadline(d), 10 + kSequenceMilliseconds);
  // This moment is past the deadline the ESC had on its own. The check means something only while
  // kEscapeMilliseconds is smaller than kSequenceMilliseconds.
  expire(d, kEscapeMilliseconds + 10, out);
  expire(d, 10 + kSequenceMilliseconds - 1, out);
  EXPECT_TRUE(out.empty());
  pushBytes(d, "1;5", 100, out);
  pushBytes(d, "A", 200, out);
  EXPECT_EQ(out, Keys{ext(Scan::Up)});
  EXPECT_EQ(decoderDeadline(d), std::nullopt);
}

TEST(KeyDecoder, ExpiredSequencesAreResolved) {
  // The pending bytes are pushed at 500 and must give atDeadline when their wait ends. The after
  // bytes, pushed at 1000, must give afterKeys from a decoder that has forgotten the pending ones.
  struct TimedCase {
    const char* what;
    std::string pending;
    Keys atDeadline;
    std::string after;
    Keys afterKeys;
  };
  const TimedCase cases[] = {
      {"ESC O is Alt+O", "\x1bO", {extendedKey(24)}, "A", {ch('A')}},
      {"ESC [ is dropped", "\x1b[", {}, "A", {ch('A')}},
      {"a CSI cut short is dropped", "\x1b[1;5", {}, "A", {ch('A')}},
      {"ESC [ [ is dropped", "\x1b[[", {}, "A", {ch('A')}},
      {"SS3 with parameters is dropped", "\x1bO5", {}, "A", {ch('A')}},
      {"part of a UTF-8 character is dropped", "\xC3", {}, "\xA9", {}},
      // A terminal sends its string whole; ESC ] may have been Alt+] typed
      // before the keys that follow it.
      {"a string is given up: its rest is keys",
       "\x1b]0;ti",
       {},
       "tle\x07",
       {ch('t'), ch('l'), ch('e'), ch('\x07')}},
      {"an 8-bit OSC is given up",
       "\x9d"
       "0;ti",
       {},
       "tle",
       {ch('t'), ch('l'), ch('e')}},
      {"an ESC ending a string is dropped", "\x1b]0;x\x1b", {}, "\\", {ch('\\')}},
      {"a mouse report with a lead byte last is dropped", "\x1b[M !\xC3", {}, "!", {ch('!')}},
  };
  for (const TimedCase& c : cases) {
    KeyDecoder d;
    Keys out;
    pushBytes(d, c.pending, 500, out);
    ASSERT_EQ(decoderDeadline(d), 500 + kSequenceMilliseconds) << c.what;
    expire(d, 500 + kSequenceMilliseconds - 1, out);
    EXPECT_TRUE(out.empty()) << c.what;
    expire(d, 500 + kSequenceMilliseconds, out);
    EXPECT_EQ(out, c.atDeadline) << c.what;
    EXPECT_EQ(decoderDeadline(d), std::nullopt) << c.what;
    // Emptied so that afterKeys lists only what the later bytes produce.
    out.clear();
    pushBytes(d, c.after, 1000, out);
    EXPECT_EQ(out, c.afterKeys) << c.what;
  }
}

TEST(KeyDecoder, UnresolvedSequenceCarriesOnWhenItsRestComesLate) {
  KeyDecoder d;
  Keys out;
  pushBytes(d, "\x1b", 0, out);
  // Time passing resolves nothing by itself: this push comes long after the deadline, but expire
  // was not called in between, so the ESC still joins the rest into Up.
  pushBytes(d, "[A", 10 * kSequenceMilliseconds, out);
  EXPECT_EQ(out, Keys{ext(Scan::Up)});
}

TEST(KeyDecoder, SplitsDecodeLikeOnePush) {
  // The stream ends in a lone ESC, so its last key appears only at the final expire. The literal
  // is broken after \x9b because the A behind it would otherwise be read as another hex digit.
  const std::string stream =
      "a\x1b[1;5A\xC3\xA9\x1bOP\x1b[[C\x1b[3$\x1bx\x1b[200~z\xF0\x9F\x98\x80\x1b\x1b[B\r"
      "\xE2\x95\x91\x1bO5A\x1b[24~\x1bOM\x1b[?25h\x7f\x1b\r\x1b]11;rgb:0000/0000/0000\x1b\\q"
      "\x1b]0;\xC5\x9C\x9c"
      "k\x1b[M \xC3\xA0!\xC2\x9b"
      "A\x9d"
      "x\x18"
      "\x1b[1;2$y\x1bP1+r\x07\x1b\x03\x1b";
  // Some parts of the stream add no key: the four-byte character F0 9F 98 80 vanishes, and so does
  // ESC [200~, leaving just the z after it. ESC [1;5A gives a plain Up, and C3 A9 becomes the
  // single byte 82.
  const Keys whole = {
      ch('a'),         ext(Scan::Up),  ch('\x82'),      ext(Scan::F1),       ext(Scan::F3),   ext(Scan::Del),
      extendedKey(45), ch('z'),        charKey(kEsc),   ext(Scan::Down),     charKey(kEnter), ch('\xBA'),
      ext(Scan::Up),   ext(Scan::F12), charKey(kEnter), charKey(kBackspace), charKey(kEsc),   charKey(kEnter),
      ch('q'),         ch('k'),        charKey(kEsc),   charKey(kCtrlC),     charKey(kEsc)};
  // Checked first and fatally, so that a failure below can only come from where the stream was
  // cut.
  ASSERT_EQ(decode(stream), whole);
  for (std::size_t i = 0; i <= stream.size(); ++i) {
    // Starting at i allows empty pieces, which covers two-piece splits and pushes of nothing. The
    // number of runs grows with the square of the stream's length, so additions to it cost time.
    for (std::size_t j = i; j <= stream.size(); ++j) {
      KeyDecoder d;
      Keys out;
      pushBytes(d, std::string_view(stream).substr(0, i), 0, out);
      // Expiring at 1 and 3 must change nothing, even when a cut falls right after an ESC. That
      // holds only while the shortest wait is longer than these few milliseconds.
      expire(d, 1, out);
      pushBytes(d, std::string_view(stream).substr(i, j - i), 2, out);
      expire(d, 3, out);
      pushBytes(d, std::string_view(stream).substr(j), 4, out);
      expire(d, kLongAfter, out);
      ASSERT_EQ(out, whole) << "split at " << i << " and " << j;
    }
  }
  KeyDecoder d;
  Keys out;
  std::int64_t now = 0;
  // Each view covers the loop's own copy of one byte and is valid only during that call.
  for (const char c : stream) pushBytes(d, std::string_view(&c, 1), ++now, out);
  expire(d, kLongAfter, out);
  EXPECT_EQ(out, whole);
}

}  // namespace
}  // namespace giro

#pragma once
// Turns what a terminal sends for key presses into key texts. A pure
// push-parser: bytes and the time they came in, key texts out; reading the
// terminal and keeping the clock are the host's business.
//
// Only expire() resolves by time: pushBytes always carries a sequence on,
// however late its next bytes come. So a host that reads everything the
// terminal has before it calls expire() never splits a sequence that had
// arrived whole.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace giro {

// A lone ESC is the ESC key when nothing follows it for this long.
inline constexpr std::int64_t kEscapeMilliseconds = 25;
// A sequence or a control string under way (ESC [ ..., ESC O, ESC ] ...,
// part of a UTF-8 character) waits this long after its latest byte before it
// is given up.
inline constexpr std::int64_t kSequenceMilliseconds = 250;
// Bytes of a sequence that are kept; a longer one is still read up to its
// final byte, and then swallowed.
inline constexpr std::size_t kSequenceCapacity = 32;

enum class DecoderState : std::uint8_t {
  Idle,           // nothing pending
  Escape,         // ESC
  Csi,            // ESC [ and its parameter and intermediate bytes
  LinuxFunction,  // ESC [ [ (the Linux console's F1..F5), one byte to come
  Ss3,            // ESC O and its parameter bytes
  // ESC ], ESC P, ESC X, ESC ^ or ESC _ (or their C1 controls) and the string
  // after it, swallowed to its end however long: counted, never kept
  ControlString,
  StringEscape,  // an ESC inside a control string: with a backslash it ends it
  MouseReport,   // ESC [ M of a mouse report in the oldest form, three characters to come
  Utf8,          // the first bytes of a UTF-8 character
};

struct KeyDecoder {
  DecoderState state = DecoderState::Idle;
  std::string pending;           // the unfinished sequence, at most kSequenceCapacity bytes
  bool overlong = false;         // bytes beyond the capacity came and were not kept
  bool afterEscape = false;      // the UTF-8 character came with Alt, so it is dropped
  bool byC1 = false;             // begun by a C1 control, not ESC: no Alt with a letter
  std::size_t stringLength = 0;  // bytes of the control string so far, none kept
  std::uint8_t mouseFields = 0;  // characters of the mouse report so far
  // In a control string or a mouse report: the lead byte of the UTF-8
  // character under way, and how many of its continuation bytes are to come.
  std::uint8_t utf8Lead = 0;
  std::uint8_t continuationsDue = 0;
  std::int64_t lastByteMs = 0;  // when the latest pending byte came
};

// Bytes that arrived at nowMs (a monotonic clock in milliseconds). Appends
// complete key texts to out, in order.
void pushBytes(KeyDecoder& d, std::string_view bytes, std::int64_t nowMs, std::vector<std::string>& out);
// The time by which the pending bytes must be resolved by expire(); nothing
// when nothing is pending.
std::optional<std::int64_t> decoderDeadline(const KeyDecoder& d);
// Resolves pending bytes whose deadline has passed at nowMs: a lone ESC
// becomes the ESC key, ESC O, ESC P and ESC X become Alt with the letter,
// anything else unfinished is dropped whole.
void expire(KeyDecoder& d, std::int64_t nowMs, std::vector<std::string>& out);

}  // namespace giro

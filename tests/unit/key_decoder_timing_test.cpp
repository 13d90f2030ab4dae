// The decoder's two waits in literal milliseconds: 25 for a lone ESC, 250
// after the latest byte of a sequence under way.

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "console/key_decoder.h"
#include "console/keys.h"

namespace giro {
namespace {

using Keys = std::vector<std::string>;

TEST(KeyDecoderTiming, ALoneEscIsTheEscKeyAfter25Milliseconds) {
  KeyDecoder d;
  Keys out;
  pushBytes(d, "\x1b", 1000, out);
  EXPECT_EQ(decoderDeadline(d), std::optional<std::int64_t>(1025));
  expire(d, 1024, out);
  EXPECT_TRUE(out.empty());
  // The limit itself counts as reached: 1024 leaves the ESC pending, 1025 turns it into a key.
  expire(d, 1025, out);
  EXPECT_EQ(out, Keys{charKey(kEsc)});
}

TEST(KeyDecoderTiming, ASequenceUnderWayIsGivenUp250MillisecondsAfterItsLatestByte) {
  KeyDecoder d;
  Keys out;
  pushBytes(d, "\x1b", 1000, out);
  pushBytes(d, "[", 1100, out);
  // The wait restarts at the latest byte: 1100 + 250 = 1350. The lone ESC's deadline of 1025 has
  // passed by then, but pushBytes does not act on it, so the bracket still joins the sequence.
  EXPECT_EQ(decoderDeadline(d), std::optional<std::int64_t>(1350));
  expire(d, 1349, out);
  EXPECT_EQ(decoderDeadline(d), std::optional<std::int64_t>(1350));
  pushBytes(d, "A", 1349, out);
  EXPECT_EQ(out, Keys{extendedKey(Scan::Up)});

  pushBytes(d, "\x1b[1", 2000, out);
  expire(d, 2250, out);
  EXPECT_EQ(decoderDeadline(d), std::nullopt);
  pushBytes(d, "A", 2251, out);
  // The sequence given up at 2250 adds no key, so the late A is plain text after the earlier Up.
  EXPECT_EQ(out, (Keys{extendedKey(Scan::Up), charKey('A')}));
}

}  // namespace
}  // namespace giro

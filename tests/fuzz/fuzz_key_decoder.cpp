// Feeds arbitrary terminal input to the key decoder in pieces, at times taken
// from the input, and checks what must hold for any input: every key text is
// one non-NUL byte or NUL and a scan code, no more keys come out than bytes
// went in, deadlines are kept, and how the bytes are split makes no
// difference while they come in time.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "console/key_decoder.h"

namespace {

using giro::KeyDecoder;

struct Piece {
  std::string_view bytes;
  std::int64_t gapMs;  // silence before the piece
  bool expireFirst;    // the host looks at the deadline before reading it
};

std::vector<Piece> cutIntoPieces(std::string_view data) {
  std::vector<Piece> pieces;
  while (data.size() >= 2) {
    const auto head = static_cast<std::uint8_t>(data[0]);
    const auto gap = static_cast<std::uint8_t>(data[1]);
    data.remove_prefix(2);
    const std::size_t length = std::min<std::size_t>(1 + (head & 0x1F), data.size());
    if (length == 0) break;
    pieces.push_back({data.substr(0, length), gap * 2, (head & 0x20) != 0});
    data.remove_prefix(length);
  }
  return pieces;
}

void check(bool condition) {
  if (!condition) std::abort();
}

void checkKeys(const std::vector<std::string>& keys) {
  for (const std::string& key : keys) {
    const bool character = key.size() == 1 && key[0] != '\0';
    const bool extended = key.size() == 2 && key[0] == '\0' && key[1] != '\0';
    check(character || extended);
  }
}

// The pieces at the times they give, with expire() whenever the host would call it.
std::vector<std::string> decodeTimed(const std::vector<Piece>& pieces, std::size_t byteCount) {
  KeyDecoder d;
  std::vector<std::string> out;
  std::int64_t now = 0;
  for (const Piece& piece : pieces) {
    now += piece.gapMs;
    if (piece.expireFirst) {
      const auto deadline = giro::decoderDeadline(d);
      const std::size_t before = out.size();
      giro::expire(d, now, out);
      if (deadline && now >= *deadline) {
        check(!giro::decoderDeadline(d));
      } else {
        check(out.size() == before);
        check(giro::decoderDeadline(d) == deadline);
      }
    }
    giro::pushBytes(d, piece.bytes, now, out);
    if (const auto deadline = giro::decoderDeadline(d)) check(*deadline >= now + giro::kEscapeMilliseconds);
  }
  if (const auto deadline = giro::decoderDeadline(d)) giro::expire(d, *deadline, out);
  check(!giro::decoderDeadline(d));
  check(out.size() <= byteCount);
  return out;
}

// The pieces all at once, so no deadline ever passes between them.
std::vector<std::string> decodeUntimed(const std::vector<Piece>& pieces) {
  KeyDecoder d;
  std::vector<std::string> out;
  for (const Piece& piece : pieces) {
    giro::expire(d, 0, out);
    giro::pushBytes(d, piece.bytes, 0, out);
  }
  giro::expire(d, giro::kSequenceMilliseconds, out);
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const std::vector<Piece> pieces = cutIntoPieces(input);
  std::string joined;
  for (const Piece& piece : pieces) joined += piece.bytes;

  const std::vector<std::string> timed = decodeTimed(pieces, joined.size());
  checkKeys(timed);

  const std::vector<std::string> split = decodeUntimed(pieces);
  const std::vector<std::string> whole = decodeUntimed({Piece{joined, 0, false}});
  checkKeys(whole);
  check(split == whole);
  check(whole.size() <= joined.size());
  return 0;
}

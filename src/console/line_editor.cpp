/*
 * Applies one key at a time to a line held in memory and reports what the caller has to show.
 * editLine settles break, Enter, Backspace and Esc itself, passes two-byte keys to editingKey and
 * leaves the rest to typeCharacter. Each path keeps the position within 0..text.size().
 */
#include "console/line_editor.h"

#include <array>
#include <cstdint>

#include "console/keys.h"

namespace giro {

namespace {

using Kind = EditOutcome::Kind;

// Bytes that never enter a typed text. NUL is no character of a key: it
// begins the two-byte text of a key that produces none.
constexpr std::array<bool, 32> kKeptOut = [] {
  std::array<bool, 32> out{};
  // 3, 8 and 27 are absent because editLine handles them before it looks here; other control
  // bytes, such as 1, are typed as characters.
  for (int b : {0, 7, 9, 10, 11, 12, 13, 28, 29, 30, 31}) out[b] = true;
  return out;
}();

EditOutcome typeCharacter(LineEdit& e, char c) {
  const bool grows = e.inserting || e.position == e.text.size();
  // A full line of 255 still accepts overwriting, which adds no length.
  if (grows && e.text.size() >= kMaxLineLength) return {Kind::Refused};
  if (grows)
    e.text.insert(e.position, 1, c);
  else
    e.text[e.position] = c;
  ++e.position;
  return {Kind::Redraw, e.position - 1, 0};
}

EditOutcome erase(LineEdit& e, std::size_t at, std::size_t count) {
  e.text.erase(at, count);
  return {Kind::Redraw, at, count};
}

// The editing keys that produce no character.
EditOutcome editingKey(LineEdit& e, const std::string& key) {
  if (isKey(key, Scan::Left)) {
    if (e.position > 0) --e.position;
  } else if (isKey(key, Scan::Right)) {
    // At the end, Right types a space, so a full line refuses it.
    if (e.position == e.text.size()) return typeCharacter(e, ' ');
    ++e.position;
  } else if (isKey(key, Scan::Home)) {
    e.position = 0;
  } else if (isKey(key, Scan::End)) {
    e.position = e.text.size();
  } else if (isKey(key, Scan::Ins)) {
    e.inserting = !e.inserting;
  } else if (isKey(key, Scan::Del)) {
    if (e.position < e.text.size()) return erase(e, e.position, 1);
  } else {
    return {Kind::Refused};
  }
  return {Kind::Moved};
}

}  // namespace

EditOutcome editLine(LineEdit& e, const std::string& key) {
  if (key.empty()) return {};
  // Must precede isExtended: this key also has two bytes starting with 0, and editingKey would
  // refuse it.
  if (key == breakKey()) return {Kind::Break};
  if (isExtended(key)) return editingKey(e, key);
  const auto c = static_cast<std::uint8_t>(key[0]);
  if (c == kEnter) return {Kind::Enter};
  if (c == kCtrlC) return {Kind::Break};
  if (c == kBackspace) {
    if (e.position == 0) return {};
    --e.position;
    return erase(e, e.position, 1);
  }
  if (c == kEsc) {
    // Taken before the clear, so the echo knows how many places to blank.
    const std::size_t length = e.text.size();
    e.text.clear();
    e.position = 0;
    return {Kind::Redraw, 0, length};
  }
  if (c < kKeptOut.size() && kKeptOut[c]) return {Kind::Refused};
  return typeCharacter(e, key[0]);
}

}  // namespace giro

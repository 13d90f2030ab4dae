/*
 * Turns captured terminal output into a grid of cells and reads text back from it. The parser
 * walks the bytes once, moving a row and column along and keeping a pen that colour sequences
 * change; each character is stored with the pen as it stands at that moment. The readers then work
 * on the finished grid by rows and columns counted from 1.
 */
#include "support/e2e/capture.h"

#include <algorithm>

namespace giro::e2e {
namespace {

std::vector<int> sgrParameters(std::string_view params) {
  // Starting with one 0 makes an empty sequence a reset, and an empty field counts as 0 as well:
  // "1;;31" gives 1, 0, 31.
  std::vector<int> n{0};
  for (char c : params)
    if (c == ';' || c == ':')
      n.push_back(0);
    else if (c >= '0' && c <= '9')
      n.back() = n.back() * 10 + (c - '0');
  return n;
}

struct Pen {
  TermColour fg, bg;
  bool bold = false;
};

// 38/48 are followed by 5;n or 2;r;g;b; returns how many further numbers it took.
std::size_t extendedColour(const std::vector<int>& n, std::size_t i, TermColour& target) {
  // The result is added to the caller's index, whose loop then steps on by one. In 38;5;4;1 the 5
  // and the 4 are taken here, and the 1 is read next as bold.
  if (i + 2 < n.size() && n[i + 1] == 5) {
    target = TermColour::palette(n[i + 2]);
    return 2;
  }
  if (i + 4 < n.size() && n[i + 1] == 2) {
    auto byte = [](int v) { return static_cast<std::uint8_t>(v); };
    target = TermColour::direct({byte(n[i + 2]), byte(n[i + 3]), byte(n[i + 4])});
    return 4;
  }
  // An incomplete or unknown form uses up the rest of the list, so its numbers are not mistaken
  // for colours or attributes of their own.
  return n.size() - i - 1;
}

void applySgr(Pen& pen, std::string_view params) {
  std::vector<int> n = sgrParameters(params);
  for (std::size_t i = 0; i < n.size(); ++i) {
    int p = n[i];
    if (p == 0) {
      pen = Pen{};
    } else if (p >= 30 && p <= 37) {
      pen.fg = TermColour::palette(p - 30);
    } else if (p >= 40 && p <= 47) {
      pen.bg = TermColour::palette(p - 40);
    } else if (p >= 90 && p <= 97) {
      pen.fg = TermColour::palette(p - 90 + 8);
    } else if (p >= 100 && p <= 107) {
      pen.bg = TermColour::palette(p - 100 + 8);
    } else if (p == 38) {
      i += extendedColour(n, i, pen.fg);
    } else if (p == 48) {
      i += extendedColour(n, i, pen.bg);
    } else if (p == 39) {
      pen.fg = TermColour{};
    } else if (p == 49) {
      pen.bg = TermColour{};
    } else if (p == 1 || p == 22) {
      pen.bold = p == 1;
    }
    // Anything else is an attribute (bold, underline, ...), not a colour.
  }
}

// The lead byte's top bits give the length: 0xC3 >> 5 is 6, so two bytes; 0xE2 >> 4 is 14, so
// three. Any other byte counts as one, which keeps the callers' loops moving.
std::size_t utf8Length(unsigned char lead) {
  if (lead < 0x80) return 1;
  if ((lead >> 5) == 6) return 2;
  if ((lead >> 4) == 14) return 3;
  if ((lead >> 3) == 30) return 4;
  return 1;
}

}  // namespace

std::string describe(const TermColour& c) {
  switch (c.kind) {
    case TermColour::Kind::Default:
      return "default";
    case TermColour::Kind::Palette:
      return "palette " + std::to_string(c.index);
    case TermColour::Kind::Rgb:
      break;
  }
  return "rgb " + std::to_string(c.rgb.r) + "," + std::to_string(c.rgb.g) + "," + std::to_string(c.rgb.b);
}

std::string Capture::rowText(int row) const {
  std::string text;
  for (int c = 1; c <= cols; ++c) text += at(row, c).text;
  return text;
}

std::string Capture::text() const {
  std::string text;
  for (int r = 1; r <= rows; ++r) text += trimmedRow(*this, r) + "\n";
  return text;
}

bool Capture::contains(std::string_view text) const {
  // Each row is searched by itself, so text that runs on into the next row is not found.
  for (int r = 1; r <= rows; ++r)
    if (rowText(r).find(text) != std::string::npos) return true;
  return false;
}

Capture parseCapture(std::string_view output, int rows, int cols) {
  Capture cap;
  cap.rows = rows;
  cap.cols = cols;
  cap.cells.resize(static_cast<std::size_t>(rows * cols));
  Pen pen;
  int row = 1, col = 1;
  std::size_t i = 0;
  // Stopping after the last row keeps surplus output from being written outside the cells.
  while (i < output.size() && row <= rows) {
    char ch = output[i];
    if (ch == '\n') {
      ++row;
      col = 1;
      ++i;
    } else if (ch == '\x1b') {
      if (i + 1 < output.size() && output[i + 1] == '[') {
        // A control sequence ends at its first byte from 0x40 to 0x7E. Those ending in m change
        // the pen, others are skipped, and one cut off by the end of the output ends the loop.
        std::size_t j = i + 2;
        while (j < output.size() && !(output[j] >= 0x40 && output[j] <= 0x7E)) ++j;
        if (j < output.size() && output[j] == 'm') applySgr(pen, output.substr(i + 2, j - i - 2));
        i = j + 1;
      } else {
        i += 2;
      }
    } else {
      std::size_t n = std::min(utf8Length(static_cast<unsigned char>(ch)), output.size() - i);
      // Characters beyond the right edge are dropped, not wrapped; the column counts on until a
      // line end resets it.
      if (col <= cols)
        cap.cells[static_cast<std::size_t>((row - 1) * cols + (col - 1))] =
            CapturedCell{std::string(output.substr(i, n)), pen.fg, pen.bg, pen.bold};
      ++col;
      i += n;
    }
  }
  return cap;
}

std::string trimmedRow(const Capture& cap, int row) {
  std::string text = cap.rowText(row);
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

std::string textAt(const Capture& cap, int row, int col, int length) {
  std::string text;
  // Stops at the right edge, so the result can be shorter than asked for.
  for (int c = col; c < col + length && c <= cap.cols; ++c) text += cap.at(row, c).text;
  return text;
}

std::vector<std::string> characters(std::string_view text) {
  std::vector<std::string> out;
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t n = std::min(utf8Length(static_cast<unsigned char>(text[i])), text.size() - i);
    out.emplace_back(text.substr(i, n));
    i += n;
  }
  return out;
}

}  // namespace giro::e2e

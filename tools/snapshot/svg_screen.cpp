#include "snapshot/svg_screen.h"

#include <array>
#include <cstdio>
#include <string_view>

#include "console/cp437.h"

namespace giro::snapshot {

namespace {

// How far the baseline sits above the bottom of its cell.
constexpr int kDescent = 5;

std::string hexColour(Rgb c) {
  char text[8];
  std::snprintf(text, sizeof text, "#%02x%02x%02x", c.r, c.g, c.b);
  return text;
}

// The colours go through the palette, as on the display.
Rgb foregroundOf(const Screen& s, const Cell& cell) { return displayColour(s.palette[cell.fg & 15]); }
Rgb backgroundOf(const Screen& s, const Cell& cell) { return displayColour(s.palette[cell.bg & 15]); }

struct Escape {
  char32_t glyph;
  std::string_view text;
};
constexpr std::array<Escape, 5> kEscapes = {{
    {U'&', "&amp;"},
    {U'<', "&lt;"},
    {U'>', "&gt;"},
    {U'"', "&quot;"},
    {U'\'', "&apos;"},
}};

void appendEscaped(std::string& out, char32_t glyph) {
  for (const Escape& e : kEscapes)
    if (e.glyph == glyph) {
      out += e.text;
      return;
    }
  appendUtf8(out, glyph);
}

bool blank(const Cell& cell) {
  const char32_t glyph = cp437Glyph(cell.ch);
  return glyph == U' ' || glyph == U'\u00a0';
}

// Cells whose background differs from the screen's, in runs of one colour.
void drawBackgrounds(const Screen& s, Rgb screenColour, std::string& out) {
  for (int r = 1; r <= kRows; ++r) {
    int c = 1;
    while (c <= kCols) {
      const Rgb colour = backgroundOf(s, s.at(r, c));
      int end = c;
      while (end < kCols && backgroundOf(s, s.at(r, end + 1)) == colour) ++end;
      if (!(colour == screenColour)) {
        out += "<rect x=\"" + std::to_string((c - 1) * kCellWidth) + "\" y=\"" +
               std::to_string((r - 1) * kCellHeight) + "\" width=\"" +
               std::to_string((end - c + 1) * kCellWidth) + "\" height=\"" + std::to_string(kCellHeight) +
               "\" fill=\"" + hexColour(colour) + "\"/>\n";
      }
      c = end + 1;
    }
  }
}

// One <text> for cells first..last of a row, every glyph placed in its own
// cell so that the grid holds whatever the font's widths.
void drawRun(const Screen& s, int row, int first, int last, std::string& out) {
  out += "<text y=\"" + std::to_string(row * kCellHeight - kDescent) + "\" x=\"";
  for (int c = first; c <= last; ++c) {
    if (c > first) out += ' ';
    out += std::to_string((c - 1) * kCellWidth);
  }
  out += "\" fill=\"" + hexColour(foregroundOf(s, s.at(row, first))) + "\">";
  for (int c = first; c <= last; ++c) appendEscaped(out, cp437Glyph(s.at(row, c).ch));
  out += "</text>\n";
}

// Runs of one foreground colour; blanks show no colour, so they join the run
// they stand in and never start or end one.
void drawRow(const Screen& s, int row, std::string& out) {
  int first = 0;  // 0: no run open
  int last = 0;
  for (int c = 1; c <= kCols; ++c) {
    const Cell& cell = s.at(row, c);
    if (blank(cell)) continue;
    if (first != 0 && !(foregroundOf(s, cell) == foregroundOf(s, s.at(row, first)))) {
      drawRun(s, row, first, last, out);
      first = 0;
    }
    if (first == 0) first = c;
    last = c;
  }
  if (first != 0) drawRun(s, row, first, last, out);
}

}  // namespace

std::string svgOf(const Screen& screen) {
  const int width = kCols * kCellWidth;
  const int height = kRows * kCellHeight;
  const Rgb screenColour = displayColour(screen.palette[0]);
  std::string out;
  out += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
  out += "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + std::to_string(width) + "\" height=\"" +
         std::to_string(height) + "\" viewBox=\"0 0 " + std::to_string(width) + " " + std::to_string(height) +
         "\" font-family=\"'DejaVu Sans Mono', Menlo, Consolas, 'Liberation Mono', monospace\" font-size=\"" +
         std::to_string(kFontSize) + "\" xml:space=\"preserve\">\n";
  out += "<rect width=\"100%\" height=\"100%\" fill=\"" + hexColour(screenColour) + "\"/>\n";
  drawBackgrounds(screen, screenColour, out);
  for (int r = 1; r <= kRows; ++r) drawRow(screen, r, out);
  out += "</svg>\n";
  return out;
}

}  // namespace giro::snapshot

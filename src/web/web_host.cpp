#include "web/web_host.h"

#include <emscripten/emscripten.h>

#include <array>
#include <string>
#include <vector>

#include "console/browser_keys.h"
#include "console/cp437.h"

// The page's side, in page.js: Module.page.
// clang-format off
EM_JS(void, pageAttach, (void* host, char* keyName, char* keyCode), {
  Module.page.attach(host, keyName, keyCode);
});
EM_JS(void, pageShow, (const std::uint32_t* changes, int count, int cursor, int cursorShown), {
  Module.page.show(HEAPU32.subarray(changes >> 2, (changes >> 2) + count * 4), cursor, cursorShown !== 0);
});
EM_JS(void, pageBell, (), { Module.page.bell(); });
EM_JS(void, pageEnd, (int status), { Module.page.end(status); });
EM_ASYNC_JS(int, pageSleep, (int milliseconds, int untilKey), {
  return await Module.page.sleep(milliseconds, untilKey !== 0);
});
EM_ASYNC_JS(void, pageHalt, (), { await new Promise(() => {}); });
// clang-format on

namespace giro {

namespace {

// The modifier bits as page.js sends them.
constexpr int kCtrl = 1, kAlt = 2, kMeta = 4, kShift = 8;

std::uint32_t packed(Rgb c) { return (std::uint32_t{c.r} << 16) | (std::uint32_t{c.g} << 8) | c.b; }

// The cells that differ from what the page shows, as index, glyph, fg, bg.
void flush(WebHost& h, const Console& con) {
  const Screen& s = con.screen;
  std::array<std::uint32_t, 16> colours;
  for (std::size_t n = 0; n < colours.size(); ++n) colours[n] = packed(displayColour(s.palette[n]));
  std::vector<std::uint32_t> changes;
  for (int i = 0; i < kRows * kCols; ++i) {
    const Cell& cell = s.cells[static_cast<std::size_t>(i)];
    const PageCell now{cp437Glyph(cell.ch), colours[cell.fg & 15], colours[cell.bg & 15]};
    PageCell& before = h.shown[static_cast<std::size_t>(i)];
    if (h.drawn && now == before) continue;
    before = now;
    changes.insert(changes.end(), {static_cast<std::uint32_t>(i), now.glyph, now.fg, now.bg});
  }
  h.drawn = true;
  // Column 81, a pending wrap, shows the cursor on the row's last cell. The
  // page keeps its input over the cursor's cell, shown or not.
  const int col = s.col > kCols ? kCols : s.col;
  const int cursor = (s.row - 1) * kCols + (col - 1);
  if (changes.empty() && cursor == h.cursorIndex && s.cursorVisible == h.cursorShown) return;
  h.cursorIndex = cursor;
  h.cursorShown = s.cursorVisible;
  pageShow(changes.data(), static_cast<int>(changes.size() / 4), cursor, s.cursorVisible ? 1 : 0);
}

int waitOnPage(WebHost& h, Console& con, Wait w) {
  flush(h, con);
  if (w.milliseconds == 0) return 0;
  if (w.untilKey && !con.typeAhead.empty()) return 0;
  return pageSleep(w.milliseconds, w.untilKey ? 1 : 0);
}

}  // namespace

// The callbacks hold h by reference and h holds con's address, so neither may move or go while the
// page runs.
void openWebHost(WebHost& h, Console& con) {
  h.con = &con;
  con.host.wait = [&h](Console& c, Wait w) { return waitOnPage(h, c, w); };
  con.host.bell = [&h](Console& c) {
    flush(h, c);
    pageBell();
  };
  con.host.close = [&h](Console& c) { flush(h, c); };
  con.host.exit = [&h](Console& c, int status) {
    flush(h, c);
    pageEnd(status);
    // Nothing may run after the end; the page starts afresh.
    pageHalt();
  };
  pageAttach(&h, h.keyName.data(), h.keyCode.data());
}

bool takePageKey(WebHost& h, int modifiers) {
  h.keyName.back() = '\0';
  h.keyCode.back() = '\0';
  const std::string text = browserKeyText(BrowserKey{h.keyName.data(), h.keyCode.data(),
                                                     (modifiers & kCtrl) != 0, (modifiers & kAlt) != 0,
                                                     (modifiers & kMeta) != 0, (modifiers & kShift) != 0});
  if (text.empty() || h.con == nullptr) return false;
  typeKey(*h.con, text);
  return true;
}

}  // namespace giro

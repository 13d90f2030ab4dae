// Il Dottor Giroscopio in a web page: the page calls play() once it is
// ready, and again for every new game after the end.

#include <emscripten/emscripten.h>

#include "consultation/consultation.h"
#include "web/web_host.h"

// clang-format off
// Seconds since midnight, to the hundredth, by the page's clock.
EM_JS(double, pageTimeOfDay, (), {
  const now = new Date();
  return now.getHours() * 3600 + now.getMinutes() * 60 + now.getSeconds() +
         Math.floor(now.getMilliseconds() / 10) / 100;
});
// clang-format on

extern "C" {

EMSCRIPTEN_KEEPALIVE int play() {
  giro::Console con;
  giro::WebHost host;
  giro::openWebHost(host, con);
  return giro::runProgram(con, pageTimeOfDay());
}

// Called from the page's key handlers, also while the program waits: it
// only queues the key.
EMSCRIPTEN_KEEPALIVE int pageKey(void* host, int modifiers) {
  return giro::takePageKey(*static_cast<giro::WebHost*>(host), modifiers) ? 1 : 0;
}
}

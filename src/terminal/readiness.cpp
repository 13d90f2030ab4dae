/*
 * Waits on descriptors with poll's contract: on Apple systems the requests become select's sets
 * and its answer becomes revents again, elsewhere poll itself is called.
 */
#include "terminal/readiness.h"

#if defined(__APPLE__)
#include <fcntl.h>
#include <sys/select.h>
#endif

namespace giro {

#if defined(__APPLE__)

int waitForReadiness(pollfd* fds, int count, int timeoutMs) {
  fd_set in, out;
  FD_ZERO(&in);
  FD_ZERO(&out);
  int highest = -1;
  int closed = 0;
  for (int i = 0; i < count; ++i) {
    pollfd& p = fds[i];
    p.revents = 0;
    if (p.fd < 0) continue;
    // select cannot tell a closed descriptor but by failing for all of them.
    if (fcntl(p.fd, F_GETFD) < 0 || p.fd >= FD_SETSIZE) {
      // A number from FD_SETSIZE up is refused too, since FD_SET would write outside the set.
      p.revents = POLLNVAL;
      ++closed;
      continue;
    }
    if (p.events & POLLIN) FD_SET(p.fd, &in);
    if (p.events & POLLOUT) FD_SET(p.fd, &out);
    if (p.fd > highest) highest = p.fd;
  }
  // Bad descriptors are answer enough: nothing is waited for, and the open ones keep revents at 0.
  if (closed > 0) return closed;
  timeval wait{};
  timeval* limit = nullptr;
  if (timeoutMs >= 0) {
    wait.tv_sec = timeoutMs / 1000;
    // 1500 ms gives 1 s and 500000 µs.
    wait.tv_usec = (timeoutMs % 1000) * 1000;
    limit = &wait;
  }
  const int ready = select(highest + 1, &in, &out, nullptr, limit);
  if (ready <= 0) return ready;
  int told = 0;
  for (int i = 0; i < count; ++i) {
    pollfd& p = fds[i];
    if (p.fd < 0) continue;
    if (FD_ISSET(p.fd, &in)) p.revents |= POLLIN;
    if (FD_ISSET(p.fd, &out)) p.revents |= POLLOUT;
    // Counted per descriptor, as select counts one ready both ways twice.
    told += p.revents != 0;
  }
  return told;
}

#else

int waitForReadiness(pollfd* fds, int count, int timeoutMs) {
  return poll(fds, static_cast<nfds_t>(count), timeoutMs);
}

#endif

}  // namespace giro

/*
 * Opens a pipe whose ends are marked close-on-exec and, if asked, non-blocking; fds is written
 * only on success.
 */
#include "terminal/pipe.h"

#include <fcntl.h>
#include <unistd.h>

namespace giro {

bool openPipe(int (&fds)[2], bool nonBlocking) {
  int made[2];
  if (pipe(made) != 0) return false;
  for (int fd : made) {
    if (nonBlocking) fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
    fcntl(fd, F_SETFD, FD_CLOEXEC);
  }
  fds[0] = made[0];
  fds[1] = made[1];
  return true;
}

}  // namespace giro

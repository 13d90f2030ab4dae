#pragma once
// poll, where it can be trusted with a terminal. macOS's poll does not wait
// on terminal devices (it answers POLLNVAL at once), so there the same wait
// is made with select.

#include <poll.h>

namespace giro {

// As poll: the count of descriptors with something to tell, 0 at the
// timeout (milliseconds, -1 for none), -1 on failure.
int waitForReadiness(pollfd* fds, int count, int timeoutMs);

}  // namespace giro

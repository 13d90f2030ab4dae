#pragma once
// A pipe whose ends no program started later inherits (pipe2 is not
// everywhere: the flags are set one by one).

namespace giro {

// False when there is no pipe; then fds is untouched.
bool openPipe(int (&fds)[2], bool nonBlocking);

}  // namespace giro

// A terminfo library whose setupterm aborts, as a broken or hostile one
// may: whatever becomes of the program's terminfo reader must not touch the
// program's terminal.

#include <cstdlib>

extern "C" {

int setupterm(const char*, int, int*) { std::abort(); }
int tigetflag(const char*) { return 0; }
char* tigetstr(const char*) { return nullptr; }
}

/* The floor the benchmark measures every program against: the least that a
   program of the terminal does. It takes the terminal out of line mode,
   writes the first screen it is given (a file of bytes, giroscopio's own) in
   one write, and then for each key waits in poll, reads the key and writes
   one cell's bytes: the key itself. A dynamic C program, as a player's
   system builds one. */
#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

static char screen[1 << 16];

int main(int argc, char** argv) {
  ssize_t length = 0;
  if (argc > 1) {
    int fd = open(argv[1], O_RDONLY);
    if (fd >= 0) {
      length = read(fd, screen, sizeof screen);
      close(fd);
    }
  }
  struct termios modes;
  if (tcgetattr(0, &modes) == 0) {
    modes.c_lflag &= ~(tcflag_t)(ICANON | ECHO | ISIG | IEXTEN);
    modes.c_cc[VMIN] = 1;
    modes.c_cc[VTIME] = 0;
    tcsetattr(0, TCSANOW, &modes);
  }
  if (length > 0 && write(1, screen, (size_t)length) < 0) return 1;
  for (;;) {
    struct pollfd key = {0, POLLIN, 0};
    if (poll(&key, 1, -1) < 0) continue;
    char c;
    if (read(0, &c, 1) <= 0) return 0;
    if (write(1, &c, 1) < 0) return 1;
  }
}

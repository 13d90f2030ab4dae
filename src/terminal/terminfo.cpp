#include "terminal/terminfo.h"

#include <dlfcn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

namespace giro {

namespace {

// The library's soname, and the two functions of it the program calls.
constexpr const char* kTerminfoLibrary = "libtinfo.so.6";
using SetupTerm = int (*)(const char*, int, int*);
using GetFlag = int (*)(const char*);

enum Fact : unsigned char { kFound = 1, kDirectColour = 2, kBackgroundErase = 4 };

unsigned char readEntry(const char* term) {
  void* library = dlopen(kTerminfoLibrary, RTLD_NOW | RTLD_LOCAL);
  if (library == nullptr) return 0;
  const auto setupTerm = reinterpret_cast<SetupTerm>(dlsym(library, "setupterm"));
  const auto flag = reinterpret_cast<GetFlag>(dlsym(library, "tigetflag"));
  int status = 0;
  // With a status to fill in, a type without an entry is no error message.
  if (setupTerm == nullptr || flag == nullptr || setupTerm(term, STDOUT_FILENO, &status) != 0 || status != 1)
    return 0;
  unsigned char facts = kFound;
  if (flag("RGB") > 0 || flag("Tc") > 0) facts |= kDirectColour;
  if (flag("bce") > 0) facts |= kBackgroundErase;
  return facts;
}

}  // namespace

TerminfoLookup startTerminfoLookup(const char* term) {
  TerminfoLookup lookup;
  int pipeFds[2];
  if (term == nullptr || pipe(pipeFds) != 0) return lookup;
  const pid_t child = fork();
  if (child == 0) {
    close(pipeFds[0]);
    const unsigned char found = readEntry(term);
    (void)!write(pipeFds[1], &found, 1);
    _exit(0);
  }
  close(pipeFds[1]);
  if (child < 0) {
    close(pipeFds[0]);
    return lookup;
  }
  lookup.child = child;
  lookup.answer = pipeFds[0];
  return lookup;
}

TerminfoFacts finishTerminfoLookup(TerminfoLookup& lookup) {
  TerminfoFacts facts;
  if (lookup.child < 0) return facts;
  unsigned char found = 0;
  while (read(lookup.answer, &found, 1) < 0 && errno == EINTR) {
  }
  while (waitpid(lookup.child, nullptr, 0) < 0 && errno == EINTR) {
  }
  close(lookup.answer);
  lookup = TerminfoLookup{};
  facts.found = found & kFound;
  facts.directColour = found & kDirectColour;
  facts.backgroundErase = found & kBackgroundErase;
  return facts;
}

}  // namespace giro

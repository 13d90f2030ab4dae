#include "terminal/terminfo.h"

#include <dlfcn.h>
#include <unistd.h>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#define GIROSCOPIO_LEAK_CHECKER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#include <sanitizer/lsan_interface.h>
#define GIROSCOPIO_LEAK_CHECKER 1
#endif
#endif

namespace giro {

namespace {

// The library's soname, and the functions of it the program calls.
constexpr const char* kTerminfoLibrary = "libtinfo.so.6";
using SetupTerm = int (*)(const char*, int, int*);
using GetFlag = int (*)(const char*);
using DeleteTerm = int (*)(void*);

TerminfoFacts readEntry(void* library, const char* term) {
  TerminfoFacts facts;
  const auto setupTerm = reinterpret_cast<SetupTerm>(dlsym(library, "setupterm"));
  const auto flag = reinterpret_cast<GetFlag>(dlsym(library, "tigetflag"));
  const auto deleteTerm = reinterpret_cast<DeleteTerm>(dlsym(library, "del_curterm"));
  void** current = reinterpret_cast<void**>(dlsym(library, "cur_term"));
  int status = 0;
  // With a status to fill in, a type without an entry is no error message.
  if (!setupTerm || !flag || !deleteTerm || !current || setupTerm(term, STDOUT_FILENO, &status) != 0 ||
      status != 1)
    return facts;
  facts.found = true;
  facts.directColour = flag("RGB") > 0 || flag("Tc") > 0;
  facts.backgroundErase = flag("bce") > 0;
  if (*current) deleteTerm(*current);
  return facts;
}

}  // namespace

TerminfoFacts lookUpTerminfo(const char* term) {
  if (term == nullptr) return {};
    // The library keeps a few kilobytes it never frees, once; let go, they are
    // no one's, and the leak checker is told so.
#ifdef GIROSCOPIO_LEAK_CHECKER
  __lsan_disable();
#endif
  TerminfoFacts facts;
  if (void* library = dlopen(kTerminfoLibrary, RTLD_NOW | RTLD_LOCAL)) {
    facts = readEntry(library, term);
    dlclose(library);
  }
#ifdef GIROSCOPIO_LEAK_CHECKER
  __lsan_enable();
#endif
  return facts;
}

}  // namespace giro

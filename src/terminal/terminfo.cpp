#include "terminal/terminfo.h"

#include <dlfcn.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <system_error>
#include <thread>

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

// A terminfo file that never answers (a FIFO, a hung mount) must not hold
// the program: past this, the built-in table answers alone.
constexpr std::chrono::milliseconds kAnswerWait{300};

// Between the caller and the thread that reads the entry, which may outlive
// the caller's wait.
struct Answer {
  std::mutex lock;
  std::condition_variable came;
  bool ready = false;
  TerminfoFacts facts;
};

void readInto(const std::shared_ptr<Answer>& answer, void* library, const std::string& term) {
  // The library keeps a few kilobytes it never frees, once; let go, they are
  // no one's, and the leak checker is told so.
#ifdef GIROSCOPIO_LEAK_CHECKER
  __lsan_disable();
#endif
  const TerminfoFacts facts = readEntry(library, term.c_str());
#ifdef GIROSCOPIO_LEAK_CHECKER
  __lsan_enable();
#endif
  const std::lock_guard held(answer->lock);
  answer->facts = facts;
  answer->ready = true;
  answer->came.notify_one();
}

}  // namespace

TerminfoFacts lookUpTerminfo(const char* term) {
  if (term == nullptr) return {};
  void* library = dlopen(kTerminfoLibrary, RTLD_NOW | RTLD_LOCAL);
  if (library == nullptr) return {};
  auto answer = std::make_shared<Answer>();
  // The reader takes no signal: they all go to the program's own thread.
  sigset_t all, before;
  sigfillset(&all);
  pthread_sigmask(SIG_SETMASK, &all, &before);
  try {
    std::thread(readInto, answer, library, std::string(term)).detach();
  } catch (const std::system_error&) {
    pthread_sigmask(SIG_SETMASK, &before, nullptr);
    dlclose(library);
    return {};
  }
  pthread_sigmask(SIG_SETMASK, &before, nullptr);
  std::unique_lock held(answer->lock);
  // A reader still waiting keeps the library.
  if (!answer->came.wait_for(held, kAnswerWait, [&] { return answer->ready; })) return {};
  dlclose(library);
  return answer->facts;
}

}  // namespace giro

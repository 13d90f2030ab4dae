#pragma once
// The signals the program handles, by what their default would do to it.
// The way back keeps one disposition for each, so its room is counted from
// these lists.

#include <signal.h>

#include <cstddef>
#include <iterator>

namespace giro {

// Their default ends the program: each goes through the self-pipe, and the
// terminal goes back before the end. Besides these, the real-time signals.
inline constexpr int kEndingSignals[] = {
    SIGTERM,   SIGHUP, SIGINT, SIGQUIT, SIGUSR1, SIGUSR2, SIGALRM, SIGVTALRM, SIGPROF, SIGPIPE,
#ifdef SIGIO
    SIGIO,
#endif
#ifdef SIGPWR
    SIGPWR,
#endif
#ifdef SIGSTKFLT
    SIGSTKFLT,
#endif
};
inline constexpr int kStoppingSignals[] = {SIGTSTP, SIGTTIN, SIGTTOU};
// Faults of the program itself, or limits it ran into: acted on in the
// handler, which gives the terminal back there and dies.
inline constexpr int kFatalSignals[] = {SIGSEGV, SIGBUS, SIGFPE,  SIGILL, SIGABRT,
                                        SIGTRAP, SIGSYS, SIGXCPU, SIGXFSZ};
// The continue, the window's size, and the end of a child.
inline constexpr int kNoticeSignals[] = {SIGCONT, SIGWINCH, SIGCHLD};

// More real-time signals than any system the program builds on has
// (Linux 33, of which the C library may keep a few; FreeBSD 62).
#if defined(SIGRTMIN) && defined(SIGRTMAX)
inline constexpr std::size_t kMostRealTimeSignals = 64;
#else
inline constexpr std::size_t kMostRealTimeSignals = 0;
#endif

// The kernel's real-time signals, where their count is known when building.
#if defined(__linux__) && defined(__SIGRTMIN) && defined(_NSIG)
static_assert(kMostRealTimeSignals >= _NSIG - __SIGRTMIN, "room for every real-time signal of Linux");
#elif defined(__FreeBSD__) && defined(_SIG_MAXSIG)
static_assert(kMostRealTimeSignals >= SIGRTMAX - SIGRTMIN + 1, "room for every real-time signal of FreeBSD");
#endif

// One past the highest signal number.
#if defined(_SIG_MAXSIG)
inline constexpr int kFirstSignalBeyond = _SIG_MAXSIG + 1;
#elif defined(_NSIG)
inline constexpr int kFirstSignalBeyond = _NSIG;
#else
inline constexpr int kFirstSignalBeyond = NSIG;
#endif

inline constexpr std::size_t kMostHandledSignals = std::size(kEndingSignals) + std::size(kStoppingSignals) +
                                                   std::size(kFatalSignals) + std::size(kNoticeSignals) +
                                                   kMostRealTimeSignals;

}  // namespace giro

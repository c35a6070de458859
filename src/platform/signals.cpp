#include "platform/signals.h"

#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <array>
#include <cerrno>

namespace fattoriale {
namespace {

std::atomic<RunRequests*> requestsInUse{nullptr};
std::atomic<int> wakeDescriptor{-1};
std::atomic<int> endDescriptor{-1};
std::atomic<void (*)()> crashHandBackInUse{nullptr};

constexpr std::array<int, 3> alwaysCaught = {SIGINT, SIGTERM, SIGHUP};
constexpr std::array<int, 4> terminalCaught = {SIGPIPE, SIGWINCH, SIGTSTP, SIGCONT};
// Every other signal whose default action ends the process, with or without
// a core file (SIGKILL aside); the real-time signals are added where they exist.
constexpr int fatalSignals[] = {
    SIGQUIT,   SIGILL,  SIGTRAP,   SIGABRT, SIGBUS,  SIGFPE,  SIGSEGV, SIGUSR1,
    SIGUSR2,   SIGALRM, SIGVTALRM, SIGPROF, SIGXCPU, SIGXFSZ, SIGSYS,
#ifdef SIGSTKFLT
    SIGSTKFLT,
#endif
#ifdef SIGPWR
    SIGPWR,
#endif
#ifdef SIGPOLL
    SIGPOLL,  // SIGIO where it ends the process by default
#endif
#ifdef SIGEMT
    SIGEMT,
#endif
#ifdef SIGLOST
    SIGLOST,
#endif
};

void writeByte(const std::atomic<int>& descriptor, char byte) {
  const int fd = descriptor.load();
  if (fd < 0) return;
  const int savedErrno = errno;
  [[maybe_unused]] const ssize_t ignored = ::write(fd, &byte, 1);
  errno = savedErrno;
}

void onSignal(int signal) {
  RunRequests* requests = requestsInUse.load();
  switch (signal) {
    case SIGINT:
      if (requests != nullptr) {
        if (requests->keyboard.paused.load()) {
          requests->keyboard.pauseRequest.store(true);
        } else {
          requests->keyboard.breakRequest.store(true);
          writeByte(endDescriptor, 'e');
        }
      }
      break;
    case SIGTERM:
    case SIGHUP:
    case SIGPIPE:
      if (requests != nullptr) requests->terminateSignal.store(static_cast<std::uint8_t>(signal));
      writeByte(endDescriptor, 'e');
      break;
    case SIGWINCH:
      signalNotes().resized.store(true);
      break;
    // As the kernel does with pending stops and continues: the later one
    // cancels the earlier one that is not yet served.
    case SIGTSTP:
      signalNotes().continued.store(false);
      signalNotes().stopRequested.store(true);
      break;
    case SIGCONT:
      signalNotes().stopRequested.store(false);
      signalNotes().continued.store(true);
      break;
    default:
      break;
  }
  writeByte(wakeDescriptor, 's');
}

void onFatal(int signal) {
  if (void (*handBack)() = crashHandBackInUse.load()) handBack();
  // SA_RESETHAND put the default action back and SA_NODEFER leaves the
  // signal unblocked: a fault recurs, or the raise ends the process.
  raise(signal);
}

// The signals whose handler is ours, so that removing them takes one call
// each. Only the main thread installs and removes.
sigset_t& installedSignals() {
  static sigset_t installed = [] {
    sigset_t none;
    sigemptyset(&none);
    return none;
  }();
  return installed;
}

struct sigaction handlerAction(void (*handler)(int), int flags) {
  struct sigaction action {};
  action.sa_handler = handler;
  // One handler at a time: a stop must not land inside the continue that
  // came before it and be cancelled by it.
  sigemptyset(&action.sa_mask);
  for (int s : alwaysCaught) sigaddset(&action.sa_mask, s);
  for (int s : terminalCaught) sigaddset(&action.sa_mask, s);
  action.sa_flags = flags;  // no SA_RESTART: a blocked read returns, so requests are seen
  return action;
}

void setHandler(int signal, void (*handler)(int), int flags) {
  const struct sigaction action = handlerAction(handler, flags);
  sigaction(signal, &action, nullptr);
}

// Our handler in one call, the previous action coming back; one that was
// ignored (under nohup, say) is put back when keepIgnored. The caller blocks
// the signal meanwhile: on the way back to ignored, one that came in between
// is dropped instead of reaching our handler.
void takeSignal(int signal, void (*handler)(int), int flags, bool keepIgnored) {
  const struct sigaction action = handlerAction(handler, flags);
  struct sigaction previous {};
  if (sigaction(signal, &action, &previous) != 0) return;
  if (keepIgnored && previous.sa_handler == SIG_IGN) {
    sigaction(signal, &previous, nullptr);
  } else {
    sigaddset(&installedSignals(), signal);
  }
}

void setIgnored(int signal) {
  struct sigaction action {};
  action.sa_handler = SIG_IGN;
  sigemptyset(&action.sa_mask);
  sigaction(signal, &action, nullptr);
}

void setDefault(int signal) {
  struct sigaction action {};
  action.sa_handler = SIG_DFL;
  sigemptyset(&action.sa_mask);
  sigaction(signal, &action, nullptr);
}

// Whether the stop happened. SIGCONT is taken on this thread only, so when a
// stop ends its handler runs before raise returns; neither it nor a later
// stop request: the stop was dropped (a job with no shell to continue it).
bool stopHappened() {
  return signalNotes().continued.load() || signalNotes().stopRequested.load();
}

const sigset_t& terminalSignals() {
  static const sigset_t set = [] {
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGWINCH);
    sigaddset(&signals, SIGTSTP);
    sigaddset(&signals, SIGCONT);
    return signals;
  }();
  return set;
}

template <typename Action>
void forEachFatalSignal(Action action) {
  for (int s : fatalSignals) action(s);
#ifdef SIGRTMIN
  for (int s = SIGRTMIN; s <= SIGRTMAX; ++s) action(s);
#endif
}

}  // namespace

SignalNotes& signalNotes() {
  static SignalNotes notes;
  return notes;
}

void installSignalHandlers(RunRequests& requests, SignalPipes pipes, bool terminalInUse,
                           void (*crashHandBack)()) {
  requestsInUse.store(&requests);
  wakeDescriptor.store(pipes.wakeFd);
  endDescriptor.store(pipes.endFd);
  crashHandBackInUse.store(crashHandBack);
  // Every signal taken here is held back until its action is settled.
  sigset_t taken;
  sigset_t previousMask;
  sigemptyset(&taken);
  for (int s : alwaysCaught) sigaddset(&taken, s);
  if (terminalInUse) {
    for (int s : terminalCaught) sigaddset(&taken, s);
    forEachFatalSignal([&](int s) { sigaddset(&taken, s); });
  }
  pthread_sigmask(SIG_BLOCK, &taken, &previousMask);
  for (int s : alwaysCaught) takeSignal(s, onSignal, 0, true);
  if (terminalInUse) {
    for (int s : terminalCaught) {
      // Resizes and continues are always ours to see; a stop or a closed pipe
      // that was ignored stays ignored.
      takeSignal(s, onSignal, 0, s == SIGPIPE || s == SIGTSTP);
    }
    forEachFatalSignal(
        [](int s) { takeSignal(s, onFatal, static_cast<int>(SA_RESETHAND | SA_NODEFER), true); });
  }
  pthread_sigmask(SIG_SETMASK, &previousMask, nullptr);
}

void removeSignalHandlers() {
  // The default action for each signal of the run's requests that we took.
  // The crash handlers stay: with nothing to hand back they end the process
  // by the same signal, as the default action would, and putting fifty
  // defaults back would cost the end as much as taking them cost the start.
  const auto backToDefault = [](int s) {
    if (sigismember(&installedSignals(), s) == 1) setDefault(s);
  };
  for (int s : alwaysCaught) backToDefault(s);
  for (int s : terminalCaught) backToDefault(s);
  sigemptyset(&installedSignals());
  crashHandBackInUse.store(nullptr);
  wakeDescriptor.store(-1);
  endDescriptor.store(-1);
  requestsInUse.store(nullptr);
}

void takeTerminalSignalsInThisThread() {
  sigset_t run;
  sigemptyset(&run);
  for (int s : alwaysCaught) sigaddset(&run, s);
  sigaddset(&run, SIGPIPE);
  sigaddset(&run, SIGQUIT);
  pthread_sigmask(SIG_BLOCK, &run, nullptr);
  pthread_sigmask(SIG_UNBLOCK, &terminalSignals(), nullptr);
}

void leaveTerminalSignalsToOtherThreads(bool leave) {
  pthread_sigmask(leave ? SIG_BLOCK : SIG_UNBLOCK, &terminalSignals(), nullptr);
}

bool stopProcessForShell(bool wholeJob) {
  // While the default action is in place no stop may act by itself: one that
  // comes meanwhile (a burst of them, the shell's own) stays pending with this
  // one and they stop the process once, instead of a second time after the
  // shell has continued it.
  sigset_t stop, previous;
  sigemptyset(&stop);
  sigaddset(&stop, SIGTSTP);
  pthread_sigmask(SIG_BLOCK, &stop, &previous);
  if (wholeJob) {
    // The others of the job stop; to this process the signal is one more
    // pending stop (a blocked signal is never dropped as ignored).
    setIgnored(SIGTSTP);
    kill(0, SIGTSTP);
  }
  setDefault(SIGTSTP);
  raise(SIGTSTP);
  // Unblocked, the pending stop acts: the whole process stops here and goes
  // on after SIGCONT, which drops any other stop still pending.
  pthread_sigmask(SIG_UNBLOCK, &stop, nullptr);
  pthread_sigmask(SIG_BLOCK, &stop, nullptr);
  setHandler(SIGTSTP, onSignal, 0);
  pthread_sigmask(SIG_SETMASK, &previous, nullptr);
  return stopHappened();
}

}  // namespace fattoriale

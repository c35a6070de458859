#include "platform/signals.h"

#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <chrono>
#include <thread>

namespace fattoriale {
namespace {

std::atomic<KeyRequests*> requestsInUse{nullptr};
std::atomic<int> wakeDescriptor{-1};
std::atomic<void (*)()> crashRestoreInUse{nullptr};

constexpr std::array<int, 3> alwaysCaught = {SIGINT, SIGTERM, SIGHUP};
constexpr std::array<int, 4> terminalCaught = {SIGPIPE, SIGWINCH, SIGTSTP, SIGCONT};
constexpr std::array<int, 6> crashes = {SIGQUIT, SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};

void wake() {
  const int fd = wakeDescriptor.load();
  if (fd < 0) return;
  const int savedErrno = errno;
  const char byte = 's';
  [[maybe_unused]] const ssize_t ignored = ::write(fd, &byte, 1);
  errno = savedErrno;
}

void onSignal(int signal) {
  KeyRequests* requests = requestsInUse.load();
  switch (signal) {
    case SIGINT:
      if (requests != nullptr) {
        if (requests->paused.load()) {
          requests->pauseRequest.store(true);
        } else {
          requests->breakRequest.store(true);
        }
      }
      break;
    case SIGTERM:
    case SIGHUP:
    case SIGPIPE:
      if (requests != nullptr) requests->terminateSignal.store(static_cast<std::uint8_t>(signal));
      break;
    case SIGWINCH:
      signalNotes().resized.store(true);
      break;
    case SIGTSTP:
      signalNotes().stopRequested.store(true);
      break;
    case SIGCONT:
      signalNotes().continued.store(true);
      break;
    default:
      break;
  }
  wake();
}

void onCrash(int signal) {
  if (void (*restore)() = crashRestoreInUse.load()) restore();
  // SA_RESETHAND put the default action back: the fault recurs, or the raise ends it.
  raise(signal);
}

void setHandler(int signal, void (*handler)(int), int flags) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  action.sa_flags = flags;  // no SA_RESTART: a blocked read returns, so requests are seen
  sigaction(signal, &action, nullptr);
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

// A stop ends with SIGCONT, which this thread blocks: it is pending, or the
// thread that took it notes it in a moment. None within a while: there was
// no stop.
bool continuedAfterStop() {
  constexpr auto wait = std::chrono::milliseconds(100);
  const auto deadline = std::chrono::steady_clock::now() + wait;
  for (;;) {
    sigset_t pending;
    sigpending(&pending);
    if (signalNotes().continued.load() || sigismember(&pending, SIGCONT) == 1) return true;
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

}  // namespace

SignalNotes& signalNotes() {
  static SignalNotes notes;
  return notes;
}

void installSignalHandlers(KeyRequests& requests, int wakeFd, bool terminalInUse,
                           void (*crashRestore)()) {
  requestsInUse.store(&requests);
  wakeDescriptor.store(wakeFd);
  crashRestoreInUse.store(crashRestore);
  for (int s : alwaysCaught) setHandler(s, onSignal, 0);
  if (!terminalInUse) return;
  for (int s : terminalCaught) setHandler(s, onSignal, 0);
  for (int s : crashes) setHandler(s, onCrash, SA_RESETHAND | SA_NODEFER);
}

void removeSignalHandlers() {
  for (int s : alwaysCaught) setDefault(s);
  for (int s : terminalCaught) setDefault(s);
  for (int s : crashes) setDefault(s);
  crashRestoreInUse.store(nullptr);
  wakeDescriptor.store(-1);
  requestsInUse.store(nullptr);
}

void blockCaughtSignals() {
  sigset_t set;
  sigemptyset(&set);
  for (int s : alwaysCaught) sigaddset(&set, s);
  for (int s : terminalCaught) sigaddset(&set, s);
  sigaddset(&set, SIGQUIT);
  pthread_sigmask(SIG_BLOCK, &set, nullptr);
}

bool stopProcessForShell(bool wholeJob) {
  if (wholeJob) {
    // The others of the job stop; this process ignores that signal (so it
    // is dropped at once, on no other thread) and stops below.
    setIgnored(SIGTSTP);
    kill(0, SIGTSTP);
  }
  // Sent to this thread alone, with the default action: the whole process
  // stops before raise returns, and goes on from here after SIGCONT.
  setDefault(SIGTSTP);
  sigset_t stop, previous;
  sigemptyset(&stop);
  sigaddset(&stop, SIGTSTP);
  pthread_sigmask(SIG_UNBLOCK, &stop, &previous);
  raise(SIGTSTP);
  pthread_sigmask(SIG_SETMASK, &previous, nullptr);
  setHandler(SIGTSTP, onSignal, 0);
  return continuedAfterStop();
}

}  // namespace fattoriale

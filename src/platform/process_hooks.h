#pragma once

#include <atomic>
#include <exception>
#include <mutex>

namespace fattoriale {

class RawMode;
class ScreenPresenter;

// What the process's own life does to the terminal. While the program holds
// the terminal (raw mode and the screen drawn), a stop hands it back first
// and a continue takes it again; a crash, an uncaught exception or exit()
// hand it back with only the calls a signal handler may make. One program
// holds the terminal at a time: installed when taken, removed when given
// back for good.
class ProcessHooks {
 public:
  // foregroundFd is the terminal whose foreground tells whether a continue
  // finds the job in front of the shell.
  ProcessHooks(ScreenPresenter& presenter, RawMode& rawMode, int foregroundFd);
  ~ProcessHooks();
  ProcessHooks(const ProcessHooks&) = delete;
  ProcessHooks& operator=(const ProcessHooks&) = delete;

  // Raw mode and the screen are in force now: the crash hand-back, the
  // terminate handler and the exit hook take over.
  void holdTerminal();
  // Hands the terminal back for good. False when it was handed back already.
  bool handBack();

  // On the reader thread: a SIGTSTP, or the suspend key (wholeJob).
  void handBackForStop(bool wholeJob);
  // On the reader thread: a SIGCONT.
  void comeBackAfterStop();

  // Async-signal-safe: the last words on a crash, an uncaught exception,
  // exit(); nothing when no terminal is held.
  static void crashHandBack();

 private:
  [[noreturn]] static void onTerminate();

  ScreenPresenter& presenter_;
  RawMode& rawMode_;
  const int foregroundFd_;
  // Orders the reader thread's stops and continues with the main thread's
  // hand-back; held while stopped, so that nothing is taken back in between.
  std::mutex lock_;
  std::atomic<bool> held_{false};  // raw mode and the screen in force
  bool leftForStop_ = false;       // handed back for a stop; SIGCONT takes it again
  bool installed_ = false;
  std::terminate_handler previousTerminate_ = nullptr;
};

}  // namespace fattoriale

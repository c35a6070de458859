#include "platform/process_hooks.h"

#include <unistd.h>

#include <cstdlib>
#include <stdexcept>

#include "platform/fd_io.h"
#include "platform/raw_mode.h"
#include "platform/screen_presenter.h"
#include "platform/signals.h"
#include "platform/stream_messages.h"

namespace fattoriale {

namespace {

std::atomic<ProcessHooks*> liveHooks{nullptr};

// False while the shell has the terminal: the job was continued in the
// background, and the terminal stays the shell's until a continue finds this
// program in the foreground again. True when fd is no controlling terminal.
bool inForeground(int fd) {
  const pid_t foreground = ::tcgetpgrp(fd);
  return foreground < 0 || foreground == ::getpgrp();
}

}  // namespace

ProcessHooks::ProcessHooks(ScreenPresenter& presenter, RawMode& rawMode, int foregroundFd)
    : presenter_(presenter), rawMode_(rawMode), foregroundFd_(foregroundFd) {}

ProcessHooks::~ProcessHooks() {
  if (!installed_) return;
  liveHooks.store(nullptr);
  std::set_terminate(previousTerminate_);
}

void ProcessHooks::holdTerminal() {
  liveHooks.store(this);
  previousTerminate_ = std::set_terminate(&ProcessHooks::onTerminate);
  installed_ = true;
  static const bool atExitRegistered = std::atexit([] { crashHandBack(); }) == 0;
  (void)atExitRegistered;
  held_.store(true);
}

bool ProcessHooks::handBack() {
  std::lock_guard guard(lock_);
  if (!held_.exchange(false)) return false;
  presenter_.handBack();
  rawMode_.handBack();
  return true;
}

void ProcessHooks::handBackForStop(bool wholeJob) {
  bool stopped = true;
  {
    // The lock stays held while stopped, so that no continue or hand-back
    // can slip in between handing the terminal back and the stop itself.
    std::lock_guard guard(lock_);
    if (held_.exchange(false)) {
      presenter_.handBack();
      rawMode_.handBack();
      leftForStop_ = true;
    }
    // Handing back can itself be stopped (SIGTTOU, when the shell has taken
    // the terminal meanwhile): a continue that came since, whose handler ran
    // on this thread before it went on, overtakes this stop.
    if (!signalNotes().continued.load()) stopped = stopProcessForShell(wholeJob);
  }
  // With no shell to continue the job nothing stopped, and no SIGCONT comes.
  if (!stopped) comeBackAfterStop();
}

void ProcessHooks::comeBackAfterStop() {
  std::lock_guard guard(lock_);
  // Also after a stop that was not ours to see (SIGSTOP): the shell may have
  // reset the terminal, and has written over the screen.
  if (!held_.load() && !leftForStop_) return;  // handed back for good
  if (!inForeground(foregroundFd_)) return;
  leftForStop_ = false;
  rawMode_.reenter();
  presenter_.comeBack();
  held_.store(true);
}

void ProcessHooks::crashHandBack() {
  ProcessHooks* hooks = liveHooks.load();
  if (hooks == nullptr || !hooks->held_.exchange(false)) return;
  hooks->presenter_.crashHandBack();
  hooks->rawMode_.handBack();
}

void ProcessHooks::onTerminate() {
  crashHandBack();
  if (const std::exception_ptr failure = std::current_exception()) {
    try {
      std::rethrow_exception(failure);
    } catch (const std::exception& e) {
      writeAll(2, internalErrorMessage(e.what()), -1);
    } catch (...) {
    }
  }
  std::abort();
}

}  // namespace fattoriale

#pragma once

#include <atomic>

#include "console/key_requests.h"

namespace fattoriale {

// What the signal handlers noted for the terminal's reader thread. Handlers
// only set these (or the key requests) and write one byte to the wake pipe.
struct SignalNotes {
  std::atomic<bool> resized{false};
  std::atomic<bool> stopRequested{false};
  std::atomic<bool> continued{false};
};

SignalNotes& signalNotes();

// SIGINT asks for a break (or ends a pause), SIGTERM and SIGHUP end the run.
// With a terminal in use, also: SIGPIPE ends the run, SIGWINCH, SIGTSTP and
// SIGCONT are noted for the reader thread, and a crash (SIGQUIT, SIGSEGV,
// SIGBUS, SIGFPE, SIGILL, SIGABRT) first runs crashRestore, which must be
// async-signal-safe. wakeFd is the write end of a non-blocking pipe, or -1.
void installSignalHandlers(KeyRequests& requests, int wakeFd, bool terminalInUse,
                           void (*crashRestore)());
// Default actions again; the handlers forget the requests and the pipe.
void removeSignalHandlers();

// Blocks, in the calling thread, every signal that installSignalHandlers
// catches, so that they reach the main thread and interrupt its reads there.
void blockCaughtSignals();

// Lets the default action of SIGTSTP stop the process once, then catches it
// again. With wholeJob the rest of the process group stops too, as on the
// terminal's own suspend key. False when nothing stopped: a process group
// with no shell to continue it (orphaned) ignores the stop.
bool stopProcessForShell(bool wholeJob);

}  // namespace fattoriale

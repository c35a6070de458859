#pragma once

#include <atomic>

#include "console/run_requests.h"

namespace fattoriale {

// What the signal handlers noted for the terminal's reader thread. Handlers
// only set these (or the key requests) and write one byte to a pipe.
struct SignalNotes {
  std::atomic<bool> resized{false};
  // A stop and a continue cancel each other, the later one staying.
  std::atomic<bool> stopRequested{false};
  std::atomic<bool> continued{false};
};

SignalNotes& signalNotes();

// The pipes the handlers write to: wakeFd rouses the reader thread, endFd is
// written when the run must end (and never read). Either may be -1.
struct SignalPipes {
  int wakeFd = -1;
  int endFd = -1;
};

// SIGINT asks for a break (or ends a pause), SIGTERM and SIGHUP end the run.
// With a terminal in use, also: SIGPIPE ends the run; SIGWINCH, SIGTSTP and
// SIGCONT are noted for the reader thread; and every signal whose default
// action ends the process (crashes, SIGUSR1, SIGALRM, SIGXFSZ, the real-time
// signals ...) first runs crashHandBack, which must be async-signal-safe, and then
// ends the process by that same signal. A signal that was ignored at start
// stays ignored, as for a program started by nohup or with SIGPIPE ignored.
void installSignalHandlers(RunRequests& requests, SignalPipes pipes, bool terminalInUse,
                           void (*crashHandBack)());
// The default actions again, but for the crash handlers, which then act as
// the default would; the handlers forget the requests and the pipes.
void removeSignalHandlers();

// In the reader thread: the handlers of SIGWINCH, SIGTSTP and SIGCONT run
// here, so that a continue is noted before this thread goes on from wherever
// a stop held it; every other signal caught for the run is blocked, so that it
// reaches the main thread and cuts its reads and writes short there.
void takeTerminalSignalsInThisThread();
// In the main thread: SIGWINCH, SIGTSTP and SIGCONT are left to the reader
// thread (leave), or taken back once it has ended.
void leaveTerminalSignalsToOtherThreads(bool leave);

// Lets the default action of SIGTSTP stop the process once, then catches it
// again. With wholeJob the rest of the process group stops too, as on the
// terminal's own suspend key. False when nothing stopped: a process group
// with no shell to continue it (orphaned) ignores the stop.
bool stopProcessForShell(bool wholeJob);

}  // namespace fattoriale

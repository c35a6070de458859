#pragma once

namespace fattoriale {

// The statuses a run ends with besides 0 and a failure's error number.
// A signal's end, as a shell reports a process killed by it.
constexpr int signalExitStatus(int signal) {
  return 128 + signal;
}
inline constexpr int breakExitStatus = signalExitStatus(2);  // SIGINT, as after Ctrl+C elsewhere
// Output lost for good: EX_IOERR of sysexits.h, an input/output error.
inline constexpr int lostOutputExitStatus = 74;
// The system refused a resource the run needs (a pipe, a thread): EX_OSERR.
inline constexpr int refusedResourceExitStatus = 71;

}  // namespace fattoriale

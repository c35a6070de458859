#pragma once

#include <string>
#include <vector>

#include "engine/checked_factorial.h"
#include "platform/standard_streams.h"

namespace fattoriale {

// N! (0 <= n <= largestN) as plain decimal digits, appended to out, from the
// dialogue's engine with its result checked; nothing is appended for a
// result that failed its check on both sweeps.
[[nodiscard]] CheckedResult appendFactorialDigits(int n, GroupArray& groups, std::string& out);

// Writes N! for each of numbers to the standard output, in digits, one to a
// line, in few writes. Returns the exit status: 0; lostOutputExitStatus,
// after the message on standard error, when the output refuses bytes (a
// full disk, closed at start); 128 + SIGPIPE, quietly, when the reader of
// the pipe has gone and SIGPIPE is ignored (by default the signal ends the
// program with that same status); error::resultCheckFailed, after a message
// on standard error, at the first N whose result failed its check on both
// sweeps (the lines before it written, none after). A result that held only
// on the second sweep is written, with a message on standard error.
int printFactorials(const std::vector<int>& numbers, ClosedStreams closed);

}  // namespace fattoriale

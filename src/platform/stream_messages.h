#pragma once

#include <string>
#include <string_view>

namespace fattoriale {

// The lines for standard error about the standard streams, in Italian and
// in English, ASCII only, so that they read the same in every character set.

// The standard output refuses bytes for good (a full disk, a closed output,
// a closed pipe with SIGPIPE ignored), naming the error: the same whichever
// way of running met it.
std::string lostOutputMessage(int error);

// The system refused what a run needs (a pipe, a thread), naming the error.
std::string refusedResourceMessage(int error);

// An exception nothing expected, whose text is the library's own, in English.
std::string internalErrorMessage(std::string_view what);

// The answers ran out while the dialogue's output goes to a file or a pipe,
// where its own report is out of sight.
inline constexpr std::string_view endOfInputMessage =
    "fattoriale: le risposte sono finite troppo presto / input past end of file\n";

}  // namespace fattoriale

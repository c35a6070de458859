#pragma once

#include <string>

namespace fattoriale {

// The line for standard error when the standard output refuses bytes for
// good (a full disk, a closed output, a closed pipe with SIGPIPE ignored),
// naming the error: the same whichever way of running met it.
std::string lostOutputLine(int error);

}  // namespace fattoriale

#pragma once

namespace fattoriale {

// Which of the standard input and output the program was started without.
struct ClosedStreams {
  bool input = false;
  bool output = false;
};

// Opens /dev/null on each of the descriptors 0, 1 and 2 that is closed, so
// that no descriptor the program opens later (a pipe, the terminal) takes
// its place and is taken for a standard stream. Must run before anything
// else opens a descriptor.
ClosedStreams openClosedStandardStreams();

}  // namespace fattoriale

#pragma once

namespace fattoriale {

// What the program was started without. A closed standard input needs no
// note: /dev/null in its place reads as empty, as a closed one would.
struct ClosedStreams {
  bool output = false;
};

// Opens /dev/null on each of the descriptors 0, 1 and 2 that is closed, so
// that no descriptor the program opens later (a pipe, the terminal) takes
// its place and is taken for a standard stream. Must run before anything
// else opens a descriptor.
ClosedStreams openClosedStandardStreams();

}  // namespace fattoriale

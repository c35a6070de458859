#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <string>
#include <string_view>

#include "console/key_queue.h"
#include "console/platform_interface.h"
#include "console/run_requests.h"
#include "platform/fd_io.h"
#include "platform/wake_pipe.h"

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

// What the standard streams are, found once at start.
struct StreamKinds {
  bool outputIsTerminal = false;
  bool inputIsTerminal = false;
  OutputFile output;  // the standard output, as its writes take it
};

StreamKinds standardStreamKinds();

// The standard input and output as streams of bytes, for when they are not
// the terminal: the output gathered and written in large pieces, the input
// read a block at a time. Output that fails for good, or that does not move
// while the run must end, is left behind: the run then ends through its
// requests, never from in here. Main thread only, but for the note of a
// lost output.
class StandardStreams {
 public:
  // Output that goes out at once when this much waits, or else at the next
  // showing of the screen (flush).
  static constexpr std::size_t outputBufferLimit = 64 * 1024;

  // endNotice is woken once the run must end: a write that waits gives up
  // soon after. A standard output closed at start fails every write, as a
  // closed one would.
  StandardStreams(ClosedStreams closed, StreamKinds kinds, RunRequests& requests, KeyQueue& keys,
                  const WakePipe& endNotice);

  bool outputIsTerminal() const { return kinds_.outputIsTerminal; }
  bool inputIsTerminal() const { return kinds_.inputIsTerminal; }

  void write(std::string_view bytes);
  void flush();
  // The next byte, or why there is none.
  InputByte readByte();
  // The message that says why the standard output was lost.
  void reportLostOutput();
  // The line that says the answers ran out.
  void reportEndOfInput();

 private:
  // The standard output refuses bytes for good: the run must end.
  void noteLostOutput(int error);

  RunRequests& requests_;
  KeyQueue& keys_;
  const WakePipe& endNotice_;
  const StreamKinds kinds_;
  const bool outputClosedAtStart_;
  std::atomic<int> lostOutputError_{0};  // why the standard output failed, 0 while it works
  std::string output_;
  bool outputLeft_ = false;  // failed or given up: nothing more is written to it
  std::array<char, 4096> input_{};
  std::size_t inputStart_ = 0;
  std::size_t inputEnd_ = 0;
};

}  // namespace fattoriale

#include "platform/standard_streams.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <array>
#include <cerrno>

#include "platform/fd_io.h"
#include "platform/stream_messages.h"

namespace fattoriale {

namespace {

// Which of the descriptors 0, 1 and 2 are closed: poll marks each such with
// POLLNVAL, in one call for the three, waiting for nothing.
std::array<bool, 3> closedDescriptors() {
  pollfd streams[3] = {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}};
  const bool asked = ::poll(streams, 3, 0) >= 0;
  std::array<bool, 3> closed{};
  for (std::size_t fd = 0; fd < closed.size(); ++fd) {
    closed[fd] = asked ? (streams[fd].revents & POLLNVAL) != 0
                       : ::fcntl(static_cast<int>(fd), F_GETFD) == -1 && errno == EBADF;
  }
  return closed;
}

}  // namespace

ClosedStreams openClosedStandardStreams() {
  ClosedStreams closed;
  const std::array<bool, 3> closedAtStart = closedDescriptors();
  for (int fd = 0; fd <= 2; ++fd) {
    if (!closedAtStart[static_cast<std::size_t>(fd)]) continue;
    // The lower descriptors are all open by now: open takes this one.
    const int opened = ::open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY);
    if (opened >= 0 && opened != fd) {
      ::dup2(opened, fd);
      ::close(opened);
    }
    if (fd == 1) closed.output = true;
  }
  return closed;
}

// A file or a memory device is never a terminal: only the others are asked.
StreamKinds standardStreamKinds() {
  StreamKinds kinds;
  kinds.output = outputFile(1);
  kinds.outputIsTerminal = !kinds.output.neverWaits && ::isatty(1) == 1;
  kinds.inputIsTerminal = ::isatty(0) == 1;
  return kinds;
}

StandardStreams::StandardStreams(ClosedStreams closed, StreamKinds kinds, RunRequests& requests,
                                 KeyQueue& keys, const WakePipe& endNotice)
    : requests_(requests),
      keys_(keys),
      endNotice_(endNotice),
      kinds_(kinds),
      outputClosedAtStart_(closed.output) {}

void StandardStreams::write(std::string_view bytes) {
  if (outputLeft_) return;
  output_.append(bytes);
  if (output_.size() >= outputBufferLimit) flush();
}

void StandardStreams::flush() {
  if (output_.empty() || outputLeft_) {
    output_.clear();
    return;
  }
  // What goes to a standard output that was closed at start reaches no one.
  const WriteResult result = outputClosedAtStart_
                                 ? WriteResult{WriteOutcome::failed, EBADF}
                                 : writeAll(kinds_.output, output_, endNotice_.readFd());
  output_.clear();
  if (result.outcome == WriteOutcome::written) return;
  outputLeft_ = true;
  if (result.outcome == WriteOutcome::failed) noteLostOutput(result.error);
}

void StandardStreams::noteLostOutput(int error) {
  int none = 0;
  if (!lostOutputError_.compare_exchange_strong(none, error)) return;
  requests_.outputLost.store(true);
  endNotice_.wake();  // other writes that wait give up soon
  keys_.wake();       // a main thread that waits for a key looks at the requests
}

void StandardStreams::reportLostOutput() {
  const int error = lostOutputError_.load();
  if (error == 0) return;
  // The run ends already: a standard error that takes nothing is soon left.
  writeAllWhileEnding(2, lostOutputMessage(error));
}

void StandardStreams::reportEndOfInput() {
  writeAll(2, endOfInputMessage, endNotice_.readFd());
}

InputByte StandardStreams::readByte() {
  if (inputStart_ == inputEnd_) {
    flush();  // whoever writes the input may be waiting for this output
    const ssize_t got = ::read(0, input_.data(), input_.size());
    if (got < 0 && errno == EINTR) return {InputByte::State::signalled};
    if (got <= 0) return {InputByte::State::ended};
    inputStart_ = 0;
    inputEnd_ = static_cast<std::size_t>(got);
  }
  return {InputByte::State::byte, static_cast<std::uint8_t>(input_[inputStart_++])};
}

}  // namespace fattoriale
